/*
 * Forwards each notification request straight to the host and keeps no record here, so a caller
 * that may cancel one later must remember its id.
 */
#include "platform/LocalNotificationsX.h"

#include "engine/Log.h"
#include "platform/HostCall.h"

namespace hm = host_methods;

LocalNotificationsX* LocalNotificationsX::sharedInstance() {
    static LocalNotificationsX instance;
    return &instance;
}

void LocalNotificationsX::askForPermission() {}

void LocalNotificationsX::postNotification(const std::string& title, const std::string& text,
                                           const std::string&, int delaySeconds, int id) {
    // Delay comes before id. Both are integers, so swapping them would still fit the signature and
    // go unnoticed.
    hostCallVoid(hm::onSubmitNotification, {title, text, int32_t{delaySeconds}, int32_t{id}});
}

void LocalNotificationsX::cancelNotification(int id) {
    engine::log("#DBG_LOCAL_NOTIFY: cpp cancel notification %d", id);
    hostCallVoid(hm::onCancelNotification, {int32_t{id}});
}

void LocalNotificationsX::cancelAllNotifications() {
    engine::logLine("#DBG_LOCAL_NOTIFY: cpp cancel all notifications");
    hostCallVoid(hm::onCancelAllNotifications);
}
