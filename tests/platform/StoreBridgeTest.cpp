// The store bridge: product list, prices, rewards, purchase bounds and the store's answers.
#include <gmock/gmock.h>

#include "PlatformTestSupport.h"

namespace {
// Stands in for the game's side of the store, which hears a purchase answer as product id,
// notification id and state.
class StoreDelegate : public IAPWrapperXDelegate {
  public:
    MOCK_METHOD(void, iapGotResponse, (const char*, const char*, int), (override));
};
}  // namespace

// An index is simply the position in which a product was added, and the reward is the third
// argument of addProduct. The log line gives the new count with the id added last.
TEST_F(BridgeTest, AddingProductsKeepsOrderRewardsAndLogsTheCount) {
    addThreeProducts();
    EXPECT_TRUE(log.contains("#DBG_IAP cpp 3 products have been added (com.trendora.world.coins_45000)"));
    ASSERT_EQ(IAPWrapperX::getProductCount(), 3);
    EXPECT_EQ(IAPWrapperX::getProductIdAtIndex(0), "com.trendora.world.coins_1000");
    EXPECT_EQ(IAPWrapperX::getRewardAtIndex(1), 5000);
    EXPECT_EQ(IAPWrapperX::getRewardWithProductId("com.trendora.world.coins_45000"), 45000);
    EXPECT_EQ(IAPWrapperX::getIndexWithProductId("com.trendora.world.coins_5000"), 1);
    // Price and title are empty until the store sends item data. That differs from \"na\", which
    // means there is no such product.
    EXPECT_EQ(IAPWrapperX::getLocalPriceAtIndex(0), "");
    EXPECT_EQ(IAPWrapperX::getLocalTitleAtIndex(0), "");
    EXPECT_EQ(IAPWrapperX::sharedInstance()->products()[2].kind, 0);
}

// Text queries answer \"na\" and number queries -1, so callers can tell a bad index without an
// exception. Index 3 is the closest case: it equals the count and is the first one past the end.
TEST_F(BridgeTest, QueriesOutsideTheListAnswerTheirMarkers) {
    addThreeProducts();
    for (int index : {-1, 3, 100}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(IAPWrapperX::getProductIdAtIndex(index), "na");
        EXPECT_EQ(IAPWrapperX::getLocalTitleAtIndex(index), "na");
        EXPECT_EQ(IAPWrapperX::getLocalPriceAtIndex(index), "na");
        EXPECT_EQ(IAPWrapperX::getRewardAtIndex(index), -1);
    }
    // The ending coins_1000 is on the list, but under another prefix, so a lookup has to compare
    // the whole id.
    EXPECT_EQ(IAPWrapperX::getIndexWithProductId("com.other.coins_1000"), -1);
    EXPECT_EQ(IAPWrapperX::getLocalPriceWithProductId("com.other.coins_1000"), "na");
    EXPECT_EQ(IAPWrapperX::getRewardWithProductId("com.other.coins_1000"), -1);
}

// The list price comes from the id alone: no products are added here, and x.coins_25000 has a
// price whatever its prefix. x.coins_250 has none, so a shorter amount must not match the start of
// a longer one. The currency is GBP even where the price is 0.
TEST_F(BridgeTest, ListPricesAndCurrency) {
    struct Case {
        const char* id;
        float price;
    } cases[] = {
        {"com.trendora.world.coins_1000", 0.79f},
        {"com.trendora.world.coins_5000", 2.99f},
        {"com.trendora.world.coins_45000", 14.99f},
        {"x.coins_25000", 7.99f},
        {"x.coins_250", 0.0f},
        {"", 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_FLOAT_EQ(IAPWrapperX::getPriceWithProductId(c.id), c.price);
        EXPECT_EQ(IAPWrapperX::getCurrencyWithProductId(c.id), "GBP");
    }
}

// The host call takes exactly three product ids. With two products the request is logged but not
// sent; with four it is sent once, still with three arguments, so one product is left out.
TEST_F(BridgeTest, RequestProductsNeedsThreeProducts) {
    IAPWrapperX::addProduct("a.coins_1000", 0, 1000);
    IAPWrapperX::addProduct("a.coins_5000", 0, 5000);
    IAPWrapperX::requestProducts();
    EXPECT_TRUE(log.contains("#DBG_IAP cpp requesting item data for products, 2 in list"));
    EXPECT_TRUE(host->callsOf("iapRequestItemData").empty());
    IAPWrapperX::addProduct("a.coins_45000", 0, 45000);
    IAPWrapperX::addProduct("a.coins_99", 0, 99);
    IAPWrapperX::requestProducts();
    ASSERT_EQ(host->callsOf("iapRequestItemData").size(), 1u);
    EXPECT_EQ(host->callsOf("iapRequestItemData")[0].args.size(), 3u);
}

TEST_F(BridgeTest, RequestPurchaseOutsideTheListAnswersFalseWithoutTheHost) {
    addThreeProducts();
    // Primed with true so that the false answers below can only come from the bridge's own bounds
    // check.
    host->answer("iapRequestPurchase", true);
    EXPECT_FALSE(IAPWrapperX::requestPurchase(3, 1));
    EXPECT_FALSE(IAPWrapperX::requestPurchase(-1, 1));
    EXPECT_TRUE(host->callsOf("iapRequestPurchase").empty());
    EXPECT_TRUE(log.contains("#DBG_IAP cpp requesting purchase of product index 3 of 3"));

    // Index 2 is the last valid one. From here on the result is the host's own answer, passed
    // through both ways.
    EXPECT_TRUE(IAPWrapperX::requestPurchase(2, 1));
    EXPECT_TRUE(log.contains("#DBG_IAP cpp purchase product id is 'com.trendora.world.coins_45000'"));
    EXPECT_TRUE(log.contains("#DBG_IAP cpp request ok? 1"));
    host->answer("iapRequestPurchase", false);
    EXPECT_FALSE(IAPWrapperX::requestPurchase(0, 1));
    EXPECT_TRUE(log.contains("#DBG_IAP cpp request ok? 0"));
}

// The price text is stored as it arrives, currency sign included, and is then found by index and
// by id. An id that is not on the list is logged as received but changes no entry and adds none.
TEST_F(BridgeTest, ItemDataSetsThePriceOfAKnownProductOnly) {
    addThreeProducts();
    IAPWrapperX::iapItemDataRecieved("com.trendora.world.coins_5000", "£2.99");
    EXPECT_TRUE(
        log.contains("#DBG_IAP cpp item data received, productId: 'com.trendora.world.coins_5000', "
                     "priceStr: '£2.99'"));
    EXPECT_TRUE(log.contains("#DBG_IAP cpp matched product in list at index 1"));
    EXPECT_EQ(IAPWrapperX::getLocalPriceAtIndex(1), "£2.99");
    EXPECT_EQ(IAPWrapperX::getLocalPriceWithProductId("com.trendora.world.coins_5000"), "£2.99");

    // auto makes a copy, so this is a snapshot that the next call cannot alter.
    auto before = IAPWrapperX::sharedInstance()->products();
    // Needed because the first half has already logged a \"matched product\" line, which would
    // fail the check below.
    log.clear();
    IAPWrapperX::iapItemDataRecieved("com.unknown.coins_1000", "£9.99");
    EXPECT_FALSE(log.contains("matched product"));
    auto after = IAPWrapperX::sharedInstance()->products();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].localPrice, before[i].localPrice);
}

// Without a delegate the response is only logged; with one, the three values are passed on
// unchanged.
TEST_F(BridgeTest, StoreResponsesGoToTheDelegateOrAreLogged) {
    IAPWrapperX::iapResponseRecieved("p", "n", 0);
    EXPECT_TRUE(log.contains("#DBG_IAP cpp delegate is NULL, can't tell delegate anything"));

    StoreDelegate d;
    IAPWrapperX::sharedInstance()->setDelegate(&d);
    EXPECT_CALL(d, iapGotResponse(testing::StrEq("com.trendora.world.coins_5000"), testing::StrEq("n-1"), 2));
    IAPWrapperX::iapResponseRecieved("com.trendora.world.coins_5000", "n-1", 2);
    EXPECT_TRUE(
        log.contains("#DBG_IAP cpp response received, productId: 'com.trendora.world.coins_5000', "
                     "notificationId: 'n-1', state: 2"));
}
