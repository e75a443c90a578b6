// The street's heads-up display: the bottom bar, the money display with its count, the challenge
// button and the work display.
#include <stdlib.h>

#include <algorithm>
#include <cstdio>

#include "app/Common.h"
#include "app/GameApp.h"
#include "app/ScreenAccess.h"
#include "app/TrendoraSoundEffect.h"
#include "data/Challenge.h"
#include "data/City.h"
#include "data/DataManager.h"
#include "data/ItemPictures.h"
#include "data/Job.h"
#include "data/Player.h"
#include "data/Shop.h"
#include "engine/Action.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "street/SaleNotifier.h"
#include "street/StreetLayer.h"
#include "widgets/HudSheet.h"

using namespace screen_access;

namespace {

using engine::Vec2;

constexpr engine::Color3B kMoneyColour{219, 82, 169};
constexpr int kMoneyStep = 5;
constexpr int kMoveTag = 0x4d0;
constexpr const char* kCountKey = "tickMoneyHUD";

// `hideThere`: the node is out of the window once there, and a hidden node submits no draws.
void moveNode(engine::Node* n, Vec2 to, bool hideThere = false) {
    if (!n) return;
    // Stopping the earlier move by its tag lets the newest target win. It also drops a Hide still
    // waiting at the end of that move, so a display called back while it slides out stays visible.
    n->stopActionByTag(kMoveTag);
    auto slide = engine::MoveTo::create(0.5f, to);
    engine::RefPtr<engine::Action> move = slide;
    if (hideThere) move = engine::Sequence::create(slide, engine::Hide::create());
    // The tag goes on the whole sequence, not on the slide inside it, so that stopping it takes
    // the Hide along.
    move->setTag(kMoveTag);
    n->runAction(move);
}

}  // namespace

void StreetLayer::buildHUD() {
    HudSheet::load();
    engine::Size W = winSize();
    // The bar node is made once and used again if the HUD is built a second time.
    if (!bottomBar) {
        bottomBar = engine::make<engine::Node>();
        addChild(bottomBar, 50);
    }
    bottomBar->setPosition(0, 0);
    // One picture across the window, drawn once; it is the same all along, so a wider window
    // stretches it.
    if (auto bar = engine::Sprite::create("UI_BottomBar.png")) {
        float pw = bar->getContentSize().width;
        bar->setAnchorPoint({0.5f, 0});
        bar->setPosition(W.width / 2, 0);
        // Stretches only, never shrinks: an 800 wide picture in a 1000 wide window gets an x scale
        // of 1.25, in a 700 wide window it keeps its own size.
        if (pw > 0 && W.width > pw) bar->setScaleX(W.width / pw);
        bottomBar->addChild(bar);
    }

    // Makes a bar button that does nothing while controlsOn is false. The action is captured by
    // copy because the callback outlives this method.
    auto button = [this](const char* normal, const char* selected, std::function<void()> action) {
        auto item = engine::MenuItemImage::create(normal, selected, "", [this, action](engine::MenuItem*) {
            if (!controlsOn) return;
            if (GameApp* a = app()) a->playSoundEffect(SoundSettingsPress);
            action();
        });
        item->setAnchorPoint({0.5f, 0});
        return item;
    };
    auto place = [this](engine::RefPtr<engine::MenuItemImage> item, Vec2 at) {
        auto menu = engine::Menu::create({item});
        menu->setPosition(at);
        bottomBar->addChild(menu);
    };
    // Kept as a member, unlike the other bar buttons, because updateWardrobeButtonTexture changes
    // its pictures to fit the player's body type.
    wardrobeItem = button("UI_Wardrobe_large01.png", "UI_Wardrobe_large01_selected.png",
                          [this] { startExitLayer([this] { showWardrobeLayer(); }); });
    place(wardrobeItem, Vec2(conv(42), conv(6)));
    updateWardrobeButtonTexture();
    place(button("UI_camera.png", "UI_camera_selected.png",
                 [this] { startExitLayer([this] { showPhotoshootLayer(); }); }),
          Vec2(conv(110), conv(6)));
    place(button("UI_Settings.png", "UI_Settings_selected.png", [this] { showSettingsLayer(); }),
          Vec2(W.width - conv(110), conv(6)));
    place(button("UI_location.png", "UI_location_selected.png",
                 [this] {
                     // Opened directly, without startExitLayer, because the map leaves the street
                     // built and only pauses it.
                     showCitySelectLayer(false);
                     if (GameApp* a = app()) a->userDidSignificantEvent();
                 }),
          Vec2(W.width - conv(42), conv(6)));

    // Money: the button and its plus both open the coin packs.
    auto coins = [this](engine::MenuItem*) {
        if (!controlsOn) return;
        // Controls go off before the prompt opens, so a second press cannot open another one;
        // popupCloseButtonPressed turns them on again.
        controlsOn = false;
        showIAPPromptPopup(0);
    };
    moneyDisplay = MoneyDisplay::create(coins, true);
    engine::Size mb = moneyDisplay->button()->getContentSize();
    // A button 100 wide in a window 480 wide is placed at x = 480 - 67 = 413. The height is the
    // same one showMoney slides back to.
    moneyDisplay->setPosition(W.width - 0.67f * mb.width, W.height - conv(20));
    addChild(moneyDisplay, 60);

    auto phone =
        engine::MenuItemImage::create("UI_phone.png", "UI_phone_selected.png", "", [this](engine::MenuItem*) {
            if (!controlsOn) return;
            if (GameApp* a = app()) a->playSoundEffect(SoundSettingsPress);
            startExitLayer([this] { showChallengeLayer(); });
        });
    phone->setAnchorPoint({0, 1});
    challengeMenu = engine::Menu::create({phone});
    challengeMenu->setPosition(conv(5), W.height - conv(5));
    challengeMenu->setVisible(false);
    // Under the money display, which it never meets (top left, the money top right): drawn
    // before the money's label it joins the run of HUD pictures instead of starting one.
    addChild(challengeMenu, 59);

    workHUD = engine::Sprite::create("UI_work.png");
    // An empty sprite stands in for a missing picture, so the label below still has a parent and
    // the size read from it is valid.
    if (!workHUD) workHUD = engine::Sprite::create();
    // Parked below the window at the spot hideWorkHUD slides to, so the first showWorkHUD rises
    // from there.
    workHUD->setPosition(W.width / 2, -conv(40));
    workHUD->setVisible(false);
    addChild(workHUD, 60);
    workLabel = engine::Label::create("00:00", "Arial-BoldMT", conv(20));
    workLabel->setColor(kMoneyColour);
    engine::Size ws = workHUD->getContentSize();
    workLabel->setPosition(0.6f * ws.width, 0.5f * ws.height);
    workHUD->addChild(workLabel, 90);
    // The new display starts hidden, so the flag must say so; otherwise checkShift would take it
    // for shown and not bring it in for a running shift.
    shiftWatch.displayShown = false;
}

// --- money display -------------------------------------------------------------------------------

void StreetLayer::updateMoneyHUD(bool instant) {
    refetch();
    // A count still waiting is dropped first, so an instant update is not followed by an old tick
    // and a delayed one starts its wait afresh.
    unschedule(kCountKey);
    if (!player || !moneyDisplay) return;
    if (instant) {
        displayedMoney = player->money;
        moneyDisplay->setAmount(displayedMoney);
        moneyDisplay->applyMoneyStyle(player->money);
        return;
    }
    // The displayed sum stays as it is for 2.2 seconds; then tickMoneyHUD walks it towards the
    // player's money.
    scheduleOnce([this](float dt) { tickMoneyHUD(dt); }, 2.2f, kCountKey);
}

// Moves the displayed sum one step of at most kMoneyStep towards the real one and schedules itself
// again until they meet. From 100 to 112 it shows 105, 110 and 112; from 100 down to 93 it shows
// 95 and 93.
void StreetLayer::tickMoneyHUD(float) {
    unschedule(kCountKey);
    // On a cleared street the count ends here without a new tick; the reload sets the sum with an
    // instant update.
    if (!streetLoaded) return;
    // The money is read anew at each step, so a change during the count simply moves the target.
    refetch();
    if (!player || !moneyDisplay || displayedMoney == player->money) return;
    int money = player->money;
    int before = displayedMoney;
    if (displayedMoney + kMoneyStep < money)
        displayedMoney += kMoneyStep;
    else if (displayedMoney < money)
        displayedMoney = money;
    // Cannot undo the step above: after a rise the displayed sum is at most `money`, so neither
    // branch applies.
    if (money < displayedMoney - kMoneyStep)
        displayedMoney -= kMoneyStep;
    else if (money < displayedMoney)
        displayedMoney = money;
    // The size of the change without its sign; the last step may be smaller than 5, as the 2 from
    // 110 to 112.
    int step = displayedMoney - before;
    if (step < 0) step = -step;
    if (GameApp* a = app()) a->playSoundEffect(SoundPickup);

    moneyDisplay->showChange(step);
    moneyDisplay->setAmount(displayedMoney);
    // The style follows the real sum, not the one the count has reached.
    moneyDisplay->applyMoneyStyle(money);
    if (displayedMoney != money) scheduleOnce([this](float dt) { tickMoneyHUD(dt); }, 0.5f, kCountKey);
}

// --- HUD movements -------------------------------------------------------------------------------

void StreetLayer::hideBottomUI(bool alsoMoney) {
    // The bar is moved out but not hidden; with alsoMoney false the money display stays, as it
    // does over a shop.
    moveNode(bottomBar.get(), Vec2(0, -conv(100)));
    if (alsoMoney) hideMoney();
}

// Brings back both parts whichever were hidden; a money display that never left just slides to its
// own place.
void StreetLayer::showBottomUI() {
    moveNode(bottomBar.get(), Vec2(0, 0));
    updateWardrobeButtonTexture();
    showMoney();
}

void StreetLayer::showMoney() {
    if (moneyDisplay)
        moveNode(moneyDisplay.get(), Vec2(moneyDisplay->getPositionX(), winSize().height - conv(20)));
}

void StreetLayer::hideMoney() {
    if (moneyDisplay)
        moveNode(moneyDisplay.get(), Vec2(moneyDisplay->getPositionX(), winSize().height + conv(20)));
}

void StreetLayer::showWorkHUD() {
    // Made visible before the slide, since the display is hidden while it is parked below the
    // window.
    if (workHUD) workHUD->setVisible(true);
    moveNode(workHUD.get(), Vec2(winSize().width / 2, conv(20)));
}

void StreetLayer::hideWorkHUD(bool instant) {
    if (!workHUD) return;
    Vec2 to(winSize().width / 2, -conv(40));
    if (instant) {
        // Without this a slide still running would move the display away from the place set on the
        // next line.
        workHUD->stopActionByTag(kMoveTag);
        workHUD->setPosition(to);
        workHUD->setVisible(false);
    } else {
        moveNode(workHUD.get(), to, true);
    }
}

void StreetLayer::updateWardrobeButtonTexture() {
    // The player is unset until refetch has found one; the button then keeps the pictures it was
    // made with.
    if (!wardrobeItem || !player) return;
    // Back from the wardrobe the purges have dropped the sheet's frames; the HUD still shows it.
    HudSheet::load();
    const int body = ItemPictures::drawnBodyType(player->bodyType, "DBG_STREET");
    wardrobeItem->setNormalImageName(ItemPictures::wardrobeLargeButton(body, false));
    wardrobeItem->setSelectedImageName(ItemPictures::wardrobeLargeButton(body, true));
}

std::string StreetLayer::workTimeText(int32_t r) {
    // checkShift compares with its own `now` but passes a time left taken from a fresh clock
    // reading, which may already be past the end; the text then stays at zero.
    if (r < 0) r = 0;
    // For r = 3725: h = 1, m = 62 - 60 = 2 and s = 5, giving "01:02:05".
    int32_t h = r / 3600, m = r / 60 - 60 * h, s = r % 60;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(h), static_cast<int>(m),
                  static_cast<int>(s));
    return buf;
}

// --- timed checks --------------------------------------------------------------------------------

bool StreetLayer::runTimedChecks() {
    return timedChecks.run();
}

// Gives the street's state as a flat map of plain values. Missing nodes read as 0 or an empty
// text, while the banner, arrow and saleShopX keys are left out when their object is not there.
engine::ValueMap StreetLayer::describeStreetState() const {
    engine::ValueMap m;
    m["loaded"] = engine::Value(streetLoaded);
    m["scrollX"] = engine::Value(parallaxNode ? static_cast<double>(parallaxNode->getPositionX()) : 0.0);
    m["scrollVelocity"] = engine::Value(static_cast<double>(scroll.velocity().x));
    m["displayedMoney"] = engine::Value(displayedMoney);
    Shop* saleShop = saleTimer.shop();
    m["saleActive"] = engine::Value(saleTimer.isActive());
    m["saleShop"] = engine::Value(saleShop ? saleShop->name : std::string());
    m["saleEndTime"] = engine::Value(static_cast<int>(saleTimer.saleEndTime()));
    m["nextSaleTime"] = engine::Value(static_cast<int>(saleTimer.nextSaleTime()));
    m["workHUDShown"] = engine::Value(shiftWatch.displayShown);
    m["workText"] = engine::Value(workLabel ? workLabel->getString() : std::string());
    for (auto& [key, value] : describeViewCoverage()) m[key] = value;
    // The banner's place (it hangs over the street while its y is near 0) and its arrow, with the
    // window x of the sale shop's front the arrow points at.
    if (saleNotifier) {
        m["saleBannerY"] = engine::Value(static_cast<double>(saleNotifier->getPositionY()));
        if (engine::Sprite* arrow = saleNotifier->getArrow()) {
            m["saleArrowRotation"] = engine::Value(static_cast<double>(arrow->getRotation()));
            m["saleArrowX"] = engine::Value(static_cast<double>(arrow->getPositionX()));
        }
        if (saleShop)
            m["saleShopX"] = engine::Value(static_cast<double>(getRelativePositionOfShop(saleShop).x));
    }
    return m;
}
