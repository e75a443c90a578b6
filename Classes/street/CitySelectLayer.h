#pragma once
// The world map over the street: a button per city, a plane on the city the player is in (a pin
// before her first flight), a "new" badge on the two cities whose welcome is still unseen, and
// More Games behind the parental gate. Choosing another city travels there; the current city,
// the back button or a tap beside the map closes it.
#include <string>

#include "app/TrendoraLayer.h"

class CitySelectLayer : public TrendoraLayer {
  public:
    // Tags of the map's own pieces; city buttons are tagged with their city index.
    static constexpr int kMapTag = 1000;
    static constexpr int kPlaneTag = 1001;
    static constexpr int kNewBadgeTag = 1002;
    static constexpr int kBackTag = 1003;
    static constexpr int kMoreGamesTag = 1004;
    static constexpr int kDimTag = 1005;
    static constexpr int kHereTag = 1006;

    // The name analytics knows a city index by ("UNKNOWN" past the eighth city).
    static const char* analyticsNameForCity(int index);

    // Created, initialised and built (what the street opens over itself); null on failure.
    static engine::RefPtr<CitySelectLayer> makeDefault(bool firstVisit);

    void setupDefault(bool firstVisit);

    void cityButtonPressed(engine::MenuItem* sender);
    void goToCity();
    void closeButtonPressed(engine::MenuItem* sender);
    void closeLayer();
    void moreGamesButtonPressed(engine::MenuItem* sender);
    void voidButtonPressed(engine::MenuItem* sender);

    void popupConfirmButtonPressed() override;
    void popupCloseButtonPressed() override;
    void parentalGateSuccceded() override;
    // The device back key, passed on by the street: closes the map.
    void doBackKeyAction() override;

    int chosenCity = -1;
    // The map picture every piece is placed on (null before setupDefault).
    engine::MenuItem* map = nullptr;

  private:
    void addHereMarker(engine::Vec2 buttonTopLeft, engine::Size button);
};
