/*
 * Declares one-way, static calls for screen views, Adjust events and Pelto events. They return
 * nothing, so a caller cannot tell whether the host took them.
 */
#pragma once
// Analytics and attribution: screen views, Adjust events and Pelto events, all host calls.
#include <string>

class GoogleAnalyticsWrapperX {
  public:
    static void initGoogleAnalytics(const std::string& trackingId);
    static void sendGoogleAnalyticsSreen(const std::string& screenName);
    static void initAdjust(const std::string& appToken, bool production);
    static void trackAdjustEvent(const std::string& eventToken, bool withParams);
    static void trackAdjustPurchaseEvent(const std::string& eventToken, float revenue,
                                         const std::string& currency, bool withParams);
    // Takes one key and value per call, since the event calls have no place for them and pass only
    // withParams.
    static void adjustAddParam(const std::string& key, const std::string& value, bool reset);
    static void trackPeltoEvent(const std::string& name, bool withParams);
    static void peltoAddParam(const std::string& key, const std::string& value, bool reset);
};
