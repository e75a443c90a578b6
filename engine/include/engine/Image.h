#pragma once
// A decoded picture in memory: tightly packed RGBA8888 rows, top row first. Every loader
// (PNG, PVR, the zlib-wrapped PVR) produces one; the texture uploads from it.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The pixel layout a texture is stored in. Image buffers are always RGBA8888; the other formats
// say how the pixels were (or will be) quantised and how much memory they account for.
enum class PixelFormat { RGBA8888, RGBA4444, RGB565, A8 };

int bitsPerPixel(PixelFormat format);
const char* pixelFormatName(PixelFormat format);

class Image {
  public:
    Image() = default;
    Image(int width, int height);  // transparent black

    bool empty() const { return width_ <= 0 || height_ <= 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    std::vector<uint8_t>& pixels() { return pixels_; }
    uint8_t* data() { return pixels_.data(); }
    const uint8_t* data() const { return pixels_.data(); }
    size_t byteSize() const { return pixels_.size(); }

    // The format the pixels came from (a PNG is RGBA8888, a PVR its own format).
    PixelFormat sourceFormat() const { return sourceFormat_; }
    void setSourceFormat(PixelFormat f) { sourceFormat_ = f; }
    bool premultipliedAlpha() const { return premultiplied_; }
    void setPremultipliedAlpha(bool p) { premultiplied_ = p; }

    // Pixel access, (0, 0) the top-left pixel; out of range reads give transparent black.
    uint32_t pixelAt(int x, int y) const;  // 0xRRGGBBAA
    void setPixel(int x, int y, uint32_t rgba);

    // Takes over a buffer of width * height * 4 bytes; a mismatched buffer leaves the image empty.
    bool assign(int width, int height, std::vector<uint8_t> rgba);

    // Rounds every pixel to what `format` can hold (RGB565 also drops alpha to opaque).
    void quantise(PixelFormat format);
    void premultiply();
    void unpremultiply();
    void flipVertically();

  private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    PixelFormat sourceFormat_ = PixelFormat::RGBA8888;
    bool premultiplied_ = false;
};

}  // namespace engine
