/*
 * Turns each answer from the host into a closure on MainThreadQueue, which later hands it to the
 * Facebook, IAP or AdColony wrapper. Strings arrive by value and are moved into the closure, so
 * the queued work owns its data and does not depend on the caller's buffers by the time it runs.
 * Since they share one queue, the answers reach the wrappers in the order they were posted.
 */
#include "platform/NativeCallbacks.h"

#include "engine/Log.h"
#include "platform/AdColonyWrapperX.h"
#include "platform/FacebookWrapperX.h"
#include "platform/IAPWrapperX.h"
#include "platform/MainThreadQueue.h"

namespace native_callbacks {

void onFbResponseSuccess(std::string json, int requestId) {
    MainThreadQueue::post(
        [json = std::move(json), requestId] { FacebookWrapperX::facebookRequestCompleted(json, requestId); });
}

void onFbResponseFailure(int requestId) {
    MainThreadQueue::post([requestId] { FacebookWrapperX::facebookRequestFailure(requestId); });
}

void iapSendResponse(std::string productId, std::string notificationId, int state) {
    engine::logLine("#DBG_IAP jni response");
    // Both strings must be captured by value: the parameters are gone once this function returns,
    // well before the closure runs.
    MainThreadQueue::post([p = std::move(productId), n = std::move(notificationId), state] {
        IAPWrapperX::iapResponseRecieved(p, n, state);
    });
}

void iapSendItemData(std::string productId, std::string priceText) {
    engine::logLine("#DBG_IAP jni item data response");
    MainThreadQueue::post(
        [p = std::move(productId), t = std::move(priceText)] { IAPWrapperX::iapItemDataRecieved(p, t); });
}

void adColonyAdStarted(std::string zoneId) {
    engine::logLine("#DBG_ADCOLONY jni response ad started");
    MainThreadQueue::post([z = std::move(zoneId)] { AdColonyWrapperX::adStarted(z); });
}

void adColonyAdFinished(bool shown, std::string zoneId) {
    engine::logLine("#DBG_ADCOLONY jni response ad finished");
    MainThreadQueue::post([shown, z = std::move(zoneId)] { AdColonyWrapperX::adFinished(shown, z); });
}

void adColonyAttemptFinished(bool shown, std::string zoneId) {
    MainThreadQueue::post([shown, z = std::move(zoneId)] { AdColonyWrapperX::adAttemptFinished(shown, z); });
}

// The flag, zone and amount are passed on unchecked, so any judgement of them belongs to the
// wrapper.
void adColonyVideoAdFinished(bool shown, std::string zoneId, int amount) {
    engine::logLine("#DBG_ADCOLONY jni response video ad finished");
    MainThreadQueue::post(
        [shown, z = std::move(zoneId), amount] { AdColonyWrapperX::videoAdFinished(shown, z, amount); });
}

}  // namespace native_callbacks
