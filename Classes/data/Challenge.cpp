/*
 * Moves a player's challenges between memory and the challenges table. Reading goes from a select
 * through readColumns into the fields, whether one row is fetched by its key or all the rows of a
 * player are loaded together. Writing goes the other way: columns lists the fields in the order
 * that the insert and the update both expect. initWithPrimaryKey and insertIntoDatabase store the
 * database pointer that dehydrate and deleteFromDatabase use later, and those two do nothing while
 * it is null or closed.
 */
#include "data/Challenge.h"

#include "data/GameDatabase.h"
#include "data/Player.h"
#include "data/RecordColumns.h"
#include "engine/Log.h"

bool isBuyChallengeExcludedShop(const std::string& shopName) {
    // The comparison is exact and case-sensitive, so a shop spelled both with "&" and with "and"
    // needs an entry for each spelling.
    static const char* const kExcluded[] = {
        "Gown Town",
        "Belle",
        "Glitz & Glam",
        "Glitz and Glam",
        "Hair & Happiness",
        "Hair and Happiness",
        "Red Carpet Mermaid",
        "Aloha Accessory",
        "Devilish Hairdresser",
        "Cutting Room",
        "Tinsel Town",
        "Party Central",
        "Princess Palace",
        "Let's Carnival",
    };
    for (const char* excluded : kExcluded)
        if (shopName == excluded) return true;
    return false;
}

namespace {
const char* const kSelectChallenge =
    "SELECT challengeType, itemName, itemStyle, itemType, reward, originCityName, startViewed, complete, "
    "completeViewed, "
    "cashDropTarget, cashDropCurrent, cityNameToVisit, shopNameToVisit, jobNameToComplete, "
    "outfitCostToPhotograph FROM "
    "challenges WHERE pk=?";
// The key comes last, at index 15, so that indexes 0 to 14 mean the same columns as in
// kSelectChallenge and readColumns can serve both.
const char* const kSelectChallengesOf =
    "SELECT challengeType, itemName, itemStyle, itemType, reward, originCityName, startViewed, complete, "
    "completeViewed, cashDropTarget, cashDropCurrent, cityNameToVisit, shopNameToVisit, jobNameToComplete, "
    "outfitCostToPhotograph, pk FROM challenges WHERE playerKey=? ORDER BY pk";
const char* const kInsertChallenge =
    "INSERT INTO challenges (playerKey, challengeType, itemName, itemStyle, itemType, reward, "
    "originCityName, "
    "startViewed, complete, completeViewed, cashDropTarget, cashDropCurrent, cityNameToVisit, "
    "shopNameToVisit, "
    "jobNameToComplete, outfitCostToPhotograph) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
// Takes the same 16 values in the same order as the insert, then the key as the seventeenth.
const char* const kUpdateChallenge =
    "UPDATE challenges SET playerKey=?, challengeType=?, itemName=?, itemStyle=?, itemType=?, reward=?, "
    "originCityName=?, startViewed=?, complete=?, completeViewed=?, cashDropTarget=?, cashDropCurrent=?, "
    "cityNameToVisit=?, shopNameToVisit=?, jobNameToComplete=?, outfitCostToPhotograph=? WHERE pk=?";
const char* const kDeleteChallenge = "DELETE FROM challenges WHERE pk=?";
}  // namespace

bool Challenge::initWithPrimaryKey(int32_t key, GameDatabase* db) {
    pk = key;
    database = db;
    GameDatabase::Rows rows;
    if (db && db->isOpen()) rows = db->query(kSelectChallenge, {key});
    // A null or closed database ends here just as an unknown key does. pk and database are already
    // set by then; the other fields keep their former values.
    if (rows.empty()) {
        engine::log("#DBG_DB: No rows from init statement");
        return false;
    }
    readColumns(record_columns::RowReader{rows[0], "challenges", key});
    return true;
}

std::vector<engine::RefPtr<Challenge>> Challenge::loadFor(int32_t playerKey, GameDatabase* db) {
    return record_columns::rowsOfPlayer<Challenge>(
        db, "challenges", kSelectChallengesOf, playerKey,
        [](Challenge& challenge, const record_columns::RowReader& r) { challenge.readColumns(r); });
}

// The numbers are positions in the select lists, so a column put in the middle of either statement
// shifts each one after it.
void Challenge::readColumns(const record_columns::RowReader& r) {
    r.integer(0, "challengeType", challengeType);
    r.plainName(1, "itemName", itemName);
    r.integer(2, "itemStyle", itemStyle);
    r.integer(3, "itemType", itemType);
    r.integer(4, "reward", reward);
    originCityName = r.text(5);
    r.flag(6, "startViewed", startViewed);
    r.flag(7, "complete", complete);
    r.flag(8, "completeViewed", completeViewed);
    r.integer(9, "cashDropTarget", cashDropTarget);
    r.integer(10, "cashDropCurrent", cashDropCurrent);
    cityNameToVisit = r.text(11);
    shopNameToVisit = r.text(12);
    jobNameToComplete = r.text(13);
    r.integer(14, "outfitCostToPhotograph", outfitCostToPhotograph);
}

namespace {
std::vector<GameDatabase::Param> columns(const Challenge& c) {
    // A challenge without a player is stored under playerKey -1, where loading by a player's own
    // key does not find it.
    return {c.player ? c.player->pk : -1,
            c.challengeType,
            c.itemName,
            c.itemStyle,
            c.itemType,
            c.reward,
            c.originCityName,
            c.startViewed,
            c.complete,
            c.completeViewed,
            c.cashDropTarget,
            c.cashDropCurrent,
            c.cityNameToVisit,
            c.shopNameToVisit,
            c.jobNameToComplete,
            c.outfitCostToPhotograph};
}
}  // namespace

int32_t Challenge::insertIntoDatabase(GameDatabase* db) {
    database = db;
    // With no open database the old pk comes back, which is 0 for a challenge that was never
    // stored.
    if (!db || !db->isOpen()) return pk;
    db->query(kInsertChallenge, columns(*this));
    // Has to follow the insert directly, as another insert on the same connection would replace
    // the id.
    pk = db->getLastRowID();
    return pk;
}

void Challenge::dehydrate() {
    if (!database || !database->isOpen()) return;
    auto params = columns(*this);
    params.emplace_back(pk);
    database->query(kUpdateChallenge, params);
}

void Challenge::deleteFromDatabase() {
    if (!database || !database->isOpen()) return;
    // The object itself stays, pk included; taking it out of the player's list is left to the
    // caller.
    database->query(kDeleteChallenge, {pk});
}
