#pragma once
// Looks at a live node tree the way a tester does: which node shows a picture or a text, is it on
// screen, where is it. Used by the script driver's tap-node and dump-tree, and by tests.
#include <string>

#include "engine/Geometry.h"
#include "engine/NodeDescription.h"

namespace engine {

class Node;

// "image=NAME" (texture file name, or its last path component), "frame=NAME" (sprite frame),
// "text=TEXT" (label text, exact), "tag=N", "class=NAME".
struct NodeSelector {
    enum class Kind { Image, Frame, Text, Tag, Class };
    Kind kind = Kind::Text;
    std::string value;

    // False (and a message) for anything else.
    static bool parse(const std::string& text, NodeSelector& out, std::string& error);
    bool matches(const Node& node, const NodeDescription& description) const;
};

class SceneInspector {
  public:
    static NodeDescription describe(const Node& node);
    // The node's content rectangle in world (window) points.
    static Rect worldBoundingBox(const Node& node);
    // Visible itself and through every ancestor.
    static bool isVisibleInTree(const Node& node);
    // Visible in the tree and its world box lies within the window (a point of slack for
    // rounding).
    static bool isOnScreen(const Node& node, Size window);

    // The front-most (last drawn) node under `root` that matches and is on screen; null if none.
    static Node* findFrontmost(Node* root, const NodeSelector& selector, Size window);
    // How many nodes under `root` match, on screen or not (for error messages).
    static int countMatches(Node* root, const NodeSelector& selector);

    // The whole tree as JSON: class, tag, z, position, world box, visible, opacity, colour,
    // texture/frame/text when set, children in drawing order.
    static std::string dumpTreeJson(Node* root);

    static std::string jsonEscape(const std::string& s);
};

}  // namespace engine
