// Every bridge operation reaches its host method with the right class, name, signature and
// arguments, and a missing method is logged and answered with false or "".
#include <functional>
#include <set>

#include "PlatformTestSupport.h"
#include "platform/AppiraterWrapperX.h"
#include "platform/GoogleAnalyticsWrapperX.h"
#include "platform/LocalNotificationsX.h"
#include "platform/UtilityHandler.h"

namespace {

// One row per bridge operation. The method name is the key for both lookups, the calls the host
// recorded and the entry in the method table, so it must match the table's spelling exactly.
struct BridgeCase {
    const char* method;
    HostClass hostClass;
    // May be null. The row then skips the comparison with a literal, and only the table's own
    // signature is checked against the recorded call.
    const char* signature;
    // Any value the bridge returns is dropped here; answers have tests of their own. More than one
    // test runs each row, so an operation must be repeatable.
    std::function<void()> invoke;
    // What the host should receive, in host order, which is not always what the bridge was given.
    HostArgs expectedArgs;
};

const std::string kStr = "a text";

// Builds the rows anew on each call. The two rows that request item data and a purchase read the
// registered products, so a test must call addThreeProducts() before invoking them:
// requestPurchase(1, 1) then picks index 1 of 1000, 5000 and 45000, which is coins_5000.
std::vector<BridgeCase> bridgeCases() {
    using S = std::string;
    const S s6 =
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
        "Ljava/lang/String;)V";
    // Some bridges pass on less than they take, and the expected arguments pin that down.
    // passAppId("123456789", "com.pkg") sends just "com.pkg", postNotification leaves out
    // "action", and storeScreenshot sends the path without the second name.
    return {
        {"openURL",
         HostClass::Base,
         "(Ljava/lang/String;)V",
         [] { UtilityHandler::openURL("https://x.org"); },
         {S("https://x.org")}},
        {"reachabilityTest",
         HostClass::Base,
         "(Ljava/lang/String;)Z",
         [] { UtilityHandler::reachabilityTest("https://y.org"); },
         {S("https://y.org")}},
        {"doesResourceExist",
         HostClass::Base,
         "(Ljava/lang/String;)Z",
         [] { UtilityHandler::doesResourceExist("a.png"); },
         {S("a.png")}},
        {"quitGame", HostClass::Base, "()V", [] { UtilityHandler::quitGame(); }, {}},
        {"showLoadingSpinner",
         HostClass::Base,
         "()V",
         [] {
             // Neither the point nor the second argument reaches the host: the signature is "()V"
             // and the expected list is empty.
             UtilityHandler::showLoadingSpinnerAtPoint({240, 96}, 0);
         },
         {}},
        {"hideLoadingSpinner", HostClass::Base, "()V", [] { UtilityHandler::hideLoadingSpinner(); }, {}},
        {"appiraterPassLocalisation",
         HostClass::Base,
         nullptr,
         [] { AppiraterWrapperX::passAlertLocalisation("t", "m1", "m2", "r", "n", "l"); },
         {S("t"), S("m1"), S("m2"), S("r"), S("n"), S("l")}},
        {"appiraterPassThresholds",
         HostClass::Base,
         "(IIID)V",
         [] { AppiraterWrapperX::passThresholds(-1, -1, -1, 3.0); },
         {int32_t{-1}, int32_t{-1}, int32_t{-1}, 3.0}},
        {"appiraterPassAppId",
         HostClass::Base,
         "(Ljava/lang/String;)V",
         [] { AppiraterWrapperX::passAppId("123456789", "com.pkg"); },
         {S("com.pkg")}},
        {"appiraterAppLaunched",
         HostClass::Base,
         "(Z)V",
         [] { AppiraterWrapperX::appLaunched(true); },
         {true}},
        {"appiraterAppEnteredForeground",
         HostClass::Base,
         "(Z)V",
         [] { AppiraterWrapperX::appEnteredForeground(false); },
         {false}},
        {"appiraterAppDidSignificantEvent",
         HostClass::Base,
         "(Z)V",
         [] { AppiraterWrapperX::didSignificantEvent(true); },
         {true}},
        {"appiraterForceRateUs", HostClass::Base, "()V", [] { AppiraterWrapperX::forceRateUs(); }, {}},
        {"fbSetup",
         HostClass::Base,
         "(Ljava/lang/String;)V",
         [] { FacebookWrapperX::fbSetupWithAppId("fb1"); },
         {S("fb1")}},
        {"fbLogin", HostClass::Base, "()V", [] { FacebookWrapperX::fbTryLogin(); }, {}},
        {"fbLogout", HostClass::Base, "()V", [] { FacebookWrapperX::fbTryLogout(); }, {}},
        {"fbIsSessionValid", HostClass::Base, "()Z", [] { FacebookWrapperX::fbIsFacebookValid(); }, {}},
        {"fbGetPlayerInfo", HostClass::Base, "()V", [] { FacebookWrapperX::fbRequestUserInfo(); }, {}},
        {"fbPublishMessage",
         HostClass::Base,
         "(Ljava/lang/String;)V",
         [] { FacebookWrapperX::fbPublishMessage("hello"); },
         {S("hello")}},
        {"iapSetup", HostClass::Base, "()V", [] { IAPWrapperX::setupIAP(); }, {}},
        {"iapRequestItemData",
         HostClass::Base,
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
         [] { IAPWrapperX::requestProducts(); },
         {S("com.trendora.world.coins_1000"), S("com.trendora.world.coins_5000"),
          S("com.trendora.world.coins_45000")}},
        {"iapRequestPurchase",
         HostClass::Base,
         "(Ljava/lang/String;I)Z",
         [] { IAPWrapperX::requestPurchase(1, 1); },
         {S("com.trendora.world.coins_5000"), int32_t{1}}},
        {"googleAnalyticsInit",
         HostClass::Base,
         "(Ljava/lang/String;)V",
         [] { GoogleAnalyticsWrapperX::initGoogleAnalytics("UA-1"); },
         {S("UA-1")}},
        {"googleAnalyticsSendScreen",
         HostClass::Base,
         "(Ljava/lang/String;)V",
         [] { GoogleAnalyticsWrapperX::sendGoogleAnalyticsSreen("Home Screen"); },
         {S("Home Screen")}},
        {"adjustInit",
         HostClass::Base,
         "(Ljava/lang/String;Z)V",
         [] { GoogleAnalyticsWrapperX::initAdjust("tok", true); },
         {S("tok"), true}},
        {"adjustTrackEvent",
         HostClass::Base,
         "(Ljava/lang/String;Z)V",
         [] { GoogleAnalyticsWrapperX::trackAdjustEvent("ev", false); },
         {S("ev"), false}},
        {"adjustTrackPurchaseEvent",
         HostClass::Base,
         "(Ljava/lang/String;FLjava/lang/String;Z)V",
         [] { GoogleAnalyticsWrapperX::trackAdjustPurchaseEvent("ev", 2.99f, "GBP", false); },
         {S("ev"), 2.99f, S("GBP"), false}},
        {"adjustAddParam",
         HostClass::Base,
         "(Ljava/lang/String;Ljava/lang/String;Z)V",
         [] { GoogleAnalyticsWrapperX::adjustAddParam("k", "v", true); },
         {S("k"), S("v"), true}},
        {"peltoTrackEvent",
         HostClass::Base,
         "(Ljava/lang/String;Z)V",
         [] { GoogleAnalyticsWrapperX::trackPeltoEvent("start_game", false); },
         {S("start_game"), false}},
        {"peltoAddParam",
         HostClass::Base,
         "(Ljava/lang/String;Ljava/lang/String;Z)V",
         [] { GoogleAnalyticsWrapperX::peltoAddParam("CHOSEN_CITY", "Paris", true); },
         {S("CHOSEN_CITY"), S("Paris"), true}},
        {"onSubmitNotification",
         HostClass::Game,
         "(Ljava/lang/String;Ljava/lang/String;II)V",
         [] { LocalNotificationsX::postNotification("T", "X", "action", 600, 7); },
         {S("T"), S("X"), int32_t{600}, int32_t{7}}},
        {"onCancelNotification",
         HostClass::Game,
         "(I)V",
         [] { LocalNotificationsX::cancelNotification(7); },
         {int32_t{7}}},
        {"onCancelAllNotifications",
         HostClass::Game,
         "()V",
         [] { LocalNotificationsX::cancelAllNotifications(); },
         {}},
        {"storeScreenshot",
         HostClass::Game,
         "(Ljava/lang/String;)Ljava/lang/String;",
         [] { ImageSaveWrapperX::storeScreenshot("/tmp/p.png", "p"); },
         {S("/tmp/p.png")}},
        {"showAdColonyInterstitalAd",
         HostClass::Base,
         "(Ljava/lang/String;)V",
         [] { AdColonyWrapperX::showInterstitalAd("vz1"); },
         {S("vz1")}},
        {"showAdColonyVideoAd",
         HostClass::Base,
         "(Ljava/lang/String;)V",
         [] { AdColonyWrapperX::showVideoAd("vz2"); },
         {S("vz2")}},
        {"showChartboostAd",
         HostClass::Base,
         "(Ljava/lang/String;)V",
         [] { ChartboostWrapperX::showChartBoostAd("Default"); },
         {S("Default")}},
        {"showChartboostMoreGames",
         HostClass::Base,
         "(Ljava/lang/String;)V",
         [] { ChartboostWrapperX::showChartBoostMoreApps("Settings"); },
         {S("Settings")}},
    };
}

}  // namespace

// Checks each row three ways: the recorded call against the row, the recorded signature against
// the table, and the arguments one by one. A failed ASSERT leaves the whole test, so later rows
// are not run, while a failed EXPECT lets the loop go on.
TEST_F(BridgeTest, EveryBridgeCallsItsHostMethodWithNameSignatureAndArguments) {
    addThreeProducts();
    for (const auto& c : bridgeCases()) {
        SCOPED_TRACE(c.method);
        // Forgets the calls of the previous row, so that the count below belongs to this operation
        // alone.
        host->clear();
        c.invoke();
        auto calls = host->callsOf(c.method);
        // Exactly one call, which also catches a bridge that calls its method twice. It has to be
        // an ASSERT because calls[0] is read from here on.
        ASSERT_EQ(calls.size(), 1u);
        const HostMethod* m = findHostMethod(c.method);
        ASSERT_NE(m, nullptr);
        if (c.signature) {
            EXPECT_EQ(calls[0].signature, c.signature);
        }
        // Done for every row, including the one with a null signature. Where both are present, the
        // literal guards against the table and the bridge changing together.
        EXPECT_EQ(calls[0].signature, std::string(m->signature));
        EXPECT_EQ(calls[0].hostClass, c.hostClass);
        EXPECT_TRUE(calls[0].signatureMatched);
        // The sizes must agree before the loop, which indexes both lists by the same i.
        ASSERT_EQ(calls[0].args.size(), c.expectedArgs.size());
        for (size_t i = 0; i < c.expectedArgs.size(); ++i)
            EXPECT_EQ(hostArgText(calls[0].args[i]), hostArgText(c.expectedArgs[i])) << "argument " << i;
    }
}

// Guards the table against growing without a test: a method added there with neither a row nor a
// name inserted below fails and is printed. The opposite direction, a row whose method is not in
// the table, is caught by the findHostMethod check in the test above.
TEST_F(BridgeTest, TheCasesAndTheCompositeOperationsReachEveryMethodOfTheTable) {
    std::set<std::string> reached;
    for (const auto& c : bridgeCases()) reached.insert(c.method);
    // Reached through the photo and social operations, tested on their own below.
    reached.insert("sendEmailWithFile");
    reached.insert("fbPublishImageFile");
    for (const HostMethod* m : allHostMethods()) EXPECT_TRUE(reached.count(std::string(m->name))) << m->name;
}

// parameterKinds() gives one letter per parameter: S for a string and the JNI letter for a
// primitive. "(Ljava/lang/String;FLjava/lang/String;Z)V" therefore becomes "SFSZ", and "()V"
// becomes an empty text.
TEST_F(BridgeTest, SignaturesDescribeTheArgumentKinds) {
    EXPECT_EQ(host_methods::adjustTrackPurchaseEvent.parameterKinds(), "SFSZ");
    EXPECT_EQ(host_methods::appiraterPassThresholds.parameterKinds(), "IIID");
    EXPECT_EQ(host_methods::quitGame.parameterKinds(), "");
    // The return kind comes from what follows the closing parenthesis: a String class, Z or V.
    EXPECT_EQ(host_methods::storeScreenshot.returns(), HostReturn::String);
    EXPECT_EQ(host_methods::iapRequestPurchase.returns(), HostReturn::Bool);
    EXPECT_EQ(host_methods::openURL.returns(), HostReturn::Void);
    // openURL takes one string, so a bool fails on the kind and the empty list below fails on the
    // count.
    EXPECT_FALSE(argumentsMatch(host_methods::openURL, {true}));
    EXPECT_FALSE(argumentsMatch(host_methods::openURL, {}));
}

// Runs the same rows with no method available. Each bridge must return normally and log the line
// its table entry holds.
TEST_F(BridgeTest, AMissingMethodLogsItsLineAndDoesNothing) {
    addThreeProducts();
    host->setAllMissing(true);
    for (const auto& c : bridgeCases()) {
        SCOPED_TRACE(c.method);
        const HostMethod* m = findHostMethod(c.method);
        // Without this, a line logged by an earlier row could satisfy the check for this one.
        log.clear();
        c.invoke();
        // An entry may have no line of its own; such a row still counts towards the call check
        // after the loop.
        if (!m->missingLog.empty()) {
            EXPECT_TRUE(log.contains(std::string(m->missingLog)));
        }
    }
    // The host is not cleared inside the loop, so a call recorded by any of the rows would show up
    // here.
    EXPECT_EQ(host->callCount(), 0u);
}

// Sets positive answers first and sees two of them come through. The false and empty results
// further down are then due to the missing methods and not to a host that had nothing to say.
TEST_F(BridgeTest, AMissingMethodAnswersFalseOrEmpty) {
    host->answer("reachabilityTest", true);
    host->answer("doesResourceExist", true);
    host->answer("fbIsSessionValid", true);
    host->answer("storeScreenshot", std::string("/stored.png"));
    EXPECT_TRUE(UtilityHandler::reachabilityTest("https://a.org"));
    EXPECT_EQ(ImageSaveWrapperX::storeScreenshot("/p.png", "p"), "/stored.png");

    // The answers set above stay configured; just the availability of the methods changes.
    host->setAllMissing(true);
    EXPECT_FALSE(UtilityHandler::reachabilityTest("https://a.org"));
    EXPECT_TRUE(log.contains("jni bad method info: jni_reachabilityTest"));
    EXPECT_FALSE(UtilityHandler::doesResourceExist("a.png"));
    // The logged name is not always the method name: doesResourceExist logs jni_doesFileExist, and
    // storeScreenshot logs jni_storescreenshot in lower case. Changing a table entry's text breaks
    // these checks.
    EXPECT_TRUE(log.contains("jni bad method info: jni_doesFileExist"));
    EXPECT_FALSE(FacebookWrapperX::fbIsFacebookValid());
    EXPECT_EQ(ImageSaveWrapperX::storeScreenshot("/p.png", "p"), "");
    EXPECT_TRUE(log.contains("jni bad method info: jni_storescreenshot"));
}

// Having no host at all must look to a bridge just like a host without the method: the same log
// line and the same failed answer.
TEST_F(BridgeTest, WithNoHostInstalledEveryMethodIsMissing) {
    setHost(nullptr);
    // Registers products so that index 0 exists and the request gets as far as the host call.
    addThreeProducts();
    EXPECT_FALSE(IAPWrapperX::requestPurchase(0, 1));
    EXPECT_TRUE(log.contains("jni bad method info: jni_iapRequestPurchase"));
    // The bridge logs its result as a digit, so 0 here is the false returned above.
    EXPECT_TRUE(log.contains("#DBG_IAP cpp request ok? 0"));
}
