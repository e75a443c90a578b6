#pragma once
// What a node says about itself to tools: the script driver's tap-node and dump-tree, and tests.
// Node::describe fills the class name; sprites add their texture and frame names, labels their
// text.
#include <string>
#include <typeinfo>

namespace engine {

struct NodeDescription {
    std::string className;  // "Sprite", "Label", or the game's own class name
    std::string texture;    // texture file name the node draws, if any
    std::string frame;      // sprite-frame name, if drawn from a sheet
    std::string text;       // label text
};

// The unqualified, demangled class name of a polymorphic object (engine:: dropped).
std::string readableClassName(const std::type_info& type);

}  // namespace engine
