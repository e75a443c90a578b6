#include "street/StreetTimedChecks.h"

#include <vector>

#include "app/Common.h"
#include "app/GameApp.h"
#include "app/ScreenAccess.h"
#include "app/TrendoraSoundEffect.h"
#include "data/Challenge.h"
#include "data/City.h"
#include "data/DataManager.h"
#include "data/Player.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "street/StreetLayer.h"

using namespace screen_access;

bool StreetTimedChecks::run() {
    GameApp* a = app();
    if (!a || !a->dataManager) return false;
    DataManager& dm = *a->dataManager;
    const int32_t now = engine::Clock::current().nowSeconds();
    street_.refetch();
    if (!street_.player) return false;

    if (checkChallenges(dm, now)) return true;
    street_.shiftWatch.checkShift(dm, now);
    street_.shiftWatch.showPendingChallengePopup();
    checkSale(dm, now);
    checkForCityPopups();
    return false;
}

bool StreetTimedChecks::checkChallenges(DataManager& dm, int32_t now) {
    StreetLayer& s = street_;
    GameApp* a = app();
    auto L = [a](const char* key) { return a->getLocalisedString(key); };

    // A new set is drawn on the first tick of a new UTC day, or when the set ran short.
    if (s.player->lastChallengeUpdateTime / 86400 < now / 86400 || dm.getStartedChallenges().size() <= 3) {
        dm.resetChallenges();
        s.refetch();
    }

    std::vector<engine::RefPtr<Challenge>> started = dm.getStartedChallenges();
    int unannounced = 0;
    for (size_t i = 0; i < started.size(); ++i) {
        Challenge* c = started[i].get();
        if (c->complete && !c->completeViewed) ++unannounced;
        // A challenge the player has not seen opens the challenge screen, once she owns
        // something (a new player meets the challenges after her first purchase).
        if (!c->startViewed && !s.challengeLayer && !dm.getBoughtItems().empty()) {
            engine::log("#DBG_CHALLENGE: Unviewed challenge %d", static_cast<int>(i));
            c->startViewed = true;
            s.scroll.stop();
            s.showChallengeLayer();
            return true;
        }
        // Being in the city a challenge asks for is enough to meet it.
        if (c->challengeType == kChallengeVisitCity && !c->complete && !s.popup && s.city &&
            s.city->name == c->cityNameToVisit) {
            engine::log("#DBG_CHALLENGE: city match!");
            int reward = c->reward;
            if (!dm.userFinishedChallenge(c)) return true;  // not saved: the save notice says so
            s.showRewardPopup(L("ChallengeComplete_Title"), L("Challenge_Complete_VisitLocation"), L("OK"),
                              reward);
            s.updateMoneyHUD(true);
            s.controlsOn = false;
            return true;
        }
    }

    // The phone button stays hidden until the street has checked the challenges once.
    if (s.challengeMenu) s.challengeMenu->setVisible(true);

    // Every challenge of the day met and none announced yet: the daily set's own reward.
    if (!started.empty() && unannounced == static_cast<int>(started.size()) && !s.popup) {
        engine::log("#DBG_CHALLENGE: all challenge finish!");
        if (!dm.userViewedDailyMissionCompletion()) return true;  // not saved: the save notice says so
        s.showRewardPopup(L("DailyMission_Complete_Title"), L("DailyMission_Complete_Text"), L("OK"), 20);
        s.updateMoneyHUD(true);
        s.controlsOn = false;
        return true;
    }
    return false;
}

void StreetTimedChecks::checkSale(DataManager& dm, int32_t now) {
    StreetLayer& s = street_;
    float dt = static_cast<float>(engine::Director::getInstance().getDeltaTime());
    if (s.saleTimer.update(now, dm.getShopsForCurrentCity(), s.saleNotifier.get(), dt))
        if (GameApp* a = app()) a->playSoundEffect(SoundSale);
}

void StreetTimedChecks::checkForCityPopups() {
    StreetLayer& s = street_;
    GameApp* a = app();
    if (!a || !a->dataManager || !s.city || !s.player || s.popup) return;
    bool tokyo = s.city->name == "Tokyo" && s.player->seenParisPopup != 10;
    bool rio = s.city->name == "Rio" && s.player->seenHawaiiPopup != 10;
    if (!tokyo && !rio) return;
    s.controlsOn = false;
    s.scroll.stop();
    a->dataManager->userSeenCityPopup(tokyo ? 6 : 7);
    s.showLargeNewShopsPopup(a->getLocalisedString("new_city_title"),
                             a->getLocalisedString(tokyo ? "tokyo_welcome_popup" : "rio_welcome_popup"),
                             a->getLocalisedString("OK"),
                             tokyo ? "UI_map_tokyo_popup.png" : "UI_map_rio_popup.png", "");
}
