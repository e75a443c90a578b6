#pragma once
// A sub-screen of the street (photoshoot, settings ...) opened over a stand-in street in the
// running game scene, as the street opens it.
#include "ScreenFixture.h"
#include "StandInStreet.h"

namespace screentest {

class SubScreenTest : public ScreenTest {
  protected:
    void TearDown() override {
        street = nullptr;
        if (app && app->gameScene) app->gameScene->currentLayer = nullptr;
        ScreenTest::TearDown();
    }

    // Puts `screen` over the stand-in street (made on first use) and runs the clock `settle`
    // seconds.
    void openOverStreet(const engine::RefPtr<engine::Layer>& screen, double settle) {
        if (!app->gameScene) runGameScene();
        if (!street) {
            street = engine::make<StandInStreet>();
            street->init();
            app->gameScene->currentLayer = street;
            app->gameScene->addChild(street);
        }
        street->open = screen;
        street->addChild(screen, 90);
        runFor(settle);
    }

    engine::RefPtr<StandInStreet> street;
};

}  // namespace screentest
