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

TEST(Localisation, TranslationsAreComplete) {
    for (const auto& lang : audit::translationLanguages()) {
        const auto problems = audit::compareTranslations(table("en"), table(lang), "values-" + lang + ".xml");
        for (const auto& p : problems) ADD_FAILURE() << p;
        EXPECT_EQ(table(lang).size(), table("en").size()) << lang << " has keys English lacks";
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
