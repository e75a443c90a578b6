// A successful photo's challenge and a new game: the two changes the photoshoot and the settings
// panel ask of the save, each one transaction.
#include <cstdint>

#include "data/Challenge.h"
#include "data/DataManager.h"
#include "data/Item.h"
#include "data/Job.h"
#include "engine/Log.h"

namespace {

// The six tables of one game. The save holds one game, so a new game empties them: rows another
// player left in a tampered save must not come back as "the player" after the clear.
const char* const kClearStatements[] = {
    "DELETE FROM wearingItems", "DELETE FROM playerItems", "DELETE FROM jobs",
    "DELETE FROM challenges",   "DELETE FROM vouchers",    "DELETE FROM players",
};

int32_t addReward(int32_t money, int32_t reward) {
    const int64_t sum = int64_t{money} + reward;
    return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : static_cast<int32_t>(sum);
}

// An explicit transaction that rolls back unless committed.
class ClearTransaction {
  public:
    explicit ClearTransaction(GameDatabase* db) : db_(db) {
        if (!db_ || !db_->isOpen()) return;
        db_->query("BEGIN IMMEDIATE");
        began_ = db_->lastError().empty();
    }
    ~ClearTransaction() {
        if (began_ && !done_) db_->query("ROLLBACK");
    }
    ClearTransaction(const ClearTransaction&) = delete;
    ClearTransaction& operator=(const ClearTransaction&) = delete;
    bool began() const { return began_; }
    bool commit() {
        if (!began_ || done_) return false;
        db_->query("COMMIT");
        if (!db_->lastError().empty()) return false;  // the destructor rolls back
        done_ = true;
        return true;
    }

  private:
    GameDatabase* db_;
    bool began_ = false;
    bool done_ = false;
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

    GameDatabase* db = database_.get();
    ClearTransaction change(db);
    const int32_t moneyBefore = thePlayer_->money;
    bool ok = change.began();
    for (size_t i = 0; ok && i < done.size(); ++i) {
        thePlayer_->money = addReward(thePlayer_->money, done[i]->reward);
        done[i]->complete = true;
        done[i]->dehydrate();
        ok = db->lastError().empty();
    }
    if (ok) {
        thePlayer_->dehydrate();
        ok = db->lastError().empty();
    }
    if (ok) ok = change.commit();
    if (!ok) {
        engine::log("#DATA_MAN_DB: the photo challenge could not be saved; nothing changed");
        if (hooks_.saveFailed)
            hooks_.saveFailed(db && !db->lastError().empty() ? db->lastError() : "unknown error");
        thePlayer_->money = moneyBefore;
        for (const auto& challenge : done) challenge->complete = false;
        done.clear();
    }
    return done;
}

DataManager::ClearResult DataManager::clearGame() {
    if (!thePlayer_) return ClearResult::NoPlayer;
    GameDatabase* db = database_.get();
    ClearTransaction clear(db);
    bool ok = clear.began();
    int step = 0;
    for (const char* sql : kClearStatements) {
        if (!ok) break;
        db->query(sql);
        ok = db->lastError().empty();
        if (clearStepHook_) clearStepHook_(++step);
    }
    if (ok) ok = clear.commit();
    if (!ok) {
        engine::log("#DATA_MAN_DB: the game could not be cleared; the saved game is kept");
        if (hooks_.saveFailed)
            hooks_.saveFailed(db && !db->lastError().empty() ? db->lastError() : "unknown error");
        return ClearResult::SaveFailed;
    }
    engine::log("#DATA_MAN_DB: game cleared, player '%s' removed", thePlayer_->name.c_str());
    if (hooks_.cancelNotification)
        for (const auto& job : thePlayer_->startedJobs) hooks_.cancelNotification(job->endTime);
    thePlayer_.reset();
    return ClearResult::Cleared;
}
