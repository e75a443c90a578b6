// Every text of every language draws with the game's faces and their fallbacks: no box glyphs.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/GameFonts.h"
#include "data/ResourceAudit.h"
#include "engine/Font.h"

// Sets up the fallback faces first, then walks the assets folder for values-*.xml files, so a new
// language is covered without being listed here. Each text is tested in both faces, and one with
// gaps is reported with its code points while the loop goes on to the next.
TEST(GlyphCoverage, EveryTextOfEveryLanguageHasItsGlyphs) {
    useGameFallbackFaces();
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TRENDORA_SOURCE_DIR "/assets")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("values-", 0) != 0 || entry.path().extension() != ".xml") continue;
        ++files;
        audit::StringTable table;
        std::string error;
        ASSERT_TRUE(audit::readStringTable(entry.path().string(), table, error)) << error;
        for (const char* face : {"Arial-BoldMT", "arial"}) {
            engine::RefPtr<engine::Font> f = engine::Font::get(face, 24);
            ASSERT_TRUE(f);
            for (const auto& [key, text] : table) {
                const auto missing = f->missingGlyphs(text);
                if (missing.empty()) continue;
                std::ostringstream cps;
                for (char32_t c : missing)
                    cps << " U+" << std::hex << std::uppercase << static_cast<uint32_t>(c);
                ADD_FAILURE() << name << " \"" << key << "\" in " << face << " has no glyph for" << cps.str();
            }
        }
    }
    // Keeps the test from passing with nothing checked, as when the folder holds no matching
    // files.
    EXPECT_GE(files, 3);
}
