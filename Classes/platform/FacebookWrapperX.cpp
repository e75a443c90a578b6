/*
 * Sends social-network requests to the host and turns its numbered answers into delegate calls.
 * Most requests return nothing; their outcome comes in through facebookRequestCompleted or
 * facebookRequestFailure, and tellDelegate picks the delegate method by request id. The singleton
 * holds the delegate and the user name from the latest name answer. Only the session check is
 * answered directly, by the return value of the host call.
 */
#include "platform/FacebookWrapperX.h"

#include "engine/Log.h"
#include "platform/HostCall.h"
#include "platform/ImageSaveWrapperX.h"

namespace hm = host_methods;

namespace {
constexpr const char* kNoDelegate = "#DBG_FACEBOOK cpp delegate is NULL, can't tell delegate anything";
}

FacebookWrapperX* FacebookWrapperX::sharedInstance() {
    static FacebookWrapperX instance;
    return &instance;
}

void FacebookWrapperX::fbSetupWithAppId(const std::string& appId) {
    hostCallVoid(hm::fbSetup, {appId});
}
void FacebookWrapperX::fbAddPermission(const std::string&) {}
bool FacebookWrapperX::fbHandleOpenURL(const std::string&) {
    return false;
}
void FacebookWrapperX::fbTryLogin() {
    hostCallVoid(hm::fbLogin);
}
void FacebookWrapperX::fbTryLogout() {
    hostCallVoid(hm::fbLogout);
}
bool FacebookWrapperX::fbIsFacebookValid() {
    // False also covers a missing host or an answer that is not a bool, because hostCallBool falls
    // back to false.
    return hostCallBool(hm::fbIsSessionValid);
}
void FacebookWrapperX::fbRequestUserInfo() {
    hostCallVoid(hm::fbGetPlayerInfo);
}
void FacebookWrapperX::fbPublishMessage(const std::string& text) {
    hostCallVoid(hm::fbPublishMessage, {text});
}

void FacebookWrapperX::fbPublishImageFile(const std::string& filePath, const std::string& name,
                                          const std::string&, const std::string&, const std::string& message,
                                          const std::string&, const std::string&) {
    std::string stored = ImageSaveWrapperX::storeScreenshot(filePath, name);
    if (stored.empty()) {
        if (auto* d = sharedInstance()->delegate_) d->fbDidPublishImage(false);
    }
    hostCallVoid(hm::fbPublishImageFile, {stored, message});
}

// Searches the text for the exact characters "name":" with no blank after the colon, and takes
// what follows up to the next quote. In {"name":"Ann"} the key starts at 1 and is 8 long, so start
// is 9, end is 12 and the result is "Ann".
std::string FacebookWrapperX::userNameFromJson(const std::string& json, int* startIndex, int* endIndex) {
    static const std::string key = "\"name\":\"";
    size_t start = json.find(key);
    size_t end = std::string::npos;
    if (start != std::string::npos) {
        start += key.size();
        end = json.find('"', start);
    }
    // An index that was not found is reported as -1. A value without a closing quote still reports
    // its start, but the result is "".
    if (startIndex) *startIndex = start == std::string::npos ? -1 : static_cast<int>(start);
    if (endIndex) *endIndex = end == std::string::npos ? -1 : static_cast<int>(end);
    if (start == std::string::npos || end == std::string::npos) return "";
    return json.substr(start, end - start);
}

// Uses the delegate without a null check, so callers must have made sure that one is set, as both
// do. Only id 0 uses the name; an id without a case, such as 1, is ignored.
void FacebookWrapperX::tellDelegate(int requestId, bool ok, const std::string& name) {
    FacebookWrapperXDelegate* d = sharedInstance()->delegate_;
    switch (requestId) {
        case 0:
            d->fbDidGetUserName(ok, name.c_str());
            break;
        case 2:
            d->fbDidLogin(ok);
            break;
        case 3:
            d->fbDidLogout(ok);
            break;
        case 4:
            d->fbDidPublishImage(ok);
            break;
        case 5:
            d->fbDidPublishMessage(ok);
            break;
        default:
            break;
    }
}

void FacebookWrapperX::facebookRequestCompleted(const std::string& json, int requestId) {
    engine::log("#DBG_FACEBOOK cpp request completed. requestID:%d, json:'%s'", requestId, json.c_str());
    FacebookWrapperX* self = sharedInstance();
    // Without a delegate the answer is dropped before parsing, so the stored user name does not
    // change either.
    if (!self->delegate_) {
        engine::logLine(kNoDelegate);
        return;
    }
    std::string name;
    if (requestId == 0) {
        int s = -1, e = -1;
        name = userNameFromJson(json, &s, &e);
        engine::log("#DBG_FACEBOOK: name is: '%s', sindex:%d, endindex:%d", name.c_str(), s, e);
        // Stored before the delegate is told, so getUserName already gives the new name inside
        // fbDidGetUserName. An answer in which no name is found sets it to "".
        self->userName_ = name;
    }
    tellDelegate(requestId, true, name);
}

void FacebookWrapperX::facebookRequestFailure(int requestId) {
    FacebookWrapperX* self = sharedInstance();
    if (!self->delegate_) {
        engine::logLine(kNoDelegate);
        return;
    }
    engine::log("#DBG_FACEBOOK cpp request failure. RequestID: %d", requestId);
    // The stored user name is left as it was; for id 0 the delegate gets false and "".
    tellDelegate(requestId, false, "");
}
