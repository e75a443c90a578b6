// The daily wheel and the fortune shop as the player sees them, at 480x320 and 1024x768 in
// English, French and German: each state drawn to build/screens-shots/ and held to what the eye
// checks — the wheel, its segment pictures, the prize panel, the price, the buttons and the
// popups inside the window; texts inside their buttons and boxes; presents, prices and the red
// strike line inside their frames.
#include <tuple>

#include "../screens/LayoutChecks.h"
#include "../screens/ScreenFixture.h"
#include "app/MessagePopup.h"
#include "data/Item.h"
#include "data/Lumo_I18n.h"
#include "data/Player.h"
#include "data/ResourceAudit.h"
#include "data/Shop.h"
#include "shop/FortuneShop.h"
#include "shop/ShopWindowLayer.h"
#include "shop/WheelShop.h"

using namespace screentest;

namespace {

using Setting = std::tuple<std::pair<int, int>, std::string>;

// Each test opens a shop with open(), moves it through its states, saves a picture of each with
// shot() and measures the drawn boxes in world space. The parameter pairs a window size with a
// language, so a layout must hold for each pairing.
class SpecialShopShots : public ScreenTest, public ::testing::WithParamInterface<Setting> {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // A fatal failure here keeps the test body from running, while TearDown() still runs.
        ASSERT_GE(dm()->createPlayer("Ana", 0, 0), 0);
        const auto& [size, language] = GetParam();
        useWindow(static_cast<float>(size.first), static_cast<float>(size.second));
        useLanguage(language);
    }
    void TearDown() override {
        // The locale outlives a single test, so it goes back to English for whatever runs next.
        // The window reference is dropped before the base class takes its own things down.
        engine::Device::setLocale("en");
        window = nullptr;
        ScreenTest::TearDown();
    }
    engine::Rect win() {
        engine::Size s = engine::Director::getInstance().getWinSize();
        return {0, 0, s.width, s.height};
    }
    // Language and window name go into the file name, so the parameter runs don't overwrite each
    // other's pictures: "wheel_ready" in "en" becomes "wheel_ready_en_" plus windowName(). A
    // failed save is reported but doesn't stop the test.
    std::string shot(const std::string& name) {
        std::string path = screenshot(name + "_" + std::get<1>(GetParam()) + "_" + windowName());
        EXPECT_FALSE(path.empty()) << name;
        return path;
    }
    // Replaces the window of an earlier call and returns null when no shop has the type. Pointers
    // taken from the old window must be fetched again afterwards.
    ShopWindowLayer* open(int type, bool sale = false) {
        if (window) window->removeFromParent();
        if (!chooseFirstShop([type](const Shop& s) { return s.shoptype == type; })) return nullptr;
        window = ShopWindowLayer::makeLoading(sale);
        scene->addChild(window, ShopWindowLayer::kDepth);
        // Callers read specialShop and its sprites straight after open(), so the loading window
        // gets its running time here.
        runFor(1.5);
        return window.get();
    }
    // The frame's own buttons and the money text in view.
    void expectFrameInView() {
        // ASSERT_* in a helper leaves only the helper; the calling test goes on.
        for (int tag :
             {ShopWindowLayer::kBackTag, ShopWindowLayer::kMoneyTag, ShopWindowLayer::kMoneyPlusTag}) {
            engine::MenuItem* m = findItem(window.get(), tag);
            ASSERT_NE(m, nullptr) << tag;
            EXPECT_TRUE(inside(worldBox(m), win())) << tag << " " << str(worldBox(m));
        }
        EXPECT_TRUE(inside(inkBox(window->moneyDisplay->label()), worldBox(window->moneyDisplay->button())));
        // The sign is found by its frame name, built from the shop's own graphic, so a wrong or
        // absent logo fails here as well.
        engine::Sprite* sign = findSprite(window.get(), "logo_" + window->shop->graphic);
        ASSERT_NE(sign, nullptr);
        EXPECT_TRUE(inside(worldBox(sign), win())) << str(worldBox(sign));
    }
    // Every text of the popup inside its box, every button inside the window.
    void expectPopupLaidOut() {
        MessagePopup* popup = window->getPopup();
        ASSERT_NE(popup, nullptr);
        engine::Sprite* box = findSprite(popup, "UI_locked_box.png");
        ASSERT_NE(box, nullptr);
        for (engine::Label* l : findAll<engine::Label>(box)) {
            // Empty labels have no text to measure, and shadows are left out, so just the readable
            // text is held to the box.
            if (l->getString().empty() || isShadow(l)) continue;
            EXPECT_TRUE(inside(inkBox(l), worldBox(box))) << l->getString() << " " << str(inkBox(l));
        }
        // Searched from the popup and not from its box, as a button may sit outside the box but
        // must stay in the window.
        for (engine::MenuItem* m : findAll<engine::MenuItem>(popup)) {
            EXPECT_TRUE(inside(worldBox(m), win())) << str(worldBox(m));
            for (engine::Label* l : findAll<engine::Label>(m)) {
                if (isShadow(l)) continue;
                EXPECT_TRUE(inside(inkBox(l), worldBox(m))) << l->getString();
            }
        }
    }

    // The window box of the wheel's disc (the sprite's box grows with its rotation).
    static engine::Rect discBox(engine::Sprite* wheel) {
        engine::Size c = wheel->getContentSize();
        // The centre stays put while the wheel turns, so it is converted to world space and the
        // square rebuilt around it. The radius is in content units, which fits a wheel drawn at
        // scale 1: width 200 with the hub at (240, 160) gives {140, 60, 200, 200}.
        engine::Vec2 hub = wheel->convertToWorldSpace({c.width / 2, c.height / 2});
        float r = c.width / 2;
        return {hub.x - r, hub.y - r, 2 * r, 2 * r};
    }

    // Holds its own reference, so the layer stays alive even after it is removed from the scene.
    engine::RefPtr<ShopWindowLayer> window;
};

TEST_P(SpecialShopShots, DailyWheelStates) {
    ASSERT_NE(open(kShopWheel), nullptr);
    auto* wheel = dynamic_cast<WheelShop*>(window->specialShop.get());
    ASSERT_NE(wheel, nullptr);
    // Ready: the wheel whole in the window under the sign, every segment picture on the disc,
    // the Play button with its caption inside it.
    shot("wheel_ready");
    expectFrameInView();
    engine::Rect disc = discBox(wheel->wheelSprite.get());
    EXPECT_TRUE(inside(disc, win())) << str(disc);
    EXPECT_TRUE(inside(worldBox(wheel->wheelPointer.get()), win()));
    const engine::Vec2 hub(disc.midX(), disc.midY());
    for (const auto& s : wheel->segmentSprites) {
        ASSERT_NE(s, nullptr);
        engine::Rect b = drawnBox(s.get());
        // Distance from the hub to the farthest corner of the picture's box. A box reaching from
        // 30 to 50 across and from -10 to 20 up, seen from the hub, gives hypot(50, 20), about
        // 53.9, which fits a disc of radius 60.
        const float reach = std::hypot(std::max(std::fabs(b.minX() - hub.x), std::fabs(b.maxX() - hub.x)),
                                       std::max(std::fabs(b.minY() - hub.y), std::fabs(b.maxY() - hub.y)));
        EXPECT_LE(reach, disc.size.width / 2) << s->frameName() << " runs off the disc";
    }
    engine::MenuItem* play = findItem(window.get(), WheelShop::kSpinTag);
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(inside(worldBox(play), win())) << str(worldBox(play));
    // Looked up by the translated text, so a caption left in another language is not found.
    engine::Label* caption = findLabel(play, text("Play"));
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(inside(inkBox(caption), worldBox(play))) << caption->getString();

    // Spinning, then the prize: its frame, picture, price and cart inside the window, the price
    // inside the frame, the wheel still whole beside it.
    wheel->pinnedVariance = 3000;
    ASSERT_TRUE(wheel->tryWheelSpin());
    runFor(2);
    shot("wheel_spinning");
    // With the 2 before it this makes 10 in all, by which the prize must be showing.
    runFor(8);
    ASSERT_TRUE(wheel->prizeShown);
    shot("wheel_prize");
    expectFrameInView();
    engine::Rect frame = worldBox(wheel->prizeFrame.get());
    EXPECT_TRUE(inside(frame, win())) << str(frame);
    engine::Rect picture = drawnBox(wheel->prizeSprite.get());
    // Just the picture's centre is held to the frame; its edges may stand over it.
    EXPECT_TRUE(frame.containsPoint({picture.midX(), picture.midY()})) << str(picture);
    EXPECT_TRUE(inside(inkBox(wheel->prizePriceLabel.get()), frame))
        << str(inkBox(wheel->prizePriceLabel.get()));
    EXPECT_TRUE(inside(worldBox(findItem(window.get(), WheelShop::kPrizeCartTag)), win()));
    // Measured again, because the box taken before the spin no longer tells where the wheel is.
    disc = discBox(wheel->wheelSprite.get());
    EXPECT_TRUE(inside(disc, win())) << str(disc);
    EXPECT_FALSE(overlaps(disc, frame)) << "the wheel moved aside";

    wheel->buyWheelItem();
    runFor(0.5);
    shot("wheel_bought");

    // The next visit the same day: the countdown.
    ASSERT_NE(open(kShopWheel), nullptr);
    // open() replaced the window, so the old pointer must not be used any more.
    wheel = dynamic_cast<WheelShop*>(window->specialShop.get());
    // The wheel was already spun on the first visit, so this try must be refused.
    // expectPopupLaidOut() then needs the window to hold a popup.
    EXPECT_FALSE(wheel->tryWheelSpin());
    shot("wheel_countdown");
    expectPopupLaidOut();
}

TEST_P(SpecialShopShots, FortuneShopStates) {
    ASSERT_NE(open(kShopFortune), nullptr);
    auto* fortune = dynamic_cast<FortuneShop*>(window->specialShop.get());
    ASSERT_NE(fortune, nullptr);
    // Captures by reference, so after the sale window opens it sees the newly assigned fortune and
    // window. The page on show picks the index k shared by the price, sale, strike, present and
    // shelf lists.
    auto check = [&](const std::string& state, bool sale) {
        SCOPED_TRACE(state);
        expectFrameInView();
        const int k = window->shopPages->getCurrentScreen();
        engine::Sprite* frame = dynamic_cast<engine::Sprite*>(window->priceLabels[k]->getParent());
        ASSERT_NE(frame, nullptr);
        engine::Rect fb = worldBox(frame);
        EXPECT_TRUE(inside(fb, win())) << str(fb);
        // A visible present means the item is still wrapped; otherwise the item's own shelf
        // picture is measured.
        engine::Sprite* shown = fortune->presentSprites[k]->isVisible() ? fortune->presentSprites[k].get()
                                                                        : window->shelfSprites[k].get();
        engine::Rect pb = drawnBox(shown);
        EXPECT_TRUE(inside(pb, fb)) << shown->frameName() << " " << str(pb);
        EXPECT_TRUE(inside(inkBox(window->priceLabels[k].get()), fb));
        if (sale) {
            EXPECT_TRUE(inside(inkBox(window->salePriceLabels[k].get()), fb));
            // The strike's ends are taken as points in the frame's own space and converted through
            // the frame before they are compared with its world box.
            const engine::DebugLine& line = fortune->priceStrikes[k]->getLines()[0];
            for (engine::Vec2 p : {line.from, line.to})
                EXPECT_TRUE(fb.containsPoint(frame->convertToWorldSpace(p))) << "the strike leaves its frame";
            EXPECT_FALSE(
                overlaps(inkBox(window->salePriceLabels[k].get()), inkBox(window->priceLabels[k].get())));
        }
        for (engine::MenuItem* m : findAll<engine::MenuItem>(frame)) {
            // Hidden buttons are not held to the window, nor are those whose direct parent is
            // hidden.
            if (!m->isVisible() || !m->getParent()->isVisible()) continue;
            EXPECT_TRUE(inside(worldBox(m), win())) << m->getTag() << " " << str(worldBox(m));
        }
    };
    shot("fortune_wrapped");
    check("wrapped", false);
    const int k = window->shopPages->getCurrentScreen();
    // Buying the item on show leads to the unwrapped state, where check() measures whichever
    // picture is then visible.
    window->buyItem(k);
    runFor(0.5);
    shot("fortune_unwrapped");
    check("unwrapped", false);
    ASSERT_NE(open(kShopFortune, true), nullptr);
    // Must come before check(), which would otherwise read the FortuneShop of the replaced window.
    fortune = dynamic_cast<FortuneShop*>(window->specialShop.get());
    shot("fortune_sale");
    check("sale", true);
}

// Two sizes times the shipped languages: three languages make six runs of each test.
INSTANTIATE_TEST_SUITE_P(Windows, SpecialShopShots,
                         ::testing::Combine(::testing::Values(std::make_pair(480, 320),
                                                              std::make_pair(1024, 768)),
                                            ::testing::ValuesIn(audit::shippedLanguages())),
                         [](const ::testing::TestParamInfo<Setting>& info) {
                             // Gives names such as 480x320_en. GoogleTest accepts just letters,
                             // digits and underscores here and needs each name to be unique, so a
                             // language code with a hyphen would have to be changed first.
                             return std::to_string(std::get<0>(info.param).first) + "x" +
                                    std::to_string(std::get<0>(info.param).second) + "_" +
                                    std::get<1>(info.param);
                         });

}  // namespace
