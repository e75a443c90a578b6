#pragma once
// The answers the host sends back (the JNI host exports them under these names; the desktop
// host calls them directly). Safe from any thread: each logs on arrival and queues its
// forwarding to the bridge for the main loop (MainThreadQueue), where the game's state lives.
#include <string>

namespace native_callbacks {
void onFbResponseSuccess(std::string json, int requestId);
void onFbResponseFailure(int requestId);
void iapSendResponse(std::string productId, std::string notificationId, int state);
void iapSendItemData(std::string productId, std::string priceText);
void adColonyAdStarted(std::string zoneId);
void adColonyAdFinished(bool shown, std::string zoneId);
void adColonyVideoAdFinished(bool shown, std::string zoneId, int amount);
// The end of a video attempt. The phone's host has no callback of its own for it (the bridge
// learns it otherwise); a host that knows it, like the desktop's video simulator, sends it here.
void adColonyAttemptFinished(bool shown, std::string zoneId);
}  // namespace native_callbacks
