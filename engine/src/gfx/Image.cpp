/*
 * Holds a picture as four bytes per pixel, red, green, blue, alpha, in rows without padding, and
 * converts it in place. Narrower formats are imitated: quantise() rounds the channel values to
 * what the format could store but leaves the buffer at 32 bits a pixel. A flag records whether
 * colours are multiplied by alpha, and the conversions depend on it being right.
 */
#include "engine/Image.h"

#include <algorithm>
#include <utility>

namespace engine {

int bitsPerPixel(PixelFormat format) {
    switch (format) {
        case PixelFormat::RGBA8888:
            return 32;
        case PixelFormat::RGBA4444:
            return 16;
        case PixelFormat::RGB565:
            return 16;
        case PixelFormat::A8:
            return 8;
    }
    return 32;
}

const char* pixelFormatName(PixelFormat format) {
    switch (format) {
        case PixelFormat::RGBA8888:
            return "RGBA8888";
        case PixelFormat::RGBA4444:
            return "RGBA4444";
        case PixelFormat::RGB565:
            return "RGB565";
        case PixelFormat::A8:
            return "A8";
    }
    return "?";
}

// The pixels start as transparent black. A size that is not positive allocates nothing and leaves
// the picture empty.
Image::Image(int width, int height) {
    if (width > 0 && height > 0) {
        width_ = width;
        height_ = height;
        pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    }
}

// The buffer must be exactly width * height * 4 bytes, 24 for a 2x3 picture; otherwise the picture
// is reset to empty. On success the source format and the premultiplied flag are left as they
// were, so the caller sets them.
bool Image::assign(int width, int height, std::vector<uint8_t> rgba) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        *this = Image();
        return false;
    }
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    return true;
}

// Red is in the top byte: bytes 11 22 33 44 read as 0x11223344. Outside the picture the result is
// 0, the same as a transparent black pixel.
uint32_t Image::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

void Image::setPixel(int x, int y, uint32_t rgba) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = static_cast<uint8_t>(rgba >> 24);
    p[1] = static_cast<uint8_t>(rgba >> 16);
    p[2] = static_cast<uint8_t>(rgba >> 8);
    p[3] = static_cast<uint8_t>(rgba);
}

namespace {
// Round an 8-bit channel to `bits` bits and expand back by bit replication, which is exactly
// what a GPU does when it samples the narrow format.
inline uint8_t requantise(uint8_t v, int bits) {
    // For v = 100 and 4 bits, q = (1500 + 127) / 255 = 6, which expands to (1530 + 7) / 15 = 102.
    // Adding half the divisor rounds to nearest.
    int max = (1 << bits) - 1;
    int q = (v * max + 127) / 255;
    return static_cast<uint8_t>((q * 255 + max / 2) / max);
}
}  // namespace

// All 256 results are worked out once, so quantise() needs a lookup per byte instead of two
// divisions.
struct RequantiseTable {
    uint8_t v[256];
    explicit RequantiseTable(int bits) {
        for (int i = 0; i < 256; ++i) v[i] = requantise(static_cast<uint8_t>(i), bits);
    }
};

void Image::quantise(PixelFormat format) {
    static const RequantiseTable k4(4), k5(5), k6(6);
    const size_t n = pixels_.size();
    uint8_t* p = pixels_.data();
    switch (format) {
        case PixelFormat::RGBA8888:
            break;
        case PixelFormat::RGBA4444:
            for (size_t i = 0; i < n; ++i) p[i] = k4.v[p[i]];
            break;
        case PixelFormat::RGB565:
            for (size_t i = 0; i < n; i += 4) {
                p[i] = k5.v[p[i]];
                p[i + 1] = k6.v[p[i + 1]];
                p[i + 2] = k5.v[p[i + 2]];
                // The format has no alpha, so any transparency is lost here.
                p[i + 3] = 255;
            }
            break;
        case PixelFormat::A8:
            for (size_t i = 0; i < n; i += 4) {
                uint8_t a = pixels_[i + 3];
                // The colour of a mask is white, and white multiplied by alpha equals alpha.
                uint8_t c = premultiplied_ ? a : 255;
                pixels_[i] = pixels_[i + 1] = pixels_[i + 2] = c;
            }
            break;
    }
    sourceFormat_ = format;
}

// The flag stops a second call from darkening the colours again. Colour 200 at alpha 128 becomes
// (25600 + 127) / 255 = 100.
void Image::premultiply() {
    if (premultiplied_) return;
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        unsigned a = pixels_[i + 3];
        for (int c = 0; c < 3; ++c) pixels_[i + c] = static_cast<uint8_t>((pixels_[i + c] * a + 127) / 255);
    }
    premultiplied_ = true;
}

void Image::unpremultiply() {
    if (!premultiplied_) return;
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        unsigned a = pixels_[i + 3];
        // Alpha 0 cannot be divided by, and its colour cannot be recovered; alpha 255 left the
        // colour unchanged.
        if (a == 0 || a == 255) continue;
        for (int c = 0; c < 3; ++c) {
            // Colour 100 at alpha 128 gives 199, so a round trip from 200 is not exact. A colour
            // larger than its alpha would exceed 255 and is capped.
            unsigned v = (pixels_[i + c] * 255u + a / 2) / a;
            pixels_[i + c] = static_cast<uint8_t>(v > 255 ? 255 : v);
        }
    }
    premultiplied_ = false;
}

void Image::flipVertically() {
    const size_t row = static_cast<size_t>(width_) * 4;
    // Rows are swapped in pairs from the outside in; with an odd height the middle row stays where
    // it is.
    for (int y = 0; y < height_ / 2; ++y) {
        std::swap_ranges(pixels_.begin() + y * row, pixels_.begin() + (y + 1) * row,
                         pixels_.begin() + (height_ - 1 - y) * row);
    }
}

}  // namespace engine
