#pragma once
// Interstitial advertising and the "more games" page.
#include <string>

#include "platform/ChartboostWrapperXDelegate.h"

class ChartboostWrapperX {
  public:
    static ChartboostWrapperX* sharedInstance();

    void setDelegate(ChartboostWrapperXDelegate* delegate) { delegate_ = delegate; }
    ChartboostWrapperXDelegate* getDelegate() const { return delegate_; }

    // The host sets the service up itself; this only records it. The signature is a secret and
    // is logged masked.
    static void initChartBoost(const std::string& appId, const std::string& appSignature);
    static void showChartBoostAd(const std::string& location);
    static void showChartBoostMoreApps(const std::string& location);
    static void didPassAgeGate(bool passed);

    // A click that needs the player's age confirmed first.
    static void didPauseClickForConfirmation();

  private:
    ChartboostWrapperX() = default;
    ChartboostWrapperXDelegate* delegate_ = nullptr;
};
