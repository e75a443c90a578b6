#pragma once
// Stands in for the street under a full-screen sub-screen: counts the routes it is given,
// removes the screen it holds as the street does, forwards the picture answers to it, and
// counts the ambience calls.
#include <string>

#include "app/RoutedScreens.h"
#include "engine/Layer.h"

namespace screentest {

class StandInStreet : public engine::Layer, public StreetRoutes {
  public:
    int leftWardrobe = 0, toPhotoshoot = 0, leftPhotoshoot = 0, toWardrobe = 0, leftSettings = 0;
    int ambienceStopped = 0, ambienceRestarted = 0;
    // The open sub-screen, removed as the street removes it on its routes.
    engine::RefPtr<engine::Layer> open;
    void drop() {
        if (open) open->removeFromParent();
        open = nullptr;
    }
    void userLeftCitySelect() override {}
    void userLeftSettings() override {
        ++leftSettings;
        drop();
    }
    void userLeftWardrobe() override {
        ++leftWardrobe;
        drop();
    }
    void userLeftChallenge() override {}
    void userLeftPhotoshoot() override {
        ++leftPhotoshoot;
        drop();
    }
    void userLeftShop() override {}
    void userTransferedFromWardrobeToPhotoshoot() override {
        ++toPhotoshoot;
        drop();
    }
    void userTransferedFromPhotoshootToWardrobe() override {
        ++toWardrobe;
        drop();
    }
    void userLeftExclusive() override {}
    void updateMoneyHUD(bool) override {}
    void stopAmbientSound() override { ++ambienceStopped; }
    void restartAmbientSound() override { ++ambienceRestarted; }
    void screenshotSaveFinished(bool saved) override {
        if (auto* photo = dynamic_cast<PhotoshootRoutes*>(open.get())) photo->screenshotSaveFinished(saved);
    }
    void screenshotEmailFinished(int sent) override {
        if (auto* photo = dynamic_cast<PhotoshootRoutes*>(open.get())) photo->screenshotEmailFinished(sent);
    }
    RoutedScreen* openCitySelect() override { return nullptr; }
    void rebuildForPurchaseAnswer() override {}
    void showPurchaseAnswer(int, int) override {}
    void showPurchaseRequestRefused() override {}
    void showVideoReward(int) override {}
    std::string topScreenName() const override { return "StreetLayer"; }
};

}  // namespace screentest
