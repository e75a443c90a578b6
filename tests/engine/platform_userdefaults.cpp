/*
 * Checks a persistent key and value store: typed reads with defaults, writes to disk, durable
 * flushes and recovery from bad files. A setter changes the value in memory and the file follows,
 * so tests call waitUntilWritten before looking at the disk and reload to drop what is in memory.
 * Several tests delete the file and watch whether it returns, which shows whether a call wrote
 * anything. The store is a singleton, so the fixture gives each test an empty directory and resets
 * the file path around it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/UserDefaults.h"

namespace fs = std::filesystem;
using engine::UserDefaults;

namespace {

// A fresh data directory as the writable path; the store reads its default file there.
class UserDefaultsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "trendora-ud-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        engine::FileUtils::getInstance().setWritablePath(dir.string());
        defaults().setFilePath("");
    }
    void TearDown() override {
        // The singleton outlives the test, and one test points it at another file. The path is
        // reset before the directory is removed.
        defaults().setFilePath("");
        engine::FileUtils::getInstance().setWritablePath("");
        fs::remove_all(dir);
    }
    static UserDefaults& defaults() { return UserDefaults::getInstance(); }
    fs::path file() const { return dir / UserDefaults::kFileName; }
    // Lists the whole directory so that tests can spot leftover files. The names are sorted
    // because directory iteration has no fixed order.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path dir;
};

TEST_F(UserDefaultsTest, AbsentKeysAnswerTheDefaultsWithoutCreatingAFile) {
    // Asking twice with opposite defaults shows that the first answer wasn't stored under the key.
    EXPECT_TRUE(defaults().getBool("OPTION_SFX_ON", true));
    EXPECT_FALSE(defaults().getBool("OPTION_SFX_ON", false));
    EXPECT_EQ(defaults().getInt("CHARACTER_COUNT", -1), -1);
    EXPECT_EQ(defaults().getString("CREDITCARD_LAST_REFILL", ""), "");
    EXPECT_FALSE(defaults().contains("OPTION_SFX_ON"));
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(UserDefaultsTest, ValuesSurviveARestart) {
    defaults().setBool("OPTION_MUSIC_ON", false);
    defaults().setInt("SESSION_MONEY_SPENT", 1250);
    defaults().setString("CREDITCARD_LAST_REFILL", "20454");
    defaults().setDouble("volume", 0.25);
    // No waitUntilWritten comes before this, so reload itself must not lose changes that are still
    // on their way to the disk.
    defaults().reload();  // what a new process sees
    EXPECT_FALSE(defaults().getBool("OPTION_MUSIC_ON", true));
    EXPECT_EQ(defaults().getInt("SESSION_MONEY_SPENT", -1), 1250);
    EXPECT_EQ(defaults().getString("CREDITCARD_LAST_REFILL"), "20454");
    // 0.25 has an exact binary form, so plain equality is fine here.
    EXPECT_EQ(defaults().getDouble("volume"), 0.25);

    // The file is an ordinary property list, and nothing else is left in the directory.
    engine::Value stored =
        engine::Plist::parse(engine::FileUtils::getInstance().getStringFromFile(file().string()));
    EXPECT_EQ(stored["SESSION_MONEY_SPENT"].type(), engine::Value::Type::Integer);
    EXPECT_EQ(entries(), std::vector<std::string>{UserDefaults::kFileName});
}

TEST_F(UserDefaultsTest, EveryChangeIsWrittenAtOnceButUnchangedValuesAreNot) {
    defaults().setInt("CHARACTER_COUNT", 1);
    defaults().waitUntilWritten();
    ASSERT_TRUE(fs::exists(file()));
    // Deleting the file turns it into a probe: it can exist again only if a later call writes it.
    // The waits matter, since without them a write still under way could recreate it or a missing
    // file could merely be late.
    fs::remove(file());
    defaults().setInt("CHARACTER_COUNT", 1);
    defaults().waitUntilWritten();
    EXPECT_FALSE(fs::exists(file())) << "same value: no write";
    defaults().setInt("CHARACTER_COUNT", 2);
    defaults().waitUntilWritten();
    EXPECT_TRUE(fs::exists(file()));
    defaults().setString("CHARACTER_COUNT", "2");
    defaults().reload();
    EXPECT_EQ(defaults().getString("CHARACTER_COUNT"), "2") << "a change of kind is a change";
}

TEST_F(UserDefaultsTest, FlushSyncsOnlyWhenSomethingChanged) {
    EXPECT_TRUE(defaults().flush()) << "nothing loaded, nothing to do";
    // An ordinary write leaves the change marked as unsynced. The first flush below therefore
    // writes the file again and clears the mark, and the second finds nothing to do.
    defaults().setInt("a", 1);
    defaults().waitUntilWritten();
    fs::remove(file());
    EXPECT_TRUE(defaults().flush());
    EXPECT_TRUE(fs::exists(file())) << "an unsynced change is written again, durably";
    fs::remove(file());
    EXPECT_TRUE(defaults().flush());
    EXPECT_FALSE(fs::exists(file())) << "already synced";
}

// A value written back as it was read (a default stored on first use) is saved but not worth a
// sync of its own; the next real change syncs it along with everything else.
TEST_F(UserDefaultsTest, ARestatedValueIsWrittenButSyncedOnlyWithARealChange) {
    // The key is absent, so the read returns the default true, and that value is then stored as a
    // restatement.
    defaults().restateBool("OPTION_SFX_ON", defaults().getBool("OPTION_SFX_ON", true));
    defaults().waitUntilWritten();
    ASSERT_TRUE(fs::exists(file())) << "written at once like any change";
    fs::remove(file());
    EXPECT_TRUE(defaults().flush());
    EXPECT_FALSE(fs::exists(file())) << "no durable write for a restated value alone";
    defaults().setBool("OPTION_MUSIC_ON", false);
    defaults().waitUntilWritten();
    // Removing the file after the ordinary write means that only the durable write in flush can
    // bring it back. That write holds the whole store, which is why the restated key is found
    // after the reload.
    fs::remove(file());
    EXPECT_TRUE(defaults().flush());
    ASSERT_TRUE(fs::exists(file())) << "a real change is synced, the restated value with it";
    defaults().reload();
    EXPECT_TRUE(defaults().contains("OPTION_SFX_ON"));
    EXPECT_FALSE(defaults().getBool("OPTION_MUSIC_ON", true));
}

TEST_F(UserDefaultsTest, ReadsAcrossKinds) {
    defaults().setString("s", "abc");
    defaults().setString("n", "42");
    defaults().setInt("one", 1);
    // The default of 7 applies only to absent keys. This key exists, so its text is converted and
    // gives 0.
    EXPECT_EQ(defaults().getInt("s", 7), 0) << "a text that is not a number reads as 0";
    EXPECT_EQ(defaults().getInt("n"), 42);
    EXPECT_TRUE(defaults().getBool("one"));
    EXPECT_EQ(defaults().getString("one"), "1");
}

TEST_F(UserDefaultsTest, ABurstOfChangesEndsWithTheLastValueOnDisk) {
    // Only the final value is required on disk; the test doesn't ask for one write per change, so
    // intermediate values may be skipped.
    for (int i = 1; i <= 500; ++i) defaults().setInt("SESSION_MONEY_SPENT", i);
    defaults().waitUntilWritten();
    // Parses the file directly, because asking the store could be answered from memory.
    engine::Value stored =
        engine::Plist::parse(engine::FileUtils::getInstance().getStringFromFile(file().string()));
    EXPECT_EQ(stored["SESSION_MONEY_SPENT"].asInt(), 500);
    EXPECT_EQ(entries(), std::vector<std::string>{UserDefaults::kFileName}) << "no temporaries left behind";
}

TEST_F(UserDefaultsTest, RemoveForgetsTheKeyPersistently) {
    defaults().setInt("a", 1);
    defaults().setInt("b", 2);
    defaults().remove("a");
    // Reloading shows that the removal reached the file and not just the copy in memory.
    defaults().reload();
    EXPECT_FALSE(defaults().contains("a"));
    EXPECT_EQ(defaults().getInt("b"), 2);
}

TEST_F(UserDefaultsTest, CorruptFileIsLoggedMovedAsideAndDefaultsUsed) {
    // Three ways to be unusable: XML that breaks off, an empty file, and a well-formed list whose
    // root is an array instead of a dictionary.
    for (const char* bad : {"<plist><dict><key>x</key>", "", "<plist><array/></plist>"}) {
        SCOPED_TRACE(bad);
        // Clears what the previous round left, its moved file and its new store, since the check
        // below expects exactly one entry.
        for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
        std::ofstream(file()) << bad;
        defaults().reload();
        // The capture starts after reload and still receives the messages, because the bad file is
        // dealt with at the first read of a value.
        engine::LogCapture log;
        EXPECT_TRUE(defaults().getBool("OPTION_SFX_ON", true));
        ASSERT_FALSE(log.lines().empty());
        const std::string& last = log.lines().back();
        EXPECT_NE(last.find("#USERDEFAULTS: " + file().string() + " is unreadable"), std::string::npos)
            << last;
        EXPECT_NE(last.find("moved aside"), std::string::npos) << last;
        auto names = entries();
        ASSERT_EQ(names.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The rest of the name is left open.
        EXPECT_EQ(names[0].rfind(std::string(UserDefaults::kFileName) + ".corrupt-", 0), 0u);

        defaults().setBool("OPTION_SFX_ON", false);  // the store works again
        defaults().reload();
        EXPECT_FALSE(defaults().getBool("OPTION_SFX_ON", true));
    }
}

TEST_F(UserDefaultsTest, AFileLargerThanAnyListIsNotReadButMovedAside) {
    {
        // The inner block closes the stream, so the whole file is on disk before the store looks
        // at it.
        std::ofstream out(file());
        out << "<plist><dict><key>OPTION_SFX_ON</key><false/><key>pad</key><string>";
        // The padding alone is as long as the limit, so the surrounding tags push the file over
        // it. The file stores false for the option, so the true read below can come only from the
        // default.
        out << std::string(engine::Plist::kMaxFileBytes, 'x') << "</string></dict></plist>";
    }
    defaults().reload();
    engine::LogCapture log;
    EXPECT_TRUE(defaults().getBool("OPTION_SFX_ON", true));
    EXPECT_TRUE(log.contains("#FILE: " + file().string() + " is "));
    // The number is the value of Plist::kMaxFileBytes written out, so changing that constant means
    // changing this text.
    EXPECT_TRUE(log.contains("more than the 33554432 bytes allowed for it; not read"));
    EXPECT_TRUE(log.contains("is unreadable (the file is empty or too large)"));
    auto names = entries();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].rfind(std::string(UserDefaults::kFileName) + ".corrupt-", 0), 0u);
}

TEST_F(UserDefaultsTest, FailedWriteKeepsTheValueAndFlushRetries) {
    // This directory doesn't exist yet, which makes the write fail whatever permissions the tests
    // run with.
    fs::path gone = dir / "gone";
    defaults().setFilePath((gone / "ud.plist").string());
    engine::LogCapture log;
    defaults().setInt("k", 5);
    defaults().waitUntilWritten();
    EXPECT_TRUE(log.contains("#USERDEFAULTS: could not save"));
    EXPECT_EQ(defaults().getInt("k"), 5);
    // The failed change stays pending, so flush tries again and reports failure. Once the
    // directory exists the same call succeeds without the value being set again, and the reload
    // proves that 5 came from the disk.
    EXPECT_FALSE(defaults().flush());
    fs::create_directories(gone);
    EXPECT_TRUE(defaults().flush());
    defaults().reload();
    EXPECT_EQ(defaults().getInt("k"), 5);
}

}  // namespace
