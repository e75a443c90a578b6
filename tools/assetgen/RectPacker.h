#pragma once
// Rectangle packing for the sprite sheets: maximal free rectangles, each rectangle placed where
// it leaves the shortest side free (no rotation), over a few orders and texture widths, keeping
// the smallest texture. Integer-only and order-stable, so the same sizes give the same places.
#include <string>
#include <vector>

namespace assetgen {

struct PackSize {
    int w = 0, h = 0;
};

struct PackPlace {
    int x = 0, y = 0;
};

// Places every rectangle inside [margin, texW) x [margin, texH) without overlap, texW and texH
// multiples of 4 and at most `limit`, choosing the smallest texW * texH found (then the
// narrower). `places` follows `sizes`. False with a message when they cannot fit.
bool packRectangles(const std::vector<PackSize>& sizes, int limit, int margin, int& texW, int& texH,
                    std::vector<PackPlace>& places, std::string& error);

// One packing into a fixed bin: the free-rectangle packer with a given insertion order.
// False when some rectangle found no room (`places` is then incomplete).
bool packIntoBin(const std::vector<PackSize>& sizes, const std::vector<size_t>& order, int binX, int binY,
                 int binW, int binH, std::vector<PackPlace>& places);

}  // namespace assetgen
