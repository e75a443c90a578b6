/*
 * Exercises file lookup, reading, writing and directory handling against real files in a temporary
 * directory. The fixture points the FileUtils singleton at two search roots, and each test then
 * resolves names through them or works on absolute paths under the same base. Search roots and the
 * writable path live in the singleton and outlast a test, so the fixture saves or resets them.
 * Failures show up as an empty result or false, and log captures tell the cases apart.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace fs = std::filesystem;
using engine::FileUtils;

namespace {

// Creates missing parent directories first, because an output stream can't. The stream is a
// temporary that closes at the end of its statement, so the file is complete when this returns.
// Binary mode keeps the bytes as given.
void writeFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Two search roots in a fresh temporary directory; restores the singleton afterwards.
class FileUtilsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so it needs a writable buffer, and the
        // string then holds the real directory name.
        std::string tmpl = (fs::temp_directory_path() / "trendora-fu-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        base = tmpl;
        first = base / "first";
        second = base / "second";
        // The same name in both roots with different text lets a test tell which root answered.
        // The file secret.txt lies beside the roots, so a relative name reaches it only by
        // climbing out.
        writeFile(first / "a.txt", "from first");
        writeFile(second / "a.txt", "from second");
        writeFile(second / "sub/b.txt", "bee");
        writeFile(base / "secret.txt", "outside");
        savedRoots = files().getSearchPaths();
        files().setSearchPaths({first.string(), second.string()});
    }
    void TearDown() override {
        files().setSearchPaths(savedRoots);
        files().setWritablePath("");
        fs::remove_all(base);
    }
    static FileUtils& files() { return FileUtils::getInstance(); }

    fs::path base, first, second;
    std::vector<std::string> savedRoots;
};

TEST_F(FileUtilsTest, ResolvesInSearchOrderAndPassesAbsolutePathsThrough) {
    EXPECT_EQ(files().fullPathForFilename("a.txt"), (first / "a.txt").string());
    EXPECT_EQ(files().fullPathForFilename("sub/b.txt"), (second / "sub/b.txt").string());
    // The leading "./" and the doubled slash are dropped, so this gives the same path as the plain
    // spelling above.
    EXPECT_EQ(files().fullPathForFilename("./sub//b.txt"), (second / "sub/b.txt").string());
    EXPECT_EQ(files().fullPathForFilename((base / "secret.txt").string()), (base / "secret.txt").string());
    EXPECT_EQ(files().fullPathForFilename("missing.txt"), "");
    EXPECT_EQ(files().fullPathForFilename(""), "");
    EXPECT_EQ(files().fullPathForFilename("sub"), "") << "a directory is not a file";
    EXPECT_EQ(files().fullPathForDirectory("sub"), (second / "sub").string());
    EXPECT_TRUE(files().isFileExist("a.txt"));
    EXPECT_FALSE(files().isFileExist("nope"));

    files().addSearchPath(second.string(), /*front=*/true);  // already present: order kept
    EXPECT_EQ(files().getSearchPaths().size(), 2u);
    // The lookup at the start of this test resolved a.txt in the first root. Swapping the roots
    // must discard that answer, or the read below would still return "from first".
    files().setSearchPaths({second.string(), first.string()});
    EXPECT_EQ(files().getStringFromFile("a.txt"), "from second") << "new order must not hit a stale cache";
}

TEST_F(FileUtilsTest, NamesThatClimbOutOfARootAreRefused) {
    // What counts is where a name ends up: "sub/../../secret.txt" goes down one level and up two,
    // ending one above the root. The names "." and "./" stay inside but denote the root itself,
    // which is not a file.
    for (const char* name :
         {"../secret.txt", "sub/../../secret.txt", "..", ".", "./", "a.txt/../../secret.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(files().fullPathForFilename(name), "");
    }
    // Climbing and coming back inside the root is fine.
    EXPECT_EQ(files().fullPathForFilename("sub/../a.txt"), (first / "a.txt").string());
    // The "." part is dropped and ".." cancels y, leaving x/z.
    EXPECT_EQ(FileUtils::sanitizeRelativeName("x/./y/../z"), "x/z");
    EXPECT_EQ(FileUtils::sanitizeRelativeName("/etc/passwd"), "");
}

TEST_F(FileUtilsTest, ReadsBytesAndLogsMissingFiles) {
    // The length is passed explicitly because the text starts with a zero byte; built from the
    // pointer alone, the string would be empty.
    writeFile(first / "bin.dat", std::string("\x00\x01\xff", 3));
    auto data = files().getFileData("bin.dat");
    ASSERT_EQ(data.size(), 3u);
    EXPECT_EQ(data[2], 0xff);

    writeFile(first / "empty.txt", "");
    engine::LogCapture log;
    EXPECT_TRUE(files().getFileData("empty.txt").empty());
    EXPECT_TRUE(log.lines().empty()) << "an empty file is not an error";
    EXPECT_TRUE(files().getFileData("ghost.png").empty());
    EXPECT_TRUE(log.contains(std::string(engine::kMissingResourcePrefix) + " ghost.png"));
}

// The limit is inclusive: 2000 bytes are refused at a limit of 1999 and read at 2000. A refused
// file gives the same empty result as an empty one, so only the log line shows the difference.
TEST_F(FileUtilsTest, AFileLargerThanItsReaderTakesIsNotRead) {
    writeFile(first / "big.plist", std::string(2000, 'x'));
    engine::LogCapture log;
    EXPECT_TRUE(files().getFileData("big.plist", 1999).empty());
    EXPECT_TRUE(log.contains("#FILE: " + (first / "big.plist").string() +
                             " is 2000 bytes, more than the 1999 bytes allowed for it; not read"));
    EXPECT_EQ(files().getFileData("big.plist", 2000).size(), 2000u);
}

TEST_F(FileUtilsTest, PlainNamesHaveNoPathInThem) {
    struct Case {
        const char* name;
        bool plain;
    };
    // Dots matter only when they make up the whole name, so "a..b" is plain while ".." is not. A
    // backslash counts as a separator like the slash.
    const Case cases[] = {
        {"Paris_belle_Item01", true},
        {"Newyork_t-shirt_style_01", true},
        {"Joe's Cafe", true},
        {"a..b", true},
        {"", false},
        {".", false},
        {"..", false},
        {"/some/where/evil", false},
        {"sub/x", false},
        {"..\\x", false},
        {"x/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileUtils::isPlainName(c.name), c.plain);
    }
    // The length of 3 carries the zero byte into the check. Passed as a C string the name would
    // end after "a" and be plain.
    EXPECT_FALSE(FileUtils::isPlainName(std::string("a\0b", 3)));
}

// The first read may leave a remembered path to the first root. Once that file is gone, the lookup
// has to go on to the second root instead of returning the old path.
TEST_F(FileUtilsTest, CacheNoticesRemovedFiles) {
    EXPECT_EQ(files().getStringFromFile("a.txt"), "from first");
    fs::remove(first / "a.txt");
    EXPECT_EQ(files().getStringFromFile("a.txt"), "from second");
}

TEST_F(FileUtilsTest, WritablePathIsCreatedOnDemand) {
    fs::path data = base / "data/nested";
    files().setWritablePath(data.string());
    // Setting the path only records it; asking for it creates the directories and adds the
    // trailing slash.
    EXPECT_FALSE(fs::exists(data));
    std::string w = files().getWritablePath();
    EXPECT_EQ(w, data.string() + "/");
    EXPECT_TRUE(fs::is_directory(data));
}

TEST_F(FileUtilsTest, DefaultWritablePathFollowsXdg) {
    // The fixture doesn't restore environment variables, so this test does it itself. The value is
    // copied because a later setenv can invalidate the pointer from getenv; afterwards the pointer
    // only tells whether the variable was set.
    const char* old = std::getenv("XDG_DATA_HOME");
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
    FileUtils::setApplicationName("trendora");
    EXPECT_EQ(FileUtils::defaultWritablePath(), "/tmp/xdg-test/trendora");
    setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored, as the XDG rules say
    EXPECT_NE(FileUtils::defaultWritablePath(), "relative/trendora");
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    FileUtils::setApplicationName("");
}

// Without a name from the application the program's own file name is used; a name is one plain
// path part.
TEST_F(FileUtilsTest, ApplicationNameDefaultsToTheProgramAndIsAPlainName) {
    FileUtils::setApplicationName("");
    // The expected text is the file name of the test executable, so renaming that target means
    // changing it here too.
    EXPECT_EQ(FileUtils::applicationName(), "engine_tests");
    FileUtils::setApplicationName("../elsewhere");
    EXPECT_EQ(FileUtils::applicationName(), "engine_tests");
    FileUtils::setApplicationName("game");
    EXPECT_EQ(FileUtils::applicationName(), "game");
    FileUtils::setApplicationName("");
}

TEST_F(FileUtilsTest, AtomicWriteReplacesContentsAndLeavesNoTemporaries) {
    fs::path target = base / "out/save.plist";
    // The directory is made first because writing doesn't create parents, as the failing write at
    // the end of this test shows.
    fs::create_directories(target.parent_path());
    ASSERT_TRUE(files().writeStringToFile(target.string(), "one"));
    ASSERT_TRUE(files().writeStringToFile(target.string(), "two"));
    EXPECT_EQ(files().getStringFromFile(target.string()), "two");
    // Comparing the whole listing, not just looking for the target, is what reveals a leftover
    // temporary file.
    EXPECT_EQ(files().listDirectory(target.parent_path().string()), std::vector<std::string>{"save.plist"});

    engine::LogCapture log;
    EXPECT_FALSE(files().writeStringToFile((base / "no/such/dir/f").string(), "x"));
    EXPECT_TRUE(log.contains("#FILE:"));
}

TEST_F(FileUtilsTest, RemoveRenameAndList) {
    fs::path p = base / "w/x.txt";
    writeFile(p, "x");
    EXPECT_TRUE(files().renameFile(p.string(), (base / "w/y.txt").string()));
    EXPECT_EQ(files().listDirectory((base / "w").string()), std::vector<std::string>{"y.txt"});
    EXPECT_TRUE(files().removeFile((base / "w/y.txt").string()));
    EXPECT_FALSE(files().removeFile((base / "w/y.txt").string()));
    EXPECT_TRUE(files().listDirectory((base / "w").string()).empty());
    // An absolute path is listed directly, while a relative name goes through the search roots.
    // "../first" names a directory that exists, yet it gives an empty list because it climbs out
    // of a root.
    EXPECT_EQ(files().listDirectory("sub"), std::vector<std::string>{"b.txt"})
        << "resource directory by name";
    EXPECT_TRUE(files().listDirectory("../first").empty());
    EXPECT_TRUE(files().createDirectory((base / "deep/er/dir").string()));
    EXPECT_TRUE(files().isDirectoryExist((base / "deep/er/dir").string()));
}

}  // namespace
