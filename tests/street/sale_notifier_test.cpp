// The sale banner: the arrow's swing and its limits, the countdown's refresh, sliding in and out.
#include "StreetFixture.h"

using namespace streettest;

// Checks the sale banner at two levels. The first test calls the static arrow functions alone,
// feeding each angle into arrowPosition() to get the matching place. The fixture tests then take
// the notifier of an opened Paris street through show, update and hide: update() is called
// directly for the countdown text, while runFor() lets the slide play.
TEST(SaleNotifierArrow, PointsStraightDownAtAShopBelowAndStaysNearTheMiddle) {
    const float W = 480, H = 320;
    EXPECT_NEAR(SaleNotifier::arrowAngle({W / 2, 86}, W, H), 0, 1e-4);
    engine::Vec2 mid = SaleNotifier::arrowPosition(0, W, H);
    EXPECT_FLOAT_EQ(mid.x, W / 2);
    EXPECT_FLOAT_EQ(mid.y, 0.91f * H);
    // A shop to the right turns the arrow anticlockwise (negative), to the left clockwise.
    EXPECT_LT(SaleNotifier::arrowAngle({W, 86}, W, H), 0);
    EXPECT_GT(SaleNotifier::arrowAngle({0, 86}, W, H), 0);
    // Shops far outside the window must not push the arrow away: for W = 480 its x stays within
    // 206.4 to 273.6, and its height rises by 0.05 for each unit of angle either way.
    for (float x : {-5000.0f, -100.0f, 0.0f, 1000.0f, 9000.0f}) {
        float a = SaleNotifier::arrowAngle({x, 86}, W, H);
        engine::Vec2 p = SaleNotifier::arrowPosition(a, W, H);
        EXPECT_GE(p.x, 0.43f * W - 1e-3f) << x;
        EXPECT_LE(p.x, 0.57f * W + 1e-3f) << x;
        EXPECT_NEAR(p.y, 0.91f * H + 0.05f * std::fabs(a), 1e-3) << x;
    }
}

class SaleNotifierTest : public StreetTest {};

TEST_F(SaleNotifierTest, SlidesInCountsDownFourTimesASecondAndSlidesOut) {
    StreetLayer* s = openStreet("Paris");
    ASSERT_TRUE(s && s->saleNotifier);
    SaleNotifier* n = s->saleNotifier.get();
    float H = engine::Director::getInstance().getWinSize().height;
    Shop* shop = app->dataManager->getShopsForCurrentCity()[1].get();
    long end = engine::Clock::current().nowSeconds() + 30;
    n->showNotifierForShop(shop, end);
    EXPECT_FLOAT_EQ(n->getPositionY(), 0.3f * H);
    n->update(0.2f);
    EXPECT_EQ(n->getTimeLabel()->getString(), "") << "first text after 0.25 s";
    // 0.2 + 0.05 reaches the quarter second, so the text appears; the clock has not moved since
    // the sale's end was set 30 s ahead.
    n->update(0.05f);
    EXPECT_EQ(n->getTimeLabel()->getString(), GameApp::getTimeTextString(end));
    EXPECT_EQ(n->getTimeLabel()->getString(), "00:30");
    runFor(1);
    EXPECT_NEAR(n->getPositionY(), -0.02f * H, 0.5f);
    // The arrow follows the shop front.
    engine::Vec2 shopAt = s->getRelativePositionOfShop(shop);
    EXPECT_NEAR(n->getArrow()->getRotation(), SaleNotifier::arrowAngle(shopAt, 480, 320), 1e-3);
    // One second of runFor() plus these ten leave 30 - 11 = 19 s, and 0.25 s is enough for a
    // refresh.
    clock->advance(10);
    n->update(0.25f);
    EXPECT_EQ(n->getTimeLabel()->getString(), "00:19");
    n->hideNotifier();
    EXPECT_EQ(n->getShop(), nullptr);
    runFor(1);
    EXPECT_NEAR(n->getPositionY(), 0.3f * H, 0.5f);
    float rot = n->getArrow()->getRotation();
    n->update(1);
    EXPECT_FLOAT_EQ(n->getArrow()->getRotation(), rot) << "a hidden notifier does nothing";
}

TEST_F(SaleNotifierTest, HidingDuringTheSlideInTurnsBackFromWhereItIs) {
    StreetLayer* s = openStreet("Paris");
    ASSERT_TRUE(s);
    SaleNotifier* n = s->saleNotifier.get();
    float H = engine::Director::getInstance().getWinSize().height;
    n->showNotifierForShop(app->dataManager->getShopsForCurrentCity()[0].get(),
                           engine::Clock::current().nowSeconds() + 30);
    runFor(0.3);
    float midway = n->getPositionY();
    EXPECT_LT(midway, 0.3f * H);
    EXPECT_GT(midway, -0.02f * H);
    n->hideNotifier();
    // One frame is enough to show that the banner already climbs from its midway place.
    runFor(1.0 / 60.0);
    EXPECT_GT(n->getPositionY(), midway);
    runFor(1);
    EXPECT_NEAR(n->getPositionY(), 0.3f * H, 0.5f);
}
