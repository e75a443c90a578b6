#include "app/GameFonts.h"

#include <cstdlib>

#include "engine/Font.h"

const std::vector<std::string>& gameFallbackFaces() {
    static const std::vector<std::string> faces = [] {
        // TRENDORA_CJK_FONT points at another CJK face (a device's own, a test copy).
        if (const char* file = std::getenv("TRENDORA_CJK_FONT"); file && *file)
            return std::vector<std::string>{file};
        return std::vector<std::string>{"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"};
    }();
    return faces;
}

void useGameFallbackFaces() {
    engine::setFallbackFontFiles(gameFallbackFaces());
}
