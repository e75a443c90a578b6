#pragma once
// Contact sheets of the written pack (to look at) and a self-check of every sheet in it.
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct SheetFrameInfo {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;
    int srcX = 0, srcY = 0, srcW = 0, srcH = 0;
};

// Reads a format-2 frame list; false with an error when it is not one.
bool readSheetPlist(const std::string& path, std::vector<SheetFrameInfo>& frames, std::string& texture,
                    std::string& error);

bool writeItemContactSheet(const std::string& packDir, const std::string& outPng);
bool writeUiContactSheet(const std::string& packDir, const std::string& outPng);
bool verifyPack(const std::string& packDir);
// Every sheet texture's size, memory as RGBA8888, fill (frames' area / texture area) and file
// size, with totals for the HUD, street, shop and other sheets (tab-separated, on stdout).
bool sheetReport(const std::string& packDir);

// Previews composed from the pack the way the screens place the pieces (to look at).
bool writeStreetPreview(const std::string& packDir, const std::string& city, const std::string& background,
                        const std::vector<std::string>& fronts, double spacing, const std::string& outPng);
// Each outfit: item names stacked in order on the body (the sheet must list "_Colour01" frames).
// A shop window: interior, sign and three shelf pages (item name, vertical picture offset).
bool writeShopPreview(const std::string& packDir, const std::string& logo, const std::string& interior,
                      uint32_t colour, const std::vector<std::pair<std::string, double>>& items,
                      const std::string& outPng);
bool writeDressPreview(const std::string& packDir, const std::vector<std::vector<std::string>>& outfits,
                       const std::string& outPng);

}  // namespace assetgen
