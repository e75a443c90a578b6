#pragma once
// The scene of the game proper: one street layer, the hub that opens every other game screen
// over itself.
#include <string>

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
    // The store's answer (the application's pending product and state), acted on 1 s after it
    // arrived. Every answer keeps its own: two answers within the second both pay.
    void scheduleResponseContinuation();
    // Acts on the application's last answer at once.
    void iapGotResponseContinue();

    engine::RefPtr<engine::Layer> currentLayer;  // StreetLayer
    int purchaseProductIndex = 0;

  private:
    struct StoreAnswer {
        std::string productId;
        int state;
    };
    void actOnStoreAnswer(const StoreAnswer& answer);
    unsigned storeAnswerCount_ = 0;
};
