// The rotating sale on its own, on plain clock seconds: a sale starts strictly after its time,
// only ever on a regular shop, lasts 30 seconds and ends strictly after its end; a city without
// a regular shop has none.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <set>

#include "data/Shop.h"
#include "street/SaleTimer.h"

namespace {

// Runs the sale timer on hand-picked seconds, with no street or clock behind it. Each test builds
// its shops with shopOf(), calls reset(1000), reads nextSaleTime() and passes times around it to
// update(), which starts and ends sales. Expected values are worked out from the time drawn, so
// reset() must come first.
engine::RefPtr<Shop> shopOf(const char* name, int32_t type) {
    auto shop = engine::make<Shop>();
    shop->name = name;
    shop->shoptype = type;
    return shop;
}

}  // namespace

TEST(SaleTimer, StartsAndEndsStrictlyAfterItsTimesOnRegularShopsOnly) {
    // A fixed seed makes draws from the drand48 family repeat from run to run.
    srand48(7);
    std::vector<engine::RefPtr<Shop>> shops = {shopOf("Work", kShopJob), shopOf("Belle", kShopRegular),
                                               shopOf("Wheel", kShopWheel), shopOf("Glam", kShopRegular)};
    SaleTimer sale;
    sale.reset(1000);
    std::set<std::string> onSale;
    for (int round = 0; round < 12; ++round) {
        int32_t next = sale.nextSaleTime();
        // The first wait counts from the reset, later ones from the update that ended the last
        // sale. With next = 1040 the sale starts at 1041, is still on at 1071 and ends at 1072, so
        // the next time lies in 1102 to 1131.
        EXPECT_GE(next - (round ? sale.saleEndTime() + 1 : 1000), 30) << round;
        EXPECT_LE(next - (round ? sale.saleEndTime() + 1 : 1000), 59) << round;
        EXPECT_FALSE(sale.update(next, shops, nullptr, 0));
        EXPECT_FALSE(sale.isActive()) << "not at its time";
        EXPECT_TRUE(sale.update(next + 1, shops, nullptr, 0));
        ASSERT_TRUE(sale.isActive());
        ASSERT_TRUE(sale.shop());
        EXPECT_EQ(sale.shop()->shoptype, kShopRegular);
        EXPECT_EQ(sale.saleEndTime(), next + 1 + SaleTimer::kSaleLength);
        onSale.insert(sale.shop()->name);
        sale.update(sale.saleEndTime(), shops, nullptr, 0);
        EXPECT_TRUE(sale.isActive()) << "still on at its end time";
        sale.update(sale.saleEndTime() + 1, shops, nullptr, 0);
        EXPECT_FALSE(sale.isActive());
        EXPECT_FALSE(sale.shop());
    }
    EXPECT_EQ(onSale.size(), 2u) << "the sale moves between the regular shops";
}

TEST(SaleTimer, ACityWithoutARegularShopHasNoSaleAndLooksAgainLater) {
    std::vector<engine::RefPtr<Shop>> shops = {shopOf("Work", kShopJob), shopOf("Wheel", kShopWheel)};
    SaleTimer sale;
    sale.reset(1000);
    int32_t next = sale.nextSaleTime();
    EXPECT_FALSE(sale.update(next + 1, shops, nullptr, 0));
    EXPECT_FALSE(sale.isActive());
    // The failed attempt draws a new wait from its own second: tried at 1041, the next time is
    // 1071 to 1100.
    EXPECT_GE(sale.nextSaleTime(), next + 1 + 30);
    EXPECT_LE(sale.nextSaleTime(), next + 1 + 59);
}

TEST(SaleTimer, OnlyARunningSaleMovesToAnotherShop) {
    std::vector<engine::RefPtr<Shop>> shops = {shopOf("Belle", kShopRegular)};
    // Not in the list given to update(); moveTo() takes it all the same.
    auto other = shopOf("Glam", kShopRegular);
    SaleTimer sale;
    sale.reset(1000);
    EXPECT_FALSE(sale.moveTo(other.get(), nullptr));
    sale.update(sale.nextSaleTime() + 1, shops, nullptr, 0);
    int32_t end = sale.saleEndTime();
    EXPECT_TRUE(sale.moveTo(other.get(), nullptr));
    EXPECT_EQ(sale.shop(), other.get());
    EXPECT_EQ(sale.saleEndTime(), end) << "for the rest of its time";
}
