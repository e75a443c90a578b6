#pragma once
// Layout checks for screenshots: where a node, a label's text and a sprite's picture land in the
// window, and whether one lies inside another.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Font.h"
#include "engine/Label.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

namespace screentest {

// The window box of a node's content.
inline engine::Rect worldBox(const engine::Node* n) {
    engine::Size s = n->getContentSize();
    engine::Vec2 c[4] = {n->convertToWorldSpace({0, 0}), n->convertToWorldSpace({s.width, 0}),
                         n->convertToWorldSpace({0, s.height}), n->convertToWorldSpace({s.width, s.height})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const auto& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The window box of the text a label draws: its laid-out lines, not its (possibly wider) box.
inline engine::Rect inkBox(engine::Label* l) {
    const engine::TextLayout& layout = l->getLayout();
    const float scale = l->getRenderScale() > 0 ? l->getRenderScale() : 1.0f;
    const float skip = l->getFont() ? static_cast<float>(l->getFont()->lineSkip()) : 0.0f;
    const float h = l->getContentSize().height;
    engine::Rect out;
    bool first = true;
    for (const auto& line : layout.lines) {
        if (line.text.empty()) continue;
        // Layout pixels run from the top-left; content points from the bottom-left.
        engine::Rect r(line.x / scale, h - (line.y + skip) / scale, line.width / scale, skip / scale);
        engine::Vec2 a = l->convertToWorldSpace(r.origin);
        engine::Vec2 b = l->convertToWorldSpace({r.maxX(), r.maxY()});
        engine::Rect w(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
        out = first ? w : out.unionWith(w);
        first = false;
    }
    return out;
}

// The window box of what a sprite draws: a trimmed frame's picture, not its untrimmed canvas.
inline engine::Rect drawnBox(const engine::Sprite* s) {
    const engine::RefPtr<engine::SpriteFrame> f = s->getSpriteFrame();  // may be made for the call
    if (!f) return worldBox(s);
    engine::Size c = s->getContentSize(), t = f->getRect().size;
    engine::Vec2 mid(c.width / 2 + f->getOffset().x, c.height / 2 + f->getOffset().y);
    engine::Vec2 a = s->convertToWorldSpace({mid.x - t.width / 2, mid.y - t.height / 2});
    engine::Vec2 b = s->convertToWorldSpace({mid.x + t.width / 2, mid.y + t.height / 2});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// Whether `inner` lies inside `outer`, `slack` points of leeway on each side.
inline bool inside(const engine::Rect& inner, const engine::Rect& outer, float slack = 0.5f) {
    return inner.minX() >= outer.minX() - slack && inner.maxX() <= outer.maxX() + slack &&
           inner.minY() >= outer.minY() - slack && inner.maxY() <= outer.maxY() + slack;
}
// Strict overlap (touching edges do not count).
inline bool overlaps(const engine::Rect& a, const engine::Rect& b) {
    return a.minX() < b.maxX() - 0.5f && b.minX() < a.maxX() - 0.5f && a.minY() < b.maxY() - 0.5f &&
           b.minY() < a.maxY() - 0.5f;
}
inline std::string str(const engine::Rect& r) {
    return "(" + std::to_string(r.minX()) + "," + std::to_string(r.minY()) + " " +
           std::to_string(r.size.width) + "x" + std::to_string(r.size.height) + ")";
}

// A full-window picture covers the window and shows its own pixels once: no tiling seams.
inline void expectCoversWithoutSeams(engine::Sprite* s, engine::Rect window, const std::string& what) {
    ASSERT_NE(s, nullptr) << what;
    ASSERT_NE(s->getTexture(), nullptr) << what;
    EXPECT_TRUE(inside(window, worldBox(s), 1.0f)) << what << " " << str(worldBox(s));
    engine::Rect rect = s->getTextureRect();
    engine::Size tex = s->getTexture()->getContentSize();
    EXPECT_GE(rect.minX(), -0.5f) << what;
    EXPECT_GE(rect.minY(), -0.5f) << what;
    EXPECT_LE(rect.maxX(), tex.width + 0.5f) << what << " rect " << str(rect);
    EXPECT_LE(rect.maxY(), tex.height + 0.5f) << what << " rect " << str(rect);
}

// How much the picture under a text varies where its letters stand (the middle half of its
// line, across its drawn width), drawn with the text and its copies (its shadow) hidden: a line
// or an edge of the picture running through the letters shows as a wide spread of the pixels'
// channel sums. -1 when nothing of it is in the frame.
inline int spreadUnderText(engine::Label* l, engine::Renderer& frame) {
    std::vector<engine::Label*> hidden;
    for (const auto& c : l->getParent()->getChildren())
        if (auto* copy = dynamic_cast<engine::Label*>(c.get());
            copy && copy->isVisible() && copy->getString() == l->getString()) {
            copy->setVisible(false);
            hidden.push_back(copy);
        }
    auto& d = engine::Director::getInstance();
    d.render();
    const std::vector<uint8_t> px = frame.readPixels();
    for (engine::Label* copy : hidden) copy->setVisible(true);
    const engine::Size win = d.getWinSize();
    const int W = frame.targetWidth(), H = frame.targetHeight();
    const float k = W / win.width;
    const engine::Rect ink = inkBox(l);
    const float mid = ink.midY(), half = ink.size.height / 4;
    int lo = 3 * 255, hi = -1;
    for (int y = std::max(0, static_cast<int>((win.height - mid - half) * k));
         y < std::min(H, static_cast<int>((win.height - mid + half) * k)); ++y)
        for (int x = std::max(0, static_cast<int>(ink.minX() * k));
             x < std::min(W, static_cast<int>(ink.maxX() * k)); ++x) {
            const uint8_t* p = &px[(static_cast<size_t>(y) * W + x) * 4];
            const int sum = p[0] + p[1] + p[2];
            lo = std::min(lo, sum), hi = std::max(hi, sum);
        }
    return hi < 0 ? -1 : hi - lo;
}

}  // namespace screentest
