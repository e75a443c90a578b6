// The player is told once when a purchase could not be saved, and the shop stays usable.
#include "../screens/ScreenFixture.h"
#include "app/MessagePopup.h"
#include "data/DataManager.h"
#include "data/Player.h"
#include "data/Shop.h"
#include "shop/ShopWindowLayer.h"

namespace {

using screentest::findLabel;

class SaveNoticeTest : public screentest::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // A player, then a regular shop with at least one item, must be in place before the window
        // is made, because the test buys item 0.
        ASSERT_GE(dm()->createPlayer("Ana", 0, 0), 0);
        ASSERT_NE(
            chooseFirstShop([](const Shop& s) { return s.shoptype == kShopRegular && !s.shopItems.empty(); }),
            nullptr);
        shop = ShopWindowLayer::makeLoading(false);
        ASSERT_NE(shop, nullptr);
        scene->addChild(shop, ShopWindowLayer::kDepth);
        runFor(1.5);
    }
    bool popupSays(const char* key) {
        // Without a popup this is false, so the same helper checks that the notice is shown and,
        // after the retry, that it is absent.
        return shop->getPopup() && findLabel(shop->getPopup(), app->getLocalisedString(key));
    }
    // A counted reference, so the window stays valid for the checks whatever the scene does with
    // it.
    engine::RefPtr<ShopWindowLayer> shop;
};

TEST_F(SaveNoticeTest, APurchaseTheSaveRefusesIsToldOnceAndChargesNothing) {
    GameDatabase* db = dm()->getDatabase();
    // The trigger aborts each insert into playerItems, so the purchase fails in the database
    // itself and not in an earlier check.
    db->query(
        "CREATE TRIGGER injected BEFORE INSERT ON playerItems BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    const int32_t money = dm()->getThePlayer()->money;
    shop->buyItem(0);
    runFor(0.5);
    EXPECT_TRUE(popupSays("Save_Failed_Title"));
    EXPECT_TRUE(popupSays("Save_Failed_Text"));
    EXPECT_FALSE(screenshot("save_failed_480x320").empty());
    EXPECT_FALSE(shop->getControlsOn());
    EXPECT_EQ(dm()->getThePlayer()->money, money);
    EXPECT_TRUE(dm()->getBoughtItems().empty());
    shop->popupCloseButtonPressed();
    runFor(0.5);
    EXPECT_EQ(shop->getPopup(), nullptr) << "once";
    EXPECT_TRUE(shop->getControlsOn());

    // Space again: the same tap buys.
    db->query("DROP TRIGGER injected");
    // With the trigger dropped, exactly one bought item is expected, which also shows that the
    // refused attempt left none behind.
    shop->buyItem(0);
    runFor(0.5);
    EXPECT_EQ(dm()->getBoughtItems().size(), 1u);
    EXPECT_FALSE(popupSays("Save_Failed_Title"));
}

}  // namespace
