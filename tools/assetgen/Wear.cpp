/*
 * Draws a dress-up figure and the things it wears as cairo vector shapes, along with shop
 * pictures, a display stand, a shadow and T-shirts with printed designs. kindOf turns a spec's
 * name and type number into a Kind, and drawWorn switches on that Kind to pick a painter.
 * styleColour supplies the main colour, while slices of spec.hash choose cut, neckline and
 * pattern, so the same spec and style give the same picture. Figure and garments share one
 * coordinate space centred on x = 65, so a shifted body point must be shifted in the garments too.
 * What drawWorn paints for Part::Back belongs behind the figure and has to go down before
 * drawBody.
 */
#include "Wear.h"

#include <cmath>
#include <vector>

namespace assetgen {

namespace {

struct Pt {
    double x, y;
};

// Reflects a point to the figure's other side. The hand-written right halves, such as torsoPath's
// 86 against 44, mirror around x = 65, so reflected limbs line up with them only while kBodyW is
// 130.
double mirrorX(double x) {
    return kBodyW - x;
}

// A limb-like outline around a centre line, with a width per point and round ends.
void limbPath(cairo_t* cr, const std::vector<Pt>& c, const std::vector<double>& w) {
    size_t n = c.size();
    std::vector<Pt> left(n), right(n);
    for (size_t i = 0; i < n; ++i) {
        // The direction at a point runs from its previous to its next neighbour; an end point
        // stands in for its own missing neighbour. For the arm's first point, (46,93) towards
        // (40,133), the direction is (-6,40) with length about 40.4, so a width of 10 puts the
        // left edge near (41.1,92.3) and the right edge near (50.9,93.7).
        Pt a = c[i > 0 ? i - 1 : i], b = c[i + 1 < n ? i + 1 : i];
        double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        // Guards the division when neighbouring points coincide. The normal is then zero, so the
        // outline pinches to the centre line at that point instead of turning into NaN.
        if (len < 1e-6) len = 1;
        double nx = -dy / len, ny = dx / len;
        left[i] = {c[i].x + nx * w[i] / 2, c[i].y + ny * w[i] / 2};
        right[i] = {c[i].x - nx * w[i] / 2, c[i].y - ny * w[i] / 2};
    }
    cairo_new_sub_path(cr);
    cairo_move_to(cr, left[0].x, left[0].y);
    for (size_t i = 1; i < n; ++i) {
        Pt m{(left[i - 1].x + left[i].x) / 2, (left[i - 1].y + left[i].y) / 2};
        cairo_curve_to(cr, m.x, m.y, m.x, m.y, left[i].x, left[i].y);
    }
    // The end cap starts at the left edge's angle and sweeps half a turn backwards. For a limb
    // running down the page the left edge lies at angle pi, so going down to 0 passes through
    // pi/2, which points downwards in cairo's y-down space, and the cap bulges outwards past the
    // end.
    double ea = std::atan2(left[n - 1].y - c[n - 1].y, left[n - 1].x - c[n - 1].x);
    cairo_arc_negative(cr, c[n - 1].x, c[n - 1].y, w[n - 1] / 2, ea, ea - M_PI);
    // The arc has already finished on right[n - 1], so the way back starts at n - 2. Testing
    // before the decrement lets the unsigned index reach 0 and stop without wrapping.
    for (size_t i = n - 1; i-- > 0;) cairo_line_to(cr, right[i].x, right[i].y);
    double sa = std::atan2(right[0].y - c[0].y, right[0].x - c[0].x);
    cairo_arc_negative(cr, c[0].x, c[0].y, w[0] / 2, sa, sa - M_PI);
    cairo_close_path(cr);
}

// Returns a reflected copy and leaves the shared limb tables untouched. Point order is kept, so
// the widths still match index by index.
std::vector<Pt> mirrored(const std::vector<Pt>& p) {
    std::vector<Pt> o = p;
    for (auto& q : o) q.x = mirrorX(q.x);
    return o;
}

// Centre lines and widths of the left arm and leg, from the body end outwards; the other side
// comes from mirrored(). drawBody and the sleeve, sock and T-shirt painters all read these, so
// moving a joint moves the clothing with it. The hand at (37,174), the foot centre at x = 57 and
// the shoe positions are separate literals that have to follow by hand.
const std::vector<Pt> kArmL = {{46, 93}, {40, 133}, {37, 168}};
const std::vector<double> kArmW = {10, 8, 6.5};
const std::vector<Pt> kLegL = {{55.5, 168}, {56, 212}, {57, 247}};
const std::vector<double> kLegW = {19, 12, 8};

// Only the bottom curve follows hemY: the side points stay at y 166 and the middle of the hem
// lands on hemY + 2. The default gives the bare body a middle at 178, while a bodice with hemY 158
// has it at 160.
void torsoPath(cairo_t* cr, double hemY = 176) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 59, 82);
    cairo_curve_to(cr, 52, 86, 46, 86, 44, 92);
    cairo_curve_to(cr, 43, 100, 47, 106, 46, 114);
    cairo_curve_to(cr, 46, 126, 52, 132, 52, 142);
    cairo_curve_to(cr, 51, 152, 45, 158, 45, 166);
    cairo_curve_to(cr, 48, hemY, 60, hemY + 2, 65, hemY + 2);
    cairo_curve_to(cr, 70, hemY + 2, 82, hemY, 85, 166);
    cairo_curve_to(cr, 85, 158, 79, 152, 78, 142);
    cairo_curve_to(cr, 78, 132, 84, 126, 84, 114);
    cairo_curve_to(cr, 83, 106, 87, 100, 86, 92);
    cairo_curve_to(cr, 84, 86, 78, 86, 71, 82);
    cairo_close_path(cr);
}

// Fill with a soft outline; optional pattern clipped to the same path.
void paintPatterned(cairo_t* cr, const Col& c, int pattern, const Col& accent) {
    // The path has to be copied because drawing the pattern replaces it, and cairo_save does not
    // cover the path. The copy belongs to this function until cairo_path_destroy.
    cairo_path_t* path = cairo_copy_path(cr);
    setCol(cr, c);
    cairo_fill_preserve(cr);
    if (pattern > 0) {
        cairo_save(cr);
        // Clipping follows the current fill rule, just as the fill above does, so a neckline cut
        // out with the even-odd rule stays free of pattern as well.
        cairo_clip_preserve(cr);
        cairo_new_path(cr);
        setCol(cr, accent.alpha(0.75));
        if (pattern == 1) {
            // Every second row is shifted by 4, about half the spacing of 9, so the dots are
            // staggered. Row y = 9 starts at x = 4, row y = 18 at x = 0 again.
            for (int y = 0; y < 290; y += 9)
                for (int x = (y / 9) % 2 * 4; x < 140; x += 9) ellipse(cr, x, y, 1.6, 1.6);
            cairo_fill(cr);
        } else if (pattern == 2) {
            // The lines lean 45 degrees to the right as they go down, so they must start far left
            // of the figure. The one from x = -280 only reaches x = 0 at y = 280, and starting at
            // 0 would leave the lower left bare.
            for (int x = -300; x < 300; x += 9) {
                cairo_move_to(cr, x, 0);
                cairo_line_to(cr, x + 280, 280);
            }
            cairo_set_line_width(cr, 2.4);
            cairo_stroke(cr);
        } else if (pattern == 3) {
            for (int y = 4; y < 290; y += 16)
                for (int x = (y / 16) % 2 * 8; x < 140; x += 16) heartPath(cr, x, y, 3);
            cairo_fill(cr);
        } else {
            for (int y = 0; y < 290; y += 12) {
                cairo_rectangle(cr, 0, y, 140, 4);
            }
            cairo_fill(cr);
        }
        // Dropping the clip before the outline matters: a stroke is centred on its path, so under
        // the clip its outer half would be cut away. Stroking last also covers the ragged pattern
        // edge.
        cairo_restore(cr);
    }
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    cairo_path_destroy(path);
    Col o = c.darker(0.62);
    setCol(cr, o);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
}

// What an item is drawn as. The values from Hair to HairBow stand in the same order as the type
// numbers 0 to 20 in kindOf; Pet and those after it have no type number and are reached through
// the item's name alone.
enum class Kind {
    Hair,
    Necklace,
    Blush,
    Shoes,
    Top,
    Dress,
    Bottom,
    Bag,
    Backdrop,
    Bracelet,
    Hat,
    Glasses,
    EyeShadow,
    Lips,
    Scarf,
    Socks,
    Jacket,
    HandHeld,
    Belt,
    Earrings,
    HairBow,
    Pet,
    Kimono,
    Obi,
    Geta,
    Kanzashi,
    Wings,
    Headdress
};

bool contains(const std::string& s, const char* part) {
    return s.find(part) != std::string::npos;
}

// Names are tested before the type number, so a pet or a kimono piece gets its own drawing
// whatever type it carries. Within the kimono set, Cat1 to Cat3 are split off first and what
// remains is the robe. An unknown type falls back to Bracelet, which keeps the result a drawable
// Kind.
Kind kindOf(const WearSpec& s) {
    if (isPet(s.name)) return Kind::Pet;
    if (contains(s.name, "kimono_Cat")) {
        if (contains(s.name, "Cat1")) return Kind::Kanzashi;
        if (contains(s.name, "Cat2")) return Kind::Geta;
        if (contains(s.name, "Cat3")) return Kind::Obi;
        return Kind::Kimono;
    }
    if (contains(s.name, "carnivaldress_Cat1")) return Kind::Wings;
    if (contains(s.name, "carnivaldress_Cat4")) return Kind::Headdress;
    switch (s.type) {
        case 0:
            return Kind::Hair;
        case 1:
            return Kind::Necklace;
        case 2:
            return Kind::Blush;
        case 3:
            return Kind::Shoes;
        case 4:
            return Kind::Top;
        case 5:
            return Kind::Dress;
        case 6:
            return Kind::Bottom;
        case 7:
            return Kind::Bag;
        case 8:
            return Kind::Backdrop;
        case 9:
            return Kind::Bracelet;
        case 10:
            return Kind::Hat;
        case 11:
            return Kind::Glasses;
        case 12:
            return Kind::EyeShadow;
        case 13:
            return Kind::Lips;
        case 14:
            return Kind::Scarf;
        case 15:
            return Kind::Socks;
        case 16:
            return Kind::Jacket;
        case 17:
            return Kind::HandHeld;
        case 18:
            return Kind::Belt;
        case 19:
            return Kind::Earrings;
        case 20:
            return Kind::HairBow;
        default:
            return Kind::Bracelet;
    }
}

// Built on first use and shared afterwards; callers get a reference to the one static list.
// styleColour steps through it by 3, which relies on the list's ten entries, so adding or removing
// one changes the colours of existing hair.
const std::vector<Col>& hairPalette() {
    static const std::vector<Col> p = {
        Col::hex(0xF2D16B), Col::hex(0x8B5A2B), Col::hex(0x3B2A24), Col::hex(0xC0583A), Col::hex(0xF49AC1),
        Col::hex(0xB39DDB), Col::hex(0x7EC8E3), Col::hex(0xEDE4D3), Col::hex(0x5A3A2A), Col::hex(0xE07A9A)};
    return p;
}

// ---- individual garments -------------------------------------------------------------

void sleeves(cairo_t* cr, const Col& c, int len, int pattern, const Col& acc, double extra = 3) {
    if (len == 0) return;
    for (int side = 0; side < 2; ++side) {
        std::vector<Pt> arm = side ? mirrored(kArmL) : kArmL;
        std::vector<double> w = {kArmW[0] + extra, kArmW[1] + extra, kArmW[2] + extra};
        if (len == 1) {
            // A short sleeve ends halfway to the elbow, lifted by 6. On the left that is (43,107),
            // from the shoulder at (46,93) and the elbow at (40,133). Both ends are equally wide:
            // 10 + 3 + 1 = 14 with the default extra.
            Pt mid{(arm[0].x + arm[1].x) / 2, (arm[0].y + arm[1].y) / 2 - 6};
            limbPath(cr, {arm[0], mid}, {w[0] + 1, w[0] + 1});
        } else if (len == 3) {  // wide kimono sleeves
            cairo_new_sub_path(cr);
            // Writing ox + sx * x mirrors literal coordinates without a second table: x = 48 stays
            // 48 on the first pass and becomes kBodyW - 48 on the second. Several painters below
            // use the same pair under the names s and o.
            double sx = side ? -1 : 1, ox = side ? kBodyW : 0;
            cairo_move_to(cr, ox + sx * 48, 88);
            cairo_curve_to(cr, ox + sx * 36, 96, ox + sx * 30, 130, ox + sx * 26, 162);
            cairo_line_to(cr, ox + sx * 30, 186);
            cairo_curve_to(cr, ox + sx * 38, 190, ox + sx * 44, 184, ox + sx * 45, 176);
            cairo_line_to(cr, ox + sx * 50, 110);
            cairo_close_path(cr);
        } else {
            limbPath(cr, arm, w);
        }
        paintPatterned(cr, c, pattern, acc);
    }
}

// Paints the upper body of a top or dress. neck 0 adds a round collar line, 1 cuts a V, and 2
// leaves the plain neckline.
void bodice(cairo_t* cr, const Col& c, int neck, int pattern, const Col& acc, double hem) {
    torsoPath(cr, hem);
    if (neck == 1) {  // V neck
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 58, 80);
        cairo_line_to(cr, 65, 100);
        cairo_line_to(cr, 72, 80);
        cairo_close_path(cr);
        // With the even-odd rule, the part of the triangle that overlaps the torso counts twice
        // and is left unfilled, so skin shows through. The triangle is part of the path that
        // paintPatterned copies, so the outline runs around the notch as well.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    }
    paintPatterned(cr, c, pattern, acc);
    // The fill rule is context state and would stay even-odd for later shapes, punching holes
    // wherever parts of one path overlap.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    if (neck == 0) {  // round collar trim
        cairo_arc(cr, 65, 80, 7, 0.15 * M_PI, 0.85 * M_PI);
        setCol(cr, c.darker(0.8));
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    }
}

// Different bit ranges of the hash choose sleeves, neckline, pattern and motif. A hash of 100
// gives 100 % 3 = 1, short sleeves; 12 % 3 = 0, a round collar; 1 % 5 = 1, dots; and 0 % 3 = 0, so
// the heart motif is added. Changing a shift or a modulus restyles existing tops.
void drawTop(cairo_t* cr, const Col& c, uint32_t h, const Col& acc) {
    int sl = h % 3, neck = (h >> 3) % 3, pat = (h >> 6) % 5;
    // Folding 4 into 0 makes plain cloth twice as likely as any one pattern: two of the five
    // remainders end up plain.
    if (pat > 3) pat = 0;
    if (sl == 0) {  // straps
        // Each strap is drawn twice, first dark at width 3.2 and then in the cloth colour at 2,
        // which leaves a border of 0.6 on either side. The top itself comes afterwards and
        // overlaps the lower strap ends.
        line(cr, 52, 84, 54, 98, c.darker(0.7), 3.2);
        line(cr, 78, 84, 76, 98, c.darker(0.7), 3.2);
        line(cr, 52, 84, 54, 98, c, 2);
        line(cr, 78, 84, 76, 98, c, 2);
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 47, 98);
        cairo_curve_to(cr, 55, 94, 75, 94, 83, 98);
        cairo_curve_to(cr, 84, 110, 80, 128, 78, 142);
        cairo_curve_to(cr, 79, 150, 84, 156, 84, 160);
        cairo_curve_to(cr, 72, 164, 58, 164, 46, 160);
        cairo_curve_to(cr, 46, 156, 51, 150, 52, 142);
        cairo_curve_to(cr, 50, 128, 46, 110, 47, 98);
        cairo_close_path(cr);
        paintPatterned(cr, c, pat, acc);
    } else {
        sleeves(cr, c, sl == 1 ? 1 : 2, pat, acc);
        bodice(cr, c, neck, pat, acc, 158);
        // Hem band
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 46, 158);
        cairo_curve_to(cr, 58, 163, 72, 163, 84, 158);
        setCol(cr, acc.darker(0.9));
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
    }
    if ((h >> 9) % 3 == 0) {  // a little bow or heart motif
        heartPath(cr, 65, 118, 5);
        fillSoft(cr, acc);
    }
}

// halfHem is half the skirt's width at the hem, measured from the centre line, and the waist is
// fixed from x 52 to 78. The path is left open to the caller's choice of fill.
void skirtPath(cairo_t* cr, double top, double hem, double halfHem, double wave) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 52, top);
    cairo_curve_to(cr, 46, top + 20, 65 - halfHem + 4, hem - 20, 65 - halfHem, hem);
    int waves = 5;
    // The hem is five equal scallops. With halfHem 26 it runs from x 39 to 91 in steps of 10.4. A
    // Bezier with both inner points lowered by wave dips to three quarters of that, so a wave of 3
    // hangs 2.25 below the hem.
    double step = 2 * halfHem / waves;
    for (int i = 0; i < waves; ++i) {
        double x0 = 65 - halfHem + i * step;
        cairo_curve_to(cr, x0 + step * 0.25, hem + wave, x0 + step * 0.75, hem + wave, x0 + step, hem);
    }
    cairo_curve_to(cr, 65 + halfHem - 4, hem - 20, 84, top + 20, 78, top);
    cairo_close_path(cr);
}

void drawDress(cairo_t* cr, const Col& c, uint32_t h, const Col& acc, const WearSpec& spec) {
    // Certain words in the shop name or item name mark a gown. That overrides the hashed length
    // with the longest one and turns on the sparkle further down.
    bool gown = contains(spec.shopName, "Gown") || contains(spec.shopName, "Carpet") ||
                contains(spec.shopName, "Mermaid") || contains(spec.shopName, "Princess") ||
                contains(spec.shopName, "Belle") || contains(spec.shopName, "Glam") ||
                contains(spec.name, "gown") || contains(spec.name, "red_carpet") ||
                contains(spec.name, "belle");
    int len = gown ? 2 : int(h % 3);
    // Length 0 ends at y 198, 1 at 222 and 2 at 252. Longer skirts are also wider, and the longest
    // varies between 40 and 47 for its half width.
    double hem = len == 0 ? 198 : len == 1 ? 222 : 252;
    double half = len == 0 ? 26 : len == 1 ? 32 : 40 + (h >> 4) % 8;
    int pat = (h >> 6) % 6;
    if (pat > 3) pat = 0;
    int sl = (h >> 10) % 3;
    // The modulus keeps sl at 0 to 2, so a dress is sleeveless, short-sleeved or long-sleeved and
    // the kimono cut, 3, cannot come up here.
    if (sl) sleeves(cr, c, sl, pat, acc);
    // "Mermaid" is one of the words that set gown, so such a dress has the full length and takes
    // the fixed fishtail outline, which ignores the computed hem and half width.
    bool mermaid = contains(spec.shopName, "Mermaid") && len == 2;
    if (mermaid) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 52, 140);
        cairo_curve_to(cr, 44, 170, 56, 205, 52, 225);
        cairo_curve_to(cr, 40, 240, 32, 252, 30, 254);
        cairo_curve_to(cr, 50, 258, 80, 258, 100, 254);
        cairo_curve_to(cr, 98, 252, 90, 240, 78, 225);
        cairo_curve_to(cr, 74, 205, 86, 170, 78, 140);
        cairo_close_path(cr);
    } else {
        skirtPath(cr, 138, hem, half, 3 + (h >> 12) % 3);
    }
    paintPatterned(cr, c, pat, acc);
    // The bodice goes over the skirt so that it hides the skirt's top edge at y 138. The ribbon is
    // then drawn across the waist on top of both.
    bodice(cr, c, int(h >> 14) % 3, pat, acc, 150);
    // Waist ribbon
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 51, 140);
    cairo_curve_to(cr, 60, 144, 70, 144, 79, 140);
    setCol(cr, acc.darker(0.85));
    cairo_set_line_width(cr, 3.2);
    cairo_stroke(cr);
    if (gown) {  // sparkle
        setCol(cr, Col{1, 1, 1, 0.8});
        for (int i = 0; i < 7; ++i) {
            // Star positions come from the hash: each star reads five bits, giving an x from 48 to
            // 79, and moves 11 further down, from y 170 to 236. That ends above a gown's hem at
            // 252. The largest shift is 18, well within 32 bits.
            starPath(cr, 48 + (h >> (i * 3) & 31), 170 + i * 11, 2.2);
        }
        cairo_fill(cr);
    }
}

// Trousers and shorts as one outline: waist, hips, the outer seams down to the hem, and the
// inner seams up to the crotch. hemY is where the legs end; flare widens the hem.
void legwearPath(cairo_t* cr, double hemY, double flare) {
    double t = (hemY - 166) / (247 - 166);  // how far down the leg the hem sits
    // The outer seam moves inwards by 7 and the inner seam outwards by 1 over the full leg.
    // Straight trousers with hemY 247 have t = 1, so the leg spans x 68 to 80; a flare of 4 widens
    // that to 66.8 and 84. The other leg uses the same values subtracted from kBodyW.
    double outerHem = 87 - 7 * t + flare, innerHem = 67 + 1 * t - flare * 0.3;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 51, 138);
    cairo_line_to(cr, 79, 138);
    cairo_curve_to(cr, 84, 148, 87, 158, 86.5, 168);
    cairo_curve_to(cr, 86, 185, outerHem + 1, hemY - 20, outerHem, hemY);
    cairo_line_to(cr, innerHem, hemY);
    cairo_curve_to(cr, innerHem - 0.5, hemY - 20, 66.5, 190, 65, 182);
    cairo_curve_to(cr, 63.5, 190, kBodyW - innerHem + 0.5, hemY - 20, kBodyW - innerHem, hemY);
    cairo_line_to(cr, kBodyW - outerHem, hemY);
    cairo_curve_to(cr, kBodyW - outerHem - 1, hemY - 20, 44, 185, 43.5, 168);
    cairo_curve_to(cr, 43, 158, 46, 148, 51, 138);
    cairo_close_path(cr);
}

// The remainder by 3 picks skirt, trousers or shorts. drawWorn relies on 2 meaning shorts when it
// adjusts the hash for the carnival items, so these numbers cannot be swapped on one side alone.
void drawBottom(cairo_t* cr, const Col& c, uint32_t h, const Col& acc) {
    int v = h % 3, pat = (h >> 5) % 6;
    if (pat > 3) pat = 0;
    if (v == 0) {  // skirt
        skirtPath(cr, 138, 200 + (h >> 8) % 14, 27, 2);
        paintPatterned(cr, c, pat, acc);
    } else if (v == 1) {  // trousers, straight or flared
        legwearPath(cr, 247, (h >> 9) % 2 ? 4 : 0);
        paintPatterned(cr, c, pat, acc);
        // The centre seam starts near the crotch, which legwearPath puts at y 182, and runs up
        // towards the waistband.
        line(cr, 65, 184, 65, 150, c.darker(0.75), 1);
    } else {  // shorts with turned-up hems
        double hem = 190 + (h >> 9) % 3 * 4;
        legwearPath(cr, hem, 2);
        paintPatterned(cr, c, pat, acc);
        double t = (hem - 166) / (247 - 166);
        for (int side = 0; side < 2; ++side) {
            // Repeats legwearPath's seam formulas for a flare of 2, where 0.6 is 2 * 0.3, so that
            // each turn-up is as wide as the leg above it. A change to the formulas or the flare
            // has to be made in both places. With hem 190, t is about 0.3 and the cuff spans
            // roughly x 66.7 to 86.9.
            double o = 87 - 7 * t + 2, i = 67 + t - 0.6;
            // Mirroring swaps which seam is further left, so the ends are swapped too and x1 - x0
            // stays positive for rrect.
            double x0 = side ? kBodyW - o : i, x1 = side ? kBodyW - i : o;
            rrect(cr, x0, hem - 4, x1 - x0, 5, 2);
            fillSoft(cr, c.darker(0.9), 1);
        }
    }
    // waistband with a button
    rrect(cr, 50.5, 136, 29, 6, 3);
    fillSoft(cr, c.darker(0.88));
    ellipse(cr, 65, 139, 1.5, 1.5);
    fillOnly(cr, acc.darker(0.7));
}

// A bare foot seen from the front: a soft U from the ankle, toes turned a little outward.
void footShape(cairo_t* cr, double cx, bool left, double lift) {
    double s = left ? -1 : 1;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx - 4, 243 - lift);
    cairo_curve_to(cr, cx - 4.5, 249, cx - 5 + s, 252, cx - 4.5 + s * 1.5, 255.5);
    cairo_curve_to(cr, cx - 3 + s * 1.5, 258, cx + 3 + s * 1.5, 258, cx + 4.5 + s * 1.5, 255.5);
    cairo_curve_to(cr, cx + 5 + s, 252, cx + 4.5, 249, cx + 4, 243 - lift);
    cairo_close_path(cr);
}

// A shoe seen from the front: the opening at the ankle, widening to a rounded toe.
void shoePath(cairo_t* cr, double cx, bool left, double top) {
    double s = left ? -1 : 1;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx - 4.6, top);
    cairo_curve_to(cr, cx - 5.2, 250, cx - 6 + s * 1.5, 254, cx - 5.5 + s * 1.5, 257);
    cairo_curve_to(cr, cx - 4 + s * 1.5, 259.5, cx + 4 + s * 1.5, 259.5, cx + 5.5 + s * 1.5, 257);
    cairo_curve_to(cr, cx + 6 + s * 1.5, 254, cx + 5.2, 250, cx + 4.6, top);
    cairo_close_path(cr);
}

void drawShoes(cairo_t* cr, const Col& c, uint32_t h, const Col& acc) {
    // The four styles are 0 plain heels, 1 boots, 2 sneakers and 3 heels with a bow. drawShopView
    // takes the same remainder of the same hash and shoeProfile gives the numbers the same
    // meaning, which keeps the shop picture and the worn pair alike.
    int v = h % 4;
    for (int side = 0; side < 2; ++side) {
        double cx = side ? mirrorX(57) : 57;
        bool left = !side;
        double s = left ? -1 : 1;
        if (v == 1) {  // boots: a shaft up the shin
            // The boot shaft, like the heel below, is painted before the shoe so that the shoe
            // covers the join. The shaft reaches y 248, below the boot's opening at 240, which
            // leaves no gap at the ankle.
            limbPath(cr, {{cx - s * 0.6, 222}, {cx, 248}}, {11.5, 10});
            fillSoft(cr, c);
            rrect(cr, cx - 6.5, 220, 13, 4, 2);
            fillSoft(cr, acc);
        }
        if (v == 0 || v == 3) {  // heels: the heel shows behind the toe
            rrect(cr, cx - s * 3.5 - 1.2, 254, 2.4, 6, 1);
            fillSoft(cr, c.darker(0.7), 0.8);
        }
        shoePath(cr, cx, left, v == 1 ? 240 : 247);
        fillSoft(cr, c);
        if (v == 2) {  // sneakers: white sole and laces
            rrect(cr, cx - 6.5 + s * 1.5, 256, 13, 3.6, 1.8);
            fillSoft(cr, Col::hex(0xFFFFFF), 1);
            line(cr, cx - 2.2, 250, cx + 2.2, 250, Col::hex(0xFFFFFF), 1.1);
            line(cr, cx - 2.2, 252.5, cx + 2.2, 252.5, Col::hex(0xFFFFFF), 1.1);
        } else if (v == 3) {  // a bow on the toe
            ellipse(cr, cx - 2 + s * 1.5, 253, 2, 1.6);
            ellipse(cr, cx + 2 + s * 1.5, 253, 2, 1.6);
            fillSoft(cr, acc, 0.8);
        } else if (v == 0) {  // a shine on the patent toe
            ellipse(cr, cx - 2 + s * 1.5, 255.5, 1.6, 1);
            fillOnly(cr, Col{1, 1, 1, 0.6});
        }
    }
}

void drawSocks(cairo_t* cr, const Col& c, uint32_t h, const Col& acc) {
    double top = (h % 2) ? 208 : 232;
    for (int side = 0; side < 2; ++side) {
        std::vector<Pt> leg = side ? mirrored(kLegL) : kLegL;
        // Finds the leg's centre at the height of the sock's top by running along the line from
        // knee to ankle; 35 is their distance, 247 - 212. A top at 232 gives 56 + 20 / 35, about
        // 56.6, on the left leg. The high sock at 208 sits just above the knee, where the same
        // line simply continues to about 55.9.
        double x0 = leg[1].x + (leg[2].x - leg[1].x) * (top - 212) / 35;
        // The extra point at y 252 carries the sock below the ankle and onto the foot.
        limbPath(cr, {{x0, top}, leg[2], {leg[2].x, 252}}, {13.5, 10, 9.5});
        paintPatterned(cr, c, (h >> 3) % 2 ? 4 : 0, acc);
        rrect(cr, x0 - 7, top - 1, 14, 4, 2);
        fillSoft(cr, acc);
    }
}

void drawJacket(cairo_t* cr, const Col& c, uint32_t h, const Col& acc) {
    // An extra of 4.5 makes these sleeves 1.5 wider than those of a top, which use the default 3,
    // so a jacket covers the sleeves beneath it.
    sleeves(cr, c, 2, 0, acc, 4.5);
    double hem = 168 + (h % 3) * 14;
    for (int side = 0; side < 2; ++side) {
        double s = side ? -1 : 1, o = side ? kBodyW : 0;
        cairo_new_sub_path(cr);
        cairo_move_to(cr, o + s * 59, 82);
        cairo_curve_to(cr, o + s * 52, 85, o + s * 45, 85, o + s * 42.5, 92);
        cairo_curve_to(cr, o + s * 41, 110, o + s * 47, 128, o + s * 48, 142);
        cairo_curve_to(cr, o + s * 46, 150, o + s * 42, 160, o + s * 42, hem);
        // Each front panel stops at x 60 on its own side, so the jacket hangs open: a strip 10
        // wide in the middle lets the clothing below show. The hem falls at y 168, 182 or 196.
        cairo_line_to(cr, o + s * 60, hem + 3);
        cairo_line_to(cr, o + s * 60, 118);
        cairo_line_to(cr, o + s * 61, 86);
        cairo_close_path(cr);
        fillSoft(cr, c);
        // lapel
        cairo_new_sub_path(cr);
        cairo_move_to(cr, o + s * 59, 83);
        cairo_line_to(cr, o + s * 53, 96);
        cairo_line_to(cr, o + s * 60, 118);
        cairo_close_path(cr);
        fillSoft(cr, c.darker(0.85));
        ellipse(cr, o + s * 57, 132, 1.6, 1.6);
        fillOnly(cr, acc.darker(0.7));
    }
}

// Builds the hair as two side locks, then crown and fringe as one shape, then a highlight. hasBack
// forces the longest locks and rules out the bun; drawWorn passes false, so there both depend on
// the hash.
void drawHairFront(cairo_t* cr, const Col& c, uint32_t h, bool hasBack) {
    int len = hasBack ? 2 : int(h % 3);  // 0 bob, 1 shoulder, 2 long
    int bangs = (h >> 3) % 3;
    double sideEnd = len == 0 ? 70 : len == 1 ? 96 : 130;
    // side locks: full and rounded, curling in at the tips
    for (int side = 0; side < 2; ++side) {
        double s = side ? -1 : 1, o = side ? kBodyW : 0;
        double outer = len == 0 ? 38 : len == 1 ? 35 : 33;
        cairo_new_sub_path(cr);
        cairo_move_to(cr, o + s * 47, 30);
        // The lock widens from the temple to outer, curls round at sideEnd and returns along the
        // cheek. The control points hang off outer and sideEnd, so one outline serves the three
        // lengths, which end at y 70, 96 and 130.
        cairo_curve_to(cr, o + s * 38, 40, o + s * outer, 60, o + s * outer, sideEnd - 14);
        cairo_curve_to(cr, o + s * outer, sideEnd - 4, o + s * (outer + 4), sideEnd + 2, o + s * (outer + 9),
                       sideEnd);
        cairo_curve_to(cr, o + s * (outer + 14), sideEnd - 2, o + s * 52, sideEnd - 8, o + s * 51,
                       sideEnd - 16);
        cairo_curve_to(cr, o + s * 49, sideEnd - 34, o + s * 46, 62, o + s * 47.5, 44);
        cairo_close_path(cr);
        fillSoft(cr, c);
        // a strand line for texture
        cairo_move_to(cr, o + s * (outer + 5), 56);
        cairo_curve_to(cr, o + s * (outer + 4), sideEnd - 24, o + s * (outer + 5), sideEnd - 10,
                       o + s * (outer + 8), sideEnd - 4);
        setCol(cr, c.darker(0.8).alpha(0.6));
        cairo_set_line_width(cr, 0.9);
        cairo_stroke(cr);
    }
    // crown and fringe
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 42.5, 50);
    // The crown ends at (87.5,50). Each fringe below has to continue from there and finish at
    // (43,50), beside the starting point, or closing the path would cut across the face.
    cairo_curve_to(cr, 37, 6, 93, 6, 87.5, 50);
    if (bangs == 0) {  // side-swept
        cairo_curve_to(cr, 82, 38, 70, 30, 58, 34);
        cairo_curve_to(cr, 52, 38, 48, 44, 43, 50);
    } else if (bangs == 1) {  // straight fringe
        cairo_curve_to(cr, 84, 42, 82, 37, 78, 37);
        for (int i = 0; i < 4; ++i) {
            // Four scallops of 7.5 run from x 78 to 48, where the curve after the loop picks up.
            // Changing their count or width breaks that join.
            double x = 78 - i * 7.5;
            cairo_curve_to(cr, x - 2, 40, x - 5, 40, x - 7.5, 37);
        }
        cairo_curve_to(cr, 47, 37, 45, 42, 43, 50);
    } else {  // centre parting
        cairo_curve_to(cr, 80, 34, 70, 28, 65, 27);
        cairo_curve_to(cr, 60, 28, 50, 34, 43, 50);
    }
    cairo_close_path(cr);
    fillSoft(cr, c);
    // shine
    cairo_new_sub_path(cr);
    cairo_arc(cr, 65, 46, 20, 1.2 * M_PI, 1.42 * M_PI);
    setCol(cr, Col{1, 1, 1, 0.3});
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    if ((h >> 6) % 4 == 0 && !hasBack) {  // top bun
        ellipse(cr, 65, 22, 10, 8);
        fillSoft(cr, c);
    }
}

// The mass of hair behind the head and shoulders, ending at y 140, 152 or 164. It is painted
// darker than the front so that the locks from drawHairFront stand out against it.
void drawHairBack(cairo_t* cr, const Col& c, uint32_t h) {
    double end = 140 + (h % 3) * 12;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 65, 20);
    cairo_curve_to(cr, 30, 20, 30, 60, 34, 90);
    cairo_curve_to(cr, 36, 115, 30, end - 10, 38, end);
    cairo_curve_to(cr, 50, end + 6, 80, end + 6, 92, end);
    cairo_curve_to(cr, 100, end - 10, 94, 115, 96, 90);
    cairo_curve_to(cr, 100, 60, 100, 20, 65, 20);
    cairo_close_path(cr);
    fillSoft(cr, c.darker(0.9));
    for (int i = 0; i < 4; ++i) {
        double x = 44 + i * 14;
        // The strands fan out slightly: from left to right their lower ends shift by -3, -1, 1 and
        // 3. They stop 8 above the hair's end so as not to poke through its edge.
        line(cr, x, 100, x + (i - 1.5) * 2, end - 8, c.darker(0.75).alpha(0.5), 1.1);
    }
}

void drawHat(cairo_t* cr, const Col& c, uint32_t h, const Col& acc, const WearSpec& spec) {
    int v = h % 6;
    // The remainder covers only 0 to 5, so the horns in the default case are reached through the
    // shop name alone.
    if (contains(spec.shopName, "Devil")) v = 6;
    switch (v) {
        case 0:  // sun hat
            // The brim goes down first and the crown and band over it, so that the crown appears
            // to rise out of the brim. The top hat below is layered the same way.
            ellipse(cr, 65, 34, 38, 8);
            fillSoft(cr, c);
            cairo_new_sub_path(cr);
            cairo_move_to(cr, 47, 34);
            cairo_curve_to(cr, 46, 8, 84, 8, 83, 34);
            cairo_close_path(cr);
            fillSoft(cr, c);
            rrect(cr, 47, 27, 36, 5, 2);
            fillSoft(cr, acc);
            break;
        case 1:  // beanie
            cairo_new_sub_path(cr);
            cairo_move_to(cr, 42, 42);
            cairo_curve_to(cr, 40, 8, 90, 8, 88, 42);
            cairo_close_path(cr);
            paintPatterned(cr, c, 4, acc);
            rrect(cr, 41, 36, 48, 9, 4);
            fillSoft(cr, c.darker(0.9));
            ellipse(cr, 65, 12, 6, 6);
            fillSoft(cr, acc);
            break;
        case 2:  // cap
            cairo_new_sub_path(cr);
            cairo_move_to(cr, 43, 38);
            cairo_curve_to(cr, 42, 12, 88, 12, 87, 38);
            cairo_close_path(cr);
            fillSoft(cr, c);
            cairo_new_sub_path(cr);
            cairo_move_to(cr, 44, 36);
            cairo_curve_to(cr, 30, 36, 24, 42, 36, 44);
            cairo_line_to(cr, 60, 40);
            cairo_close_path(cr);
            fillSoft(cr, acc);
            break;
        case 3:  // beret
            ellipse(cr, 68, 25, 27, 10);
            fillSoft(cr, c);
            line(cr, 68, 15, 70, 11, c.darker(0.7), 2);
            break;
        case 4:  // tiara
            cairo_new_sub_path(cr);
            cairo_move_to(cr, 48, 32);
            cairo_line_to(cr, 52, 20);
            cairo_line_to(cr, 58, 28);
            cairo_line_to(cr, 65, 14);
            cairo_line_to(cr, 72, 28);
            cairo_line_to(cr, 78, 20);
            cairo_line_to(cr, 82, 32);
            cairo_curve_to(cr, 70, 29, 60, 29, 48, 32);
            cairo_close_path(cr);
            // The tiara's metal is a fixed gold and the item's colour goes to the stone, so styles
            // of a tiara differ only in that stone.
            fillSoft(cr, Col::hex(0xFFE08A));
            ellipse(cr, 65, 24, 3, 3);
            fillSoft(cr, c);
            break;
        case 5: {  // top hat
            ellipse(cr, 65, 30, 28, 5.5);
            fillSoft(cr, c);
            rrect(cr, 51, 4, 28, 26, 3);
            fillSoft(cr, c);
            rrect(cr, 51, 20, 28, 5, 1);
            fillSoft(cr, acc);
            break;
        }
        default:  // devil horns
            for (int side = 0; side < 2; ++side) {
                double s = side ? -1 : 1, o = side ? kBodyW : 0;
                cairo_new_sub_path(cr);
                cairo_move_to(cr, o + s * 48, 30);
                cairo_curve_to(cr, o + s * 40, 20, o + s * 42, 10, o + s * 46, 6);
                cairo_curve_to(cr, o + s * 48, 14, o + s * 52, 20, o + s * 56, 24);
                cairo_close_path(cr);
                fillSoft(cr, c);
            }
            break;
    }
}

void drawGlasses(cairo_t* cr, const Col& c, uint32_t h) {
    int v = h % 3;
    Col frame = c.darker(0.55);
    for (int side = 0; side < 2; ++side) {
        // These are the eye centres used by drawBody, so the lenses sit over the eyes, and the
        // alpha below keeps the eyes visible through them. The frame is a darker shade of the same
        // colour.
        double cx = side ? 73.5 : 56.5;
        if (v == 0)
            ellipse(cr, cx, 50, 7.5, 6);
        else if (v == 1)
            rrect(cr, cx - 7.5, 44.5, 15, 11, 3.5);
        else
            heartPath(cr, cx, 50, 7);
        fillSoftOutline(cr, c.alpha(0.65), frame, 1.8);
    }
    // The bridge overlaps each lens by about 1, and the temples run outwards towards the ears at x
    // 44.5 and 85.5.
    line(cr, 63, 49, 67, 49, frame, 1.6);
    line(cr, 49, 48, 44, 46, frame, 1.6);
    line(cr, 81, 48, 86, 46, frame, 1.6);
}

void drawNecklace(cairo_t* cr, const Col& c, uint32_t h) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 57, 84);
    cairo_curve_to(cr, 58, 98, 72, 98, 73, 84);
    setCol(cr, Col::hex(0xE8C46A));
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
    if (h % 2) {
        for (int i = 0; i <= 8; ++i) {
            double t = i / 8.0, a = M_PI * t;
            // Nine beads follow a half ellipse that matches the chain. The ends sit at (57,84) and
            // (73,84), and the middle one, i = 4, at (65,94), close to the chain's lowest point at
            // y 94.5.
            ellipse(cr, 65 - 8 * std::cos(a), 84 + 10 * std::sin(a), 1.8, 1.8);
            fillSoft(cr, c, 0.6);
        }
    }
    if ((h >> 2) % 2)
        heartPath(cr, 65, 98, 4.2);
    else
        starPath(cr, 65, 98, 4.5);
    fillSoft(cr, c, 1);
}

void drawBag(cairo_t* cr, const Col& c, uint32_t h, const Col& acc) {
    int v = h % 3;
    // The hand on the side opposite the bouquet, at the height where drawBody puts it. The three
    // bags are placed relative to this point, so they move with it.
    double hx = mirrorX(37), hy = 174;
    if (v == 0) {  // handbag hanging from the hand
        cairo_new_sub_path(cr);
        // From pi to 2 pi, cairo draws the upper half of a circle, since y grows downwards. That
        // makes a handle arching up to y 173, at the hand, with the bag body covering its ends.
        cairo_arc(cr, hx, hy + 6, 7, M_PI, 2 * M_PI);
        setCol(cr, c.darker(0.6));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        rrect(cr, hx - 12, hy + 5, 24, 20, 5);
        fillSoft(cr, c);
        rrect(cr, hx - 12, hy + 5, 24, 7, 3);
        fillSoft(cr, c.darker(0.88));
        ellipse(cr, hx, hy + 12, 2.2, 2.2);
        fillSoft(cr, acc);
    } else if (v == 1) {  // tote hanging from the hand
        for (int i = 0; i < 2; ++i) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, hx + (i ? 3 : -3), hy + 8, 6, M_PI, 2 * M_PI);
            setCol(cr, c.darker(0.65));
            cairo_set_line_width(cr, 1.6);
            cairo_stroke(cr);
        }
        cairo_new_sub_path(cr);
        cairo_move_to(cr, hx - 13, hy + 8);
        cairo_line_to(cr, hx + 13, hy + 8);
        cairo_line_to(cr, hx + 15, hy + 34);
        cairo_line_to(cr, hx - 15, hy + 34);
        cairo_close_path(cr);
        paintPatterned(cr, c, 4, acc);
        heartPath(cr, hx, hy + 21, 5);
        fillSoft(cr, acc);
    } else {  // clutch
        rrect(cr, hx - 14, hy - 4, 20, 12, 4);
        fillSoft(cr, c);
        line(cr, hx - 14, hy + 1, hx + 6, hy + 1, c.darker(0.7), 1.2);
        ellipse(cr, hx - 4, hy + 1, 2, 2);
        fillSoft(cr, Col::hex(0xFFE08A));
    }
}

void drawScarf(cairo_t* cr, const Col& c, uint32_t h, const Col& acc) {
    rrect(cr, 53, 76, 24, 13, 6);
    paintPatterned(cr, c, (h % 2) ? 4 : 0, acc);
    limbPath(cr, {{70, 86}, {73, 110}, {72, 130}}, {9, 9, 10});
    // The same test picks the pattern as for the wrap around the neck, so both pieces look cut
    // from one cloth. The fringe begins at y 134, just inside the rounded end of the tail, so its
    // threads look attached.
    paintPatterned(cr, c, (h % 2) ? 4 : 0, acc);
    for (int i = 0; i < 4; ++i) line(cr, 68 + i * 2.5, 134, 68 + i * 2.5, 139, c.darker(0.8), 1.2);
}

void drawPet(cairo_t* cr, const Col& c, uint32_t h) {
    int v = h % 3;
    // The animal sits beside the feet at the lower right. cx is the middle of its body and by its
    // ground line, and the other parts are offsets from these two. The head, for example, comes
    // out at (104,229).
    double cx = 108, by = 258;
    Col fur = c.lighter(0.15);
    // body
    ellipse(cr, cx, by - 12, 13, 11);
    fillSoft(cr, fur);
    // head
    double hx = cx - 4, hy = by - 29;
    // The ears go down before the head, whose ellipse then hides where they begin. Face, collar,
    // tail and paws follow in order from back to front.
    if (v == 0) {  // puppy: floppy ears
        ellipse(cr, hx - 9, hy + 2, 4, 8);
        fillSoft(cr, fur.darker(0.8));
        ellipse(cr, hx + 9, hy + 2, 4, 8);
        fillSoft(cr, fur.darker(0.8));
    } else if (v == 1) {  // kitten: pointed ears
        for (int s = -1; s <= 1; s += 2) {
            cairo_new_sub_path(cr);
            cairo_move_to(cr, hx + s * 9, hy - 4);
            cairo_line_to(cr, hx + s * 9, hy - 15);
            cairo_line_to(cr, hx + s * 2, hy - 8);
            cairo_close_path(cr);
            fillSoft(cr, fur);
        }
    } else {  // bunny: long ears
        ellipse(cr, hx - 4, hy - 15, 3.5, 10);
        fillSoft(cr, fur);
        ellipse(cr, hx + 4, hy - 15, 3.5, 10);
        fillSoft(cr, fur);
    }
    ellipse(cr, hx, hy, 10, 9);
    fillSoft(cr, fur);
    ellipse(cr, hx - 3.5, hy - 1, 1.6, 2);
    ellipse(cr, hx + 3.5, hy - 1, 1.6, 2);
    fillOnly(cr, Col::hex(0x3A2A2A));
    ellipse(cr, hx, hy + 3, 1.8, 1.3);
    fillOnly(cr, Col::hex(0xE07A8A));
    // collar
    line(cr, hx - 7, hy + 8, hx + 7, hy + 8, Col::hex(0xE0607E), 2);
    // tail
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx + 12, by - 12);
    cairo_curve_to(cr, cx + 20, by - 16, cx + 20, by - 26, cx + 16, by - 28);
    setCol(cr, fur.darker(0.7));
    cairo_set_line_width(cr, 3.4);
    cairo_stroke(cr);
    // paws
    ellipse(cr, cx - 6, by - 2, 4, 2.5);
    fillSoft(cr, fur);
    ellipse(cr, cx + 5, by - 2, 4, 2.5);
    fillSoft(cr, fur);
}

// Fans six feathers out from each side of the back. spread is the length of the longest feather
// and y0 the height they grow from, which lets one painter serve full wings and the low bustle.
void drawWings(cairo_t* cr, const Col& c, const Col& acc, double spread, double y0) {
    for (int side = 0; side < 2; ++side) {
        double s = side ? -1 : 1, o = side ? kBodyW : 0;
        for (int i = 0; i < 6; ++i) {
            // The angle climbs from -54 degrees for the lowest feather to about 65 for the
            // highest, while the length grows from 0.75 to 1.0 of spread. With spread 40 and y0
            // 100 on the left side, the first tip lands near (32,112) and the last near (33,57).
            double a = (-0.5 + i * 0.22) * M_PI * 0.6;
            double len = spread * (0.75 + 0.05 * i);
            double bx = o + s * 50, by = y0;
            double ex = bx - s * std::cos(a) * len, ey = by - std::sin(a) * len * 0.9 - 10;
            cairo_save(cr);
            // The feather is an ellipse centred halfway between base and tip and turned along that
            // line. Cairo fixes points as they are added and keeps the path through cairo_restore,
            // so the turned shape survives while the fill runs under the normal transform.
            cairo_translate(cr, (bx + ex) / 2, (by + ey) / 2);
            cairo_rotate(cr, std::atan2(ey - by, ex - bx));
            ellipse(cr, 0, 0, len / 2, 5.5);
            cairo_restore(cr);
            fillSoft(cr, (i % 2 ? c : acc).lighter(0.1 * i));
        }
    }
}

void drawBackdrop(cairo_t* cr, const Col& c, uint32_t h, const Col& acc) {
    // The rounded panel is built three times, for fill, clip and border, because each use consumes
    // the path.
    rrect(cr, 3, 8, kBodyW - 6, kBodyH - 14, 14);
    fillVGrad(cr, 8, kBodyH, c.lighter(0.45), c);
    cairo_save(cr);
    rrect(cr, 3, 8, kBodyW - 6, kBodyH - 14, 14);
    cairo_clip(cr);
    setCol(cr, Col{1, 1, 1, 0.55});
    for (int i = 0; i < 14; ++i) {
        // The hash scatters the motifs sideways and keeps x within 10 to 119, while y steps down
        // evenly by 19. With a hash of 100 and i = 1 the sum is 50 * 37 + 53 = 1903, whose
        // remainder by 110 is 33, so a star lands at (43,35).
        double x = 10 + ((h >> (i % 16)) * 37 + i * 53) % 110, y = 16 + i * 19;
        if (i % 2)
            starPath(cr, x, y, 4);
        else
            heartPath(cr, x, y, 4);
    }
    cairo_fill(cr);
    cairo_restore(cr);
    rrect(cr, 3, 8, kBodyW - 6, kBodyH - 14, 14);
    // The border is stroked after the clip has been dropped, so it keeps its full width and covers
    // the cut edges of the motifs.
    setCol(cr, acc.darker(0.8));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

void drawKimono(cairo_t* cr, const Col& c, uint32_t h, const Col& acc) {
    // The expression gives 3, hearts, for an even hash and 1, dots, for an odd one. The robe below
    // repeats it so that sleeves and body match.
    sleeves(cr, c, 3, 3 - int(h % 2) * 2, acc);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 58, 80);
    cairo_curve_to(cr, 50, 84, 44, 86, 44, 94);
    cairo_curve_to(cr, 44, 130, 46, 200, 48, 252);
    cairo_line_to(cr, 82, 252);
    cairo_curve_to(cr, 84, 200, 86, 130, 86, 94);
    cairo_curve_to(cr, 86, 86, 80, 84, 72, 80);
    cairo_close_path(cr);
    paintPatterned(cr, c, 3 - int(h % 2) * 2, acc);
    // crossed collar
    line(cr, 58, 81, 70, 118, acc.darker(0.8), 3);
    line(cr, 72, 81, 62, 108, Col::hex(0xFFFFFF), 2.6);
    // A built-in sash for a kimono worn by itself. The rectangle in drawObi is slightly larger on
    // each side, so an obi painted afterwards covers this one completely.
    rrect(cr, 46, 126, 38, 16, 3);
    fillSoft(cr, acc);
}

void drawObi(cairo_t* cr, const Col& c, uint32_t h, const Col& acc) {
    rrect(cr, 45.5, 124, 39, 19, 3);
    paintPatterned(cr, c, (h % 2) ? 4 : 0, acc);
    line(cr, 46, 133, 84, 133, acc, 2.2);
    ellipse(cr, 65, 133, 4, 3);
    fillSoft(cr, acc);
}

void drawGeta(cairo_t* cr, const Col& c, const Col& acc) {
    for (int side = 0; side < 2; ++side) {
        double cx = side ? mirrorX(57) : 57;
        rrect(cr, cx - 7, 254, 14, 3.5, 1.2);
        fillSoft(cr, c);
        // The two teeth under the sole share one fill. The strap lines come last and meet between
        // the toes at y 249, over the foot.
        rrect(cr, cx - 5, 257.5, 3, 2.5, 0.5);
        rrect(cr, cx + 2, 257.5, 3, 2.5, 0.5);
        fillSoft(cr, c.darker(0.8));
        line(cr, cx - 4, 253, cx, 249, acc, 1.6);
        line(cr, cx + 4, 253, cx, 249, acc, 1.6);
    }
}

void drawKanzashi(cairo_t* cr, const Col& c, uint32_t h, const Col& acc) {
    line(cr, 72, 30, 90, 20, Col::hex(0xC9A25A), 1.6);
    for (int i = 0; i < 5; ++i) {
        double a = i * 2 * M_PI / 5;
        // Five petals stand 72 degrees apart at a distance of 4.5. With a radius of 3.4 neighbours
        // overlap, and filling them together makes one blossom with the centre painted on top.
        ellipse(cr, 78 + std::cos(a) * 4.5, 24 + std::sin(a) * 4.5, 3.4, 3.4);
    }
    fillSoft(cr, c);
    ellipse(cr, 78, 24, 2, 2);
    fillSoft(cr, acc);
    if (h % 2) {
        // An odd hash adds three hanging strands, each 3 longer than the one before: 14, 17 and
        // 20.
        for (int i = 0; i < 3; ++i) line(cr, 84 + i * 2, 26, 84 + i * 2, 40 + i * 3, c.darker(0.8), 1);
    }
}

void drawHeaddress(cairo_t* cr, const Col& c, const Col& acc) {
    for (int i = -3; i <= 3; ++i) {
        cairo_save(cr);
        cairo_translate(cr, 65, 34);
        // Seven feathers turn about (65,34) in steps of 0.22 radians, up to 0.66, or about 38
        // degrees, on either side. The remainder test works for negative i too, since -1 counts as
        // true, so the colours alternate evenly around the middle feather.
        cairo_rotate(cr, i * 0.22);
        ellipse(cr, 0, -26, 5.5, 18);
        cairo_restore(cr);
        fillSoft(cr, (i % 2 ? c : acc));
    }
    rrect(cr, 44, 28, 42, 8, 4);
    fillSoft(cr, Col::hex(0xFFE08A));
    ellipse(cr, 65, 32, 3.4, 3.4);
    fillSoft(cr, c.darker(0.8));
}

}  // namespace

Col skinTone(int tone) {
    static const uint32_t tones[6] = {0xFBE3D3, 0xF3C9A5, 0xE0AC80, 0xC68A5A, 0x9A6238, 0x6B4126};
    // In C++ the remainder of a negative number is negative, so 6 is added before the second
    // remainder. Tone 6 wraps to 0 and tone -1 to 5, and the index stays inside the table.
    return Col::hex(tones[((tone % 6) + 6) % 6]);
}

// One natural hair colour for each skin tone, with the same wrap-around as skinTone. drawBody uses
// it for the eyebrows and styleColour for the default hair, so the two agree for a given tone.
Col hairColourForTone(int tone) {
    static const uint32_t hair[6] = {0xF0CE6E, 0xA5683A, 0x7A3B22, 0x4E3022, 0x2E201A, 0x231715};
    return Col::hex(hair[((tone % 6) + 6) % 6]);
}

// An item counts as a pet when its name contains "_pet_Item"; the two longer names contain that
// text as well. kindOf asks this first, so the name outranks the type number.
bool isPet(const std::string& name) {
    return contains(name, "Newyork_pet_Item") || contains(name, "Xmas_christmas_pet_Item") ||
           contains(name, "_pet_Item");
}

// Tells whether an item sits on the head or neck. The answer goes through kindOf, so a kimono
// hairpin or a carnival headdress counts even if its type number says otherwise. A new Kind is
// treated as not belonging here until it is listed.
bool headPiece(const WearSpec& spec) {
    switch (kindOf(spec)) {
        case Kind::Hair:
        case Kind::Hat:
        case Kind::Glasses:
        case Kind::Blush:
        case Kind::EyeShadow:
        case Kind::Lips:
        case Kind::Earrings:
        case Kind::HairBow:
        case Kind::Kanzashi:
        case Kind::Headdress:
        case Kind::Necklace:
        case Kind::Scarf:
            return true;
        default:
            return false;
    }
}

namespace {

// One shoe in profile, toe to the right, sole on y = base.
void shoeProfile(cairo_t* cr, double x, double base, double len, int v, const Col& c, const Col& acc) {
    // Every measure derives from len, so the shoe scales with the picture. A len of 100 gives a
    // height unit of 45 and a boot shaft 99 tall.
    double hgt = len * 0.45;
    bool heel = v == 0 || v == 3;
    cairo_new_sub_path(cr);
    if (v == 1) {  // boot
        cairo_move_to(cr, x, base);
        cairo_line_to(cr, x, base - hgt * 2.2);
        cairo_line_to(cr, x + len * 0.38, base - hgt * 2.2);
        cairo_line_to(cr, x + len * 0.42, base - hgt * 0.8);
        cairo_curve_to(cr, x + len * 0.7, base - hgt * 0.75, x + len, base - hgt * 0.6, x + len,
                       base - hgt * 0.15);
        cairo_line_to(cr, x + len, base);
    } else if (heel) {
        cairo_move_to(cr, x, base - hgt * 1.1);
        cairo_curve_to(cr, x + len * 0.2, base - hgt * 1.2, x + len * 0.3, base - hgt * 0.9, x + len * 0.45,
                       base - hgt * 0.5);
        cairo_curve_to(cr, x + len * 0.7, base - hgt * 0.55, x + len, base - hgt * 0.4, x + len,
                       base - hgt * 0.05);
        // From the toe the outline runs back along the sole to the middle, rises under the arch
        // and comes down again as a narrow heel, only 0.08 of len wide where it meets the ground.
        cairo_line_to(cr, x + len * 0.5, base);
        cairo_curve_to(cr, x + len * 0.3, base - hgt * 0.3, x + len * 0.15, base - hgt * 0.55, x + len * 0.12,
                       base - hgt * 0.6);
        cairo_line_to(cr, x + len * 0.1, base);
        cairo_line_to(cr, x + len * 0.02, base);
    } else {  // sneaker
        cairo_move_to(cr, x, base);
        cairo_curve_to(cr, x - len * 0.04, base - hgt * 0.6, x + len * 0.05, base - hgt * 1.05, x + len * 0.3,
                       base - hgt);
        cairo_curve_to(cr, x + len * 0.55, base - hgt * 0.75, x + len, base - hgt * 0.6, x + len,
                       base - hgt * 0.1);
        cairo_line_to(cr, x + len, base);
    }
    cairo_close_path(cr);
    fillSoft(cr, c, 1.6);
    if (v == 2) {
        rrect(cr, x - 1, base - hgt * 0.22, len + 2, hgt * 0.28, hgt * 0.12);
        fillSoft(cr, Col::hex(0xFFFFFF), 1.2);
        for (int i = 0; i < 3; ++i)
            line(cr, x + len * (0.32 + i * 0.1), base - hgt * 0.85 + i * 2.5, x + len * (0.4 + i * 0.1),
                 base - hgt * 0.95 + i * 2.5, Col::hex(0xFFFFFF), 1.4);
    } else if (v == 1) {
        rrect(cr, x - 1, base - hgt * 2.3, len * 0.42, hgt * 0.3, 2);
        fillSoft(cr, acc, 1.2);
    } else if (v == 3) {
        ellipse(cr, x + len * 0.55, base - hgt * 0.5, 3.2, 2.4);
        fillSoft(cr, acc, 1);
    }
}

}  // namespace

// Draws certain items by themselves instead of on the figure, within a picture of w by h. A false
// result comes back before anything is drawn, which tells the caller that this kind has no
// separate shop drawing.
bool drawShopView(cairo_t* cr, const WearSpec& spec, int style, double w, double h) {
    Kind k = kindOf(spec);
    // The shoe drawing at the end has no test of its own and takes whatever passes this check and
    // matches no branch. A kind added here without its own branch would come out as shoes.
    if (k != Kind::Shoes && k != Kind::Bracelet && k != Kind::Blush && k != Kind::EyeShadow &&
        k != Kind::Lips)
        return false;
    Col c = styleColour(spec, style);
    // The same formula as in drawWorn, which keeps trims alike in the shop and on the figure.
    // drawWorn also swaps in a darker shade when this colour comes too close to the main one.
    Col acc = paletteColour(spec.hash / 7 + 3 + uint32_t(style) * 5 + 2);
    Col gold = Col::hex(0xE8C46A), case_ = Col::hex(0xF7F1FA);
    if (k == Kind::Lips) {  // a lipstick, uncapped, its cap beside it
        double cx = w * 0.42, base = h * 0.8;
        rrect(cr, cx - 14, base - 50, 28, 50, 5);
        fillSoft(cr, case_.mix(c, 0.25), 1.6);
        rrect(cr, cx - 11, base - 66, 22, 18, 3);
        fillSoft(cr, gold, 1.4);
        cairo_new_sub_path(cr);
        // The lipstick's tip is slanted: its left side ends 88 above the base and its right side
        // 100.
        cairo_move_to(cr, cx - 8, base - 66);
        cairo_line_to(cr, cx - 8, base - 88);
        cairo_line_to(cr, cx + 8, base - 100);
        cairo_line_to(cr, cx + 8, base - 66);
        cairo_close_path(cr);
        fillSoft(cr, c, 1.4);
        rrect(cr, w * 0.66, base - 56, 24, 56, 5);
        fillSoft(cr, case_.mix(c, 0.25), 1.6);
        rrect(cr, w * 0.66 + 4, base - 50, 4, 40, 2);
        fillOnly(cr, Col{1, 1, 1, 0.6});
        return true;
    }
    if (k == Kind::Blush || k == Kind::EyeShadow) {  // an open compact
        double cx = w / 2, cy = h * 0.56;
        ellipse(cr, cx, cy - 34, 40, 22);  // the mirror lid
        fillSoft(cr, gold, 1.6);
        ellipse(cr, cx, cy - 34, 32, 16);
        fillOnly(cr, Col::hex(0xDFF1FA));
        ellipse(cr, cx, cy + 14, 44, 28);
        fillSoft(cr, case_.mix(acc, 0.2), 1.8);
        if (k == Kind::Blush) {
            ellipse(cr, cx, cy + 14, 30, 18);
            fillSoft(cr, c, 1.4);
            heartPath(cr, cx, cy + 14, 8);
            fillOnly(cr, Col{1, 1, 1, 0.35});
        } else {
            for (int i = 0; i < 4; ++i) {
                // The four pans show the item's colour, a lighter and a darker shade of it, and
                // the accent. They stand 16 apart, from 24 left of the centre to 24 right of it.
                Col pan = i == 0 ? c : i == 1 ? c.lighter(0.4) : i == 2 ? c.darker(0.75) : acc;
                ellipse(cr, cx - 24 + i * 16, cy + 14, 7.5, 7.5);
                fillSoft(cr, pan, 1.2);
            }
        }
        return true;
    }
    if (k == Kind::Bracelet) {  // one bangle, seen a little from above, with its gems
        // The band is stroked twice along the same ellipse, 9 wide in a dark shade and then 6.5
        // wide in the main colour, leaving a rim of 1.25 on each edge. The ellipse must be added
        // again because the first stroke uses it up.
        ellipse(cr, w / 2, h / 2 + 4, w * 0.34, h * 0.2);
        setCol(cr, c.darker(0.65));
        cairo_set_line_width(cr, 9);
        cairo_stroke(cr);
        ellipse(cr, w / 2, h / 2 + 4, w * 0.34, h * 0.2);
        setCol(cr, c);
        cairo_set_line_width(cr, 6.5);
        cairo_stroke(cr);
        for (int i = 0; i < 7; ++i) {
            // The angles run from 0.15 pi to 0.85 pi, the lower half of the ellipse in y-down
            // space, so the gems sit on the side of the bangle facing the viewer.
            double a = M_PI * (0.15 + 0.7 * i / 6.0);
            ellipse(cr, w / 2 + std::cos(a) * w * 0.34, h / 2 + 4 + std::sin(a) * h * 0.2, 4.2, 4.2);
            fillSoft(cr, i % 2 ? acc : Col::hex(0xFFE08A), 1);
        }
        return true;
    }
    int v = int(spec.hash % 4);
    double len = w * 0.52;
    // The far shoe is painted first, darker, higher and further right; the near one then overlaps
    // it, which gives the pair its depth.
    shoeProfile(cr, w * 0.3, h * 0.6, len, v, c.darker(0.9), acc);
    shoeProfile(cr, w * 0.14, h * 0.68, len, v, c, acc);
    return true;
}

// Sorts items into three framings: 0 for things on the face or ears, 1 for neckwear and 2 for the
// rest, including hair and hats. Not every headPiece item gets a close framing.
int headFraming(const WearSpec& spec) {
    switch (kindOf(spec)) {
        case Kind::Blush:
        case Kind::EyeShadow:
        case Kind::Lips:
        case Kind::Glasses:
        case Kind::Earrings:
            return 0;
        case Kind::Necklace:
        case Kind::Scarf:
            return 1;
        default:
            return 2;
    }
}

// Picks an item's main colour, trying default clothing first, then hair, then pets, then the
// general palette. The default check has to come first, since default hair would otherwise take
// its colour from hairPalette instead of the skin tone.
Col styleColour(const WearSpec& spec, int style) {
    // rfind limited to position 0 is a starts-with test. A match also means the name is not empty,
    // which name.back() below depends on.
    if (spec.name.rfind("Default_Item", 0) == 0) {
        // Default clothing follows the skin tone (style n is tone n).
        static const uint32_t tops[6] = {0xF7B6D2, 0xB9E0F5, 0xC9E7A7, 0xFFD9A0, 0xD5C2F2, 0xFFC2B0};
        static const uint32_t lips[6] = {0xE68A9A, 0xDC7C8A, 0xC96B78, 0xB05A66, 0x8E4450, 0x7A3844};
        static const uint32_t pants[6] = {0x8FB8E8, 0x7FA7DA, 0x9C8FD8, 0x6F9BD1, 0x7C8FC9, 0x8A7CC0};
        int t = ((style % 6) + 6) % 6;
        // The last character of the name tells the default pieces apart: 1 is hair, 2 the top, 3
        // the lips, and any other ending the trousers.
        switch (spec.name.back()) {
            case '1':
                return hairColourForTone(t);
            case '2':
                return Col::hex(tops[t]);
            case '3':
                return Col::hex(lips[t]);
            default:
                return Col::hex(pants[t]);
        }
    }
    if (kindOf(spec) == Kind::Hair) {
        const auto& p = hairPalette();
        // The hash sets the starting colour and each style moves on by 3. As 3 and the list's size
        // of 10 share no factor, ten styles in a row are all different: a start of 7 continues
        // with 0, 3 and 6.
        return p[(spec.hash % p.size() + size_t(style) * 3) % p.size()];
    }
    if (kindOf(spec) == Kind::Pet) {
        static const uint32_t fur[] = {0xF5E6D0, 0xC89F7A, 0xFFFFFF, 0x9E8E80, 0xF2C6A0, 0x6E5A4E};
        // Neighbouring styles simply take the next fur colour, so the sequence repeats after six.
        return Col::hex(fur[(spec.hash + uint32_t(style)) % 6]);
    }
    // Consecutive styles step through the palette by a stride coprime to its size.
    const auto& p = stylePalette();
    return p[(spec.hash % p.size() + size_t(style) * 5) % p.size()];
}

// Paints the bare figure from back to front. Torso and neck cover the tops of the limbs, underwear
// goes over the torso, and the head hides the top of the neck. Reordering the blocks would expose
// outlines at the joints.
void drawBody(cairo_t* cr, int tone, bool withMouth) {
    Col skin = skinTone(tone);
    // This local name hides the line() helper inside the function, so strokes here are built with
    // cairo calls directly.
    Col line = skin.darker(0.72);
    // legs
    for (int side = 0; side < 2; ++side) {
        std::vector<Pt> leg = side ? mirrored(kLegL) : kLegL;
        limbPath(cr, leg, kLegW);
        fillSoftOutline(cr, skin, line, 1.2);
        double cx = side ? mirrorX(57) : 57;
        footShape(cr, cx, !side, 0);
        fillSoftOutline(cr, skin, line, 1.2);
    }
    // arms
    for (int side = 0; side < 2; ++side) {
        std::vector<Pt> arm = side ? mirrored(kArmL) : kArmL;
        limbPath(cr, arm, kArmW);
        fillSoftOutline(cr, skin, line, 1.2);
        ellipse(cr, side ? mirrorX(37) : 37, 174, 4.6, 6.2);
        fillSoftOutline(cr, skin, line, 1.2);
    }
    // neck and torso
    rrect(cr, 59.5, 64, 11, 24, 4);
    fillSoftOutline(cr, skin, line, 1.2);
    torsoPath(cr);
    fillSoftOutline(cr, skin, line, 1.2);
    // modest underwear in soft white
    Col under = Col::hex(0xFFF4F8);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 47, 104);
    cairo_curve_to(cr, 55, 100, 75, 100, 83, 104);
    cairo_curve_to(cr, 84, 112, 82, 118, 80, 120);
    cairo_curve_to(cr, 70, 123, 60, 123, 50, 120);
    cairo_curve_to(cr, 48, 118, 46, 112, 47, 104);
    cairo_close_path(cr);
    fillSoftOutline(cr, under, under.darker(0.82), 1);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 47, 160);
    cairo_curve_to(cr, 58, 164, 72, 164, 83, 160);
    cairo_curve_to(cr, 84, 168, 82, 172, 80, 174);
    cairo_curve_to(cr, 72, 178, 68, 180, 65, 182);
    cairo_curve_to(cr, 62, 180, 58, 178, 50, 174);
    cairo_curve_to(cr, 48, 172, 46, 168, 47, 160);
    cairo_close_path(cr);
    fillSoftOutline(cr, under, under.darker(0.82), 1);
    // head
    ellipse(cr, 44.5, 52, 3.5, 5);
    fillSoftOutline(cr, skin, line, 1.2);
    ellipse(cr, 85.5, 52, 3.5, 5);
    fillSoftOutline(cr, skin, line, 1.2);
    ellipse(cr, 65, 47, 21, 23.5);
    fillSoftOutline(cr, skin, line, 1.3);
    // face: big friendly eyes
    for (int side = 0; side < 2; ++side) {
        double ex = side ? 73.5 : 56.5;
        ellipse(cr, ex, 51, 4.2, 5.2);
        fillOnly(cr, Col::hex(0xFFFFFF));
        ellipse(cr, ex, 51.8, 3.2, 4.2);
        fillOnly(cr, Col::hex(0x5A3C2E));
        ellipse(cr, ex, 52.2, 1.7, 2.4);
        fillOnly(cr, Col::hex(0x22140F));
        ellipse(cr, ex + 1.2, 50, 1.1, 1.1);
        fillOnly(cr, Col::hex(0xFFFFFF));
        cairo_new_sub_path(cr);
        cairo_arc(cr, ex, 51.5, 5.2, 1.1 * M_PI, 1.9 * M_PI);
        setCol(cr, Col::hex(0x2A1A14));
        cairo_set_line_width(cr, 1.3);
        cairo_stroke(cr);
        cairo_new_sub_path(cr);
        cairo_arc(cr, ex, 47, 6, 1.25 * M_PI, 1.75 * M_PI);
        // The eyebrows take the hair colour that goes with the skin tone, not that of any hair
        // item worn on top.
        setCol(cr, hairColourForTone(tone).darker(0.8).alpha(0.8));
        cairo_set_line_width(cr, 1.1);
        cairo_stroke(cr);
    }
    // nose and cheeks
    cairo_new_sub_path(cr);
    cairo_arc(cr, 65, 57, 1.6, 0.2 * M_PI, 0.8 * M_PI);
    setCol(cr, line);
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
    ellipse(cr, 52, 59, 3.6, 2.2);
    ellipse(cr, 78, 59, 3.6, 2.2);
    fillOnly(cr, Col::hex(0xF28DA0, 0.28));
    // Without the mouth the space around (65,60) stays bare, which is where drawWorn places the
    // Lips shape. Drawing both would stack one mouth on the other.
    if (withMouth) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, 65, 60.5, 3.4, 0.15 * M_PI, 0.85 * M_PI);
        setCol(cr, Col::hex(0xC95C6A));
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
    }
}

// A plain bust in one grey for showing items without a full figure. Neck and head use the same
// numbers as drawBody, so anything drawWorn places on head or neck fits here unchanged; the two
// functions must be altered together.
void drawMannequin(cairo_t* cr) {
    Col m = Col::hex(0xE7EAF2);
    rrect(cr, 59.5, 64, 11, 24, 4);
    fillSoft(cr, m, 1);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 59, 82);
    cairo_curve_to(cr, 50, 86, 42, 86, 40, 100);
    cairo_curve_to(cr, 44, 108, 86, 108, 90, 100);
    cairo_curve_to(cr, 88, 86, 80, 86, 71, 82);
    cairo_close_path(cr);
    fillSoft(cr, m, 1);
    ellipse(cr, 65, 47, 21, 23.5);
    fillSoft(cr, m, 1);
    for (int side = 0; side < 2; ++side) {  // closed, smiling eyes
        cairo_new_sub_path(cr);
        cairo_arc(cr, side ? 73.5 : 56.5, 50, 4, 0.15 * M_PI, 0.85 * M_PI);
        setCol(cr, m.darker(0.6));
        cairo_set_line_width(cr, 1.1);
        cairo_stroke(cr);
    }
}

// Draws one item onto the figure. Part::Back paints the layer behind the body and returns; any
// other part goes through the switch that paints the front. An item with both layers takes two
// calls, one on either side of drawBody.
void drawWorn(cairo_t* cr, const WearSpec& spec, int style, Part part) {
    Col c = styleColour(spec, style);
    Col acc = paletteColour(spec.hash / 7 + 3 + uint32_t(style) * 5 + 2);
    // An accent with the same red and green as the main colour would make trims vanish into the
    // cloth, so a darker shade of that colour replaces it.
    if (acc.r == c.r && acc.g == c.g) acc = c.darker(0.8);
    uint32_t h = spec.hash;
    Kind k = kindOf(spec);
    if (part == Part::Back) {
        if (k == Kind::Hair || spec.name == "Tokyo_sweet_lady_Item01" ||
            contains(spec.name, "slot_machine_Item01")) {
            // The two named items are not hair, so their own colour belongs to a garment. Their
            // back hair takes an entry of hairPalette chosen by the hash instead.
            drawHairBack(cr, k == Kind::Hair ? c : hairPalette()[h % hairPalette().size()], h);
        } else if (contains(spec.name, "carnivaldress_Cat6")) {
            // the carnival shorts' feather bustle, low behind the hips (not a second pair of wings)
            drawWings(cr, c, acc, 30, 168);
        } else if (contains(spec.name, "carnival") || contains(spec.name, "rio") ||
                   contains(spec.name, "Rio_")) {
            drawWings(cr, c, acc, 52, 120);
        } else if (k == Kind::Necklace) {
            // the garland's strand behind the neck, showing over the shoulders (a cape read
            // as a floor-length cloak behind a girl wearing a necklace)
            for (int i = 0; i <= 10; ++i) {
                double a = M_PI * i / 10.0;
                // Eleven beads arch upwards, from y 86 at the ends to 81 in the middle.
                // drawNecklace's chain hangs down in front, so together the two read as a loop
                // around the neck.
                ellipse(cr, 65 - 13 * std::cos(a), 86 - 5 * std::sin(a), 2.6, 2.6);
                fillSoft(cr, c.darker(0.9), 0.6);
            }
        } else if (k == Kind::Bag) {
            // a backpack behind the shoulders, its sides showing beside the body
            rrect(cr, 35, 90, 60, 62, 12);
            fillSoftOutline(cr, c.darker(0.9), c.darker(0.6), 1.4);
        } else {
            // cape / long train behind the figure
            cairo_new_sub_path(cr);
            cairo_move_to(cr, 48, 86);
            cairo_curve_to(cr, 30, 140, 24, 200, 20, 256);
            cairo_curve_to(cr, 50, 262, 80, 262, 110, 256);
            cairo_curve_to(cr, 106, 200, 100, 140, 82, 86);
            cairo_close_path(cr);
            fillSoft(cr, c.darker(0.85));
        }
        return;
    }
    // There is no default, and each Kind has its case. A new Kind without one would silently draw
    // nothing, though compilers can warn about the missing value.
    switch (k) {
        case Kind::Hair:
            drawHairFront(cr, c, h, false);
            break;
        case Kind::Necklace:
            drawNecklace(cr, c, h);
            break;
        case Kind::Blush:
            // The same cheek centres as in drawBody but slightly larger ellipses, so the colour
            // covers the figure's own pale blush.
            ellipse(cr, 52, 59, 4.5, 2.8);
            ellipse(cr, 78, 59, 4.5, 2.8);
            fillOnly(cr, c.alpha(0.55));
            break;
        case Kind::Shoes:
            drawShoes(cr, c, h, acc);
            break;
        case Kind::Top:
            drawTop(cr, c, h, acc);
            break;
        case Kind::Dress:
            drawDress(cr, c, h, acc, spec);
            break;
        // Subtracting the remainder and adding 2 moves the hash to a value that drawBottom reads
        // as shorts, while colours and most other choices stay as they were. A hash of 100 becomes
        // 101, and 101 % 3 is 2.
        case Kind::Bottom:
            // The carnival builder's bottoms are its shorts category: always the shorts cut.
            drawBottom(cr, c, contains(spec.name, "carnivaldress_Cat6") ? h - h % 3 + 2 : h, acc);
            break;
        case Kind::Bag:
            drawBag(cr, c, h, acc);
            break;
        case Kind::Backdrop:
            drawBackdrop(cr, c, h, acc);
            break;
        case Kind::Bracelet:
            for (int side = 0; side < 2; ++side) {
                rrect(cr, (side ? mirrorX(37) : 37) - 4.5, 163, 9, 4, 2);
                fillSoft(cr, c);
            }
            break;
        case Kind::Hat:
            drawHat(cr, c, h, acc, spec);
            break;
        case Kind::Glasses:
            drawGlasses(cr, c, h);
            break;
        case Kind::EyeShadow:
            for (int side = 0; side < 2; ++side) {
                double ex = side ? 73.5 : 56.5;
                cairo_new_sub_path(cr);
                // The shadow is a crescent: the outer arc runs one way over the eye and a smaller
                // arc, slightly lower, runs back. The second has to go in the negative direction,
                // or the path would sweep round the lower lid as well.
                cairo_arc(cr, ex, 51, 6.2, 1.05 * M_PI, 1.95 * M_PI);
                cairo_arc_negative(cr, ex, 51.5, 5, 1.9 * M_PI, 1.1 * M_PI);
                cairo_close_path(cr);
                fillOnly(cr, c.alpha(0.8));
                line(cr, ex + (side ? 5 : -5), 48, ex + (side ? 7.5 : -7.5), 46, Col::hex(0x2A1A14), 1.1);
            }
            break;
        case Kind::Lips:
            cairo_new_sub_path(cr);
            cairo_move_to(cr, 60.5, 61);
            cairo_curve_to(cr, 62, 59, 64, 59.5, 65, 60.2);
            cairo_curve_to(cr, 66, 59.5, 68, 59, 69.5, 61);
            cairo_curve_to(cr, 67.5, 64.5, 62.5, 64.5, 60.5, 61);
            cairo_close_path(cr);
            fillSoft(cr, c, 0.7);
            break;
        case Kind::Scarf:
            drawScarf(cr, c, h, acc);
            break;
        case Kind::Socks:
            drawSocks(cr, c, h, acc);
            break;
        case Kind::Jacket:
            drawJacket(cr, c, h, acc);
            break;
        case Kind::HandHeld:  // a flower bouquet / fan in the left hand
            for (int i = 0; i < 5; ++i) {
                // Five blossoms in two rows, three at x 30, 36 and 42 and two beneath them at 30
                // and 36. The stem is drawn last and runs down through the hand at (37,174).
                ellipse(cr, 30 + (i % 3) * 6, 160 + (i / 3) * 6, 4, 4);
                fillSoft(cr, i % 2 ? c : acc);
            }
            line(cr, 36, 168, 37, 182, Col::hex(0x6BAF6B), 2);
            break;
        case Kind::Belt:
            rrect(cr, 50, 137, 30, 6, 2);
            fillSoft(cr, c);
            rrect(cr, 61, 136, 8, 8, 2);
            fillSoft(cr, Col::hex(0xFFE08A));
            break;
        case Kind::Earrings:
            for (int side = 0; side < 2; ++side) {
                // The ear centres from drawBody. The wire starts at the bottom of the ear and the
                // star hangs from it.
                double ex = side ? 85.5 : 44.5;
                line(cr, ex, 56, ex, 61, Col::hex(0xE8C46A), 1);
                starPath(cr, ex, 63, 3.2);
                fillSoft(cr, c, 0.7);
            }
            break;
        case Kind::HairBow:
            for (int s = -1; s <= 1; s += 2) {
                cairo_new_sub_path(cr);
                cairo_move_to(cr, 76, 24);
                cairo_line_to(cr, 76 + s * 10, 17);
                cairo_line_to(cr, 76 + s * 10, 31);
                cairo_close_path(cr);
                fillSoft(cr, c);
            }
            ellipse(cr, 76, 24, 3, 3);
            fillSoft(cr, acc);
            break;
        case Kind::Pet:
            drawPet(cr, c, h);
            break;
        case Kind::Kimono:
            drawKimono(cr, c, h, acc);
            break;
        case Kind::Obi:
            drawObi(cr, c, h, acc);
            break;
        case Kind::Geta:
            drawGeta(cr, c, acc);
            break;
        case Kind::Kanzashi:
            drawKanzashi(cr, c, h, acc);
            break;
        case Kind::Wings:
            drawWings(cr, c, acc, 40, 100);
            break;
        case Kind::Headdress:
            drawHeaddress(cr, c, acc);
            break;
    }
}

void drawStand(cairo_t* cr, double w, double h) {
    // A slim rim that ends well above the picture's bottom, leaving room for the button below.
    ellipse(cr, w / 2, h * 0.46, w * 0.47, h * 0.32);
    fillSoft(cr, Col::hex(0xE9B8D2), 1.4);
    ellipse(cr, w / 2, h * 0.40, w * 0.47, h * 0.32);
    fillSoft(cr, Col::hex(0xFFE3F0), 1.4);
    ellipse(cr, w / 2, h * 0.40, w * 0.36, h * 0.21);
    fillOnly(cr, Col::hex(0xFFFFFF, 0.5));
}

// Paints a soft oval filling a w by h box whose corner is the current origin. Neither size may be
// zero, because cairo rejects a scale that cannot be inverted and the context then stays in an
// error state.
void drawShadow(cairo_t* cr, double w, double h) {
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    // Scaling lets a round gradient of radius 1 become an ellipse. Cairo ties a source pattern to
    // the transform in force when it is set, so cairo_set_source has to come before the restore.
    cairo_scale(cr, w / 2, h / 2);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.25, 0.12, 0.3, 0.38);
    cairo_pattern_add_color_stop_rgba(p, 0.6, 0.25, 0.12, 0.3, 0.22);
    // The last stop keeps the colour and drops only the opacity to 0, so the shadow fades out
    // without a visible edge or a change of tint.
    cairo_pattern_add_color_stop_rgba(p, 1, 0.25, 0.12, 0.3, 0);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this gives up only the one from
    // creation.
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

// Draws a white shirt with a grey outline. cut 1 is a tank top, 2 has long sleeves, 3 is cropped,
// and any other value is the ordinary short-sleeved shirt. Sleeves come first so that the body
// overlaps them at the shoulder.
void drawTeeShirt(cairo_t* cr, int cut, bool shopView) {
    (void)shopView;
    Col w = Col::hex(0xFFFFFF);
    Col o = Col::hex(0xB8B8C0);
    int sleeveLen = cut == 1 ? 0 : cut == 2 ? 2 : 1;
    // torsoPath puts the middle of the hem 2 lower, so the cropped shirt ends at y 152 there and
    // the others that use it at 166.
    double hem = cut == 3 ? 150 : 164;
    if (sleeveLen) {
        for (int side = 0; side < 2; ++side) {
            std::vector<Pt> arm = side ? mirrored(kArmL) : kArmL;
            if (sleeveLen == 1)
                limbPath(cr, {arm[0], {(arm[0].x + arm[1].x) / 2, (arm[0].y + arm[1].y) / 2 - 4}}, {14, 13});
            else
                limbPath(cr, arm, {13, 11, 9.5});
            fillSoftOutline(cr, w, o, 1.3);
        }
    }
    if (cut == 1) {  // tank
        line(cr, 53, 83, 54, 98, o, 4.4);
        line(cr, 77, 83, 76, 98, o, 4.4);
        line(cr, 53, 83, 54, 98, w, 3);
        line(cr, 77, 83, 76, 98, w, 3);
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 47, 98);
        cairo_curve_to(cr, 56, 92, 74, 92, 83, 98);
        cairo_curve_to(cr, 84, 112, 80, 128, 78, 142);
        cairo_curve_to(cr, 79, 150, 85, 158, 85, hem);
        cairo_curve_to(cr, 72, hem + 4, 58, hem + 4, 45, hem);
        cairo_curve_to(cr, 45, 158, 51, 150, 52, 142);
        cairo_curve_to(cr, 50, 128, 46, 112, 47, 98);
        cairo_close_path(cr);
    } else {
        torsoPath(cr, hem);
    }
    fillSoftOutline(cr, w, o, 1.3);
    cairo_new_sub_path(cr);
    // Long sleeves come with a round neckline and the other cuts, the tank included, with a V. It
    // is only a line drawn on the filled shirt, not an opening like the one bodice cuts.
    if (cut == 2)
        cairo_arc(cr, 65, 78, 8, 0.1 * M_PI, 0.9 * M_PI);
    else {
        cairo_move_to(cr, 58, 81);
        cairo_line_to(cr, 65, 92);
        cairo_line_to(cr, 72, 81);
    }
    setCol(cr, o);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
}

// Draws print number d centred on (cx,cy) at a size of about s. The last digit of d picks the
// motif, and larger numbers add a ring around it, so ten drawings serve all the designs.
void drawTeeDesign(cairo_t* cr, int d, double cx, double cy, double s) {
    Col a = paletteColour(uint32_t(d) * 3 + 1), b = paletteColour(uint32_t(d) * 7 + 4);
    Col ink = Col::hex(0x3E4C6E);
    double r = s / 2;
    switch (d % 10) {
        case 0:
            heartPath(cr, cx, cy, r * 0.9);
            fillSoftOutline(cr, a, ink, 1.2);
            break;
        case 1:
            starPath(cr, cx, cy, r);
            fillSoftOutline(cr, Col::hex(0xFFD166), ink, 1.2);
            break;
        case 2:  // rainbow
            for (int i = 0; i < 4; ++i) {
                cairo_new_sub_path(cr);
                // Four half circles with radii r, 0.8 r, 0.6 r and 0.4 r, each 0.2 r thick, so
                // that every band touches the next without a gap.
                cairo_arc(cr, cx, cy + r * 0.5, r - i * r * 0.2, M_PI, 2 * M_PI);
                setCol(cr, paletteColour(uint32_t(i) * 2 + uint32_t(d)));
                cairo_set_line_width(cr, r * 0.2);
                cairo_stroke(cr);
            }
            break;
        case 3:  // smiley
            ellipse(cr, cx, cy, r, r);
            fillSoftOutline(cr, Col::hex(0xFFD166), ink, 1.2);
            ellipse(cr, cx - r * 0.35, cy - r * 0.2, r * 0.1, r * 0.16);
            ellipse(cr, cx + r * 0.35, cy - r * 0.2, r * 0.1, r * 0.16);
            fillOnly(cr, ink);
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx, cy + r * 0.05, r * 0.5, 0.15 * M_PI, 0.85 * M_PI);
            setCol(cr, ink);
            cairo_set_line_width(cr, 1.4);
            cairo_stroke(cr);
            break;
        case 4:  // flower
            for (int i = 0; i < 6; ++i) {
                double an = i * M_PI / 3;
                ellipse(cr, cx + std::cos(an) * r * 0.5, cy + std::sin(an) * r * 0.5, r * 0.38, r * 0.38);
            }
            fillSoftOutline(cr, a, a.darker(0.7), 1);
            ellipse(cr, cx, cy, r * 0.3, r * 0.3);
            fillSoftOutline(cr, Col::hex(0xFFD166), ink, 1);
            break;
        case 5:  // cherries
            // The stems go first so that the cherries cover their lower ends; both meet at one
            // point above.
            line(cr, cx - r * 0.4, cy + r * 0.2, cx, cy - r * 0.8, Col::hex(0x6BAF6B), 1.6);
            line(cr, cx + r * 0.4, cy + r * 0.2, cx, cy - r * 0.8, Col::hex(0x6BAF6B), 1.6);
            ellipse(cr, cx - r * 0.4, cy + r * 0.45, r * 0.35, r * 0.35);
            ellipse(cr, cx + r * 0.4, cy + r * 0.45, r * 0.35, r * 0.35);
            fillSoftOutline(cr, Col::hex(0xE0405E), ink, 1);
            break;
        case 6:  // lightning bolt
            cairo_new_sub_path(cr);
            cairo_move_to(cr, cx + r * 0.2, cy - r);
            cairo_line_to(cr, cx - r * 0.5, cy + r * 0.1);
            cairo_line_to(cr, cx, cy + r * 0.1);
            cairo_line_to(cr, cx - r * 0.2, cy + r);
            cairo_line_to(cr, cx + r * 0.5, cy - r * 0.15);
            cairo_line_to(cr, cx, cy - r * 0.15);
            cairo_close_path(cr);
            fillSoftOutline(cr, b, ink, 1.2);
            break;
        case 7:  // cat face
            ellipse(cr, cx, cy + r * 0.1, r * 0.8, r * 0.7);
            cairo_move_to(cr, cx - r * 0.75, cy - r * 0.1);
            cairo_line_to(cr, cx - r * 0.6, cy - r * 0.95);
            cairo_line_to(cr, cx - r * 0.1, cy - r * 0.55);
            cairo_close_path(cr);
            cairo_move_to(cr, cx + r * 0.75, cy - r * 0.1);
            cairo_line_to(cr, cx + r * 0.6, cy - r * 0.95);
            cairo_line_to(cr, cx + r * 0.1, cy - r * 0.55);
            cairo_close_path(cr);
            fillSoftOutline(cr, b, ink, 1.2);
            ellipse(cr, cx - r * 0.3, cy, r * 0.08, r * 0.14);
            ellipse(cr, cx + r * 0.3, cy, r * 0.08, r * 0.14);
            fillOnly(cr, ink);
            break;
        case 8:  // music note
            ellipse(cr, cx - r * 0.4, cy + r * 0.6, r * 0.3, r * 0.22);
            ellipse(cr, cx + r * 0.5, cy + r * 0.4, r * 0.3, r * 0.22);
            fillOnly(cr, a.darker(0.7));
            line(cr, cx - r * 0.12, cy + r * 0.6, cx - r * 0.12, cy - r * 0.7, a.darker(0.7), 1.6);
            line(cr, cx + r * 0.78, cy + r * 0.4, cx + r * 0.78, cy - r * 0.9, a.darker(0.7), 1.6);
            line(cr, cx - r * 0.12, cy - r * 0.7, cx + r * 0.78, cy - r * 0.9, a.darker(0.7), 3);
            break;
        default:  // sun
            for (int i = 0; i < 8; ++i) {
                double an = i * M_PI / 4;
                line(cr, cx + std::cos(an) * r * 0.6, cy + std::sin(an) * r * 0.6, cx + std::cos(an) * r,
                     cy + std::sin(an) * r, Col::hex(0xFF9F80), 1.8);
            }
            ellipse(cr, cx, cy, r * 0.5, r * 0.5);
            fillSoftOutline(cr, Col::hex(0xFFD166), Col::hex(0xFF9F80), 1.2);
            break;
    }
    // Designs 11-25 add a second motif ring so that all 25 differ.
    if (d >= 10) {
        // d counts from 0, so design 11 is d = 10. The ring holds 3 to 7 motifs, stars below d =
        // 18 and hearts from there on. That switch separates designs ten apart: d = 14 and d = 24
        // are both flowers with seven motifs, but one has stars and the other hearts.
        int n = 3 + d % 5;
        for (int i = 0; i < n; ++i) {
            // Adding d to the angle, in radians, turns the ring differently for each design. The
            // motifs sit at 1.05 r, so they reach a little beyond the nominal size s, and the
            // caller needs to leave some margin.
            double an = i * 2 * M_PI / n + d;
            double x = cx + std::cos(an) * r * 1.05, y = cy + std::sin(an) * r * 1.05;
            if (d >= 18)
                heartPath(cr, x, y, r * 0.16);
            else
                starPath(cr, x, y, r * 0.2);
            fillSoftOutline(cr, d >= 18 ? b : a, ink, 0.8);
        }
    }
}

}  // namespace assetgen
