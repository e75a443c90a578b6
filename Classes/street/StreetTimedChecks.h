#pragma once
// What the street's tick checks after scrolling, in this order: the daily challenges, the work
// shift, the rotating sale and the welcome popups of two cities. A check that opens the
// challenge screen or shows a challenge's popup ends the tick, so that one thing at a time
// claims the player.
#include <cstdint>

#include "street/WriteRetry.h"

class DataManager;
class StreetLayer;

class StreetTimedChecks {
  public:
    explicit StreetTimedChecks(StreetLayer& street) : street_(street) {}

    // Answers true when a check ended the tick.
    bool run();
    // The welcome popup of Tokyo and of Rio, once each.
    void checkForCityPopups();

  private:
    bool checkChallenges(DataManager& dm, int32_t now);
    void checkSale(DataManager& dm, int32_t now);

    StreetLayer& street_;
    WriteRetry retry_;
    // The welcome popup shows once on this street even when the save refused to record it.
    bool welcomed_ = false;
};
