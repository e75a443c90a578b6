#pragma once
// Sprite sheets: frames packed on shelves into one RGBA8888 texture, written as a compressed
// PVR v3 texture (".pvr.ccz") and a frame list property list in the common format 2.
#include <cstdint>
#include <string>
#include <vector>

#include "Gfx.h"

namespace assetgen {

struct SheetFrame {
    std::string name;
    Image image;  // the whole logical frame; transparent borders are trimmed when packing
};

struct PackedFrame {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;  // place in the texture
    int srcX = 0, srcY = 0;          // trimmed rectangle's corner in the source frame
    int srcW = 0, srcH = 0;          // untrimmed frame size
};

constexpr int kMaxTexture = 2048;

struct PackOptions {
    // Cut transparent borders (the frame keeps its place through its offset).
    bool trim = true;
    // Repeat each frame's edge pixels this far into the gap around it, so that a scaled copy
    // filtering past the edge samples what a picture of its own would (its edge, clamped).
    int extrude = 0;
    // A power-of-two height; otherwise the rows the frames need, which can halve a sheet.
    bool powerOfTwoHeight = true;
};

// Shelf packing; frames taller or wider than the limit are refused. Returns false when the
// frames do not fit into one texture of kMaxTexture square.
bool packFrames(std::vector<SheetFrame>& frames, std::vector<PackedFrame>& packed, int& texW, int& texH,
                std::vector<uint8_t>& rgba, std::string& error, PackOptions options = {});

// The ".pvr.ccz" bytes of an RGBA8888 texture.
std::vector<uint8_t> encodePvrCcz(int w, int h, const std::vector<uint8_t>& rgba);
// Self-check reader of the same format (used by the tests and by --verify).
bool decodePvrCcz(const std::vector<uint8_t>& file, int& w, int& h, std::vector<uint8_t>& rgba,
                  std::string& error);

// `packedFiles`: frame names that are exact copies of the loose pictures of the same names.
std::string sheetPlist(const std::vector<PackedFrame>& frames, int texW, int texH,
                       const std::string& textureName, const std::vector<std::string>& packedFiles = {});

// Packs and writes plistPath and texturePath (texturePath's file name goes into the plist).
bool writeSheet(std::vector<SheetFrame>& frames, const std::string& plistPath, const std::string& texturePath,
                std::string& error);

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool writeFile(const std::string& path, const std::string& bytes);
bool readFile(const std::string& path, std::vector<uint8_t>& bytes);

}  // namespace assetgen
