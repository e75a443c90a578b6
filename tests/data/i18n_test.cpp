// Localised strings: fallback, escapes, duplicates, bad files.
#include <cstring>

#include "DataTestSupport.h"
#include "data/Lumo_I18n.h"
#include "engine/Log.h"

TEST_F(DataTest, LanguageCodes) {
    // The position in this array is the language number, so the order is a contract: the tests
    // below build French from 2, German from 4 and Swedish from 9. Number 12 answers "en", the
    // same as 0.
    const char* codes[] = {"en", "zh", "fr", "it", "de", "es", "ru", "nl", "pt", "sv", "pl", "tr", "en"};
    for (int n = 0; n <= 12; ++n) EXPECT_EQ(Lumo_I18n(n).getLangCode(), codes[n]) << n;
    // A number below the range answers English as well.
    EXPECT_EQ(Lumo_I18n(-1).getLangCode(), "en");
}

TEST_F(DataTest, FrenchFallsBackToEnglishThenToNoString) {
    Lumo_I18n i18n(2);
    EXPECT_TRUE(i18n.loadLocalisation());
    EXPECT_EQ(i18n.getLocalised("Paris"), "Paris (FR)");
    EXPECT_EQ(i18n.getLocalised("OK"), "D'accord");
    // The primary file is asked first, then the English one. "OnlyEnglish" is answered by the
    // second step, and "Nowhere" fails both and gives the fixed text.
    EXPECT_EQ(i18n.getLocalised("OnlyEnglish"), "Only in English");
    EXPECT_EQ(i18n.getLocalised("Nowhere"), "NO STRING!");
    EXPECT_EQ(i18n.getLocalised("paris"), "NO STRING!");  // case-sensitive
}

TEST_F(DataTest, EnglishFileShape) {
    Lumo_I18n i18n(0);
    ASSERT_TRUE(i18n.loadLocalisation());
    EXPECT_EQ(i18n.getLocalised("Apostrophe"), "Let's go");
    EXPECT_EQ(i18n.getLocalised("Quoted"), "Say \"cheese\"");
    // An entry with an empty text reads the same as a missing one.
    EXPECT_EQ(i18n.getLocalised("Empty"), "NO STRING!");
    EXPECT_EQ(i18n.getLocalised("Twice"), "First text");
    EXPECT_EQ(i18n.getLocalised("NotAString"), "NO STRING!");
    // XML does not allow a bare ampersand in text, so the file has to escape it and the loader has
    // to hand back the decoded character.
    EXPECT_EQ(i18n.getLocalised("Entity"), "Tom & Jerry");
    // Tied to the English fixture: storing one more text there changes this count.
    EXPECT_EQ(i18n.getFallback()->size(), 10u);
    ASSERT_NE(i18n.getPrimary(), nullptr);  // English is the primary too
    EXPECT_EQ(i18n.getPrimary()->size(), i18n.getFallback()->size());
}

TEST_F(DataTest, LocalisationFileThatIsNotXmlFallsBackToEnglish) {
    Lumo_I18n german(4);  // values-de.xml in the fixtures is not XML
    engine::LogCapture log;
    // False although English did load: the lookup of "OK" below is still answered from the
    // fallback.
    EXPECT_FALSE(german.loadLocalisation());
    EXPECT_TRUE(log.contains("#LOCAL: : Failed to open XML"));
    EXPECT_TRUE(log.contains("'values-de.xml' is not XML"));
    EXPECT_EQ(german.getPrimary(), nullptr);
    EXPECT_EQ(german.getLocalised("OK"), "OK");

    Lumo_I18n swedish(9);  // no file at all
    // Emptied so that the next match can come from the Swedish load alone.
    log.clear();
    EXPECT_FALSE(swedish.loadLocalisation());
    EXPECT_TRUE(log.contains("'values-sv.xml' was not found"));
    EXPECT_EQ(swedish.getLocalised("Paris"), "Paris");
}

TEST_F(DataTest, NoEnglishFileMeansNoPrimaryAttemptAndNoStrings) {
    engine::FileUtils::getInstance().setSearchPaths({dir});
    Lumo_I18n i18n(2);
    EXPECT_FALSE(i18n.loadLocalisation());
    EXPECT_EQ(i18n.getFallback(), nullptr);
    EXPECT_EQ(i18n.getPrimary(), nullptr);
    EXPECT_EQ(i18n.getLocalised("OK"), "NO STRING!");
    // Opened after the first load, so the message checked below belongs to the second call.
    engine::LogCapture log;
    EXPECT_FALSE(i18n.loadLocalisation(false));  // French alone: loaded, but no fallback
    EXPECT_TRUE(log.contains("#LOCAL: : Failed to open XML"));
}

TEST_F(DataTest, LocalisationEntriesOverTheLimitsAreSkippedAndNamed) {
    // Each of these is one byte over its limit: 16385 bytes of text, 257 bytes of key.
    const std::string longText(Lumo_I18n::kMaxTextBytes + 1, 'x');
    const std::string longKey(Lumo_I18n::kMaxKeyBytes + 1, 'k');
    const std::string text = "<resources>\n<string name=\"OK\">OK</string>\n<string name=\"Long\">" +
                             longText + "</string>\n<string name=\"" + longKey +
                             "\">short</string>\n"
                             "<string name=\"Edge\">" +
                             std::string(Lumo_I18n::kMaxTextBytes, 'y') + "</string>\n</resources>";
    Lumo_I18n i18n(0);
    engine::LogCapture log;
    // Skipped entries do not fail the load.
    EXPECT_TRUE(i18n.loadLocalisationText(text, "values-en.xml", true));
    EXPECT_EQ(i18n.getLocalised("OK"), "OK");
    EXPECT_EQ(i18n.getLocalised("Long"), "NO STRING!");
    EXPECT_EQ(i18n.getLocalised(longKey), "NO STRING!");
    // The limit is inclusive: a text of exactly 16384 bytes is kept whole.
    EXPECT_EQ(i18n.getLocalised("Edge").size(), Lumo_I18n::kMaxTextBytes);
    EXPECT_TRUE(
        log.contains("#LOCAL: : 'values-en.xml' line 3: a 4-byte key with a 16385-byte text is over the "
                     "limits (256, 16384); skipped"));
    EXPECT_TRUE(log.contains("'values-en.xml' line 4: a 257-byte key with a 5-byte text is over the limits"));
}

TEST_F(DataTest, EnglishFileTooLargeEmptyOrBrokenIsAnErrorToStopOn) {
    engine::FileUtils::getInstance().setSearchPaths({dir});
    struct Case {
        const char* what;
        std::string contents;
        std::string error;
    };
    // The first file is 4194305 spaces, which is not XML either, so its expected message also
    // shows that size is reported ahead of content.
    const Case cases[] = {
        {"larger than a localisation file may be", std::string(Lumo_I18n::kMaxFileBytes + 1, ' '),
         "Localisation file 'values-en.xml' is 4194305 bytes, more than the 4194304 a localisation file may "
         "hold"},
        {"not XML", "<resources><string name=\"OK\">OK</resources>",
         "Localisation file 'values-en.xml' is not XML"},
        {"no texts", "<resources><plurals name=\"x\"/></resources>",
         "Localisation file 'values-en.xml' holds no texts"},
        {"empty", "", "Localisation file 'values-en.xml' is empty or unreadable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(dir + "/values-en.xml", c.contents);
        // The same path is rewritten for each case, so nothing remembered from the last one may
        // answer.
        engine::FileUtils::getInstance().purgeCachedEntries();
        Lumo_I18n i18n(0);
        engine::LogCapture log;
        EXPECT_FALSE(i18n.loadLocalisation());
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test and the error may go on with details.
        EXPECT_EQ(i18n.englishError().rfind(c.error, 0), 0u) << i18n.englishError();
        // The log line carries its own prefix, so the leading words of the error are cut off
        // before the rest is compared.
        EXPECT_TRUE(log.contains("#LOCAL: : 'values-en.xml' " +
                                 c.error.substr(std::strlen("Localisation file 'values-en.xml' "))));
    }
    std::filesystem::remove(dir + "/values-en.xml");
    engine::FileUtils::getInstance().purgeCachedEntries();
    Lumo_I18n missing(0);
    EXPECT_FALSE(missing.loadLocalisation());
    EXPECT_EQ(missing.englishError(), "Localisation file 'values-en.xml' was not found");
}
