#pragma once
// The call table between the bridges and the host application. A bridge names a static host
// method by class, name and JNI signature and passes its arguments; a host (the Android
// activity over JNI, the desktop services, or a recording host in tests) answers it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The two host classes: the base activity (most services) and the game's own activity
// (notifications, screenshot storage, e-mail). Their class paths are build settings.
enum class HostClass : uint8_t { Base, Game };

enum class HostReturn : uint8_t { Void, Bool, String };

struct HostMethod {
    std::string_view bridge;  // the bridge operation that calls it, for diagnostics
    HostClass hostClass;
    std::string_view name;        // Java static method name
    std::string_view signature;   // JNI signature
    std::string_view missingLog;  // logged when the host lacks the method ("" = nothing)

    HostReturn returns() const;
    // Argument kinds in order, one letter each as JNI writes them: Z I F D, and S for a string.
    std::string parameterKinds() const;
};

// Strings are passed as Java strings, booleans as Java booleans.
using HostArg = std::variant<bool, int32_t, float, double, std::string>;
using HostArgs = std::vector<HostArg>;
using HostValue = std::variant<std::monostate, bool, std::string>;

// One letter per argument, as in HostMethod::parameterKinds.
char hostArgKind(const HostArg& arg);
std::string hostArgText(const HostArg& arg);  // for logs and test messages
// True when the arguments fit the method's signature in number and kind.
bool argumentsMatch(const HostMethod& method, const HostArgs& args);

class Host {
  public:
    virtual ~Host() = default;
    // Runs the host method; std::nullopt when the host has no such method (the lookup failed).
    virtual std::optional<HostValue> call(const HostMethod& method, const HostArgs& args) = 0;
    // Called once per frame on the main thread, for hosts that deliver answers later.
    virtual void update() {}
};

// The host every bridge talks to. None is installed at start: every method is then missing.
void setHost(std::shared_ptr<Host> host);
Host* currentHost();
std::shared_ptr<Host> currentHostShared();

// What the bridges use: call, log the method's line when it is missing, and answer false or ""
// when there is no answer.
void hostCallVoid(const HostMethod& method, HostArgs args = {});
bool hostCallBool(const HostMethod& method, HostArgs args = {});
std::string hostCallString(const HostMethod& method, HostArgs args = {});

// Every host method the bridges call, in one table.
namespace host_methods {

inline constexpr HostMethod openURL{"UtilityHandler::openURL", HostClass::Base, "openURL",
                                    "(Ljava/lang/String;)V", "jni bad method info: jni_openURL"};
inline constexpr HostMethod reachabilityTest{"UtilityHandler::reachabilityTest", HostClass::Base,
                                             "reachabilityTest", "(Ljava/lang/String;)Z",
                                             "jni bad method info: jni_reachabilityTest"};
inline constexpr HostMethod doesResourceExist{"UtilityHandler::doesResourceExist", HostClass::Base,
                                              "doesResourceExist", "(Ljava/lang/String;)Z",
                                              "jni bad method info: jni_doesFileExist"};
inline constexpr HostMethod quitGame{"UtilityHandler::quitGame", HostClass::Base, "quitGame", "()V",
                                     "jni bad method info: jni_quitGame"};
inline constexpr HostMethod showLoadingSpinner{"UtilityHandler::showLoadingSpinnerAtPoint", HostClass::Base,
                                               "showLoadingSpinner", "()V",
                                               "jni bad method info: jni_showLoadingSpinner"};
inline constexpr HostMethod hideLoadingSpinner{"UtilityHandler::hideLoadingSpinner", HostClass::Base,
                                               "hideLoadingSpinner", "()V",
                                               "jni bad method info: jni_hideLoadingSpinner"};

inline constexpr HostMethod appiraterPassLocalisation{
    "AppiraterWrapperX::passAlertLocalisation", HostClass::Base, "appiraterPassLocalisation",
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/"
    "String;)V",
    "#DBG_APPIRATER jni bad method info: jni_passAlertLocalisation"};
inline constexpr HostMethod appiraterPassThresholds{"AppiraterWrapperX::passThresholds", HostClass::Base,
                                                    "appiraterPassThresholds", "(IIID)V",
                                                    "#DBG_APPIRATER jni bad method info: jni_passThresholds"};
inline constexpr HostMethod appiraterPassAppId{"AppiraterWrapperX::passAppId", HostClass::Base,
                                               "appiraterPassAppId", "(Ljava/lang/String;)V",
                                               "#DBG_APPIRATER jni bad method info: jni_passAppId"};
inline constexpr HostMethod appiraterAppLaunched{"AppiraterWrapperX::appLaunched", HostClass::Base,
                                                 "appiraterAppLaunched", "(Z)V",
                                                 "#DBG_APPIRATER jni bad method info: jni_appLaunched"};
inline constexpr HostMethod appiraterAppEnteredForeground{
    "AppiraterWrapperX::appEnteredForeground", HostClass::Base, "appiraterAppEnteredForeground", "(Z)V",
    "#DBG_APPIRATER jni bad method info: jni_appEnteredForeground"};
inline constexpr HostMethod appiraterAppDidSignificantEvent{
    "AppiraterWrapperX::didSignificantEvent", HostClass::Base, "appiraterAppDidSignificantEvent", "(Z)V",
    "#DBG_APPIRATER jni bad method info: jni_appDidSignificantEvent"};
inline constexpr HostMethod appiraterForceRateUs{"AppiraterWrapperX::forceRateUs", HostClass::Base,
                                                 "appiraterForceRateUs", "()V", ""};

inline constexpr HostMethod fbSetup{"FacebookWrapperX::fbSetupWithAppId", HostClass::Base, "fbSetup",
                                    "(Ljava/lang/String;)V", ""};
inline constexpr HostMethod fbLogin{"FacebookWrapperX::fbTryLogin", HostClass::Base, "fbLogin", "()V", ""};
inline constexpr HostMethod fbLogout{"FacebookWrapperX::fbTryLogout", HostClass::Base, "fbLogout", "()V", ""};
inline constexpr HostMethod fbIsSessionValid{"FacebookWrapperX::fbIsFacebookValid", HostClass::Base,
                                             "fbIsSessionValid", "()Z", ""};
inline constexpr HostMethod fbGetPlayerInfo{"FacebookWrapperX::fbRequestUserInfo", HostClass::Base,
                                            "fbGetPlayerInfo", "()V", ""};
inline constexpr HostMethod fbPublishMessage{"FacebookWrapperX::fbPublishMessage", HostClass::Base,
                                             "fbPublishMessage", "(Ljava/lang/String;)V", ""};
inline constexpr HostMethod fbPublishImageFile{"FacebookWrapperX::fbPublishImageFile", HostClass::Base,
                                               "fbPublishImageFile",
                                               "(Ljava/lang/String;Ljava/lang/String;)V", ""};

inline constexpr HostMethod iapSetup{"IAPWrapperX::setupIAP", HostClass::Base, "iapSetup", "()V",
                                     "jni bad method info: jni_iapSetup"};
inline constexpr HostMethod iapRequestItemData{
    "IAPWrapperX::requestProducts", HostClass::Base, "iapRequestItemData",
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", ""};
inline constexpr HostMethod iapRequestPurchase{"IAPWrapperX::requestPurchase", HostClass::Base,
                                               "iapRequestPurchase", "(Ljava/lang/String;I)Z",
                                               "jni bad method info: jni_iapRequestPurchase"};

inline constexpr HostMethod googleAnalyticsInit{
    "GoogleAnalyticsWrapperX::initGoogleAnalytics", HostClass::Base, "googleAnalyticsInit",
    "(Ljava/lang/String;)V", "#DBG_GA: jni bad method info: jni_initGoogleAnalytics"};
inline constexpr HostMethod googleAnalyticsSendScreen{
    "GoogleAnalyticsWrapperX::sendGoogleAnalyticsSreen", HostClass::Base, "googleAnalyticsSendScreen",
    "(Ljava/lang/String;)V", "#DBG_GA: jni bad method info: jni_sendGoogleAnalyticsScreen"};
inline constexpr HostMethod adjustInit{"GoogleAnalyticsWrapperX::initAdjust", HostClass::Base, "adjustInit",
                                       "(Ljava/lang/String;Z)V",
                                       "#DBG_ADJUST: jni bad method info: jni_initAdjust"};
inline constexpr HostMethod adjustTrackEvent{"GoogleAnalyticsWrapperX::trackAdjustEvent", HostClass::Base,
                                             "adjustTrackEvent", "(Ljava/lang/String;Z)V",
                                             "#DBG_ADJUST: jni bad method info: jni_trackAdjustEvent"};
inline constexpr HostMethod adjustTrackPurchaseEvent{
    "GoogleAnalyticsWrapperX::trackAdjustPurchaseEvent", HostClass::Base, "adjustTrackPurchaseEvent",
    "(Ljava/lang/String;FLjava/lang/String;Z)V",
    "#DBG_ADJUST: jni bad method info: jni_trackAdjustPurchaseEvent"};
inline constexpr HostMethod adjustAddParam{"GoogleAnalyticsWrapperX::adjustAddParam", HostClass::Base,
                                           "adjustAddParam", "(Ljava/lang/String;Ljava/lang/String;Z)V", ""};
inline constexpr HostMethod peltoTrackEvent{"GoogleAnalyticsWrapperX::trackPeltoEvent", HostClass::Base,
                                            "peltoTrackEvent", "(Ljava/lang/String;Z)V",
                                            "#PELTOPLUGIN: jni bad method info: jni_trackPeltoEvent"};
inline constexpr HostMethod peltoAddParam{"GoogleAnalyticsWrapperX::peltoAddParam", HostClass::Base,
                                          "peltoAddParam", "(Ljava/lang/String;Ljava/lang/String;Z)V", ""};

inline constexpr HostMethod onSubmitNotification{
    "LocalNotificationsX::postNotification", HostClass::Game, "onSubmitNotification",
    "(Ljava/lang/String;Ljava/lang/String;II)V", "jni bad method info: jni_postNotification"};
inline constexpr HostMethod onCancelNotification{"LocalNotificationsX::cancelNotification", HostClass::Game,
                                                 "onCancelNotification", "(I)V",
                                                 "jni bad method info: jni_cancelNotification"};
inline constexpr HostMethod onCancelAllNotifications{"LocalNotificationsX::cancelAllNotifications",
                                                     HostClass::Game, "onCancelAllNotifications", "()V",
                                                     "jni bad method info: jni_cancelAllNotifications"};

inline constexpr HostMethod storeScreenshot{"ImageSaveWrapperX::storeScreenshot", HostClass::Game,
                                            "storeScreenshot", "(Ljava/lang/String;)Ljava/lang/String;",
                                            "jni bad method info: jni_storescreenshot"};
inline constexpr HostMethod sendEmailWithFile{
    "ImageSaveWrapperX::displayMailPopupWithImage", HostClass::Game, "sendEmailWithFile",
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Z", "jni bad method info: jni_sendemail"};

inline constexpr HostMethod showAdColonyInterstitalAd{
    "AdColonyWrapperX::showInterstitalAd", HostClass::Base, "showAdColonyInterstitalAd",
    "(Ljava/lang/String;)V", "#DBG_ADCOLONY: jni bad method info: jni_showInterstitalAd"};
inline constexpr HostMethod showAdColonyVideoAd{"AdColonyWrapperX::showVideoAd", HostClass::Base,
                                                "showAdColonyVideoAd", "(Ljava/lang/String;)V",
                                                "#DBG_ADCOLONY: jni bad method info: jni_showVideoAd"};
inline constexpr HostMethod showChartboostAd{"ChartboostWrapperX::showChartBoostAd", HostClass::Base,
                                             "showChartboostAd", "(Ljava/lang/String;)V",
                                             "#DBG_CHARTBOOST: jni bad method info: jni_showChartboostAd"};
inline constexpr HostMethod showChartboostMoreGames{
    "ChartboostWrapperX::showChartBoostMoreApps", HostClass::Base, "showChartboostMoreGames",
    "(Ljava/lang/String;)V", "#DBG_CHARTBOOST: jni bad method info: jni_showChartboostMoreGames"};
}  // namespace host_methods

// The whole table, in the order above.
const std::vector<const HostMethod*>& allHostMethods();
const HostMethod* findHostMethod(std::string_view name);
