#pragma once
// Which pixels of a picture are opaque, found as it is uploaded: a quad copying only opaque
// pixels can be copied without blending even when other parts of the picture (its neighbours on
// a sheet) are transparent. One bit a pixel (1/32 of the texture), kept only for pictures that
// are neither wholly opaque nor without a single opaque row of 16 pixels.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class SdlOpaqueMask {
  public:
    // Starts over for a width x height picture with no pixel known to be opaque.
    void begin(int width, int height);
    // Takes `rows` rows of RGBA8888 pixels starting at row y.
    void addRows(const uint8_t* rgba, int y, int rows);
    // Keeps the mask only when it can ever answer yes for a part of the picture but not all of
    // it (the picture's own opaque flag says that).
    void end();

    // True when every pixel of [x, x+w) x [y, y+h) is opaque. A frame asks the same few
    // rectangles every frame, so answers are kept until the picture changes.
    bool covers(int x, int y, int w, int h) const;
    size_t bytes() const { return bits_.capacity() * sizeof(uint64_t); }

  private:
    int width_ = 0, height_ = 0, words_ = 0;  // words a row
    bool anyRun_ = false, allOpaque_ = true;
    std::vector<uint64_t> bits_;
    mutable std::unordered_map<uint64_t, bool> answers_;

    bool scan(int x, int y, int w, int h) const;
};

}  // namespace engine
