/*
 * Forwards each request to the host by method name, through hostCallVoid when no answer is needed
 * and hostCallBool when one is, and keeps no state of its own. Setting the badge number is
 * accepted and ignored.
 */
#include "platform/UtilityHandler.h"

#include "platform/HostCall.h"

namespace hm = host_methods;

void UtilityHandler::openURL(const std::string& url) {
    hostCallVoid(hm::openURL, {url});
}

bool UtilityHandler::reachabilityTest(const std::string& url) {
    return hostCallBool(hm::reachabilityTest, {url});
}

bool UtilityHandler::doesResourceExist(const std::string& name) {
    return hostCallBool(hm::doesResourceExist, {name});
}

void UtilityHandler::quitGame() {
    hostCallVoid(hm::quitGame);
}

void UtilityHandler::showLoadingSpinnerAtPoint(engine::Vec2, int) {
    hostCallVoid(hm::showLoadingSpinner);
}

void UtilityHandler::hideLoadingSpinner() {
    hostCallVoid(hm::hideLoadingSpinner);
}

void UtilityHandler::setBadgeNumber(int) {}
