// The T-shirt designer on a headless game: the arrows and their wrap-arounds with the picture
// names they load, the colour read from the captured wheel under a finger, the purchase of a cut
// with its design and packed colour checked in the save, the refusals, the shirt worn in the
// wardrobe, and screenshots of the designer with its parts inside their boxes.
#include <sqlite3.h>

#include "ShopFixture.h"
#include "avatar/PlayerAvatar.h"
#include "avatar/WardrobeLayer.h"
#include "data/Item.h"
#include "data/ItemPictures.h"
#include "data/Job.h"
#include "data/Player.h"
#include "data/ResourceAudit.h"
#include "engine/Touch.h"
#include "shop/TShirtDesigner.h"
#include "widgets/ParticleShop.h"

namespace {

using screentest::findItem;
using screentest::findLabel;

// Tests the designer inside a real shop window. The window keeps it as its special shop and
// supplies the money, popups and controls, so many checks on the designer read the window's state.
class TShirtDesignerTest : public shoptest::ShopTest {
  protected:
    // Gives null as soon as one step fails. The result is a plain pointer into the shop window, to
    // be used only while that window is kept.
    TShirtDesigner* openDesigner() {
        // The renderer has to be ready before the shop opens, because the colour wheel is drawn
        // and captured into an image during opening.
        if (!chooseShopOfType(kShopTShirt) || !useRenderer()) return nullptr;
        if (!open(false)) return nullptr;
        return dynamic_cast<TShirtDesigner*>(shop->specialShop.get());
    }
    // A finger put down at `from`, moved to `to` and lifted there.
    static void stroke(engine::Vec2 from, engine::Vec2 to) {
        // The same touch id, 1, goes through all three calls, which makes them one finger. The
        // points are in window coordinates, with y counted from the bottom.
        auto& d = engine::Director::getInstance();
        d.dispatchTouchesBegan({{1, from}});
        d.dispatchTouchesMoved({{1, to}});
        d.dispatchTouchesEnded({{1, to}});
    }
    // The colour the captured wheel holds under a window point.
    static engine::Color3B paletteAt(const TShirtDesigner& t, engine::Vec2 p) {
        auto& d = engine::Director::getInstance();
        // Uses the designer's own addressing, so this helper only tells which colour to expect.
        // The arithmetic is checked with fixed numbers in PixelAddressingCountsRowsFromTheTop.
        int i = TShirtDesigner::pixelIndexFor(p, d.getWinSize().height, d.getContentScaleFactor(),
                                              t.paletteScanLineWidth, t.paletteImage.height());
        // A negative index means that the point lies off the image. Black is returned for it,
        // which is also the colour the designer refuses to pick.
        if (i < 0) return engine::Color3B::black();
        // Four bytes a pixel, with red, green and blue first. Pixel 96100, for example, starts at
        // byte 384400.
        const uint8_t* px = t.paletteImage.data() + static_cast<size_t>(i) * 4;
        return engine::Color3B{px[0], px[1], px[2]};
    }
    // Where the print of a designer picture lies in the window (72 x 54 from the top-left of the
    // generated 120 x 260 canvas).
    static engine::Vec2 printCentre(engine::Sprite* s) {
        engine::Size c = s->getContentSize();
        // Node coordinates count y from the bottom, so 54 from the top of a 260 high canvas is 206
        // from its bottom, about 0.79 of the height; 72 of 120 is 0.6 of the width. Working in
        // fractions keeps this right for any picture scale.
        return s->convertToWorldSpace({c.width * 72 / 120, c.height * (260 - 54) / 260});
    }
    std::string savedShirt() {
        // Counts the saved shirts of all cuts and designs together and gives the number as text,
        // so "0" means that nothing was bought.
        return std::to_string(
            query("SELECT COUNT(*) FROM playerItems WHERE name LIKE 'Newyork_t-shirt_style_%'"));
    }
};

// These rules are plain static functions, so they are tested without a game or a window.
TEST(TShirtDesignerRules, StepsWrapAroundTheirRings) {
    struct Case {
        // Indices start at 0 while the design and cut numbers in the notes start at 1. The steps
        // to the left from 0 matter most: in C++ -1 % 25 is -1, so a bare remainder would leave
        // the ring.
        int index, step, count, expected;
    } cases[] = {
        {0, -1, 25, 24},  // design 1 left goes to design 25
        {24, 1, 25, 0},   // design 25 right to design 1
        {8, 1, 25, 9},    // design 9 right to design 10
        {3, 1, 4, 0},     // cut 4 right returns to cut 1
        {0, -1, 4, 3},    // cut 1 left to cut 4
        {2, -1, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " by " + std::to_string(c.step));
        EXPECT_EQ(TShirtDesigner::stepAround(c.index, c.step, c.count), c.expected);
    }
}

TEST(TShirtDesignerRules, PixelAddressingCountsRowsFromTheTop) {
    // A 480 x 320 window at 2 pixels a point is a 960 x 640 capture; 1024 x 768 at 1.
    struct Case {
        // Window points have y going up and the image has rows going down, so the row is (winH -
        // y) * csf and the column x * csf, both cut to whole numbers. For 479.9 and 0.5 that is
        // column 959 and row 639, the last pixel of a 960 x 640 image.
        float x, y, winH, csf;
        // The result is row * width + column, or -1 when either one falls outside. At y = 0 the
        // row is 320 * 2 = 640, and the last valid row is 639.
        int width, height, expected;
    } cases[] = {
        {0, 320, 320, 2, 960, 640, 0},                      // the top-left corner is pixel 0
        {0.5f, 320, 320, 2, 960, 640, 1},                   // half a point right is the next pixel
        {10, 319.5f, 320, 2, 960, 640, 1 * 960 + 20},       // half a point down is the next row
        {479.9f, 0.5f, 320, 2, 960, 640, 639 * 960 + 959},  // the last row
        {100, 0, 320, 2, 960, 640, -1},                     // the bottom edge is a row past the image
        {480, 100, 320, 2, 960, 640, -1},                   // right of the image
        {-1, 100, 320, 2, 960, 640, -1},
        {100, 321, 320, 2, 960, 640, -1},  // above the window
        {512, 384, 768, 1, 1024, 768, 384 * 1024 + 512},
        {512, 0, 768, 1, 1024, 768, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(TShirtDesigner::pixelIndexFor({c.x, c.y}, c.winH, c.csf, c.width, c.height), c.expected);
    }
}

TEST(TShirtDesignerRules, ColourIsPackedRedGreenBlue) {
    EXPECT_EQ(TShirtDesigner::packColour({255, 0, 0}), 255 * 65536);
    // Three different bytes show a swapped channel, which white could not: 0x12 * 65536 + 0x34 *
    // 256 + 0x56 = 0x123456. The save holds a shirt's colour as this same number.
    EXPECT_EQ(TShirtDesigner::packColour({0x12, 0x34, 0x56}), 0x123456);
    EXPECT_EQ(TShirtDesigner::packColour({255, 255, 255}), 0xFFFFFF);
}

TEST_F(TShirtDesignerTest, OpensOnCutOneDesignOneInWhiteWithTheWheelCaptured) {
    // Emptied so that the lines looked for below must come from this opening.
    log.clear();
    TShirtDesigner* t = openDesigner();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(log.contains("#SHOP_WNDW_DB: setting up for t-shirt"));
    EXPECT_TRUE(
        log.contains("#TSHIRT_SHOP: TEXTURE SUCCESS 1, image data length: " + std::to_string(960 * 640 * 4)));
    EXPECT_TRUE(log.contains("#TSHIRT_SHOP: pImage size 960 x 640"));
    EXPECT_EQ(t->cutIndex, 0);
    EXPECT_EQ(t->designIndex, 0);
    EXPECT_EQ(TShirtDesigner::packColour(t->shirtColour), 0xFFFFFF);
    // Counted in pixels and not in bytes, because it is multiplied by the row to give a pixel
    // index.
    EXPECT_EQ(t->paletteScanLineWidth, 960);
    // The design is shown twice, alone in its own box and on the shirt, and both sprites must load
    // the same picture. Index 0 goes with number 01 in the names.
    EXPECT_EQ(t->designPreview->textureName(), "Newyork_t-shirt_design_01_shop.png");
    EXPECT_EQ(t->shirtPreview->textureName(), "Newyork_t-shirt_style_01_shop.png");
    EXPECT_EQ(t->shirtDesignPreview->textureName(), "Newyork_t-shirt_design_01_shop.png");
    EXPECT_EQ(t->priceLabel->getString(), "40");
    EXPECT_TRUE(shop->isTouchEnabled());
    EXPECT_FALSE(shop->bogofOffered);
    // Outside the wheel the capture is transparent black; at its centre it holds a colour.
    engine::Size w = engine::Director::getInstance().getWinSize();
    EXPECT_EQ(t->paletteImage.pixelAt(2, 2), 0u);
    engine::Rect wheel = engine::SceneInspector::worldBoundingBox(*t->colourWheel);
    // 0.3 of the width from the centre is well inside the wheel's edge at 0.5. The y is turned
    // over because image rows start at the top, and both values are doubled from points to pixels.
    uint32_t ring = t->paletteImage.pixelAt(static_cast<int>((wheel.midX() + 0.3f * wheel.size.width) * 2),
                                            static_cast<int>((w.height - wheel.midY()) * 2));
    // The lowest byte of a captured pixel is its alpha, as in 0x102030FF, where the colour is
    // 0x102030.
    EXPECT_EQ(ring & 0xFF, 0xFFu) << "opaque where a colour may be picked";
}

TEST_F(TShirtDesignerTest, ArrowsWrapAndLoadTheirPictures) {
    TShirtDesigner* t = openDesigner();
    ASSERT_NE(t, nullptr);
    tap(findItem(shop.get(), TShirtDesigner::kDesignLeftTag));
    EXPECT_EQ(t->designIndex, 24);
    EXPECT_EQ(t->designPreview->textureName(), "Newyork_t-shirt_design_25_shop.png");
    EXPECT_EQ(t->shirtDesignPreview->textureName(), "Newyork_t-shirt_design_25_shop.png");
    tap(findItem(shop.get(), TShirtDesigner::kDesignRightTag));
    EXPECT_EQ(t->designIndex, 0);
    // Nine steps from design 1 reach index 9, design 10, the first number that fills both digits
    // of the picture name.
    for (int i = 0; i < 9; ++i) t->tshirtLogoRightButtonPressed();
    EXPECT_EQ(t->designIndex, 9);
    EXPECT_EQ(t->designPreview->textureName(), "Newyork_t-shirt_design_10_shop.png") << "no leading zero";

    // A colour is picked before the cut changes. On a white shirt a lost tint could not be told
    // from a kept one.
    t->getColourForLocation(screentest::centreOf(t->colourWheel.get()) + engine::Vec2(20, 0));
    const engine::Color3B tint = t->shirtPreview->getColor();
    tap(findItem(shop.get(), TShirtDesigner::kCutLeftTag));
    EXPECT_EQ(t->cutIndex, 3);
    EXPECT_EQ(t->shirtPreview->textureName(), "Newyork_t-shirt_style_04_shop.png");
    tap(findItem(shop.get(), TShirtDesigner::kCutRightTag));
    EXPECT_EQ(t->cutIndex, 0);
    EXPECT_EQ(t->shirtPreview->textureName(), "Newyork_t-shirt_style_01_shop.png");
    EXPECT_EQ(TShirtDesigner::packColour(t->shirtPreview->getColor()), TShirtDesigner::packColour(tint))
        << "the tint stays";

    // Ignored while the window takes no input.
    shop->setControlsOn(false);
    // Called directly and not through a tap, so it is the handler itself that must refuse while
    // the controls are off.
    t->tshirtLogoRightButtonPressed();
    t->tshirtTypeRightButtonPressed();
    EXPECT_EQ(t->designIndex, 9);
    EXPECT_EQ(t->cutIndex, 0);
}

TEST_F(TShirtDesignerTest, FingerOnTheWheelPicksItsColourOnEveryMoveAndEnd) {
    // The two sizes are captured at 2 pixels and at 1 pixel a point, so a scale left out of the
    // addressing would show in one of them.
    for (auto size : {engine::Size(480, 320), engine::Size(1024, 768)}) {
        SCOPED_TRACE(size.width);
        // Set before the designer opens, since the size of the capture follows from the window.
        useWindow(size.width, size.height);
        TShirtDesigner* t = openDesigner();
        ASSERT_NE(t, nullptr);
        engine::Rect wheel = engine::SceneInspector::worldBoundingBox(*t->colourWheel);
        // One point to the right of the centre and one above it, equally far out, so that they
        // fall on different colours of the wheel.
        const engine::Vec2 a(wheel.midX() + 0.3f * wheel.size.width, wheel.midY());
        const engine::Vec2 b(wheel.midX(), wheel.midY() + 0.3f * wheel.size.height);
        auto& d = engine::Director::getInstance();
        d.dispatchTouchesBegan({{1, a}});
        d.dispatchTouchesMoved({{1, a}});
        const engine::Color3B atA = paletteAt(*t, a);
        // Black would mean that the point missed the wheel, and the comparisons after it would
        // prove nothing.
        ASSERT_FALSE(atA.r == 0 && atA.g == 0 && atA.b == 0);
        EXPECT_EQ(TShirtDesigner::packColour(t->shirtColour), TShirtDesigner::packColour(atA))
            << "on the move";
        EXPECT_EQ(TShirtDesigner::packColour(t->shirtPreview->getColor()), TShirtDesigner::packColour(atA));
        // The finger lifts at b without having moved there, so the new colour can only come from
        // the end of the touch.
        d.dispatchTouchesEnded({{1, b}});
        const engine::Color3B atB = paletteAt(*t, b);
        EXPECT_NE(TShirtDesigner::packColour(atA), TShirtDesigner::packColour(atB));
        EXPECT_EQ(TShirtDesigner::packColour(t->shirtColour), TShirtDesigner::packColour(atB))
            << "at the end";

        // Outside the wheel (transparent black) and on the bottom edge nothing changes.
        stroke({wheel.minX() - 2, wheel.minY() - 2}, {wheel.minX() - 2, wheel.minY() - 2});
        // At y = 0 the computed row is one past the last, so there is no pixel to read and the
        // colour must stay.
        t->getColourForLocation({wheel.midX(), 0});
        EXPECT_EQ(TShirtDesigner::packColour(t->shirtColour), TShirtDesigner::packColour(atB));
        // Nor under a popup.
        shop->setControlsOn(false);
        // Point a holds another colour than the one now on the shirt, so any reaction to this
        // stroke would be seen.
        stroke(a, a);
        EXPECT_EQ(TShirtDesigner::packColour(t->shirtColour), TShirtDesigner::packColour(atB));
        shop->setControlsOn(true);
        // The window goes away at the end of the pass, so the next size opens and captures a new
        // one.
        shop->removeFromParent();
    }
}

TEST_F(TShirtDesignerTest, BlackPixelsOfTheWheelAreIgnored) {
    TShirtDesigner* t = openDesigner();
    ASSERT_NE(t, nullptr);
    engine::Size w = engine::Director::getInstance().getWinSize();
    // Paint one captured pixel opaque black: a touch there keeps the colour.
    t->paletteImage.setPixel(100, 100, 0x000000FF);
    // At 2 pixels a point, 50.1 from the left and from the top gives 100.2, cut to column 100 and
    // row 100. The extra 0.1 keeps small float errors from dropping it to 99.
    t->getColourForLocation({50.1f, w.height - 50.1f});
    EXPECT_EQ(TShirtDesigner::packColour(t->shirtColour), 0xFFFFFF);
    // The same touch on the same pixel, now not black, does change the shirt. This shows that the
    // first touch reached the pixel and was turned down for its colour.
    t->paletteImage.setPixel(100, 100, 0x102030FF);
    t->getColourForLocation({50.1f, w.height - 50.1f});
    EXPECT_EQ(TShirtDesigner::packColour(t->shirtColour), 0x102030);
    // Row 100 times 960 plus column 100 is 96100.
    EXPECT_TRUE(log.contains("imageCol:100, imageRow:100, scanLineWidth:960, pixelIndex:96100"));
}

TEST_F(TShirtDesignerTest, BuysTheCutWithItsDesignAndPackedColour) {
    TShirtDesigner* t = openDesigner();
    ASSERT_NE(t, nullptr);
    // Enough for two shirts at 40 and not for a third: 100, 60, 20.
    setMoney(100);
    t->tshirtStyleRight();                             // cut 2
    for (int i = 0; i < 4; ++i) t->tshirtLogoRight();  // design 5
    t->shirtColour = engine::Color3B{255, 0, 0};
    log.clear();
    tap(findItem(shop.get(), TShirtDesigner::kCartTag));
    EXPECT_TRUE(log.contains("#SHOP_WNDW_DB: buying tshirt. Colour: 255 0 0"));
    // The logged number is the result of the purchase, where 0 stands for success.
    EXPECT_TRUE(log.contains("#SHOP_WNDW_DB: buy ok? 0"));
    EXPECT_EQ(lastEffect(), "buy.wav");
    EXPECT_EQ(savedMoney(), 60);
    EXPECT_EQ(shop->moneyDisplay->label()->getString(), "60");
    // The cut is saved in the item's name, counted from 1, and the design in boughtStyle, counted
    // from 0, so design 5 is stored as 4.
    EXPECT_EQ(
        query("SELECT colour FROM playerItems WHERE name = 'Newyork_t-shirt_style_02' AND boughtStyle = 4"),
        255 * 65536);
    EXPECT_EQ(query("SELECT buyCost FROM playerItems WHERE name = 'Newyork_t-shirt_style_02'"), 40);
    EXPECT_TRUE(t->teeShirtSparkle->isActive());
    EXPECT_EQ(shop->getPopup(), nullptr);

    // The same cut and design in another colour is owned already.
    t->shirtColour = engine::Color3B{0, 0, 255};
    t->buyTShirtItem();
    EXPECT_TRUE(popupShows("Item_Buy_Owned_Title"));
    EXPECT_EQ(lastEffect(), "menu_touch.wav");
    EXPECT_FALSE(shop->getControlsOn());
    EXPECT_EQ(savedMoney(), 60);
    closePopup();
    // Another design of the same cut is a new shirt; then the money runs out.
    t->tshirtLogoRight();
    t->buyTShirtItem();
    EXPECT_EQ(savedMoney(), 20);
    EXPECT_EQ(savedShirt(), "2");
    // Yet another design, so the refusal comes from the price of 40 against the 20 left and not
    // from owning the shirt. Money and saved rows must both stay as they were.
    t->tshirtLogoRight();
    t->buyTShirtItem();
    EXPECT_TRUE(popupShows("Item_Buy_No_Cash_Title"));
    EXPECT_FALSE(shop->getControlsOn());
    EXPECT_EQ(savedMoney(), 20);
    EXPECT_EQ(savedShirt(), "2");
}

TEST_F(TShirtDesignerTest, NoShirtDuringAShift) {
    TShirtDesigner* t = openDesigner();
    ASSERT_NE(t, nullptr);
    // Far more than the price, so that only the running shift can be the reason for the refusal.
    setMoney(500);
    startShift();
    t->buyTShirtItem();
    EXPECT_TRUE(shop->workingNoticeShown);
    EXPECT_EQ(savedMoney(), 500);
    EXPECT_EQ(savedShirt(), "0");
}

TEST_F(TShirtDesignerTest, BoughtShirtIsWornInTheWardrobeInItsColourWithItsDesign) {
    TShirtDesigner* t = openDesigner();
    ASSERT_NE(t, nullptr);
    setMoney(100);
    // One step left from cut 1 wraps to cut 4, and the nine steps on the next line lead to design
    // 10. Both numbers return in the picture names checked on the avatar.
    t->tshirtStyleLeft();                              // cut 4
    for (int i = 0; i < 9; ++i) t->tshirtLogoRight();  // design 10
    t->shirtColour = engine::Color3B{40, 180, 90};
    t->buyTShirtItem();
    ASSERT_EQ(savedMoney(), 60);
    // The designer goes with its window, so t must not be used from here on. The rest of the test
    // works from the player's data.
    shop->removeFromParent();
    shop = nullptr;

    const auto& owned = dm()->getBoughtItems();
    ASSERT_EQ(owned.size(), 1u);
    // The argument is a position in the list of bought items, and 0 is the shirt as its only
    // entry.
    ASSERT_TRUE(dm()->addItemToOutfit(0));
    auto avatar = engine::make<PlayerAvatar>();
    avatar->init();
    // The avatar has to be set up before it is dressed, since dressing fills the item sprites that
    // the search below goes through.
    avatar->setupForDressing(true);
    avatar->dressForPlayer();
    avatar->setPosition(engine::Director::getInstance().getWinSize().width * 0.5f, 0);
    scene->addChild(avatar);
    engine::Sprite* shirt = nullptr;
    for (const auto& s : avatar->getItemSprites())
        if (s && s->textureName() == "Newyork_t-shirt_style_04.png") shirt = s.get();
    ASSERT_NE(shirt, nullptr);
    // The colour has to survive packing, saving and unpacking: 40 * 65536 + 180 * 256 + 90 =
    // 2667610.
    EXPECT_EQ(TShirtDesigner::packColour(shirt->getColor()), 40 * 65536 + 180 * 256 + 90);
    ASSERT_FALSE(shirt->getChildren().empty());
    // The design hangs on the shirt as its child and so moves with it, but the shirt's tint must
    // not pass down to it: it stays white, in its own colours.
    auto* design = dynamic_cast<engine::Sprite*>(shirt->getChildren().front().get());
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(design->textureName(), "Newyork_t-shirt_design_10.png");
    EXPECT_EQ(TShirtDesigner::packColour(design->getColor()), 0xFFFFFF) << "the design is not tinted";
    EXPECT_FALSE(screenshot("tshirt_worn_" + windowName()).empty());
}

TEST_F(TShirtDesignerTest, ScreenshotsWithEveryPartInsideItsBox) {
    for (auto size : {engine::Size(480, 320), engine::Size(1024, 768)}) {
        for (const std::string& lang : audit::shippedLanguages()) {
            SCOPED_TRACE(std::string(lang) + " " + std::to_string(static_cast<int>(size.width)));
            // Language and window size are both set before the designer opens, so that its texts
            // and layout are built for them.
            useLanguage(lang);
            useWindow(size.width, size.height);
            TShirtDesigner* t = openDesigner();
            ASSERT_NE(t, nullptr);
            engine::Rect win = windowRect();
            for (int tag :
                 {TShirtDesigner::kDesignLeftTag, TShirtDesigner::kDesignRightTag,
                  TShirtDesigner::kCutLeftTag, TShirtDesigner::kCutRightTag, TShirtDesigner::kCartTag}) {
                engine::MenuItem* b = findItem(shop.get(), tag);
                ASSERT_NE(b, nullptr);
                EXPECT_TRUE(inside(b, win)) << tag;
            }
            // Each preview is a child of the box it is shown in, so the parent's bounds are the
            // limits for its contents.
            engine::Rect rightBox = engine::SceneInspector::worldBoundingBox(*t->shirtPreview->getParent());
            EXPECT_TRUE(inside(t->priceLabel.get(), rightBox));
            // The pictures are drawn round their print, high on a tall canvas: the print lies in
            // the upper middle of each box.
            for (engine::Sprite* s : {t->shirtPreview.get(), t->designPreview.get()}) {
                engine::Rect box = engine::SceneInspector::worldBoundingBox(*s->getParent());
                engine::Vec2 print = printCentre(s);
                EXPECT_TRUE(box.containsPoint(print)) << s->textureName();
                // With y going up, a value above the middle of the box means its upper half.
                EXPECT_GT(print.y, box.midY()) << s->textureName();
            }
            EXPECT_TRUE(inside(t->colourWheel.get(), win));
            // The arrows and the price do not overlap.
            engine::Rect price = engine::SceneInspector::worldBoundingBox(*t->priceLabel);
            // Only the cut arrows are compared with the price, since they share the shirt's box
            // with it.
            for (int tag : {TShirtDesigner::kCutLeftTag, TShirtDesigner::kCutRightTag})
                EXPECT_FALSE(
                    overlap(price, engine::SceneInspector::worldBoundingBox(*findItem(shop.get(), tag))));
            // The pictures are taken in English only. The other languages still go through the
            // refusal for lack of money, whose translated texts could outgrow the popup.
            if (std::string(lang) == "en") {
                EXPECT_FALSE(screenshot("tshirt_open_" + windowName()).empty());
                engine::Rect wheel = engine::SceneInspector::worldBoundingBox(*t->colourWheel);
                t->getColourForLocation({wheel.midX() - 0.3f * wheel.size.width, wheel.midY()});
                t->tshirtLogoRight();
                t->tshirtStyleRight();
                EXPECT_FALSE(screenshot("tshirt_picked_" + windowName()).empty());
                // Less than the price of 40, which brings up the refusal and its longer texts.
                setMoney(10);
                t->buyTShirtItem();
                expectPopupTextsInsideItsBox();
                EXPECT_FALSE(screenshot("tshirt_no_cash_" + windowName()).empty());
                closePopup();
                setMoney(100);
                t->buyTShirtItem();
                // Gives the sparkle of the purchase time to appear before the picture is taken.
                runFor(0.3);
                EXPECT_FALSE(screenshot("tshirt_bought_" + windowName()).empty());
                // The same cut and design once more, which brings up the popup for a shirt already
                // owned.
                t->buyTShirtItem();
                expectPopupTextsInsideItsBox();
                EXPECT_FALSE(screenshot("tshirt_owned_" + windowName()).empty());
                closePopup();
            } else {
                setMoney(10);
                t->buyTShirtItem();
                expectPopupTextsInsideItsBox();
                closePopup();
            }
            shop->removeFromParent();
        }
    }
    // The language outlives this loop, so it is put back for whatever runs afterwards.
    useLanguage("en");
}

}  // namespace
