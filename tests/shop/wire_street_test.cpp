// The street and the shop window together: a tap on a front opens the window over the cleared
// street, leaving it brings the street back where it was, and the exclusive panel's leave
// reaches the open window.
#include "../street/StreetFixture.h"
#include "data/DataManager.h"
#include "shop/ExclusiveLayer.h"
#include "shop/ShopWindowLayer.h"

namespace {

class ShopWireTest : public streettest::StreetTest {
  protected:
    // The street of `cityName` through the shell, so that the leave routes reach it.
    bool openGameStreet(const std::string& cityName) {
        DataManager& dm = *app->dataManager;
        if (!dm.getThePlayer()) dm.createPlayer("Ann", 1, 0);
        dm.getThePlayer()->newCreate = false;
        runGameScene();
        app->userChoseCity(cityNamed(cityName));
        runFor(1.5);
        street = dynamic_cast<StreetLayer*>(app->gameScene->currentLayer.get());
        return street && street->isStreetLoaded();
    }

    ShopWindowLayer* window() const { return dynamic_cast<ShopWindowLayer*>(street->shopLayer.get()); }

    // Taps the first regular shop's front of the first segment; its index, or -1.
    int tapRegularFront() {
        const auto& shops = app->dataManager->getShopsForCurrentCity();
        for (const auto& seg : street->getSegments())
            for (const auto& front : seg->getShopFronts()) {
                int i = front->getTag();
                if (i < 0 || i >= static_cast<int>(shops.size()) || shops[i]->shoptype != kShopRegular)
                    continue;
                engine::Vec2 p = screentest::centreOf(front.get());
                auto& d = engine::Director::getInstance();
                d.dispatchTouchesBegan({{1, p}});
                d.dispatchTouchesEnded({{1, p}});
                return i;
            }
        return -1;
    }
};

TEST_F(ShopWireTest, FrontOpensTheShopAndLeavingReloadsTheStreetWhereItWas) {
    ASSERT_TRUE(openGameStreet("Newyork"));
    street->getParallaxNode()->setPositionX(-123);
    street->updateBuildingPositions();
    float before = street->getParallaxNode()->getPositionX();
    int index = tapRegularFront();
    ASSERT_GE(index, 0);
    runFor(1.5);
    ShopWindowLayer* w = window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getParent(), street);
    EXPECT_EQ(w->getZOrder(), ShopWindowLayer::kDepth);
    EXPECT_EQ(w->shop, app->dataManager->getShopsForCurrentCity()[index].get());
    EXPECT_FALSE(w->isSaleShop);
    EXPECT_FALSE(street->isStreetLoaded()) << "the street is cleared under the shop";
    EXPECT_EQ(street->topScreenName(), "ShopWindowLayer");

    // The street's back key is the shop's back button.
    street->doBackKeyAction();
    runFor(1.5);
    EXPECT_EQ(street->shopLayer, nullptr);
    runFor(1.5);
    EXPECT_TRUE(street->isStreetLoaded());
    EXPECT_TRUE(street->getControlsOn());
    EXPECT_LT(street->getWorkHUD()->getBoundingBox().maxY(), 0.0f) << "no shift: the work display stays away";
    // The street comes back where it was (it nudges itself one point on every rebuild).
    EXPECT_NEAR(street->getParallaxNode()->getPositionX(), before - 1, 0.5f);
}

TEST_F(ShopWireTest, ExclusiveLeaveReachesTheOpenWindow) {
    ASSERT_TRUE(openGameStreet("Newyork"));
    // Without a window the leave is only logged.
    app->userLeftExclusive();
    EXPECT_TRUE(log.contains("#DBG_STREET: userLeftExclusive without a shop window"));
    ASSERT_GE(tapRegularFront(), 0);
    runFor(1.5);
    ShopWindowLayer* w = window();
    ASSERT_NE(w, nullptr);
    w->exclusiveLayer = engine::make<ExclusiveLayer>();
    w->addChild(w->exclusiveLayer, 100);
    w->setControlsOn(false);
    app->userLeftExclusive();
    EXPECT_EQ(w->exclusiveLayer, nullptr);
    EXPECT_TRUE(w->getControlsOn());
}

}  // namespace
