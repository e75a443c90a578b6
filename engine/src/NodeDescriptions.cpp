// What the engine's drawing nodes report to tools (tap-node, dump-tree).
#include "engine/NodeDescription.h"
#include "engine/Sprite.h"

namespace engine {

void Sprite::describe(NodeDescription& out) const {
    Node::describe(out);
    out.texture = textureName();
    out.frame = frameName();
}

}  // namespace engine
