/*
 * Looks into a node tree from outside, to find nodes by a textual selector and to dump the tree as
 * JSON. A selector is parsed once and then tested against each node's NodeDescription, which the
 * node fills in through describe(). Searching and counting share one walk in drawing order, so the
 * last match is the one drawn on top. The dump recurses separately, in the order the children are
 * stored. Nothing is cached: descriptions and boxes are worked out anew on each call.
 */
#include "engine/SceneInspector.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "engine/Node.h"

namespace engine {

// Turns a mangled type name into a readable one and falls back to the raw name if that fails. Only
// a leading "engine::" is cut, 8 characters, so engine::Scene becomes Scene.
std::string readableClassName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle() allocates its result with malloc(), so the pointer must be released with
    // free() and not with delete.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    if (name.rfind("engine::", 0) == 0) name = name.substr(8);
    return name;
}

// Sets the class name only and leaves the texture, frame and text as they are, which for a fresh
// description means empty. An empty field counts as absent in matches() and in the dump.
void Node::describe(NodeDescription& out) const {
    out.className = readableClassName(typeid(*this));
}

// Splits at the first '=', so "text=a=b" looks for the text "a=b". An empty value is refused. On
// failure out may already be partly changed and should not be used.
bool NodeSelector::parse(const std::string& text, NodeSelector& out, std::string& error) {
    auto eq = text.find('=');
    if (eq == std::string::npos || eq + 1 >= text.size()) {
        error = "selector must be image=NAME, frame=NAME, text=TEXT, tag=N or class=NAME";
        return false;
    }
    std::string kind = text.substr(0, eq);
    out.value = text.substr(eq + 1);
    if (kind == "image")
        out.kind = Kind::Image;
    else if (kind == "frame")
        out.kind = Kind::Frame;
    else if (kind == "text")
        out.kind = Kind::Text;
    else if (kind == "tag")
        out.kind = Kind::Tag;
    else if (kind == "class")
        out.kind = Kind::Class;
    else {
        error = "unknown selector kind \"" + kind + "\" (image, frame, text, tag or class)";
        return false;
    }
    if (out.kind == Kind::Tag) {
        char* end = nullptr;
        std::strtol(out.value.c_str(), &end, 10);
        // Anything left after the digits is an error: "12" passes and "12x" does not. The value
        // itself stays text, and matches() converts it.
        if (*end != '\0') {
            error = "tag= needs a whole number";
            return false;
        }
    }
    return true;
}

// The description d must belong to node. The tag is the one thing read from the node itself.
bool NodeSelector::matches(const Node& node, const NodeDescription& d) const {
    switch (kind) {
        case Kind::Image: {
            if (d.texture.empty()) return false;
            if (d.texture == value) return true;
            // A bare file name matches in any folder: the texture "ui/a.png" is found by
            // "ui/a.png" and by "a.png", but not by "i/a.png", because the comparison starts right
            // after the last slash.
            auto slash = d.texture.rfind('/');
            return slash != std::string::npos && d.texture.compare(slash + 1, std::string::npos, value) == 0;
        }
        case Kind::Frame:
            return !d.frame.empty() && d.frame == value;
        case Kind::Text:
            return d.text == value && !value.empty();
        case Kind::Tag:
            return node.getTag() == std::atoi(value.c_str());
        case Kind::Class:
            return d.className == value;
    }
    return false;
}

NodeDescription SceneInspector::describe(const Node& node) {
    NodeDescription d;
    node.describe(d);
    return d;
}

// Covers the node's own content rectangle, from (0, 0) to its size, carried into world space.
// Children that stick out do not enlarge it.
Rect SceneInspector::worldBoundingBox(const Node& node) {
    Size s = node.getContentSize();
    return node.nodeToWorldTransform().applyToRect(Rect(0, 0, s.width, s.height));
}

// A node counts as visible only if it and all its ancestors are, so one hidden parent is enough to
// hide a whole branch.
bool SceneInspector::isVisibleInTree(const Node& node) {
    for (const Node* n = &node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// The whole box has to lie in the window, not just a part of it. One unit of slack absorbs
// rounding: in a window 960 wide, a right edge at 960.8 passes and one at 961.5 does not. A box
// with NaN in its edges fails, as comparisons with NaN are false.
bool SceneInspector::isOnScreen(const Node& node, Size window) {
    if (!isVisibleInTree(node)) return false;
    Rect box = worldBoundingBox(node);
    constexpr float slack = 1.0f;
    return box.minX() >= -slack && box.minY() >= -slack && box.maxX() <= window.width + slack &&
           box.maxY() <= window.height + slack;
}

namespace {

// Visits every node in drawing order: children below zero, the node, the other children.
void inDrawingOrder(Node* node, const std::function<void(Node*)>& fn) {
    // Relies on the children being sorted by z order, since the first loop stops at the first
    // child that is not negative. With z values -1, 0 and 2 the order is the first child, the
    // node, then the other two. The list is held by reference, so fn must not add or remove
    // children.
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i) inDrawingOrder(children[i].get(), fn);
    fn(node);
    for (; i < children.size(); ++i) inDrawingOrder(children[i].get(), fn);
}

// JSON has no notation for NaN or infinity, so these become null. Other values keep six
// significant digits: 1234.5678 gives 1234.57.
std::string number(float v) {
    if (!std::isfinite(v)) return "null";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", static_cast<double>(v));
    return buf;
}

// Writes one node as an object without a trailing newline, so that the parent can put a comma or a
// line break after it.
void dumpNode(std::string& out, const Node& node, int depth) {
    std::string pad(static_cast<size_t>(depth) * 2, ' ');
    NodeDescription d = SceneInspector::describe(node);
    Rect box = SceneInspector::worldBoundingBox(node);
    Vec2 p = node.getPosition();
    Color3B c = node.getColor();
    out += pad + "{\"class\": \"" + SceneInspector::jsonEscape(d.className) + "\"";
    out += ", \"tag\": " + std::to_string(node.getTag());
    out += ", \"z\": " + std::to_string(node.getZOrder());
    out += ", \"position\": [" + number(p.x) + ", " + number(p.y) + "]";
    out += ", \"box\": [" + number(box.origin.x) + ", " + number(box.origin.y) + ", " +
           number(box.size.width) + ", " + number(box.size.height) + "]";
    // This is the node's own flag. A node under a hidden parent can still show true here.
    out += std::string(", \"visible\": ") + (node.isVisible() ? "true" : "false");
    out += ", \"opacity\": " + std::to_string(node.getOpacity());
    out += ", \"color\": [" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           "]";
    if (!d.texture.empty()) out += ", \"texture\": \"" + SceneInspector::jsonEscape(d.texture) + "\"";
    if (!d.frame.empty()) out += ", \"frame\": \"" + SceneInspector::jsonEscape(d.frame) + "\"";
    if (!d.text.empty()) out += ", \"text\": \"" + SceneInspector::jsonEscape(d.text) + "\"";
    const auto& children = node.getChildren();
    if (children.empty()) {
        out += ", \"children\": []}";
        return;
    }
    out += ", \"children\": [\n";
    for (size_t i = 0; i < children.size(); ++i) {
        dumpNode(out, *children[i], depth + 1);
        // JSON allows no comma after the last item, so that one gets only the line break.
        out += i + 1 < children.size() ? ",\n" : "\n";
    }
    out += pad + "]}";
}

}  // namespace

// Each later match replaces the earlier one, which leaves the match drawn last. Returns null when
// there is no root or no match lies fully on screen.
Node* SceneInspector::findFrontmost(Node* root, const NodeSelector& selector, Size window) {
    if (!root) return nullptr;
    Node* found = nullptr;
    inDrawingOrder(root, [&](Node* n) {
        if (selector.matches(*n, describe(*n)) && isOnScreen(*n, window)) found = n;
    });
    return found;
}

// Counts hidden and off-screen matches too. A caller can thus tell a node that does not exist from
// one that is merely not on screen.
int SceneInspector::countMatches(Node* root, const NodeSelector& selector) {
    int count = 0;
    if (root)
        inDrawingOrder(root, [&](Node* n) {
            if (selector.matches(*n, describe(*n))) ++count;
        });
    return count;
}

std::string SceneInspector::dumpTreeJson(Node* root) {
    if (!root) return "null\n";
    std::string out;
    dumpNode(out, *root, 0);
    out += "\n";
    return out;
}

namespace {
// The length of the well-formed UTF-8 sequence at s[i] (no overlong forms, no surrogates, nothing
// past U+10FFFF), or 0 when the bytes there are not one.
size_t utf8SequenceAt(const std::string& s, size_t i) {
    // The index i must be inside s. The bytes after it are read only once the length check below
    // has passed.
    const auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = at(i);
    size_t len;
    unsigned char lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        // After E0 a second byte below A0 would be an overlong form, and after ED one above 9F
        // would be a surrogate: ED A0 80 would mean U+D800 and gives 0. F0 and F4 below are
        // narrowed likewise, against overlong forms and values past U+10FFFF.
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (i + len > s.size()) return 0;
    if (at(i + 1) < lo || at(i + 1) > hi) return 0;
    for (size_t k = 2; k < len; ++k)
        if ((at(i + k) & 0xC0) != 0x80) return 0;
    return len;
}
}  // namespace

// Returns the text between the quotes; the caller adds the quotes themselves.
std::string SceneInspector::jsonEscape(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(s[i]);
        switch (ch) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (ch < 0x20) {
                    // The escape takes six characters and a terminator, so 8 bytes are enough.
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", ch);
                    out += buf;
                } else if (ch < 0x80) {
                    out += static_cast<char>(ch);
                } else if (size_t len = utf8SequenceAt(s, i)) {
                    out.append(s, i, len);
                    // The loop adds the last 1 itself. For a three-byte character i moves by 2
                    // here and by 1 there.
                    i += len - 1;
                } else {
                    // JSON text is UTF-8: a byte that is not part of a character (a damaged or
                    // hand-made name) is shown as the replacement character.
                    out += "\\ufffd";
                }
        }
    }
    return out;
}

}  // namespace engine
