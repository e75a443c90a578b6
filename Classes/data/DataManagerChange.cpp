/*
 * Takes a snapshot of the player when the outermost change begins and puts it back if the
 * transaction fails. Callers alter memory and rows freely in between, then call commit() or let
 * the destructor do it. The depth counter in DataManager tells nested changes apart: an inner one
 * takes no snapshot and only passes its result on, leaving undo, log and hook to the outermost.
 */
#include "data/DataManagerChange.h"

#include "engine/Log.h"

DataManager::Change::Change(DataManager& dm, const char* what)
    : dm_(dm), what_(what), outermost_(dm.changeDepth_++ == 0), transaction_(dm.database_.get()) {
    if (!outermost_) return;
    player_ = dm.thePlayer_;
    freeItemShop_ = dm.freeItemShop_;
    Player* p = player_.get();
    if (!p) return;
    fields_.name = p->name;
    fields_.money = p->money;
    fields_.bodyType = p->bodyType;
    fields_.lastVisitedCity = p->lastVisitedCity;
    fields_.lastSpinTime = p->lastSpinTime;
    fields_.lastChallengeUpdateTime = p->lastChallengeUpdateTime;
    fields_.lastJobTime = p->lastJobTime;
    fields_.newCreate = p->newCreate;
    fields_.seenParisPopup = p->seenParisPopup;
    fields_.seenHawaiiPopup = p->seenHawaiiPopup;
    fields_.allowanceDay = p->allowanceDay;
    fields_.startedJobs = p->startedJobs;
    fields_.startedChallenges = p->startedChallenges;
    fields_.vouchers = p->vouchers;
    fields_.wearingItems = p->wearingItems;
    fields_.pk = p->pk;
    fields_.database = p->database;
    boughtCount_ = p->boughtItems.size();
    // The list shares its records, so restoring it alone would keep edited progress; each record
    // is therefore copied by value too.
    for (const auto& c : p->startedChallenges) challenges_.emplace_back(c, *c);
}

// Leaving the scope commits, early returns included; it never cancels a change.
DataManager::Change::~Change() {
    commit();
}

bool DataManager::Change::commit() {
    if (done_) return result_;
    done_ = true;
    // Lowered before the saveFailed hook runs, so a change begun inside that hook counts as
    // outermost.
    --dm_.changeDepth_;
    result_ = transaction_.commit();
    if (!outermost_ || result_) return result_;
    GameDatabase* db = dm_.database_.get();
    std::string error = db ? db->transactionError() : std::string();
    if (error.empty()) error = "unknown error";
    restore();
    engine::log("#DATA_MAN_DB: could not save the %s ('%s'); it was undone", what_, error.c_str());
    // Called after restore(), so the hook already sees the old state.
    if (dm_.hooks_.saveFailed) dm_.hooks_.saveFailed(error);
    return result_;
}

void DataManager::Change::restore() {
    dm_.thePlayer_ = player_;
    dm_.freeItemShop_ = freeItemShop_;
    Player* p = player_.get();
    if (!p) return;
    p->name = fields_.name;
    p->money = fields_.money;
    p->bodyType = fields_.bodyType;
    p->lastVisitedCity = fields_.lastVisitedCity;
    p->lastSpinTime = fields_.lastSpinTime;
    p->lastChallengeUpdateTime = fields_.lastChallengeUpdateTime;
    p->lastJobTime = fields_.lastJobTime;
    p->newCreate = fields_.newCreate;
    p->seenParisPopup = fields_.seenParisPopup;
    p->seenHawaiiPopup = fields_.seenHawaiiPopup;
    p->allowanceDay = fields_.allowanceDay;
    p->startedJobs = fields_.startedJobs;
    p->startedChallenges = fields_.startedChallenges;
    p->vouchers = fields_.vouchers;
    p->wearingItems = fields_.wearingItems;
    p->pk = fields_.pk;
    p->database = fields_.database;
    if (p->boughtItems.size() > boughtCount_) p->boughtItems.resize(boughtCount_);
    // Writes into the same objects, so pointers to these challenges held elsewhere stay valid.
    for (auto& [challenge, value] : challenges_) *challenge = value;
}
