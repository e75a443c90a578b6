/*
 * Sends requests for interstitial ads and the more-games page to the host, and hands a paused
 * click back to the delegate registered on the singleton. Both show calls are one-way: they log
 * the location, pass it on and return nothing.
 */
#include "platform/ChartboostWrapperX.h"

#include "engine/Log.h"
#include "platform/BuildSettings.h"
#include "platform/HostCall.h"

namespace hm = host_methods;

ChartboostWrapperX* ChartboostWrapperX::sharedInstance() {
    static ChartboostWrapperX instance;
    return &instance;
}

void ChartboostWrapperX::initChartBoost(const std::string& appId, const std::string& appSignature) {
    engine::log("#DBG_CHARTBOOST: cpp initChartBoost appId: %s, appSignature: %s", appId.c_str(),
                maskedSecret(appSignature).c_str());
}

void ChartboostWrapperX::showChartBoostAd(const std::string& location) {
    engine::log("#DBG_CHARTBOOST: cpp showChartBoostAd location: %s", location.c_str());
    hostCallVoid(hm::showChartboostAd, {location});
}

void ChartboostWrapperX::showChartBoostMoreApps(const std::string& location) {
    engine::log("#DBG_CHARTBOOST: cpp showChartBoostMoreApps: %s", location.c_str());
    hostCallVoid(hm::showChartboostMoreGames, {location});
}

void ChartboostWrapperX::didPassAgeGate(bool passed) {
    engine::log("#DBG_CHARTBOOST: cpp didPassAgeGate: %d", passed ? 1 : 0);
}

void ChartboostWrapperX::didPauseClickForConfirmation() {
    // The delegate is read at the moment of the click; with none registered the click is dropped
    // without a log line.
    if (auto* d = sharedInstance()->delegate_) d->chartboostDidPauseClickForConfirmation();
}
