// The fortune shop on a headless game: presents by box number, owned items unwrapped, the style
// change wrapping and unwrapping, unwrapping on purchase, the red line through a sale price, no
// voucher offer, the one-style layout, and an item whose picture is missing.
#include <gtest/gtest.h>

#include "../screens/ScreenFixture.h"
#include "data/Item.h"
#include "data/ItemPictures.h"
#include "data/Shop.h"
#include "engine/DebugDraw.h"
#include "shop/FortuneShop.h"
#include "shop/ShopWindowLayer.h"
#include "widgets/ParticleShop.h"

namespace {

using screentest::findAll;
using screentest::findItem;

// Opens the fortune shop on a headless game and checks what each page shows, charges and reports.
// SetUp makes a player and a fortune shop current; open() then builds the window from that record
// and refreshes the pointers the helpers read. A test therefore changes the record, the vouchers
// or the owned items before open(), and presses styles or buys after it. Pages are addressed by
// the item's place in the shop, counted from 0, and the money checks count from a starting purse
// of 1000.
class FortuneShopTest : public screentest::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_GE(dm()->createPlayer("Ana", 0, 0), 0);
        shopRecord = chooseFirstShop([](const Shop& s) { return s.shoptype == kShopFortune; });
        ASSERT_NE(shopRecord, nullptr);
    }
    // The 1.5 seconds let the opening finish before anything is read. The cast leaves fortune null
    // when the window holds another kind of special shop. A second call adds a new layer without
    // taking the former one out of the scene.
    ShopWindowLayer* open(bool sale = false) {
        window = ShopWindowLayer::makeLoading(sale);
        if (!window) return nullptr;
        scene->addChild(window, ShopWindowLayer::kDepth);
        runFor(1.5);
        fortune = dynamic_cast<FortuneShop*>(window->specialShop.get());
        return window.get();
    }
    // Asks for both halves, the present visible and the item hidden. A page that shows both
    // pictures, or neither, counts as neither wrapped nor unwrapped.
    bool wrapped(int i) {
        return fortune->presentSprites[i] && fortune->presentSprites[i]->isVisible() &&
               !window->shelfSprites[i]->isVisible();
    }
    bool unwrapped(int i) {
        return window->shelfSprites[i]->isVisible() &&
               (!fortune->presentSprites[i] || !fortune->presentSprites[i]->isVisible());
    }
    // Style buttons are numbered through all pages in one run: with 4 styles per item, style 1 of
    // item 2 has the base tag plus 9. The assertion ends only this helper, so a missing button is
    // reported while the calling test goes on.
    void pickStyle(int index, int style) {
        engine::MenuItem* b = findItem(
            window.get(), ShopWindowLayer::kStyleTagBase + shopRecord->stylesPerItem * index + style);
        ASSERT_NE(b, nullptr);
        window->styleButtonPressed(b);
    }

    Shop* shopRecord = nullptr;
    engine::RefPtr<ShopWindowLayer> window;
    // Borrowed from the window, so it is good only while that window keeps its special shop; each
    // successful open() sets it again.
    FortuneShop* fortune = nullptr;
};

TEST_F(FortuneShopTest, EveryItemIsWrappedInItsSlotsBoxAndStyle) {
    ASSERT_NE(open(), nullptr);
    ASSERT_NE(fortune, nullptr);
    const int n = static_cast<int>(shopRecord->shopItems.size());
    ASSERT_GE(n, 7) << "the seventh item shows the first box again";
    ASSERT_EQ(static_cast<int>(fortune->presentSprites.size()), n);
    EXPECT_TRUE(log.contains("#\n\nSHOP_WNDW_DB: setting up for fortune"));
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        const Item* item = window->items[i].get();
        // Six boxes take turns: item 5 gets box 6 and item 6 gets box 1 again.
        const int box = i % 6 + 1;
        EXPECT_EQ(fortune->presentBoxes[i], box);
        EXPECT_TRUE(wrapped(i));
        EXPECT_EQ(fortune->presentSprites[i]->frameName(), ItemPictures::presentFrame(box, item->boughtStyle))
            << "the wrapping's colour is the style offered";
        EXPECT_EQ(window->shelfSprites[i]->frameName(),
                  ItemPictures::shopFrame(item->name, item->boughtStyle));
        EXPECT_TRUE(log.contains("#DBG_SHOP_WNDW: fortunefashion item Plist: " +
                                 ItemPictures::shopSheet(item->name)));
        EXPECT_TRUE(
            log.contains("#DBG_SHOP_WNDW: fortunefashion present Plist: " + ItemPictures::presentSheet(box)));
    }
    EXPECT_EQ(fortune->presentBoxes[6], 1);
    EXPECT_TRUE(log.contains("#DBG_SHOP_WNDW: present index is 6"));
    // The sparkle sits at (0.5, 0.6) of the frame, not the regular shelf's 0.56.
    engine::Node* frame = window->buyParticles[0]->getParent();
    EXPECT_NEAR(window->buyParticles[0]->getPositionX(), 0.5f * frame->getContentSize().width, 0.01f);
}

TEST_F(FortuneShopTest, OwnedItemsShowUnwrappedAndAStyleChangeWrapsAgain) {
    // Own item 0 in every style but the last, so its random style is owned unless it is the last.
    const int styles = shopRecord->stylesPerItem;
    ASSERT_GT(styles, 1);
    // The item is named by its place in the current shop, which SetUp has already chosen. With 4
    // styles, this gives the player styles 0, 1 and 2 and leaves 3 unowned.
    for (int s = 0; s < styles - 1; ++s) ASSERT_EQ(dm()->userBoughtItem(0, s, 0, -1), 0);
    ASSERT_NE(open(), nullptr);
    // The style shown on opening is random, so one is picked before the first check.
    pickStyle(0, 0);
    EXPECT_TRUE(unwrapped(0)) << "owned in style 1";
    pickStyle(0, styles - 1);
    EXPECT_TRUE(wrapped(0)) << "not owned in the last style";
    EXPECT_EQ(fortune->presentSprites[0]->frameName(), ItemPictures::presentFrame(1, styles - 1));
    pickStyle(0, 1);
    EXPECT_TRUE(unwrapped(0));
    EXPECT_EQ(window->shelfSprites[0]->frameName(), ItemPictures::shopFrame(window->items[0]->name, 1));
}

TEST_F(FortuneShopTest, APurchaseUnwrapsThePresent) {
    ASSERT_NE(open(), nullptr);
    const int32_t cost = window->items[2]->buyCost;
    // Without this, a page that was unwrapped from the start would pass the check after the
    // purchase.
    ASSERT_TRUE(wrapped(2));
    window->buyItem(2);
    EXPECT_TRUE(unwrapped(2));
    EXPECT_EQ(dm()->getThePlayer()->money, 1000 - cost);
    EXPECT_TRUE(dm()->doesUserOwnItemWithStyle(window->items[2]->name, window->items[2]->boughtStyle));
    EXPECT_TRUE(wrapped(1)) << "only the bought page";
}

TEST_F(FortuneShopTest, ASaleStrikesTheFullPriceWithARedDiagonalLine) {
    ASSERT_NE(open(true), nullptr);
    EXPECT_EQ(screentest::findSprite(window.get(), "price_cut.png"), nullptr) << "no strike-through picture";
    ASSERT_EQ(fortune->priceStrikes.size(), window->items.size());
    for (size_t i = 0; i < window->items.size(); ++i) {
        SCOPED_TRACE(i);
        const engine::Label* price = window->priceLabels[i].get();
        // Exactly one line is expected, which also makes reading element 0 valid.
        ASSERT_EQ(fortune->priceStrikes[i]->getLines().size(), 1u);
        const engine::DebugLine& line = fortune->priceStrikes[i]->getLines()[0];
        // The sums take the label's position as the middle of its left edge. A label of 100 by 40
        // at (10, 50) is struck from (10, 36) to (110, 64), rising to the right.
        const engine::Vec2 p = price->getPosition();
        const engine::Size s = price->getContentSize();
        EXPECT_FLOAT_EQ(line.from.x, p.x);
        EXPECT_FLOAT_EQ(line.from.y, p.y - 0.35f * s.height);
        EXPECT_FLOAT_EQ(line.to.x, p.x + s.width);
        EXPECT_FLOAT_EQ(line.to.y, p.y + 0.35f * s.height);
        EXPECT_FLOAT_EQ(line.red, 0.8588f);
        EXPECT_FLOAT_EQ(line.green, 0.00784f);
        EXPECT_FLOAT_EQ(line.width, 8.0f);
        EXPECT_EQ(fortune->priceStrikes[i]->getParent(), price->getParent()) << "on the frame";
        EXPECT_EQ(fortune->priceStrikes[i]->getZOrder(), 3);
        EXPECT_EQ(window->salePriceLabels[i]->getString(), std::to_string(window->items[i]->buyCost / 2));
    }
    const int32_t cost = window->items[0]->buyCost;
    window->buyItem(0);
    // The charge is halved in whole numbers, like the label: an item of 75 costs 37 and leaves
    // 963.
    EXPECT_EQ(dm()->getThePlayer()->money, 1000 - cost / 2);
    EXPECT_TRUE(unwrapped(0));
}

TEST_F(FortuneShopTest, AVoucherIsNeverOfferedHere) {
    dm()->addVoucherForShop(shopRecord);
    ASSERT_NE(open(), nullptr);
    EXPECT_FALSE(window->bogofOffered);
    EXPECT_EQ(window->bogofBanner, nullptr);
    window->buyItem(0);
    EXPECT_TRUE(dm()->ownVoucherForShop(shopRecord)) << "the voucher is kept";
    EXPECT_EQ(window->priceLabels[1]->getString(), std::to_string(window->items[1]->buyCost));
}

TEST_F(FortuneShopTest, OneStyleLayoutSitsLower) {
    ASSERT_NE(open(), nullptr);
    const float presentY = fortune->presentSprites[0]->getPositionY();
    const float priceY = window->priceLabels[0]->getPositionY();
    const float frameH = window->priceLabels[0]->getParent()->getContentSize().height;
    // The measures above are kept as plain numbers because the next open() replaces both window
    // and fortune. The first layer goes out of the scene before the second is added.
    window->removeFromParent();
    shopRecord->stylesPerItem = 1;
    ASSERT_NE(open(), nullptr);
    EXPECT_FLOAT_EQ(fortune->presentSprites[0]->getPositionY(), presentY - GameApp::convertToiPadFloat(22));
    const float cutH = window->priceLabels[0]->getParent()->getContentSize().height;
    EXPECT_NEAR(cutH, 0.82f * frameH, 0.5f) << "the frame is cut short";
    EXPECT_FLOAT_EQ(priceY, 0.24f * frameH);
    // The price keeps its share of the height, now of a shorter frame, and then drops further. A
    // frame of 300 puts it at 72; cut to 246 it comes to 59.04, less the converted 30.
    EXPECT_FLOAT_EQ(window->priceLabels[0]->getPositionY(), 0.24f * cutH - GameApp::convertToiPadFloat(30));
    EXPECT_TRUE(window->swatchMarkers.empty() || window->swatchMarkers[0] == nullptr);
}

TEST_F(FortuneShopTest, AnItemWithoutAPictureIsNotSoldAndTheShopStillCloses) {
    shopRecord->shopItems[3]->name = "Missing_fortune_Item99";
    ASSERT_NE(open(), nullptr);
    EXPECT_TRUE(log.contains("#SHOP_WNDW_DB: ERROR item 'Missing_fortune_Item99' has no shop picture"));
    EXPECT_FALSE(fortune->mayBuy(3));
    window->buyItem(3);
    EXPECT_EQ(dm()->getThePlayer()->money, 1000) << "nothing charged";
    EXPECT_TRUE(dm()->getBoughtItems().empty());
    // Leaving by the back button must still work with a page that has no picture; the log line
    // shows that closing got that far.
    tap(findItem(window.get(), ShopWindowLayer::kBackTag));
    runFor(1.5);
    EXPECT_TRUE(log.contains("#DBG_CHARTBOOST: time difference"));
}

TEST_F(FortuneShopTest, DumpStateReportsEachPage) {
    ASSERT_NE(open(), nullptr);
    // One purchase gives the report both kinds of page: 0 shows its item, 1 is still a present.
    window->buyItem(0);
    engine::ValueMap state = window->describeShopState();
    ASSERT_TRUE(state.contains("fortune"));
    const engine::ValueArray& pages = state["fortune"].asArray();
    ASSERT_EQ(pages.size(), window->items.size());
    EXPECT_EQ(pages[0].asDictionary().find("shows")->asString(), "item");
    EXPECT_EQ(pages[1].asDictionary().find("shows")->asString(), "present");
    EXPECT_EQ(pages[1].asDictionary().find("presentFrame")->asString(),
              fortune->presentSprites[1]->frameName());
    EXPECT_EQ(pages[1].asDictionary().find("box")->asInt(), 2);
}

}  // namespace
