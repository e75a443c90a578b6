// The localisation files: every key the code looks up, complete translations that keep their
// placeholders, and the escaping the reader undoes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "data/Lumo_I18n.h"
#include "data/ResourceAudit.h"

namespace {

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string assetPath(const std::string& name) {
    return std::string(TRENDORA_SOURCE_DIR "/assets/") + name;
}

const audit::StringTable& table(const std::string& lang) {
    static std::map<std::string, audit::StringTable> tables;
    auto it = tables.find(lang);
    if (it == tables.end()) {
        audit::StringTable t;
        std::string error;
        EXPECT_TRUE(audit::readStringTable(assetPath("values-" + lang + ".xml"), t, error)) << error;
        it = tables.emplace(lang, std::move(t)).first;
    }
    return it->second;
}

// Texts that may read the same as the English in every language.
const std::set<std::string> kSameEverywhere = {
    // the game's name, and "OK" as every language uses it
    "TrendoraWorld", "FB_DefaultPublish_Name", "Credits_0", "OK",
    // the credits' picture file and blank lines
    "Credits_1", "Credits_4", "Credits_12", "Credits_15",
    // the city after a buy challenge's text, in the bracket of the Latin and Cyrillic scripts
    "Challenge_Info_BuyItem_City",
    // the cities' own names
    "Paris", "Newyork", "Milan", "Hollywood", "Tokyo", "Rio", "Hawaii"};
// Words a language spells as English does.
const std::multimap<std::string, std::string> kSameInLanguage = {
    {"fr", "Cancer"},            // the star sign keeps its Latin name
    {"de", "Name"},              // the German word is the English one
    {"de", "Settings_Credits"},  // a loanword
    // the same word in Italian and Spanish
    {"it", "No"},
    {"es", "No"},
    // star signs whose Latin names these languages keep
    {"es", "Aries"},
    {"es", "Leo"},
    {"es", "Virgo"},
    {"es", "Libra"},
    {"pt", "Libra"},
};

const audit::World& world() {
    static const audit::World w = [] {
        audit::World loaded;
        std::string error;
        EXPECT_TRUE(audit::readWorld(assetPath("World.txt"), loaded, error)) << error;
        return loaded;
    }();
    return w;
}

}  // namespace

TEST(Localisation, EveryKeyTheCodeLooksUpIsInEnglish) {
    const auto english = audit::toMap(table("en"));
    for (const char* dir : {"/Classes", "/app"})
        for (const auto& use : audit::keysLookedUpInSources(std::string(TRENDORA_SOURCE_DIR) + dir))
            EXPECT_TRUE(english.count(use.key))
                << use.file << ":" << use.line << " looks up \"" << use.key << "\"";
    for (const auto& key : audit::keysBuiltByCode(world())) EXPECT_TRUE(english.count(key)) << key;
}

// Every translation holds every English key (and no other), keeps the placeholders, translates
// what is not a name, and has a text for every key the code looks up.
TEST(Localisation, TranslationsAreComplete) {
    std::vector<std::string> codeKeys = audit::keysBuiltByCode(world());
    for (const char* dir : {"/Classes", "/app"})
        for (const auto& use : audit::keysLookedUpInSources(std::string(TRENDORA_SOURCE_DIR) + dir))
            codeKeys.push_back(use.key);
    for (const auto& lang : audit::translationLanguages()) {
        const std::string file = "values-" + lang + ".xml";
        for (const auto& p : audit::compareTranslations(table("en"), table(lang), file)) ADD_FAILURE() << p;
        EXPECT_EQ(table(lang).size(), table("en").size()) << lang << " has keys English lacks";
        std::set<std::string> same = kSameEverywhere;
        for (auto [it, end] = kSameInLanguage.equal_range(lang); it != end; ++it) same.insert(it->second);
        for (const auto& p : audit::untranslatedCopies(table("en"), table(lang), same, file))
            ADD_FAILURE() << p;
        const auto texts = audit::toMap(table(lang));
        for (const auto& key : codeKeys)
            EXPECT_TRUE(texts.count(key)) << file << " has no text for \"" << key << "\"";
    }
}

// A file in the assets that no check reads would ship unchecked; a code outside the language
// table would never be loaded.
TEST(Localisation, EveryLanguageFileIsCheckedAndReachable) {
    std::set<std::string> tableCodes;
    for (int number = 0; number <= 11; ++number) tableCodes.insert(Lumo_I18n::langCodeForNumber(number));
    const auto& shipped = audit::shippedLanguages();
    for (const auto& lang : shipped)
        EXPECT_TRUE(tableCodes.count(lang)) << lang << " is not a language of the game";
    for (const auto& entry : std::filesystem::directory_iterator(TRENDORA_SOURCE_DIR "/assets")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("values-", 0) != 0 || entry.path().extension() != ".xml") continue;
        const std::string lang = name.substr(7, name.size() - 7 - 4);
        EXPECT_NE(std::find(shipped.begin(), shipped.end(), lang), shipped.end())
            << name << " is not checked";
    }
}

TEST(Localisation, ApostrophesAndQuotesAreEscaped) {
    for (const auto& lang : audit::shippedLanguages()) {
        const std::string file = "values-" + lang + ".xml";
        for (const auto& p : audit::checkAndroidEscaping(readText(assetPath(file)), file)) ADD_FAILURE() << p;
    }
}

// The placeholders the screens replace, key by key.
TEST(Localisation, PlaceholdersTheScreensReplace) {
    const auto en = audit::toMap(table("en"));
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"Challenge_Info_CashPickup", "[%amount]"},
        {"Challenge_Info_VisitLocation", "[%city]"},
        {"Challenge_Info_BuyItem_City", "[%city]"},
        {"Challenge_Info_VisitShop", "[%shop]"},
        {"Challenge_Info_PhotographOutfit", "[%value]"},
        {"Challenge_Info_CompleteJob", "[%shop]"},
        {"stop_shift_text", "[%job]"},
        {"Photo_Email_Text", "[%1$name]"},
        {"Photo_Email_Text", "[%2$url]"},
        {"Appirater_Rate", "%s"},
        {"Appirater_Text", "%s"},
        {"Intro", "\\n\\n"},  // heading and body of the tutorial
    };
    for (const auto& [key, marker] : cases) {
        ASSERT_TRUE(en.count(key)) << key;
        EXPECT_NE(en.at(key).find(marker), std::string::npos) << key << " lacks " << marker;
    }
    // Shown unsplit on the challenge screen, so no line separator there.
    EXPECT_EQ(en.at("DailyMission_Complete_Text").find("\\n\\n"), std::string::npos);
}

TEST(Localisation, CreditsRunWithoutGapsAndHoldOnePicture) {
    for (const auto& lang : audit::shippedLanguages()) {
        const auto lines = audit::creditLines(table(lang));
        EXPECT_GE(lines.size(), 5u) << lang;
        EXPECT_EQ(audit::creditPictures(table(lang)), (std::vector<std::string>{"credits_logo.png"})) << lang;
        // A later Credits_ key past a gap would never be shown.
        for (const auto& [key, text] : table(lang))
            if (key.rfind("Credits_", 0) == 0) {
                EXPECT_LT(std::stoi(key.substr(8)), static_cast<int>(lines.size())) << lang << " " << key;
            }
    }
}

// ---- The checks themselves, on small texts -------------------------------------------------------

TEST(LocalisationChecks, ReaderKeepsTheFirstOfTwoKeysAndSkipsEmptyTexts) {
    audit::StringTable t;
    std::string error;
    ASSERT_TRUE(audit::parseStringTable(
        "<resources><string name=\"A\">one</string><string name=\"A\">two</string>"
        "<string name=\"E\"></string><string>nameless</string><other name=\"O\">x</other>"
        "<string name=\"B\">Tom &amp; Jerry</string></resources>",
        t, error));
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0], (std::pair<std::string, std::string>{"A", "one"}));
    EXPECT_EQ(t[1].second, "Tom & Jerry");
    EXPECT_FALSE(audit::parseStringTable("not xml", t, error));
}

TEST(LocalisationChecks, TranslationFaults) {
    const audit::StringTable en = {
        {"K", "Pick up [%amount] notes"}, {"L", "Hello"}, {"M", "Top\\n\\nBottom"}};
    const audit::StringTable fr = {{"K", "Ramasse des billets"}, {"M", "Haut Bas"}};
    const auto problems = audit::compareTranslations(en, fr, "values-fr.xml");
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_NE(problems[0].find("[%amount]"), std::string::npos);
    EXPECT_NE(problems[1].find("lacks the key \"L\""), std::string::npos);
    EXPECT_NE(problems[2].find("\"M\""), std::string::npos);
}

TEST(LocalisationChecks, ExtraKeysAndCopiedTexts) {
    const audit::StringTable en = {{"City", "Paris"}, {"Go", "Go"}, {"Hi", "Hello"}, {"Bye", "Bye"}};
    const audit::StringTable pl = {
        {"City", "Paris"}, {"Go", "Go"}, {"Hi", "Cze\xc5\x9b\xc4\x87"}, {"Bye", "Pa"}, {"Old", "x"}};
    const auto extra = audit::compareTranslations(en, pl, "values-pl.xml");
    ASSERT_EQ(extra.size(), 1u);
    EXPECT_NE(extra[0].find("\"Old\" English lacks"), std::string::npos);
    const auto copies = audit::untranslatedCopies(en, pl, {"City"}, "values-pl.xml");
    ASSERT_EQ(copies.size(), 1u);  // the allowed name passes, the forgotten word does not
    EXPECT_NE(copies[0].find("\"Go\""), std::string::npos);
}

TEST(LocalisationChecks, EscapingFaults) {
    const std::string xml =
        "<resources><string name=\"ok\">Let\\'s go \\\"now\\\"</string><string name=\"bad\">Let's go</string>"
        "<string name=\"q\">say \"hi\"</string></resources>";
    const auto problems = audit::checkAndroidEscaping(xml, "values-en.xml");
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("\"bad\" has an unescaped apostrophe"), std::string::npos);
    EXPECT_NE(problems[1].find("\"q\" has an unescaped double quote"), std::string::npos);
}

TEST(LocalisationChecks, FindsLiteralLookupsWithTheirLines) {
    const std::string code =
        "auto a = GameApp::getLocalisedString(\"Play\");\n"
        "// nothing here\n"
        "label->setString(i18n.getLocalised( \"Continue\" ));\n"
        "std::string key = \"Credits_\" + n; getLocalisedString(key.c_str());\n"
        "post(localised(\"Work_Finished\"));\n";
    const auto uses = audit::keysLookedUpInText(code, "x.cpp");
    ASSERT_EQ(uses.size(), 3u);
    EXPECT_EQ(uses[2].key, "Work_Finished");
    EXPECT_EQ(uses[2].line, 5);
    EXPECT_EQ(uses[0].key, "Play");
    EXPECT_EQ(uses[0].line, 1);
    EXPECT_EQ(uses[1].key, "Continue");
    EXPECT_EQ(uses[1].line, 3);
}
