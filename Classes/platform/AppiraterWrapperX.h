#pragma once
// The host's rating prompt.
#include <string>

class AppiraterWrapperX {
  public:
    static void passAlertLocalisation(const std::string& title, const std::string& message1,
                                      const std::string& message2, const std::string& rateButton,
                                      const std::string& noButton, const std::string& remindButton);
    static void passThresholds(int daysUntilPrompt, int usesUntilPrompt, int significantEventsUntilPrompt,
                               double timeBeforeRemind);
    // The host takes the package name only; the store id is logged.
    static void passAppId(const std::string& storeId, const std::string& packageName);
    static void appLaunched(bool canPrompt);
    static void appEnteredForeground(bool canPrompt);
    static void didSignificantEvent(bool canPrompt);
    static void forceRateUs();
};
