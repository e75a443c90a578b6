// The layout check's contrast judgement on small drawn fixtures: a text's colour against the
// pixels under its letters, 3:1 for a plain text and less for one edged by a contrasting shadow.
#include <string>
#include <vector>

#include "../support/LayoutAudit.h"
#include "ScreenFixture.h"
#include "engine/LayerColor.h"

using namespace screentest;

namespace {

struct Band {
    engine::Color3B colour;
    float share;  // of the window's width, from the left
};

struct ContrastCase {
    const char* what;
    std::vector<Band> background;
    engine::Color3B text;
    bool shadow;
    bool flagged;
};

class LayoutAuditContrastTest : public ScreenTest {
  protected:
    std::vector<layoutaudit::Finding> contrastOf(const ContrastCase& c) {
        engine::Size win = engine::Director::getInstance().getWinSize();
        float x = 0;
        for (const Band& b : c.background) {
            auto layer = engine::make<engine::LayerColor>(
                engine::Color4B{b.colour.r, b.colour.g, b.colour.b, 255}, b.share * win.width, win.height);
            layer->setPosition(x, 0);
            scene->addChild(layer, 0);
            x += b.share * win.width;
        }
        // The text spans the middle of the window, where the bands meet.
        auto label = engine::Label::create("Mmmmmmmmmmmmmmmmmmmm", "Arial-BoldMT", 24);
        label->setColor(c.text);
        label->setPosition(win.width / 2, win.height / 2);
        scene->addChild(label, 1);
        if (c.shadow) engine::Label::addDropShadow(label.get(), {1.5f, -1.5f});
        EXPECT_TRUE(useRenderer());
        std::vector<layoutaudit::Finding> out;
        for (auto& f : layoutaudit::audit(scene.get(), frame.get()))
            if (f.check == "contrast") out.push_back(f);
        return out;
    }
};

TEST_F(LayoutAuditContrastTest, TextsAreJudgedOnThePixelsUnderTheirLetters) {
    const engine::Color3B white{255, 255, 255}, cream{255, 243, 214}, pastel{232, 160, 190};
    const ContrastCase cases[] = {
        // 2.8:1 passed the old figure of 1.6:1 against the mean pixel.
        {"mid grey on white", {{white, 1}}, {155, 155, 155}, false, true},
        {"dark ink on white", {{white, 1}}, {90, 74, 110}, false, false},
        {"white on a deep panel", {{{70, 70, 110}, 1}}, white, false, false},
        // The mean under the text is dark enough, but the letters at the left lie on white.
        {"white, a fifth of it over a white cloud",
         {{white, 0.4f}, {{20, 20, 40}, 0.6f}},
         white,
         false,
         true},
        {"white with a shadow on cream", {{cream, 1}}, white, true, true},
        {"white with a shadow on a pastel pink (2:1)", {{pastel, 1}}, white, true, false},
        // Without its shadow the same fill on the same pink is too faint.
        {"white without a shadow on that pink", {{pastel, 1}}, white, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        useWindow(480, 320);
        std::vector<layoutaudit::Finding> found = contrastOf(c);
        EXPECT_EQ(!found.empty(), c.flagged) << (found.empty() ? "" : found.front().where);
    }
}

// A thin rule crossing a text (a receipt's line, a panel's stitching) touches few of its
// letters' pixels; a text standing half on it is another matter.
TEST_F(LayoutAuditContrastTest, AFewLettersOverALineDoNotFailAText) {
    auto dark = engine::make<engine::LayerColor>(engine::Color4B{40, 30, 60, 255});
    scene->addChild(dark, 0);
    auto rule = engine::make<engine::LayerColor>(engine::Color4B{255, 255, 255, 255}, 480, 1.0f);
    rule->setPosition(0, 160);
    scene->addChild(rule, 0);
    auto label = engine::Label::create("Mmmmmmmmmm", "Arial-BoldMT", 24);
    label->setPosition(240, 160);
    scene->addChild(label, 1);
    ASSERT_TRUE(useRenderer());
    for (const auto& f : layoutaudit::audit(scene.get(), frame.get()))
        EXPECT_NE(f.check, "contrast") << f.where;
}

}  // namespace
