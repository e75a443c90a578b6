#pragma once
// Reading and writing picture files. Decoders take the whole file in memory plus a name used
// only in log lines; bad input is logged ("#IMAGE: <name>: ...") and answers an empty Image,
// never reads outside the buffer.
//
// Supported: PNG (every colour type and bit depth, through libpng), PVR containers v2 (the legacy 52-byte
// header with the 'PVR!' tag) and v3, in RGBA8888 / RGBA4444 / RGB565 / A8, plain or inside the
// zlib-wrapped "CCZ!" container (the .pvr.ccz sprite sheets).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Image.h"

namespace engine {

enum class ImageFileKind { Unknown, Png, Pvr, Ccz };
ImageFileKind sniffImageKind(const uint8_t* data, size_t size);

// Dispatches on the file's magic bytes (not its name): PNG, PVR or CCZ-wrapped PVR.
Image decodeImage(const uint8_t* data, size_t size, const std::string& name);

Image decodePng(const uint8_t* data, size_t size, const std::string& name);
Image decodePvr(const uint8_t* data, size_t size, const std::string& name);

// Unwraps a CCZ container. `ok` is false (and the error logged) on any inconsistency.
std::vector<uint8_t> inflateCcz(const uint8_t* data, size_t size, const std::string& name, bool& ok);

// v2 files carry no alpha-mode flag; the game declares once how its compressed sheets were
// authored. v3 files say it themselves.
void setPvrV2HasPremultipliedAlpha(bool premultiplied);
bool pvrV2HasPremultipliedAlpha();

// How PNG rows are filtered before deflate. Adaptive picks None, Sub or Up for each row (the
// smaller file); None leaves the rows as they are, which zlib inflates several times faster on
// flat-coloured art (long runs of one colour instead of runs of zero bytes).
enum class PngRowFilter { Adaptive, None };

// Encoders, used by the asset generator, the tests and the benchmarks. A picture with no
// transparent pixel is written as RGB, any other as RGBA.
std::vector<uint8_t> encodePng(const Image& image, int compressionLevel = 6,
                               PngRowFilter filter = PngRowFilter::Adaptive);
bool savePng(const Image& image, const std::string& path);  // logs on failure
// The pixels are quantised to `format`; v3 records the image's premultiplied flag.
std::vector<uint8_t> encodePvr(const Image& image, PixelFormat format, int version = 3);
std::vector<uint8_t> encodeCcz(const std::vector<uint8_t>& payload, int compressionLevel = 6);

// Safety limits: larger pictures are refused rather than allocated.
inline constexpr int kMaxImageDimension = 8192;
inline constexpr size_t kMaxCczPayload = 256u << 20;

}  // namespace engine
