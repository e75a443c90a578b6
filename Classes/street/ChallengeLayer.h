#pragma once
// The day's challenges as a row of swipeable cards (one per challenge, then one for the whole
// set) under a description box. Built once per opening from the started challenges; closing
// marks every challenge seen and returns to the street.
#include <string>

#include "app/TrendoraLayer.h"
#include "engine/ScrollLayer.h"

class Challenge;

class ChallengeLayer : public TrendoraLayer {
  public:
    // The card the row opens on, whatever the number of cards.
    static constexpr int kFirstPage = 2;

    ~ChallengeLayer() override;

    // Created, initialised and its loading started (what the street opens); null on failure.
    static engine::RefPtr<ChallengeLayer> makeLoading();

    void doLoadingLayer() override;
    void closeLayer();
    void closeButtonPressed(engine::MenuItem* sender);
    // The device back key, passed on by the street: closes like the back button.
    void doBackKeyAction() override;

    // The picture word of a city on the visit icons ("" for a city without one).
    static std::string cityPictureWord(const std::string& cityName);
    // The card's text for a challenge (localised, placeholders filled); "" for an unknown type.
    static std::string infoTextFor(const Challenge* challenge);

    // The cards' row and the description label (tests read them).
    engine::ScrollLayer* cards = nullptr;
    engine::Label* description = nullptr;

  private:
    // Builds one card; `challenge` is null for the card of the whole set. Answers whether the
    // card is done.
    engine::RefPtr<engine::Layer> makeCard(const Challenge* challenge, bool allDone, bool& done);
};
