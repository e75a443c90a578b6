#pragma once
// The host's social-network service. No delegate is registered by the game.
#include <string>

#include "platform/FacebookWrapperXDelegate.h"

class FacebookWrapperX {
  public:
    static FacebookWrapperX* sharedInstance();

    void setDelegate(FacebookWrapperXDelegate* delegate) { delegate_ = delegate; }
    FacebookWrapperXDelegate* getDelegate() const { return delegate_; }
    const std::string& getUserName() const { return userName_; }

    static void fbSetupWithAppId(const std::string& appId);
    static void fbAddPermission(const std::string& permission);
    static bool fbHandleOpenURL(const std::string& url);
    static void fbTryLogin();
    static void fbTryLogout();
    static bool fbIsFacebookValid();
    static void fbRequestUserInfo();
    static void fbPublishMessage(const std::string& text);
    // The host takes the stored picture path and the message; the other texts are not used.
    static void fbPublishImageFile(const std::string& filePath, const std::string& name,
                                   const std::string& caption, const std::string& description,
                                   const std::string& message, const std::string& link,
                                   const std::string& picture);

    // Host answers (forwarded from the native callbacks).
    static void facebookRequestCompleted(const std::string& json, int requestId);
    static void facebookRequestFailure(int requestId);

    // The value of the first "name" member of a JSON text; "" when there is none.
    static std::string userNameFromJson(const std::string& json, int* startIndex = nullptr,
                                        int* endIndex = nullptr);

  private:
    FacebookWrapperX() = default;
    static void tellDelegate(int requestId, bool ok, const std::string& name);

    std::string userName_;
    FacebookWrapperXDelegate* delegate_ = nullptr;
};
