#pragma once
// Which 16x16 blocks of a picture are wholly opaque, found as it is uploaded: a quad copying only
// from such blocks can be copied without blending even when other parts of the picture (its
// neighbours on a sheet) are transparent.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class SdlOpaqueBlocks {
  public:
    static constexpr int kBlock = 16;

    // Starts over for a width x height picture with no block known to be opaque.
    void begin(int width, int height);
    // Takes `rows` rows of RGBA8888 pixels starting at row y (bands come in order, top first).
    void addRows(const uint8_t* rgba, int y, int rows);
    // Keeps the result; nothing is kept when no block is opaque or all are (the picture's own
    // opaque flag says that).
    void end();

    // True when every pixel of [x, x+w) x [y, y+h) lies in an opaque block.
    bool covers(int x, int y, int w, int h) const;
    size_t bytes() const { return bits_.capacity() * sizeof(uint64_t); }

  private:
    int width_ = 0, height_ = 0, columns_ = 0;
    std::vector<uint8_t> alphaAnd_;  // per block, while uploading
    std::vector<uint64_t> bits_;
};

}  // namespace engine
