#pragma once
// Sprite sheets: frames packed into one RGBA8888 texture, written as a compressed
// PVR v3 texture (".pvr.ccz") and a frame list property list in the common format 2.
#include <cstdint>
#include <string>
#include <vector>

#include "Gfx.h"

namespace assetgen {

struct SheetFrame {
    std::string name;
    Image image;  // the whole logical frame; transparent borders are trimmed when packing
    // An exact copy of the loose picture of the same name: packed untrimmed with its edge pixels
    // repeated one pixel into the gap (filtering past an edge reads what a picture of its own
    // clamps to), and listed in the sheet's packedFiles.
    bool exactCopy = false;
};

struct PackedFrame {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;  // place in the texture
    int srcX = 0, srcY = 0;          // trimmed rectangle's corner in the source frame
    int srcW = 0, srcH = 0;          // untrimmed frame size
    bool exactCopy = false;
};

constexpr int kMaxTexture = 2048;

// Packs the frames (trimmed to their opaque pixels unless exact copies) with a 2-pixel gap
// around each into the smallest texture the rectangle packer finds, at most kMaxTexture on a
// side; width and height are multiples of 4, not powers of two (nothing that draws a sheet needs
// one). `packed` follows `frames`. False, saying which frame or how many, when they do not fit.
bool packFrames(std::vector<SheetFrame>& frames, std::vector<PackedFrame>& packed, int& texW, int& texH,
                std::vector<uint8_t>& rgba, std::string& error);

// The ".pvr.ccz" bytes of an RGBA8888 texture.
std::vector<uint8_t> encodePvrCcz(int w, int h, const std::vector<uint8_t>& rgba);
// Self-check reader of the same format (used by the tests and by --verify).
bool decodePvrCcz(const std::vector<uint8_t>& file, int& w, int& h, std::vector<uint8_t>& rgba,
                  std::string& error);

std::string sheetPlist(const std::vector<PackedFrame>& frames, int texW, int texH,
                       const std::string& textureName);

// Packs and writes plistPath and texturePath (texturePath's file name goes into the plist).
bool writeSheet(std::vector<SheetFrame>& frames, const std::string& plistPath, const std::string& texturePath,
                std::string& error);

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool writeFile(const std::string& path, const std::string& bytes);
bool readFile(const std::string& path, std::vector<uint8_t>& bytes);

}  // namespace assetgen
