#pragma once
// The one-page introduction before the first game: a panel with a heading and a body taken from
// the localised "Intro" text, a picture of the girl and a Play button that opens the street.
#include <string>

#include "app/TrendoraLayer.h"

class TutorialLayer : public TrendoraLayer {
  public:
    static constexpr int kPlayTag = 1;

    // The "Intro" text split at the first literal backslash-n-backslash-n (the localisation file
    // keeps those as plain characters): the heading before it, the body after it (at most 9999
    // characters). Without the separator there is no heading and the whole text is the body.
    struct IntroText {
        int index = -1;  // where the separator starts, -1 when absent
        bool hasHeading = false;
        std::string heading;
        std::string body;
    };
    static IntroText splitIntro(const std::string& full);

    // Created, initialised and loading started (the menu scene's maker).
    static engine::RefPtr<TutorialLayer> makeLoading();

    void doLoadingLayer() override;
    void doBackKeyAction() override;
    // The Play button: ends the screen once.
    void continueButtonPressed();
    void exitLayer();

    engine::RefPtr<engine::Sprite> panel;
    engine::RefPtr<engine::Label> headingLabel;  // null without a heading
    engine::RefPtr<engine::Label> bodyLabel;
    engine::RefPtr<engine::MenuItem> playButton;
};
