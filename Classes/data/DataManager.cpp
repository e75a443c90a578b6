/*
 * Holds the state of the running game, that is the player with her lists and the current city and
 * shop, and keeps the save database in step with it. Construction decides how the save is opened,
 * loadPlayer then fills the player from it, and the getters hand out her lists, or an empty one
 * while there is no player. Methods that alter her check their input, open a Change, edit the
 * objects together with their rows, and commit explicitly where the result matters. A shift goes
 * from userStartedJob to finishShift or quitShift, and hooks for notifications run after the
 * commit.
 */
#include "data/DataManager.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "data/DataManagerChange.h"
#include "data/RecordColumns.h"
#include "data/SettingsManager.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {

int32_t now() {
    return engine::Clock::current().nowSeconds();
}

// Money never wraps: a sum past the 32-bit range stops at its end.
int32_t saturatingAdd(int32_t a, int32_t b) {
    // Adding in 64 bits keeps the sum itself from overflowing: 2147483000 + 1000 gives 2147484000,
    // which the clamp brings back to 2147483647.
    int64_t sum = int64_t{a} + int64_t{b};
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

template <class T>
const std::vector<engine::RefPtr<T>>& emptyList() {
    // One static list for each type, so the getters can return a reference that outlives the call
    // even when there is no player, city or shop.
    static const std::vector<engine::RefPtr<T>> empty;
    return empty;
}

}  // namespace

const std::vector<const char*>& DataManager::schemaStatements() {
    // createMissingTables picks a statement by its position, so the order here must match its
    // kTables: a new table goes to the same place in both. IF NOT EXISTS leaves an existing table
    // untouched, so a column added to one of these statements does not reach saves that already
    // have the table.
    static const std::vector<const char*> statements = {
        "CREATE TABLE IF NOT EXISTS cities (pk INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, "
        "streetBkrdGraphic TEXT);",
        "CREATE TABLE IF NOT EXISTS shops (pk INTEGER PRIMARY KEY AUTOINCREMENT, cityKey INTEGER FORIEGN "
        "KEY, name TEXT, "
        "exteriorGraphic TEXT, interiorGraphic TEXT, guiColour INTEGER, type INTEGER, wage INTEGER, "
        "shiftTime INTEGER);",
        "CREATE TABLE IF NOT EXISTS shopItems (pk INTEGER PRIMARY KEY AUTOINCREMENT, shopKey INTEGER FORIEGN "
        "KEY, name "
        "TEXT, buyCost INTEGER, sellCost INTEGER, type INTEGER, bodyX DOUBLE, bodyY DOUBLE, shopScale "
        "DOUBLE, colour "
        "INTEGER);",
        "CREATE TABLE IF NOT EXISTS players (pk INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, money INTEGER, "
        "bodyType "
        "INTEGER, lastVisitedCity INTEGER, lastSpinTime LONG, lastChallengeUpdateTime LONG, lastJobTime "
        "LONG, "
        "seenParisPopup INTEGER, seenHawaiiPopup INTEGER, seenNYPopup INTEGER);",
        "CREATE TABLE IF NOT EXISTS playerItems (pk INTEGER PRIMARY KEY AUTOINCREMENT, shopKey INTEGER "
        "FORIEGN KEY, "
        "playerKey INTEGER FORIEGN KEY, name TEXT, buyCost INTEGER, sellCost INTEGER, type INTEGER, bodyX "
        "DOUBLE, bodyY "
        "DOUBLE, shopScale DOUBLE, boughtCost INTEGER, boughtStyle INTEGER, boughtTime LONG, isWorn BOOLEAN, "
        "colour "
        "INTEGER);",
        "CREATE TABLE IF NOT EXISTS wearingItems (pk INTEGER PRIMARY KEY AUTOINCREMENT, shopKey INTEGER "
        "FORIEGN KEY, "
        "playerKey INTEGER FORIEGN KEY, name TEXT, buyCost INTEGER, sellCost INTEGER, type INTEGER, bodyX "
        "DOUBLE, bodyY "
        "DOUBLE, shopScale DOUBLE, boughtCost INTEGER, boughtStyle INTEGER, boughtTime LONG, isWorn BOOLEAN, "
        "colour "
        "INTEGER);",
        "CREATE TABLE IF NOT EXISTS jobs (pk INTEGER PRIMARY KEY AUTOINCREMENT, playerKey INTEGER FORIEGN "
        "KEY, shopName "
        "TEXT, wage INTEGER, startTime LONG, endTime LONG);",
        "CREATE TABLE IF NOT EXISTS vouchers (pk INTEGER PRIMARY KEY AUTOINCREMENT, playerKey INTEGER "
        "FORIEGN KEY, "
        "shopName TEXT);",
        "CREATE TABLE IF NOT EXISTS challenges (pk INTEGER PRIMARY KEY AUTOINCREMENT, playerKey INTEGER "
        "FORIEGN KEY, "
        "challengeType INTEGER, itemName TEXT, itemStyle INTEGER, itemType INTEGER, reward INTEGER, "
        "originCityName TEXT, "
        "startViewed BOOLEAN, complete BOOLEAN, completeViewed BOOLEAN, cashDropTarget INTEGER, "
        "cashDropCurrent INTEGER, "
        "cityNameToVisit TEXT, shopNameToVisit TEXT, jobNameToComplete TEXT, outfitCostToPhotograph "
        "INTEGER);",
        // Added later: the day of the last allowance, in the same transaction as its money.
        "CREATE TABLE IF NOT EXISTS allowances (pk INTEGER PRIMARY KEY AUTOINCREMENT, playerKey INTEGER, "
        "paidDay INTEGER);",
    };
    return statements;
}

DataManager::DataManager() : DataManager("test43_db.db") {}

DataManager::DataManager(const std::string& dbFilename, GameDatabase::JournalMode journalMode)
    : dbFilename_(dbFilename), journalMode_(journalMode) {
    // The order matters: the first call finds out whether the save is usable, read-only or new,
    // and sets the flags that the second one checks before it opens the file.
    createEditableCopyOfDatabaseIfNeeded();
    initializeDatabase();
}

DataManager::~DataManager() {
    // The player goes while the database object still exists, since records such as Challenge keep
    // a plain pointer to it.
    thePlayer_.reset();
    if (database_) database_->close();
}

// Returns false when a fresh save was created, including one that replaces a damaged file. Returns
// true when an existing save is in use, and also when a damaged one could not be moved and the
// game runs without saving.
bool DataManager::createEditableCopyOfDatabaseIfNeeded() {
    const char* name = dbFilename_.c_str();
    const std::string path = GameDatabase::getWritablePathForFile(name);
    std::string damage;
    // A damaged file must be out of the way before the existence test further down; once it is
    // moved, control falls through and a new save is created under the old name.
    if (GameDatabase::isUnreadableDatabase(name, &damage)) {
        engine::log("#DBG_DB_CC: save '%s' is damaged (%s)", path.c_str(), damage.c_str());
        movedAsidePath_ = GameDatabase::moveAside(name);
        if (movedAsidePath_.empty()) {
            engine::log(
                "#DBG_DB_CC: save '%s' is not a readable database and could not be moved aside; "
                "progress will not be saved",
                path.c_str());
            database_ = std::make_unique<GameDatabase>();  // closed: the game runs without saving
            saveUnusable_ = true;
            return true;
        }
        engine::log(
            "#DBG_DB_CC: save '%s' is not a readable database; moved it to '%s' and started a new save",
            path.c_str(), movedAsidePath_.c_str());
    }
    if (GameDatabase::doesFileExists(name)) {
        // Tested before the normal open, because that path may go on to create tables, which a
        // read-only file cannot take.
        if (GameDatabase::isReadOnlyFile(name)) {
            // Her progress is read as it stands; nothing can be added to it, but she is never
            // sent to character creation over it.
            database_ = std::make_unique<GameDatabase>();
            database_->openReadOnly(name);
            saveReadOnly_ = true;
            engine::log(
                "#DBG_DB_CC: save '%s' is read-only; it is loaded as it is and progress will not be saved",
                path.c_str());
            return true;
        }
        database_ = std::make_unique<GameDatabase>(name, journalMode_);
        if (database_->isOpen()) createMissingTables();
        return true;
    }
    GameDatabase::createWriteableFile(name);
    database_ = std::make_unique<GameDatabase>();
    database_->setJournalMode(journalMode_);
    // A new save gets its whole schema here, so createMissingTables is not needed on this path.
    database_->create(name, schemaStatements());
    return false;
}

void DataManager::createMissingTables() {
    // A first run cut short between creating the file and its tables, or a table lost since,
    // would make every statement on it fail for good. Only what is missing is created; an
    // existing table is left as it is.
    static const char* const kTables[] = {"cities",       "shops", "shopItems", "players",    "playerItems",
                                          "wearingItems", "jobs",  "vouchers",  "challenges", "allowances"};
    // The missing tables are created in one transaction, so a failure part way does not leave some
    // of them behind.
    GameDatabase::Transaction schema(database_.get());
    for (size_t i = 0; i < std::size(kTables); ++i) {
        // sqlite_master is SQLite's own list of what the database holds. For i = 9 the query looks
        // for "allowances"; if no row comes back, statement 9 is run, so a save made before that
        // table existed gains it and keeps the rest.
        if (!database_->query("SELECT name FROM sqlite_master WHERE type='table' AND name=?", {kTables[i]})
                 .empty())
            continue;
        engine::log("#DBG_DB_CC: the save has no table '%s'; created it", kTables[i]);
        database_->query(schemaStatements()[i]);
    }
    if (!schema.commit())
        engine::log("#DBG_DB_CC: the missing tables could not be created ('%s')",
                    database_->transactionError().c_str());
}

void DataManager::initializeDatabase() {
    if (!database_) database_ = std::make_unique<GameDatabase>();
    // An unusable save has to stay closed, and a read-only one has to keep the read-only
    // connection it already has; the open below would replace that with an ordinary one.
    if (saveUnusable_ || saveReadOnly_) return;
    database_->setJournalMode(journalMode_);
    database_->open(dbFilename_.c_str());
}

bool DataManager::checkpoint() {
    // The settings are saved even when there is no database. The result speaks for the database
    // alone, and is false without one.
    if (settings_) settings_->saveMoneySpent();
    return database_ && database_->checkpoint();
}

bool DataManager::loadPlayer() {
    // Dropped before anything can fail, so a false result leaves no player instead of a stale one.
    thePlayer_.reset();
    GameDatabase* db = database_.get();
    if (!db || !db->isOpen()) return false;
    const GameDatabase::Rows players = db->query("SELECT pk FROM players");
    for (const auto& row : players) {
        int32_t key = 0;
        // A key that does not parse or a row that does not load is passed over, so one bad row
        // does not hide a good player after it. With keys 4 and 7, where 4 fails to load, the
        // player is 7.
        if (!record_columns::parseInt32(row.empty() ? "" : row[0], key)) continue;
        auto player = engine::make<Player>();
        if (!player->initWithPrimaryKey(key, db)) continue;
        thePlayer_ = player;
        break;
    }
    if (!thePlayer_) return false;
    Player* p = thePlayer_.get();
    if (players.size() > 1)
        engine::log(
            "#DATA_MAN_DB: the save holds %d players; loaded the first (pk %d), the others are left as they "
            "are",
            static_cast<int>(players.size()), p->pk);
    // Kept as stored; every screen that draws her body shows the first one for it.
    if (p->bodyType < 0 || p->bodyType > kLastBodyType)
        engine::log("#DATA_MAN_DB: bodyType %d is outside 0-%d; the screens show body 0", p->bodyType,
                    kLastBodyType);
    // One statement per table: a per-row query cost 6 µs a row, 18 ms for 3,000 owned items.
    auto owned = [p](auto list) {
        // Each record gets a plain pointer back to its player. Challenge, for one, writes its
        // playerKey from it and would store -1 without it.
        for (auto& record : list) record->player = p;
        return list;
    };
    // The lists are asked for by p->pk, so the player's own row has to be loaded first.
    p->boughtItems = owned(Item::loadOwnedBy(p->pk, db));
    p->wearingItems = owned(Item::loadWornBy(p->pk, db));
    p->startedJobs = owned(Job::loadFor(p->pk, db));
    p->vouchers = owned(Voucher::loadFor(p->pk, db));
    p->startedChallenges = owned(Challenge::loadFor(p->pk, db));
    // allowanceDue and payAllowance compare this day with today, so it must be in place before
    // either is called.
    p->readAllowanceDay();
    return true;
}

// --- Queries ---------------------------------------------------------------------------------

const std::vector<engine::RefPtr<Shop>>& DataManager::getShopsForCurrentCity() const {
    return getShopsForCity(currentCity_.get());
}

const std::vector<engine::RefPtr<Shop>>& DataManager::getShopsForCity(const City* city) const {
    return city ? city->cityShops : emptyList<Shop>();
}

const std::vector<engine::RefPtr<Item>>& DataManager::getItemsForCurrentShop() const {
    return getItemsForShop(currentShop_.get());
}

const std::vector<engine::RefPtr<Item>>& DataManager::getItemsForShop(const Shop* shop) const {
    return shop ? shop->shopItems : emptyList<Item>();
}

const std::vector<engine::RefPtr<Item>>& DataManager::getBoughtItems() const {
    return thePlayer_ ? thePlayer_->boughtItems : emptyList<Item>();
}

const std::vector<engine::RefPtr<Item>>& DataManager::getWearingItems() const {
    return thePlayer_ ? thePlayer_->wearingItems : emptyList<Item>();
}

const std::vector<engine::RefPtr<Job>>& DataManager::getStartedJobs() const {
    return thePlayer_ ? thePlayer_->startedJobs : emptyList<Job>();
}

const std::vector<engine::RefPtr<Challenge>>& DataManager::getStartedChallenges() const {
    return thePlayer_ ? thePlayer_->startedChallenges : emptyList<Challenge>();
}

const std::vector<engine::RefPtr<Voucher>>& DataManager::getVouchers() const {
    return thePlayer_ ? thePlayer_->vouchers : emptyList<Voucher>();
}

Job* DataManager::getCurrentJob() const {
    // The current shift is the first in the list; later entries play no part until payShift or
    // quitShift erases the front one.
    const auto& jobs = getStartedJobs();
    return jobs.empty() ? nullptr : jobs.front().get();
}

const std::vector<engine::RefPtr<Item>>& DataManager::getCollectionItemsForItem(const Item* item) const {
    return item ? item->collectionItems : emptyList<Item>();
}

// Another style of the same item does not count as worn, which is what lets addItemToOutfit swap
// one style for another.
bool DataManager::checkIfWearingItem(const std::string& name, int32_t style) const {
    for (const auto& item : getWearingItems())
        if (item->name == name && item->boughtStyle == style) return true;
    return false;
}

// Gives the style of the first match, so 0 means owned, and callers have to test for a negative
// result. An item bought in style 2 and then in style 0 gives 2 if the purchases are listed in
// that order.
int32_t DataManager::doesUserOwnItemInAnyStyle(const std::string& name) const {
    for (const auto& item : getBoughtItems())
        if (item->name == name) return item->boughtStyle;
    return -1;
}

bool DataManager::doesUserOwnItemWithStyle(const std::string& name, int32_t style) const {
    for (const auto& item : getBoughtItems())
        if (item->name == name && item->boughtStyle == style) return true;
    return false;
}

bool DataManager::ownVoucherForShop(const Shop* shop) const {
    if (!shop) return false;
    for (const auto& voucher : getVouchers())
        if (voucher->shopName == shop->name) return true;
    return false;
}

int32_t DataManager::isPlayerWorkingNow() const {
    Job* job = getCurrentJob();
    // The end itself is no longer working time: with an endTime of 5000 the result is 5000 at 4999
    // and -1 at 5000, the same second from which finishShift pays.
    if (job && job->endTime > now()) return job->endTime;
    return -1;
}

// Looks at the first item in the shop that has a collection and ignores later ones. It is returned
// when the player owns it already, in whatever style, or when she owns every item of its
// collection. With two of three collection items owned the result is null. A returned item may
// therefore be one she has, which a caller must check for if that makes a difference.
Item* DataManager::findAvailableExclusiveItemInShop(Shop* shop) const {
    if (!shop) return nullptr;
    Item* exclusive = nullptr;
    for (const auto& item : shop->shopItems) {
        if (!item->collectionItems.empty()) {
            exclusive = item.get();
            break;
        }
    }
    if (!exclusive) return nullptr;
    if (doesUserOwnItemInAnyStyle(exclusive->name) >= 0) return exclusive;
    for (const auto& member : exclusive->collectionItems)
        if (doesUserOwnItemInAnyStyle(member->name) < 0) return nullptr;
    return exclusive;
}

// --- Player ----------------------------------------------------------------------------------

void DataManager::writePlayer() {
    // Callers change the fields and open their Change before this; without a player nothing is
    // written.
    if (thePlayer_) thePlayer_->dehydrate();
}

int32_t DataManager::createPlayer(const std::string& name, int32_t bodyType, int32_t /*extra*/) {
    auto player = engine::make<Player>();
    player->name = name;
    player->money = 1000;
    player->bodyType = bodyType;
    player->lastVisitedCity = 2;
    // Stays set until updateLastPlayedVersion clears it.
    player->newCreate = true;
    Change change(*this, "new player");
    player->insertIntoDatabase(database_.get());
    thePlayer_ = player;
    // A free item still owed to the former player must not pass to the new one.
    freeItemShop_.clear();
    // The new key is handed out only after the commit, and -1 stands for a save that failed.
    if (!change.commit()) return -1;
    return player->pk;
}

void DataManager::clearPlayer() {
    clearGame();  // DataManagerClear.cpp
}

void DataManager::giveUserMoney(int32_t amount) {
    if (!thePlayer_) return;
    Change change(*this, "money");
    // A negative amount takes money away, and the balance is not held at zero: 100 with -300 gives
    // -200. A caller that spends has to check the balance first.
    thePlayer_->money = saturatingAdd(thePlayer_->money, amount);
    writePlayer();
}

void DataManager::userSetBodyType(int32_t bodyType) {
    if (!thePlayer_) return;
    Change change(*this, "body type");
    thePlayer_->bodyType = bodyType;
    writePlayer();
}

void DataManager::setLastVisitedCity(int32_t index) {
    if (!thePlayer_) return;
    Change change(*this, "last city");
    thePlayer_->lastVisitedCity = index;
    writePlayer();
}

void DataManager::userSeenCityPopup(int32_t cityIndex) {
    if (!thePlayer_) return;
    Change change(*this, "city popup");
    // Indexes 6 and 7 have a field each; for another city no field changes and the row is written
    // as it was.
    if (cityIndex == 6) thePlayer_->seenParisPopup = 10;
    if (cityIndex == 7) thePlayer_->seenHawaiiPopup = 10;
    writePlayer();
}

void DataManager::updateLastPlayedVersion() {
    if (!thePlayer_) return;
    Change change(*this, "first visit");
    // Ends the first-visit state that createPlayer began; no version number is involved.
    thePlayer_->newCreate = false;
    writePlayer();
}

void DataManager::userSpanWheel() {
    if (!thePlayer_) return;
    Change change(*this, "wheel spin");
    thePlayer_->lastSpinTime = now();
    writePlayer();
}

int32_t DataManager::nextWheelSpinTime() const {
    // The latest time an int32_t can hold, so without a player the wheel does not come due. The
    // sum below is made in 64 bits and capped at the same value, so a large lastSpinTime cannot
    // wrap round to a time in the past.
    if (!thePlayer_) return INT32_MAX;
    return static_cast<int32_t>(
        std::min<int64_t>(int64_t{thePlayer_->lastSpinTime} + kWheelSpinInterval, INT32_MAX));
}

// --- Navigation ------------------------------------------------------------------------------

City* DataManager::userChoseCity(int32_t index) {
    // A bad index leaves the current city as it was.
    if (index < 0 || static_cast<size_t>(index) >= citiesForWorld_.size()) {
        engine::log("#DATA_MAN_DB: no city at index %d (the world has %zu)", index, citiesForWorld_.size());
        return nullptr;
    }
    // currentShop_ is not touched, so it stays a shop of the former city until userChoseShop is
    // called.
    currentCity_ = citiesForWorld_[static_cast<size_t>(index)];
    return currentCity_.get();
}

Shop* DataManager::userChoseShop(int32_t index) {
    // The index is a position within the current city, so a city has to be chosen first; until
    // then the list is empty and each index is refused.
    const auto& shops = getShopsForCurrentCity();
    if (index < 0 || static_cast<size_t>(index) >= shops.size()) {
        engine::log("#DATA_MAN_DB: no shop at index %d in the current city", index);
        return nullptr;
    }
    currentShop_ = shops[static_cast<size_t>(index)];
    freeItemShop_.clear();  // the free item is owed only on the visit that spent the voucher
    return currentShop_.get();
}

// --- Buying and the outfit -------------------------------------------------------------------

bool DataManager::addItemToOutfit(int32_t ownedIndex) {
    const auto& owned = getBoughtItems();
    // Without a player the list is empty and this check turns each index away, so thePlayer_ is
    // not null further down.
    if (ownedIndex < 0 || static_cast<size_t>(ownedIndex) >= owned.size()) return false;
    const Item* item = owned[static_cast<size_t>(ownedIndex)].get();
    if (checkIfWearingItem(item->name, item->boughtStyle)) return false;
    Player* p = thePlayer_.get();
    Change change(*this, "outfit");
    // One item of a type is worn at a time, so the old one comes off first. Called after the
    // push_back, this would take off the new item as well, since it has the same type.
    removeItemsOfType(item->type);
    // What is worn is a record of its own with a row in wearingItems. The owned item is only
    // copied from, so taking the worn one off later does not touch the purchase.
    auto worn = engine::make<Item>();
    worn->copyPurchaseFrom(*item);
    worn->player = p;
    worn->insertIntoDatabaseWearingItems(database_.get());
    p->wearingItems.push_back(worn);
    return change.commit();
}

void DataManager::removeItemsOfType(int32_t type) {
    if (!thePlayer_) return;
    auto& worn = thePlayer_->wearingItems;
    // When addItemToOutfit calls this, the Change opens inside one that is already open, so the
    // removal belongs to the same step as the new item.
    Change change(*this, "outfit");
    std::erase_if(worn, [&](const engine::RefPtr<Item>& item) {
        if (item->type != type) return false;
        // The row is deleted from within the test because the item is gone from the list
        // afterwards. erase_if applies the test once to each element, so no row is deleted twice.
        item->deleteFromDatabaseWearingItems();
        return true;
    });
}

bool DataManager::removeItemFromOutfit(int32_t ownedIndex) {
    const auto& owned = getBoughtItems();
    if (ownedIndex < 0 || static_cast<size_t>(ownedIndex) >= owned.size()) return false;
    // The name alone decides, so the item comes off in whatever style it is worn. The result tells
    // whether the change was saved, and can be true when nothing of that name was worn.
    std::string name = owned[static_cast<size_t>(ownedIndex)]->name;
    auto& worn = thePlayer_->wearingItems;
    Change change(*this, "outfit");
    std::erase_if(worn, [&](const engine::RefPtr<Item>& item) {
        if (item->name != name) return false;
        item->deleteFromDatabaseWearingItems();
        return true;
    });
    return change.commit();
}

// --- Jobs and vouchers -----------------------------------------------------------------------

std::string DataManager::localised(const char* key) const {
    // Without the hook the key serves as the text: "OK" still reads well, while "Work_Finished"
    // appears as it is written.
    return hooks_.localise ? hooks_.localise(key) : std::string(key);
}

DataManager::JobStart DataManager::userStartedJob(const Job* offer) {
    Player* p = thePlayer_.get();
    if (!p || !offer) return kJobNoPlayer;
    if (isPlayerWorkingNow() >= 0) return kJobAlreadyWorking;
    int32_t t = now();
    // The wait counts from the start of the last shift, as lastJobTime is set to startTime below.
    // After a start at 1000, times before 1000 + kJobCooldownSeconds are refused and that second
    // itself is accepted. Zero switches the wait off, and the 64-bit sum cannot wrap.
    if (p->lastJobTime > 0 && int64_t{t} < int64_t{p->lastJobTime} + kJobCooldownSeconds) return kJobTooSoon;

    // The shift gets a record of its own, so the offer stays unchanged and can be taken again
    // another day.
    auto job = engine::make<Job>();
    job->shopName = offer->shopName;
    job->wage = offer->wage;
    job->startTime = offer->startTime;
    job->endTime = offer->endTime;
    job->player = p;
    Change change(*this, "shift start");
    job->insertIntoDatabase(database_.get());
    p->lastJobTime = offer->startTime;
    p->startedJobs.push_back(job);
    writePlayer();
    if (!change.commit()) return kJobSaveFailed;
    // Reached only when the shift is saved, so a failed save schedules nothing. The delay is the
    // time left, 600 for an endTime of 5600 at 5000, and not less than 0. endTime is passed as
    // well because quitShift and payShift cancel by that value.
    if (hooks_.postNotification) {
        hooks_.postNotification(
            localised("FB_DefaultPublish_Name"), localised("Work_Finished"), localised("OK"),
            static_cast<int32_t>(std::clamp<int64_t>(int64_t{job->endTime} - t, 0, INT32_MAX)), job->endTime);
    }
    return kJobOk;
}

void DataManager::userFinishedJob(bool quit) {
    // payShift does not look at the clock, so a caller that passes false must know that the shift
    // is over. Callers that need the outcome use finishShift or quitShift, as it is dropped here.
    if (quit)
        quitShift();
    else
        payShift();
}

ShiftOutcome DataManager::finishShift() {
    Job* job = getCurrentJob();
    // An empty outcome means that nothing was changed, because there is no shift or it has not
    // ended yet.
    if (!job || now() < job->endTime) return {};
    return payShift();
}

ShiftOutcome DataManager::quitShift() {
    Job* current = getCurrentJob();
    if (!current) return {};
    // A shift that has run to its end was worked: it is paid whichever button ended it.
    if (now() >= current->endTime) return payShift();
    Player* p = thePlayer_.get();
    // Keeps the record alive past the erase below, as its endTime is still needed to cancel the
    // notification.
    engine::RefPtr<Job> job = current;
    Change change(*this, "quit of the shift");
    // Lifts the wait that userStartedJob checks, so a player who quits can begin another shift at
    // once.
    p->lastJobTime = 0;
    writePlayer();
    job->deleteFromDatabase();
    p->startedJobs.erase(p->startedJobs.begin());
    // Leaves before the hook, so a shift whose quit was not saved keeps its notification.
    if (!change.commit()) return {ShiftResult::SaveFailed, 0, {}};
    if (hooks_.cancelNotification) hooks_.cancelNotification(job->endTime);
    return {ShiftResult::Quit, 0, {}};
}

ShiftOutcome DataManager::payShift() {
    Player* p = thePlayer_.get();
    if (!p || p->startedJobs.empty()) return {};
    // Held by reference count for the same reason as in quitShift: the erase comes before the last
    // use of endTime.
    engine::RefPtr<Job> job = p->startedJobs.front();
    ShiftOutcome outcome{ShiftResult::Paid, job->wage, {}};
    // The challenges, the wage and the removal of the shift share one Change. Split up, a stop in
    // between could leave a paid shift to be paid again, or drop one unpaid.
    Change change(*this, "wage");
    // A copy: finishing a challenge rewrites its record.
    for (const auto& c : std::vector<engine::RefPtr<Challenge>>(p->startedChallenges)) {
        if (c->complete || c->challengeType != kChallengeCompleteJob) continue;
        engine::log("challenge job name : %s", c->jobNameToComplete.c_str());
        engine::log("job's shop name : %s", job->shopName.c_str());
        // A job challenge is met by the exact name of the shop where the shift was worked,
        // whatever the wage or length.
        if (c->jobNameToComplete != job->shopName) continue;
        userFinishedChallenge(c.get());
        // Type and reward are copied next to the pointer, so later changes to the record do not
        // alter the outcome.
        outcome.challenges.push_back({c, c->challengeType, c->reward});
    }
    // Added to the balance as it stands after the loop, so whatever userFinishedChallenge did to
    // it is kept.
    p->money = saturatingAdd(p->money, job->wage);
    writePlayer();
    job->deleteFromDatabase();
    p->startedJobs.erase(p->startedJobs.begin());
    if (!change.commit()) return {ShiftResult::SaveFailed, 0, {}};
    if (hooks_.cancelNotification) hooks_.cancelNotification(job->endTime);
    return outcome;
}

bool DataManager::allowanceDue() {
    // The day in the save outranks the settings: once it is today, the answer is no even if the
    // settings still ask for a refill. Asking can therefore write to the settings.
    if (thePlayer_ && thePlayer_->allowanceDay == SettingsManager::today()) {
        // Paid, but a kill may have come before the user defaults took the day: mark it again.
        if (settings_ && settings_->requireCreditCardRefill()) settings_->resetCreditCardRefill();
        return false;
    }
    // Without settings the allowance is not due.
    return settings_ && settings_->requireCreditCardRefill();
}

AllowanceResult DataManager::payAllowance() {
    if (!thePlayer_) return AllowanceResult::NoPlayer;
    const int32_t today = SettingsManager::today();
    AllowanceResult result = AllowanceResult::AlreadyPaid;
    if (thePlayer_->allowanceDay == today) {
        engine::log("#DATA_MAN_DB: today's allowance is already in the save; not paid again");
    } else {
        // The money and the day land in one transaction: a kill leaves both or neither.
        Change change(*this, "allowance");
        thePlayer_->money = saturatingAdd(thePlayer_->money, kAllowance);
        writePlayer();
        thePlayer_->allowanceDay = today;
        thePlayer_->writeAllowanceDay();
        // Returning here skips the reset below, so the settings go on asking for the refill and
        // the payment can be tried again.
        if (!change.commit()) return AllowanceResult::SaveFailed;
        result = AllowanceResult::Paid;
    }
    // The user defaults' day follows the save, never leads it.
    if (settings_) settings_->resetCreditCardRefill();
    return result;
}

void DataManager::addVoucherForShop(const Shop* shop) {
    // A shop has at most one voucher: a second call while the first is still held does nothing.
    if (!thePlayer_ || !shop || ownVoucherForShop(shop)) return;
    auto voucher = engine::make<Voucher>();
    voucher->shopName = shop->name;
    voucher->player = thePlayer_.get();
    Change change(*this, "voucher");
    voucher->insertIntoDatabase(database_.get());
    thePlayer_->vouchers.push_back(voucher);
}

void DataManager::removeVoucherForShop(const Shop* shop) {
    if (!thePlayer_ || !shop) return;
    auto& vouchers = thePlayer_->vouchers;
    for (auto it = vouchers.begin(); it != vouchers.end(); ++it) {
        if ((*it)->shopName == shop->name) {
            // The row is deleted while the record is still in the list, and the loop ends there
            // because erase makes the iterator invalid. addVoucherForShop keeps duplicates out, so
            // one match is enough.
            Change change(*this, "voucher");
            (*it)->deleteFromDatabase();
            vouchers.erase(it);
            return;
        }
    }
}

// --- Diagnostics -----------------------------------------------------------------------------

void DataManager::printPlayer() const {
    engine::log("\n\n#DATA_MAN_DB: Printing player:");
    const Player* p = thePlayer_.get();
    if (!p) return;
    engine::log("#DATA_MAN_DB: name: '%s', money: %d, bodyType: %d", p->name.c_str(), p->money, p->bodyType);
    engine::log("#DATA_MAN_DB: lastCity: %d, lastSpinTime: %d, lastChallengeTime: %d, lastJobTime: %d",
                p->lastVisitedCity, p->lastSpinTime, p->lastChallengeUpdateTime, p->lastJobTime);
    engine::log("#DATA_MAN_DB: newCreate: %d, seenTokyo: %d, seenRio: %d", p->newCreate ? 1 : 0,
                p->seenParisPopup, p->seenHawaiiPopup);
    engine::log("#DATA_MAN_DB: owns %d items", static_cast<int>(p->boughtItems.size()));
    for (const auto& item : p->boughtItems)
        engine::log("\t\t#DATA_MAN_DB: owned item: '%s', style: %d", item->name.c_str(), item->boughtStyle);
    engine::log("#DATA_MAN_DB: wears %d items", static_cast<int>(p->wearingItems.size()));
    for (const auto& item : p->wearingItems)
        engine::log("\t\t#DATA_MAN_DB: worn item: '%s', style: %d", item->name.c_str(), item->boughtStyle);
    engine::log("#DATA_MAN_DB: has %d jobs", static_cast<int>(p->startedJobs.size()));
    for (const auto& job : p->startedJobs)
        engine::log("\t\t#DATA_MAN_DB: shop name: '%s', wage: %d, startTime: %d, endTime: %d",
                    job->shopName.c_str(), job->wage, job->startTime, job->endTime);
    engine::log("#DATA_MAN_DB: has %d vouchers", static_cast<int>(p->vouchers.size()));
    for (const auto& voucher : p->vouchers)
        engine::log("\t\t#DATA_MAN_DB: shop name: '%s'", voucher->shopName.c_str());
    engine::log("#DATA_MAN_DB: has %d challenges", static_cast<int>(p->startedChallenges.size()));
    for (const auto& challenge : p->startedChallenges)
        engine::log("\t\t#DATA_MAN_DB: challenge type: '%d'", challenge->challengeType);
}

void DataManager::autoBuyAllItems() {
    // An outer Change around the whole run, so the purchases below open theirs inside it.
    Change all(*this, "development purchases");
    for (size_t c = 0; c < citiesForWorld_.size(); ++c) {
        City* city = userChoseCity(static_cast<int32_t>(c));
        for (size_t s = 0; city && s < city->cityShops.size(); ++s) {
            // userBoughtItem is given an item index but no city or shop, so both have to be made
            // current before it is called.
            Shop* shop = userChoseShop(static_cast<int32_t>(s));
            // Job shops are skipped; in the others each item is bought once in each style, so 10
            // items with 3 styles make 30 calls.
            if (!shop || shop->shoptype == kShopJob) continue;
            for (size_t i = 0; i < shop->shopItems.size(); ++i)
                for (int32_t style = 0; style < shop->stylesPerItem; ++style)
                    userBoughtItem(static_cast<int32_t>(i), style, 0, -1);
        }
    }
    // The loop leaves the last city selected, so the first is chosen again. currentShop_ still
    // holds the last shop visited.
    userChoseCity(0);
}
