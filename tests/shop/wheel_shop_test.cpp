// The daily wheel on a headless game: the snap and the segment under the pointer, the once-a-day
// rule on the saved lastSpinTime, the spin frame by frame, the prize and its owned-item
// replacement, the purchase and its popups, the working notice, and shops that list the wrong
// number of items.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>

#include "../screens/ScreenFixture.h"
#include "app/MessagePopup.h"
#include "data/Item.h"
#include "data/ItemPictures.h"
#include "data/Job.h"
#include "data/Player.h"
#include "data/Shop.h"
#include "shop/ShopWindowLayer.h"
#include "shop/WheelShop.h"
#include "widgets/ParticleShop.h"

namespace {

// Rotations are in degrees and each of the 15 segments spans 24 of them. The index runs against
// the rotation: 1008 is 288 past two full turns, and (360 - 288) / 24 = 3. The snap goes whichever
// way is shorter, so the extra turn lies between -11 and 12.
struct SnapCase {
    float stop;   // rotation when the wheel runs out
    int turn;     // the snap's extra turn
    int snapped;  // rotation after the snap (whole degrees)
    int index;    // segment under the pointer
};

// Each case is a pure calculation on static functions, so this suite needs no game, window or
// player.
class WheelSnap : public ::testing::TestWithParam<SnapCase> {};

TEST_P(WheelSnap, TurnsToTheNearestSegmentAndPicksItsItem) {
    const SnapCase c = GetParam();
    EXPECT_EQ(WheelShop::snapAngleForRotation(c.stop), c.turn);
    EXPECT_EQ(static_cast<int>(c.stop) + c.turn, c.snapped);
    // The fraction of the stop is still in the sum here: 1000.7 + 8 gives 1008.7, which must pick
    // segment 3 just as 1008 does. The index therefore has to tolerate a rotation slightly past a
    // multiple of 24.
    EXPECT_EQ(WheelShop::segmentIndexForRotation(c.stop + static_cast<float>(c.turn)), c.index);
}

INSTANTIATE_TEST_SUITE_P(Stops, WheelSnap,
                         ::testing::Values(SnapCase{1000, 8, 1008, 3},     // 1000 mod 24 = 16: on to 1008
                                           SnapCase{990, -6, 984, 4},      // 990 mod 24 = 6: back to 984
                                           SnapCase{720, 0, 720, 0},       // (360 - 0) / 24 = 15 -> 0
                                           SnapCase{1000.7f, 8, 1008, 3},  // the fraction is dropped
                                           SnapCase{12, 12, 24, 14},       // exactly halfway: on
                                           SnapCase{36.5f, 12, 48, 13}, SnapCase{348, 12, 360, 0},
                                           SnapCase{359, 1, 360, 0}, SnapCase{337, -1, 336, 1}),
                         [](const ::testing::TestParamInfo<SnapCase>& info) {
                             // A gtest parameter name must be unique and made of letters, digits
                             // or underscores. Multiplying by ten keeps the first decimal without
                             // a point, so 1000 and 1000.7 become stop10000 and stop10007 instead
                             // of colliding.
                             return "stop" + std::to_string(static_cast<int>(info.param.stop * 10));
                         });

TEST(WheelVelocity, VarianceGivesEighteenToTwentySeven) {
    // The variance counts thousandths on top of a base of 18: 4000 adds 4.0 and gives 22. The
    // largest value tried, 8999, stays just under 27.
    EXPECT_FLOAT_EQ(WheelShop::startVelocityForVariance(0), 18.0f);
    EXPECT_FLOAT_EQ(WheelShop::startVelocityForVariance(4000), 22.0f);
    EXPECT_FLOAT_EQ(WheelShop::startVelocityForVariance(8999), 26.999f);
}

}  // namespace

// --- the wheel screen on a headless game ----------------------------------------------------------

namespace {

using screentest::findItem;
using screentest::findLabel;

// Tests choose a shop, open its window and then drive the wheel through the members below. The
// order matters: the window is built for the shop chosen last, and `wheel` is set only by open().
class WheelShopTest : public screentest::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The base fixture has to be up before a player can be created. The purchase tests count
        // on this new player holding 1000 coins, and the spin tests on a lastSpinTime of 0.
        ASSERT_GE(dm()->createPlayer("Ana", 0, 0), 0);
    }

    // The first wheel shop of the world, or the one named `name`.
    Shop* chooseWheel(const std::string& name = "") {
        // An empty name accepts the first shop of the wheel type. The result may be null, so
        // callers assert on it before opening.
        return chooseFirstShop(
            [&](const Shop& s) { return s.shoptype == kShopWheel && (name.empty() || s.name == name); });
    }
    // Builds a fresh window for the current shop and runs 1.5 seconds so that it can load and
    // settle. Each call replaces both `window` and `wheel`. The cast leaves `wheel` null when the
    // window holds no wheel, and a failed build returns null before the scene is touched.
    ShopWindowLayer* open() {
        window = ShopWindowLayer::makeLoading(false);
        if (!window) return nullptr;
        scene->addChild(window, ShopWindowLayer::kDepth);
        runFor(1.5);
        wheel = dynamic_cast<WheelShop*>(window->specialShop.get());
        return window.get();
    }
    // Spins with a known variance and lets the wheel run out, snap and show its prize.
    void spin(int variance) {
        // Pinning the variance makes the stop repeatable. Ten seconds is enough for any start
        // speed: from 27 the wheel needs about 21 / 0.075 + 160 = 440 frames, some 7.3 seconds at
        // 60 a second, which leaves time for the snap and the prize to slide in.
        wheel->pinnedVariance = variance;
        ASSERT_TRUE(wheel->tryWheelSpin());
        runFor(10);
    }
    int32_t money() { return dm()->getThePlayer()->money; }
    // Reads one number from the save file over a separate read-only connection, so a value changed
    // only in the game's memory is not mistaken for a saved one. A failed open, a bad query or an
    // empty result all give -1, which no caller expects as a real value.
    int64_t savedInt(const std::string& sql) {
        dm()->checkpoint();
        sqlite3* db = nullptr;
        std::string path = dir + "/" + dm()->getDBFilename();
        int64_t out = -1;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                out = sqlite3_column_int64(st, 0);
            // The statement is finalized before the close, because sqlite3_close refuses a
            // connection that still has one open. Finalizing a null statement, as after a failed
            // prepare, does nothing.
            sqlite3_finalize(st);
        }
        // This stands outside the success branch because SQLite usually hands back a connection
        // even when opening fails, and that one must be closed too.
        sqlite3_close(db);
        return out;
    }
    // Counts the plays of one sound since the last clearCalls(); each comparison adds 0 or 1.
    int effects(const std::string& file) {
        int n = 0;
        for (const auto& c : audio->callsOf("playEffect")) n += c.file == file;
        return n;
    }
    // Marks an item as owned without going through the wheel. The position is looked up in the
    // current shop's list, so the shop must be chosen first. Styles count from 0, and a name that
    // is not in the list buys nothing.
    void buyOwned(const std::string& name, int style = 0) {
        const auto& items = dm()->getItemsForCurrentShop();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]->name == name) {
                ASSERT_EQ(dm()->userBoughtItem(static_cast<int>(i), style, 0, -1), 0);
            }
    }
    // Gives an empty string when no popup is up, so a missing popup shows as a failed comparison
    // rather than a null access.
    std::string popupKind() {
        return window->getPopup() ? MessagePopup::kindName(window->getPopup()->kind()) : "";
    }

    // This reference keeps the layer alive after removeFromParent(), until the next open()
    // replaces it. `wheel` is a plain pointer into the window's specialShop and must not be used
    // once that window is gone.
    engine::RefPtr<ShopWindowLayer> window;
    WheelShop* wheel = nullptr;
};

TEST_F(WheelShopTest, TheWheelShowsTheShopsFifteenItemsOnItsSegments) {
    Shop* s = chooseWheel();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(open(), nullptr);
    ASSERT_NE(wheel, nullptr);
    const engine::Size w = engine::Director::getInstance().getWinSize();
    EXPECT_TRUE(wheel->wheelUsable);
    EXPECT_FALSE(wheel->wheelSpun);
    // Twelve degrees is half a segment, so the waiting wheel has the pointer on the border between
    // two items.
    EXPECT_FLOAT_EQ(wheel->wheelSprite->getRotation(), 12.0f);
    EXPECT_FLOAT_EQ(wheel->prizePanel->getPositionX(), w.width * 0.75f)
        << "the prize waits off the right edge";
    EXPECT_TRUE(window->isTouchEnabled()) << "a tap anywhere spins";
    EXPECT_FALSE(window->bogofOffered);
    EXPECT_NE(findLabel(wheel->spinMenu.get(), text("Play")), nullptr);
    EXPECT_NE(screentest::findSprite(window.get(), "logo_" + s->graphic), nullptr);
    ASSERT_EQ(wheel->segmentSprites.size(), 15u);
    const engine::Size ws = wheel->wheelSprite->getContentSize();
    const engine::Vec2 hub(ws.width / 2, ws.height / 2);
    for (int k = 0; k < 15; ++k) {
        SCOPED_TRACE(k);
        ASSERT_NE(wheel->segmentSprites[k], nullptr);
        EXPECT_EQ(wheel->segmentSprites[k]->frameName(), ItemPictures::shopFrame(s->shopItems[k]->name, 0));
        // Item k sits 24k degrees clockwise from the top of the picture: stopped at a rotation
        // that puts segment k under the pointer, the picture is straight up from the hub.
        const float r = static_cast<float>(((15 - k) % 15) * 24);
        // Checks the helper against its inverse. For k = 3 the rotation is 12 * 24 = 288, and (360
        // - 288) / 24 is 3 again; the modulo makes k = 0 use 0 instead of 360.
        ASSERT_EQ(WheelShop::segmentIndexForRotation(r), k);
        engine::Vec2 local = wheel->segmentSprites[k]->getPosition() - hub;
        // With x passed first, atan2 measures from straight up and grows clockwise, matching the
        // sprite's rotation instead of the usual angle from the x axis.
        const float angle = std::atan2(local.x, local.y) * 180.0f / 3.14159265f;  // clockwise from the top
        // atan2 goes down to -180, so 360 is added before the remainder is taken. For k = 10 the
        // picture sits at -120 and the wheel turns by 120: -120 + 360 + 120 = 360, which leaves 0.
        EXPECT_NEAR(std::fmod(angle + 360.0f + r, 360.0f), 0.0f, 0.01f);
    }
}

TEST_F(WheelShopTest, AFirstSpinIsSpentAtTheStartAndStopsOnThePrizeUnderThePointer) {
    ASSERT_NE(chooseWheel(), nullptr);
    ASSERT_NE(open(), nullptr);
    const engine::Size w = engine::Director::getInstance().getWinSize();
    // Taken right before the spin with no frames run in between, so the saved time can be compared
    // exactly.
    const int32_t startedAt = static_cast<int32_t>(clock->nowSeconds());
    audio->clearCalls();
    wheel->pinnedVariance = 4000;
    ASSERT_TRUE(wheel->tryWheelSpin());
    EXPECT_EQ(effects("settings_press.wav"), 1);
    EXPECT_TRUE(log.contains("#SHOP_WNDW_DB: spin button pressed"));
    // The logged date is not the stored value: a new player's lastSpinTime is 0, and the line
    // shows it with a day of 86400 seconds added.
    EXPECT_TRUE(
        log.contains("#SHOP_WNDW_DB: date last spin = 86400, currentTime = " + std::to_string(startedAt)));
    EXPECT_TRUE(log.contains("#SHOP_WNDW_DB: can spin now!"));
    EXPECT_TRUE(
        log.contains("#SHOP_WNDW_DB: Wheel start vel : 18.000000, wheel variance : 4000.000000, final vel : "
                     "22.000000"));
    // Spent now, before the result: in memory and in the save.
    EXPECT_EQ(dm()->getThePlayer()->lastSpinTime, startedAt);
    EXPECT_EQ(savedInt("SELECT lastSpinTime FROM players"), startedAt);
    EXPECT_TRUE(wheel->wheelSpun);
    EXPECT_FLOAT_EQ(wheel->wheelVelocity, 22.0f);
    // During a spin only the window's touch is switched off while its controls stay on. Popups
    // work the other way and take the controls, as the later tests check.
    EXPECT_FALSE(window->isTouchEnabled());
    EXPECT_TRUE(window->getControlsOn());

    // Frame by frame: the first frame turns by v x (dt + 1) and slows by 0.075.
    runFor(1.0 / 60);
    // In numbers: 12 + 22 * 1.016667 = 34.3667 degrees after one frame, with the speed down to
    // 21.925.
    EXPECT_NEAR(wheel->wheelSprite->getRotation(), 12.0f + 22.0f * (1.0f / 60 + 1), 1e-3);
    EXPECT_NEAR(wheel->wheelVelocity, 22.0f - 0.075f, 1e-4);
    // The back button and Play leave while it turns; the pointer kicks at each segment.
    runFor(0.6);
    EXPECT_LT(window->backMenu->getPositionX(), 0.0f);
    EXPECT_LT(wheel->spinMenu->getPositionY(), 0.0f);
    bool kicked = false;
    // Counts only the frames run in the loop. The single frame and the 0.6 seconds (36 frames)
    // before it are the 37 added in the check below.
    int frames = 0;
    // The cap of 1000 ends the loop if the wheel never stops, so the test fails on the frame count
    // instead of hanging.
    while (wheel->wheelVelocity > 0 && frames < 1000) {
        runFor(1.0 / 60);
        // The kick is brief and the pointer returns to 0, so its angle is sampled after every
        // frame and remembered.
        kicked = kicked || wheel->wheelPointer->getRotation() == -20.0f;
        ++frames;
    }
    EXPECT_TRUE(kicked);
    // 16 / 0.075 frames down to 6, then 160 below it (about 373 frames from 22 in all).
    EXPECT_NEAR(frames + 37, 373, 3);
    runFor(1);
    EXPECT_FLOAT_EQ(wheel->wheelPointer->getRotation(), 0.0f);
    const float stopped = wheel->wheelSprite->getRotation();
    EXPECT_EQ(static_cast<int>(stopped) % 24, 0) << "snapped to a segment";
    // The index matches the pointer here because this player owns nothing; an owned prize would be
    // swapped for another index.
    EXPECT_EQ(wheel->wheelChosenIndex, WheelShop::segmentIndexForRotation(stopped));
    EXPECT_TRUE(wheel->prizeShown);
    const Item* prize = window->items[wheel->wheelChosenIndex].get();
    EXPECT_EQ(wheel->prizeSprite->frameName(), ItemPictures::shopFrame(prize->name, 0)) << "always style 1";
    EXPECT_EQ(prize->boughtStyle, 0);
    EXPECT_EQ(wheel->prizePriceLabel->getString(), std::to_string(prize->buyCost));
    EXPECT_EQ(wheel->prizePriceShadow->getString(), std::to_string(prize->buyCost));
    EXPECT_TRUE(log.contains("#SHOP_WNDW_DB: Wheel chosen index " + std::to_string(wheel->wheelChosenIndex) +
                             ". items count 15."));
    EXPECT_TRUE(log.contains("#SHOP_WNDW_DB: Wheel chosen item name is '" + prize->name + "'"));
    EXPECT_TRUE(log.contains("#SHOP_WNDW_DB: Buy cost string is '" + std::to_string(prize->buyCost) + "'"));
    // The prize slid in and the wheel aside; the back button is back, Play stays away.
    EXPECT_FLOAT_EQ(wheel->prizePanel->getPositionX(), w.width * 0.25f);
    EXPECT_FLOAT_EQ(wheel->wheelGroup->getPositionX(), w.width * -0.225f);
    EXPECT_FLOAT_EQ(window->backMenu->getPositionX(), GameApp::convertToiPadFloat(5));
    EXPECT_LT(wheel->spinMenu->getPositionY(), 0.0f);

    // One spin a visit: taps and the hidden Play button do nothing now.
    log.clear();
    // The log was emptied just above, so the message from the first spin cannot satisfy or spoil
    // the check that follows.
    EXPECT_FALSE(wheel->tryWheelSpin());
    wheel->spinButtonPressed();
    EXPECT_FALSE(log.contains("spin button pressed"));
    EXPECT_EQ(window->getPopup(), nullptr);
}

TEST_F(WheelShopTest, ThePrizeIsBoughtAtItsPriceInStyleOne) {
    ASSERT_NE(chooseWheel(), nullptr);
    ASSERT_NE(open(), nullptr);
    spin(0);
    const int index = wheel->wheelChosenIndex;
    const Item* prize = window->items[index].get();
    audio->clearCalls();
    tap(findItem(window.get(), WheelShop::kPrizeCartTag));
    EXPECT_EQ(money(), 1000 - prize->buyCost);
    EXPECT_EQ(savedInt("SELECT money FROM players"), 1000 - prize->buyCost);
    // The row must match on name, price and style together, and a count of exactly 1 also rules
    // out a purchase stored twice.
    EXPECT_EQ(savedInt("SELECT COUNT(*) FROM playerItems WHERE boughtStyle = 0 AND buyCost = " +
                       std::to_string(prize->buyCost) + " AND name = '" + prize->name + "'"),
              1);
    EXPECT_EQ(effects("buy.wav"), 1);
    EXPECT_TRUE(log.contains("#SHOP_WNDW_DB: ShopWindowLayer: buy ok? 0"));
    EXPECT_TRUE(window->buyParticles[0]->isActive());
    EXPECT_EQ(window->moneyDisplay->label()->getString(),
              GameApp::addCommaToNumberString(1000 - prize->buyCost));
    // A second tap: already owned in that style.
    tap(findItem(window.get(), WheelShop::kPrizeTargetTag));
    // The target around the cart is a second way to buy, so this tap runs the same purchase and
    // meets the ownership check.
    EXPECT_EQ(popupKind(), "Message");
    EXPECT_EQ(window->getPopup()->titleText(), text("Item_Buy_Owned_Title"));
    EXPECT_FALSE(window->getControlsOn());
    EXPECT_EQ(effects("menu_touch.wav"), 1);
    window->popupCloseButtonPressed();
    EXPECT_TRUE(window->getControlsOn());
    EXPECT_EQ(money(), 1000 - prize->buyCost);
}

TEST_F(WheelShopTest, APrizeTooDearIsRefusedWithNothingCharged) {
    ASSERT_NE(chooseWheel(), nullptr);
    ASSERT_NE(open(), nullptr);
    spin(0);
    // One coin below the price is the tightest case that must be refused. It can be set only after
    // the spin, when the prize is known.
    setMoney(window->items[wheel->wheelChosenIndex]->buyCost - 1);
    wheel->buyWheelItem();
    EXPECT_EQ(window->getPopup()->titleText(), text("Item_Buy_No_Cash_Title"));
    EXPECT_FALSE(window->getControlsOn());
    EXPECT_EQ(savedInt("SELECT COUNT(*) FROM playerItems"), 0);
}

TEST_F(WheelShopTest, AnOwnedPrizeIsReplacedByOneNotOwned) {
    Shop* s = chooseWheel();
    ASSERT_NE(s, nullptr);
    // Variance 0 stops on one known segment; own that item (in another style) and all but one
    // other, so the replacement has exactly one choice.
    ASSERT_NE(open(), nullptr);
    spin(0);
    const int first = wheel->wheelChosenIndex;
    window->removeFromParent();
    // Five segments on, wrapped at 15, can never be the same segment: from 12 it gives 17 % 15 =
    // 2.
    const int keep = (first + 5) % 15;
    for (int k = 0; k < 15; ++k)
        if (k != keep) buyOwned(s->shopItems[k]->name, k == first ? 2 : 0);
    // Without this reset the once-a-day rule would refuse the second visit's spin.
    dm()->getThePlayer()->lastSpinTime = 0;
    log.clear();
    ASSERT_NE(open(), nullptr);
    // The same variance from the same starting angle stops on the same segment, which is now
    // owned. Style 2 counts as owned even though the prize is offered in style 0, so the swap
    // looks at the item and not at the style.
    spin(0);
    EXPECT_TRUE(log.contains("#SHOP_WNDW_DB: Wheel chosen item name is '" + s->shopItems[first]->name + "'"));
    EXPECT_TRUE(log.contains("#SHOP_WNDW_DB: item is owned already, choosing an alternative"));
    EXPECT_TRUE(log.contains("#SHOP_WNDW_DB: not owned items array count is 1"));
    EXPECT_EQ(wheel->wheelChosenIndex, keep);
    EXPECT_TRUE(
        log.contains("#SHOP_WNDW_DB: New wheel chosen index " + std::to_string(keep) + ". items count 15."));
    EXPECT_TRUE(log.contains("#SHOP_WNDW_DB: New wheel chosen name is '" + s->shopItems[keep]->name + "'"));
    EXPECT_EQ(WheelShop::segmentIndexForRotation(wheel->wheelSprite->getRotation()), first)
        << "the wheel is not turned to the replacement";
    EXPECT_EQ(wheel->prizeSprite->frameName(), ItemPictures::shopFrame(s->shopItems[keep]->name, 0));
}

TEST_F(WheelShopTest, WithEverythingOwnedTheOwnedPrizeStaysAndIsRefused) {
    Shop* s = chooseWheel();
    ASSERT_NE(s, nullptr);
    for (const auto& item : s->shopItems) buyOwned(item->name);
    ASSERT_NE(open(), nullptr);
    spin(2500);
    EXPECT_TRUE(log.contains("#SHOP_WNDW_DB: not owned items array count is 0"));
    // With no item left to swap in, the index keeps pointing at the segment where the wheel
    // stopped.
    EXPECT_EQ(wheel->wheelChosenIndex, WheelShop::segmentIndexForRotation(wheel->wheelSprite->getRotation()));
    // Read after the set-up purchases, so the comparison covers only the refused one.
    const int32_t before = money();
    wheel->buyWheelItem();
    EXPECT_EQ(window->getPopup()->titleText(), text("Item_Buy_Owned_Title"));
    EXPECT_EQ(money(), before);
}

TEST_F(WheelShopTest, TooEarlyShowsTheCountdownAndSpendsNothing) {
    ASSERT_NE(chooseWheel(), nullptr);
    dm()->userSpanWheel();
    const int32_t spunAt = dm()->getThePlayer()->lastSpinTime;
    ASSERT_NE(open(), nullptr);
    // Set after open(), so the frames run while loading cannot shift the tested second. One second
    // short of 86400 must still be refused, with 00:00:01 left on the label.
    clock->set(spunAt + 86399.0);
    log.clear();
    tap(engine::Vec2(20, 100));  // anywhere
    EXPECT_TRUE(log.contains("#SHOP_WNDW_DB: can't spin now"));
    EXPECT_EQ(popupKind(), "LargeTime");
    EXPECT_EQ(window->getPopup()->titleText(), text("Spin_Cannot_Start"));
    ASSERT_NE(window->getPopup()->timeLabel, nullptr);
    EXPECT_EQ(window->getPopup()->timeLabel->getString(), "00:00:01");
    EXPECT_FALSE(window->getControlsOn());
    EXPECT_FALSE(wheel->wheelSpun);
    EXPECT_EQ(dm()->getThePlayer()->lastSpinTime, spunAt);
    EXPECT_FLOAT_EQ(wheel->wheelVelocity, 0.0f);
    // Closing it gives the shop back; a tap then asks again.
    window->popupCloseButtonPressed();
    EXPECT_TRUE(window->getControlsOn());
    EXPECT_TRUE(window->isTouchEnabled());

    // One second later the day has passed (86400 s): the wheel spins.
    window->removeFromParent();
    ASSERT_NE(open(), nullptr);
    // The limit is inclusive: exactly 86400 seconds after the last spin is enough, and that moment
    // becomes the new lastSpinTime.
    clock->set(spunAt + 86400.0);
    wheel->pinnedVariance = 10;
    EXPECT_TRUE(wheel->tryWheelSpin());
    EXPECT_EQ(dm()->getThePlayer()->lastSpinTime, spunAt + 86400);
}

TEST_F(WheelShopTest, OnAShiftTheWorkingNoticeRefusesTheSpin) {
    ASSERT_NE(chooseWheel(), nullptr);
    Job offer;
    offer.wage = 100;
    offer.shopName = "Somewhere";
    offer.startTime = static_cast<int32_t>(clock->nowSeconds());
    // The shift lasts 90 minutes, so it is still running when the window has loaded and the spin
    // is tried.
    offer.endTime = offer.startTime + 5400;
    ASSERT_EQ(dm()->userStartedJob(&offer), 0);
    ASSERT_NE(open(), nullptr);
    EXPECT_FALSE(wheel->tryWheelSpin());
    EXPECT_TRUE(window->workingNoticeShown);
    EXPECT_EQ(popupKind(), "LargeTime");
    // This player could otherwise spin, so an untouched 0 shows that the shift is checked before
    // the day's spin is used up.
    EXPECT_EQ(dm()->getThePlayer()->lastSpinTime, 0) << "nothing spent";
    EXPECT_FALSE(wheel->wheelSpun);
}

// A wheel shop that lists other than 15 items, or whose prize has no picture: a logged error,
// a shop that opens and closes, and nothing spent or charged.
TEST_F(WheelShopTest, AShopWithTheWrongNumberOfItemsOpensButDoesNotSpin) {
    // The two passes give the shop 14 and then 16 items, one on each side of the 15 the wheel
    // needs.
    for (int change : {-1, +1}) {
        SCOPED_TRACE(change);
        Shop* s = chooseWheel();
        ASSERT_NE(s, nullptr);
        // The list belongs to the world's shop and outlives the window. Putting this copy back at
        // the end of a pass lets the next one start from 15 again.
        auto saved = s->shopItems;
        if (change < 0)
            s->shopItems.pop_back();
        else
            s->shopItems.push_back(s->shopItems.front());
        log.clear();
        ASSERT_NE(open(), nullptr);
        EXPECT_TRUE(log.contains("#SHOP_WNDW_DB: ERROR wheel shop '" + s->name + "' lists " +
                                 std::to_string(15 + change) + " items"));
        EXPECT_FALSE(wheel->wheelUsable);
        // Both routes to a spin are tried, the direct call and a tap on the screen, and neither
        // may use up the day.
        EXPECT_FALSE(wheel->tryWheelSpin());
        tap(engine::Vec2(20, 100));
        EXPECT_FALSE(wheel->wheelSpun);
        EXPECT_EQ(dm()->getThePlayer()->lastSpinTime, 0);
        tap(findItem(window.get(), ShopWindowLayer::kBackTag));
        runFor(1.5);
        EXPECT_TRUE(log.contains("#DBG_CHARTBOOST: time difference")) << "left the shop";
        window->removeFromParent();
        s->shopItems = saved;
    }
}

TEST_F(WheelShopTest, APrizeWithoutAPictureIsNotOffered) {
    Shop* s = chooseWheel();
    ASSERT_NE(s, nullptr);
    // Renaming the items leaves their number at 15, so the wheel still counts as usable and spins;
    // only the picture lookup by name has nothing to find.
    for (auto& item : s->shopItems) item->name = "Missing_" + item->name;
    ASSERT_NE(open(), nullptr);
    EXPECT_TRUE(log.contains("#SHOP_WNDW_DB: ERROR no shop picture"));
    spin(100);
    EXPECT_TRUE(log.contains("cannot be shown, it is not offered"));
    EXPECT_FALSE(wheel->prizeShown);
    // Calling the purchase directly shows that it depends on a prize being shown, not merely on
    // the cart being out of reach.
    wheel->buyWheelItem();
    EXPECT_EQ(money(), 1000);
    EXPECT_EQ(savedInt("SELECT COUNT(*) FROM playerItems"), 0);
    tap(findItem(window.get(), ShopWindowLayer::kBackTag));
    runFor(1.5);
    EXPECT_TRUE(log.contains("#DBG_CHARTBOOST: time difference"));
}

TEST_F(WheelShopTest, DumpStateReportsTheWheel) {
    ASSERT_NE(chooseWheel(), nullptr);
    ASSERT_NE(open(), nullptr);
    spin(0);
    engine::ValueMap state = window->describeShopState();
    ASSERT_TRUE(state.contains("wheel"));
    // A reference into `state`, which therefore has to stay alive for all the checks below.
    const engine::ValueMap& w = state["wheel"].asDictionary();
    EXPECT_TRUE(w.find("spun")->asBool());
    EXPECT_TRUE(w.find("prizeShown")->asBool());
    EXPECT_EQ(w.find("chosenIndex")->asInt(), wheel->wheelChosenIndex);
    EXPECT_EQ(w.find("chosenName")->asString(), window->items[wheel->wheelChosenIndex]->name);
    EXPECT_EQ(w.find("priceText")->asString(),
              std::to_string(window->items[wheel->wheelChosenIndex]->buyCost));
    // Compared exactly, because a finished spin leaves the speed at 0 itself and not at a small
    // remainder of the last slowing step.
    EXPECT_EQ(w.find("velocity")->asDouble(), 0.0);
    EXPECT_EQ(w.find("segments")->asArray().size(), 15u);
}

}  // namespace
