// The sheets' rectangle packer: no overlaps, inside the margin and the limit, the smallest texture
// it can find, the same answer every time, and a clear refusal when the rectangles cannot fit.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "RectPacker.h"

namespace ag = assetgen;

namespace {

// Sizes drawn from a fixed sequence (a linear congruential generator), so every run packs the same set.
std::vector<ag::PackSize> mixed(int count, int minSide, int maxSide, uint32_t seed) {
    std::vector<ag::PackSize> out;
    uint32_t s = seed;
    auto next = [&] {
        s = s * 1664525u + 1013904223u;
        return int(s >> 8);
    };
    for (int i = 0; i < count; ++i)
        out.push_back(
            {minSide + next() % (maxSide - minSide + 1), minSide + next() % (maxSide - minSide + 1)});
    return out;
}

struct Packed {
    bool ok = false;
    int w = 0, h = 0;
    std::vector<ag::PackPlace> places;
    std::string error;
};

Packed pack(const std::vector<ag::PackSize>& sizes, int limit = 2048, int margin = 2) {
    Packed p;
    p.ok = ag::packRectangles(sizes, limit, margin, p.w, p.h, p.places, p.error);
    return p;
}

}  // namespace

TEST(RectPacker, PlacesEveryRectangleInsideTheTextureWithoutOverlap) {
    struct Case {
        const char* what;
        std::vector<ag::PackSize> sizes;
        double minFill;  // rectangles' area / texture area
    };
    std::vector<ag::PackSize> strips(12, {900, 40});  // ground strips beside small pieces
    for (const ag::PackSize& s : mixed(60, 8, 90, 7)) strips.push_back(s);
    std::vector<ag::PackSize> bigAndSmall = mixed(6, 300, 700, 3);
    for (const ag::PackSize& s : mixed(150, 4, 60, 5)) bigAndSmall.push_back(s);
    const Case cases[] = {
        {"one", {{37, 21}}, 0.0},
        {"a thin sliver", {{2046, 1}}, 0.0},
        {"many small", mixed(300, 6, 80, 1), 0.9},
        {"wide strips and small pieces", strips, 0.9},
        {"a few big among many small", bigAndSmall, 0.9},
        {"tall and thin", mixed(40, 4, 12, 9), 0.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int margin = 2, limit = 2048;
        const Packed p = pack(c.sizes, limit, margin);
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_EQ(p.w % 4, 0);
        EXPECT_EQ(p.h % 4, 0);
        EXPECT_LE(p.w, limit);
        EXPECT_LE(p.h, limit);
        ASSERT_EQ(p.places.size(), c.sizes.size());
        int64_t area = 0;
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            const ag::PackPlace& a = p.places[i];
            const ag::PackSize& s = c.sizes[i];
            area += int64_t(s.w) * s.h;
            EXPECT_GE(a.x, margin) << i;
            EXPECT_GE(a.y, margin) << i;
            EXPECT_LE(a.x + s.w, p.w) << i;
            EXPECT_LE(a.y + s.h, p.h) << i;
            for (size_t j = i + 1; j < c.sizes.size(); ++j) {
                const ag::PackPlace& b = p.places[j];
                const ag::PackSize& t = c.sizes[j];
                const bool apart =
                    a.x + s.w <= b.x || b.x + t.w <= a.x || a.y + s.h <= b.y || b.y + t.h <= a.y;
                EXPECT_TRUE(apart) << i << " and " << j << " overlap";
            }
        }
        EXPECT_GE(double(area) / (double(p.w) * p.h), c.minFill) << p.w << "x" << p.h;
    }
}

// Sixteen equal squares have one best arrangement, four by four; a row of them is far bigger.
TEST(RectPacker, FindsTheSmallestTextureNotTheFirstThatFits) {
    const Packed squares = pack(std::vector<ag::PackSize>(16, {30, 30}));
    ASSERT_TRUE(squares.ok) << squares.error;
    EXPECT_EQ(squares.w, 124);  // 2 + 4 * 30, rounded up to 4
    EXPECT_EQ(squares.h, 124);
    // A frame as wide as the limit allows forces the width; the rest stacks under it.
    std::vector<ag::PackSize> wide = {{2046, 100}, {500, 500}, {500, 500}};
    const Packed p = pack(wide);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.w, 2048);
    EXPECT_EQ(p.h, 604);
}

TEST(RectPacker, SameSizesGiveTheSamePlaces) {
    const std::vector<ag::PackSize> sizes = mixed(200, 4, 120, 11);
    const Packed a = pack(sizes), b = pack(sizes);
    ASSERT_TRUE(a.ok) << a.error;
    EXPECT_EQ(a.w, b.w);
    EXPECT_EQ(a.h, b.h);
    for (size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_EQ(a.places[i].x, b.places[i].x) << i;
        EXPECT_EQ(a.places[i].y, b.places[i].y) << i;
    }
}

TEST(RectPacker, RefusesWhatCannotFitSayingWhy) {
    struct Case {
        const char* what;
        std::vector<ag::PackSize> sizes;
        int limit;
        std::string says;
    };
    const Case cases[] = {
        {"too many to share a texture", std::vector<ag::PackSize>(5, {1100, 1100}), 2048,
         "5 frames do not fit into one 2048x2048 texture"},
        {"one too wide with the margin", {{2047, 10}}, 2048, "larger than a 2048x2048 texture"},
        {"one too high for a small limit", {{10, 63}}, 64, "larger than a 64x64 texture"},
        {"an area beyond the limit", std::vector<ag::PackSize>(17, {15, 15}), 64,
         "17 frames do not fit into one 64x64 texture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Packed p = pack(c.sizes, c.limit);
        EXPECT_FALSE(p.ok);
        EXPECT_NE(p.error.find(c.says), std::string::npos) << p.error;
    }
    // Exactly at the limit still fits: sixteen 15 x 15 with their gaps in 62 x 62 of a 64 x 64.
    const Packed full = pack(std::vector<ag::PackSize>(16, {15, 15}), 64);
    ASSERT_TRUE(full.ok) << full.error;
    EXPECT_EQ(full.w, 64);
    EXPECT_EQ(full.h, 64);
}
