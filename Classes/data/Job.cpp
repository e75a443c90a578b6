/*
 * Reads, adds and removes shifts in the jobs table. Loading one shift by key and loading a
 * player's whole list both fill a record through readColumns, so the two SELECTs must list their
 * first five columns in the same order. A record remembers the database it was read from or
 * inserted into, and deletion goes through that one.
 */
#include "data/Job.h"

#include "data/GameDatabase.h"
#include "data/Player.h"
#include "data/RecordColumns.h"
#include "engine/Log.h"

namespace {
const char* const kSelectJob = "SELECT playerKey, shopName, wage, startTime, endTime FROM jobs WHERE pk=?";
// pk comes last because rowsOfPlayer takes the key from the end of the row.
const char* const kSelectJobsOf =
    "SELECT playerKey, shopName, wage, startTime, endTime, pk FROM jobs WHERE playerKey=? ORDER BY pk";
const char* const kInsertJob =
    "INSERT INTO jobs (playerKey, shopName, wage, startTime, endTime) VALUES (?, ?, ?, ?, ?)";
const char* const kDeleteJob = "DELETE FROM jobs WHERE pk=?";
}  // namespace

bool Job::initWithPrimaryKey(int32_t key, GameDatabase* db) {
    // Key and database are set even when no row is found.
    pk = key;
    database = db;
    GameDatabase::Rows rows;
    if (db && db->isOpen()) rows = db->query(kSelectJob, {key});
    if (rows.empty()) {
        engine::log("#DB_DB: No rows from init statement");
        return false;
    }
    readColumns(record_columns::RowReader{rows[0], "jobs", key});
    return true;
}

void Job::readColumns(const record_columns::RowReader& r) {
    r.integer(0, "playerKey", playerKey);
    shopName = r.text(1);
    r.integer(2, "wage", wage);
    r.integer(3, "startTime", startTime);
    r.integer(4, "endTime", endTime);
}

std::vector<engine::RefPtr<Job>> Job::loadFor(int32_t playerKey, GameDatabase* db) {
    return record_columns::rowsOfPlayer<Job>(
        db, "jobs", kSelectJobsOf, playerKey,
        [](Job& job, const record_columns::RowReader& r) { job.readColumns(r); });
}

int32_t Job::insertIntoDatabase(GameDatabase* db) {
    database = db;
    if (!db || !db->isOpen()) return pk;
    // The owner's key comes from the player pointer, not from playerKey; without a player, -1 is
    // stored.
    db->query(kInsertJob, {player ? player->pk : -1, shopName, wage, startTime, endTime});
    pk = db->getLastRowID();
    return pk;
}

void Job::deleteFromDatabase() {
    if (!database || !database->isOpen()) return;
    database->query(kDeleteJob, {pk});
}
