// The credits in every shipped language name our own work and every library and font the game
// ships, each with its licence, and say that Cairo only draws the pictures at build time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/ResourceAudit.h"

namespace {

struct Credit {
    const char* lang;
    std::vector<std::string> mustName;
};

}  // namespace

TEST(Credits, NameOurWorkEveryShippedLibraryAndFontWithItsLicence) {
    const std::vector<std::string> everywhere = {
        "Trendora World", "SDL2,",    "SDL2_image", "SDL2_ttf",        "SDL2_mixer",
        "zlib",           "tinyxml2", "SQLite",     "libogg",          "libvorbis",
        "libpng",         "FreeType", "HarfBuzz",   "Liberation Sans", "SIL Open Font",
        "Cairo",          "LGPL 2.1", "MPL 1.1",    "credits_logo.png"};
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
        audit::StringTable table;
        std::string error;
        ASSERT_TRUE(audit::readStringTable(
            std::string(TRENDORA_SOURCE_DIR "/assets/values-") + c.lang + ".xml", table, error))
            << error;
        const auto texts = audit::toMap(table);
        // The page reads the keys from 0 up to the first one missing.
        std::string page;
        int lines = 0;
        for (;; ++lines) {
            auto it = texts.find("Credits_" + std::to_string(lines));
            if (it == texts.end()) break;
            page += it->second + "\n";
        }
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
