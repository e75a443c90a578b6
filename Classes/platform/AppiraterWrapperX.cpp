/*
 * Logs each rating-prompt request and forwards it to the matching host method. No state is kept
 * here and no answer comes back, so this code does not decide or learn whether a prompt appears.
 * The arguments of each call have to agree in order and kind with the signature of its host
 * method.
 */
#include "platform/AppiraterWrapperX.h"

#include "engine/Log.h"
#include "platform/HostCall.h"

namespace hm = host_methods;

void AppiraterWrapperX::passAlertLocalisation(const std::string& title, const std::string& message1,
                                              const std::string& message2, const std::string& rateButton,
                                              const std::string& noButton, const std::string& remindButton) {
    engine::log(
        "#DBG_APPIRATER cpp pass alert localisation, dialogTitle: '%s', message1: '%s', message2: '%s', "
        "bRate: '%s', bNo: '%s', bRemind: '%s'",
        title.c_str(), message1.c_str(), message2.c_str(), rateButton.c_str(), noButton.c_str(),
        remindButton.c_str());
    // All six arguments are strings, so argumentsMatch could not tell a swapped pair; the order
    // title, messages, rate, no, remind has to be kept by hand.
    hostCallVoid(hm::appiraterPassLocalisation,
                 {title, message1, message2, rateButton, noButton, remindButton});
}

void AppiraterWrapperX::passThresholds(int daysUntilPrompt, int usesUntilPrompt,
                                       int significantEventsUntilPrompt, double timeBeforeRemind) {
    engine::log(
        "#DBG_APPIRATER cpp pass thresholds, daysUntilPrompt: %d, usesUntilPrompt: %d, "
        "significantEventsUntilPrompt: %d, timeBeforeRemind: %.2f",
        daysUntilPrompt, usesUntilPrompt, significantEventsUntilPrompt, timeBeforeRemind);
    // Each int32_t{...} selects the integer alternative of HostArg and would refuse a narrowing
    // conversion at compile time. The delay stays a double, so the kinds of this call are "IIID".
    hostCallVoid(hm::appiraterPassThresholds, {int32_t{daysUntilPrompt}, int32_t{usesUntilPrompt},
                                               int32_t{significantEventsUntilPrompt}, timeBeforeRemind});
}

void AppiraterWrapperX::passAppId(const std::string& storeId, const std::string& packageName) {
    engine::log("#DBG_APPIRATER cpp pass app id, appId: '%s', packageName: '%s'", storeId.c_str(),
                packageName.c_str());
    hostCallVoid(hm::appiraterPassAppId, {packageName});
}

void AppiraterWrapperX::appLaunched(bool canPrompt) {
    engine::log("#DBG_APPIRATER cpp app launched (%d)", canPrompt ? 1 : 0);
    hostCallVoid(hm::appiraterAppLaunched, {canPrompt});
}

void AppiraterWrapperX::appEnteredForeground(bool canPrompt) {
    engine::log("#DBG_APPIRATER cpp app entered foreground (%d)", canPrompt ? 1 : 0);
    hostCallVoid(hm::appiraterAppEnteredForeground, {canPrompt});
}

void AppiraterWrapperX::didSignificantEvent(bool canPrompt) {
    engine::log("#DBG_APPIRATER cpp did significant event (%d)", canPrompt ? 1 : 0);
    hostCallVoid(hm::appiraterAppDidSignificantEvent, {canPrompt});
}

// Unlike the three calls above, this one takes no canPrompt flag and sends no arguments.
void AppiraterWrapperX::forceRateUs() {
    engine::log("#DBG_APPIRATER cpp force rate us");
    hostCallVoid(hm::appiraterForceRateUs);
}
