#pragma once
// The first screen: the publisher's splash picture, then the developer's, then the main menu.
// When the game comes back from the background with the allowance due it shows a pair of closed
// curtains instead, a short bridge straight to the first game screen (a tap ends it early).
// The splash is not a back-key delegate.
#include "app/TrendoraLayer.h"

class SplashLayer : public TrendoraLayer {
  public:
    // Splash pictures: 3 s, then a 0.7 s cross-fade and 1 s later the end (4 s in all).
    static constexpr float kFirstPictureSeconds = 3.0f;
    static constexpr float kCrossFadeSeconds = 0.7f;
    static constexpr float kSecondPictureSeconds = 1.0f;
    static constexpr float kCurtainSeconds = 1.2f;

    // Created, initialised and loading started (the menu scene's maker).
    static engine::RefPtr<SplashLayer> makeLoading(bool resume);

    // Stores the mode and builds the screen.
    void startLoadingLayer(bool resume);
    void doLoadingLayer() override;

    void switchToSecondSplash();
    // Ends the screen once: the first call turns interaction off.
    void continueButtonPressed();
    void exitLayer();

    bool resume = false;
    bool secondSplashShown = false;
    engine::RefPtr<engine::Sprite> publisherSplash;
    engine::RefPtr<engine::Sprite> secondSplash;

  private:
    using TrendoraLayer::startLoadingLayer;
};
