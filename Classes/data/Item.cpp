/*
 * Loads, saves and deletes items as rows of two tables with the same columns, playerItems and
 * wearingItems. The public methods pick a table by its SQL constant and hand over to shared
 * helpers, so both tables are read through readColumns and written through insertIntoTable.
 * Loading a single row or inserting one records pk and database in the item, and the delete
 * methods rely on both. One pk field serves both tables, so a delete must match the table the pk
 * came from.
 */
#include "data/Item.h"

#include "data/GameDatabase.h"
#include "data/Player.h"
#include "data/RecordColumns.h"
#include "engine/Log.h"

namespace {
// The column order is the one readColumns indexes, 0 for name to 5 for colour; change both
// together.
const char* const kSelectPlayerItem =
    "SELECT name, buyCost, type, boughtStyle, boughtTime, colour FROM playerItems WHERE pk=?";
const char* const kSelectWearingItem =
    "SELECT name, buyCost, type, boughtStyle, boughtTime, colour FROM wearingItems WHERE pk=?";
// pk comes seventh, after the six columns readColumns takes, so the same indexes fit this query.
const char* const kSelectOwnedItems =
    "SELECT name, buyCost, type, boughtStyle, boughtTime, colour, pk FROM playerItems WHERE playerKey=? "
    "ORDER BY pk";
const char* const kSelectWornItems =
    "SELECT name, buyCost, type, boughtStyle, boughtTime, colour, pk FROM wearingItems WHERE playerKey=? "
    "ORDER BY pk";
// The seven placeholders follow the argument order in insertIntoTable; isWorn is a literal 0 and
// takes no argument.
const char* const kInsertPlayerItem =
    "INSERT INTO playerItems (playerKey, name, buyCost, type, boughtStyle, boughtTime, isWorn, colour) "
    "VALUES (?, ?, ?, ?, ?, ?, 0, ?)";
const char* const kInsertWearingItem =
    "INSERT INTO wearingItems (playerKey, name, buyCost, type, boughtStyle, boughtTime, isWorn, colour) "
    "VALUES (?, ?, ?, ?, ?, ?, 0, ?)";
const char* const kDeletePlayerItem = "DELETE FROM playerItems WHERE pk=?";
const char* const kDeleteWearingItem = "DELETE FROM wearingItems WHERE pk=?";
}  // namespace

const char* Item::getStringForItemType(int32_t type) {
    switch (type) {
        case kItemHair:
            return "Hair";
        case kItemNecklace:
            return "Necklace";
        case kItemMakeup:
            return "Makeup";
        case kItemShoe:
            return "Shoe";
        case kItemTop:
            return "Top";
        case kItemDress:
            return "Dress";
        case kItemPants:
            return "Pants";
        case kItemBag:
            return "Bag";
        case kItemBackground:
            return "Background";
        case kItemHat:
            return "Hat";
        case kItemGlasses:
            return "Glasses";
        case kItemEyeMakeup:
            return "Eye Makeup";
        case kItemMouthMakeup:
            return "Mouth Makeup";
        case kItemScarf:
            return "Scarf";
        case kItemSocks:
            return "Socks";
        case kItemJacket:
            return "Jacket";
        default:
            return "Unknown";
    }
}

// Leaves pk and database alone, so the copy does not take over the source's row. The exclusive
// flags, parentItem and collectionItems are not copied either.
void Item::copyPurchaseFrom(const Item& other) {
    name = other.name;
    buyCost = other.buyCost;
    type = other.type;
    boughtStyle = other.boughtStyle;
    boughtTime = other.boughtTime;
    colour = other.colour;
    player = other.player;
}

bool Item::initFromTable(const char* table, const char* sql, int32_t key, GameDatabase* db) {
    // Set before the query, so a failed load still leaves this key and database in the item, with
    // its other fields unchanged.
    pk = key;
    database = db;
    GameDatabase::Rows rows;
    if (db && db->isOpen()) rows = db->query(sql, {key});
    // Reached with no rows for a null or closed database as well as for an unknown key.
    if (rows.empty()) {
        engine::log("#DB_DB: No rows from init statement");
        return false;
    }
    readColumns(record_columns::RowReader{rows[0], table, key});
    return true;
}

void Item::readColumns(const record_columns::RowReader& r) {
    r.plainName(0, "name", name);
    r.integer(1, "buyCost", buyCost);
    r.integer(2, "type", type);
    r.integer(3, "boughtStyle", boughtStyle);
    r.integer(4, "boughtTime", boughtTime);
    r.integer(5, "colour", colour);
}

std::vector<engine::RefPtr<Item>> Item::loadOwnedBy(int32_t playerKey, GameDatabase* db) {
    return record_columns::rowsOfPlayer<Item>(
        db, "playerItems", kSelectOwnedItems, playerKey,
        [](Item& item, const record_columns::RowReader& r) { item.readColumns(r); });
}

std::vector<engine::RefPtr<Item>> Item::loadWornBy(int32_t playerKey, GameDatabase* db) {
    return record_columns::rowsOfPlayer<Item>(
        db, "wearingItems", kSelectWornItems, playerKey,
        [](Item& item, const record_columns::RowReader& r) { item.readColumns(r); });
}

bool Item::initWithPrimaryKeyPlayerItems(int32_t key, GameDatabase* db) {
    return initFromTable("playerItems", kSelectPlayerItem, key, db);
}

bool Item::initWithPrimaryKeyWearingItems(int32_t key, GameDatabase* db) {
    return initFromTable("wearingItems", kSelectWearingItem, key, db);
}

int32_t Item::insertIntoTable(const char* sql, GameDatabase* db) {
    // Replaced even if the insert is then skipped; in that case the old pk is returned, 0 for a
    // new item.
    database = db;
    if (!db || !db->isOpen()) return pk;
    // An item without an owner is stored under playerKey -1.
    db->query(sql, {player ? player->pk : -1, name, buyCost, type, boughtStyle, boughtTime, colour});
    // Must directly follow the insert, before another one changes which row is last.
    pk = db->getLastRowID();
    return pk;
}

int32_t Item::insertIntoDatabasePlayerItems(GameDatabase* db) {
    return insertIntoTable(kInsertPlayerItem, db);
}

int32_t Item::insertIntoDatabaseWearingItems(GameDatabase* db) {
    return insertIntoTable(kInsertWearingItem, db);
}

void Item::deleteFromDatabasePlayerItems() {
    if (!database || !database->isOpen()) return;
    database->query(kDeletePlayerItem, {pk});
    engine::log("#DB_DB: Deleted item from playerItems with pk %d, name: %s \n", pk, name.c_str());
}

void Item::deleteFromDatabaseWearingItems() {
    if (!database || !database->isOpen()) return;
    database->query(kDeleteWearingItem, {pk});
}
