/*
 * Checks the property list reader and writer, first on text in memory and then on files found
 * through the search paths. Parsing yields a tree of Value objects that the tests walk by key and
 * index; a bad document yields a null Value, an error text and one log line. The writer is tested
 * by parsing its output again and comparing both values and text. Log captures must be created
 * before the call whose messages they are to hold.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Plist.h"

namespace fs = std::filesystem;
using engine::Plist;
using engine::Value;
using engine::ValueArray;
using engine::ValueMap;

namespace {

// Adds the XML header, document type and plist element, so that a test spells out only the value
// it is about. Cases concerning the outer elements themselves pass their text unwrapped.
std::string wrap(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" +
           body + "\n</plist>\n";
}

TEST(Plist, ReadsEveryKindAndKeepsKeyOrder) {
    Value v = Plist::parse(wrap(R"(<dict>
        <key>zeta</key><string>Caf&#233; &amp; "bar" &lt;3</string>
        <key>alpha</key><integer>-42</integer>
        <key>mid</key><real>2.5</real>
        <key>yes</key><true/>
        <key>no</key><false/>
        <key>when</key><date>2026-01-01T00:00:00Z</date>
        <key>blob</key><data>
            AAEC
        </data>
        <key>empty</key><string/>
        <key>list</key><array><string>a</string><dict/><array/></array>
        <key>nested</key><dict><key>k</key><integer>7</integer></dict>
    </dict>)"));
    ASSERT_TRUE(v.isDictionary());
    std::vector<std::string> keys;
    // The keys are compared in file order. A container sorted by key would put "alpha" before
    // "zeta" and fail here.
    for (const auto& [k, _] : v.asDictionary()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid", "yes", "no", "when", "blob", "empty",
                                              "list", "nested"}));
    // The reference &#233; is the character U+00E9, which UTF-8 stores as the two bytes c3 a9.
    EXPECT_EQ(v["zeta"].asString(), "Caf\xc3\xa9 & \"bar\" <3");
    EXPECT_EQ(v["alpha"].type(), Value::Type::Integer);
    EXPECT_EQ(v["alpha"].asInt(), -42);
    EXPECT_DOUBLE_EQ(v["mid"].asDouble(), 2.5);
    EXPECT_EQ(v["yes"].type(), Value::Type::Bool);
    EXPECT_TRUE(v["yes"].asBool());
    EXPECT_FALSE(v["no"].asBool());
    // Dates and data blocks come back as text. The data keeps its base64 form and loses only the
    // line breaks and spaces around it.
    EXPECT_EQ(v["when"].asString(), "2026-01-01T00:00:00Z");
    EXPECT_EQ(v["blob"].asString(), "AAEC");
    EXPECT_TRUE(v["empty"].isString());
    EXPECT_EQ(v["empty"].asString(), "");
    ASSERT_EQ(v["list"].asArray().size(), 3u);
    EXPECT_TRUE(v["list"].asArray()[1].isDictionary());
    EXPECT_EQ(v["nested"]["k"].asInt(), 7);
}

TEST(Plist, LeavesAsStringsKeepsTheFileText) {
    // With this option the leaves aren't converted: 0042 keeps its zeros, where a number would
    // give 42, and 1.50 keeps its last digit. A boolean element has no text of its own, so its tag
    // name becomes the string.
    Value v = Plist::parse(wrap("<dict><key>n</key><integer>0042</integer><key>r</key><real>1.50</real>"
                                "<key>b</key><true/></dict>"),
                           "t", Plist::Options{.leavesAsStrings = true});
    EXPECT_EQ(v["n"].type(), Value::Type::String);
    EXPECT_EQ(v["n"].asString(), "0042");
    EXPECT_EQ(v["r"].asString(), "1.50");
    EXPECT_EQ(v["b"].asString(), "true");
}

// The key "a" occurs with 1 and then with 3. The result has two entries, "a" still comes first,
// and its value is 3.
TEST(Plist, RepeatedKeyKeepsFirstPlaceAndLaterValue) {
    Value v =
        Plist::parse(wrap("<dict><key>a</key><string>1</string><key>b</key><string>2</string>"
                          "<key>a</key><string>3</string></dict>"));
    ASSERT_EQ(v.asDictionary().size(), 2u);
    EXPECT_EQ(v.asDictionary().begin()->first, "a");
    EXPECT_EQ(v["a"].asString(), "3");
}

TEST(Plist, BareRootWithoutPlistElementIsAccepted) {
    EXPECT_EQ(Plist::parse("<array><integer>1</integer></array>").asArray().size(), 1u);
}

struct BadCase {
    // Also becomes the test name, so it must be unique and use only letters and digits.
    const char* name;
    std::string xml;
    const char* fault;  // part of the logged message
};

// GoogleTest finds this function through the argument type and prints the short name rather than
// the raw bytes of the struct.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

// Builds arrays inside each other: a depth of 2 gives <array><array></array></array>.
std::string nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<array>";
    for (int i = 0; i < depth; ++i) s += "</array>";
    return s;
}

class PlistMalformed : public ::testing::TestWithParam<BadCase> {};

TEST_P(PlistMalformed, LogsTheFaultAndAnswersNull) {
    const auto& c = GetParam();
    engine::LogCapture log;
    std::string error;
    Value v = Plist::parse(c.xml, "broken.plist", Plist::Options{}, &error);
    EXPECT_TRUE(v.isNull());
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    // This must stop the test on failure, because the next line reads the first entry. It also
    // ensures that one bad document is reported exactly once.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("#PLIST: broken.plist: "), std::string::npos) << log.lines()[0];
}

// The entries go from broken XML to well-formed XML that breaks property list rules. In TwoKeys
// the second key arrives where the value of "a" is due, so it gives the same message as a missing
// value. The 20 digits of HugeInteger exceed the largest signed 64-bit number,
// 9223372036854775807, and must be refused rather than wrapped or clipped.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlistMalformed,
    ::testing::Values(
        BadCase{"Empty", "", "not well-formed"},
        BadCase{"Unclosed", wrap("<dict><key>a</key><string>x</dict>"), "not well-formed"},
        BadCase{"EmptyPlist", "<plist version=\"1.0\"></plist>", "holds no value"},
        BadCase{"KeyWithoutValue", wrap("<dict><key>a</key></dict>"), "key \"a\" has no value"},
        BadCase{"TwoKeys", wrap("<dict><key>a</key><key>b</key><string/></dict>"), "has no value"},
        BadCase{"ValueWithoutKey", wrap("<dict><string>x</string></dict>"), "where a <key>"},
        BadCase{"UnknownTag", wrap("<array><float>1</float></array>"), "unknown element <float>"},
        BadCase{"BadInteger", wrap("<array><integer>12abc</integer></array>"), "not a whole number"},
        BadCase{"HugeInteger", wrap("<array><integer>99999999999999999999</integer></array>"),
                "out of range"},
        BadCase{"BadReal", wrap("<array><real>one</real></array>"), "not a number"},
        BadCase{"TooDeep", wrap(nested(95)), "nesting deeper"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Plist, WriterRoundTripsValues) {
    ValueMap inner;
    // Too large for 32 bits, so a narrower integer anywhere on the way out or back would change
    // it.
    inner["n"] = Value(int64_t{-9000000000});
    inner["r"] = Value(0.1);
    ValueMap root;
    // XML parsers turn a literal carriage return and line feed into a single line feed. The writer
    // must therefore escape the carriage return for this text to come back unchanged.
    root["text"] = Value("a < b & c > d\r\n\ttab");
    root["inner"] = Value(inner);
    root["list"] = Value(ValueArray{Value(true), Value(false), Value(ValueArray{}), Value(ValueMap{})});
    root["unicode"] = Value("\xe2\x9c\x93 ok");
    root["blank"] = Value(" \t\n");

    std::string xml = Plist::write(Value(root));
    std::string error;
    Value back = Plist::parse(xml, "roundtrip", Plist::Options{}, &error);
    ASSERT_EQ(error, "") << xml;
    EXPECT_EQ(back["text"].asString(), root["text"].asString());
    EXPECT_EQ(back["inner"]["n"].asInt(), -9000000000);
    // An exact comparison on purpose: the writer has to print enough digits for the reader to
    // rebuild the same double.
    EXPECT_EQ(back["inner"]["r"].asDouble(), 0.1);
    EXPECT_EQ(back["unicode"].asString(), "\xe2\x9c\x93 ok");
    EXPECT_EQ(back["blank"].asString(), " \t\n") << "whitespace-only text survives";
    ASSERT_EQ(back["list"].asArray().size(), 4u);
    EXPECT_TRUE(back["list"].asArray()[0].asBool());
    EXPECT_TRUE(back["list"].asArray()[3].isDictionary());
    // Equal text means that key order, value kinds and number formatting all survived the trip.
    EXPECT_EQ(Plist::write(back), xml) << "writing is stable";
}

class PlistFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "trendora-pl-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        saved = engine::FileUtils::getInstance().getSearchPaths();
        // The temporary directory becomes the only search root, so names such as "World.txt" can't
        // be answered from elsewhere.
        engine::FileUtils::getInstance().setSearchPaths({dir.string()});
    }
    void TearDown() override {
        engine::FileUtils::getInstance().setSearchPaths(saved);
        fs::remove_all(dir);
    }
    // The stream closes at the end of the statement, so the text is on disk before a test reads
    // it.
    void put(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    fs::path dir;
    std::vector<std::string> saved;
};

TEST_F(PlistFiles, ReadsDictionariesAndArraysByResourceName) {
    // The .txt ending plays no part; the content alone makes it a property list.
    put("World.txt", wrap("<dict><key>cities</key><array><dict><key>name</key><string>Paris</string></dict>"
                          "</array></dict>"));
    put("list.plist", wrap("<array><string>x</string></array>"));
    ValueMap world = Plist::dictionaryFromFile("World.txt");
    // The map is wrapped in a Value to allow chained lookups by key and index.
    EXPECT_EQ(Value(world)["cities"].asArray()[0]["name"].asString(), "Paris");
    EXPECT_EQ(Plist::arrayFromFile("list.plist").size(), 1u);
}

TEST_F(PlistFiles, WrongRootMissingAndEmptyFilesAreLoggedAndEmpty) {
    put("list.plist", wrap("<array/>"));
    put("empty.plist", "");
    put("bad.plist", "<plist><dict><key>a</key>");
    // One capture covers all four reads, so each check looks for a message naming its own file.
    // The callers get an empty container in every case, and only the log tells a wrong root, a
    // missing file and broken XML apart.
    engine::LogCapture log;
    EXPECT_TRUE(Plist::dictionaryFromFile("list.plist").empty());
    EXPECT_TRUE(log.contains("#PLIST: list.plist: the root is not a <dict>"));
    EXPECT_TRUE(Plist::arrayFromFile("missing.plist").empty());
    EXPECT_TRUE(log.contains("#MISSING_RESOURCE: missing.plist"));
    EXPECT_TRUE(Plist::dictionaryFromFile("empty.plist").empty());
    EXPECT_TRUE(log.contains("#PLIST: empty.plist:"));
    EXPECT_TRUE(Plist::dictionaryFromFile("bad.plist").empty());
    EXPECT_TRUE(log.contains("#PLIST: bad.plist: not well-formed XML"));
}

TEST_F(PlistFiles, WriteToFileThenReadBack) {
    ValueMap m;
    m["k"] = Value("v");
    // Writing takes a full path, while the read below finds the file by name through the search
    // root.
    ASSERT_TRUE(Plist::writeToFile(Value(m), (dir / "out.plist").string()));
    EXPECT_EQ(Value(Plist::dictionaryFromFile("out.plist"))["k"].asString(), "v");
}

}  // namespace
