// City pictures: skylines, street strips, shop fronts, signs and interiors, passers-by,
// vehicles, the elf and the reindeer, and the photo backdrops.
#include "City.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "Pack.h"
#include "Wear.h"

namespace assetgen {

// Looks a city up by its exact, case-sensitive name: "Newyork" has its own colours, while "New
// York" drops to the last branch. Any name without a branch gets a theme made from its hash, so a
// new city can be drawn before someone picks its colours.
CityTheme cityTheme(const std::string& name) {
    CityTheme t;
    // The name travels with the colours because the painters below choose their motifs by
    // comparing this string. A city known here but not there gets its colours with the painters'
    // default shapes.
    t.name = name;
    if (name == "Paris") {
        t.skyTop = Col::hex(0x9FC9F0);
        t.skyBottom = Col::hex(0xFCE1EC);
        t.far = Col::hex(0xB8B3D6);
        t.near = Col::hex(0xF3E6D2);
        t.roof = Col::hex(0x8793B8);
        t.ground = Col::hex(0xD9CFC4);
        t.accent = Col::hex(0xF49AC1);
    } else if (name == "Newyork") {
        t.skyTop = Col::hex(0x7FB8EE);
        t.skyBottom = Col::hex(0xDDEFFF);
        t.far = Col::hex(0x9AA9C9);
        t.near = Col::hex(0xC7B9A8);
        t.roof = Col::hex(0x6F7D9C);
        t.ground = Col::hex(0xC9C9CF);
        t.accent = Col::hex(0xFFD166);
    } else if (name == "Hawaii") {
        t.skyTop = Col::hex(0x6FD0F0);
        t.skyBottom = Col::hex(0xFFF1C9);
        t.far = Col::hex(0x7EC9A8);
        t.near = Col::hex(0xFCE3B0);
        t.roof = Col::hex(0xE58F65);
        t.ground = Col::hex(0xF4DDA8);
        t.accent = Col::hex(0xFF9F80);
    } else if (name == "Milan") {
        t.skyTop = Col::hex(0xA9C8EC);
        t.skyBottom = Col::hex(0xF6EBDD);
        t.far = Col::hex(0xD9D2C9);
        t.near = Col::hex(0xEFC9A8);
        t.roof = Col::hex(0xC2735A);
        t.ground = Col::hex(0xD8CBB8);
        t.accent = Col::hex(0x9AD0A4);
    } else if (name == "Xmas") {
        t.skyTop = Col::hex(0x5B6FB5);
        t.skyBottom = Col::hex(0xC9D6F2);
        t.far = Col::hex(0xE9F0FA);
        t.near = Col::hex(0xE88D8D);
        t.roof = Col::hex(0xFFFFFF);
        t.ground = Col::hex(0xF4F7FC);
        t.accent = Col::hex(0xE0405E);
    } else if (name == "Hollywood") {
        t.skyTop = Col::hex(0xF7A6A0);
        t.skyBottom = Col::hex(0xFFE3B3);
        t.far = Col::hex(0xC9A27E);
        t.near = Col::hex(0xF5D6C0);
        t.roof = Col::hex(0xB8860B);
        t.ground = Col::hex(0xE4C9B7);
        t.accent = Col::hex(0xFFD166);
    } else if (name == "Tokyo") {
        t.skyTop = Col::hex(0x7D6BB5);
        t.skyBottom = Col::hex(0xF7C6DD);
        t.far = Col::hex(0x9E93C8);
        t.near = Col::hex(0xF2E4EC);
        t.roof = Col::hex(0x5A4E7C);
        t.ground = Col::hex(0xD6D0E0);
        t.accent = Col::hex(0xFF6FA8);
    } else if (name == "Rio") {
        t.skyTop = Col::hex(0x4FC3E8);
        t.skyBottom = Col::hex(0xFFF0B8);
        t.far = Col::hex(0x6DBB8A);
        t.near = Col::hex(0xFFD9A8);
        t.roof = Col::hex(0x3FA37A);
        t.ground = Col::hex(0xF6E2A6);
        t.accent = Col::hex(0xFFD166);
    } else {
        // Small offsets on one hash pick the colours, so a name keeps its theme from run to run.
        // Both ends of the sky use the same entry, one darkened and one lightened, which keeps the
        // gradient within one hue. The ground stays a neutral grey whatever the name.
        uint32_t h = hashName(name);
        t.skyTop = paletteColour(h).darker(0.95);
        t.skyBottom = paletteColour(h).lighter(0.7);
        t.far = paletteColour(h + 3).lighter(0.3);
        t.near = paletteColour(h + 5).lighter(0.5);
        t.roof = paletteColour(h + 7).darker(0.8);
        t.ground = Col::hex(0xDADADA);
        t.accent = paletteColour(h + 9);
    }
    return t;
}

// Distance from one shop to the next along a street. Any city besides the two named, unknown ones
// included, gets 330.
double shopSpacing(const std::string& city) {
    return city == "Newyork" ? 296 : city == "Xmas" ? 380 : 330;
}
// A front takes 76% of its spacing, rounded down to a whole number: 330 gives 250 and leaves a gap
// of 80, 296 gives 224 and 380 gives 288. The garden strip that paintStreetStrip draws shows in
// those gaps.
double shopFrontWidth(const std::string& city) {
    return std::floor(shopSpacing(city) * 0.76);
}

namespace {

// Covers the whole picture, so it has to come before anything else. The clouds are placed from the
// theme's name and the width alone, without a random source, so a repeated run draws the same sky.
void sky(cairo_t* cr, const CityTheme& t, double w, double h) {
    cairo_rectangle(cr, 0, 0, w, h);
    fillVGrad(cr, 0, h, t.skyTop, t.skyBottom);
    // soft clouds
    setCol(cr, Col{1, 1, 1, t.name == "Xmas" || t.name == "Tokyo" ? 0.25 : 0.7});
    uint32_t hh = hashName(t.name);
    for (int i = 0; i < 5; ++i) {
        // Each cloud reads the hash three bits further along and adds 113 per step, then wraps at
        // w so its centre stays inside the picture. The heights do not depend on the hash: the
        // five clouds sit at 30, 67, 104, 51 and 88.
        double cx = std::fmod((hh >> (i * 3)) % 97 * 11.0 + i * 113, w), cy = 30 + (i * 37) % 90;
        ellipse(cr, cx, cy, 24, 9);
        ellipse(cr, cx + 16, cy - 6, 16, 10);
        ellipse(cr, cx - 14, cy - 3, 12, 7);
    }
    // The puffs are gathered into one path and filled once. Filling them one by one would lay the
    // translucent white twice where they overlap, and the seams would show.
    cairo_fill(cr);
}

// Fills the width with blocks whose sizes come from the seed, so the same seed and ranges repeat
// the row exactly. maxH must not be below minH, because int(maxH - minH + 1) is used as a modulus:
// 40 and 80 give 41, hence heights of 40 to 80 with both ends possible.
void buildingRow(cairo_t* cr, double w, double base, const Col& c, uint32_t seed, double minH, double maxH,
                 bool windows) {
    double x = -10;
    int i = 0;
    // The row starts 10 left of the picture and runs on past the right edge, so blocks are cut off
    // at the sides instead of leaving a strip of sky there.
    while (x < w + 10) {
        // The colon keeps seed and counter apart: without it seed 1 with block 11 and seed 11 with
        // block 1 would hash the same text. The low bits give a width of 26 to 55, and the bits
        // from 8 up give the height, so the two are not tied together.
        uint32_t r = hashName(std::to_string(seed) + ":" + std::to_string(i++));
        double bw = 26 + r % 30, bh = minH + (r >> 8) % int(maxH - minH + 1);
        // The block reaches 4 below the base line, which hides its rounded lower corners when the
        // base is the bottom of the picture.
        rrect(cr, x, base - bh, bw, bh + 4, 3);
        fillOnly(cr, c);
        if (windows) {
            setCol(cr, c.lighter(0.45));
            // Windows are 4 by 6 on a grid of 8 by 11. The limits keep them inside the block: with
            // the narrowest width, 26, columns start at 5 and 13, and the next one, at 21, fails
            // the test against 20.
            for (double wy = base - bh + 8; wy < base - 8; wy += 11)
                for (double wx = x + 5; wx < x + bw - 6; wx += 8) cairo_rectangle(cr, wx, wy, 4, 6);
            cairo_fill(cr);
        }
        x += bw + 2;
    }
}

// One closed outline: up the left side to a tip 4 wide, down the mirrored right side, then back
// along the ground through a low curve between the feet. That last curve is what leaves the arch
// open to whatever was painted behind it.
void eiffel(cairo_t* cr, double cx, double base, double hgt, const Col& c) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx - hgt * 0.28, base);
    cairo_curve_to(cr, cx - hgt * 0.12, base - hgt * 0.3, cx - hgt * 0.05, base - hgt * 0.6, cx - 2,
                   base - hgt);
    cairo_line_to(cr, cx + 2, base - hgt);
    cairo_curve_to(cr, cx + hgt * 0.05, base - hgt * 0.6, cx + hgt * 0.12, base - hgt * 0.3, cx + hgt * 0.28,
                   base);
    cairo_line_to(cr, cx + hgt * 0.15, base);
    cairo_curve_to(cr, cx + hgt * 0.1, base - hgt * 0.12, cx - hgt * 0.1, base - hgt * 0.12, cx - hgt * 0.15,
                   base);
    cairo_close_path(cr);
    fillSoft(cr, c, 1.2);
    for (double f : {0.3, 0.55}) {
        // The platforms get narrower with height, following the curve of the sides. For a height
        // of 100 the half width is 13 at the 0.3 level and 8 at 0.55, and the 3 added at each end
        // makes the platform stick out.
        double y = base - hgt * f, half = hgt * (0.19 - f * 0.2);
        rrect(cr, cx - half - 3, y - 2, 2 * half + 6, 4, 1);
        fillSoft(cr, c.darker(0.9), 1);
    }
}

// Measures are multiples of s around the foot point (cx, base), so the building scales as a whole;
// only the outline weights and the body's corner radius stay fixed.
void duomo(cairo_t* cr, double cx, double base, double s, const Col& c) {
    rrect(cr, cx - 60 * s, base - 60 * s, 120 * s, 62 * s, 2);
    fillSoft(cr, c, 1.2);
    for (int i = -5; i <= 5; ++i) {
        // Eleven spires rise towards the middle: 78 for the outermost, 4 more per step up to 94
        // beside the centre, and 115 for the centre one. Their feet are at 58, just under the
        // body's top edge at 60, so no gap opens between wall and spire.
        double x = cx + i * 11 * s, top = base - (i == 0 ? 115 : 78 + (5 - std::abs(i)) * 4) * s;
        cairo_new_sub_path(cr);
        cairo_move_to(cr, x - 2.5 * s, base - 58 * s);
        cairo_line_to(cr, x, top);
        cairo_line_to(cr, x + 2.5 * s, base - 58 * s);
        cairo_close_path(cr);
        fillSoft(cr, c, 1);
    }
    cairo_new_sub_path(cr);  // rose window and doors
    ellipse(cr, cx, base - 38 * s, 8 * s, 8 * s);
    fillSoft(cr, c.darker(0.8), 1);
    for (int i = -1; i <= 1; ++i) {
        cairo_new_sub_path(cr);
        double x = cx + i * 28 * s;
        cairo_move_to(cr, x - 6 * s, base);
        cairo_line_to(cr, x - 6 * s, base - 14 * s);
        // In cairo y grows downwards, so going from pi to 2 pi passes over the top and makes a
        // round arch. The arc also draws the joining line from the current point, so the two door
        // sides need no extra step.
        cairo_arc(cr, x, base - 14 * s, 6 * s, M_PI, 2 * M_PI);
        cairo_line_to(cr, x + 6 * s, base);
        cairo_close_path(cr);
        fillSoft(cr, c.darker(0.82), 1);
    }
}

// x is the foot of the trunk and the crown sits at x + lean, so a caller who wants the crown at a
// given place must subtract the lean, as paintTree does. A negative lean bends the palm to the
// left.
void palm(cairo_t* cr, double x, double base, double hgt, const Col& leaf, double lean = 8) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x - 3, base);
    cairo_curve_to(cr, x - 2, base - hgt * 0.5, x + lean - 2, base - hgt * 0.8, x + lean - 1.5, base - hgt);
    cairo_line_to(cr, x + lean + 1.5, base - hgt);
    cairo_curve_to(cr, x + lean + 1, base - hgt * 0.8, x + 3, base - hgt * 0.5, x + 3, base);
    cairo_close_path(cr);
    fillSoft(cr, Col::hex(0xB98A5E), 1.1);
    double tx = x + lean, ty = base - hgt;
    for (int i = 0; i < 7; ++i) {
        // Seven fronds fan over the upper half circle in steps of 30 degrees; the extra 0.1 turns
        // the fan a little so that its two sides differ. The tip offsets are flattened and moved
        // down: at a height of 100 the outer tips hang about 6 and 10 below the crown, and the
        // middle one stands about 14 above it.
        double a = -M_PI + i * M_PI / 6 + 0.1;
        double ex = tx + std::cos(a) * hgt * 0.42, ey = ty + std::sin(a) * hgt * 0.22 + hgt * 0.08;
        cairo_new_sub_path(cr);
        cairo_move_to(cr, tx, ty);
        cairo_curve_to(cr, (tx + ex) / 2, ty - hgt * 0.12, ex, ey - hgt * 0.05, ex, ey);
        cairo_curve_to(cr, ex - std::cos(a) * 6, ey - 2, (tx + ex) / 2, ty - hgt * 0.02, tx, ty);
        cairo_close_path(cr);
        fillSoft(cr, leaf, 1.1);
    }
    ellipse(cr, tx - 3, ty + 3, 3, 3);
    ellipse(cr, tx + 3, ty + 4, 3, 3);
    fillOnly(cr, Col::hex(0x8A6A44));
}

// Three tiers stacked over a short trunk. For a height of 100 the tips are at 100, 78 and 56 above
// the foot, the lower edges at 48, 30 and 12, and the half widths are 18, 27 and 36. The trunk is
// 15 high, so its top is hidden by the lowest tier.
void pine(cairo_t* cr, double x, double base, double hgt, bool snow) {
    Col g = Col::hex(0x5FA878);
    rrect(cr, x - 3, base - hgt * 0.15, 6, hgt * 0.15, 1);
    fillSoft(cr, Col::hex(0xA0765A), 1);
    // Drawn from the top tier down, so each lower tier's tip lies over the skirt of the one above
    // it.
    for (int i = 0; i < 3; ++i) {
        double top = base - hgt + i * hgt * 0.22, bot = base - hgt * 0.12 - (2 - i) * hgt * 0.18;
        double half = hgt * (0.18 + i * 0.09);
        cairo_new_sub_path(cr);
        cairo_move_to(cr, x, top);
        cairo_line_to(cr, x + half, bot);
        cairo_curve_to(cr, x + half * 0.3, bot + 3, x - half * 0.3, bot + 3, x - half, bot);
        cairo_close_path(cr);
        fillSoft(cr, g.darker(1.0 - i * 0.05), 1.1);
        if (snow) {
            cairo_new_sub_path(cr);
            cairo_move_to(cr, x, top);
            // The sides of a tier are straight, so taking 0.45 of both its half width and its
            // height puts the cap's corners exactly on the edges. Use the same factor for both if
            // the snow line is moved.
            cairo_line_to(cr, x + half * 0.45, top + (bot - top) * 0.45);
            cairo_curve_to(cr, x, top + (bot - top) * 0.55, x, top + (bot - top) * 0.4, x - half * 0.45,
                           top + (bot - top) * 0.45);
            cairo_close_path(cr);
            fillOnly(cr, Col::hex(0xFFFFFF, 0.95));
        }
    }
}

// Five storeys, each 22 s high, with roofs that shrink as they rise: half widths of 34, 29, 24, 19
// and 14 s. A roof ends 22 s over its storey's foot, exactly where the next one starts, so the
// storeys meet without a gap.
void pagoda(cairo_t* cr, double cx, double base, double s, const Col& c) {
    for (int i = 0; i < 5; ++i) {
        double y = base - i * 22 * s, half = (34 - i * 5) * s;
        rrect(cr, cx - half * 0.6, y - 16 * s, half * 1.2, 16 * s, 1);
        fillSoft(cr, Col::hex(0xE6705A), 1);
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx - half - 6 * s, y - 14 * s);
        cairo_curve_to(cr, cx - half * 0.5, y - 20 * s, cx + half * 0.5, y - 20 * s, cx + half + 6 * s,
                       y - 14 * s);
        cairo_line_to(cr, cx + half * 0.7, y - 22 * s);
        cairo_line_to(cr, cx - half * 0.7, y - 22 * s);
        cairo_close_path(cr);
        fillSoft(cr, c, 1);
    }
    // The mast starts at 110 s, the top of the fifth roof (5 times 22). It has to move if the
    // number or the height of the storeys changes.
    line(cr, cx, base - 110 * s, cx, base - 130 * s, c, 2);
}

// Paints from back to front over a finished sky, with the base line at the bottom edge. The
// variant is added to the seeds of the building rows, which gives other houses, and its lowest bit
// moves the landmark between two places. A theme without a branch gets one plain row of lit
// buildings.
void skylineFor(cairo_t* cr, const CityTheme& t, double w, double h, uint32_t variant) {
    double base = h;
    const std::string& n = t.name;
    if (n == "Paris") {
        buildingRow(cr, w, base, t.far, 11 + variant, 40, 80, false);
        // Even variants put the tower at 0.3 of the width, odd ones at 0.7. It stands between the
        // two rows, so the near houses, 25 to 50 high, cover its feet.
        eiffel(cr, w * (0.3 + 0.4 * (variant % 2)), base, h * 0.75, Col::hex(0x9C8BC2));
        buildingRow(cr, w, base, t.near.darker(0.95), 12 + variant, 25, 50, true);
    } else if (n == "Newyork") {
        buildingRow(cr, w, base, t.far, 21 + variant, 80, 190, true);
        // The tower is built from fixed heights: a block up to 230, a narrower one from 228 to 262
        // that overlaps it by 2, and a mast up to 290. A picture lower than 290 cuts the mast off.
        double ex = w * (0.25 + 0.5 * (variant % 2));  // a spire tower
        rrect(cr, ex - 14, base - 230, 28, 232, 2);
        fillOnly(cr, t.far.darker(0.85));
        rrect(cr, ex - 8, base - 262, 16, 34, 2);
        fillOnly(cr, t.far.darker(0.85));
        line(cr, ex, base - 262, ex, base - 290, t.far.darker(0.7), 2);
        // Painted after the tower so that these nearer, darker blocks stand in front of its lower
        // part.
        buildingRow(cr, w, base, t.far.darker(0.88), 22 + variant, 40, 110, true);
    } else if (n == "Hawaii" || n == "Rio") {
        // The sea covers the lowest 70 units. The hills that follow have their feet at 60, which
        // is inside this band, so they seem to rise from the water and not from its far edge.
        cairo_rectangle(cr, 0, base - 70, w, 70);
        fillVGrad(cr, base - 70, base, Col::hex(0x5EC8E5), Col::hex(0x9FE3F0));
        setCol(cr, Col{1, 1, 1, 0.6});
        for (int i = 0; i < 12; ++i) {
            // The modulus needs a width of at least 1. The dashes lie between 60 and 17 above the
            // base; those at 21, 19 and 17 end up under the sand, which is painted later and is 22
            // high.
            cairo_move_to(cr, (i * 83) % int(w), base - 60 + (i * 13) % 50);
            cairo_rel_line_to(cr, 18, 0);
        }
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        if (n == "Rio") {  // the sugarloaf and its neighbour
            // The big hill stands at 0.65 of the width for even variants and at 0.35 for odd ones.
            // Its smaller neighbour, the cable and the cabin are placed relative to sx, so the
            // group moves as one.
            double sx = w * (0.65 - 0.3 * (variant % 2));
            cairo_new_sub_path(cr);
            cairo_move_to(cr, sx - 70, base - 60);
            cairo_curve_to(cr, sx - 50, base - 210, sx + 30, base - 220, sx + 50, base - 60);
            cairo_close_path(cr);
            fillSoft(cr, t.far, 1.2);
            cairo_new_sub_path(cr);
            cairo_move_to(cr, sx - 190, base - 60);
            cairo_curve_to(cr, sx - 170, base - 130, sx - 110, base - 140, sx - 80, base - 60);
            cairo_close_path(cr);
            fillSoft(cr, t.far.lighter(0.2), 1.2);
            line(cr, sx - 135, base - 128, sx - 10, base - 205, Col::hex(0x555555, 0.7), 0.8);
            // The middle of the cabin, at sx - 71 and 167 above the base, lies on the cable: there
            // the line has done 64 of its 125 units and climbed from 128 to about 167. Moving
            // either end of the cable means moving the cabin too.
            rrect(cr, sx - 75, base - 170, 8, 6, 1);
            fillOnly(cr, Col::hex(0xE0405E));
        } else {  // a green volcano over the bay
            double vx = w * (0.3 + 0.4 * (variant % 2));
            cairo_new_sub_path(cr);
            cairo_move_to(cr, vx - 170, base - 60);
            cairo_curve_to(cr, vx - 60, base - 150, vx - 30, base - 170, vx, base - 172);
            cairo_curve_to(cr, vx + 30, base - 170, vx + 60, base - 150, vx + 170, base - 60);
            cairo_close_path(cr);
            fillSoft(cr, t.far, 1.2);
        }
        // The sand comes after sea and hills and before the palms, which are rooted 8 above the
        // bottom edge and so stand on it.
        cairo_rectangle(cr, 0, base - 22, w, 22);
        fillOnly(cr, t.ground);
        // The palms are spread by 0.27 of the width and wrap at the right edge. With w = 400,
        // variant 0 puts them at 48, 156, 264 and 372; variant 1 adds 40 to each, and the last one
        // wraps from 412 to 12. Height and lean alternate between neighbours.
        for (int i = 0; i < 4; ++i)
            palm(cr, std::fmod(w * 0.12 + i * w * 0.27 + variant * 40, w), base - 8, 90 + i % 2 * 25,
                 Col::hex(0x5DBB7A), (i % 2 ? -10 : 10));
    } else if (n == "Milan") {
        buildingRow(cr, w, base, t.far, 41 + variant, 40, 70, false);
        // At scale 1.4 the middle spire is 161 high, well over the near houses of 20 to 45 that
        // are drawn next and hide the foot of the cathedral.
        duomo(cr, w * (0.5 + 0.2 * (variant % 2 ? 1 : -1)), base, 1.4, Col::hex(0xF4EEE6));
        buildingRow(cr, w, base, t.near.darker(0.96), 42 + variant, 20, 45, true);
    } else if (n == "Xmas") {
        for (int i = 0; i < 3; ++i) {
            cairo_new_sub_path(cr);
            cairo_move_to(cr, -20, base);
            double y = base - 70 - i * 25;
            cairo_curve_to(cr, w * 0.3, y - 30, w * 0.6, y + 30, w + 20, y);
            cairo_line_to(cr, w + 20, base);
            cairo_close_path(cr);
            fillOnly(cr, t.far.mix(Col::hex(0xC9D6F2), 0.3 * i));
        }
        // Steps of 61 wrapped at the width scatter the trees, while i % 3 roots them at three
        // depths, 10, 24 and 38 above the bottom, and i % 4 varies the height from 60 to 102. The
        // variant shifts the group by 23.
        for (int i = 0; i < 9; ++i)
            pine(cr, std::fmod(i * 61.0 + variant * 23, w), base - 10 - (i % 3) * 14, 60 + (i % 4) * 14,
                 true);
        setCol(cr, Col{1, 1, 1, 0.9});
        // Multiplying the counter by two unrelated steps and wrapping looks random but is the same
        // in each run. The flakes keep to the upper 80% of the height and share a single fill.
        for (int i = 0; i < 60; ++i)
            ellipse(cr, std::fmod(i * 37.3, w), std::fmod(i * 53.7, h * 0.8), 1.6, 1.6);
        cairo_fill(cr);
    } else if (n == "Hollywood") {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, -10, base);
        cairo_curve_to(cr, w * 0.2, base - 170, w * 0.5, base - 120, w * 0.7, base - 160);
        cairo_curve_to(cr, w * 0.85, base - 185, w * 0.95, base - 100, w + 10, base - 110);
        cairo_line_to(cr, w + 10, base);
        cairo_close_path(cr);
        fillSoft(cr, t.far, 1.2);
        // the sign on the hillside, each letter a little below the ridge over it (the first
        // curve of the hill above)
        auto ridgeAt = [&](double x) {
            // These are the four control points of the first hill curve, written out a second
            // time. Change one place and the other must follow, or the letters leave the ridge.
            double x0 = -10, x1 = w * 0.2, x2 = w * 0.5, x3 = w * 0.7;
            double y0 = base, y1 = base - 170, y2 = base - 120, y3 = base - 160;
            // A Bezier curve gives x and y for a parameter, not y for an x, so the curve is
            // sampled at 201 points and the height of the sample nearest in x is returned. The
            // huge starting distance makes the first sample count; an x beyond the curve gets the
            // height of its end point.
            double best = y0, bestDx = 1e9;
            for (int k = 0; k <= 200; ++k) {
                double u = k / 200.0, v = 1 - u;
                double bx = v * v * v * x0 + 3 * v * v * u * x1 + 3 * v * u * u * x2 + u * u * u * x3;
                double by = v * v * v * y0 + 3 * v * v * u * y1 + 3 * v * u * u * y2 + u * u * u * y3;
                if (std::fabs(bx - x) < bestDx) bestDx = std::fabs(bx - x), best = by;
            }
            return best;
        };
        const char* letters = "HOLLYWOOD";
        for (int i = 0; i < 9; ++i) {
            // Letters are 22 apart and start at 0.28 of the width. For w = 500 they run from 140
            // to 316, short of the 350 where the sampled curve ends. The sine moves them by up to
            // 3, so they are placed 10 to 16 below the ridge.
            double lx = w * 0.28 + i * 22, ly = ridgeAt(lx) + 13 + std::sin(i * 0.6) * 3;
            text(cr, std::string(1, letters[i]), lx, ly, 22, Col::hex(0xFFFFFF), true);
        }
        // palms low enough to leave the sign readable
        for (int i = 0; i < 6; ++i)
            palm(cr, std::fmod(i * 97.0 + 30 + variant * 50, w), base, 58 + (i % 3) * 14, Col::hex(0x6FAF6A),
                 i % 2 ? 6 : -6);
    } else if (n == "Tokyo") {
        cairo_new_sub_path(cr);  // the snowy mountain far away
        // Mountain and pagoda trade sides with the variant: 0.7 and 0.25 of the width for even
        // variants, 0.3 and 0.75 for odd ones, so the pagoda does not hide the peak.
        double fx = w * (0.7 - 0.4 * (variant % 2));
        cairo_move_to(cr, fx - 160, base - 40);
        cairo_line_to(cr, fx - 26, base - 190);
        cairo_line_to(cr, fx + 26, base - 190);
        cairo_line_to(cr, fx + 160, base - 40);
        cairo_close_path(cr);
        fillOnly(cr, Col::hex(0xB3A6D8));
        cairo_new_sub_path(cr);
        // The snow's outer corners are on the mountain's slopes: the side runs from 26 at height
        // 190 to 160 at height 40, which makes about 48 at height 165. The remaining points form
        // the jagged lower edge.
        cairo_move_to(cr, fx - 48, base - 165);
        cairo_line_to(cr, fx - 26, base - 190);
        cairo_line_to(cr, fx + 26, base - 190);
        cairo_line_to(cr, fx + 48, base - 165);
        cairo_line_to(cr, fx + 20, base - 158);
        cairo_line_to(cr, fx, base - 168);
        cairo_line_to(cr, fx - 20, base - 158);
        cairo_close_path(cr);
        fillOnly(cr, Col::hex(0xFFFFFF));
        buildingRow(cr, w, base, t.far, 61 + variant, 60, 150, true);
        pagoda(cr, w * (0.25 + 0.5 * (variant % 2)), base, 1.3, Col::hex(0x5A4E7C));
        // neon signs
        for (int i = 0; i < 8; ++i) {
            // Positions come from the counter alone, so the signs hang in the same places for
            // every variant. The wrap at w keeps their left edge within the picture.
            double x = std::fmod(i * 73.0 + 20, w), y = base - 40 - (i * 29) % 80;
            rrect(cr, x, y, 10, 28, 3);
            fillSoftOutline(cr, paletteColour(uint32_t(i) * 3).lighter(0.2), Col::hex(0xFFFFFF, 0.8), 1.4);
        }
    } else {
        buildingRow(cr, w, base, t.far, 91 + variant, 40, 120, true);
    }
}

}  // namespace

// Repeating pavement-and-road strip (the segment backdrop).
double streetStripLowering(const std::string& city, double h) {
    // The result is a part of the strip's own height: h = 200 gives 80 for Tokyo, 50 for Hollywood
    // and Rio, and 0 elsewhere. paintStreetStrip raises its drawing by the same value, so the two
    // stay matched as long as both use this function.
    return city == "Tokyo" ? 0.4 * h : (city == "Hollywood" || city == "Rio") ? 0.25 * h : 0;
}

// Paints bands from top to bottom: garden, pavement, kerb, road. Each band is laid over the
// overhang of the one before it, so the order matters. The strip is meant to be repeated sideways.
void paintStreetStrip(cairo_t* cr, const CityTheme& t, double w, double h) {
    // Heights on screen: road up to 62, kerb to 68, pavement to 92, then a garden strip. The
    // street lowers this picture by a share of its height in some cities; the drawing is
    // raised by the same amount so the pavement still meets the shop doors.
    double lower = streetStripLowering(t.name, h);
    // Turns a height over the bottom of the screen into a y of the picture, which grows downwards.
    // With h = 200 the pavement's top edge, 92, lands at 108; in Tokyo, lowered by 80, it lands at
    // 28. For Tokyo to have any garden, h must be over about 153.
    auto Y = [&](double screenY) { return h - (screenY + lower); };
    double pave = Y(92), kerb = Y(68), road = Y(62);
    // garden strip behind the pavement: fills the gaps between shops up to the picture's top
    cairo_rectangle(cr, 0, 0, w, pave + 1);
    if (t.name == "Tokyo") {  // bamboo fence
        fillOnly(cr, Col::hex(0xE9DFC0));
        // Poles 6 wide stand every 8. They start at 2 but are as tall as the whole strip, so they
        // reach a little under the pavement, which is painted over their feet.
        for (double x = 2; x < w; x += 8) {
            rrect(cr, x, 2, 6, pave, 3);
            fillSoft(cr, Col::hex(0xC9B36E), 0.8);
        }
        line(cr, 0, pave * 0.3, w, pave * 0.3, Col::hex(0x8A6A44), 1.6);
        line(cr, 0, pave * 0.7, w, pave * 0.7, Col::hex(0x8A6A44), 1.6);
    } else {
        Col hedge = t.name == "Xmas"                          ? Col::hex(0x6FAF8A)
                    : (t.name == "Hawaii" || t.name == "Rio") ? Col::hex(0x5DBB7A)
                                                              : Col::hex(0x86C48A);
        fillOnly(cr, hedge.darker(0.85));
        for (double x = -6; x < w + 12; x += 14) {
            // Round bumps along the hedge's top edge. They are 22 wide but only 14 apart, so they
            // overlap without gaps, and the lower limit of 8 keeps them in view when the garden
            // strip is short, as with pave = 28, where a quarter would be 7.
            ellipse(cr, x, std::max(8.0, pave * 0.25), 11, 10);
            fillSoft(cr, hedge, 1);
        }
        // The flat part starts at the height of the bumps' centres, so it covers their lower
        // halves and leaves a wavy top. It is taller than needed; the pavement covers the excess.
        cairo_rectangle(cr, 0, std::max(8.0, pave * 0.25), w, pave);
        fillOnly(cr, hedge);
        if (t.name == "Xmas") {  // snow on top
            // The same start and step as the bumps gives each bump its own cap, set 6 higher.
            for (double x = -6; x < w + 12; x += 14) ellipse(cr, x, std::max(4.0, pave * 0.25 - 6), 9, 5);
            fillOnly(cr, Col::hex(0xFFFFFF));
        } else {
            for (int i = 0; i < 12; ++i) {
                // Flowers sit at 35, 45, 55 or 65% of the garden's height, which keeps them on the
                // hedge's face and off its upper edge.
                ellipse(cr, std::fmod(i * 23.0 + 7, w), pave * (0.35 + 0.1 * (i % 4)), 2.6, 2.6);
                fillOnly(cr, paletteColour(uint32_t(i) * 3 + 1));
            }
        }
    }
    // Each band reaches a point under the next, as the garden does under the pavement: where
    // the lowering puts a boundary between pixels, that row is still covered in full.
    cairo_rectangle(cr, 0, pave, w, kerb - pave + 1);
    fillOnly(cr, t.ground);
    setCol(cr, t.ground.darker(0.9));
    // Joints of the paving slabs, 32 apart. They and the long joint 12 below the pavement's edge
    // go into one path and share the fill that follows.
    for (double x = 0; x < w; x += 32) cairo_rectangle(cr, x, pave, 1, kerb - pave);
    cairo_rectangle(cr, 0, pave + 12, w, 1);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, kerb, w, road - kerb + 1);
    fillOnly(cr, t.ground.darker(0.8));
    cairo_rectangle(cr, 0, road, w, h - road);
    Col asphalt = t.name == "Xmas" ? Col::hex(0xD8DEEA) : Col::hex(0x8E8CA0);
    fillVGrad(cr, road, h, asphalt, asphalt.darker(0.9));
    setCol(cr, t.name == "Xmas" ? Col::hex(0xFFFFFF) : Col::hex(0xF6F1E6, 0.9));
    // Road markings 32 long with gaps of 32. Markings and slab joints carry on without a break
    // from one copy of the strip to the next when w is a multiple of 64.
    for (double x = 8; x < w; x += 64) rrect(cr, x, Y(42), 32, 3.5, 1.7);
    cairo_fill(cr);
}

namespace {

// Builds the outline of the cloth, uses it as a clip, paints it white and then lays coloured
// stripes across it. The cloth is 6 wider on each side at the bottom than at the top. Kind 0 has a
// scalloped lower edge, any other kind a straight one.
void awning(cairo_t* cr, double x, double y, double w, double h, const Col& c, int kind) {
    int stripes = 7;
    double sw = w / stripes;
    cairo_save(cr);
    // Starts from an empty path: anything left over from the caller would otherwise become part of
    // the clip.
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + w, y);
    cairo_line_to(cr, x + w + 6, y + h);
    // The lower edge is followed from right to left, because the outline has just come down the
    // right side. An arc from 0 to pi likewise starts at its right end and passes below, as y
    // grows downwards.
    for (int i = stripes; i > 0; --i) {
        double sx = x + 6 + i * (w / stripes) - sw;
        if (kind == 0)
            cairo_arc(cr, sx + sw / 2 - 6 + 6 * (1 - double(i) / stripes) * 0, y + h, sw / 2, 0, M_PI);
        else
            cairo_line_to(cr, sx, y + h);
    }
    cairo_line_to(cr, x - 6, y + h);
    cairo_close_path(cr);
    // The preserving call keeps the outline so the white fill can use it again. The clip outlives
    // the path, so the stripes may start new paths and still be cut to the cloth.
    cairo_clip_preserve(cr);
    setCol(cr, Col::hex(0xFFFFFF));
    cairo_fill_preserve(cr);
    setCol(cr, c);
    // Seven stripes numbered from 0, and the even ones are coloured: four in colour and three
    // white, with colour at both ends.
    for (int i = 0; i < stripes + 1; i += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, x + i * sw, y);
        cairo_line_to(cr, x + (i + 1) * sw, y);
        // The lower corners fan out in step with the slanted sides. The shift is 6 * (2 i / 7 -
        // 1), which is -6 at the left edge, 0 in the middle and +6 at the right edge.
        cairo_line_to(cr, x + (i + 1) * sw + 6 * (2.0 * (i + 1) / stripes - 1), y + h + 10);
        cairo_line_to(cr, x + i * sw + 6 * (2.0 * i / stripes - 1), y + h + 10);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    // Ends the clip before the rail is drawn, since the rail is wider than the cloth and starts
    // above it.
    cairo_restore(cr);
    rrect(cr, x - 2, y - 3, w + 4, 5, 2);
    fillSoft(cr, c.darker(0.85), 1);
}

std::string prettyShopName(const WShop& s) {
    return s.name;
}

}  // namespace

// The sky fills the whole picture, so it has to go first; the skyline then leaves it visible
// between its shapes.
void paintSkyline(cairo_t* cr, const CityTheme& t, double w, double h, uint32_t variant) {
    sky(cr, t, w, h);
    skylineFor(cr, t, w, h, variant);
}

// Whatever the shop does not state is read from the hash of its name: wall tint, awning edge,
// place of the door and window display. A shop therefore keeps its face, and renaming it changes
// the face. Many parts have fixed sizes: the window runs from 92 down to h - 18, so h must be well
// over 110.
void paintShopFront(cairo_t* cr, const CityTheme& t, const WShop& shop, double w, double h) {
    uint32_t hh = hashName(shop.name);
    // A colour of 0 means that none is set, and the palette steps in. Pure black can therefore not
    // be chosen as a shop colour.
    Col sc = shop.colour ? Col::hex(shop.colour) : paletteColour(hh);
    // The wall takes 18, 24 or 30% of the shop's colour, so neighbours differ while the street
    // keeps the city's tone.
    Col wall = t.near.mix(sc, 0.18 + (hh % 3) * 0.06);
    bool xmas = t.name == "Xmas";
    // building body with a cornice
    rrect(cr, 4, 14, w - 8, h - 14, 8);
    fillSoft(cr, wall, 1.8);
    rrect(cr, 0, 8, w, 14, 5);
    fillSoft(cr, wall.darker(0.88), 1.6);
    if (xmas) {  // snow on the roof line
        cairo_new_sub_path(cr);
        cairo_move_to(cr, -2, 14);
        // Eleven points across the width alternate between 17 and 21, which gives the snow an
        // uneven lower edge over the cornice.
        for (int i = 0; i <= 10; ++i) cairo_line_to(cr, i * w / 10, 14 + (i % 2 ? 7 : 3));
        cairo_line_to(cr, w + 2, 6);
        cairo_line_to(cr, -2, 6);
        cairo_close_path(cr);
        fillOnly(cr, Col::hex(0xFFFFFF));
    }
    // the city's building character: wall texture and roof line
    cairo_save(cr);
    // The same rounded shape as the body becomes a clip, so the wall patterns below can run past
    // the edges and the corners and still be cut to the wall.
    rrect(cr, 4, 14, w - 8, h - 14, 8);
    cairo_clip(cr);
    if (t.name == "Newyork") {  // brick courses
        setCol(cr, wall.darker(0.88).alpha(0.55));
        // Courses are 8 apart and their first brick starts at -9 or 0 in turn, half of the 18 unit
        // step. For example y = 20 gives course 2 and -9, and y = 28 gives course 3 and 0, so the
        // joints are staggered.
        for (double y = 20; y < h; y += 8)
            for (double x = (int(y / 8) % 2) * 9 - 9; x < w; x += 18) {
                rrect(cr, x + 1, y, 16, 6, 1.5);
            }
        cairo_fill(cr);
    } else if (t.name == "Hawaii" || t.name == "Rio") {  // painted planks
        setCol(cr, wall.darker(0.85).alpha(0.6));
        for (double x = 14; x < w; x += 14) cairo_rectangle(cr, x, 14, 1.2, h);
        cairo_fill(cr);
    } else if (t.name == "Milan") {  // stone pilasters
        // Both pilasters are 14 wide and end 6 from the picture's side: the right one runs from w
        // - 20 to w - 6.
        for (double x : {6.0, w - 20}) {
            cairo_rectangle(cr, x, 14, 14, h);
            fillSoft(cr, wall.lighter(0.35), 1.2);
        }
    } else if (t.name == "Tokyo") {  // lattice panels low on the wall
        setCol(cr, wall.darker(0.8).alpha(0.5));
        for (double x = 8; x < w; x += 10) cairo_rectangle(cr, x, h - 16, 1, 16);
        cairo_rectangle(cr, 4, h - 16, w, 1.2);
        cairo_fill(cr);
    }
    // The clip must be lifted here: the roof shapes that follow rise above 14, where the wall
    // begins, and would be cut away.
    cairo_restore(cr);
    if (t.name == "Paris") {  // slate mansard with round dormers
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 2, 12);
        cairo_line_to(cr, 14, -2 + 2);
        cairo_line_to(cr, w - 14, 0);
        cairo_line_to(cr, w - 2, 12);
        cairo_close_path(cr);
        fillSoft(cr, t.roof, 1.6);
        // Gives three dormers, at a quarter, half and three quarters of the width; the fourth step
        // reaches w and ends the loop.
        for (double x = w * 0.25; x < w; x += w * 0.25) {
            ellipse(cr, x, 7, 4.5, 4.5);
            fillSoft(cr, Col::hex(0xFFF2C2), 1);
        }
    } else if (t.name == "Tokyo") {  // an upturned eave
        cairo_new_sub_path(cr);
        // The upper edge falls from 2 at both ends to 8 in the middle, which is what makes the
        // corners turn up. The ends stick out 2 beyond the picture on each side.
        cairo_move_to(cr, -2, 2);
        cairo_curve_to(cr, 10, 12, w * 0.3, 8, w * 0.5, 8);
        cairo_curve_to(cr, w * 0.7, 8, w - 10, 12, w + 2, 2);
        cairo_line_to(cr, w - 6, 16);
        cairo_line_to(cr, 6, 16);
        cairo_close_path(cr);
        fillSoft(cr, Col::hex(0xD9596A), 1.6);
    } else if (t.name == "Hawaii" || t.name == "Rio") {  // palm-leaf fringe
        for (double x = 0; x < w; x += 10) {
            cairo_new_sub_path(cr);
            cairo_move_to(cr, x, 8);
            cairo_line_to(cr, x + 10, 8);
            cairo_line_to(cr, x + 5, 22);
            cairo_close_path(cr);
            fillSoft(cr, Col::hex(t.name == "Rio" ? 0x5DBB7A : 0xC9A25E), 1);
        }
    }
    // sign board with the shop's name
    double signY = 28, signH = 30;
    rrect(cr, w * 0.12, signY, w * 0.76, signH, 10);
    fillSoft(cr, sc, 1.8);
    rrect(cr, w * 0.12 + 4, signY + 4, w * 0.76 - 8, signH - 8, 7);
    setCol(cr, Col{1, 1, 1, 0.6});
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    if (t.name == "Hollywood") {  // marquee bulbs round the sign
        for (int i = 0; i < 16; ++i) {
            // u runs once round the sign. The first eight bulbs go left to right along the top,
            // the other eight right to left along the bottom. Bulb 4, with u = 0.25, is at the top
            // centre and bulb 12, with u = 0.75, right under it.
            double u = i / 16.0, x, y;
            if (u < 0.5) {
                x = w * 0.13 + u * 2 * w * 0.74;
                y = signY + 2;
            } else {
                x = w * 0.87 - (u - 0.5) * 2 * w * 0.74;
                y = signY + signH - 2;
            }
            ellipse(cr, x, y, 2, 2);
            fillOnly(cr, Col::hex(0xFFF2A8));
        }
    }
    textShadowed(cr, prettyShopName(shop), w / 2, signY + signH / 2 + 1, 15, Col::hex(0xFFFFFF), w * 0.68);
    // awning
    awning(cr, w * 0.08, signY + signH + 8, w * 0.84, 20, sc, int(hh % 2));
    // shop window: left big window with a mannequin, door on the right (or middle)
    bool doorMiddle = (hh >> 4) % 2;
    double winTop = signY + signH + 34, winBottom = h - 18;
    // With w = 250 a middle door starts at 103 and one on the right at 177. windowAt is called
    // with limits measured from this value, so moving the door resizes the windows.
    double doorW = 44, doorX = doorMiddle ? (w - doorW) / 2 : w * 0.9 - doorW - 4;
    // Paints one window from x0 to x1 between the shared top and bottom. The same outline serves
    // three times: for the glass, as a clip for what is behind it, and for the frame.
    auto windowAt = [&](double x0, double x1) {
        // On a narrow front there may be no room beside the door; a space below 20, or a negative
        // one, is left as wall.
        if (x1 - x0 < 20) return;
        rrect(cr, x0, winTop, x1 - x0, winBottom - winTop, 6);
        fillVGrad(cr, winTop, winBottom, Col::hex(0xE9F6FF), Col::hex(0xBFDDF0));
        cairo_save(cr);
        rrect(cr, x0, winTop, x1 - x0, winBottom - winTop, 6);
        cairo_clip(cr);
        // a dressed mannequin in the window, coloured like the shop
        double mx = (x0 + x1) / 2, my = winBottom;
        cairo_save(cr);
        // The figure is drawn in its own space, 262 high with its middle at x = 65. The scale fits
        // it into the window but stops at 0.5: a window 150 high would allow 0.595 and uses 0.5,
        // one 100 high uses about 0.405.
        double k = std::min(0.5, (winBottom - winTop + 6) / 262.0);
        // Puts x = 65 of the figure on the window's centre line and its lower end 4 below the
        // sill, where the clip hides the last bit.
        cairo_translate(cr, mx - 65 * k, my - 262 * k + 4);
        cairo_scale(cr, k, k);
        drawMannequin(cr);
        // The clothes must be drawn after the mannequin and before the restore, in the same scaled
        // space, or they would be hidden or would not fit it. The type and the third argument come
        // from the shop's hash, so the display stays the same for a shop.
        WearSpec s;
        s.name = shop.name + "_window";
        s.type = (hh >> 6) % 2 ? 5 : 4;
        s.hash = hh;
        drawWorn(cr, s, int(hh % 4), Part::Front);
        cairo_restore(cr);
        // glass shine
        cairo_move_to(cr, x0 + 6, winBottom - 6);
        cairo_line_to(cr, x0 + 26, winTop + 4);
        setCol(cr, Col{1, 1, 1, 0.5});
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        cairo_restore(cr);
        // The frame is stroked after the clip is gone. Inside it the outer half of the line would
        // be cut off, and drawing it earlier would let the figure and the shine cover it.
        rrect(cr, x0, winTop, x1 - x0, winBottom - winTop, 6);
        setCol(cr, wall.darker(0.6));
        cairo_set_line_width(cr, 2.4);
        cairo_stroke(cr);
    };
    if (doorMiddle) {
        // A middle door has a window on either side, a door on the right a single wide one. For w
        // = 250 that is 12 to 95 and 155 to 238, or 12 to 167.
        windowAt(12, doorX - 8);
        windowAt(doorX + doorW + 8, w - 12);
    } else {
        windowAt(12, doorX - 10);
    }
    // door
    cairo_new_sub_path(cr);
    cairo_move_to(cr, doorX, h);
    cairo_line_to(cr, doorX, winTop + 12);
    // A half circle as wide as the door, centred 12 below the window's top line, so the door's
    // arch rises 10 above that line.
    cairo_arc(cr, doorX + doorW / 2, winTop + 12, doorW / 2, M_PI, 2 * M_PI);
    cairo_line_to(cr, doorX + doorW, h);
    cairo_close_path(cr);
    fillSoft(cr, sc.darker(0.8), 1.8);
    rrect(cr, doorX + 8, winTop + 10, doorW - 16, 40, 6);
    fillOnly(cr, Col::hex(0xE9F6FF, 0.8));
    ellipse(cr, doorX + doorW - 8, h - 40, 2.4, 2.4);
    fillOnly(cr, Col::hex(0xFFE08A));
    // step
    rrect(cr, doorX - 6, h - 6, doorW + 12, 6, 2);
    fillSoft(cr, t.ground.darker(0.9), 1.2);
    // flower boxes / festive trim
    if (xmas) {
        // Nine small lights from 10 to w - 10, every second one 2 lower, strung just under the
        // sign.
        for (int i = 0; i < 9; ++i) {
            ellipse(cr, 10 + i * (w - 20) / 8, signY + signH + 4 + (i % 2) * 2, 3, 3);
            fillSoft(cr, paletteColour(uint32_t(i) * 3), 0.8);
        }
    } else if (!doorMiddle) {
        // The flower box ends 12 before the door and so stays under the single wide window. With a
        // middle door there are two windows and no box.
        rrect(cr, 14, winBottom - 4, doorX - 26, 8, 3);
        fillSoft(cr, Col::hex(0xC9946A), 1.2);
        for (int i = 0; i < 6; ++i) {
            ellipse(cr, 20 + i * (doorX - 34) / 5, winBottom - 6, 4, 4);
            fillSoft(cr, paletteColour(hh + uint32_t(i)), 0.8);
        }
    }
}

// Nearly all measures are shares of w and h, so the ribbon fits any size. The order is tails,
// optional rim, ribbon, name, stars, with each one covering part of what is before it.
void paintLogo(cairo_t* cr, const WShop& shop, double w, double h, bool sale) {
    uint32_t hh = hashName(shop.name);
    Col sc = shop.colour ? Col::hex(shop.colour) : paletteColour(hh);
    // ribbon banner
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 2, h * 0.3);
    cairo_line_to(cr, w * 0.1, h * 0.3);
    cairo_line_to(cr, w * 0.1, h * 0.85);
    cairo_line_to(cr, 2, h * 0.85);
    // The notch of the tail: 0.575 is halfway between its edges at 0.3 and 0.85 of the height.
    // Both tails are in one path and get one fill.
    cairo_line_to(cr, w * 0.05, h * 0.575);
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, w - 2, h * 0.3);
    cairo_line_to(cr, w * 0.9, h * 0.3);
    cairo_line_to(cr, w * 0.9, h * 0.85);
    cairo_line_to(cr, w - 2, h * 0.85);
    cairo_line_to(cr, w * 0.95, h * 0.575);
    cairo_close_path(cr);
    fillSoft(cr, sc.darker(0.82), 1.4);
    if (sale) {  // a cream rim: the sign sits on the banner's rose box, whatever the shop's colour
        rrect(cr, w * 0.07, h * 0.12, w * 0.86, h * 0.68, h * 0.3);
        setCol(cr, Col::hex(0xFFF7FB));
        // The line is centred on the ribbon's outline, and the ribbon painted next covers its
        // inner half, so about 1.6 of the 3.2 is left to see.
        cairo_set_line_width(cr, 3.2);
        cairo_stroke(cr);
    }
    rrect(cr, w * 0.07, h * 0.12, w * 0.86, h * 0.68, h * 0.3);
    fillSoft(cr, sc, 1.8);
    // The inner line is inset by 4 and its corner radius is smaller by the same 4, which keeps the
    // distance even round the corners. That needs 0.3 h to be over 4.
    rrect(cr, w * 0.07 + 4, h * 0.12 + 4, w * 0.86 - 8, h * 0.68 - 8, h * 0.3 - 4);
    setCol(cr, Col{1, 1, 1, 0.65});
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // The sale sign is small on the banner: its name takes more of the ribbon.
    textShadowed(cr, shop.name, w / 2, h * 0.46, h * (sale ? 0.44 : 0.34), Col::hex(0xFFFFFF),
                 w * (sale ? 0.66 : 0.74));
    if (sale) {
        starPath(cr, w * 0.1, h * 0.2, h * 0.2);
        fillSoft(cr, Col::hex(0xFFD166), 1);
    } else {
        for (int i = 0; i < 3; ++i) {
            starPath(cr, w * (0.16 + 0.34 * i), h * 0.12, 4);
            fillSoft(cr, Col::hex(0xFFF2A8), 0.8);
        }
    }
}

namespace {

// What a workplace's menu boards offer: the world names its workplaces, the boards show their trade.
enum class Trade { Pastry, Surf, Coffee, Catwalk, Film, TeaRoom };

// Looks for key words anywhere in the lower-cased name, and the first match wins, so the order of
// the tests is a priority: "Surf Cafe" is Surf and "Cake and Coffee" is Pastry. Parts of words
// count too, as "bak" does in "Bakery".
Trade tradeOf(const std::string& shopName) {
    std::string n;
    // tolower is only defined for values an unsigned char can hold, so the cast is needed for
    // bytes above 127, such as those of accented letters in UTF-8.
    for (char ch : shopName) n += char(std::tolower(static_cast<unsigned char>(ch)));
    auto has = [&](const char* w) { return n.find(w) != std::string::npos; };
    if (has("patisserie") || has("bak") || has("cake")) return Trade::Pastry;
    if (has("surf") || has("beach")) return Trade::Surf;
    if (has("coffee") || has("espresso")) return Trade::Coffee;
    if (has("catwalk") || has("model") || has("runway")) return Trade::Catwalk;
    if (has("film") || has("movie") || has("cinema")) return Trade::Film;
    if (has("cafe") || has("tea")) return Trade::TeaRoom;
    // A name without a key word still gets a fixed trade from its hash. The 6 has to equal the
    // number of Trade values: a smaller one leaves a trade out, a larger one gives a value that
    // boardIcon has no case for.
    return static_cast<Trade>(hashName(shopName) % 6);
}

// One item of a board, drawn in chalk colours around (cx, cy), about 2 s across.
void boardIcon(cairo_t* cr, Trade trade, int which, double cx, double cy, double s) {
    static const Col chalkPink = Col::hex(0xF9B8D3), chalkYellow = Col::hex(0xFFE08A),
                     chalkBlue = Col::hex(0xA8D8F0), chalkGreen = Col::hex(0xB5E3B0),
                     cream = Col::hex(0xFFF6E8), brown = Col::hex(0xC98F5E);
    // Each trade has three items, and any number besides 0 and 1 gives the third. paintMenuBoard
    // enlarges item 0 on the middle board and uses 1 and 2 for the rows, so item 0 should be the
    // one that best stands for the trade.
    switch (trade) {
        case Trade::Pastry:
            if (which == 0) {  // cupcake
                cairo_move_to(cr, cx - 0.7 * s, cy);
                cairo_line_to(cr, cx + 0.7 * s, cy);
                cairo_line_to(cr, cx + 0.5 * s, cy + 0.8 * s);
                cairo_line_to(cr, cx - 0.5 * s, cy + 0.8 * s);
                cairo_close_path(cr);
                fillSoft(cr, chalkBlue, 1);
                ellipse(cr, cx, cy - 0.15 * s, 0.8 * s, 0.5 * s);
                fillSoft(cr, chalkPink, 1);
                ellipse(cr, cx, cy - 0.75 * s, 0.2 * s, 0.2 * s);
                fillSoft(cr, Col::hex(0xE0405E), 0.8);
            } else if (which == 1) {  // croissant
                // Five overlapping segments; the further from the middle, the lower and the
                // flatter. The middle one has a half height of 0.5 s, the ends are 0.36 s lower
                // with 0.34 s.
                for (int i = -2; i <= 2; ++i) {
                    ellipse(cr, cx + i * 0.32 * s, cy + std::abs(i) * 0.18 * s, 0.3 * s,
                            (0.5 - 0.08 * std::abs(i)) * s);
                    fillSoft(cr, Col::hex(0xF2C27B), 1);
                }
            } else {  // macaron stack
                // Stacked from the bottom up in steps of 0.5 s. Each layer is 0.42 s high, which
                // leaves a thin gap between them.
                for (int i = 0; i < 3; ++i) {
                    Col c = i == 0 ? chalkPink : i == 1 ? chalkGreen : chalkYellow;
                    rrect(cr, cx - 0.7 * s, cy + 0.35 * s - i * 0.5 * s, 1.4 * s, 0.42 * s, 0.2 * s);
                    fillSoft(cr, c, 1);
                }
            }
            break;
        case Trade::Surf:
            if (which == 0) {  // surfboard
                cairo_save(cr);
                // Moving the origin to the item's centre first makes the board turn about its own
                // middle. The negative angle lifts its right end, since positive angles turn
                // clockwise when y points down.
                cairo_translate(cr, cx, cy);
                cairo_rotate(cr, -0.5);
                ellipse(cr, 0, 0, 1.05 * s, 0.32 * s);
                fillSoft(cr, chalkYellow, 1);
                line(cr, -0.9 * s, 0, 0.9 * s, 0, Col::hex(0xFF9F80), 1.2);
                cairo_restore(cr);
            } else if (which == 1) {  // wave
                cairo_move_to(cr, cx - s, cy + 0.6 * s);
                cairo_curve_to(cr, cx - s, cy - 0.6 * s, cx + 0.3 * s, cy - 0.9 * s, cx + 0.6 * s,
                               cy - 0.1 * s);
                cairo_curve_to(cr, cx + 0.2 * s, cy - 0.3 * s, cx, cy + 0.1 * s, cx + s, cy + 0.6 * s);
                cairo_close_path(cr);
                fillSoft(cr, chalkBlue, 1);
            } else {  // sun
                for (int i = 0; i < 8; ++i) {
                    double a = i * M_PI / 4;
                    // Rays run from 0.55 to 0.85 s and the disc has a radius of 0.42 s, so a ring
                    // stays free between them.
                    line(cr, cx + std::cos(a) * 0.55 * s, cy + std::sin(a) * 0.55 * s,
                         cx + std::cos(a) * 0.85 * s, cy + std::sin(a) * 0.85 * s, chalkYellow, 1.4);
                }
                ellipse(cr, cx, cy, 0.42 * s, 0.42 * s);
                fillSoft(cr, chalkYellow, 1);
            }
            break;
        case Trade::Coffee:
            if (which == 0) {  // cup with steam
                rrect(cr, cx - 0.55 * s, cy - 0.3 * s, 1.1 * s, 0.9 * s, 0.25 * s);
                fillSoft(cr, cream, 1);
                cairo_new_sub_path(cr);
                // From -pi/2 to pi/2 gives the right half of a circle, which is the cup's handle.
                // It is stroked and not filled, so its inside stays open.
                cairo_arc(cr, cx + 0.6 * s, cy + 0.15 * s, 0.22 * s, -M_PI / 2, M_PI / 2);
                setCol(cr, cream);
                cairo_set_line_width(cr, 1.4);
                cairo_stroke(cr);
                for (int i = -1; i <= 1; i += 2) {
                    cairo_move_to(cr, cx + i * 0.2 * s, cy - 0.45 * s);
                    cairo_curve_to(cr, cx + i * 0.2 * s - 0.2 * s, cy - 0.7 * s, cx + i * 0.2 * s + 0.2 * s,
                                   cy - 0.8 * s, cx + i * 0.2 * s, cy - 1.05 * s);
                    setCol(cr, Col{1, 1, 1, 0.7});
                    cairo_set_line_width(cr, 1.2);
                    cairo_stroke(cr);
                }
            } else if (which == 1) {  // donut
                ellipse(cr, cx, cy, 0.8 * s, 0.6 * s);
                fillSoft(cr, brown, 1);
                ellipse(cr, cx, cy - 0.05 * s, 0.65 * s, 0.45 * s);
                fillOnly(cr, chalkPink);
                // The hole is a dark ellipse painted on the icing, not an opening in the shape, so
                // it has to come last.
                ellipse(cr, cx, cy, 0.22 * s, 0.15 * s);
                fillSoft(cr, Col::hex(0x5A4A6E), 0.8);
            } else {  // muffin
                rrect(cr, cx - 0.5 * s, cy, s, 0.7 * s, 0.15 * s);
                fillSoft(cr, chalkYellow, 1);
                ellipse(cr, cx, cy, 0.7 * s, 0.5 * s);
                fillSoft(cr, brown, 1);
            }
            break;
        case Trade::Catwalk:
            if (which == 0) {  // dress
                cairo_move_to(cr, cx - 0.25 * s, cy - 0.8 * s);
                cairo_line_to(cr, cx + 0.25 * s, cy - 0.8 * s);
                cairo_line_to(cr, cx + 0.2 * s, cy - 0.2 * s);
                cairo_line_to(cr, cx + 0.7 * s, cy + 0.8 * s);
                cairo_line_to(cr, cx - 0.7 * s, cy + 0.8 * s);
                cairo_line_to(cr, cx - 0.2 * s, cy - 0.2 * s);
                cairo_close_path(cr);
                fillSoft(cr, chalkPink, 1);
            } else if (which == 1) {  // high heel
                cairo_move_to(cr, cx - 0.9 * s, cy + 0.1 * s);
                cairo_curve_to(cr, cx - 0.3 * s, cy + 0.1 * s, cx + 0.2 * s, cy - 0.6 * s, cx + 0.8 * s,
                               cy - 0.5 * s);
                cairo_line_to(cr, cx + 0.8 * s, cy + 0.6 * s);
                cairo_line_to(cr, cx + 0.65 * s, cy + 0.6 * s);
                cairo_line_to(cr, cx + 0.6 * s, cy);
                cairo_curve_to(cr, cx + 0.2 * s, cy + 0.1 * s, cx - 0.2 * s, cy + 0.5 * s, cx - 0.9 * s,
                               cy + 0.5 * s);
                cairo_close_path(cr);
                fillSoft(cr, Col::hex(0xE0405E), 1);
            } else {  // spotlight star
                starPath(cr, cx, cy, 0.85 * s);
                fillSoft(cr, chalkYellow, 1);
            }
            break;
        case Trade::Film:
            if (which == 0) {  // clapperboard
                rrect(cr, cx - 0.8 * s, cy - 0.2 * s, 1.6 * s, s, 0.1 * s);
                fillSoft(cr, Col::hex(0x9A90B4), 1);
                cairo_save(cr);
                // The origin goes to the hinge, at the left end of the slate's top edge, so the
                // rotation raises only the right end of the clapper. The stripes use the same
                // turned space, and the last one ends at 1.5 s, inside the length of 1.6 s.
                cairo_translate(cr, cx - 0.8 * s, cy - 0.25 * s);
                cairo_rotate(cr, -0.3);
                cairo_rectangle(cr, 0, -0.35 * s, 1.6 * s, 0.35 * s);
                fillSoft(cr, cream, 1);
                for (int i = 0; i < 4; ++i) {
                    cairo_rectangle(cr, (0.1 + i * 0.4) * s, -0.35 * s, 0.2 * s, 0.35 * s);
                    fillOnly(cr, Col::hex(0x3A3346));
                }
                cairo_restore(cr);
            } else if (which == 1) {  // film reel
                ellipse(cr, cx, cy, 0.85 * s, 0.85 * s);
                fillSoft(cr, chalkBlue, 1);
                for (int i = 0; i < 5; ++i) {
                    double a = i * 2 * M_PI / 5;
                    // Five holes 72 degrees apart. They reach 0.65 s from the centre, well within
                    // the reel's radius of 0.85 s.
                    ellipse(cr, cx + std::cos(a) * 0.45 * s, cy + std::sin(a) * 0.45 * s, 0.2 * s, 0.2 * s);
                    fillOnly(cr, Col::hex(0x5A4A6E));
                }
            } else {  // popcorn
                cairo_move_to(cr, cx - 0.6 * s, cy - 0.2 * s);
                cairo_line_to(cr, cx + 0.6 * s, cy - 0.2 * s);
                cairo_line_to(cr, cx + 0.45 * s, cy + 0.85 * s);
                cairo_line_to(cr, cx - 0.45 * s, cy + 0.85 * s);
                cairo_close_path(cr);
                fillSoft(cr, Col::hex(0xFF8FA3), 1);
                for (int i = 0; i < 4; ++i) {
                    ellipse(cr, cx - 0.45 * s + i * 0.3 * s, cy - 0.35 * s - (i % 2) * 0.15 * s, 0.24 * s,
                            0.22 * s);
                    fillSoft(cr, cream, 0.8);
                }
            }
            break;
        case Trade::TeaRoom:
            if (which == 0) {  // parfait glass
                cairo_move_to(cr, cx - 0.55 * s, cy - 0.5 * s);
                cairo_line_to(cr, cx + 0.55 * s, cy - 0.5 * s);
                cairo_line_to(cr, cx + 0.2 * s, cy + 0.4 * s);
                cairo_line_to(cr, cx - 0.2 * s, cy + 0.4 * s);
                cairo_close_path(cr);
                fillSoft(cr, chalkPink, 1);
                line(cr, cx, cy + 0.4 * s, cx, cy + 0.8 * s, cream, 1.4);
                line(cr, cx - 0.3 * s, cy + 0.85 * s, cx + 0.3 * s, cy + 0.85 * s, cream, 1.4);
                ellipse(cr, cx, cy - 0.65 * s, 0.45 * s, 0.25 * s);
                fillSoft(cr, cream, 1);
                ellipse(cr, cx + 0.1 * s, cy - 0.9 * s, 0.15 * s, 0.15 * s);
                fillSoft(cr, Col::hex(0xE0405E), 0.8);
            } else if (which == 1) {  // teacup
                cairo_move_to(cr, cx - 0.7 * s, cy - 0.3 * s);
                cairo_line_to(cr, cx + 0.7 * s, cy - 0.3 * s);
                // The curve ends on the first point, so the cup's outline is closed without a
                // separate close call.
                cairo_curve_to(cr, cx + 0.6 * s, cy + 0.4 * s, cx - 0.6 * s, cy + 0.4 * s, cx - 0.7 * s,
                               cy - 0.3 * s);
                fillSoft(cr, chalkGreen, 1);
                ellipse(cr, cx, cy + 0.45 * s, 0.9 * s, 0.15 * s);
                fillSoft(cr, cream, 1);
            } else {  // heart latte
                ellipse(cr, cx, cy, 0.85 * s, 0.7 * s);
                fillSoft(cr, brown, 1);
                heartPath(cr, cx, cy, 0.5 * s);
                fillOnly(cr, cream);
            }
            break;
    }
}

// A slate menu board in a wooden frame: a ribbon heading, the trade's treats in chalk with a
// price tag each, and a feature picture on the middle board.
void paintMenuBoard(cairo_t* cr, Trade trade, int board, double x, double y, double w, double h,
                    const Col& shop) {
    rrect(cr, x - 4, y - 4, w + 8, h + 8, 10);
    fillSoft(cr, Col::hex(0xB9875C), 1.6);
    rrect(cr, x, y, w, h, 7);
    fillVGrad(cr, y, y + h, Col::hex(0x4E5B6E), Col::hex(0x3D4858));
    // chalk dust along the edges
    rrect(cr, x + 3, y + 3, w - 6, h - 6, 5);
    setCol(cr, Col{1, 1, 1, 0.12});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // ribbon heading in the shop's colour
    rrect(cr, x + w * 0.18, y - 7, w * 0.64, 13, 5);
    fillSoft(cr, shop, 1.2);
    for (int i = -1; i <= 1; ++i) {
        starPath(cr, x + w * 0.5 + i * w * 0.16, y - 0.5, 3.2);
        fillOnly(cr, Col::hex(0xFFF2A8));
    }
    // The middle board has its own layout and leaves here; the rows below are for the outer two.
    if (board == 1) {
        // the feature: one large treat and a price star
        boardIcon(cr, trade, 0, x + w * 0.4, y + h * 0.56, h * 0.3);
        starPath(cr, x + w * 0.78, y + h * 0.5, h * 0.2);
        fillSoft(cr, Col::hex(0xFFD166), 1);
        text(cr, "$", x + w * 0.78, y + h * 0.52, h * 0.18, Col::hex(0x5A4A6E));
        return;
    }
    // two rows: a treat, a dotted leader and its price tag
    for (int row = 0; row < 2; ++row) {
        double cy = y + h * (0.36 + 0.36 * row);
        // The left board lists items 1 and 2, the right one 2 and 1, so the outer boards differ
        // although they share their items. Item 0 is left to the middle board.
        int which = board == 0 ? 1 + row : 2 - row;
        boardIcon(cr, trade, which, x + w * 0.21, cy, h * 0.16);
        // The dots fill the space between the treat and the tag at a step of 5. On a board 84 wide
        // they start at 33.6 and end before 53.76, which makes five dots.
        for (double dx = x + w * 0.4; dx < x + w * 0.64; dx += 5) {
            ellipse(cr, dx, cy + 2, 0.9, 0.9);
            fillOnly(cr, Col{1, 1, 1, 0.6});
        }
        rrect(cr, x + w * 0.67, cy - 6.5, w * 0.25, 13, 4);
        fillSoft(cr, Col::hex(0xFFF6E8), 1);
        // The coin is centred on the tag, which runs from 0.67 to 0.92 of the width: the middle is
        // 0.795.
        ellipse(cr, x + w * 0.795, cy, 4.2, 4.2);
        fillSoftOutline(cr, Col::hex(0xFFD166), Col::hex(0xC98F2A), 0.8);
        text(cr, "$", x + w * 0.795, cy + 0.3, 5.5, Col::hex(0xC98F2A));
    }
}

}  // namespace

// Paints the room from back to front: wallpaper, wainscot, floor, furniture, plant. The shop's
// hash picks the wallpaper and, in ordinary shops, the furniture, so two shops can share one but
// not the other. Most furniture is measured in fixed units from the sides or from the floor line,
// so a very small picture would make it overlap.
void paintInterior(cairo_t* cr, const CityTheme& t, const WShop& shop, double w, double h) {
    uint32_t hh = hashName(shop.name);
    Col sc = shop.colour ? Col::hex(shop.colour) : paletteColour(hh);
    Col wallA = sc.lighter(0.72), wallB = sc.lighter(0.55);
    double floorY = h * 0.74;
    cairo_rectangle(cr, 0, 0, w, floorY);
    fillOnly(cr, wallA);
    // The wallpaper uses the hash itself modulo 3 and the layout a part from bit 5 up, which lets
    // the two vary separately.
    int kind = int(hh % 3);
    setCol(cr, wallB);
    if (kind == 0) {
        for (double x = 0; x < w; x += 40) cairo_rectangle(cr, x, 0, 20, floorY);
        cairo_fill(cr);
    } else if (kind == 1) {
        // Hearts stand 48 apart and every other row is shifted by 24: y = 20 gives row 0, y = 60
        // row 1. The stars in the next branch do the same with steps of 40 and a shift of 20.
        for (double y = 20; y < floorY; y += 40)
            for (double x = (int(y / 40) % 2) * 24; x < w; x += 48) heartPath(cr, x, y, 7);
        cairo_fill(cr);
    } else {
        for (double y = 20; y < floorY; y += 36)
            for (double x = (int(y / 36) % 2) * 20; x < w; x += 40) starPath(cr, x, y, 7);
        cairo_fill(cr);
    }
    // wainscot and floor
    cairo_rectangle(cr, 0, floorY - 40, w, 40);
    // Translucent white, so the wallpaper still shows faintly through the lower wall.
    fillOnly(cr, Col::hex(0xFFFFFF, 0.55));
    line(cr, 0, floorY - 40, w, floorY - 40, sc.darker(0.8).alpha(0.5), 2);
    cairo_rectangle(cr, 0, floorY, w, h - floorY);
    fillVGrad(cr, floorY, h, t.ground.mix(Col::hex(0xC9A27E), 0.5), t.ground.mix(Col::hex(0xA8835E), 0.5));
    setCol(cr, Col{0, 0, 0, 0.06});
    for (double x = 0; x < w; x += 48) cairo_rectangle(cr, x, floorY, 2, h - floorY);
    cairo_fill(cr);
    // Layout 3, the job counter, is reached only through shoptype 1, because the modulus yields 0
    // to 2. Another layout for ordinary shops needs a larger modulus and has to keep clear of the
    // value 3.
    int layout = shop.shoptype == 1 ? 3 : int((hh >> 5) % 3);
    if (layout == 0) {
        // rails with hanging clothes at the sides, a mirror in the middle
        for (int side = 0; side < 2; ++side) {
            // The two rails are mirrored: 10 to 120 on the left and w - 120 to w - 10 on the
            // right.
            double x0 = side ? w - 120 : 10;
            line(cr, x0, 90, x0 + 110, 90, Col::hex(0xB0A0B8), 3);
            for (int i = 0; i < 5; ++i) {
                // Five garments at a step of 21. The lowest corners reach from 3 to 109, within
                // the rail's length of 110.
                double cx = x0 + 14 + i * 21;
                Col c = paletteColour(hh + uint32_t(i) * 3);
                cairo_new_sub_path(cr);
                cairo_move_to(cr, cx - 8, 96);
                cairo_line_to(cr, cx + 8, 96);
                cairo_line_to(cr, cx + 11, 150);
                cairo_line_to(cr, cx - 11, 150);
                cairo_close_path(cr);
                fillSoft(cr, c, 1.2);
                line(cr, cx, 90, cx, 96, Col::hex(0x8A7A90), 1.2);
            }
        }
        // The corner radius of 40 is half of the width of 80, so the mirror gets fully round ends.
        rrect(cr, w * 0.5 - 40, 30, 80, 120, 40);
        fillSoft(cr, Col::hex(0xDFF1FA), 2);
        cairo_move_to(cr, w * 0.5 - 20, 60);
        cairo_line_to(cr, w * 0.5 - 5, 44);
        setCol(cr, Col{1, 1, 1, 0.8});
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    } else if (layout == 1) {
        // wall shelves with folded clothes and hat boxes, a chandelier
        for (int side = 0; side < 2; ++side) {
            double x0 = side ? w - 130 : 12;
            for (int row = 0; row < 3; ++row) {
                double y = 70 + row * 48;
                rrect(cr, x0, y, 118, 6, 2);
                fillSoft(cr, Col::hex(0xE8D6C4), 1.2);
                for (int i = 0; i < 4; ++i) {
                    // Side, row and place combine into a number from 0 to 23 that is different for
                    // each item, so neighbours ask the palette for different entries.
                    Col c = paletteColour(hh + uint32_t(side * 12 + row * 4 + i));
                    // Boxes and piles of clothes alternate along diagonals: the first row has
                    // boxes at places 0 and 3, the second at 2, the third at 1.
                    if ((row + i) % 3 == 0) {
                        rrect(cr, x0 + 6 + i * 28, y - 22, 22, 22, 4);
                        fillSoft(cr, c, 1.1);
                        line(cr, x0 + 6 + i * 28, y - 14, x0 + 28 + i * 28, y - 14, c.darker(0.75), 1.4);
                    } else {
                        for (int k = 0; k < 3; ++k) {
                            // A pile grows upwards, 6 per piece, and each piece is a little
                            // lighter than the one under it.
                            rrect(cr, x0 + 5 + i * 28, y - 7 - k * 6, 24, 6, 2);
                            fillSoft(cr, c.lighter(0.1 * k), 1);
                        }
                    }
                }
            }
        }
        line(cr, w / 2, 0, w / 2, 26, Col::hex(0xC9A25A), 1.6);
        for (int i = -2; i <= 2; ++i) {
            cairo_new_sub_path(cr);
            // From 0 to pi gives the lower half of the circle, an upward-opening arm. Its lowest
            // point is at 36, just where the lamp, centred at 40 with a half height of 4, begins.
            cairo_arc(cr, w / 2 + i * 10, 30, 6, 0, M_PI);
            setCol(cr, Col::hex(0xE8C46A));
            cairo_set_line_width(cr, 1.6);
            cairo_stroke(cr);
            ellipse(cr, w / 2 + i * 10, 40, 2.4, 4);
            fillOnly(cr, Col::hex(0xFFF2B0));
        }
    } else if (layout == 2) {
        // arched alcoves with display plinths
        for (int i = 0; i < 4; ++i) {
            // The places leave out the middle of the room, so the space between 0.3 and 0.7 of the
            // width stays clear apart from the alcoves' own half width of 34.
            static const double xs[4] = {0.1, 0.3, 0.7, 0.9};
            double cx = w * xs[i];
            cairo_new_sub_path(cr);
            cairo_move_to(cr, cx - 34, floorY - 40);
            cairo_line_to(cr, cx - 34, 70);
            cairo_arc(cr, cx, 70, 34, M_PI, 2 * M_PI);
            cairo_line_to(cr, cx + 34, floorY - 40);
            cairo_close_path(cr);
            fillSoft(cr, wallA.lighter(0.4), 1.6);
            rrect(cr, cx - 16, floorY - 70, 32, 30, 3);
            fillSoft(cr, Col::hex(0xFFFFFF), 1.2);
            heartPath(cr, cx, floorY - 86, 9);
            fillSoft(cr, paletteColour(hh + uint32_t(i) * 5), 1.2);
        }
    } else {
        // a job counter: a long counter with a till and treats
        rrect(cr, 30, floorY - 70, w - 60, 70, 8);
        fillSoft(cr, sc.lighter(0.3), 2);
        // The top overhangs the counter by 6 on both sides. Till and plates are placed by its
        // upper edge, at 78 above the floor line, so they must be moved together with it.
        rrect(cr, 24, floorY - 78, w - 48, 12, 5);
        fillSoft(cr, Col::hex(0xFFFFFF), 1.6);
        rrect(cr, w - 120, floorY - 104, 50, 28, 5);
        fillSoft(cr, Col::hex(0x9A94A8), 1.4);
        for (int i = 0; i < 5; ++i) {
            // The plates are at 70 to 270 whatever the width. The till starts at w - 120, so the
            // last plate, ending at 284, is clear of it when w is at least 404.
            double cx = 70 + i * 50;
            ellipse(cr, cx, floorY - 84, 14, 6);
            fillSoft(cr, Col::hex(0xFFFFFF), 1);
            rrect(cr, cx - 9, floorY - 100, 18, 14, 5);
            fillSoft(cr, paletteColour(hh + uint32_t(i) * 3), 1.2);
            ellipse(cr, cx, floorY - 102, 4, 4);
            fillSoft(cr, Col::hex(0xE0405E), 0.8);
        }
        const Trade trade = tradeOf(shop.name);
        // Left of the room's top-right corner, where the money display stands on every window
        // shape (the room is cut up to 25 points at the top on wide windows).
        for (int i = 0; i < 3; ++i) paintMenuBoard(cr, trade, i, 74 + i * 98, 42, 84, 60, sc);
    }
    // a plant by the wall
    rrect(cr, w - 60, floorY - 30, 30, 30, 5);
    fillSoft(cr, Col::hex(0xE8A87C), 1.4);
    for (int i = 0; i < 5; ++i) {
        // Five leaves fan out around the middle of the pot, with every second one 8 higher. The
        // plant comes last and so stands in front of the furniture.
        ellipse(cr, w - 45 + (i - 2) * 6, floorY - 42 - (i % 2) * 8, 7, 11);
        fillSoft(cr, Col::hex(0x7DC08E), 1.2);
    }
}

namespace {
// Both treeCanvasWidth and paintTree ask this question, so a city added here gets the palm and the
// width that suits it at once.
bool palmCity(const std::string& n) {
    return n == "Hawaii" || n == "Rio" || n == "Hollywood";
}
}  // namespace

// Widths have to follow what paintTree draws. A palm is 0.84 h tall with fronds of 0.42 of that,
// so it spreads about 0.35 h to each side, and 114 holds it up to a height of about 160. Tree 2 is
// the narrower picture in every city.
double treeCanvasWidth(const std::string& cityName, int which) {
    if (palmCity(cityName)) return which == 2 ? 100 : 114;
    if (cityName == "Xmas") return which == 2 ? 82 : 112;
    return which == 2 ? 64 : 72;
}

// Draws one of three kinds of tree on the picture's centre line with its foot at the bottom edge.
// Palms and pines return early, so the code after them is for the round trees alone. A value of 2
// picks the second look; for pines, 1 adds the decorations.
void paintTree(cairo_t* cr, const CityTheme& t, int which, double w, double h) {
    const std::string& n = t.name;
    if (palmCity(n)) {
        // The crown centred over the picture and low enough that the fronds' arch stays inside.
        double lean = which == 2 ? -8 : 8;
        // palm puts its crown at x + lean, so taking the lean off here brings the crown back to w
        // / 2 and lets the foot of the trunk stand off centre.
        palm(cr, w / 2 - lean, h, h * 0.84, Col::hex(which == 2 ? 0x6FC28A : 0x5DBB7A), lean);
        return;
    }
    if (n == "Xmas") {
        pine(cr, w / 2, h, h * (which == 2 ? 0.8 : 0.98), true);
        if (which == 1) {
            for (int i = 0; i < 7; ++i) {
                // The sine throws the baubles left and right, and its reach grows from 6 to 24 on
                // the way down because the tree widens. They hang from 25 to 79% of the height.
                ellipse(cr, w / 2 + std::sin(i * 2.1) * (6 + i * 3), h * 0.25 + i * h * 0.09, 2.6, 2.6);
                fillSoft(cr, paletteColour(uint32_t(i) * 5), 0.6);
            }
            starPath(cr, w / 2, h * 0.04 + 4, 6);
            fillSoft(cr, Col::hex(0xFFD166), 0.8);
        }
        return;
    }
    // round trees; Tokyo's are in blossom
    Col leaf = n == "Tokyo" ? Col::hex(which == 2 ? 0xF9C6DA : 0xF7B2CC)
                            : Col::hex(which == 2 ? 0x8ACB88 : 0x74BC7E);
    rrect(cr, w / 2 - 4, h * 0.5, 8, h * 0.5, 3);
    fillSoft(cr, Col::hex(0xA8805E), 1.2);
    // The crown's five lobes reach 1.12 r either side of the trunk, plus their outline.
    double cy = h * 0.36, r = std::min((w / 2 - 2) / 1.12, h * 0.3);
    for (int i = 0; i < 5; ++i) {
        double a = i * 2 * M_PI / 5;
        ellipse(cr, w / 2 + std::cos(a) * r * 0.5, cy + std::sin(a) * r * 0.4, r * 0.62, r * 0.56);
    }
    fillSoft(cr, leaf, 1.4);
    ellipse(cr, w / 2 - r * 0.3, cy - r * 0.3, r * 0.25, r * 0.18);
    fillOnly(cr, Col::hex(0xFFFFFF, 0.3));
    // planter around the trunk base
    rrect(cr, w / 2 - 12, h - 10, 24, 10, 3);
    fillSoft(cr, Col::hex(0xB7A8C8), 1.2);
}

void paintLampPost(cairo_t* cr, const CityTheme& t, double w, double h) {
    Col post = t.name == "Paris"   ? Col::hex(0x4A5A78)
               : t.name == "Tokyo" ? Col::hex(0xC0484E)
                                   : Col::hex(0x5E6680);
    // The post ends 6 above the bottom, inside the foot that starts at h - 10, so the two parts
    // join. The lamp head takes the space above 24 and is drawn over the post's upper end.
    rrect(cr, w / 2 - 2.5, 24, 5, h - 30, 2);
    fillSoft(cr, post, 1);
    rrect(cr, w / 2 - 6, h - 10, 12, 10, 3);
    fillSoft(cr, post, 1);
    if (t.name == "Tokyo") {  // paper lantern
        // The lantern reaches from 6 to 30 and so covers the top of the post at 24.
        ellipse(cr, w / 2, 18, 9, 12);
        fillSoft(cr, Col::hex(0xFF8A80), 1.2);
        line(cr, w / 2 - 8, 14, w / 2 + 8, 14, Col::hex(0xC0484E), 1);
        line(cr, w / 2 - 8, 22, w / 2 + 8, 22, Col::hex(0xC0484E), 1);
    } else {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, w / 2 - 8, 24);
        cairo_line_to(cr, w / 2 + 8, 24);
        cairo_line_to(cr, w / 2 + 6, 8);
        cairo_line_to(cr, w / 2 - 6, 8);
        cairo_close_path(cr);
        fillSoft(cr, Col::hex(0xFFF2B0), 1.2);
        rrect(cr, w / 2 - 9, 4, 18, 5, 2);
        fillSoft(cr, post, 1);
    }
    if (t.name == "Xmas") {
        for (int i = 0; i < 4; ++i) {
            // Slanted red bands, 18 apart, each falling by 8 across the post. The last one ends at
            // 102, so the post has to be longer than that to carry all four.
            line(cr, w / 2 - 3, 40 + i * 18, w / 2 + 3, 48 + i * 18, Col::hex(0xE0405E), 3);
        }
    }
}

// ---- passers-by ------------------------------------------------------------------------

void paintWalker(cairo_t* cr, const std::string& prefix, int kind, int frame, int frames, double w,
                 double h) {
    // The frame is left out of the hash on purpose: looks depend on city and kind only, so a
    // walker keeps skin, clothes and hair through the whole walk. The later shifts read different
    // parts of this one number.
    uint32_t hh = hashName(prefix + std::to_string(kind));
    // Frames count from 1. With 8 frames, frame 1 is phase 0, frame 3 is a quarter turn, and frame
    // 9 would equal frame 1, so the cycle closes. Zero frames give phase 0, a standing figure, and
    // avoid the division.
    double ph = frames > 0 ? 2 * M_PI * (frame - 1) / frames : 0;
    double swing = std::sin(ph) * 0.38;
    // The body is highest when the legs pass each other (phase 0, swing 0) and lowest at the
    // widest step, as in real walking.
    double bob = std::fabs(std::cos(ph)) * 1.2;
    Col skin = skinTone(int(hh % 6));
    Col top = paletteColour(hh >> 3), bottom = paletteColour((hh >> 7) + 5);
    Col hair = hairColourForTone(int((hh >> 11) % 6));
    bool skirt = (hh >> 13) % 2;
    // About one walker in three. This wins over the skirt bit, and it also decides about trousers,
    // hair, the sun hat and the bag.
    bool man = (hh >> 14) % 3 == 0;
    // Hips move with the bob but the feet's line does not, so the leg length is worked out again
    // for each frame.
    double cx = w / 2, hipY = h * 0.56 - bob, footY = h - 3;
    double legLen = footY - hipY;
    // legs (facing left: the near leg drawn last). The leg swinging forward bends at the knee as
    // it passes the other, so the passing frames show two legs rather than one.
    for (int leg = 0; leg < 2; ++leg) {
        double a = leg ? swing : -swing;
        // Walkers face left, so a leg moves forward while its angle decreases: the near leg when
        // the cosine is negative, the far one when it is positive. Only that leg is lifted, by up
        // to 0.55 radians, and the other stays straight.
        double lift = std::max(0.0, leg ? -std::cos(ph) : std::cos(ph)) * 0.55;
        double half = legLen / 2;
        // The thigh turns forward and the shin back by nearly as much. At phase 0 the far leg has
        // -0.55 and about 0.5, so its knee stands out to the left while the foot is almost under
        // the hip.
        double thigh = a - lift, shin = a + lift * 0.9;
        double kx = cx + std::sin(thigh) * half, ky = hipY + std::cos(thigh) * half;
        double fx = kx + std::sin(shin) * half, fy = ky + std::cos(shin) * half;
        for (int pass = 0; pass < 2; ++pass) {
            cairo_move_to(cr, cx, hipY);
            cairo_line_to(cr, kx, ky);
            cairo_line_to(cr, fx, fy);
            setCol(cr, pass ? (man ? bottom : skin) : skin.darker(0.75));
            cairo_set_line_width(cr, pass ? 4 : 5.4);
            cairo_stroke(cr);
        }
        ellipse(cr, fx - 2.5, fy, 4, 2.2);
        fillSoft(cr, Col::hex(0x5A4A5E), 0.8);
    }
    // body
    double shoulderY = h * 0.3 - bob;
    // Men already have trousers from the leg colour. The others get a skirt or shorts; both start
    // 10 above the hip, so the top painted next covers the waist.
    if (skirt && !man) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx - 5, hipY - 10);
        cairo_line_to(cr, cx + 5, hipY - 10);
        cairo_line_to(cr, cx + 10, hipY + 10);
        cairo_line_to(cr, cx - 10, hipY + 10);
        cairo_close_path(cr);
        fillSoft(cr, bottom, 1);
    } else if (!man) {
        rrect(cr, cx - 6, hipY - 10, 12, 14, 4);
        fillSoft(cr, bottom, 1);
    }
    rrect(cr, cx - 7, shoulderY, 14, hipY - shoulderY, 5);
    fillSoft(cr, top, 1.1);
    // arm swinging opposite to the near leg
    double aa = -swing * 0.9, armLen = h * 0.24;
    // The wide dark line first and the narrower coloured one over it give the arm its outline,
    // which separates it from a body of the same colour.
    line(cr, cx, shoulderY + 3, cx + std::sin(aa) * armLen, shoulderY + 3 + std::cos(aa) * armLen,
         top.darker(0.75), 5);
    line(cr, cx, shoulderY + 3, cx + std::sin(aa) * armLen, shoulderY + 3 + std::cos(aa) * armLen, top, 3.6);
    ellipse(cr, cx + std::sin(aa) * armLen, shoulderY + 3 + std::cos(aa) * armLen, 2.2, 2.2);
    fillOnly(cr, skin);
    // head in profile-ish, facing left
    double hy = shoulderY - 9;
    ellipse(cr, cx, hy, 8, 8.5);
    fillSoft(cr, skin, 1);
    cairo_new_sub_path(cr);
    if (man) {
        // Starts a little below the left of the head and goes over the top to the back, so the
        // face on the left stays free. The longer hair adds two points behind the neck before the
        // path is closed.
        cairo_arc(cr, cx + 1, hy - 1, 8.6, M_PI * 0.95, M_PI * 2.2);
    } else {
        cairo_arc(cr, cx + 1.5, hy - 1, 8.8, M_PI * 0.9, M_PI * 2.25);
        cairo_line_to(cr, cx + 9, hy + 12);
        cairo_line_to(cr, cx + 3, hy + 10);
    }
    cairo_close_path(cr);
    fillSoft(cr, hair, 1);
    ellipse(cr, cx - 4.2, hy, 1.1, 1.4);
    fillOnly(cr, Col::hex(0x2A1A14));
    // city touches: winter hat in the snow, sun hat by the sea
    if (prefix == "Xmas") {
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, hy - 3, 8.5, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        fillSoft(cr, Col::hex(0xE0405E), 1);
        ellipse(cr, cx, hy - 12, 2.5, 2.5);
        fillOnly(cr, Col::hex(0xFFFFFF));
        rrect(cr, cx - 8, hy + 7, 16, 4, 2);
        fillSoft(cr, Col::hex(0xFFFFFF), 0.8);
    } else if (prefix == "Hawaii" && !man) {
        ellipse(cr, cx, hy - 6, 13, 3);
        fillSoft(cr, Col::hex(0xF2D9A0), 1);
    }
    if ((hh >> 16) % 3 == 0 && !man) {  // a shopping bag
        // The same arm angle and length as for the hand, so the bag hangs from it and swings
        // along.
        double bx = cx + std::sin(aa) * armLen, by = shoulderY + 3 + std::cos(aa) * armLen;
        rrect(cr, bx - 5, by, 10, 11, 2);
        fillSoft(cr, paletteColour(hh >> 19), 1);
    }
}

// ---- vehicles ------------------------------------------------------------------------------

void wheel(cairo_t* cr, double x, double y, double r) {
    ellipse(cr, x, y, r, r);
    fillSoft(cr, Col::hex(0x4A4458), 1.2);
    ellipse(cr, x, y, r * 0.45, r * 0.45);
    fillOnly(cr, Col::hex(0xD8D4E0));
}

// Draws one vehicle over a transparent or finished background, measured mostly up from the bottom
// edge. Scooter and motorbike share a shape, the tram has its own, and any other kind becomes a
// car, to which "taxi" adds a sign and chequers. The body colour is the caller's; rider and tram
// band keep fixed colours.
void paintVehicle(cairo_t* cr, const std::string& kind, const Col& body, double w, double h,
                  bool mirroredText) {
    // All vehicles face right.
    if (kind == "scooter" || kind == "motorbike") {
        // The wheels go first, so the body covers their upper part. The car does it the other way
        // round and has its wheels in front.
        wheel(cr, 12, h - 9, 8);
        wheel(cr, w - 12, h - 9, 8);
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 10, h - 14);
        cairo_curve_to(cr, 14, h - 30, 30, h - 30, w * 0.55, h - 22);
        cairo_line_to(cr, w - 14, h - 30);
        cairo_line_to(cr, w - 8, h - 14);
        cairo_close_path(cr);
        fillSoft(cr, body, 1.4);
        line(cr, w - 14, h - 30, w - 18, h - 44, Col::hex(0x5E5A70), 2);
        line(cr, w - 22, h - 44, w - 14, h - 44, Col::hex(0x5E5A70), 2);
        // rider
        Col skin = skinTone(2);
        rrect(cr, w * 0.38, h - 50, 13, 24, 5);
        fillSoft(cr, Col::hex(0x8FD3F4), 1);
        ellipse(cr, w * 0.38 + 7, h - 56, 7, 7);
        fillSoft(cr, skin, 1);
        cairo_new_sub_path(cr);
        cairo_arc(cr, w * 0.38 + 7, h - 57, 7.8, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        // The helmet's colour is the one thing that tells a scooter from a motorbike here.
        fillSoft(cr, kind == "scooter" ? Col::hex(0xFFFFFF) : Col::hex(0x3E4C6E), 1);
        line(cr, w * 0.38 + 10, h - 42, w - 18, h - 42, skin, 3);
        return;
    }
    if (kind == "tram") {
        rrect(cr, 4, 8, w - 8, h - 22, 10);
        fillSoft(cr, body, 1.6);
        rrect(cr, 4, h - 26, w - 8, 8, 3);
        fillSoft(cr, Col::hex(0xF4EEDA), 1);
        for (int i = 0; i < 6; ++i) {
            // Six windows share w - 28, with 6 taken off each for the gap. At w = 148 they are 14
            // wide and start every 20.
            rrect(cr, 14 + i * (w - 28) / 6, 16, (w - 28) / 6 - 6, 18, 4);
            fillSoft(cr, Col::hex(0xDFF1FA), 1);
        }
        line(cr, w / 2, 8, w / 2 - 10, -4, Col::hex(0x5E5A70), 1.6);
        wheel(cr, 30, h - 10, 7);
        wheel(cr, 52, h - 10, 7);
        wheel(cr, w - 52, h - 10, 7);
        wheel(cr, w - 30, h - 10, 7);
        return;
    }
    // car
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 6, h - 14);
    cairo_line_to(cr, 6, h - 30);
    cairo_curve_to(cr, 8, h - 34, 20, h - 36, 28, h - 36);
    cairo_curve_to(cr, 36, h - 54, 46, h - 56, 60, h - 56);
    cairo_line_to(cr, w * 0.7, h - 56);
    cairo_curve_to(cr, w * 0.78, h - 56, w * 0.82, h - 40, w * 0.86, h - 36);
    cairo_curve_to(cr, w - 4, h - 34, w - 4, h - 28, w - 4, h - 14);
    cairo_close_path(cr);
    fillSoft(cr, body, 1.6);
    // windows
    cairo_new_sub_path(cr);
    // Two window shapes in one path; the space between 0.48 and 0.52 of the width stays in the
    // body's colour as the door pillar.
    cairo_move_to(cr, 34, h - 37);
    cairo_curve_to(cr, 40, h - 50, 48, h - 51, 58, h - 51);
    cairo_line_to(cr, w * 0.48, h - 51);
    cairo_line_to(cr, w * 0.48, h - 37);
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, w * 0.52, h - 51);
    cairo_line_to(cr, w * 0.69, h - 51);
    cairo_curve_to(cr, w * 0.75, h - 50, w * 0.78, h - 42, w * 0.8, h - 37);
    cairo_line_to(cr, w * 0.52, h - 37);
    cairo_close_path(cr);
    fillSoft(cr, Col::hex(0xDFF1FA), 1.2);
    ellipse(cr, w - 7, h - 27, 3, 2.4);
    fillOnly(cr, Col::hex(0xFFF2A8));
    rrect(cr, 4, h - 20, 8, 4, 2);
    fillOnly(cr, Col::hex(0xF4A0A0));
    wheel(cr, 28, h - 12, 10);
    wheel(cr, w - 30, h - 12, 10);
    if (kind == "taxi") {
        rrect(cr, w * 0.45, h - 64, 30, 9, 2);
        fillSoft(cr, Col::hex(0xFFFFFF), 1);
        cairo_save(cr);
        if (mirroredText) {
            // For a picture that will be flipped sideways: the word is mirrored here about its own
            // centre, so the flip turns it readable again. Moving by twice the centre and scaling
            // x by -1 maps x to 2c - x, which leaves the centre c in place.
            cairo_translate(cr, 2 * (w * 0.45 + 15), 0);
            cairo_scale(cr, -1, 1);
        }
        text(cr, "TAXI", w * 0.45 + 15, h - 59.5, 7, Col::hex(0x3E4C6E));
        cairo_restore(cr);
        setCol(cr, Col::hex(0x3E4C6E));
        for (int i = 0; i < 8; ++i) cairo_rectangle(cr, 30 + i * 8, h - 30, 4, 4);
        cairo_fill(cr);
    }
}

// The elf walks with a present; the reindeer trots.
void paintElf(cairo_t* cr, int frame, int frames, double w, double h) {
    // Frames count from 1 as for the walker, but there is no branch for zero, so frames must be
    // positive.
    double ph = 2 * M_PI * (frame - 1) / frames, swing = std::sin(ph) * 0.45,
           bob = std::fabs(std::sin(ph)) * 1.5;
    double cx = w / 2, hipY = h * 0.62 - bob, footY = h - 3;
    for (int leg = 0; leg < 2; ++leg) {
        double a = leg ? swing : -swing, len = footY - hipY;
        // The legs are straight lines of fixed length within a frame, so a foot rises a little as
        // its leg swings out: at 0.45 radians it is at 90% of the length. The shoes point right,
        // the way the elf walks.
        double fx = cx + std::sin(a) * len, fy = hipY + std::cos(a) * len;
        line(cr, cx, hipY, fx, fy, Col::hex(leg ? 0xE0405E : 0xFFFFFF), 4.5);
        ellipse(cr, fx + 2.5, fy, 4.5, 2.4);
        fillSoft(cr, Col::hex(0x6BAF6B), 0.8);
    }
    // The coat goes over the tops of the legs. It and the parts above it subtract the same bob, so
    // the upper body moves as one piece.
    rrect(cr, cx - 9, h * 0.36 - bob, 18, hipY - h * 0.36 + 6, 6);
    fillSoft(cr, Col::hex(0x5FB878), 1.2);
    rrect(cr, cx - 9, hipY - 4, 18, 4, 1);
    fillOnly(cr, Col::hex(0x5A3A2A));
    double hy = h * 0.28 - bob;
    ellipse(cr, cx, hy, 8, 8);
    fillSoft(cr, skinTone(1), 1);
    cairo_new_sub_path(cr);  // pointy hat
    cairo_move_to(cr, cx - 9, hy - 3);
    cairo_curve_to(cr, cx - 4, hy - 18, cx + 6, hy - 22, cx + 14, hy - 16);
    cairo_line_to(cr, cx + 9, hy - 3);
    cairo_close_path(cr);
    fillSoft(cr, Col::hex(0xE0405E), 1);
    ellipse(cr, cx + 14, hy - 16, 2.6, 2.6);
    fillOnly(cr, Col::hex(0xFFFFFF));
    ellipse(cr, cx - 8.5, hy + 1, 2, 3.4);  // ear
    fillSoft(cr, skinTone(1), 0.8);
    ellipse(cr, cx + 3.5, hy, 1.1, 1.4);
    fillOnly(cr, Col::hex(0x2A1A14));
    // Last, so the present lies in front of the coat.
    rrect(cr, cx + 4, h * 0.4 - bob, 14, 12, 2);  // present in the arms
    fillSoft(cr, Col::hex(0xFFD166), 1);
    line(cr, cx + 11, h * 0.4 - bob, cx + 11, h * 0.4 + 12 - bob, Col::hex(0xE0405E), 2);
}

void paintReindeer(cairo_t* cr, int frame, int frames, double w, double h) {
    double ph = 2 * M_PI * (frame - 1) / frames, swing = std::sin(ph) * 0.35,
           bob = std::fabs(std::sin(ph)) * 1.5;
    Col fur = Col::hex(0xB98A62);
    double bodyY = h * 0.5 - bob, legTop = bodyY + 6, footY = h - 3;
    for (int i = 0; i < 4; ++i) {
        // The first two legs are at the back and the other two at the front, 6 apart within a
        // pair. One leg of each pair swings against the other.
        double x = i < 2 ? w * 0.3 + i * 6 : w * 0.68 + (i - 2) * 6;
        double a = (i % 2 ? swing : -swing), len = footY - legTop;
        double fx = x + std::sin(a) * len;
        // The hoof keeps to the ground line and only moves sideways, so the leg stretches slightly
        // as it swings. The legs start 6 below the body's centre and the body painted later hides
        // their upper ends.
        line(cr, x, legTop, fx, footY, fur.darker(0.75), 4.6);
        line(cr, x, legTop, fx, footY, fur, 3.2);
        ellipse(cr, fx, footY, 2.6, 1.6);
        fillOnly(cr, Col::hex(0x5A4A3E));
    }
    ellipse(cr, w * 0.5, bodyY, w * 0.28, h * 0.16);
    fillSoft(cr, fur, 1.4);
    ellipse(cr, w * 0.22, bodyY - 4, 5, 4);  // tail
    fillSoft(cr, Col::hex(0xFFFFFF), 0.8);
    // neck and head, facing right
    line(cr, w * 0.72, bodyY - 2, w * 0.8, bodyY - h * 0.22, fur.darker(0.72), 10);
    line(cr, w * 0.72, bodyY - 2, w * 0.8, bodyY - h * 0.22, fur, 8);
    // The head is placed from the body's height and its nose, eye and antlers from the head, so
    // the bob carries all of them along.
    double hx = w * 0.84, hy = bodyY - h * 0.26;
    ellipse(cr, hx, hy, 9, 7);
    fillSoft(cr, fur, 1.2);
    ellipse(cr, hx + 8, hy + 2, 3.4, 3.4);  // the red nose
    fillSoft(cr, Col::hex(0xF0505E), 0.8);
    ellipse(cr, hx + 1, hy - 2, 1.2, 1.5);
    fillOnly(cr, Col::hex(0x2A1A14));
    for (int s = -1; s <= 1; s += 2) {  // antlers
        double ax = hx - 3 + s * 3, ay = hy - 6;
        line(cr, ax, ay, ax - 3, ay - 13, Col::hex(0x8A6A44), 2);
        line(cr, ax - 2, ay - 8, ax + 4, ay - 12, Col::hex(0x8A6A44), 1.6);
    }
    // harness with a bell
    line(cr, w * 0.7, bodyY - 8, w * 0.72, bodyY + 8, Col::hex(0xE0405E), 2.4);
    ellipse(cr, w * 0.73, bodyY + 10, 2.6, 2.6);
    fillSoft(cr, Col::hex(0xFFD166), 0.8);
}

void paintCashNote(cairo_t* cr) {
    // Two notes turned in opposite directions about the same point, (22, 13), the second on top.
    // Their corners reach about 21 sideways and just over 12 up and down, so a picture of 44 by 26
    // holds both.
    for (int i = 0; i < 2; ++i) {
        cairo_save(cr);
        cairo_translate(cr, 22, 13);
        cairo_rotate(cr, i ? 0.12 : -0.1);
        rrect(cr, -20, -10, 40, 20, 3);
        fillSoftOutline(cr, Col::hex(0x9AD89A), Col::hex(0x5E9E5E), 1.2);
        ellipse(cr, 0, 0, 6, 6);
        fillSoftOutline(cr, Col::hex(0xC9EEC0), Col::hex(0x5E9E5E), 1);
        text(cr, "$", 0, 0.5, 9, Col::hex(0x4E8E4E));
        cairo_restore(cr);
    }
}

void paintCashSparkle(cairo_t* cr, int frame, double s) {
    // Frame 1 gives 0, frame 6 gives 0.5 and frame 11 would give 1. The sine turns this into a
    // swell that starts small, peaks at frame 6 and shrinks again.
    double t = (frame - 1) / 10.0;
    double k = std::sin(t * M_PI);
    cairo_save(cr);
    cairo_translate(cr, s / 2, s / 2);
    cairo_rotate(cr, t * M_PI / 2);
    // Size and opacity follow the same factor, from 0.3 at the ends to 1 at the peak, so the
    // sparkle does not vanish altogether. For s = 40 the star's size goes from 5.4 to 18 and back
    // while it turns.
    starPath(cr, 0, 0, s * 0.45 * (0.3 + 0.7 * k), 0.3, 4);
    fillOnly(cr, Col::hex(0xFFF6B0, 0.3 + 0.7 * k));
    cairo_restore(cr);
}

}  // namespace assetgen
