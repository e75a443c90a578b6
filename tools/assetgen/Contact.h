#pragma once
// Contact sheets of the written pack (to look at) and a self-check of every sheet in it.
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

}  // namespace assetgen
