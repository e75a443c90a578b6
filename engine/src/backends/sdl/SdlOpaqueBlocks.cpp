/*
 * Finds the blocks whose alpha is 255 throughout. begin sets a running AND of 255 for each block,
 * addRows ands in the alpha of the rows it gets, end packs the outcome into one bit a block, and
 * covers tests the bits of the blocks a rectangle touches. All rows must have come before end: a
 * block that got none still counts as opaque.
 */
#include "backends/sdl/SdlOpaqueBlocks.h"

#include <algorithm>

namespace engine {

void SdlOpaqueBlocks::begin(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    // Rounds up: 100 pixels make 7 columns, the last one 4 pixels wide.
    columns_ = (width_ + kBlock - 1) / kBlock;
    const int rows = (height_ + kBlock - 1) / kBlock;
    alphaAnd_.assign(size_t(columns_) * size_t(rows), 255);
    bits_.clear();
}

void SdlOpaqueBlocks::addRows(const uint8_t* rgba, int y, int rows) {
    if (alphaAnd_.empty()) return;
    for (int r = 0; r < rows && y + r < height_; ++r) {
        const uint8_t* row = rgba + size_t(r) * size_t(width_) * 4 + 3;
        uint8_t* blocks = alphaAnd_.data() + size_t((y + r) / kBlock) * size_t(columns_);
        for (int bx = 0; bx < columns_; ++bx) {
            const int end = std::min(width_, (bx + 1) * kBlock);
            uint8_t a = blocks[bx];
            for (int x = bx * kBlock; x < end; ++x) a &= row[size_t(x) * 4];
            blocks[bx] = a;
        }
    }
}

void SdlOpaqueBlocks::end() {
    const size_t n = alphaAnd_.size();
    const size_t opaque = size_t(std::count(alphaAnd_.begin(), alphaAnd_.end(), uint8_t(255)));
    if (opaque != 0 && opaque != n) {
        bits_.assign((n + 63) / 64, 0);
        for (size_t i = 0; i < n; ++i)
            if (alphaAnd_[i] == 255) bits_[i / 64] |= uint64_t(1) << (i % 64);
    }
    alphaAnd_.clear();
    alphaAnd_.shrink_to_fit();
}

bool SdlOpaqueBlocks::covers(int x, int y, int w, int h) const {
    if (bits_.empty() || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > width_ || y + h > height_)
        return false;
    // Divides the last pixel inside, not the end: x = 10 with w = 6 ends at pixel 15 and touches
    // block 0 only.
    for (int by = y / kBlock; by <= (y + h - 1) / kBlock; ++by)
        for (int bx = x / kBlock; bx <= (x + w - 1) / kBlock; ++bx) {
            const size_t i = size_t(by) * size_t(columns_) + size_t(bx);
            if (!(bits_[i / 64] >> (i % 64) & 1)) return false;
        }
    return true;
}

}  // namespace engine
