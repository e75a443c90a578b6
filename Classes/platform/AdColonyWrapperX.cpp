/*
 * Passes ad requests to the host and carries the host's answers back to one registered delegate. A
 * show call brings no result to its caller; the outcome comes in separately through the static
 * callbacks, which log it and then look up the delegate on the singleton.
 */
#include "platform/AdColonyWrapperX.h"

#include "engine/Log.h"
#include "platform/HostCall.h"

namespace hm = host_methods;

AdColonyWrapperX* AdColonyWrapperX::sharedInstance() {
    static AdColonyWrapperX instance;
    return &instance;
}

void AdColonyWrapperX::setup(const std::string& appId, const std::string& zoneId) {
    engine::log("#DBG_ADCOLONY: cpp setup appId: %s, zoneId: %s", appId.c_str(), zoneId.c_str());
}

void AdColonyWrapperX::showInterstitalAd(const std::string& zoneId) {
    engine::log("#DBG_ADCOLONY: cpp show interstital ad zoneId: %s", zoneId.c_str());
    hostCallVoid(hm::showAdColonyInterstitalAd, {zoneId});
}

void AdColonyWrapperX::showVideoAd(const std::string& zoneId) {
    engine::log("#DBG_ADCOLONY: cpp show video ad zoneId: %s", zoneId.c_str());
    hostCallVoid(hm::showAdColonyVideoAd, {zoneId});
}

// Returns null, after logging, when no delegate is set, so callers must test the result. An answer
// that comes in at such a time is dropped, not kept for a delegate registered later.
AdColonyWrapperXDelegate* AdColonyWrapperX::delegateOrLog() {
    AdColonyWrapperXDelegate* d = sharedInstance()->delegate_;
    if (!d) engine::logLine("#DBG_ADCOLONY delegate is NULL, can't tell delegate anything");
    return d;
}

void AdColonyWrapperX::adStarted(const std::string& zoneId) {
    engine::log("#DBG_ADCOLONY: cpp adStarted zoneId: %s", zoneId.c_str());
    // The pointer from c_str() lasts only as long as the caller's string, so a delegate that needs
    // the zone id after the call must copy it.
    if (auto* d = delegateOrLog()) d->adStarted(zoneId.c_str());
}

void AdColonyWrapperX::adAttemptFinished(bool shown, const std::string& zoneId) {
    engine::log("#DBG_ADCOLONY: cpp adAttemptFinished shown: %d, zoneId: %s", shown ? 1 : 0, zoneId.c_str());
    if (auto* d = delegateOrLog()) d->adAttemptFinished(shown, zoneId.c_str());
}

void AdColonyWrapperX::adFinished(bool shown, const std::string& zoneId) {
    engine::log("#DBG_ADCOLONY: cpp adFinished shown: %d, zoneId: %s", shown ? 1 : 0, zoneId.c_str());
    if (auto* d = delegateOrLog()) d->adFinished(shown, zoneId.c_str());
}

void AdColonyWrapperX::videoAdFinished(bool shown, const std::string& zoneId, int amount) {
    engine::log("#DBG_ADCOLONY: cpp videoAdFinished shown: %d, zoneId: %s, amount: %d", shown ? 1 : 0,
                zoneId.c_str(), amount);
    // The amount is passed on as received, even when shown is false; whether coins are due is for
    // the delegate to decide.
    if (auto* d = delegateOrLog()) d->videoAdFinished(shown, zoneId.c_str(), amount);
}
