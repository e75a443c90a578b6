#pragma once
// An item in one of its four roles: on sale in a shop, owned, worn, or a member of an exclusive
// item's collection. Owned and worn items are rows of playerItems / wearingItems.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"

class GameDatabase;
class Player;
namespace record_columns {
struct RowReader;
}

enum ItemCategory : int32_t {
    kItemHair = 0,
    kItemNecklace = 1,
    kItemMakeup = 2,
    kItemShoe = 3,
    kItemTop = 4,
    kItemDress = 5,
    kItemPants = 6,
    kItemBag = 7,
    kItemBackground = 8,
    kItemUnnamed9 = 9,
    kItemHat = 10,
    kItemGlasses = 11,
    kItemEyeMakeup = 12,
    kItemMouthMakeup = 13,
    kItemScarf = 14,
    kItemSocks = 15,
    kItemJacket = 16,
};

class Item : public engine::Ref {
  public:
    std::string name;
    int32_t buyCost = 0;
    int32_t type = 0;
    int32_t boughtStyle = 0;
    int32_t boughtTime = 0;
    int32_t colour = 0;
    bool isExclusive = false;
    bool exclusiveLocked = false;
    Player* player = nullptr;    // owner of an owned / worn row; not retained
    Item* parentItem = nullptr;  // exclusive item of a collection member; not retained
    std::vector<engine::RefPtr<Item>> collectionItems;
    int32_t pk = 0;
    GameDatabase* database = nullptr;

    // Display name of a category; "Unknown" for 9, 17 and above, and negatives.
    static const char* getStringForItemType(int32_t type);

    bool initWithPrimaryKeyPlayerItems(int32_t key, GameDatabase* db);
    bool initWithPrimaryKeyWearingItems(int32_t key, GameDatabase* db);
    // Every owned (worn) row of a player, in the order they were added, read by one statement.
    static std::vector<engine::RefPtr<Item>> loadOwnedBy(int32_t playerKey, GameDatabase* db);
    static std::vector<engine::RefPtr<Item>> loadWornBy(int32_t playerKey, GameDatabase* db);
    int32_t insertIntoDatabasePlayerItems(GameDatabase* db);
    int32_t insertIntoDatabaseWearingItems(GameDatabase* db);
    void deleteFromDatabasePlayerItems();
    void deleteFromDatabaseWearingItems();
    Item* hydrate() { return this; }

    // Where and how large the item's picture is drawn (see ItemPictures for its names).
    // Offset from its slot in a shop window, in design points: callers pass y through
    // convertToiPadFloat. x is 0.
    static engine::Vec2 getShopOffsetForItem(const Item* item);
    static float getShopScalerForItem(const Item* item);
    // Offset of its preview in the wardrobe list, in design points (not converted). x is 0.
    static engine::Vec2 getWardrobeOffsetForItem(const Item* item);
    // A second picture drawn behind the body.
    bool hasBackPart() const;

    // Copies everything a purchase carries (name, cost, type, style, time, colour, owner).
    void copyPurchaseFrom(const Item& other);

  private:
    void readColumns(const record_columns::RowReader& r);
    bool initFromTable(const char* table, const char* sql, int32_t key, GameDatabase* db);
    int32_t insertIntoTable(const char* sql, GameDatabase* db);
};
