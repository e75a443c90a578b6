#pragma once
// The scene of the game proper: one street layer, the hub that opens every other game screen
// over itself.
#include "app/RoutedScreens.h"
#include "engine/Scene.h"

class GameScene : public engine::Scene {
public:
    GameScene() = default;
    ~GameScene() override;

    bool init() override;

    // Replaces the street layer with a new one for the city (`cityIndex` is the index under
    // which the street records city popups as seen; it shows the data manager's current city).
    void setupForCity(int cityIndex);
    // Removes the street layer.
    void clearScene();

    // The street as the shell talks to it; null without a street or before the street area
    // lands.
    StreetRoutes* street() const;
    std::string topScreenName() const;

    // The store purchase of `purchaseProductIndex`, scheduled by the coin-pack popup.
    void schedulePurchaseRequest(int productIndex);
    void makePurchaseRequest();
    // The store's answer, scheduled 1 s after it arrived.
    void scheduleResponseContinuation();
    void iapGotResponseContinue();

    engine::RefPtr<engine::Layer> currentLayer;  // StreetLayer
    int purchaseProductIndex = 0;
};
