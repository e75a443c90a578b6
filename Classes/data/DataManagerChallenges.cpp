// The daily challenges: drawing a set of four, recording progress, completion and viewing.
#include <cstdlib>

#include "data/Challenge.h"
#include "data/DataManager.h"
#include "data/DataManagerChange.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {

constexpr int32_t kChallengeReward = 10;
constexpr int32_t kDailySetBonus = 20;
constexpr int32_t kSecondsPerDay = 86400;

// A random choice among n: the next value of the generator modulo n.
size_t randomIndex(size_t n) {
    // lrand48 never answers a negative number, so the cast keeps its value. `n` must not be 0, as
    // the modulo would divide by zero; callers test for an empty list first or pass a constant.
    return static_cast<size_t>(lrand48()) % n;
}

template <class T>
T* randomElement(const std::vector<T*>& list) {
    return list.empty() ? nullptr : list[randomIndex(list.size())];
}

}  // namespace

bool DataManager::resourceExists(const std::string& name) const {
    if (hooks_.resourceExists) return hooks_.resourceExists(name);
    return engine::FileUtils::getInstance().isFileExist(name);
}

// Searches from the newest end, so the latest record of a type wins if the set ever holds two. The
// finish and view operations look challenges up this way, by type alone, which lets a caller pass
// a copy instead of the stored object.
Challenge* DataManager::lastChallengeOfType(int32_t type) const {
    const auto& set = getStartedChallenges();
    for (auto it = set.rbegin(); it != set.rend(); ++it)
        if ((*it)->challengeType == type) return it->get();
    return nullptr;
}

void DataManager::removeAllChallenges() {
    if (!thePlayer_) return;
    Change change(*this, "challenges");
    // The rows are deleted while the list still holds their records; clearing it first would leave
    // nothing to delete by.
    for (const auto& challenge : thePlayer_->startedChallenges) challenge->deleteFromDatabase();
    thePlayer_->startedChallenges.clear();
}

void DataManager::resetChallenges() {
    if (!thePlayer_) return;
    // Emptying the old set, adding the new challenges and writing the renewal time all join this
    // change. It commits when the function returns, so a refused save brings the old set back
    // instead of leaving half a set.
    Change change(*this, "challenges");
    removeAllChallenges();

    std::vector<int32_t> remaining = {0, 1, 2, 3, 4, 5, 6};
    std::vector<int32_t> order;
    // Shuffles the seven types by drawing without replacement. If the first pick is 2, type 2
    // leaves the list as 0, 1, 3, 4, 5, 6, and a second pick of 2 then takes type 3. No type can
    // come up twice.
    while (!remaining.empty()) {
        size_t pick = randomIndex(remaining.size());
        order.push_back(remaining[pick]);
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(pick));
    }

    size_t nextSpare = 4;  // order[4..6] stand in for a draw that has to be rejected
    for (size_t j = 0; j < 4; ++j) {
        auto challenge = engine::make<Challenge>();
        challenge->challengeType = order[j];
        challenge->reward = kChallengeReward;
        challenge->player = thePlayer_.get();
        bool drawn = populateChallengeForType(challenge.get());
        // Only a buy draw can be rejected in a complete world, and order[4] then always succeeds.
        // A world short of candidates can reject others too: the spares are tried in turn, so
        // the set never holds a type twice.
        while (!drawn && nextSpare < order.size()) {
            *challenge = Challenge();
            // Each spare is used up whether or not it can be drawn. With the order 4, 2, 0, 6, 1,
            // 3, 5, a rejected 2 is replaced by 1, and a later rejection goes on to 3.
            challenge->challengeType = order[nextSpare++];
            challenge->reward = kChallengeReward;
            challenge->player = thePlayer_.get();
            drawn = populateChallengeForType(challenge.get());
        }
        // With the spares used up the slot stays empty and the loop goes on. Such a set has 3
        // challenges or fewer, so challengesNeedRenewal keeps answering true for it, even on the
        // same day.
        if (!drawn) {
            engine::log("#DBG_CHALLENGE: the world has no candidates for a challenge; the set has %d",
                        static_cast<int>(thePlayer_->startedChallenges.size()));
            continue;
        }
        // The set stores its own copy, so this record is only scratch space for the draw.
        userStartedChallenge(challenge.get());
    }
    thePlayer_->lastChallengeUpdateTime = engine::Clock::current().nowSeconds();
    writePlayer();
}

// Fills in the fields that belong to the type, which the caller must have set already. False means
// the world offers no candidate or the pick was rejected; the caller then draws another type.
// Nothing is saved here.
bool DataManager::populateChallengeForType(Challenge* challenge) {
    if (!challenge) return false;
    std::vector<City*> cities;
    for (const auto& city : citiesForWorld_) cities.push_back(city.get());
    // The buy challenge passes true to leave out the shops that isBuyChallengeExcludedShop names;
    // the visit challenge passes false and may send the player to them.
    auto regularShops = [](const City* city, bool excludeSpecial) {
        std::vector<Shop*> shops;
        for (const auto& shop : city->cityShops)
            if (shop->shoptype == kShopRegular && !(excludeSpecial && isBuyChallengeExcludedShop(shop->name)))
                shops.push_back(shop.get());
        return shops;
    };

    switch (challenge->challengeType) {
        case kChallengeBuyItem: {
            City* city = randomElement(cities);
            if (!city) return false;
            Shop* shop = randomElement(regularShops(city, true));
            if (!shop || shop->shopItems.empty()) return false;
            Item* item = shop->shopItems[randomIndex(shop->shopItems.size())].get();
            int32_t style = static_cast<int32_t>(randomIndex(4));
            // Only the drawn style, 0 to 3, counts: an item owned in another style can still be
            // asked for. A rejected pick is not redrawn here, the whole type gives way to a spare.
            if (doesUserOwnItemWithStyle(item->name, style)) return false;
            if (resourceExists(item->name + "_Spritesheet_shop.pvr.ccz")) return false;
            challenge->itemName = item->name;
            challenge->itemStyle = style;
            challenge->itemType = item->type;
            challenge->originCityName = city->name;
            return true;
        }
        case kChallengeCashDrop:
            // randomIndex(7) gives 0 to 6, so the target lies between 3 and 9.
            challenge->cashDropTarget = 3 + static_cast<int32_t>(randomIndex(7));
            challenge->cashDropCurrent = 0;
            return true;
        case kChallengeVisitCity: {
            std::vector<City*> others;
            // Cities are compared by name. Without a current city each one qualifies; if the
            // current city is the only one, the list stays empty and the draw fails.
            for (City* city : cities)
                if (!currentCity_ || city->name != currentCity_->name) others.push_back(city);
            City* city = randomElement(others);
            if (!city) return false;
            challenge->cityNameToVisit = city->name;
            return true;
        }
        case kChallengeVisitShop: {
            City* city = randomElement(cities);
            if (!city) return false;
            Shop* shop = randomElement(regularShops(city, false));
            if (!shop) return false;
            challenge->shopNameToVisit = shop->name;
            return true;
        }
        case kChallengePhotographOutfit: {
            int32_t v = 120 + static_cast<int32_t>(randomIndex(80));
            // Rounds down to a multiple of 5: `v` runs from 120 to 199, so 187 becomes 185 and the
            // highest target is 195.
            challenge->outfitCostToPhotograph = v - (v % 5);
            return true;
        }
        case kChallengeCompleteJob: {
            auto jobShops = [](const City* city) {
                std::vector<Shop*> shops;
                for (const auto& shop : city->cityShops)
                    if (shop->shoptype == kShopJob) shops.push_back(shop.get());
                return shops;
            };
            // Cities without a job shop are dropped before the draw. That is what allows the shop
            // picked below to be dereferenced without a null test.
            std::vector<City*> withJobs;
            for (City* city : cities)
                if (!jobShops(city).empty()) withJobs.push_back(city);
            City* city = randomElement(withJobs);
            if (!city) return false;
            challenge->jobNameToComplete = randomElement(jobShops(city))->name;
            return true;
        }
        default:
            return true;
    }
}

bool DataManager::userStartedChallenge(const Challenge* challenge) {
    if (!thePlayer_ || !challenge) return false;
    // The copy is tied to the current player, whatever player the caller's record names. If the
    // save refuses the row, undoing the change also takes the copy off the list again.
    auto joined = engine::make<Challenge>(*challenge);
    joined->player = thePlayer_.get();
    Change change(*this, "challenge");
    joined->insertIntoDatabase(database_.get());
    thePlayer_->startedChallenges.push_back(joined);
    return change.commit();
}

bool DataManager::userIncrementedCashDropChallenge() {
    Challenge* cash = nullptr;
    for (const auto& challenge : getStartedChallenges()) {
        if (challenge->challengeType == kChallengeCashDrop) {
            cash = challenge.get();
            break;
        }
    }
    if (!cash) return false;
    Change change(*this, "cash challenge");
    // The count stops at the target, so further calls leave it alone. With a target of 5, the call
    // that moves 4 to 5 also finishes the challenge; a later one finds it complete and pays
    // nothing.
    if (cash->cashDropCurrent < cash->cashDropTarget) {
        ++cash->cashDropCurrent;
        cash->dehydrate();
    }
    bool completed = false;
    if (cash->cashDropCurrent == cash->cashDropTarget && !cash->complete) {
        userFinishedChallenge(cash);
        completed = true;
    }
    // True only for the call that completes the challenge and is saved; ordinary progress answers
    // false. The last step and the reward share one change, so neither is kept without the other.
    return change.commit() && completed;
}

bool DataManager::userFinishedChallenge(const Challenge* challenge) {
    if (!challenge) return false;
    Challenge* found = lastChallengeOfType(challenge->challengeType);
    if (!found) return false;
    // This test keeps the reward to a single payment, however often the finish is reported.
    if (found->complete) {
        engine::log("#DBG_CHALLENGE: challenge %d is complete already; its reward is not paid again",
                    found->pk);
        return false;
    }
    Change change(*this, "challenge");
    giveUserMoney(found->reward);
    found->complete = true;
    found->dehydrate();
    return change.commit();
}

void DataManager::userViewedChallenge(const Challenge* challenge) {
    if (!challenge) return;
    Challenge* found = lastChallengeOfType(challenge->challengeType);
    if (!found) return;
    // There is no explicit commit: the change saves itself when it goes out of scope.
    Change change(*this, "challenge");
    found->startViewed = true;
    found->dehydrate();
}

bool DataManager::userViewedDailyMissionCompletion() {
    if (!thePlayer_) return false;
    // The viewed marks and the bonus of 20 are saved together or not at all. Whether the set is
    // done is for the caller to decide, as `complete` is not looked at here.
    Change change(*this, "daily set");
    for (const auto& challenge : thePlayer_->startedChallenges) {
        challenge->completeViewed = true;
        challenge->dehydrate();
    }
    giveUserMoney(kDailySetBonus);
    return change.commit();
}

bool DataManager::challengesNeedRenewal() const {
    if (!thePlayer_) return false;
    // Whole-number division turns seconds into day numbers, so the calendar day counts and not the
    // hours elapsed: 86399 is day 0 and 86400 is day 1. A clock set back gives a smaller number
    // and does not renew by itself.
    int32_t today = engine::Clock::current().nowSeconds() / kSecondsPerDay;
    return today > thePlayer_->lastChallengeUpdateTime / kSecondsPerDay ||
           thePlayer_->startedChallenges.size() <= 3;
}
