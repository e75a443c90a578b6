// The credits in every shipped language name our own work and every library and font the game
// ships, each with its licence, and say that Cairo only draws the pictures at build time.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data/ResourceAudit.h"

namespace {

// The credits of one language file: its texts, and the page the screen reads from "Credits_0" up
// to the first key missing.
struct CreditsPage {
    std::map<std::string, std::string> texts;
    std::string page;
    int lines = 0;
};
CreditsPage readCredits(const std::string& path) {
    CreditsPage out;
    audit::StringTable table;
    std::string error;
    EXPECT_TRUE(audit::readStringTable(path, table, error)) << error;
    out.texts = audit::toMap(table);
    for (;; ++out.lines) {
        auto it = out.texts.find("Credits_" + std::to_string(out.lines));
        if (it == out.texts.end()) break;
        out.page += it->second + "\n";
    }
    return out;
}

struct Credit {
    const char* lang;
    std::vector<std::string> mustName;
};

}  // namespace

TEST(Credits, NameOurWorkEveryShippedLibraryAndFontWithItsLicence) {
    const std::vector<std::string> everywhere = {
        "Trendora World",  "SDL2,",         "SDL2_ttf",  "SDL2_mixer", "zlib",     "tinyxml2",
        "SQLite",          "libogg",        "libvorbis", "libpng",     "FreeType", "HarfBuzz",
        "Liberation Sans", "SIL Open Font", "Cairo",     "LGPL 2.1",   "MPL 1.1",  "credits_logo.png"};
    const Credit byLanguage[] = {
        {"en",
         {"team", "zlib licence", "public domain", "BSD licence", "libpng licence", "MIT licence",
          "not shipped"}},
        {"fr",
         {"équipe", "licence zlib", "domaine public", "licence BSD", "licence libpng", "licence MIT",
          "non livré"}},
        {"de",
         {"Team", "zlib-Lizenz", "gemeinfrei", "BSD-Lizenz", "libpng-Lizenz", "MIT-Lizenz",
          "nicht ausgeliefert"}},
    };
    for (const Credit& c : byLanguage) {
        const auto [texts, page, lines] =
            readCredits(std::string(TRENDORA_SOURCE_DIR "/assets/values-") + c.lang + ".xml");
        EXPECT_GT(lines, 10) << c.lang;
        for (const auto& entry : texts) {
            if (entry.first.rfind("Credits_", 0) != 0) continue;
            EXPECT_LT(std::stoi(entry.first.substr(8)), lines)
                << c.lang << ": " << entry.first << " after a gap";
        }
        for (const std::string& name : everywhere)
            EXPECT_NE(page.find(name), std::string::npos) << c.lang << ": " << name;
        for (const std::string& name : c.mustName)
            EXPECT_NE(page.find(name), std::string::npos) << c.lang << ": " << name;
    }
}

// Every translation credits the same libraries as English, and none a library the game no longer
// links or opens (PNG is read by libpng; SDL2_image is gone).
TEST(Credits, EveryLanguageNamesTheLibrariesTheGameShipsAndNoOther) {
    const std::vector<std::string> libraries = {"SDL2_ttf", "SDL2_mixer", "zlib",           "tinyxml2",
                                                "SQLite",   "libogg",     "libvorbis",      "libpng",
                                                "FreeType", "HarfBuzz",   "Liberation Sans"};
    const std::vector<std::string> notShipped = {"SDL2_image", "SDL_image"};
    const std::string english = readCredits(TRENDORA_SOURCE_DIR "/assets/values-en.xml").page;
    int languages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TRENDORA_SOURCE_DIR "/assets")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("values-", 0) != 0 || entry.path().extension() != ".xml") continue;
        ++languages;
        const std::string page = readCredits(entry.path().string()).page;
        for (const std::string& library : libraries) {
            EXPECT_NE(english.find(library), std::string::npos) << "en: " << library;
            EXPECT_NE(page.find(library), std::string::npos) << name << ": " << library;
        }
        for (const std::string& library : notShipped)
            EXPECT_EQ(page.find(library), std::string::npos) << name << " still credits " << library;
    }
    EXPECT_GT(languages, 1);
}
