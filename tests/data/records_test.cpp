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
    const Case cases[] = {{0, "Hair"},        {1, "Necklace"},      {2, "Makeup"},         {3, "Shoe"},
                          {4, "Top"},         {5, "Dress"},         {6, "Pants"},          {7, "Bag"},
                          {8, "Background"},  {9, "Unknown"},       {10, "Hat"},           {11, "Glasses"},
                          {12, "Eye Makeup"}, {13, "Mouth Makeup"}, {14, "Scarf"},         {15, "Socks"},
                          {16, "Jacket"},     {17, "Unknown"},      {20, "Unknown"},       {-1, "Unknown"}};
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
    EXPECT_EQ(item.hydrate(), &item);

    Shop shop;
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
    member->parentItem = exclusive.get();
    exclusive->collectionItems.push_back(member);
    EXPECT_EQ(member->referenceCount(), 2);
    member.reset();
    EXPECT_EQ(exclusive->collectionItems[0]->referenceCount(), 1);
}
