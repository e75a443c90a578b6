// Localised strings: fallback, escapes, duplicates, bad files.
#include "DataTestSupport.h"
#include "data/Lumo_I18n.h"
#include "engine/Log.h"

TEST_F(DataTest, LanguageCodes) {
    const char* codes[] = {"en", "zh", "fr", "it", "de", "es", "ru", "nl", "pt", "sv", "pl", "tr", "en"};
    for (int n = 0; n <= 12; ++n) EXPECT_EQ(Lumo_I18n(n).getLangCode(), codes[n]) << n;
    EXPECT_EQ(Lumo_I18n(-1).getLangCode(), "en");
}

TEST_F(DataTest, FrenchFallsBackToEnglishThenToNoString) {
    Lumo_I18n i18n(2);
    EXPECT_TRUE(i18n.loadLocalisation());
    EXPECT_EQ(i18n.getLocalised("Paris"), "Paris (FR)");
    EXPECT_EQ(i18n.getLocalised("OK"), "D'accord");
    EXPECT_EQ(i18n.getLocalised("OnlyEnglish"), "Only in English");
    EXPECT_EQ(i18n.getLocalised("Nowhere"), "NO STRING!");
    EXPECT_EQ(i18n.getLocalised("paris"), "NO STRING!");  // case-sensitive
}

TEST_F(DataTest, EnglishFileShape) {
    Lumo_I18n i18n(0);
    ASSERT_TRUE(i18n.loadLocalisation());
    EXPECT_EQ(i18n.getLocalised("Apostrophe"), "Let's go");
    EXPECT_EQ(i18n.getLocalised("Quoted"), "Say \"cheese\"");
    EXPECT_EQ(i18n.getLocalised("Empty"), "NO STRING!");
    EXPECT_EQ(i18n.getLocalised("Twice"), "First text");
    EXPECT_EQ(i18n.getLocalised("NotAString"), "NO STRING!");
    EXPECT_EQ(i18n.getLocalised("Entity"), "Tom & Jerry");
    EXPECT_EQ(i18n.getFallback()->size(), 10u);
    ASSERT_NE(i18n.getPrimary(), nullptr);  // English is the primary too
    EXPECT_EQ(i18n.getPrimary()->size(), i18n.getFallback()->size());
}

TEST_F(DataTest, LocalisationFileThatIsNotXmlFallsBackToEnglish) {
    Lumo_I18n german(4);  // values-de.xml in the fixtures is not XML
    engine::LogCapture log;
    EXPECT_FALSE(german.loadLocalisation());
    EXPECT_TRUE(log.contains("#LOCAL: : Failed to open XML"));
    EXPECT_TRUE(log.contains("'values-de.xml' is not XML"));
    EXPECT_EQ(german.getPrimary(), nullptr);
    EXPECT_EQ(german.getLocalised("OK"), "OK");

    Lumo_I18n swedish(9);  // no file at all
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
    engine::LogCapture log;
    EXPECT_FALSE(i18n.loadLocalisation(false));  // French alone: loaded, but no fallback
    EXPECT_TRUE(log.contains("#LOCAL: : Failed to open XML"));
}
