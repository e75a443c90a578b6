// Record defaults and the category names.
#include <gtest/gtest.h>

#include "data/Challenge.h"
#include "data/Item.h"
#include "data/Job.h"
#include "data/Shop.h"

TEST(Records, CategoryDisplayNames) {
    struct Case {
        int32_t type;
        const char* name;
    };
    // The numbers have a gap: 9 sits between named categories and has no name, and values past 16
    // or below 0 are treated the same way.
    const Case cases[] = {{0, "Hair"},        {1, "Necklace"},      {2, "Makeup"},   {3, "Shoe"},
                          {4, "Top"},         {5, "Dress"},         {6, "Pants"},    {7, "Bag"},
                          {8, "Background"},  {9, "Unknown"},       {10, "Hat"},     {11, "Glasses"},
                          {12, "Eye Makeup"}, {13, "Mouth Makeup"}, {14, "Scarf"},   {15, "Socks"},
                          {16, "Jacket"},     {17, "Unknown"},      {20, "Unknown"}, {-1, "Unknown"}};
    for (const Case& c : cases) EXPECT_STREQ(Item::getStringForItemType(c.type), c.name) << c.type;
}

TEST(Records, NewRecordsStartEmpty) {
    Item item;
    EXPECT_EQ(item.buyCost, 0);
    EXPECT_EQ(item.colour, 0);
    EXPECT_FALSE(item.isExclusive);
    EXPECT_FALSE(item.exclusiveLocked);
    EXPECT_EQ(item.player, nullptr);
    EXPECT_EQ(item.parentItem, nullptr);
    // Hydrating answers the very same object, not another record.
    EXPECT_EQ(item.hydrate(), &item);

    Shop shop;
    // Not every default is zero: a shop starts with four styles for each item.
    EXPECT_EQ(shop.stylesPerItem, 4);
    EXPECT_EQ(shop.kimonoNumCategories, 0);

    Job job;
    EXPECT_EQ(job.wage, 0);
    EXPECT_EQ(job.startTime, 0);
    EXPECT_EQ(job.shopName, "");

    Challenge c;
    EXPECT_EQ(c.itemName, "");
    EXPECT_EQ(c.reward, 0);
    EXPECT_FALSE(c.complete);
}

TEST(Records, CollectionsHoldTheirRecords) {
    auto exclusive = engine::make<Item>();
    engine::RefPtr<Item> member = engine::make<Item>();
    // The member points back at the exclusive, while the exclusive holds the member through its
    // collection.
    member->parentItem = exclusive.get();
    exclusive->collectionItems.push_back(member);
    // One reference is the local variable and the other is the copy in the collection. After the
    // reset the collection alone keeps the member alive.
    EXPECT_EQ(member->referenceCount(), 2);
    member.reset();
    EXPECT_EQ(exclusive->collectionItems[0]->referenceCount(), 1);
}

namespace {
// The default name serves the tests where the type decides, and the tests about names pass their
// own.
Item itemOf(int32_t type, const char* name = "Plain_Item01") {
    Item item;
    item.type = type;
    item.name = name;
    return item;
}
}  // namespace

TEST(Records, ShopOffsetByType) {
    // Type 17 has no category name and gets the same -96 as a top.
    const std::pair<int32_t, float> cases[] = {
        {kItemHair, -98}, {kItemNecklace, -100}, {kItemDress, -90}, {kItemBag, -84},
        {kItemHat, -100}, {kItemGlasses, -100},  {kItemTop, -96},   {17, -96}};
    for (auto [type, y] : cases) {
        Item item = itemOf(type);
        EXPECT_EQ(Item::getShopOffsetForItem(&item).y, y) << type;
        EXPECT_EQ(Item::getShopOffsetForItem(&item).x, 0) << type;
    }
}

TEST(Records, ShopScaleByName) {
    // The item number counts as well as the shop: in the carnival shop Item01 gives 0.75 and
    // Item04 gives 0.95. A name that no rule matches keeps the scale 1.0. The type is a dress
    // throughout, so the name alone makes the difference.
    const std::pair<const char*, float> cases[] = {
        {"Rio_forest_Item04", 0.85f},
        {"Rio_wheel_rio_Item08", 0.85f},
        {"Rio_carnivaldress_Cat1_Item01", 0.75f},
        {"Rio_carnivaldress_Cat1_Item04", 0.95f},
        {"Tokyo_kimono_Cat4_Item03", 0.9f},
        {"Tokyo_kimono_Cat4_Item04", 0.8f},
        {"Tokyo_kimono_Cat4_Item02", 1.0f},
        {"Paris_belle_Item06", 1.0f},
    };
    for (auto [name, scale] : cases) {
        Item item = itemOf(kItemDress, name);
        EXPECT_FLOAT_EQ(Item::getShopScalerForItem(&item), scale) << name;
    }
}

TEST(Records, WardrobeOffsetRulesInOrder) {
    struct Case {
        int32_t type;
        const char* name;
        float y;
    };
    // Rules for a name win over the general one for a type: hair is normally at -20, but the slot
    // machine's Item01 is at -25 and its Item04 at 0. The type still counts, since
    // Paris_belle_Item06 gives -20 as a necklace and 16 as a dress.
    const Case cases[] = {
        {kItemHair, "Tokyo_slot_machine_Item01", -25},
        {kItemHair, "Tokyo_slot_machine_Item04", 0},
        {kItemHair, "Tokyo_cos_players_Item06", 0},
        {kItemHair, "Paris_belle_Item06", -20},
        {kItemHat, "Tokyo_slot_machine_Item15", 0},
        {kItemHat, "Hat_Item01", -20},
        {kItemNecklace, "Paris_belle_Item06", -20},
        {kItemDress, "Paris_belle_Item06", 16},
        {kItemShoe, "Unlisted_Item01", 0},
        {kItemTop, "Hawaii_red_carpet_Item06", -5},
        {kItemTop, "Rio_slots_rio_Item19", -10},
        {kItemTop, "Rio_slots_rio_Item02", 0},
        {kItemBag, "Hawaii_boardorama_Item06", -30},
        {kItemTop, "Newyork_daily_Item01", -24},
    };
    for (const Case& c : cases) {
        Item item = itemOf(c.type, c.name);
        EXPECT_EQ(Item::getWardrobeOffsetForItem(&item).y, c.y) << c.name << " type " << c.type;
    }
    // The type is the same in both checks, so the item number in the name decides.
    Item back = itemOf(kItemDress, "Rio_forest_Item06");
    EXPECT_TRUE(back.hasBackPart());
    EXPECT_FALSE(itemOf(kItemDress, "Rio_forest_Item05").hasBackPart());
}
