// The street's heads-up display (bottom bar, money display with its count and low-money pulse,
// challenge button, work display) and the timed checks the street's tick runs after scrolling.
#include <stdlib.h>

#include <algorithm>
#include <cstdio>

#include "app/Common.h"
#include "app/GameApp.h"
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

namespace {

using engine::Vec2;

constexpr engine::Color3B kMoneyColour{219, 82, 169};
constexpr int kMoneyStep = 5;
constexpr int kMoveTag = 0x4d0;
constexpr const char* kCountKey = "tickMoneyHUD";

float d(float v) {
    return GameApp::convertToiPadFloat(v);
}

GameApp* app() {
    Common* c = Common::theSharedCommon();
    return c ? c->application : nullptr;
}

engine::Size winSize() {
    return engine::Director::getInstance().getWinSize();
}

void moveNode(engine::Node* n, Vec2 to) {
    if (!n) return;
    n->stopActionByTag(kMoveTag);
    auto move = engine::MoveTo::create(0.5f, to);
    move->setTag(kMoveTag);
    n->runAction(move);
}

}  // namespace

void StreetLayer::buildHUD() {
    engine::Size W = winSize();
    if (!bottomBar) {
        bottomBar = engine::make<engine::Node>();
        addChild(bottomBar, 50);
    }
    bottomBar->setPosition(0, 0);
    auto left = engine::Sprite::create("UI_BottomBar.png");
    if (left) {
        float pw = left->getContentSize().width;
        left->setAnchorPoint({0.5f, 0});
        left->setPosition(pw / 2, 0);
        bottomBar->addChild(left);
        auto right = engine::Sprite::create("UI_BottomBar.png");
        right->setAnchorPoint({0.5f, 0});
        right->setFlipX(true);
        right->setPosition(W.width - pw / 2, 0);
        bottomBar->addChild(right);
    }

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
    wardrobeItem = button("UI_Wardrobe_large01.png", "UI_Wardrobe_large01_selected.png",
                          [this] { startExitLayer([this] { showWardrobeLayer(); }); });
    place(wardrobeItem, Vec2(d(42), d(6)));
    updateWardrobeButtonTexture();
    place(button("UI_camera.png", "UI_camera_selected.png",
                 [this] { startExitLayer([this] { showPhotoshootLayer(); }); }),
          Vec2(d(110), d(6)));
    place(button("UI_Settings.png", "UI_Settings_selected.png", [this] { showSettingsLayer(); }),
          Vec2(W.width - d(110), d(6)));
    place(button("UI_location.png", "UI_location_selected.png",
                 [this] {
                     showCitySelectLayer(false);
                     if (GameApp* a = app()) a->userDidSignificantEvent();
                 }),
          Vec2(W.width - d(42), d(6)));

    // Money: the button and its plus both open the coin packs.
    auto coins = [this](engine::MenuItem*) {
        if (!controlsOn) return;
        controlsOn = false;
        showIAPPromptPopup(0);
    };
    moneyDisplay = MoneyDisplay::create(coins, true);
    engine::Size mb = moneyDisplay->button()->getContentSize();
    moneyDisplay->setPosition(W.width - 0.67f * mb.width, W.height - d(20));
    addChild(moneyDisplay, 60);

    auto phone =
        engine::MenuItemImage::create("UI_phone.png", "UI_phone_selected.png", "", [this](engine::MenuItem*) {
            if (!controlsOn) return;
            if (GameApp* a = app()) a->playSoundEffect(SoundSettingsPress);
            startExitLayer([this] { showChallengeLayer(); });
        });
    phone->setAnchorPoint({0, 1});
    challengeMenu = engine::Menu::create({phone});
    challengeMenu->setPosition(d(5), W.height - d(5));
    challengeMenu->setVisible(false);
    addChild(challengeMenu, 60);

    workHUD = engine::Sprite::create("UI_work.png");
    if (!workHUD) workHUD = engine::Sprite::create();
    workHUD->setPosition(W.width / 2, -d(40));
    addChild(workHUD, 60);
    workLabel = engine::Label::create("00:00", "Arial-BoldMT", d(20));
    workLabel->setColor(kMoneyColour);
    engine::Size ws = workHUD->getContentSize();
    workLabel->setPosition(0.6f * ws.width, 0.5f * ws.height);
    workHUD->addChild(workLabel, 90);
    workHUDShown = false;
}

// --- money display -------------------------------------------------------------------------------

void StreetLayer::updateMoneyHUD(bool instant) {
    refetch();
    unschedule(kCountKey);
    if (!player || !moneyDisplay) return;
    if (instant) {
        displayedMoney = player->money;
        moneyDisplay->setAmount(displayedMoney);
        moneyDisplay->applyMoneyStyle(player->money);
        return;
    }
    scheduleOnce([this](float dt) { tickMoneyHUD(dt); }, 2.2f, kCountKey);
}

void StreetLayer::tickMoneyHUD(float) {
    unschedule(kCountKey);
    if (!streetLoaded) return;
    refetch();
    if (!player || !moneyDisplay || displayedMoney == player->money) return;
    int money = player->money;
    int before = displayedMoney;
    if (displayedMoney + kMoneyStep < money)
        displayedMoney += kMoneyStep;
    else if (displayedMoney < money)
        displayedMoney = money;
    if (money < displayedMoney - kMoneyStep)
        displayedMoney -= kMoneyStep;
    else if (money < displayedMoney)
        displayedMoney = money;
    int step = displayedMoney - before;
    if (step < 0) step = -step;
    if (GameApp* a = app()) a->playSoundEffect(SoundPickup);

    moneyDisplay->showChange(step);
    moneyDisplay->setAmount(displayedMoney);
    moneyDisplay->applyMoneyStyle(money);
    if (displayedMoney != money) scheduleOnce([this](float dt) { tickMoneyHUD(dt); }, 0.5f, kCountKey);
}

// --- HUD movements -------------------------------------------------------------------------------

void StreetLayer::hideBottomUI(bool alsoMoney) {
    moveNode(bottomBar.get(), Vec2(0, -d(100)));
    if (alsoMoney) hideMoney();
}

void StreetLayer::showBottomUI() {
    moveNode(bottomBar.get(), Vec2(0, 0));
    updateWardrobeButtonTexture();
    showMoney();
}

void StreetLayer::showMoney() {
    if (moneyDisplay)
        moveNode(moneyDisplay.get(), Vec2(moneyDisplay->getPositionX(), winSize().height - d(20)));
}

void StreetLayer::hideMoney() {
    if (moneyDisplay)
        moveNode(moneyDisplay.get(), Vec2(moneyDisplay->getPositionX(), winSize().height + d(20)));
}

void StreetLayer::showWorkHUD() {
    moveNode(workHUD.get(), Vec2(winSize().width / 2, d(20)));
}

void StreetLayer::hideWorkHUD(bool instant) {
    if (!workHUD) return;
    Vec2 to(winSize().width / 2, -d(40));
    if (instant) {
        workHUD->stopActionByTag(kMoveTag);
        workHUD->setPosition(to);
    } else {
        moveNode(workHUD.get(), to);
    }
}

void StreetLayer::updateWardrobeButtonTexture() {
    if (!wardrobeItem || !player) return;
    const int body = ItemPictures::drawnBodyType(player->bodyType, "DBG_STREET");
    wardrobeItem->setNormalImageName(ItemPictures::wardrobeLargeButton(body, false));
    wardrobeItem->setSelectedImageName(ItemPictures::wardrobeLargeButton(body, true));
}

std::string StreetLayer::workTimeText(int32_t r) {
    if (r < 0) r = 0;
    int32_t h = r / 3600, m = r / 60 - 60 * h, s = r % 60;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(h), static_cast<int>(m),
                  static_cast<int>(s));
    return buf;
}

// --- timed checks --------------------------------------------------------------------------------

bool StreetLayer::runTimedChecks() {
    GameApp* a = app();
    if (!a || !a->dataManager) return false;
    DataManager& dm = *a->dataManager;
    const engine::Clock& clock = engine::Clock::current();
    const int32_t now = clock.nowSeconds();
    refetch();
    if (!player) return false;
    auto L = [a](const char* key) { return a->getLocalisedString(key); };

    // 1. Renewal at the UTC day change, or when the set ran short.
    if (player->lastChallengeUpdateTime / 86400 < now / 86400 || dm.getStartedChallenges().size() <= 3) {
        dm.resetChallenges();
        refetch();
    }

    // 2. The challenge scan.
    std::vector<engine::RefPtr<Challenge>> started = dm.getStartedChallenges();
    int unannounced = 0;
    for (size_t i = 0; i < started.size(); ++i) {
        Challenge* c = started[i].get();
        if (c->complete && !c->completeViewed) ++unannounced;
        if (!c->startViewed && !challengeLayer && !dm.getBoughtItems().empty()) {
            engine::log("#DBG_CHALLENGE: Unviewed challenge %d", static_cast<int>(i));
            c->startViewed = true;
            scrollVelocity = Vec2();
            showChallengeLayer();
            return true;
        }
        if (c->challengeType == kChallengeVisitCity && !c->complete && !popup && city &&
            city->name == c->cityNameToVisit) {
            engine::log("#DBG_CHALLENGE: city match!");
            int reward = c->reward;
            if (!dm.userFinishedChallenge(c)) return true;  // not saved: the save notice says so
            showRewardPopup(L("ChallengeComplete_Title"), L("Challenge_Complete_VisitLocation"), L("OK"),
                            reward);
            updateMoneyHUD(true);
            controlsOn = false;
            return true;
        }
    }

    // 3.
    if (challengeMenu) challengeMenu->setVisible(true);

    // 4. The whole daily set done.
    if (!started.empty() && unannounced == static_cast<int>(started.size()) && !popup) {
        engine::log("#DBG_CHALLENGE: all challenge finish!");
        if (!dm.userViewedDailyMissionCompletion()) return true;  // not saved: the save notice says so
        showRewardPopup(L("DailyMission_Complete_Title"), L("DailyMission_Complete_Text"), L("OK"), 20);
        updateMoneyHUD(true);
        controlsOn = false;
        return true;
    }

    // 5. The work display and the end of a shift.
    const auto& jobs = dm.getStartedJobs();
    if (!jobs.empty()) {
        engine::RefPtr<Job> job = jobs.front();
        if (now < job->endTime) {
            if (!workHUDShown) {
                workHUDShown = true;
                showWorkHUD();
            }
            if (workLabel) workLabel->setString(workTimeText(job->endTime - clock.nowSeconds()));
        } else {
            engine::log("#DBG_STREET: finshed work!");
            if (workLabel) workLabel->setString("00:00");
            // The wage and the job challenges it meets are paid in one go; when the save refuses
            // it (the player has been told), the shift stays to be paid later.
            const ShiftOutcome shift = dm.finishShift();
            if (shift.result == ShiftResult::Paid) {
                a->playSoundEffect(SoundCardRefill);
                showRewardPopup(L("Work_Finished"), L("Work_Finished_Text_NoMoney"), L("OK"), shift.wage);
                if (!shift.challenges.empty()) jobChallengePopupPending = true;
            }
            updateMoneyHUD(true);  // this street is the one the shell would forward to
            streetLoaded = false;
            controlsOn = false;
        }
    }

    // 6. The job challenge's own popup, once the job popup is gone.
    if (jobChallengePopupPending && !popup) {
        engine::log("#DBG_STREET: show job reward popup!");
        jobChallengePopupPending = false;
        showRewardPopup(L("ChallengeComplete_Title"), L("Challenge_Complete_CompleteJob"), L("OK"), 10);
        updateMoneyHUD(true);
        controlsOn = false;
    }

    // 7. A sale starts strictly after its time.
    if (nextSaleTime < now && !saleActive) {
        std::vector<Shop*> regular;
        for (auto& s : dm.getShopsForCurrentCity())
            if (s->shoptype == kShopRegular) regular.push_back(s.get());
        if (regular.empty()) {
            // No regular shop here: nothing can be on sale, look again later.
            nextSaleTime = clock.nowSeconds() + static_cast<int32_t>(lrand48() % 30) + 30;
        } else {
            a->playSoundEffect(SoundSale);
            saleEndTime = clock.nowSeconds() + 30;
            saleShop = regular[static_cast<size_t>(lrand48()) % regular.size()];
            if (saleNotifier) saleNotifier->showNotifierForShop(saleShop.get(), saleEndTime);
            saleActive = true;
        }
    }
    // 8. ... and ends strictly after its end.
    if (saleEndTime < now && saleActive) {
        if (saleNotifier) saleNotifier->hideNotifier();
        nextSaleTime = clock.nowSeconds() + static_cast<int32_t>(lrand48() % 30) + 30;
        saleActive = false;
        saleShop = nullptr;
    }
    // 9.
    if (saleActive && saleNotifier)
        saleNotifier->update(static_cast<float>(engine::Director::getInstance().getDeltaTime()));

    // 10.
    checkForCityPopups();
    return false;
}

void StreetLayer::checkForCityPopups() {
    GameApp* a = app();
    if (!a || !a->dataManager || !city || !player || popup) return;
    bool tokyo = city->name == "Tokyo" && player->seenParisPopup != 10;
    bool rio = city->name == "Rio" && player->seenHawaiiPopup != 10;
    if (!tokyo && !rio) return;
    controlsOn = false;
    scrollVelocity = Vec2();
    a->dataManager->userSeenCityPopup(tokyo ? 6 : 7);
    showLargeNewShopsPopup(a->getLocalisedString("new_city_title"),
                           a->getLocalisedString(tokyo ? "tokyo_welcome_popup" : "rio_welcome_popup"),
                           a->getLocalisedString("OK"),
                           tokyo ? "UI_map_tokyo_popup.png" : "UI_map_rio_popup.png", "");
}

engine::ValueMap StreetLayer::describeStreetState() const {
    engine::ValueMap m;
    m["loaded"] = engine::Value(streetLoaded);
    m["scrollX"] = engine::Value(parallaxNode ? static_cast<double>(parallaxNode->getPositionX()) : 0.0);
    m["scrollVelocity"] = engine::Value(static_cast<double>(scrollVelocity.x));
    m["displayedMoney"] = engine::Value(displayedMoney);
    m["saleActive"] = engine::Value(saleActive);
    m["saleShop"] = engine::Value(saleShop ? saleShop->name : std::string());
    m["saleEndTime"] = engine::Value(static_cast<int>(saleEndTime));
    m["nextSaleTime"] = engine::Value(static_cast<int>(nextSaleTime));
    m["workHUDShown"] = engine::Value(workHUDShown);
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
            m["saleShopX"] = engine::Value(static_cast<double>(getRelativePositionOfShop(saleShop.get()).x));
    }
    return m;
}
