/*
 * Keeps the player's record in the players table and the day of the last allowance in a table of
 * its own. initWithPrimaryKey or insertIntoDatabase ties the object to a key and a database;
 * saving, deleting and the allowance calls then work through those two and do not touch the save
 * while the database is null or closed. The lists of items, jobs, challenges and vouchers are not
 * read or written here.
 */
#include "data/Player.h"

#include "data/GameDatabase.h"
#include "data/RecordColumns.h"
#include "engine/Log.h"

namespace {
// The position of a column here is the index initWithPrimaryKey reads it at, 0 to 8; a column put
// in the middle shifts the ones after it.
const char* const kSelectPlayer =
    "SELECT name, money, bodyType, lastVisitedCity, lastSpinTime, lastChallengeUpdateTime, lastJobTime, "
    "seenParisPopup, "
    "seenHawaiiPopup FROM players WHERE pk=?";
const char* const kInsertPlayer =
    "INSERT INTO players (name, money, bodyType, lastVisitedCity, lastSpinTime, lastChallengeUpdateTime, "
    "lastJobTime, "
    "seenParisPopup, seenHawaiiPopup) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";
// Nine fields and then pk for the WHERE: dehydrate binds its values in this order.
const char* const kUpdatePlayer =
    "UPDATE players SET name=?, money=?, bodyType=?, lastVisitedCity=?, lastSpinTime=?, "
    "lastChallengeUpdateTime=?, "
    "lastJobTime=?, seenParisPopup=?, seenHawaiiPopup=? WHERE pk=?";
const char* const kDeletePlayer = "DELETE FROM players WHERE pk=?";
const char* const kSelectAllowanceDay =
    "SELECT paidDay FROM allowances WHERE playerKey=? ORDER BY pk DESC LIMIT 1";
const char* const kDeleteAllowanceDay = "DELETE FROM allowances WHERE playerKey=?";
const char* const kInsertAllowanceDay = "INSERT INTO allowances (playerKey, paidDay) VALUES (?, ?)";
}  // namespace

bool Player::initWithPrimaryKey(int32_t key, GameDatabase* db) {
    pk = key;
    database = db;
    GameDatabase::Rows rows;
    if (db && db->isOpen()) rows = db->query(kSelectPlayer, {key});
    if (rows.empty()) {
        engine::log("#DB_DB: No rows from init statement");
        return false;
    }
    record_columns::RowReader r{rows[0], "players", key};
    name = r.text(0);
    r.integer(1, "money", money);
    r.integer(2, "bodyType", bodyType);
    r.integer(3, "lastVisitedCity", lastVisitedCity);
    r.integer(4, "lastSpinTime", lastSpinTime);
    r.integer(5, "lastChallengeUpdateTime", lastChallengeUpdateTime);
    r.integer(6, "lastJobTime", lastJobTime);
    r.integer(7, "seenParisPopup", seenParisPopup);
    r.integer(8, "seenHawaiiPopup", seenHawaiiPopup);
    return true;
}

int32_t Player::insertIntoDatabase(GameDatabase* db) {
    database = db;
    if (!db || !db->isOpen()) return pk;
    db->query(kInsertPlayer, {name, money, bodyType, lastVisitedCity, lastSpinTime, lastChallengeUpdateTime,
                              lastJobTime, seenParisPopup, seenHawaiiPopup});
    pk = db->getLastRowID();
    return pk;
}

// Writes the whole row, changed or not; newCreate and allowanceDay are not part of it.
void Player::dehydrate() {
    if (!database || !database->isOpen()) return;
    database->query(kUpdatePlayer,
                    {name, money, bodyType, lastVisitedCity, lastSpinTime, lastChallengeUpdateTime,
                     lastJobTime, seenParisPopup, seenHawaiiPopup, pk});
}

void Player::readAllowanceDay() {
    // Reset first, so a closed database, a player without a row or an unreadable day leaves -1 and
    // not the day read before.
    allowanceDay = -1;
    if (!database || !database->isOpen()) return;
    GameDatabase::Rows rows = database->query(kSelectAllowanceDay, {pk});
    if (rows.empty()) return;
    record_columns::RowReader{rows[0], "allowances", pk}.integer(0, "paidDay", allowanceDay);
}

void Player::writeAllowanceDay() {
    if (!database || !database->isOpen()) return;
    // Deleting first leaves the player one row instead of adding one per payment; the read takes
    // the newest row by pk, should there be several.
    database->query(kDeleteAllowanceDay, {pk});
    database->query(kInsertAllowanceDay, {pk, allowanceDay});
}

void Player::deleteFromDatabase() {
    if (!database || !database->isOpen()) return;
    database->query(kDeletePlayer, {pk});
    engine::log("#DB_DB: Deleted player from db with pk %d, name: %s", pk, name.c_str());
}
