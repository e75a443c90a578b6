/*
 * Logs analytics, Adjust and Pelto calls and hands them to the host, keeping no state and
 * returning no result. Event parameters do not travel with their event: the two AddParam functions
 * send one key and value per call, and the event call carries just a withParams flag. The reset
 * flag is passed on too, so any collecting of parameters is left to the host.
 */
#include "platform/GoogleAnalyticsWrapperX.h"

#include "engine/Log.h"
#include "platform/HostCall.h"

namespace hm = host_methods;

void GoogleAnalyticsWrapperX::initGoogleAnalytics(const std::string& trackingId) {
    // The tracking id is left out of this line; it goes to the host alone.
    engine::logLine("#DBG_GA: cpp initGoogleAnalytics");
    hostCallVoid(hm::googleAnalyticsInit, {trackingId});
}

void GoogleAnalyticsWrapperX::sendGoogleAnalyticsSreen(const std::string& screenName) {
    engine::log("#DBG_GA: cpp sendGASreen screenName: %s", screenName.c_str());
    hostCallVoid(hm::googleAnalyticsSendScreen, {screenName});
}

void GoogleAnalyticsWrapperX::initAdjust(const std::string& appToken, bool production) {
    engine::log("#DBG_ADJUST: cpp initAdjust appToken: %s, production: %d", appToken.c_str(),
                production ? 1 : 0);
    hostCallVoid(hm::adjustInit, {appToken, production});
}

void GoogleAnalyticsWrapperX::trackAdjustEvent(const std::string& eventToken, bool withParams) {
    engine::log("#DBG_ADJUST: cpp trackAdjustEvent eventToken: %s", eventToken.c_str());
    // The log line above does not show withParams, so a log alone does not tell whether parameters
    // were asked for.
    hostCallVoid(hm::adjustTrackEvent, {eventToken, withParams});
}

void GoogleAnalyticsWrapperX::trackAdjustPurchaseEvent(const std::string& eventToken, float revenue,
                                                       const std::string& currency, bool withParams) {
    // The cast makes visible the promotion to double that "%.2f" relies on; only the log uses it.
    engine::log("#DBG_ADJUST: cpp trackAdjustPurchaseEvent eventToken: %s, revenue: %.2f, currency: %s",
                eventToken.c_str(), static_cast<double>(revenue), currency.c_str());
    // The revenue goes out as a float, so the kinds are "SFSZ". Making the parameter a double
    // would turn the 'F' into 'D', and argumentsMatch would then fail against a signature that
    // expects a float.
    hostCallVoid(hm::adjustTrackPurchaseEvent, {eventToken, revenue, currency, withParams});
}

void GoogleAnalyticsWrapperX::adjustAddParam(const std::string& key, const std::string& value, bool reset) {
    engine::log("#DBG_ADJUST: cpp adjustAddParam key: %s, value: %s, reset:%d", key.c_str(), value.c_str(),
                reset ? 1 : 0);
    hostCallVoid(hm::adjustAddParam, {key, value, reset});
}

void GoogleAnalyticsWrapperX::trackPeltoEvent(const std::string& name, bool withParams) {
    engine::log("#PELTOPLUGIN: tracking event %s, withParams: %d", name.c_str(), withParams ? 1 : 0);
    hostCallVoid(hm::peltoTrackEvent, {name, withParams});
}

void GoogleAnalyticsWrapperX::peltoAddParam(const std::string& key, const std::string& value, bool reset) {
    engine::log("#PELTOPLUGIN: adding param key=%s, value=%s reset: %d", key.c_str(), value.c_str(),
                reset ? 1 : 0);
    hostCallVoid(hm::peltoAddParam, {key, value, reset});
}
