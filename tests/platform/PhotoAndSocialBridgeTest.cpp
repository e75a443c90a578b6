// Photo storage and e-mail, the social bridge's answers, advertising answers and logs.
#include <gmock/gmock.h>

#include "PlatformTestSupport.h"
#include "platform/BuildSettings.h"
#include "platform/FileOperationX.h"
#include "platform/GoogleAnalyticsWrapperX.h"
#include "platform/LocalNotificationsX.h"
#include "platform/NativeCallbacks.h"

using testing::StrEq;

namespace {
class ImageDelegate : public ImageSaveWrapperXDelegate {
  public:
    MOCK_METHOD(void, screenshotEmailFinished, (int), (override));
    MOCK_METHOD(void, screenshotSaveFinished, (bool), (override));
};
class SocialDelegate : public FacebookWrapperXDelegate {
  public:
    MOCK_METHOD(void, fbDidLogin, (bool), (override));
    MOCK_METHOD(void, fbDidLogout, (bool), (override));
    MOCK_METHOD(void, fbDidGetUserName, (bool, const char*), (override));
    MOCK_METHOD(void, fbDidPublishImage, (bool), (override));
    MOCK_METHOD(void, fbDidPublishMessage, (bool), (override));
};
class VideoDelegate : public AdColonyWrapperXDelegate {
  public:
    MOCK_METHOD(void, adStarted, (const char*), (override));
    MOCK_METHOD(void, adFinished, (bool, const char*), (override));
    MOCK_METHOD(void, videoAdFinished, (bool, const char*, int), (override));
};
}  // namespace

// The bridge learns whether the photo was stored from the path storeScreenshot answers: a path
// tells the delegate true, an empty answer tells it false. The delegate is a local of the test, so
// the bridge must make its calls before the body ends; the fixture detaches it afterwards.
TEST_F(BridgeTest, SavingAPhotoReportsWhetherItWasStored) {
    ImageDelegate d;
    ImageSaveWrapperX::sharedInstance()->setDelegate(&d);
    host->answer("storeScreenshot", std::string("/pics/Ann_1.png"));
    // Expectations have to be in place before the bridge call, because the delegate is told during
    // saveImageToGallery itself; nothing is drained from a queue here.
    EXPECT_CALL(d, screenshotSaveFinished(true));
    ImageSaveWrapperX::saveImageToGallery("/data/Ann_1", "Ann_1");
    EXPECT_TRUE(log.contains("#DBG_SCREENSHOT: cpp save Screenshot:"));
    EXPECT_TRUE(log.contains("#DBG_SCREENSHOT: cpp stored path is '/pics/Ann_1.png'"));

    // Replaces the earlier answer, so the same save now counts as failed. The new expectation
    // takes false and leaves the one for true satisfied by its single call.
    host->answer("storeScreenshot", std::string());
    EXPECT_CALL(d, screenshotSaveFinished(false));
    ImageSaveWrapperX::saveImageToGallery("/data/Ann_1", "Ann_1");
}

// E-mailing takes two host calls in a row: storeScreenshot gives the path, and that path goes into
// sendEmailWithFile. The first half of the test sets no answer for storing, so the chain has to
// stop before the mail call and the delegate hears nothing.
TEST_F(BridgeTest, EmailingAPhotoStoresItFirstAndStopsWhenThatFails) {
    ImageDelegate d;
    ImageSaveWrapperX::sharedInstance()->setDelegate(&d);
    EXPECT_CALL(d, screenshotEmailFinished(testing::_)).Times(0);
    ImageSaveWrapperX::displayMailPopupWithImage("/data/Ann_1", "Ann_1", "Subject", "<p>Body");
    // The text stops before the closing quote, so this checks just the start of the logged path.
    EXPECT_TRUE(log.contains("#DBG_SCREENSHOT: cpp display mail popup. File path is '/data/Ann_1"));
    EXPECT_TRUE(host->callsOf("sendEmailWithFile").empty());
    // Checks the Times(0) expectation at this point and drops it, so the successful half below
    // starts without a rule that forbids the callback.
    testing::Mock::VerifyAndClearExpectations(&d);

    host->answer("storeScreenshot", std::string("/pics/Ann_1.png"));
    host->answer("sendEmailWithFile", true);
    // The delegate takes an int here, not a bool: the host's true arrives as 1, and its false
    // further down as 0.
    EXPECT_CALL(d, screenshotEmailFinished(1));
    ImageSaveWrapperX::displayMailPopupWithImage("/data/Ann_1", "Ann_1", "Subject", "<p>Body");
    auto mails = host->callsOf("sendEmailWithFile");
    // An assertion that ends the test, since mails[0] below would read past the end of an empty
    // list.
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_TRUE(mails[0].signatureMatched);
    // The attachment is the path the host answered, /pics/Ann_1.png, not the /data/Ann_1 that the
    // caller passed in.
    EXPECT_EQ(std::get<std::string>(mails[0].args[0]), "/pics/Ann_1.png");
    EXPECT_EQ(std::get<std::string>(mails[0].args[1]), "Subject");
    EXPECT_EQ(std::get<std::string>(mails[0].args[2]), "<p>Body");
    EXPECT_TRUE(log.contains("#DBG_SCREENSHOT: cpp email sent? 1"));

    // Storing still answers with a path, so the mail call is reached and its own refusal is what
    // the delegate hears as 0.
    host->answer("sendEmailWithFile", false);
    EXPECT_CALL(d, screenshotEmailFinished(0));
    ImageSaveWrapperX::displayMailPopupWithImage("/data/Ann_1", "Ann_1", "Subject", "<p>Body");
}

// No host answers are set, so the delegate must hear false. The host's fbPublishImageFile is still
// called once, unlike the e-mail case, where the chain stops when nothing was stored.
TEST_F(BridgeTest, PublishingAnImagePassesTheStoredPathAndMessage) {
    SocialDelegate d;
    FacebookWrapperX::sharedInstance()->setDelegate(&d);
    EXPECT_CALL(d, fbDidPublishImage(false));
    FacebookWrapperX::fbPublishImageFile("/data/a", "a", "", "", "look!", "", "");
    // Guards the [0] on the next line, which needs one recorded call.
    ASSERT_EQ(host->callsOf("fbPublishImageFile").size(), 1u);
    auto call = host->callsOf("fbPublishImageFile")[0];
    EXPECT_TRUE(call.signatureMatched);
    EXPECT_EQ(std::get<std::string>(call.args[0]), "");
    // The message moves place on its way to the host: it is the fifth argument of the bridge
    // method and the second of the host call.
    EXPECT_EQ(std::get<std::string>(call.args[1]), "look!");
}

// The request id alone selects which delegate method hears the answer. Id 0 is the user name
// request, whose JSON is parsed, and id 2 is the login, as the failure calls at the end show by
// expecting false on those two methods.
TEST_F(BridgeTest, SocialAnswersByRequestId) {
    // Sent before a delegate is set: the answer must end in a log line and not in a call through a
    // null pointer.
    FacebookWrapperX::facebookRequestCompleted("{}", 2);
    EXPECT_TRUE(log.contains("#DBG_FACEBOOK cpp delegate is NULL, can't tell delegate anything"));

    SocialDelegate d;
    FacebookWrapperX::sharedInstance()->setDelegate(&d);
    // The name arrives as const char*, and a bare literal would compare addresses, so StrEq is
    // needed to compare the text.
    EXPECT_CALL(d, fbDidGetUserName(true, StrEq("Ann Lee")));
    EXPECT_CALL(d, fbDidLogin(true));
    EXPECT_CALL(d, fbDidLogout(true));
    EXPECT_CALL(d, fbDidPublishImage(true));
    EXPECT_CALL(d, fbDidPublishMessage(true));
    FacebookWrapperX::facebookRequestCompleted(R"({"id":"1","name":"Ann Lee","x":"y"})", 0);
    // The indexes count from 0 in the JSON: the A of Ann is character 18 and the closing quote is
    // character 25, so the end is exclusive and the name has 25 - 18 = 7 characters.
    EXPECT_TRUE(log.contains("#DBG_FACEBOOK: name is: 'Ann Lee', sindex:18, endindex:25"));
    EXPECT_EQ(FacebookWrapperX::sharedInstance()->getUserName(), "Ann Lee");
    // Six ids are sent, yet login, logout, publish image and publish message are each expected
    // once. At least two of the ids must therefore reach no delegate method, since a second call
    // to one of them would fail the test.
    for (int id : {2, 3, 4, 5, 1, 9}) FacebookWrapperX::facebookRequestCompleted("{}", id);

    // These add to the expectations above, which are already used up by their one call with true;
    // the failures below match on false.
    EXPECT_CALL(d, fbDidGetUserName(false, StrEq("")));
    EXPECT_CALL(d, fbDidLogin(false));
    FacebookWrapperX::facebookRequestFailure(0);
    FacebookWrapperX::facebookRequestFailure(2);
    EXPECT_TRUE(log.contains("#DBG_FACEBOOK cpp request failure. RequestID: 2"));
}

// A missing member and a value without its closing quote both give an empty name, so the parser
// must not run past the end of the text. The two index arguments are optional, as the last call
// shows.
TEST_F(BridgeTest, UserNameFromJsonWithoutTheMemberIsEmpty) {
    // Starts at 0 so that the -1 checked below can only have been written by the parser.
    int s = 0, e = 0;
    EXPECT_EQ(FacebookWrapperX::userNameFromJson(R"({"id":"1"})", &s, &e), "");
    EXPECT_EQ(s, -1);
    EXPECT_EQ(FacebookWrapperX::userNameFromJson(R"({"name":"unterminated)"), "");
}

// The same call is made without and then with a delegate. Logging does not depend on the delegate:
// the first adStarted is logged too, followed by the line saying there is nobody to tell.
TEST_F(BridgeTest, AdvertisingAnswersAreLoggedAndForwarded) {
    AdColonyWrapperX::adStarted("vz");
    EXPECT_TRUE(log.contains("#DBG_ADCOLONY: cpp adStarted zoneId: vz"));
    EXPECT_TRUE(log.contains("#DBG_ADCOLONY delegate is NULL, can't tell delegate anything"));

    VideoDelegate d;
    AdColonyWrapperX::sharedInstance()->setDelegate(&d);
    EXPECT_CALL(d, adStarted(StrEq("vz")));
    EXPECT_CALL(d, adFinished(true, StrEq("vz")));
    EXPECT_CALL(d, videoAdFinished(true, StrEq("vz"), 25));
    AdColonyWrapperX::adStarted("vz");
    AdColonyWrapperX::adFinished(true, "vz");
    AdColonyWrapperX::videoAdFinished(true, "vz", 25);
    EXPECT_TRUE(log.contains("#DBG_ADCOLONY: cpp videoAdFinished shown: 1, zoneId: vz, amount: 25"));
}

// The callbacks from the host log at once but put their real work on MainThreadQueue, so bridge
// state changes only when the main loop drains it. Code that reads a price straight after the
// callback still sees the old one.
TEST_F(BridgeTest, NativeCallbacksLogOnArrivalAndForwardOnTheMainLoop) {
    VideoDelegate d;
    AdColonyWrapperX::sharedInstance()->setDelegate(&d);
    addThreeProducts();
    native_callbacks::iapSendItemData("com.trendora.world.coins_1000", "£0.79");
    native_callbacks::adColonyVideoAdFinished(true, "vz", 30);
    EXPECT_TRUE(log.contains("#DBG_IAP jni item data response"));
    EXPECT_TRUE(log.contains("#DBG_ADCOLONY jni response video ad finished"));
    EXPECT_EQ(IAPWrapperX::getLocalPriceAtIndex(0), "");  // not yet: waits for the main loop
    // Set after the callback and before the drain: the forwarding has to happen inside drain, or
    // this expectation stays unmet.
    EXPECT_CALL(d, videoAdFinished(true, StrEq("vz"), 30));
    // drain returns how many queued tasks it ran: one for the item data and one for the video.
    EXPECT_EQ(MainThreadQueue::drain(), 2u);
    EXPECT_EQ(IAPWrapperX::getLocalPriceAtIndex(0), "£0.79");
}

// Checks the exact text of the log lines, where a bool prints as 1 or 0 and the float 2.99f prints
// as 2.99. Changing a format string breaks this test.
TEST_F(BridgeTest, ServiceLogLinesCarryTheirArguments) {
    GoogleAnalyticsWrapperX::initAdjust("tok123", true);
    GoogleAnalyticsWrapperX::trackAdjustPurchaseEvent("ev", 2.99f, "GBP", false);
    GoogleAnalyticsWrapperX::trackPeltoEvent("start_game", false);
    GoogleAnalyticsWrapperX::peltoAddParam("CHOSEN_CITY", "Paris", true);
    LocalNotificationsX::cancelNotification(4);
    ChartboostWrapperX::initChartBoost("abc", "0123456789abcdef0123456789abcdef01234567");
    ChartboostWrapperX::didPassAgeGate(true);
    AdColonyWrapperX::setup("app1", "vz1");
    EXPECT_TRUE(log.contains("#DBG_ADJUST: cpp initAdjust appToken: tok123, production: 1"));
    EXPECT_TRUE(log.contains(
        "#DBG_ADJUST: cpp trackAdjustPurchaseEvent eventToken: ev, revenue: 2.99, currency: GBP"));
    EXPECT_TRUE(log.contains("#PELTOPLUGIN: tracking event start_game, withParams: 0"));
    EXPECT_TRUE(log.contains("#PELTOPLUGIN: adding param key=CHOSEN_CITY, value=Paris reset: 1"));
    EXPECT_TRUE(log.contains("#DBG_LOCAL_NOTIFY: cpp cancel notification 4"));
    EXPECT_TRUE(log.contains(
        "#DBG_CHARTBOOST: cpp initChartBoost appId: abc, appSignature: (hidden, 40 characters)"));
    // The signature is logged by its length alone. Looking for its first 16 characters also
    // catches a line that shows just part of it.
    EXPECT_FALSE(log.contains("0123456789abcdef"));
    EXPECT_TRUE(log.contains("#DBG_CHARTBOOST: cpp didPassAgeGate: 1"));
    EXPECT_TRUE(log.contains("#DBG_ADCOLONY: cpp setup appId: app1, zoneId: vz1"));
    EXPECT_TRUE(host->callsOf("adjustTrackPurchaseEvent").size() == 1);
}

// With no private directory set, the path is built from the application id under /data/data; once
// one is set, it replaces that whole prefix. This test has no fixture, so it makes its own log
// capture.
TEST(FileOperationXTest, PrivatePathsAndRefusedNames) {
    FileOperationX::setApplicationId("com.trendora.world");
    FileOperationX::setPrivateDirectory("");
    EXPECT_EQ(FileOperationX::getFilePath("test43_db.db"), "/data/data/com.trendora.world/test43_db.db");
    FileOperationX::setPrivateDirectory("/home/u/.local/share/trendora");
    EXPECT_EQ(FileOperationX::getFilePath("test43_db.db"), "/home/u/.local/share/trendora/test43_db.db");
    engine::LogCapture log;
    // A name must be a single path component: dot entries and both kinds of slash are refused, so
    // a result cannot leave the private directory. Refusal gives an empty path, which callers have
    // to check for.
    for (const char* bad : {"", ".", "..", "../x.db", "a/b", "a\\b"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(FileOperationX::getFilePath(bad), "");
    }
    EXPECT_TRUE(log.contains("#DBG_FILE: refused file name '../x.db'"));
    // The directory is static state that outlives the test, so it is put back for whatever runs
    // next in this process.
    FileOperationX::setPrivateDirectory("");
}

// A masked secret shows its length and nothing else. The settings are checked by length, not by
// value, so a cut or padded identifier fails here while a new one of the same form passes.
TEST(BuildSettingsTest, SecretsAreMaskedAndIdentifiersHaveTheirForms) {
    EXPECT_EQ(maskedSecret(""), "(not set)");
    EXPECT_EQ(maskedSecret("abcd"), "(hidden, 4 characters)");
    const BuildSettings& s = buildSettings();
    EXPECT_EQ(s.ratingStoreId.size(), 9u);
    EXPECT_EQ(s.googleAnalyticsTrackingId.size(), 14u);
    EXPECT_EQ(s.adjustAppToken.size(), 12u);
    EXPECT_EQ(s.adjustPurchaseEventToken.size(), 6u);
    EXPECT_EQ(s.chartboostAppId.size(), 24u);
    EXPECT_EQ(s.adColonyAppId.size(), 21u);
    EXPECT_EQ(s.adColonyVideoZoneId.size(), 20u);
    // The store link and the rating id are separate settings that must name the same entry, so
    // changing one means changing the other.
    EXPECT_TRUE(s.storeLinkUrl.ends_with(s.ratingStoreId));
}
