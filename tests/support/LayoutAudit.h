#pragma once
// A layout check over whatever a screen draws: every label's text inside the window and inside
// the button or panel it sits on, no two texts on top of each other, no button more than a few
// points outside the window, and enough contrast between a text and the pixels under it (the
// scene is drawn once with every label hidden and the background measured there). Each finding
// names the check, the node and where it is drawn; the caller adds the screen, size and language.
// Works for any language: it reads only the drawn tree and the rendered pixels.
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
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

namespace layoutaudit {

struct Finding {
    std::string check;  // "off-window", "outside-owner", "overlap", "button-off-window", "contrast"
    std::string node;   // the label's text or the button's description
    std::string where;  // boxes, for the reader
    std::string key() const { return check + " " + node; }
};

// A label's text cut to 40 bytes for a finding's name, never inside a UTF-8 character.
inline std::string shortText(const std::string& text) {
    size_t n = std::min<size_t>(text.size(), 40);
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return text.substr(0, n);
}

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

inline bool shownInTree(const engine::Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}
inline bool isShadow(const engine::Label* l) {
    engine::Color3B c = l->getColor();
    return c.r == 0 && c.g == 0 && c.b == 0 && l->getOpacity() == 200;
}
inline double luminance(double r, double g, double b) {
    auto lin = [](double c) {
        c /= 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

struct Options {
    float buttonSlack = 4.0f;    // how far a button may reach past the window edge
    float ownerSlack = 2.0f;     // how far text may reach past its button or panel
    float overlapShare = 0.15f;  // share of the smaller text that may be covered by another
    double minContrast = 1.6;    // text colour against the mean pixel under it
};

struct LabelInfo {
    engine::Label* label;
    engine::Rect ink;
    bool hasShadow;
};

// Runs every check over the tree below `root` as the director would draw it. `renderer` (may be
// null: the contrast check is skipped) is the director's headless renderer.
inline std::vector<Finding> audit(engine::Node* root, engine::Renderer* renderer, const Options& o = {}) {
    std::vector<Finding> out;
    auto& d = engine::Director::getInstance();
    engine::Size win = d.getWinSize();
    engine::Rect window(0, 0, win.width, win.height);
    std::vector<LabelInfo> labels;
    std::vector<engine::Label*> shadows;
    std::function<void(engine::Node*)> walk = [&](engine::Node* n) {
        if (!n || !n->isVisible()) return;
        if (auto* item = dynamic_cast<engine::MenuItem*>(n)) {
            engine::Rect b = nodeBox(item);
            if (b.size.width > 0 && !inside(b, window, o.buttonSlack) && item->isEnabled())
                out.push_back({"button-off-window", "button tag " + std::to_string(item->getTag()), str(b)});
        }
        if (auto* l = dynamic_cast<engine::Label*>(n); l && l->getDisplayedOpacity() > 40) {
            if (isShadow(l)) {
                shadows.push_back(l);
            } else {
                bool any = false;
                engine::Rect ink = inkBox(l, &any);
                if (any) labels.push_back({l, ink, false});
            }
        }
        for (const auto& c : n->getChildren()) walk(c.get());
    };
    walk(root);
    for (auto& li : labels)
        for (engine::Label* s : shadows)
            if (s->getParent() == li.label->getParent() && s->text() == li.label->text()) li.hasShadow = true;

    for (const auto& li : labels) {
        const std::string name = "'" + shortText(li.label->text()) + "'";
        if (!inside(li.ink, window, 0.5f)) out.push_back({"off-window", name, str(li.ink)});
        // The owner: the nearest button or picture the text is drawn on.
        for (engine::Node* p = li.label->getParent(); p && p != root; p = p->getParent()) {
            engine::Rect ob;
            if (dynamic_cast<engine::MenuItem*>(p)) {
                ob = nodeBox(p);
            } else if (auto* s = dynamic_cast<engine::Sprite*>(p); s && s->getTexture()) {
                ob = pictureBox(s);
            } else {
                continue;
            }
            if (ob.size.width > 1 && ob.size.height > 1 && !inside(li.ink, ob, o.ownerSlack))
                out.push_back({"outside-owner", name, str(li.ink) + " in " + str(ob)});
            break;
        }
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

    if (renderer && !labels.empty()) {
        std::vector<engine::Label*> hidden;
        for (const auto& li : labels) hidden.push_back(li.label);
        for (engine::Label* s : shadows) hidden.push_back(s);
        for (engine::Label* l : hidden) l->setVisible(false);
        d.render();
        std::vector<uint8_t> px = renderer->readPixels();
        for (engine::Label* l : hidden) l->setVisible(true);
        const int W = renderer->targetWidth(), H = renderer->targetHeight();
        const float sx = W / win.width, sy = H / win.height;
        for (const auto& li : labels) {
            if (li.hasShadow) continue;  // a drop shadow keeps text readable on anything
            int x0 = std::max(0, static_cast<int>(li.ink.minX() * sx)),
                x1 = std::min(W, static_cast<int>(li.ink.maxX() * sx));
            int y0 = std::max(0, static_cast<int>((win.height - li.ink.maxY()) * sy));
            int y1 = std::min(H, static_cast<int>((win.height - li.ink.minY()) * sy));
            if (x1 <= x0 || y1 <= y0) continue;
            double r = 0, g = 0, b = 0;
            long n = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const uint8_t* p = &px[(static_cast<size_t>(y) * W + x) * 4];
                    r += p[0], g += p[1], b += p[2], ++n;
                }
            engine::Color3B c = li.label->getDisplayedColor();
            double lt = luminance(c.r, c.g, c.b), lb = luminance(r / n, g / n, b / n);
            double ratio = (std::max(lt, lb) + 0.05) / (std::min(lt, lb) + 0.05);
            if (ratio < o.minContrast) {
                char buf[64];
                snprintf(buf, sizeof buf, " contrast %.2f", ratio);
                out.push_back({"contrast", "'" + shortText(li.label->text()) + "'", str(li.ink) + buf});
            }
        }
    }
    return out;
}

}  // namespace layoutaudit
