/*
 * Loads, adds and deletes rows of the vouchers table. A voucher is filled either by its key or
 * through loadFor(), and both ways end in readColumns(). Deleting goes through the database
 * pointer that loading by key or inserting has set.
 */
#include "data/Voucher.h"

#include "data/GameDatabase.h"
#include "data/Player.h"
#include "data/RecordColumns.h"
#include "engine/Log.h"

namespace {
const char* const kSelectVoucher = "SELECT playerKey, shopName FROM vouchers WHERE pk=?";
const char* const kSelectVouchersOf =
    "SELECT playerKey, shopName, pk FROM vouchers WHERE playerKey=? ORDER BY pk";
const char* const kInsertVoucher = "INSERT INTO vouchers (playerKey, shopName) VALUES (?, ?)";
const char* const kDeleteVoucher = "DELETE FROM vouchers WHERE pk=?";
}  // namespace

bool Voucher::initWithPrimaryKey(int32_t key, GameDatabase* db) {
    pk = key;
    database = db;
    GameDatabase::Rows rows;
    if (db && db->isOpen()) rows = db->query(kSelectVoucher, {key});
    if (rows.empty()) {
        engine::log("#DB_DB: No rows from init statement");
        return false;
    }
    readColumns(record_columns::RowReader{rows[0], "vouchers", key});
    return true;
}

// Columns are read by position, so both SELECT statements must begin with playerKey, shopName in
// that order.
void Voucher::readColumns(const record_columns::RowReader& r) {
    r.integer(0, "playerKey", playerKey);
    shopName = r.text(1);
}

std::vector<engine::RefPtr<Voucher>> Voucher::loadFor(int32_t playerKey, GameDatabase* db) {
    return record_columns::rowsOfPlayer<Voucher>(
        db, "vouchers", kSelectVouchersOf, playerKey,
        [](Voucher& voucher, const record_columns::RowReader& r) { voucher.readColumns(r); });
}

// With no open database the old pk is returned and no row is added. A voucher without a player is
// stored under playerKey -1.
int32_t Voucher::insertIntoDatabase(GameDatabase* db) {
    database = db;
    if (!db || !db->isOpen()) return pk;
    db->query(kInsertVoucher, {player ? player->pk : -1, shopName});
    pk = db->getLastRowID();
    return pk;
}

void Voucher::deleteFromDatabase() {
    if (!database || !database->isOpen()) return;
    database->query(kDeleteVoucher, {pk});
}
