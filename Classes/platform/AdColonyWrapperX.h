#pragma once
// Video advertising: rewarded videos pay coins through the delegate.
#include <string>

#include "platform/AdColonyWrapperXDelegate.h"

class AdColonyWrapperX {
  public:
    static AdColonyWrapperX* sharedInstance();

    void setDelegate(AdColonyWrapperXDelegate* delegate) { delegate_ = delegate; }
    AdColonyWrapperXDelegate* getDelegate() const { return delegate_; }

    // The host sets the service up itself; this only records the identifiers in the log.
    static void setup(const std::string& appId, const std::string& zoneId);
    static void showInterstitalAd(const std::string& zoneId);
    static void showVideoAd(const std::string& zoneId);

    // Host answers (forwarded from the native callbacks).
    static void adStarted(const std::string& zoneId);
    static void adAttemptFinished(bool shown, const std::string& zoneId);
    static void adFinished(bool shown, const std::string& zoneId);
    static void videoAdFinished(bool shown, const std::string& zoneId, int amount);

  private:
    AdColonyWrapperX() = default;
    static AdColonyWrapperXDelegate* delegateOrLog();
    AdColonyWrapperXDelegate* delegate_ = nullptr;
};
