#pragma once
// The title picture with a single Play button, which leads to the first game screen.
#include "app/TrendoraLayer.h"

class MainMenuLayer : public TrendoraLayer {
  public:
    static constexpr int kPlayTag = 1;

    // Created, initialised and loading started (the menu scene's maker).
    static engine::RefPtr<MainMenuLayer> makeLoading();

    void doLoadingLayer() override;
    void doBackKeyAction() override;
    // Both close the quit confirmation and allow interaction again.
    void popupCloseButtonPressed() override;
    void popupConfirmButtonPressed() override;

    // The Play button: ends the screen once.
    void continueButtonPressed();
    void exitLayer();

    engine::RefPtr<engine::Sprite> background;
    engine::RefPtr<engine::MenuItem> playButton;
};
