#pragma once
// Links, reachability, resource lookups, the loading spinner and quitting, answered by the host.
#include <string>

#include "engine/Geometry.h"

class UtilityHandler {
  public:
    static void openURL(const std::string& url);
    static bool reachabilityTest(const std::string& url);
    static bool doesResourceExist(const std::string& name);
    static void quitGame();
    // The host draws its own spinner; the point and style are not passed on.
    static void showLoadingSpinnerAtPoint(engine::Vec2 point, int style);
    static void hideLoadingSpinner();
    // Application badges do not exist on this platform.
    static void setBadgeNumber(int number);
};
