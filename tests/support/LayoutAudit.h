#pragma once
// A layout check over whatever a screen draws: every label's text inside the window and inside
// the button or panel it sits on, every picture on a button or a panel inside it, no panel cut
// by the window edge, no two texts on top of each other, no button more than a few points
// outside the window, and enough contrast between a text's colour and the pixels under its
// letters (measured on the frame drawn without any text). Each finding names the check, the node and where it
// is drawn; the caller adds the screen, size and language. Works for any language: it reads only the drawn
// tree and the rendered pixels.
//
// Only what the player can see is judged: a node wholly outside the window (a card waiting to
// slide in, a title slid away) is not drawn; of a paged scroll layer only the page at rest
// counts (its neighbours peek in at the edges by design); a text covered by what is drawn over
// it is not seen. Copies of one text drawn a few points apart (a drop shadow, an outline, a
// coloured copy under it) are one text: the front one is checked, and a copy that contrasts
// with it edges its letters, so its own fill may contrast less with the art.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "engine/ParallaxNode.h"
#include "engine/Renderer.h"
#include "engine/ScrollLayer.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrame.h"

namespace layoutaudit {

struct Finding {
    // "off-window", "outside-owner", "picture-outside-owner", "panel-off-window", "overlap",
    // "button-off-window", "contrast"
    std::string check;
    std::string node;   // the label's text or the button's description
    std::string where;  // boxes, for the reader
    std::string key() const { return check + " " + node; }
};

inline engine::Rect boxOf(const engine::Node* n, engine::Rect local) {
    engine::Vec2 c[4] = {n->convertToWorldSpace(local.origin),
                         n->convertToWorldSpace({local.maxX(), local.minY()}),
                         n->convertToWorldSpace({local.minX(), local.maxY()}),
                         n->convertToWorldSpace({local.maxX(), local.maxY()})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const auto& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}
inline engine::Rect nodeBox(const engine::Node* n) {
    engine::Size s = n->getContentSize();
    return boxOf(n, {0, 0, s.width, s.height});
}
// The drawn text: the laid-out lines, not the label's possibly wider box.
inline engine::Rect inkBox(engine::Label* l, bool* any) {
    const engine::TextLayout& layout = l->getLayout();
    const float scale = l->getRenderScale() > 0 ? l->getRenderScale() : 1.0f;
    const float skip = l->getFont() ? static_cast<float>(l->getFont()->lineSkip()) : 0.0f;
    const float h = l->getContentSize().height;
    engine::Rect out;
    *any = false;
    for (const auto& line : layout.lines) {
        if (line.text.empty() || line.width <= 0) continue;
        engine::Rect w =
            boxOf(l, {line.x / scale, h - (line.y + skip) / scale, line.width / scale, skip / scale});
        out = *any ? out.unionWith(w) : w;
        *any = true;
    }
    return out;
}
// What a sprite draws: a trimmed frame's picture, not its canvas.
inline engine::Rect pictureBox(const engine::Sprite* s) {
    const engine::RefPtr<engine::SpriteFrame> f = s->getSpriteFrame();
    if (!f) return nodeBox(s);
    engine::Size c = s->getContentSize(), t = f->getRect().size;
    engine::Vec2 mid(c.width / 2 + f->getOffset().x, c.height / 2 + f->getOffset().y);
    return boxOf(s, {mid.x - t.width / 2, mid.y - t.height / 2, t.width, t.height});
}
inline bool inside(const engine::Rect& in, const engine::Rect& out, float slack) {
    return in.minX() >= out.minX() - slack && in.maxX() <= out.maxX() + slack &&
           in.minY() >= out.minY() - slack && in.maxY() <= out.maxY() + slack;
}
inline float overlapArea(const engine::Rect& a, const engine::Rect& b) {
    float w = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
    float h = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
    return w > 0 && h > 0 ? w * h : 0.0f;
}
inline std::string str(const engine::Rect& r) {
    char b[96];
    snprintf(b, sizeof b, "(%.0f,%.0f %.0fx%.0f)", r.minX(), r.minY(), r.size.width, r.size.height);
    return b;
}

// A text shortened for a finding's name, never cut inside a character.
inline std::string shortText(const std::string& t, size_t bytes = 40) {
    if (t.size() <= bytes) return t;
    while (bytes > 0 && (static_cast<unsigned char>(t[bytes]) & 0xC0) == 0x80) --bytes;
    return t.substr(0, bytes);
}
inline bool shownInTree(const engine::Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}
inline double luminance(double r, double g, double b) {
    auto lin = [](double c) {
        c /= 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

// What a node is drawn on: the nearest button or textured picture above it, and its box; null
// when there is none below `root`.
inline engine::Node* ownerOf(engine::Node* n, engine::Node* root, engine::Rect* box) {
    for (engine::Node* p = n->getParent(); p && p != root; p = p->getParent()) {
        if (dynamic_cast<engine::MenuItem*>(p)) {
            *box = nodeBox(p);
            return p;
        }
        if (auto* s = dynamic_cast<engine::Sprite*>(p); s && s->getTexture()) {
            *box = pictureBox(s);
            return p;
        }
    }
    return nullptr;
}
// The picture a picture is set in: one of about its size drawn before it beside it (or beside
// its batch), sharing its centre (an icon in its circle, a photo in its frame).
inline engine::Sprite* heldBy(const engine::Sprite* sp) {
    const engine::Node* self = sp;
    const engine::Node* parent = sp->getParent();
    if (dynamic_cast<const engine::SpriteBatchNode*>(parent)) self = parent, parent = parent->getParent();
    if (!parent) return nullptr;
    const engine::Rect a = pictureBox(sp);
    engine::Sprite* holder = nullptr;
    for (const auto& c : parent->getChildren()) {
        if (c.get() == self) break;
        auto* s = dynamic_cast<engine::Sprite*>(c.get());
        if (!s || !s->isVisible() || !s->getTexture()) continue;
        const engine::Rect b = pictureBox(s);
        const float near = 0.2f * std::min(b.size.width, b.size.height);
        if (std::abs(a.midX() - b.midX()) <= near && std::abs(a.midY() - b.midY()) <= near &&
            a.size.width * a.size.height <= 2.5f * b.size.width * b.size.height)
            holder = s;
    }
    return holder;
}
// A button's own face (normal, pressed, disabled picture) is the button, not something on it.
inline bool isButtonFace(const engine::Node* n) {
    const auto* item = n->getParent() ? dynamic_cast<const engine::MenuItemSprite*>(n->getParent()) : nullptr;
    return item &&
           (item->getNormalImage() == n || item->getSelectedImage() == n || item->getDisabledImage() == n);
}

struct Options {
    float buttonSlack = 4.0f;    // how far a button may reach past the window edge
    float ownerSlack = 2.0f;     // how far text may reach past its button or panel
    float pictureSlack = 0.08f;  // share of its own size a picture may reach past its owner
    float overlapShare = 0.15f;  // share of the smaller text that may be covered by another
    // Contrast of a text's colour against the pixels under its letters (WCAG's ratio; 3:1 is
    // its figure for large text, and the game's captions are bold and large). A few letters may
    // cross a thin line or a sparkle: the figure must hold under all but `contrastSpare` of them.
    double minContrast = 3.0;
    // A contrasting shadow or outline (3:1 or more against the fill) edges the letters, so the
    // fill needs less; but a fill that melts into the art leaves letters drawn by a one-sided
    // sliver of shadow (white on cream, 1.1:1). 1.3:1 is about the step from the palette's
    // pastels to white, where the letters' bodies still stand apart from the art.
    double minEdgedContrast = 1.3;
    double contrastSpare = 0.1;
    float copyOffset = 4.0f;  // how far apart two draws of one text may be to count as copies
};

struct LabelInfo {
    engine::Label* label;
    engine::Rect ink;
    std::vector<engine::Label*> copies;  // its shadow, outline or coloured copies, drawn under it
    bool outlined = false;               // a copy contrasts with it
    std::vector<size_t> letters;         // pixels where its letters show, once drawn
};
inline double contrast(engine::Color3B a, engine::Color3B b) {
    double la = luminance(a.r, a.g, a.b), lb = luminance(b.r, b.g, b.b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
inline bool isCopy(const LabelInfo& front, const LabelInfo& under, float offset) {
    return front.label->text() == under.label->text() &&
           std::abs(front.ink.minX() - under.ink.minX()) <= offset &&
           std::abs(front.ink.minY() - under.ink.minY()) <= offset &&
           std::abs(front.ink.size.width - under.ink.size.width) <= offset &&
           std::abs(front.ink.size.height - under.ink.size.height) <= offset;
}
// The page of a paged scroll layer at rest; the others are out of view or peeking in by design.
inline bool pageInView(const engine::Node* n) {
    const auto* scroller =
        n->getParent() ? dynamic_cast<const engine::ScrollLayer*>(n->getParent()->getParent()) : nullptr;
    if (!scroller) return true;
    const engine::Layer* current = scroller->getPage(scroller->getCurrentScreen());
    for (const auto& page : scroller->getPages())
        if (page.get() == n) return page.get() == current;
    return true;
}

// Colours to find where each text shows, far apart from each other.
constexpr engine::Color3B kProbes[] = {{255, 0, 255}, {0, 255, 255}, {255, 255, 0},
                                       {255, 0, 0},   {0, 255, 0},   {0, 0, 255}};

// Runs every check over the tree below `root` as the director would draw it. `renderer` (may be
// null: the contrast check is skipped) is the director's headless renderer.
inline std::vector<Finding> audit(engine::Node* root, engine::Renderer* renderer, const Options& o = {}) {
    std::vector<Finding> out;
    auto& d = engine::Director::getInstance();
    engine::Size win = d.getWinSize();
    engine::Rect window(0, 0, win.width, win.height);
    std::vector<LabelInfo> drawn;
    using Picture = std::pair<engine::Sprite*, engine::Rect>;
    std::vector<Picture> cut;            // pictures reaching past the window edge, with their boxes
    std::vector<Picture> spilling;       // pictures reaching past their owner, with the owner's box
    std::vector<engine::Rect> controls;  // buttons and texts in view
    // Content scrolling past the window (the street's layers) meets its edges by design.
    std::function<void(engine::Node*, bool)> walk = [&](engine::Node* n, bool scrolling) {
        if (!n || !n->isVisible() || !pageInView(n)) return;
        scrolling |= dynamic_cast<engine::ParallaxNode*>(n) != nullptr;
        if (auto* item = dynamic_cast<engine::MenuItem*>(n)) {
            engine::Rect b = nodeBox(item);
            if (item->isEnabled() && overlapArea(b, window) > 0 && !inside(window, b, 0))
                controls.push_back(b);
            // A button over the whole window is a backdrop catching taps, not one to aim at.
            if (b.size.width > 0 && overlapArea(b, window) > 0 && !inside(b, window, o.buttonSlack) &&
                !inside(window, b, 0) && item->isEnabled())
                out.push_back({"button-off-window", "button tag " + std::to_string(item->getTag()), str(b)});
        }
        if (auto* sp = dynamic_cast<engine::Sprite*>(n);
            sp && sp->getTexture() && sp->getDisplayedOpacity() > 40 && !isButtonFace(sp)) {
            engine::Rect pb = pictureBox(sp), ob;
            if (overlapArea(pb, window) > 0 && !inside(pb, window, o.buttonSlack) &&
                pb.size.width < win.width && pb.size.height < win.height && !scrolling)
                cut.push_back({sp, pb});
            if (overlapArea(pb, window) > 0 && ownerOf(sp, root, &ob) && ob.size.width > 1 &&
                ob.size.height > 1 &&
                !inside(pb, ob, o.pictureSlack * std::min(pb.size.width, pb.size.height)))
                spilling.push_back({sp, ob});
            else if (engine::Sprite* holder = heldBy(sp); holder && overlapArea(pb, window) > 0 &&
                                                          !inside(pb, ob = pictureBox(holder), o.ownerSlack))
                spilling.push_back({sp, ob});
        }
        if (auto* l = dynamic_cast<engine::Label*>(n); l && l->getDisplayedOpacity() > 40) {
            bool any = false;
            engine::Rect ink = inkBox(l, &any);
            if (any && overlapArea(ink, window) > 0) {
                drawn.push_back({l, ink, {}, false, {}});
                controls.push_back(ink);
            }
        }
        for (const auto& c : n->getChildren()) walk(c.get(), scrolling);
    };
    walk(root, false);
    // A panel, a picture with texts or buttons on it, cut by the window edge; a backdrop spanning
    // the window's width or height may reach past it.
    std::vector<Picture> panels;
    for (const auto& [sp, pb] : cut) {
        bool holds = false;
        for (const engine::Rect& c : controls)
            holds |= pb.containsPoint({c.midX(), c.midY()}) && !inside(pb, c, 0);
        if (holds) panels.push_back({sp, pb});
    }
    // Later draws lie on top: each text takes the copies drawn just before it as its own.
    std::vector<LabelInfo> labels;
    std::vector<bool> taken(drawn.size(), false);
    for (size_t i = drawn.size(); i-- > 0;) {
        if (taken[i]) continue;
        LabelInfo front = drawn[i];
        for (size_t j = 0; j < i; ++j)
            if (!taken[j] && isCopy(front, drawn[j], o.copyOffset)) {
                taken[j] = true;
                front.copies.push_back(drawn[j].label);
                if (contrast(front.label->getDisplayedColor(), drawn[j].label->getDisplayedColor()) >= 3.0)
                    front.outlined = true;
            }
        labels.insert(labels.begin(), front);
    }

    // The frame drawn without any text (the background each text is read against), and again
    // with every text in a probe colour (texts that overlap in different ones) and its copies
    // hidden: a text whose probe shows nowhere lies under something drawn over it (a panel, the
    // next screen) and is no fault of its layout.
    std::vector<uint8_t> bare, probe;
    const int W = renderer ? renderer->targetWidth() : 0, H = renderer ? renderer->targetHeight() : 0;
    const float sx = W / win.width, sy = H / win.height;
    auto pixelsOf = [&](const engine::Rect& r, int& x0, int& x1, int& y0, int& y1) {
        x0 = std::max(0, static_cast<int>(r.minX() * sx)), x1 = std::min(W, static_cast<int>(r.maxX() * sx));
        y0 = std::max(0, static_cast<int>((win.height - r.maxY()) * sy));
        y1 = std::min(H, static_cast<int>((win.height - r.minY()) * sy));
        return x1 > x0 && y1 > y0;
    };
    if (renderer && !labels.empty()) {
        std::vector<engine::Color3B> colours, probes;
        for (size_t i = 0; i < labels.size(); ++i) {
            const auto& li = labels[i];
            size_t pick = 0;
            for (; pick + 1 < std::size(kProbes); ++pick) {
                bool clash = false;
                for (size_t j = 0; j < i; ++j)
                    clash |= probes[j] == kProbes[pick] && overlapArea(labels[j].ink, li.ink) > 0;
                if (!clash) break;
            }
            colours.push_back(li.label->getColor());
            li.label->setColor(kProbes[pick]);
            probes.push_back(li.label->getDisplayedColor());
            for (engine::Label* c : li.copies) c->setVisible(false);
        }
        d.render();
        probe = renderer->readPixels();
        for (const auto& li : labels) li.label->setVisible(false);
        d.render();
        bare = renderer->readPixels();
        for (size_t i = 0; i < labels.size(); ++i) {
            labels[i].label->setColor(colours[i]);
            labels[i].label->setVisible(true);
            for (engine::Label* c : labels[i].copies) c->setVisible(true);
        }
        std::vector<LabelInfo> seen;
        for (size_t i = 0; i < labels.size(); ++i) {
            const auto& li = labels[i];
            // A see-through text blends with what is under it: any change shows it.
            const bool opaque = li.label->getDisplayedOpacity() >= 250;
            const engine::Color3B want = probes[i];
            int x0, x1, y0, y1;
            if (!pixelsOf(li.ink, x0, x1, y0, y1)) continue;
            std::vector<size_t> letters;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const size_t k = static_cast<size_t>(y) * W + x;
                    const uint8_t *p = &probe[k * 4], *q = &bare[k * 4];
                    bool changed = std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24;
                    bool mine =
                        std::abs(p[0] - want.r) + std::abs(p[1] - want.g) + std::abs(p[2] - want.b) < 60;
                    if (changed && (mine || !opaque)) letters.push_back(k);
                }
            if (letters.size() > 0.01 * (x1 - x0) * (y1 - y0)) {
                seen.push_back(li);
                seen.back().letters = std::move(letters);
            }
        }
        labels = std::move(seen);
    }

    for (const auto& li : labels) {
        const std::string name = "'" + shortText(li.label->text()) + "'";
        if (!inside(li.ink, window, 0.5f)) out.push_back({"off-window", name, str(li.ink)});
        engine::Rect ob;
        if (ownerOf(li.label, root, &ob) && ob.size.width > 1 && ob.size.height > 1 &&
            !inside(li.ink, ob, o.ownerSlack))
            out.push_back({"outside-owner", name, str(li.ink) + " in " + str(ob)});
    }
    for (size_t i = 0; i < labels.size(); ++i)
        for (size_t j = i + 1; j < labels.size(); ++j) {
            const auto &a = labels[i], &b = labels[j];
            float smaller =
                std::min(a.ink.size.width * a.ink.size.height, b.ink.size.width * b.ink.size.height);
            if (smaller > 0 && overlapArea(a.ink, b.ink) > o.overlapShare * smaller)
                out.push_back({"overlap",
                               "'" + shortText(a.label->text()) + "' / '" + shortText(b.label->text()) + "'",
                               str(a.ink) + " " + str(b.ink)});
        }

    for (const auto& li : labels) {
        if (bare.empty() || li.letters.empty()) continue;
        const engine::Color3B c = li.label->getDisplayedColor();
        const double lt = luminance(c.r, c.g, c.b);
        std::vector<double> ratios;
        ratios.reserve(li.letters.size());
        for (size_t k : li.letters) {
            const uint8_t* p = &bare[k * 4];
            const double lb = luminance(p[0], p[1], p[2]);
            ratios.push_back((std::max(lt, lb) + 0.05) / (std::min(lt, lb) + 0.05));
        }
        const size_t spare = static_cast<size_t>(o.contrastSpare * static_cast<double>(ratios.size()));
        std::nth_element(ratios.begin(), ratios.begin() + static_cast<long>(spare), ratios.end());
        const double ratio = ratios[spare];
        if (ratio < (li.outlined ? o.minEdgedContrast : o.minContrast)) {
            char buf[64];
            snprintf(buf, sizeof buf, " contrast %.2f%s", ratio, li.outlined ? " (edged)" : "");
            out.push_back({"contrast", "'" + shortText(li.label->text()) + "'", str(li.ink) + buf});
        }
    }

    // A picture's frame may hold clear margins: what it really covers is where the frame changes
    // when it is hidden. Without a renderer the frame's box stands in.
    auto drawnBox = [&](engine::Sprite* sp, engine::Rect fallback) {
        if (!renderer) return fallback;
        d.render();
        std::vector<uint8_t> with = renderer->readPixels();
        sp->setVisible(false);
        d.render();
        std::vector<uint8_t> without = renderer->readPixels();
        sp->setVisible(true);
        int x0 = W, x1 = -1, y0 = H, y1 = -1;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                size_t k = (static_cast<size_t>(y) * W + x) * 4;
                if (std::abs(with[k] - without[k]) + std::abs(with[k + 1] - without[k + 1]) +
                        std::abs(with[k + 2] - without[k + 2]) <=
                    24)
                    continue;
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        if (x1 < 0) return engine::Rect();
        return engine::Rect(x0 / sx, win.height - (y1 + 1) / sy, (x1 + 1 - x0) / sx, (y1 + 1 - y0) / sy);
    };
    auto pictureName = [](const engine::Sprite* sp) {
        return sp->frameName().empty() ? sp->textureName() : sp->frameName();
    };
    for (const auto& [sp, pb] : panels) {
        engine::Rect shown = drawnBox(sp, pb);
        const float edge = 1.0f;  // drawn up to the window edge: cut there
        if (shown.size.width > 0 && (shown.minX() < edge || shown.maxX() > win.width - edge ||
                                     shown.minY() < edge || shown.maxY() > win.height - edge))
            out.push_back({"panel-off-window", pictureName(sp), str(pb)});
    }
    for (const auto& [sp, ob] : spilling) {
        engine::Rect shown = drawnBox(sp, pictureBox(sp));
        if (shown.size.width > 0 &&
            !inside(shown, ob, o.pictureSlack * std::min(shown.size.width, shown.size.height)))
            out.push_back({"picture-outside-owner", pictureName(sp), str(shown) + " in " + str(ob)});
    }
    return out;
}

}  // namespace layoutaudit
