// The Android host against a real JVM: host calls reach the Java stand-in activities with their
// arguments, answers come back, a method the activity lacks is missing, and the native
// callbacks arrive from a Java thread and reach the bridges on the main loop.
#ifdef TRENDORA_JNI_CLASSES
#include <gtest/gtest.h>

#include <functional>

#include "engine/Log.h"
#include "jni/JniHost.h"
#include "platform/AdColonyWrapperX.h"
#include "platform/AppiraterWrapperX.h"
#include "platform/BuildSettings.h"
#include "platform/ChartboostWrapperX.h"
#include "platform/GoogleAnalyticsWrapperX.h"
#include "platform/IAPWrapperX.h"
#include "platform/ImageSaveWrapperX.h"
#include "platform/LocalNotificationsX.h"
#include "platform/MainThreadQueue.h"
#include "platform/UtilityHandler.h"

namespace {

// Creates the VM on first use and keeps it for the whole process, since a process can have just
// one and cannot start another later. A failed creation is remembered as null, and each test then
// stops at the first ASSERT in SetUp.
JavaVM* theVm() {
    static JavaVM* vm = [] {
        std::string cp = std::string("-Djava.class.path=") + TRENDORA_JNI_CLASSES;
        // A small heap, so a string too big for it can be made to fail.
        JavaVMOption options[3];
        // The option points into cp, so cp must live until JNI_CreateJavaVM returns. The casts are
        // needed because optionString is a plain char*.
        options[0].optionString = const_cast<char*>(cp.c_str());
        // Makes the VM check how JNI is used, such as calls made while an exception is pending.
        options[1].optionString = const_cast<char*>("-Xcheck:jni");
        options[2].optionString = const_cast<char*>("-Xmx32m");
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 3;
        args.options = options;
        JavaVM* created = nullptr;
        JNIEnv* env = nullptr;
        // The env is not kept: the creating thread stays attached, so SetUp can ask for it again
        // with GetEnv.
        if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK)
            return static_cast<JavaVM*>(nullptr);
        return created;
    }();
    return vm;
}

// Much of what these tests touch outlives a test: the VM, the static fields of the Java class, the
// installed host, the queue, the products and the build settings. SetUp therefore starts from a
// cleared state, and TearDown puts back what a test may have changed.
class JniHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        vm = theVm();
        ASSERT_NE(vm, nullptr);
        // Succeeds only on a thread attached to the VM, so the tests must run on the thread that
        // first called theVm().
        ASSERT_EQ(vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6), JNI_OK);
        ASSERT_TRUE(attachJniHost(vm, env));
        base = env->FindClass("com/trendora/world/TrendoraBaseActivity");
        ASSERT_NE(base, nullptr);
        // The result is dropped on purpose, so that calls recorded by an earlier test are not
        // counted in this one.
        takeCalls();
        MainThreadQueue::clear();
        IAPWrapperX::sharedInstance()->removeAllProducts();
    }
    void TearDown() override {
        // Undoes throwFrom(), or the named method would go on throwing in the tests that follow.
        // The fields set by answerWith() are not reset, so a test that depends on an answer has to
        // set it itself.
        env->SetStaticObjectField(base, env->GetStaticFieldID(base, "throwFrom", "Ljava/lang/String;"),
                                  env->NewStringUTF(""));
        // Restores the class paths, which the next attachJniHost would otherwise take from the
        // last test that changed them.
        mutableBuildSettings() = BuildSettings();
        setHost(nullptr);
        MainThreadQueue::clear();
        IAPWrapperX::sharedInstance()->removeAllProducts();
        // The delegates are locals of a test body, so the shared instances must not keep pointing
        // to them.
        IAPWrapperX::sharedInstance()->setDelegate(nullptr);
        AdColonyWrapperX::sharedInstance()->setDelegate(nullptr);
    }
    // Fetches the recorded calls as text: one line per call in the order made, each the method
    // name and its arguments separated by "|", with no line break at the end.
    std::string takeCalls() {
        jmethodID m = env->GetStaticMethodID(base, "takeCalls", "()Ljava/lang/String;");
        auto s = static_cast<jstring>(env->CallStaticObjectMethod(base, m));
        // An exception has to be cleared before further JNI calls. The marker returned matches no
        // expected text, so the test that asked fails visibly.
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            return "<exception>";
        }
        std::string out = JniHost::fromJavaString(env, s);
        env->DeleteLocalRef(s);
        return out;
    }
    // Names the one Java method that should throw. A second call replaces the name, and the static
    // field keeps the string alive after the local reference is deleted.
    void throwFrom(const char* method) {
        jstring s = env->NewStringUTF(method);
        env->SetStaticObjectField(base, env->GetStaticFieldID(base, "throwFrom", "Ljava/lang/String;"), s);
        env->DeleteLocalRef(s);
    }
    // Sets the boolean and the string answer together, so a test that needs one of them overwrites
    // the other too.
    void answerWith(bool b, const std::string& text) {
        env->SetStaticBooleanField(base, env->GetStaticFieldID(base, "boolAnswer", "Z"),
                                   b ? JNI_TRUE : JNI_FALSE);
        // newJavaString rather than NewStringUTF, because the latter expects modified UTF-8, in
        // which a four-byte character such as the one in the screenshot path is not valid.
        jstring s = JniHost::newJavaString(env, text);
        env->SetStaticObjectField(base, env->GetStaticFieldID(base, "stringAnswer", "Ljava/lang/String;"), s);
        env->DeleteLocalRef(s);
    }

    JavaVM* vm = nullptr;
    // Valid only on the thread it was obtained on; the callback test leaves it to Java to start
    // the other thread.
    JNIEnv* env = nullptr;
    jclass base = nullptr;
    engine::LogCapture log;
};

}  // namespace

TEST_F(JniHostTest, CallsReachTheActivitiesWithTheirArguments) {
    // Contains a two-byte character and a four-byte one, which Java holds as a surrogate pair, so
    // both conversions are exercised on the way there and back.
    UtilityHandler::openURL("https://example.org/caf\xC3\xA9?\xF0\x9F\x91\x97");
    AppiraterWrapperX::passThresholds(-1, -1, -1, 3.0);
    // The price must stay a float all the way: widened to a double, 2.99f would print as
    // 2.990000009536743 instead of 2.99.
    GoogleAnalyticsWrapperX::trackAdjustPurchaseEvent("c0in5p", 2.99f, "GBP", false);
    LocalNotificationsX::postNotification("Shift over", "Collect your wage", "Go", 600, 3);
    UtilityHandler::quitGame();
    // Comparing the whole record also checks the order and that nothing else was called. The "Go"
    // given to postNotification is absent because that text is not passed on.
    EXPECT_EQ(takeCalls(),
              "openURL|https://example.org/caf\xC3\xA9?\xF0\x9F\x91\x97\n"
              "appiraterPassThresholds|-1|-1|-1|3.0\n"
              "adjustTrackPurchaseEvent|c0in5p|2.99|GBP|false\n"
              "onSubmitNotification|Shift over|Collect your wage|600|3\n"
              "quitGame");
}

TEST_F(JniHostTest, AnswersComeBackFromJava) {
    // requestPurchase(0, 1) needs a product at index 0, whose identifier is what Java receives.
    IAPWrapperX::addProduct("com.trendora.world.coins_1000", 0, 1000);
    answerWith(true, "/sdcard/Pictures/O'Brien \xF0\x9F\x91\x97.png");
    EXPECT_TRUE(IAPWrapperX::requestPurchase(0, 1));
    EXPECT_EQ(ImageSaveWrapperX::storeScreenshot("/data/x", "x"),
              "/sdcard/Pictures/O'Brien \xF0\x9F\x91\x97.png");
    // Turning the answer to false shows that the result follows Java and is not a constant true.
    answerWith(false, "");
    EXPECT_FALSE(UtilityHandler::reachabilityTest("https://example.org"));
    EXPECT_EQ(takeCalls(),
              "iapRequestPurchase|com.trendora.world.coins_1000|1\n"
              "storeScreenshot|/data/x\n"
              "reachabilityTest|https://example.org");
}

// The Java class has no showChartboostMoreGames. A failed method lookup leaves a NoSuchMethodError
// pending in JNI, so the host must clear it as well as report the method missing.
TEST_F(JniHostTest, AMethodTheActivityLacksIsMissing) {
    ChartboostWrapperX::showChartBoostMoreApps("Settings");
    EXPECT_TRUE(log.contains("#DBG_CHARTBOOST: jni bad method info: jni_showChartboostMoreGames"));
    EXPECT_EQ(takeCalls(), "");
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST_F(JniHostTest, WithoutItsClassesEveryMethodIsMissing) {
    // Built directly instead of through attachJniHost, and installed over the host from SetUp. A
    // failed FindClass also leaves an exception, which the constructor must clear.
    auto bare = std::make_shared<JniHost>(vm, env, "com/trendora/world/NoSuchActivity",
                                          "com/trendora/world/NoSuchGame");
    EXPECT_FALSE(bare->hasBaseClass());
    EXPECT_FALSE(bare->hasGameClass());
    EXPECT_FALSE(env->ExceptionCheck());
    setHost(bare);
    EXPECT_FALSE(UtilityHandler::reachabilityTest("https://example.org"));
    EXPECT_TRUE(log.contains("jni bad method info: jni_reachabilityTest"));
    EXPECT_EQ(ImageSaveWrapperX::storeScreenshot("/data/x", "x"), "");
    EXPECT_TRUE(log.contains("#JNI_HOST: class com/trendora/world/NoSuchActivity not found"));
    // The record is read from the real activity class, so an empty one shows that no call slipped
    // through to it.
    EXPECT_EQ(takeCalls(), "");
}

TEST_F(JniHostTest, BrokenTextStillReachesJava) {
    // A cut UTF-8 sequence and a stray continuation byte become replacement characters.
    UtilityHandler::openURL(std::string("https://x.org/\xE2\x82", 16));
    // The two bad bytes E2 82 give two replacement characters, one for each byte. The length 16
    // used above is the 14 characters of the address plus these two bytes.
    EXPECT_EQ(takeCalls(), "openURL|https://x.org/\xEF\xBF\xBD\xEF\xBF\xBD");
}

// A callback runs in two steps: the native entry logs on the Java thread and queues the work, and
// the delegates are called only when the queue is drained here.
TEST_F(JniHostTest, NativeCallbacksFromAJavaThreadReachTheBridgesOnTheMainLoop) {
    struct Store : IAPWrapperXDelegate {
        void iapGotResponse(const char* p, const char* n, int s) override {
            got = std::string(p) + " " + n + " " + std::to_string(s);
        }
        std::string got;
    } store;
    struct Video : AdColonyWrapperXDelegate {
        void videoAdFinished(bool shown, const char* zone, int amount) override {
            // to_string turns the bool into a digit, hence the leading 1 in the expected text.
            got = std::to_string(shown) + " " + zone + " " + std::to_string(amount);
        }
        std::string got;
    } video;
    IAPWrapperX::sharedInstance()->setDelegate(&store);
    AdColonyWrapperX::sharedInstance()->setDelegate(&video);
    // Gives the price read at the end a product at index 0 to belong to.
    IAPWrapperX::addProduct("com.trendora.world.coins_1000", 0, 1000);

    jmethodID fire = env->GetStaticMethodID(base, "answerFromAnotherThread", "()V");
    env->CallStaticVoidMethod(base, fire);
    ASSERT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(log.contains("#DBG_IAP jni response"));
    EXPECT_TRUE(log.contains("#DBG_ADCOLONY jni response video ad finished"));
    EXPECT_EQ(store.got, "");  // nothing touched off the main loop
    // drain() returns how many queued tasks it ran. The purchase response, the video result and
    // the price are visible only after it.
    EXPECT_EQ(MainThreadQueue::drain(), 3u);
    EXPECT_EQ(store.got, "com.trendora.world.coins_5000 order-\xC3\xA9\xF0\x9F\x91\x97 0");
    EXPECT_EQ(video.got, "1 vz-zone 25");
    // The literal is split because a hex escape takes in every hex digit that follows: "\xA30"
    // would be read as one value too large for a char.
    EXPECT_EQ(IAPWrapperX::getLocalPriceAtIndex(0),
              "\xC2\xA3"
              "0.79");
}
// Each native goes to the class that declares it; one the game needs and neither declares fails
// the attachment (JNI_OnLoad answers JNI_ERR) and is named, as is each optional one missing.
TEST_F(JniHostTest, NativesAreRegisteredOnTheClassThatDeclaresEach) {
    // The host class is the same in both cases and only the game class differs. With the minimal
    // one 9 natives find a class, with a class that does not exist 6 do, so three of them are
    // declared on the game class.
    struct Case {
        const char* gameClass;
        bool attaches;
        std::vector<std::string> logged;
    } cases[] = {
        {"com/trendora/world/MinimalGameActivity",
         true,
         {"#JNI_HOST: native nativeKeyBack()V is declared on neither com/trendora/world/MinimalHostActivity "
          "nor "
          "com/trendora/world/MinimalGameActivity",
          "#JNI_HOST: 9 of 19 natives registered"}},
        {"com/trendora/world/NoSuchGame",
         false,
         {"#JNI_HOST: native adColonyAdStarted(Ljava/lang/String;)V is declared on neither "
          "com/trendora/world/MinimalHostActivity nor com/trendora/world/NoSuchGame; the game cannot run "
          "without it",
          "#JNI_HOST: 6 of 19 natives registered"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gameClass);
        // Drops what the attachment in SetUp and the previous case logged, since both report on
        // natives too.
        log.clear();
        // Both paths must be set before attachJniHost, which looks the classes up by them.
        mutableBuildSettings().baseActivityClassPath = "com/trendora/world/MinimalHostActivity";
        mutableBuildSettings().gameActivityClassPath = c.gameClass;
        EXPECT_EQ(attachJniHost(vm, env), c.attaches);
        // A host is already installed from SetUp, so a failed attachment must also take away the
        // one before it.
        EXPECT_EQ(currentHost() != nullptr, c.attaches);
        EXPECT_FALSE(env->ExceptionCheck());
        for (const std::string& line : c.logged) EXPECT_TRUE(log.contains(line)) << line;
        // Just the start of the line is given, so a report about this native is caught whatever
        // signature follows.
        EXPECT_FALSE(log.contains("native iapSendResponse"));
        EXPECT_FALSE(log.contains(
            "native adColonyAdFinished(ZLjava/lang/String;)V is declared on neither "
            "com/trendora/world/MinimalHostActivity nor com/trendora/world/MinimalGameActivity"));
    }
}

// A host method that throws is answered as failed, with the exception's class and message in
// the log, and nothing stays pending.
TEST_F(JniHostTest, AThrowingHostMethodIsLoggedWithItsExceptionAndAnsweredAsFailed) {
    // With true and a path as the configured answers, a false or empty result can only come from
    // the exception.
    answerWith(true, "/sdcard/x.png");
    struct Case {
        const char* method;
        // Returns true when the bridge gave its failed answer.
        std::function<bool()> failedAnswer;
    } cases[] = {
        {"reachabilityTest", [] { return !UtilityHandler::reachabilityTest("https://example.org"); }},
        {"storeScreenshot", [] { return ImageSaveWrapperX::storeScreenshot("/data/x", "x").empty(); }},
        {"quitGame",
         [] {
             // Returns nothing to judge, so this case rests on the log line and on no exception
             // being left pending.
             UtilityHandler::quitGame();
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        throwFrom(c.method);
        EXPECT_TRUE(c.failedAnswer());
        EXPECT_FALSE(env->ExceptionCheck());
        EXPECT_TRUE(log.contains(std::string("#JNI_HOST: ") + c.method +
                                 " threw java.lang.IllegalStateException: the host refused " + c.method +
                                 "; answered as failed"));
    }
}

// A string the VM cannot make (here: bigger than its heap) is not passed on as null with an
// exception pending; the method is not called and the bridge gets the failed answer.
TEST_F(JniHostTest, AnArgumentTheVmCannotMakeIsNotPassedOn) {
    // Java would answer true, so the false below shows that the method was not called.
    answerWith(true, "");
    // 48 shifted left by 20 is 50,331,648 characters. Even at one byte each they exceed the 32 MB
    // heap set in theVm().
    std::string huge(48u << 20, 'a');
    EXPECT_FALSE(UtilityHandler::reachabilityTest(huge));
    EXPECT_FALSE(env->ExceptionCheck());
    // Arguments are counted from 1 in this message.
    EXPECT_TRUE(
        log.contains("#JNI_HOST: reachabilityTest not called: argument 1 could not be made a Java string "
                     "(java.lang.OutOfMemoryError"));
    EXPECT_EQ(takeCalls(), "");
    // The same method works straight afterwards, so the failure leaves the host and the VM usable.
    EXPECT_TRUE(UtilityHandler::reachabilityTest("https://example.org"));
}
#endif
