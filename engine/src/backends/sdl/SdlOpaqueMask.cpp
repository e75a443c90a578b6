#include "backends/sdl/SdlOpaqueMask.h"

#include <algorithm>

namespace engine {

namespace {
// The shortest opaque run worth keeping a mask for: narrower parts are not worth the memory.
constexpr int kShortestRun = 16;
// Rectangles remembered a picture; past this the answers start over (a frame needs a few dozen).
constexpr size_t kMostAnswers = 1024;
}  // namespace

void SdlOpaqueMask::begin(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    words_ = (width_ + 63) / 64;
    anyRun_ = false;
    allOpaque_ = true;
    bits_.assign(size_t(words_) * size_t(height_), 0);
    answers_.clear();
}

void SdlOpaqueMask::addRows(const uint8_t* rgba, int y, int rows) {
    if (bits_.empty()) return;
    for (int r = 0; r < rows && y + r < height_; ++r) {
        const uint8_t* alpha = rgba + size_t(r) * size_t(width_) * 4 + 3;
        uint64_t* row = bits_.data() + size_t(y + r) * size_t(words_);
        int run = 0;
        for (int x = 0; x < width_; ++x) {
            if (alpha[size_t(x) * 4] == 255) {
                row[x / 64] |= uint64_t(1) << (x % 64);
                anyRun_ |= ++run >= kShortestRun;
            } else {
                run = 0;
                allOpaque_ = false;
            }
        }
    }
}

void SdlOpaqueMask::end() {
    if (!anyRun_ || allOpaque_) {
        bits_.clear();
        bits_.shrink_to_fit();
    }
}

bool SdlOpaqueMask::covers(int x, int y, int w, int h) const {
    if (bits_.empty() || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > width_ || y + h > height_)
        return false;
    // In range, each of the four fits in 16 bits (textures are at most 16384 wide).
    const uint64_t key = uint64_t(uint16_t(x)) | uint64_t(uint16_t(y)) << 16 | uint64_t(uint16_t(w)) << 32 |
                         uint64_t(uint16_t(h)) << 48;
    if (auto it = answers_.find(key); it != answers_.end()) return it->second;
    if (answers_.size() >= kMostAnswers) answers_.clear();
    const bool all = scan(x, y, w, h);
    answers_.emplace(key, all);
    return all;
}

bool SdlOpaqueMask::scan(int x, int y, int w, int h) const {
    const int first = x / 64, last = (x + w - 1) / 64;
    const uint64_t all = ~uint64_t(0);
    const uint64_t head = all << (x % 64);
    const uint64_t tail = all >> (63 - (x + w - 1) % 64);
    for (int row = y; row < y + h; ++row) {
        const uint64_t* bits = bits_.data() + size_t(row) * size_t(words_);
        for (int word = first; word <= last; ++word) {
            uint64_t need = all;
            if (word == first) need &= head;
            if (word == last) need &= tail;
            if ((bits[word] & need) != need) return false;
        }
    }
    return true;
}

}  // namespace engine
