// The desktop host: browser launch without a shell, the store simulator, photos, mail drafts
// and notifications.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "desktop/DesktopFiles.h"
#include "desktop/DesktopHost.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "platform/AdColonyWrapperX.h"
#include "platform/IAPWrapperX.h"
#include "platform/ImageSaveWrapperX.h"
#include "platform/MainThreadQueue.h"
#include "platform/UtilityHandler.h"

namespace fs = std::filesystem;

namespace {

// Stands in for the real launcher: it notes each argument list and reports success without
// starting a process. Clearing `installed` makes programs look missing, which `findProgram`
// reports as an empty path.
class RecordingLauncher : public ProcessLauncher {
  public:
    bool launch(const std::vector<std::string>& argv) override {
        launched.push_back(argv);
        return true;
    }
    std::string findProgram(const std::string& name) const override {
        return installed ? "/usr/bin/" + name : "";
    }
    std::vector<std::vector<std::string>> launched;
    bool installed = true;
};

const std::vector<uint8_t> kTinyPng = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A,
                                       0,    0,   0,   13,  'I',  'H',  'D',  'R'};

class DesktopHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's files. Removing the directory first clears what an earlier run with the same id
        // may have left.
        root = fs::temp_directory_path() / ("trendora_desktop_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        DesktopHostSettings s;
        s.dataDirectory = (root / "data").string();
        s.picturesDirectory = (root / "pictures").string();
        // A fixed setting, so the results don't depend on the connection of the machine running
        // the tests.
        s.network = NetworkMode::Online;
        s.listPrice = IAPWrapperX::getPriceWithProductId;  // as the desktop game installs it
        // Shared with the host, so the test can read what was launched and change `installed`
        // afterwards.
        launcher = std::make_shared<RecordingLauncher>();
        host = std::make_shared<DesktopHost>(s, launcher);
        // The static calls on the wrappers find their host through this global, so it must be set
        // before a test uses them.
        setHost(host);
        // The queue and the wrapper instances are shared by the whole process, so products,
        // delegates and tasks from another test are dropped before this one starts.
        MainThreadQueue::clear();
        IAPWrapperX::sharedInstance()->removeAllProducts();
        IAPWrapperX::sharedInstance()->setDelegate(nullptr);
    }
    void TearDown() override {
        setHost(nullptr);
        MainThreadQueue::clear();
        IAPWrapperX::sharedInstance()->removeAllProducts();
        // Delegates are locals of the test body and are gone by now, so the shared wrappers must
        // not keep pointing at them.
        IAPWrapperX::sharedInstance()->setDelegate(nullptr);
        ImageSaveWrapperX::sharedInstance()->setDelegate(nullptr);
        fs::remove_all(root);
    }
    std::string writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        // The stream is a temporary and closes at the end of its statement, so the bytes are on
        // file before the path is returned.
        fs::path p = root / name;
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }
    static std::string readText(const std::string& path) {
        // Binary mode keeps the `\r\n` line ends that the mail test looks for.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path root;
    std::shared_ptr<RecordingLauncher> launcher;
    std::shared_ptr<DesktopHost> host;
    engine::LogCapture log;
};

}  // namespace

TEST_F(DesktopHostTest, LinksOpenWithXdgOpenAsOneArgument) {
    UtilityHandler::openURL("https://example.org/a b;rm -rf ~");  // a space: refused
    // `&` and `$(id)` would mean something to a shell. As one element of the argument list they
    // reach the program unchanged.
    UtilityHandler::openURL("https://example.org/page?x=1&y=$(id)");
    ASSERT_EQ(launcher->launched.size(), 1u);
    EXPECT_EQ(launcher->launched[0],
              (std::vector<std::string>{"xdg-open", "https://example.org/page?x=1&y=$(id)"}));
}

TEST_F(DesktopHostTest, OnlyWebAddressesAreOpened) {
    // Besides other schemes, the list has texts that a program would read as options, web
    // addresses without a host, one with a line break and the empty text.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "-h", "--manual", "ftp://x.org",
                            "http://", "https:///path", "http://x.org/\n", "mailto:a@b.c", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(host->openUrl(bad));
    }
    EXPECT_TRUE(launcher->launched.empty());
    EXPECT_TRUE(log.contains("#HOST_DESKTOP: refused to open 'file:///etc/passwd'"));
    EXPECT_TRUE(desktop::isWebUrl("http://localhost:8080/x"));
}

TEST_F(DesktopHostTest, HeadlessRunsLogInsteadOfStartingPrograms) {
    // The settings are changed on the live host and apply to the next call. `openUrl` still
    // returns true, so callers behave as if the page had opened.
    host->settings().launchPrograms = false;
    EXPECT_TRUE(host->openUrl("https://example.org"));
    EXPECT_TRUE(launcher->launched.empty());
    EXPECT_TRUE(log.contains("not started in this run"));
}

TEST_F(DesktopHostTest, ReachabilityFollowsTheNetworkSetting) {
    EXPECT_TRUE(UtilityHandler::reachabilityTest("https://example.org"));
    host->settings().network = NetworkMode::Offline;
    EXPECT_FALSE(UtilityHandler::reachabilityTest("https://example.org"));
    host->settings().network = NetworkMode::Auto;
    // The text is no URL, so false is the answer whatever connection the machine has.
    EXPECT_FALSE(host->reachable("not a url"));
}

TEST_F(DesktopHostTest, TheStoreSimulatorAnswersOnTheMainLoop) {
    // Keeps the product id with the state, so the test can tell that the answer belongs to the
    // product asked for.
    struct Delegate : IAPWrapperXDelegate {
        void iapGotResponse(const char* id, const char*, int state) override {
            answers.push_back({id, state});
        }
        std::vector<std::pair<std::string, int>> answers;
    } d;
    IAPWrapperX::sharedInstance()->setDelegate(&d);
    // The order of adding sets the index: 0, 1 and 2 are the packs of 1000, 5000 and 45000, so the
    // purchase of index 1 below must answer for `coins_5000`.
    IAPWrapperX::addProduct("com.trendora.world.coins_1000", 0, 1000);
    IAPWrapperX::addProduct("com.trendora.world.coins_5000", 0, 5000);
    IAPWrapperX::addProduct("com.trendora.world.coins_45000", 0, 45000);
    IAPWrapperX::requestProducts();

    // `started` is what the request itself returns. An unavailable store starts nothing and sends
    // no answer, so its state of -1 is never compared.
    struct Case {
        StoreAnswer answer;
        bool started;
        int state;
    } cases[] = {{StoreAnswer::Purchased, true, 0},
                 {StoreAnswer::Failed, true, 1},
                 {StoreAnswer::Cancelled, true, 2},
                 {StoreAnswer::Unavailable, false, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(storeAnswerName(c.answer));
        d.answers.clear();
        host->settings().storeAnswer = c.answer;
        EXPECT_EQ(IAPWrapperX::requestPurchase(1, 1), c.started);
        EXPECT_TRUE(d.answers.empty());  // never inside the request
        // The answer waits in the main thread queue, and the delegate hears it when the queue is
        // drained.
        MainThreadQueue::drain();
        if (c.started) {
            ASSERT_EQ(d.answers.size(), 1u);
            EXPECT_EQ(d.answers[0].first, "com.trendora.world.coins_5000");
            EXPECT_EQ(d.answers[0].second, c.state);
        } else {
            EXPECT_TRUE(d.answers.empty());
        }
    }
    // The literal is split because the 0 after `\xA3` is a hex digit and would be taken into the
    // escape. The two bytes are the pound sign in UTF-8.
    EXPECT_EQ(IAPWrapperX::getLocalPriceAtIndex(0),
              "\xC2\xA3"
              "0.79");
    EXPECT_EQ(IAPWrapperX::getLocalPriceAtIndex(2),
              "\xC2\xA3"
              "14.99");
    StoreAnswer a;
    EXPECT_TRUE(parseStoreAnswer("cancelled", &a));
    EXPECT_EQ(a, StoreAnswer::Cancelled);
    // An unknown name returns false, so a mistyped setting can be told from a real answer.
    EXPECT_FALSE(parseStoreAnswer("free", &a));
}

TEST_F(DesktopHostTest, PhotosAreStoredAsPngWithSafeUnusedNames) {
    std::string src = writeFile("O'Brien \"x\"; rm -rf _20260101120000", kTinyPng);
    std::string first = ImageSaveWrapperX::storeScreenshot(src, "title");
    // The same picture again finds its name taken and gets "-2" before the extension, so the first
    // photo is not overwritten.
    std::string second = ImageSaveWrapperX::storeScreenshot(src, "title");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(fs::path(first).parent_path(), root / "pictures");
    // Both kinds of quote and the semicolon each become an underscore; the closing quote and the
    // semicolon side by side give the double one. Spaces and hyphens stay.
    EXPECT_EQ(fs::path(first).filename().string(), "O_Brien _x__ rm -rf _20260101120000.png");
    EXPECT_EQ(fs::path(second).filename().string(), "O_Brien _x__ rm -rf _20260101120000-2.png");
    // The bytes are copied as they are, with no decoding and encoding again.
    EXPECT_EQ(readText(first), readText(src));
}

TEST_F(DesktopHostTest, FileNamesLoseSeparatorsQuotesAndLeadingDots) {
    // In the first case the leading dots go and each slash becomes an underscore:
    // "../../etc/passwd" loses its first two dots, and "/../etc/passwd" turns into
    // "_.._etc_passwd". "..." has nothing left after that, so, like the empty name, it becomes
    // "photo".
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"../../etc/passwd", "_.._etc_passwd"},
                 {"a/b\\c", "a_b_c"},
                 {"\"quoted\"", "_quoted_"},
                 {"it's", "it_s"},
                 {"...", "photo"},
                 {"", "photo"},
                 {"ok name_1", "ok name_1"},
                 {"tab\there", "tab_here"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(desktop::sanitizeFileName(c.in), c.out);
    }
    EXPECT_LE(desktop::sanitizeFileName(std::string(500, 'a')).size(), 120u);
}

TEST_F(DesktopHostTest, BrokenOrMissingPicturesAreNotStored) {
    std::string notPng = writeFile("fake", {'G', 'I', 'F', '8', '9', 'a'});
    // The content decides and not the name: the file exists but doesn't start as a PNG does. An
    // empty path is how `storeScreenshot` reports failure, here and for the absent file.
    EXPECT_EQ(ImageSaveWrapperX::storeScreenshot(notPng, "t"), "");
    EXPECT_EQ(ImageSaveWrapperX::storeScreenshot((root / "absent").string(), "t"), "");
    EXPECT_TRUE(log.contains("is not a PNG picture"));

    struct Delegate : ImageSaveWrapperXDelegate {
        void screenshotSaveFinished(bool saved) override { results.push_back(saved); }
        std::vector<bool> results;
    } d;
    ImageSaveWrapperX::sharedInstance()->setDelegate(&d);
    ImageSaveWrapperX::saveImageToGallery(notPng, "t");
    // The delegate hears the failure during the call, without draining the queue.
    EXPECT_EQ(d.results, std::vector<bool>{false});
}

TEST_F(DesktopHostTest, EmailWritesAMimeDraftAndOpensTheMailProgram) {
    std::string src = writeFile("Ann_20260101", kTinyPng);
    struct Delegate : ImageSaveWrapperXDelegate {
        void screenshotEmailFinished(int sent) override { results.push_back(sent); }
        std::vector<int> results;
    } d;
    ImageSaveWrapperX::sharedInstance()->setDelegate(&d);
    // The subject carries a line break followed by a header name. If the break reached the draft,
    // "Bcc:" would start a header line of its own.
    ImageSaveWrapperX::displayMailPopupWithImage(
        src, "Ann", "My look\r\nBcc: evil@x.org",
        "<p>Look at Ann's outfit! <a href=\"https://t.w/id1\">link</a>");
    ASSERT_EQ(d.results, std::vector<int>{1});
    std::string eml = readText(host->lastMailDraft());
    EXPECT_EQ(fs::path(host->lastMailDraft()).parent_path(), root / "data" / "mail");
    EXPECT_NE(eml.find("MIME-Version: 1.0\r\n"), std::string::npos);
    // The line break is removed and the rest kept, so the words run together inside the one
    // Subject line.
    EXPECT_NE(eml.find("Subject: My lookBcc: evil@x.org\r\n"), std::string::npos);  // no header injection
    EXPECT_EQ(eml.find("\r\nBcc:"), std::string::npos);
    EXPECT_NE(eml.find("Content-Type: multipart/mixed; boundary="), std::string::npos);
    EXPECT_NE(eml.find("Content-Type: text/html; charset=UTF-8"), std::string::npos);
    EXPECT_NE(eml.find("Content-Type: image/png; name=\"Ann_20260101.png\""), std::string::npos);
    // The 16 bytes encode to 24 characters, short enough for one line, so the search isn't broken
    // up by a line end.
    EXPECT_NE(eml.find(desktop::base64(kTinyPng.data(), kTinyPng.size())), std::string::npos);

    ASSERT_EQ(launcher->launched.size(), 1u);
    const auto& argv = launcher->launched[0];
    // The program, the subject at 2, the plain body at 4, then the attachment option with its file
    // last. Slots 1, 3 and 6 are not compared.
    ASSERT_EQ(argv.size(), 7u);
    EXPECT_EQ(argv[0], "xdg-email");
    EXPECT_EQ(argv[2], "My lookBcc: evil@x.org");
    // The program gets plain text: the tags are removed and the link keeps its caption but loses
    // its address. The draft holds the HTML.
    EXPECT_EQ(argv[4], "Look at Ann's outfit! link");
    EXPECT_EQ(argv[5], "--attach");
}

TEST_F(DesktopHostTest, MailWithoutTheMailProgramStillWritesTheDraft) {
    launcher->installed = false;
    std::string src = writeFile("p", kTinyPng);
    std::string stored = ImageSaveWrapperX::storeScreenshot(src, "p");
    // Writing the draft is enough to count as success; the missing mail program is only logged.
    EXPECT_TRUE(host->sendMail(stored, "S", "<p>B"));
    EXPECT_TRUE(launcher->launched.empty());
    EXPECT_TRUE(fs::exists(host->lastMailDraft()));
    EXPECT_TRUE(log.contains("xdg-email is not installed"));
}

TEST(DesktopFilesTest, Base64AndHeaderWords) {
    const std::string s = "Man";
    // Three bytes fill a group of four characters, two leave one "=" and one leaves two.
    EXPECT_EQ(desktop::base64(reinterpret_cast<const uint8_t*>(s.data()), 3, 0), "TWFu");
    EXPECT_EQ(desktop::base64(reinterpret_cast<const uint8_t*>(s.data()), 2, 0), "TWE=");
    EXPECT_EQ(desktop::base64(reinterpret_cast<const uint8_t*>(s.data()), 1, 0), "TQ==");
    // 100 bytes make 34 groups, 136 characters, so there is a line end to find after the first 76.
    // The temporary vector lives until the end of the statement, so its data is still valid during
    // the call.
    std::string long64 = desktop::base64(std::vector<uint8_t>(100, 7).data(), 100);
    EXPECT_EQ(long64.find("\r\n"), 76u);
    EXPECT_EQ(desktop::encodeHeaderWord("plain"), "plain");
    // Text beyond ASCII becomes an encoded word: the charset, B for base64, then the five UTF-8
    // bytes as eight characters. Plain ASCII is left as it is.
    EXPECT_EQ(desktop::encodeHeaderWord("Caf\xC3\xA9"), "=?UTF-8?B?Q2Fmw6k=?=");
}

TEST_F(DesktopHostTest, NotificationsShowWhenDueUnlessCancelled) {
    // The due times are measured on the engine clock, so the test steps through a minute at once
    // instead of waiting for it.
    auto clock = std::make_shared<engine::VirtualClock>();
    engine::Clock::install(clock);
    // The arguments are title, text, delay in seconds and id. The id is what the cancel call below
    // uses.
    hostCallVoid(host_methods::onSubmitNotification,
                 {std::string("Shift over"), std::string("Collect"), int32_t{60}, int32_t{1}});
    hostCallVoid(host_methods::onSubmitNotification,
                 {std::string("Other"), std::string("x"), int32_t{30}, int32_t{2}});
    hostCallVoid(host_methods::onCancelNotification, {int32_t{2}});
    host->update();
    EXPECT_EQ(host->pendingNotifications().size(), 1u);
    // At 59 s the cancelled notification would have been due for 29 s, so an empty launch list
    // shows that it is gone and that the other is not early.
    clock->advance(59);
    host->update();
    EXPECT_TRUE(launcher->launched.empty());
    // Exactly 60 s counts as due.
    clock->advance(1);
    host->update();
    EXPECT_TRUE(host->pendingNotifications().empty());
    EXPECT_TRUE(log.contains("#HOST_DESKTOP: notification 1: Shift over - Collect"));
    ASSERT_EQ(launcher->launched.size(), 1u);
    EXPECT_EQ(launcher->launched[0][0], "notify-send");
    EXPECT_EQ(launcher->launched[0].back(), "Collect");
    // The installed clock is shared by the process, so the real one goes back for the tests that
    // follow.
    engine::Clock::install(std::make_shared<engine::RealClock>());
}

TEST_F(DesktopHostTest, TheVideoSimulatorPlaysOnTheEngineClockThenAnswers) {
    auto clock = std::make_shared<engine::VirtualClock>();
    engine::Clock::install(clock);
    // The four callbacks write to one list, so the comparisons check their order as well as their
    // values. `std::to_string` turns the flag into 1 or 0.
    struct Video : AdColonyWrapperXDelegate {
        void adStarted(const char* zone) override { heard.push_back(std::string("started ") + zone); }
        void adAttemptFinished(bool shown, const char*) override {
            heard.push_back("attempt " + std::to_string(shown));
        }
        void adFinished(bool shown, const char*) override {
            heard.push_back("finished " + std::to_string(shown));
        }
        void videoAdFinished(bool shown, const char*, int amount) override {
            heard.push_back("video " + std::to_string(shown) + " " + std::to_string(amount));
        }
        std::vector<std::string> heard;
    } d;
    AdColonyWrapperX::sharedInstance()->setDelegate(&d);
    host->settings().videoReward = 40;
    // `atStart` is heard at the first drain and `atEnd` once the video has run its time. An
    // unavailable video plays for 0 s, so it gives all its answers at the start.
    struct Case {
        VideoAnswer answer;
        double playsFor;
        std::vector<std::string> atStart, atEnd;
    } cases[] = {
        {VideoAnswer::Shown, 2.0, {"started vz"}, {"attempt 1", "finished 1", "video 1 40"}},
        {VideoAnswer::Skipped, 2.0, {"started vz"}, {"attempt 0", "finished 0", "video 0 0"}},
        {VideoAnswer::Unavailable, 0.0, {"attempt 0", "finished 0", "video 0 0"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(videoAnswerName(c.answer));
        d.heard.clear();
        host->settings().videoAnswer = c.answer;
        AdColonyWrapperX::showVideoAd("vz");
        EXPECT_TRUE(d.heard.empty()) << "answers come on the main loop";
        MainThreadQueue::drain();
        EXPECT_EQ(d.heard, c.atStart);
        EXPECT_EQ(host->videoPlaying(), c.playsFor > 0);
        if (c.playsFor > 0) {
            // A second request while one plays is not a second video.
            AdColonyWrapperX::showVideoAd("vz");
            // Stops 0.05 s short of the end: still nothing but the start has been heard. The last
            // 0.05 s then completes the 2 s.
            clock->advance(c.playsFor - 0.05);
            host->update();
            MainThreadQueue::drain();
            EXPECT_EQ(d.heard, c.atStart);
            clock->advance(0.05);
            host->update();
            MainThreadQueue::drain();
            // `heard` is not cleared between the two halves, so the expected list is the start
            // followed by the end. A second video would show up as another "started" entry.
            std::vector<std::string> all = c.atStart;
            all.insert(all.end(), c.atEnd.begin(), c.atEnd.end());
            EXPECT_EQ(d.heard, all);
            EXPECT_FALSE(host->videoPlaying());
        }
    }
    VideoAnswer a;
    EXPECT_TRUE(parseVideoAnswer("skipped", &a));
    EXPECT_EQ(a, VideoAnswer::Skipped);
    EXPECT_FALSE(parseVideoAnswer("maybe", &a));
    // `d` ends with this test and `TearDown` doesn't reset this wrapper, so the pointer is taken
    // back here.
    AdColonyWrapperX::sharedInstance()->setDelegate(nullptr);
    engine::Clock::install(std::make_shared<engine::RealClock>());
}

TEST(ProcessLauncherTest, FindsProgramsOnThePathOnly) {
    // The list is split at the colons and searched in order; a directory that doesn't exist is
    // passed over.
    EXPECT_EQ(findExecutableOnPath("sh", "/nonexistent:/bin"), "/bin/sh");
    // Joined to "/bin" this would lead to a real program, but a name with a path in it is not
    // looked up.
    EXPECT_EQ(findExecutableOnPath("../bin/sh", "/bin"), "");
    EXPECT_EQ(findExecutableOnPath("no-such-program-xyz", "/bin:/usr/bin"), "");
}

TEST(ProcessLauncherTest, SpawnPassesArgumentsVerbatim) {
    fs::path out = fs::temp_directory_path() / ("trendora_spawn_" + std::to_string(::getpid()));
    // A plain file left from before would make the check that none was created fail.
    fs::remove(out);
    SpawnLauncher launcher;
    // The argument would run a second command if a shell ever saw it.
    ASSERT_TRUE(launcher.launch({"touch", out.string() + "; echo injected"}));
    // `touch` runs in a child process, so its file is certain to be there only after the wait.
    launcher.waitForChildren();
    // The whole argument, semicolon included, has become one file name. A shell would have created
    // the plain `out` and then run `echo`.
    EXPECT_TRUE(fs::exists(out.string() + "; echo injected"));
    EXPECT_FALSE(fs::exists(out));
    fs::remove(out.string() + "; echo injected");
}
