// Button captions fit their button pictures in every shipped language, at the font sizes the
// screens use for that language. Needs the generated pack for the picture sizes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "data/ResourceAudit.h"
#include "engine/Font.h"

namespace {

// Width in points of a 2x PNG of the pack (the IHDR width, halved); 0 when unreadable.
int pictureWidthPoints(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return 0;
    const uint32_t w = (uint32_t{header[16]} << 24) | (uint32_t{header[17]} << 16) |
                       (uint32_t{header[18]} << 8) | header[19];
    return static_cast<int>(w / 2);
}

// The settings panel's smaller captions for its two wordy buttons, by language.
const std::map<std::string, int> kSettingsSmaller = {{"fr", 18}, {"de", 18}, {"es", 18},
                                                     {"nl", 18}, {"it", 16}, {"pt", 16}};

struct Caption {
    const char* key;
    const char* button;
    int size;                                   // "Arial-BoldMT" size in points
    const std::map<std::string, int>* smaller;  // the size some languages get instead
};

const Caption kCaptions[] = {
    {"OK", "UI_Button.png", 20, nullptr},
    {"Close", "UI_Button.png", 20, nullptr},
    {"Back", "UI_Button.png", 20, nullptr},
    {"Continue", "UI_Button.png", 20, nullptr},
    {"Yes", "UI_Button.png", 20, nullptr},
    {"No", "UI_Button.png", 20, nullptr},
    {"Play", "UI_Button.png", 20, nullptr},
    {"Work", "UI_Button.png", 20, nullptr},
    {"quit_working_button", "UI_Button.png", 20, nullptr},
    {"More_Games", "UI_Button.png", 20, nullptr},  // city map
    {"Settings_Credits", "UI_Button.png", 20, nullptr},
    {"Settings_Clear", "UI_Button.png", 20, &kSettingsSmaller},
    {"Settings_RateUs", "UI_Button.png", 20, &kSettingsSmaller},
    {"Continue", "UI_Button_settings.png", 26, nullptr},
    {"More_Games", "UI_Button_settings.png", 26, nullptr},
    {"Ad_Colony_Show_Video", "UI_Button_Long.png", 20, nullptr},
    {"IAP_Prompt_MoreOptions", "UI_Button_floating.png", 16, nullptr},
    {"Play", "UI_button_menu_centre.png", 26, nullptr},
};

}  // namespace

TEST(Captions, FitTheirButtonsInEveryLanguage) {
    const std::string pack = TRENDORA_BUILD_DIR "/assets/";
    if (!std::filesystem::is_directory(pack)) GTEST_SKIP() << "no generated pack at " << pack;
    for (const auto& lang : audit::shippedLanguages()) {
        audit::StringTable table;
        std::string error;
        ASSERT_TRUE(audit::readStringTable(std::string(TRENDORA_SOURCE_DIR "/assets/values-") + lang + ".xml",
                                           table, error))
            << error;
        const auto texts = audit::toMap(table);
        for (const auto& c : kCaptions) {
            const bool smaller = c.smaller && c.smaller->count(lang);
            const int size = smaller ? c.smaller->at(lang) : c.size;
            auto font = engine::Font::get("Arial-BoldMT", size);
            ASSERT_TRUE(font);
            ASSERT_GT(font->measure("OK"), 10);  // a real face, not an empty fallback
            const int button = pictureWidthPoints(pack + c.button);
            ASSERT_GT(button, 0) << c.button;
            const std::string text = texts.at(c.key);
            // The caption keeps a margin of 4 % of the button on each side.
            EXPECT_LE(font->measure(text), button * 92 / 100)
                << lang << " \"" << text << "\" (" << c.key << ", size " << size << ") on " << c.button
                << " of " << button << " points";
        }
    }
}
