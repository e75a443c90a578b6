/*
 * Finds a small texture for a set of rectangles and a place for each one in it. packRectangles
 * walks candidate widths from the narrowest up and runs a binary search over the height at each. A
 * trial size is tested by packIntoBin with up to three insertion orders, each starting from a new
 * FreeRects that holds the whole bin. The best area so far is carried from width to width: it caps
 * the heights still worth trying and ends the walk early.
 */
#include "RectPacker.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace assetgen {

namespace {

struct Rect {
    int x, y, w, h;
    int right() const { return x + w; }
    int bottom() const { return y + h; }
    bool contains(const Rect& o) const {
        return o.x >= x && o.y >= y && o.right() <= right() && o.bottom() <= bottom();
    }
    // The comparisons are strict, so rectangles that only share an edge do not overlap: one may
    // end at x 10 where the next begins.
    bool overlaps(const Rect& o) const {
        return o.x < right() && x < o.right() && o.y < bottom() && y < o.bottom();
    }
};

int roundUp4(long v) {
    return int((v + 3) / 4 * 4);
}

// The free space as every maximal empty rectangle; a placed rectangle cuts each free one it
// overlaps into the up to four maximal pieces around it.
class FreeRects {
  public:
    explicit FreeRects(const Rect& bin) { free_.push_back(bin); }

    // The smallest leftover side decides: a 10x10 in a free 12x30 leaves 2 and 20, which beats a
    // free 15x15 leaving 5 and 5.
    bool insert(int w, int h, PackPlace& at) {
        const Rect* best = nullptr;
        int bestShort = 0, bestLong = 0;
        for (const Rect& f : free_) {
            if (w > f.w || h > f.h) continue;
            const int leftW = f.w - w, leftH = f.h - h;
            const int s = std::min(leftW, leftH), l = std::max(leftW, leftH);
            // Ties go to the higher, then the left one: the result does not depend on the list's order.
            if (!best || s < bestShort || (s == bestShort && l < bestLong) ||
                (s == bestShort && l == bestLong && (f.y < best->y || (f.y == best->y && f.x < best->x)))) {
                best = &f;
                bestShort = s;
                bestLong = l;
            }
        }
        if (!best) return false;
        at = {best->x, best->y};
        // best points into free_, which cut rewrites, so the corner is copied out first and best
        // must not be used afterwards.
        cut({best->x, best->y, w, h});
        return true;
    }

  private:
    // The pieces may overlap each other: a 4x4 cut from the top left of a free 10x10 leaves 6x10
    // on the right and 10x6 below, sharing a 6x6 area.
    void cut(const Rect& used) {
        fresh_.clear();
        for (size_t i = 0; i < free_.size();) {
            const Rect f = free_[i];
            if (!f.overlaps(used)) {
                ++i;
                continue;
            }
            if (used.x > f.x) fresh_.push_back({f.x, f.y, used.x - f.x, f.h});
            if (used.right() < f.right())
                fresh_.push_back({used.right(), f.y, f.right() - used.right(), f.h});
            if (used.y > f.y) fresh_.push_back({f.x, f.y, f.w, used.y - f.y});
            if (used.bottom() < f.bottom())
                fresh_.push_back({f.x, used.bottom(), f.w, f.bottom() - used.bottom()});
            // The last entry moves into this slot and is still unchecked, so i does not advance.
            free_[i] = free_.back();
            free_.pop_back();
        }
        // The untouched rectangles were maximal already; only the pieces can be inside another.
        for (size_t i = 0; i < fresh_.size(); ++i) {
            bool inside = false;
            // Of two identical pieces the one with the lower index survives; without the j < i
            // test each would remove the other.
            for (size_t j = 0; j < fresh_.size() && !inside; ++j)
                inside = j != i && fresh_[j].contains(fresh_[i]) && (!fresh_[i].contains(fresh_[j]) || j < i);
            for (size_t j = 0; j < free_.size() && !inside; ++j) inside = free_[j].contains(fresh_[i]);
            if (!inside) keep_.push_back(fresh_[i]);
        }
        free_.insert(free_.end(), keep_.begin(), keep_.end());
        keep_.clear();
    }

    std::vector<Rect> free_, fresh_, keep_;
};

}  // namespace

bool packIntoBin(const std::vector<PackSize>& sizes, const std::vector<size_t>& order, int binX, int binY,
                 int binW, int binH, std::vector<PackPlace>& places) {
    places.assign(sizes.size(), {});
    if (binW <= 0 || binH <= 0) return sizes.empty();
    FreeRects space({binX, binY, binW, binH});
    for (size_t i : order)
        if (!space.insert(sizes[i].w, sizes[i].h, places[i])) return false;
    return true;
}

bool packRectangles(const std::vector<PackSize>& sizes, int limit, int margin, int& texW, int& texH,
                    std::vector<PackPlace>& places, std::string& error) {
    int widest = 0, tallest = 0;
    int64_t area = 0;
    for (const PackSize& s : sizes) {
        widest = std::max(widest, s.w);
        tallest = std::max(tallest, s.h);
        area += int64_t(s.w) * s.h;
    }
    places.assign(sizes.size(), {});
    if (sizes.empty()) {
        texW = texH = roundUp4(std::max(1, 2 * margin));
        return true;
    }
    if (widest + margin > limit || tallest + margin > limit) {
        error =
            "a frame is larger than a " + std::to_string(limit) + "x" + std::to_string(limit) + " texture";
        return false;
    }

    // Tallest first packs rows, widest first columns, biggest first the awkward ones early.
    std::vector<size_t> base(sizes.size());
    std::iota(base.begin(), base.end(), 0);
    std::vector<std::vector<size_t>> orders(3, base);
    auto sortBy = [&](std::vector<size_t>& o, auto key) {
        std::stable_sort(o.begin(), o.end(),
                         [&](size_t a, size_t b) { return key(sizes[a]) > key(sizes[b]); });
    };
    // The height fills the high 32 bits, so the width only breaks ties. The stable sort leaves
    // equal sizes in input order, which keeps the result repeatable.
    sortBy(orders[0], [](const PackSize& s) { return int64_t(s.h) << 32 | uint32_t(s.w); });
    sortBy(orders[1], [](const PackSize& s) { return int64_t(s.w) << 32 | uint32_t(s.h); });
    sortBy(orders[2], [](const PackSize& s) { return int64_t(s.w) * s.h; });

    std::vector<PackPlace> trial;
    auto fits = [&](int w, int h) {
        for (const auto& o : orders)
            if (packIntoBin(sizes, o, margin, margin, w - margin, h - margin, trial)) return true;
        return false;
    };

    int64_t bestArea = 0;
    const int tallestH = roundUp4(tallest + margin);
    // Widths about 3 % apart from the narrowest possible: a finer step rarely saves a row.
    const int side = limit / 4 * 4;
    for (int w = roundUp4(std::max(widest + margin, 4)), next = 0; w <= side; w = next) {
        // The step is 4 at width 100 and 32 at width 1024. It is clamped so that the full side
        // gets tried, and side + 1 then ends the loop.
        next = w < side ? std::min(side, w + std::max(4, w / 32 / 4 * 4)) : side + 1;
        if (bestArea && int64_t(w) * tallestH >= bestArea) break;  // every wider texture is bigger
        // A lower height cannot hold the area: 10050 pixels at w 104 and margin 4 need 101 rows,
        // plus 4, rounded up to 108.
        int lo = std::max(tallestH, roundUp4((area + (w - margin) - 1) / (w - margin) + margin));
        int hi = side;
        // Only a strictly smaller area counts, so on a tie the narrower texture stays. After a
        // best of 32768, width 512 may be at most 60 high.
        if (bestArea) hi = int(std::min<int64_t>(hi, (bestArea - 1) / w / 4 * 4));
        if (lo > hi || !fits(w, hi)) continue;
        std::vector<PackPlace> at = trial;
        while (lo < hi) {
            // The midpoint is rounded down to a multiple of 4, so 8 and 20 give 12. It stays below
            // hi, hence the range shrinks on each pass.
            const int mid = (lo + hi) / 8 * 4;
            if (fits(w, mid)) {
                hi = mid;
                at = trial;
            } else {
                lo = mid + 4;
            }
        }
        bestArea = int64_t(w) * hi;
        texW = w;
        texH = hi;
        places = std::move(at);
    }
    if (!bestArea) {
        error = std::to_string(sizes.size()) + " frames do not fit into one " + std::to_string(limit) + "x" +
                std::to_string(limit) + " texture";
        return false;
    }
    return true;
}

}  // namespace assetgen
