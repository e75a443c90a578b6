// A successful photo's challenge and a new game: the two changes the photoshoot and the settings
// panel ask of the save, each one transaction.
#include <cstdint>

#include "data/Challenge.h"
#include "data/DataManager.h"
#include "data/DataManagerChange.h"
#include "data/Item.h"
#include "data/Job.h"
#include "data/Voucher.h"
#include "engine/Log.h"

namespace {

// The tables of one game. The save holds one game, so after her own rows a new game sweeps
// them: rows another player left in a tampered save must not come back as "the player".
const char* const kClearStatements[] = {
    "DELETE FROM wearingItems", "DELETE FROM playerItems", "DELETE FROM jobs",    "DELETE FROM challenges",
    "DELETE FROM vouchers",     "DELETE FROM allowances",  "DELETE FROM players",
};

}  // namespace

int32_t DataManager::getOutfitTotal() const {
    int64_t total = 0;
    for (const auto& item : getWearingItems()) total += item->buyCost;
    if (total > INT32_MAX) return INT32_MAX;
    if (total < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(total);
}

std::vector<engine::RefPtr<Challenge>> DataManager::userPhotographedOutfit() {
    std::vector<engine::RefPtr<Challenge>> done;
    if (!thePlayer_) return done;
    const int32_t total = getOutfitTotal();
    for (const auto& challenge : thePlayer_->startedChallenges)
        if (challenge->challengeType == kChallengePhotographOutfit && !challenge->complete &&
            total >= challenge->outfitCostToPhotograph)
            done.push_back(challenge);
    if (done.empty()) return done;
    Change change(*this, "photo challenge");
    for (const auto& challenge : done) {
        giveUserMoney(challenge->reward);  // joins this change
        challenge->complete = true;
        challenge->dehydrate();
    }
    if (!change.commit()) done.clear();  // memory is back as it was
    return done;
}

DataManager::ClearResult DataManager::clearGame() {
    if (!thePlayer_) return ClearResult::NoPlayer;
    engine::RefPtr<Player> player = thePlayer_;
    GameDatabase* db = database_.get();
    Change change(*this, "new game");
    int step = 0;
    auto stepDone = [&] {
        if (clearStepHook_) clearStepHook_(++step);
    };
    for (const auto& item : player->wearingItems) {
        item->deleteFromDatabaseWearingItems();
        stepDone();
    }
    for (const auto& item : player->boughtItems) {
        item->deleteFromDatabasePlayerItems();
        stepDone();
    }
    for (const auto& job : player->startedJobs) {
        job->deleteFromDatabase();
        stepDone();
    }
    for (const auto& challenge : player->startedChallenges) {
        challenge->deleteFromDatabase();
        stepDone();
    }
    for (const auto& voucher : player->vouchers) {
        voucher->deleteFromDatabase();
        stepDone();
    }
    player->deleteFromDatabase();
    stepDone();
    for (const char* sql : kClearStatements) {
        if (db && db->isOpen()) db->query(sql);
        stepDone();
    }
    thePlayer_.reset();
    freeItemShop_.clear();
    if (!change.commit()) {
        engine::log("#DATA_MAN_DB: the game could not be cleared; the saved game is kept");
        return ClearResult::SaveFailed;
    }
    engine::log("#DATA_MAN_DB: game cleared, player '%s' removed", player->name.c_str());
    // The shifts' notifications go only once their jobs are gone from the save too.
    if (hooks_.cancelNotification)
        for (const auto& job : player->startedJobs) hooks_.cancelNotification(job->endTime);
    return ClearResult::Cleared;
}
