#pragma once
// A player standing in a city's street, on the headless game of the screen tests.
#include <cmath>
#include <string>

#include "../screens/ScreenFixture.h"
#include "data/City.h"
#include "data/Player.h"
#include "data/Shop.h"
#include "street/SaleNotifier.h"
#include "street/StreetLayer.h"
#include "street/StreetSegment.h"

namespace streettest {

using screentest::ScreenTest;

class StreetTest : public ScreenTest {
  protected:
    // The index of the city named `name` in the world, -1 when there is none.
    int cityNamed(const std::string& name) const {
        const auto& cities = app->dataManager->getCitiesForWorld();
        for (size_t i = 0; i < cities.size(); ++i)
            if (cities[i]->name == name) return static_cast<int>(i);
        return -1;
    }

    // A returning player in `cityName`, its street loaded and the curtain open.
    StreetLayer* openStreet(const std::string& cityName) {
        DataManager& dm = *app->dataManager;
        if (!dm.getThePlayer()) dm.createPlayer("Ann", 1, 0);
        if (Player* p = dm.getThePlayer()) p->newCreate = false;
        int index = cityNamed(cityName);
        EXPECT_GE(index, 0) << cityName;
        dm.userChoseCity(index);
        auto layer = StreetLayer::makeForCity(index);
        street = dynamic_cast<StreetLayer*>(layer.get());
        scene->addChild(layer);
        runFor(1.5);
        return street;
    }

    // Closes whatever popup the street opened on arrival (the visit reward, the city welcome).
    void closePopups() {
        for (int i = 0; i < 3 && street->getPopup(); ++i) {
            street->popupCloseButtonPressed();
            runFor(0.6);
        }
    }

    // The x range of the window in the segments' own coordinates.
    float viewLeftInSegments() const {
        return -StreetLayer::kSegmentRatio * street->getParallaxNode()->getPositionX();
    }

    // True when the two segments together leave no gap over [left, left + width].
    static bool segmentsCover(const StreetLayer* s, float left, float width) {
        const auto& segs = s->getSegments();
        if (segs.size() != 2) return false;
        float a0 = segs[0]->getPositionX(), a1 = a0 + segs[0]->getWidth();
        float b0 = segs[1]->getPositionX(), b1 = b0 + segs[1]->getWidth();
        if (a0 > b0) {
            std::swap(a0, b0);
            std::swap(a1, b1);
        }
        bool joined = std::fabs(a1 - b0) < 0.5f;
        return joined && a0 <= left && b1 >= left + width;
    }

    // True when the band tiles leave no gap over the window in band coordinates.
    static bool tilesCover(const StreetLayer* s, float left, float width) {
        std::vector<std::pair<float, float>> spans;
        for (const auto& t : s->getBackgroundTiles()) {
            engine::Rect bb = t->getBoundingBox();
            spans.push_back({bb.minX(), bb.maxX()});
        }
        std::sort(spans.begin(), spans.end());
        float reach = left;
        for (auto& sp : spans) {
            if (sp.first > reach + 0.5f) break;
            reach = std::max(reach, sp.second);
        }
        return reach >= left + width;
    }

    // A finger drag of `dx` points across the middle of the window in `steps` moves, one frame each.
    void drag(float dx, int steps = 10) {
        auto& d = engine::Director::getInstance();
        engine::Size w = d.getWinSize();
        engine::Vec2 p(w.width / 2 - dx / 2, w.height / 2);
        d.dispatchTouchesBegan({{7, p}});
        for (int i = 1; i <= steps; ++i) {
            d.dispatchTouchesMoved({{7, p + engine::Vec2(dx * i / steps, 0)}});
            runFor(1.0 / 60.0);
        }
        d.dispatchTouchesEnded({{7, p + engine::Vec2(dx, 0)}});
    }

    StreetLayer* street = nullptr;
};

}  // namespace streettest
