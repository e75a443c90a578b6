// Interface pictures: buttons and their pressed states, panels, popups, HUD pieces, the map,
// the wheel, the T-shirt designer's boxes and wheel, curtains, badges and icons.
#include <cmath>
#include <functional>

#include "City.h"
#include "Pack.h"
#include "Wear.h"

namespace assetgen {

namespace {

// Registers the game's interface pictures with a Plan: each gets a file name, a size and a cairo
// painter that draws it with vector shapes. The helpers at the top draw shared parts such as
// buttons, panels, coins and category symbols, and the painters combine them under one small
// pastel palette. planUi goes through the screens in turn and finishes by naming the street HUD's
// pictures for one packed sheet. planFallbackPicture then gives a generic badge to a name the plan
// does not hold yet, so it belongs after the dedicated pictures. Painters take what they need by
// copy, and nothing here is random, so positions and colours follow from loop counters and name
// hashes.
const Col kPink = Col::hex(0xF49AC1), kPinkDeep = Col::hex(0xE0709E), kLilac = Col::hex(0xC3A6F0),
          kSky = Col::hex(0x8FD3F4), kMint = Col::hex(0x7ED8C3), kGold = Col::hex(0xFFD166),
          kCream = Col::hex(0xFFF7FB), kInk = Col::hex(0x5A4A6E), kGreen = Col::hex(0x7CCB7A),
          kRed = Col::hex(0xF0707E);

// A glossy pill / rounded button; pressed buttons are darker and sit lower. `gloss` is the
// highlight's strength: keys with plain white text across it take a faint one.
void buttonShape(cairo_t* cr, double w, double h, const Col& c, bool pressed, double r = -1,
                 double gloss = 0.35) {
    // A negative radius asks for a pill, so the corner follows the height: a button 32 high gets
    // 15.
    if (r < 0) r = h / 2 - 1;
    // Callers that draw an icon on the button add this same 1.5 when pressed, so the icon sinks
    // with the face. Change the two together.
    double dy = pressed ? 1.5 : 0;
    // The dark base takes no dy, so it stays put while the face moves. On a button 32 high the
    // base ends at 30.5 and the face at 28.5, which shows a lip of 2. Pressed, the face ends at 30
    // and the lip shrinks to 0.5.
    rrect(cr, 1.5, 3 + 0, w - 3, h - 4.5, r);
    fillOnly(cr, c.darker(0.62).alpha(0.55));
    Col body = pressed ? c.darker(0.86) : c;
    rrect(cr, 1.5, 1.5 + dy, w - 3, h - 5, r);
    // The gradient runs over exactly the face's height and shifts with it, so pressing does not
    // slide the shading across the button.
    fillVGrad(cr, 1.5 + dy, h - 3.5 + dy, body.lighter(0.25), body);
    rrect(cr, 1.5, 1.5 + dy, w - 3, h - 5, r);
    setCol(cr, body.darker(0.7));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The highlight covers the top 38 % of the face, inset 5 from the sides. On a button 32 high
    // that is a strip about 10 high, and pressing halves its strength.
    rrect(cr, 5, 3.5 + dy, w - 10, (h - 5) * 0.38, r * 0.7);
    fillOnly(cr, Col{1, 1, 1, pressed ? gloss / 2 : gloss});
}

void roundButton(cairo_t* cr, double s, const Col& c, bool pressed, double gloss = 0.35) {
    // The radius is half the face's width: for a size of 44 the face is 41 wide and the radius
    // 20.5. The face is 2 points shorter than it is wide, which leaves room for the lip under it.
    // Its middle therefore lies one point above the picture's middle, at 21 for a size of 44, and
    // that is why icons are placed slightly high.
    buttonShape(cr, s, s, c, pressed, s / 2 - 1.5, gloss);
}

void panel(cairo_t* cr, double w, double h, const Col& c, double r = 18) {
    // The shadow is the panel's own outline moved down by 2, drawn first so that just its lower
    // edge shows. The 3 point margin leaves space for the outer half of the 3 wide frame stroke.
    rrect(cr, 3, 5, w - 6, h - 7, r);
    fillOnly(cr, Col{0.3, 0.15, 0.35, 0.25});
    rrect(cr, 3, 3, w - 6, h - 7, r);
    fillVGrad(cr, 3, h - 4, kCream, c.lighter(0.6));
    rrect(cr, 3, 3, w - 6, h - 7, r);
    setCol(cr, c.darker(0.8));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // The stitching runs 6 inside the frame on all four sides. Its radius is 5 smaller so that the
    // two curves stay roughly parallel at the corners.
    rrect(cr, 9, 9, w - 18, h - 19, r - 5);
    setCol(cr, c.alpha(0.6));
    cairo_set_line_width(cr, 1.4);
    // Four points of thread and three of gap. Cairo copies the array, so the temporary need not
    // outlive the call.
    cairo_set_dash(cr, (const double[]){4, 3}, 2, 0);
    cairo_stroke(cr);
    // The dash pattern stays on the context until it is changed. Without this reset, what a
    // painter strokes after the panel, such as the rings of the coins on the coin store's popup
    // button, would come out dashed.
    cairo_set_dash(cr, nullptr, 0, 0);
}

// A panel that carries white text (popups, the gate, the tutorial): a fill deep enough for
// white text without a shadow to read at 3:1 on any of the palette's colours, the same rounded
// frame and stitching as the light panels. A caption written across the top edge gets a gap
// `captionGap` wide in the stitching, so no line runs through its letters.
void textPanel(cairo_t* cr, double w, double h, const Col& c, double r = 18, double captionGap = 0) {
    rrect(cr, 3, 5, w - 6, h - 7, r);
    fillOnly(cr, Col{0.3, 0.15, 0.35, 0.3});
    rrect(cr, 3, 3, w - 6, h - 7, r);
    fillVGrad(cr, 3, h - 4, c.darker(0.72), c.darker(0.58));
    rrect(cr, 3, 3, w - 6, h - 7, r);
    setCol(cr, c.darker(0.45));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_save(cr);
    // The whole picture and the gap rectangle go into one path, and under the even-odd rule the
    // area covered twice drops out of the clip. For a width of 200 and a gap of 120, nothing is
    // drawn between x 40 and 160 down to y 16, which takes in the top stitching at y 9. With a gap
    // of 0 the stitching goes all the way round.
    if (captionGap > 0) {
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_rectangle(cr, (w - captionGap) / 2, 0, captionGap, 16);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(cr);
        // Cairo used the even-odd rule when it made the clip, so the rule can go back to normal
        // before the stitching is drawn.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    }
    rrect(cr, 9, 9, w - 18, h - 19, r - 5);
    setCol(cr, c.lighter(0.6).alpha(0.7));
    cairo_set_line_width(cr, 1.4);
    cairo_set_dash(cr, (const double[]){4, 3}, 2, 0);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    // Lifts the caption's clip. Otherwise whatever a painter drew later in the top middle of the
    // panel would be cut away.
    cairo_restore(cr);
}

void arrowLeft(cairo_t* cr, double cx, double cy, double s, const Col& c) {
    // The outline starts at the tip, 0.55 of the size left of centre, and runs clockwise round the
    // head and shaft. The head ends 0.15 right of centre and the shaft 0.55 right of it, so the
    // arrow is centred in its width: at size 24 it reaches 13.2 to either side.
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx - s * 0.55, cy);
    cairo_line_to(cr, cx + s * 0.15, cy - s * 0.55);
    cairo_line_to(cr, cx + s * 0.15, cy - s * 0.22);
    cairo_line_to(cr, cx + s * 0.55, cy - s * 0.22);
    cairo_line_to(cr, cx + s * 0.55, cy + s * 0.22);
    cairo_line_to(cr, cx + s * 0.15, cy + s * 0.22);
    cairo_line_to(cr, cx + s * 0.15, cy + s * 0.55);
    cairo_close_path(cr);
    fillSoftOutline(cr, c, c.darker(0.7), 1.2);
}

void tick(cairo_t* cr, double cx, double cy, double s, const Col& c) {
    cairo_move_to(cr, cx - s * 0.45, cy);
    cairo_line_to(cr, cx - s * 0.12, cy + s * 0.35);
    cairo_line_to(cr, cx + s * 0.5, cy - s * 0.38);
    setCol(cr, c.darker(0.6));
    cairo_set_line_width(cr, s * 0.3);
    // The path is kept so that the same line can be stroked again, narrower and in the real
    // colour, which leaves a dark rim. At size 32 the strokes are 9.6 and 5.76 wide, a rim of
    // about 1.9 on each side.
    cairo_stroke_preserve(cr);
    setCol(cr, c);
    cairo_set_line_width(cr, s * 0.18);
    cairo_stroke(cr);
}

void cross(cairo_t* cr, double cx, double cy, double s, const Col& c) {
    for (int i = 0; i < 2; ++i) {
        // The sign flips the bar: the first runs from top left to bottom right, the second from
        // bottom left to top right. The second is finished after the first, so its dark rim
        // crosses over the first bar's colour.
        double k = i ? -1 : 1;
        cairo_move_to(cr, cx - s * 0.4, cy - k * s * 0.4);
        cairo_line_to(cr, cx + s * 0.4, cy + k * s * 0.4);
        setCol(cr, c.darker(0.6));
        cairo_set_line_width(cr, s * 0.3);
        cairo_stroke_preserve(cr);
        setCol(cr, c);
        cairo_set_line_width(cr, s * 0.18);
        cairo_stroke(cr);
    }
}

void coin(cairo_t* cr, double cx, double cy, double r) {
    // A darker disc peeping out below the coin gives it thickness. Every measure here is a share
    // of the radius, so the 7 point pick-up and the 17 point challenge icon are the same drawing
    // at two scales.
    ellipse(cr, cx, cy + r * 0.12, r, r);
    fillOnly(cr, Col::hex(0xD9A23A));
    ellipse(cr, cx, cy, r, r);
    fillSoftOutline(cr, kGold, Col::hex(0xC98F2A), r * 0.12);
    ellipse(cr, cx, cy, r * 0.68, r * 0.68);
    setCol(cr, Col::hex(0xF2B84B));
    cairo_set_line_width(cr, r * 0.1);
    cairo_stroke(cr);
    text(cr, "$", cx, cy + r * 0.04, r * 1.05, Col::hex(0xC98F2A));
}

void gear(cairo_t* cr, double cx, double cy, double r, const Col& c) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < 16; ++i) {
        // Sixteen steps of 22.5 degrees alternate between the full radius and 0.78 of it, which
        // makes eight teeth. Each step adds two points at the same radius, so teeth and valleys
        // have flat ends. At radius 12 the valleys lie at about 9.4.
        double a = i * M_PI / 8, rr = i % 2 ? r * 0.78 : r;
        double a0 = a - M_PI / 16, a1 = a + M_PI / 16;
        cairo_line_to(cr, cx + std::cos(a0) * rr, cy + std::sin(a0) * rr);
        cairo_line_to(cr, cx + std::cos(a1) * rr, cy + std::sin(a1) * rr);
    }
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    // The hole runs against the direction of the teeth, so under the normal winding rule the two
    // cancel and the middle stays empty. With cairo_arc the middle would be filled in.
    cairo_arc_negative(cr, cx, cy, r * 0.35, 2 * M_PI, 0);
    cairo_close_path(cr);
    fillSoftOutline(cr, c, c.darker(0.7), 1);
}

void camera(cairo_t* cr, double cx, double cy, double s, const Col& c) {
    rrect(cr, cx - s * 0.5, cy - s * 0.3, s, s * 0.66, s * 0.12);
    fillSoftOutline(cr, c, c.darker(0.65), 1.2);
    // The viewfinder bump reaches 0.04 of the size down into the body, so no gap opens between
    // them. The lens comes after both shapes, and its white glint sits up and to the left of its
    // middle.
    rrect(cr, cx - s * 0.18, cy - s * 0.42, s * 0.36, s * 0.16, 2);
    fillSoftOutline(cr, c, c.darker(0.65), 1.2);
    ellipse(cr, cx, cy + s * 0.03, s * 0.22, s * 0.22);
    fillSoftOutline(cr, Col::hex(0x8FD3F4), c.darker(0.6), 1.4);
    ellipse(cr, cx - s * 0.06, cy - s * 0.03, s * 0.06, s * 0.06);
    fillOnly(cr, Col::hex(0xFFFFFF));
}

// A map pin with its hole punched in `hole` (the colour behind it).
void pin(cairo_t* cr, double cx, double cy, double s, const Col& c, const Col& hole) {
    cairo_new_sub_path(cr);
    // Both curves share the tip, half the size below the centre, and the top, half the size above
    // it. The caller therefore gives the middle of the pin, not the spot it points at.
    cairo_move_to(cr, cx, cy + s * 0.5);
    cairo_curve_to(cr, cx - s * 0.45, cy, cx - s * 0.4, cy - s * 0.5, cx, cy - s * 0.5);
    cairo_curve_to(cr, cx + s * 0.4, cy - s * 0.5, cx + s * 0.45, cy, cx, cy + s * 0.5);
    cairo_close_path(cr);
    fillSoftOutline(cr, c, c.darker(0.65), 1.2);
    // The hole is a painted disc, not a transparent one, so its colour has to match whatever lies
    // behind the pin.
    ellipse(cr, cx, cy - s * 0.17, s * 0.15, s * 0.15);
    fillSoftOutline(cr, hole, c.darker(0.65), 1);
}

void face(cairo_t* cr, double cx, double cy, double r, int tone) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Read from the bottom up: the point (65, 50) of the body drawing goes to the origin, is
    // scaled by r / 26, and then moves to the wanted centre. The order matters, since 65 and 50
    // are in the body's units and cx and cy in the picture's.
    cairo_scale(cr, r / 26, r / 26);
    cairo_translate(cr, -65, -50);
    WearSpec hair;
    hair.name = "Default_Item01";
    hair.type = 0;
    hair.hash = hashName(hair.name);
    // Only the head of the body is shown; clip to a circle.
    cairo_new_path(cr);
    // The clip is set in the body's units, so the visible circle is 30 / 26 of r: a face asked for
    // at 18 shows out to about 20.8. Allow for that when placing it on a button.
    cairo_arc(cr, 65, 50, 30, 0, 2 * M_PI);
    cairo_clip(cr);
    drawBody(cr, tone, true);
    drawWorn(cr, hair, tone, Part::Front);
    // Undoes the clip as well as the scaling, so the caller can go on drawing in its own
    // coordinates outside the face.
    cairo_restore(cr);
}

void hanger(cairo_t* cr, double cx, double cy, double s, const Col& c) {
    cairo_move_to(cr, cx, cy - s * 0.35);
    cairo_curve_to(cr, cx, cy - s * 0.5, cx + s * 0.16, cy - s * 0.5, cx + s * 0.14, cy - s * 0.36);
    // This second move starts a separate piece, so closing the path joins the triangle alone and
    // leaves the hook open. One stroke then draws both.
    cairo_move_to(cr, cx, cy - s * 0.3);
    cairo_line_to(cr, cx - s * 0.5, cy + s * 0.1);
    cairo_line_to(cr, cx + s * 0.5, cy + s * 0.1);
    cairo_close_path(cr);
    setCol(cr, c);
    cairo_set_line_width(cr, s * 0.09);
    cairo_stroke(cr);
}

void dressIcon(cairo_t* cr, double cx, double cy, double s, const Col& c) {
    cairo_new_sub_path(cr);
    // The outline goes round from the neckline: narrow at the shoulders, the waist at 0.1 of the
    // size above the centre, then a skirt that flares to 0.42 on either side.
    cairo_move_to(cr, cx - s * 0.14, cy - s * 0.45);
    cairo_line_to(cr, cx + s * 0.14, cy - s * 0.45);
    cairo_line_to(cr, cx + s * 0.16, cy - s * 0.1);
    cairo_line_to(cr, cx + s * 0.42, cy + s * 0.45);
    cairo_line_to(cr, cx - s * 0.42, cy + s * 0.45);
    cairo_line_to(cr, cx - s * 0.16, cy - s * 0.1);
    cairo_close_path(cr);
    fillSoftOutline(cr, c, c.darker(0.65), 1.2);
}

// A wardrobe / builder category symbol by word.
void categorySymbol(cairo_t* cr, const std::string& word, double cx, double cy, double s, const Col& c) {
    // Shows part of a garment from the wardrobe's own drawing as an icon. The body point (65,
    // zoomY) lands on the icon's centre and the scale is zoomS * s / 40. The jacket at size 30
    // uses 125 and 0.55, so it is drawn at about 0.41 of its size, centred on height 125 of the
    // body.
    auto wearIcon = [&](const char* name, int type, double zoomY, double zoomS) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, zoomS * s / 40, zoomS * s / 40);
        cairo_translate(cr, -65, -zoomY);
        WearSpec w;
        w.name = name;
        w.type = type;
        w.hash = hashName(name);
        drawWorn(cr, w, 0, Part::Front);
        cairo_restore(cr);
    };
    // The caller's colour c reaches just the dress and the star at the end; the other symbols have
    // fixed colours. A selected button that passes white therefore turns a dress white but leaves
    // the hair or the shoes as they are. The order inside this symbol counts too: the back hair
    // goes first, the face over it, and the fringe over the face.
    if (word == "hair") {  // a face framed by long hair
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx - s * 0.32, cy + s * 0.4);
        cairo_curve_to(cr, cx - s * 0.45, cy - s * 0.1, cx - s * 0.4, cy - s * 0.46, cx, cy - s * 0.46);
        cairo_curve_to(cr, cx + s * 0.4, cy - s * 0.46, cx + s * 0.45, cy - s * 0.1, cx + s * 0.32,
                       cy + s * 0.4);
        cairo_close_path(cr);
        fillSoftOutline(cr, Col::hex(0xA5683A), Col::hex(0x7A4A2A), 1.2);
        ellipse(cr, cx, cy, s * 0.22, s * 0.26);
        fillSoftOutline(cr, skinTone(1), skinTone(1).darker(0.7), 1);
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx - s * 0.25, cy - s * 0.08);
        cairo_curve_to(cr, cx - s * 0.2, cy - s * 0.38, cx + s * 0.25, cy - s * 0.38, cx + s * 0.25,
                       cy - s * 0.05);
        cairo_curve_to(cr, cx + s * 0.1, cy - s * 0.2, cx - s * 0.1, cy - s * 0.2, cx - s * 0.25,
                       cy - s * 0.08);
        cairo_close_path(cr);
        fillOnly(cr, Col::hex(0xA5683A));
    } else if (word == "accessories") {  // a handbag
        cairo_new_sub_path(cr);
        // Cairo's angles grow clockwise on screen, so from pi to two pi is the upper half of the
        // circle. The bag is drawn after the handle and starts slightly above the handle's ends,
        // which hides them.
        cairo_arc(cr, cx, cy - s * 0.08, s * 0.2, M_PI, 2 * M_PI);
        setCol(cr, kPinkDeep);
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
        rrect(cr, cx - s * 0.36, cy - s * 0.1, s * 0.72, s * 0.5, 5);
        fillSoftOutline(cr, kPink, kPinkDeep, 1.4);
        ellipse(cr, cx, cy + s * 0.08, s * 0.07, s * 0.07);
        fillOnly(cr, kGold);
    } else if (word == "bracelets") {  // a bangle with gems
        ellipse(cr, cx, cy, s * 0.36, s * 0.24);
        setCol(cr, kGold.darker(0.7));
        // These widths are fixed and do not grow with the size. The gold line is 1.6 narrower than
        // the dark one under it, which leaves a rim of 0.8 on both sides.
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        ellipse(cr, cx, cy, s * 0.36, s * 0.24);
        setCol(cr, kGold);
        cairo_set_line_width(cr, 3.4);
        cairo_stroke(cr);
        for (int i = 0; i < 3; ++i) {
            // The middle gem hangs 0.2 of the size below the centre and the outer two 0.15, so the
            // row follows the front of the band. The palette steps by five to give the three gems
            // the entries 0, 5 and 10.
            ellipse(cr, cx + (i - 1) * s * 0.24, cy + s * 0.2 - std::abs(i - 1) * s * 0.05, 2.6, 2.6);
            fillSoftOutline(cr, paletteColour(uint32_t(i) * 5), kInk, 0.6);
        }
    } else if (word == "makeup") {
        // The lipstick's holder comes first and the coloured stick starts exactly at its upper
        // edge, so the two meet. Uneven control points make the tip slant, higher on the left.
        rrect(cr, cx - s * 0.1, cy - s * 0.05, s * 0.2, s * 0.45, 2);
        fillSoftOutline(cr, kLilac, kLilac.darker(0.65), 1);
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx - s * 0.08, cy - s * 0.05);
        cairo_line_to(cr, cx - s * 0.08, cy - s * 0.3);
        cairo_curve_to(cr, cx, cy - s * 0.45, cx + s * 0.08, cy - s * 0.35, cx + s * 0.08, cy - s * 0.05);
        cairo_close_path(cr);
        fillSoftOutline(cr, kRed, kRed.darker(0.65), 1);
    } else if (word == "shoes") {  // a heeled shoe in profile
        cairo_new_sub_path(cr);
        // One closed outline from the toe at the left, up over the foot to the back of the shoe,
        // down round the narrow heel and back along the sole.
        cairo_move_to(cr, cx - s * 0.42, cy + s * 0.2);
        cairo_curve_to(cr, cx - s * 0.42, cy - s * 0.05, cx - s * 0.2, cy - s * 0.02, cx, cy + s * 0.05);
        cairo_curve_to(cr, cx + s * 0.15, cy - s * 0.25, cx + s * 0.3, cy - s * 0.3, cx + s * 0.42,
                       cy - s * 0.28);
        cairo_line_to(cr, cx + s * 0.42, cy + s * 0.05);
        cairo_line_to(cr, cx + s * 0.36, cy + s * 0.05);
        cairo_line_to(cr, cx + s * 0.34, cy + s * 0.3);
        cairo_line_to(cr, cx + s * 0.28, cy + s * 0.3);
        cairo_line_to(cr, cx + s * 0.26, cy + s * 0.1);
        cairo_curve_to(cr, cx + s * 0.1, cy + s * 0.12, cx, cy + s * 0.22, cx - s * 0.1, cy + s * 0.25);
        cairo_close_path(cr);
        fillSoftOutline(cr, kRed, kRed.darker(0.65), 1.2);
    } else if (word == "jacket" || word == "tops")
        wearIcon("icon_jacket", 16, 125, 0.55);
    else if (word == "dresses" || word == "kimono")
        dressIcon(cr, cx, cy, s, c);
    else if (word == "shorts") {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx - s * 0.35, cy - s * 0.3);
        cairo_line_to(cr, cx + s * 0.35, cy - s * 0.3);
        cairo_line_to(cr, cx + s * 0.42, cy + s * 0.3);
        cairo_line_to(cr, cx + s * 0.05, cy + s * 0.3);
        // The notch between the legs reaches up to the symbol's centre, and the hems are wider
        // than the waistband.
        cairo_line_to(cr, cx, cy);
        cairo_line_to(cr, cx - s * 0.05, cy + s * 0.3);
        cairo_line_to(cr, cx - s * 0.42, cy + s * 0.3);
        cairo_close_path(cr);
        fillSoftOutline(cr, kSky, kSky.darker(0.65), 1.2);
    } else if (word == "hats" || word == "obis" || word == "necklaces" || word == "wings") {
        if (word == "hats") {
            // The brim goes first and the crown, a half disc closed along its flat side, stands on
            // it.
            ellipse(cr, cx, cy + s * 0.15, s * 0.45, s * 0.12);
            fillSoftOutline(cr, kPink, kPink.darker(0.65), 1.2);
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx, cy + s * 0.12, s * 0.25, M_PI, 2 * M_PI);
            cairo_close_path(cr);
            fillSoftOutline(cr, kPink, kPink.darker(0.65), 1.2);
        } else if (word == "obis") {
            rrect(cr, cx - s * 0.42, cy - s * 0.14, s * 0.84, s * 0.28, 3);
            fillSoftOutline(cr, kGold, kGold.darker(0.65), 1.2);
            ellipse(cr, cx, cy, s * 0.12, s * 0.12);
            fillSoftOutline(cr, kRed, kRed.darker(0.65), 1);
        } else if (word == "necklaces") {
            // From 18 to 162 degrees is the lower part of a circle, so the chain hangs open at the
            // top. Its lowest point is 0.12 of the size below the centre, and the heart just under
            // it hangs from there.
            cairo_arc(cr, cx, cy - s * 0.2, s * 0.32, 0.1 * M_PI, 0.9 * M_PI);
            setCol(cr, Col::hex(0xE8C46A));
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            heartPath(cr, cx, cy + s * 0.18, s * 0.14);
            fillSoftOutline(cr, kRed, kRed.darker(0.65), 1);
        } else {
            for (int sd = -1; sd <= 1; sd += 2)
                for (int i = 0; i < 3; ++i) {
                    cairo_save(cr);
                    cairo_translate(cr, cx + sd * s * 0.08, cy);
                    // Three feathers fan out at 0.6, 0.95 and 1.3 radians, about 34, 54 and 74
                    // degrees from upright. The sign mirrors them for the left wing.
                    cairo_rotate(cr, sd * (0.6 + i * 0.35));
                    ellipse(cr, 0, -s * 0.26, s * 0.08, s * 0.24);
                    // Restoring before the fill is deliberate: cairo keeps the path apart from the
                    // saved state and already in its final place, so the feather stays turned
                    // while the colouring is done in plain coordinates.
                    cairo_restore(cr);
                    fillSoftOutline(cr, paletteColour(uint32_t(i) * 4), kInk, 0.8);
                }
        }
    } else if (word == "shoes_geta") {
    } else {
        // A word with no branch of its own ends up here, so a new category shows a star in the
        // caller's colour until it gets a symbol.
        starPath(cr, cx, cy, s * 0.4);
        fillSoftOutline(cr, c, c.darker(0.65), 1);
    }
}

// A thin front for the plan that shortens the long list below. It holds a reference and owns
// nothing, so it must not outlive the Plan it was built on.
struct Ui {
    Plan& plan;
    // The width and height are in the same units the painter draws in: a painter for a 44 by 44
    // picture treats (22, 22) as its middle.
    void add(const std::string& name, double w, double h, Painter p) { plan.png(name, w, h, std::move(p)); }
    // A normal / pressed pair.
    void pair(const std::string& stem, double w, double h, std::function<void(cairo_t*, bool)> p,
              const std::string& pressedSuffix = "_selected") {
        // One painter serves both states and is told by its flag which one to draw. The stem
        // "UI_Back" gives "UI_Back.png" and "UI_Back_selected.png". Each lambda holds its own copy
        // of the painter, so neither depends on this call's arguments later.
        add(stem + ".png", w, h, [p](cairo_t* cr) { p(cr, false); });
        add(stem + pressedSuffix + ".png", w, h, [p](cairo_t* cr) { p(cr, true); });
    }
};

void curtain(cairo_t* cr, double w, double h, bool left) {
    cairo_rectangle(cr, 0, 0, w, h);
    fillOnly(cr, Col::hex(0xC94A6E));
    // The cloth is six equal strips, each shaded dark, light, dark across its width. Neighbours
    // share the dark tone at their border, so the strips read as folds without a seam. At a width
    // of 250 a fold is about 41.7 wide.
    int folds = 6;
    for (int i = 0; i < folds; ++i) {
        double x = i * w / folds;
        cairo_rectangle(cr, x, 0, w / folds, h);
        cairo_pattern_t* p = cairo_pattern_create_linear(x, 0, x + w / folds, 0);
        cairo_pattern_add_color_stop_rgba(p, 0, 0.62, 0.2, 0.36, 1);
        cairo_pattern_add_color_stop_rgba(p, 0.5, 0.9, 0.42, 0.58, 1);
        cairo_pattern_add_color_stop_rgba(p, 1, 0.62, 0.2, 0.36, 1);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    // gold trim on the meeting edge and a tassel
    double ex = left ? w - 6 : 0;
    cairo_rectangle(cr, ex, 0, 6, h);
    fillOnly(cr, kGold);
    // The valance comes after the folds and the gold trim, so it covers their top 18 points. The
    // row of gold beads then hides its lower edge.
    cairo_rectangle(cr, 0, 0, w, 18);
    fillVGrad(cr, 0, 18, Col::hex(0xA8325A), Col::hex(0xC94A6E));
    for (double x = 6; x < w; x += 14) {
        ellipse(cr, x, 20, 5, 4);
        fillOnly(cr, kGold);
    }
    // The tassel hangs 40 points in from the trimmed edge, at x 210 on a curtain 250 wide.
    double tx = left ? w - 40 : 40;
    line(cr, tx, 140, tx, 168, kGold.darker(0.85), 3);
    ellipse(cr, tx, 172, 7, 9);
    fillSoftOutline(cr, kGold, kGold.darker(0.7), 1);
}

void wheelPicture(cairo_t* cr, double s) {
    // Six points are kept back for the gold rim, which is drawn first as a larger disc. At size
    // 240 the segments reach 114 from the centre and the rim 119.
    double c = s / 2, r = s / 2 - 6;
    ellipse(cr, c, c, r + 5, r + 5);
    fillSoftOutline(cr, kGold, kGold.darker(0.7), 2);
    // Segment i is centred i x 24 degrees clockwise from the top: the game draws item i on it,
    // and a wheel snapped to a multiple of 24 degrees stops with a segment's middle under the
    // pointer.
    const int n = 15;
    // Half a segment, 12 degrees. Taking it off the start angle puts the middle of segment 0 at
    // the top: it spans -102 to -78 degrees, where -90 points straight up. The count of 15 is tied
    // to the game's 24 degree steps and cannot change alone.
    const double half = M_PI / n;
    for (int i = 0; i < n; ++i) {
        double a0 = -M_PI / 2 + i * 2 * M_PI / n - half, a1 = a0 + 2 * M_PI / n;
        cairo_move_to(cr, c, c);
        cairo_arc(cr, c, c, r, a0, a1);
        cairo_close_path(cr);
        // Colours step through the palette by three. The last segment lies next to the first, so
        // it is moved off that pattern by one, to index 43 instead of 42.
        fillSoftOutline(cr, paletteColour(uint32_t(i) * 3 + (i == n - 1 ? 1 : 0)), Col::hex(0xFFFFFF), 1.4);
    }
    // The dots mark the borders between segments, hence the half step back. They have a loop of
    // their own because a segment drawn later would otherwise cover part of them.
    for (int i = 0; i < n; ++i) {
        double a = -M_PI / 2 + i * 2 * M_PI / n - half;
        ellipse(cr, c + std::cos(a) * (r + 2), c + std::sin(a) * (r + 2), 2.4, 2.4);
        fillOnly(cr, Col::hex(0xFFFFFF));
    }
    // The hub covers the centre, where the points and white outlines of all the segments meet.
    ellipse(cr, c, c, r * 0.16, r * 0.16);
    fillSoftOutline(cr, kPink, kPinkDeep, 2);
    starPath(cr, c, c, r * 0.1);
    fillOnly(cr, Col::hex(0xFFFFFF));
}

// Opaque colour wheel: hue around, white at the centre. Every pixel inside the disc is opaque.
void colourWheel(cairo_t* cr, double s) {
    double c = s / 2, r = s / 2;
    const int n = 180;
    // An opaque disc underneath, so that the antialiased seams between wedges stay opaque.
    cairo_arc(cr, c, c, r, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    for (int i = 0; i < n; ++i) {
        // Wedges start 2 degrees apart but are 3 degrees wide, so each runs under the next one and
        // no gap shows between them. The last, from 358 to 361 degrees, closes the circle over the
        // start of the first.
        double a0 = i * 2 * M_PI / n, a1 = (i + 1.5) * 2 * M_PI / n;
        // The hue is split into six stretches in which one channel moves and the other two stand
        // still. Wedge 45 gives h = 1.5, so k = 1 and f = 0.5, and the colour is (0.5, 1, 0), a
        // yellow green. Red lies to the right and the hue advances clockwise. Code that reads a
        // colour from an angle has to follow the same layout.
        double h = double(i) / n * 6;
        int k = int(h) % 6;
        double f = h - std::floor(h);
        double rr, gg, bb;
        switch (k) {
            case 0:
                rr = 1, gg = f, bb = 0;
                break;
            case 1:
                rr = 1 - f, gg = 1, bb = 0;
                break;
            case 2:
                rr = 0, gg = 1, bb = f;
                break;
            case 3:
                rr = 0, gg = 1 - f, bb = 1;
                break;
            case 4:
                rr = f, gg = 0, bb = 1;
                break;
            default:
                rr = 1, gg = 0, bb = 1 - f;
                break;
        }
        cairo_move_to(cr, c, c);
        cairo_arc(cr, c, c, r, a0, a1);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, rr, gg, bb);
        cairo_fill(cr);
    }
    // White laid over the hues weakens them towards the centre: solid in the middle, 0.6 at a
    // quarter of the radius, gone at 0.7. Beyond that, 49 points out on the wheel of 140, the hues
    // are at full strength. Painting over the opaque disc leaves it opaque.
    cairo_pattern_t* p = cairo_pattern_create_radial(c, c, 0, c, c, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.25, 1, 1, 1, 0.6);
    cairo_pattern_add_color_stop_rgba(p, 0.7, 1, 1, 1, 0);
    cairo_arc(cr, c, c, r, 0, 2 * M_PI);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void mapPicture(cairo_t* cr, double w, double h) {
    rrect(cr, 2, 2, w - 4, h - 4, 16);
    fillVGrad(cr, 2, h, Col::hex(0xA8E0F5), Col::hex(0x7FCBEA));
    setCol(cr, Col{1, 1, 1, 0.35});
    for (int i = 0; i < 30; ++i) {
        // The remainders scatter the waves unevenly yet give the same places on each run. On the
        // map of 440 by 290, wave 8 has 424 mod 400 = 24 and 296 mod 250 = 46, so it starts at
        // (44, 66). The margin of 20 keeps the 12 wide waves off the right edge.
        double x = std::fmod(i * 53.0, w - 40) + 20, y = std::fmod(i * 37.0, h - 40) + 20;
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + 4, y - 3, x + 8, y + 3, x + 12, y);
    }
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    Col land = Col::hex(0xC9E7A7), edge = Col::hex(0x8FBF7A);
    // Draws a landmass as an ellipse whose radius is wobbled by two waves, between 0.45 and 1.15
    // of rx and ry. The seed shifts the waves, so each landmass gets its own coast while the same
    // seed repeats the same shape. Point 24 falls on point 0, so the outline closes without a
    // step.
    auto blob = [&](double cx, double cy, double rx, double ry, uint32_t seed) {
        cairo_new_sub_path(cr);
        for (int i = 0; i <= 24; ++i) {
            double a = i * 2 * M_PI / 24;
            double k = 0.8 + 0.25 * std::sin(a * 3 + seed) + 0.1 * std::cos(a * 5 + seed * 2);
            double x = cx + std::cos(a) * rx * k, y = cy + std::sin(a) * ry * k;
            if (i == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
        fillSoftOutline(cr, land, edge, 2);
    };
    // Centres and radii are shares of the picture, so the land scales with the map. City markers
    // placed by the same shares would stay on their land if the map changed size.
    blob(w * 0.24, h * 0.33, w * 0.14, h * 0.18, 1);  // north america
    blob(w * 0.31, h * 0.72, w * 0.07, h * 0.17, 2);  // south america
    blob(w * 0.52, h * 0.3, w * 0.08, h * 0.12, 3);   // europe
    blob(w * 0.54, h * 0.62, w * 0.08, h * 0.18, 4);  // africa
    blob(w * 0.74, h * 0.34, w * 0.15, h * 0.17, 5);  // asia
    blob(w * 0.85, h * 0.75, w * 0.07, h * 0.08, 6);  // oceania
    blob(w * 0.06, h * 0.52, w * 0.02, h * 0.03, 7);  // the islands
    // A pale plate under the pink title (written 0.08 of the height from the top), which would
    // read at under 3:1 on the sea.
    rrect(cr, w / 2 - 130, 0.08 * h - 15, 260, 30, 15);
    // On a map 290 high the plate runs from about y 8 to 38, which centres it on the title's
    // height of 23.2. It is drawn after the land so that no coast shows behind the letters.
    fillSoftOutline(cr, kCream, Col::hex(0xF3C6DD), 1.4);
    // The white border comes last, so it covers the ends of whatever reaches the map's edge.
    rrect(cr, 2, 2, w - 4, h - 4, 16);
    setCol(cr, Col::hex(0xFFFFFF));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

void cityIcon(cairo_t* cr, const std::string& city, double cx, double cy, double s) {
    CityTheme t = cityTheme(city);
    cairo_save(cr);
    // Clears any path left by the caller. It would otherwise join the circle and widen the clip.
    cairo_new_path(cr);
    ellipse(cr, cx, cy, s * 0.5, s * 0.5);
    // The circle is kept after clipping because the sky gradient on the next line fills that same
    // path.
    cairo_clip_preserve(cr);
    fillVGrad(cr, cy - s / 2, cy + s / 2, t.skyTop, t.skyBottom);
    cairo_translate(cr, cx - s / 2, cy - s / 2);
    // A square of 240 units of the skyline fills the icon. With the shift below, it shows x from
    // focus to focus + 240 and y from 80 to 320, so a landmark is centred when its x is focus +
    // 120. Paris, at 216, shows 216 to 456; New York, at 240, reaches the right end of the 480
    // wide skyline, so a larger focus would run past it.
    cairo_scale(cr, s / 240, s / 240);
    // Crop the skyline around the city's landmark.
    double focus = city == "Paris"       ? 216
                   : city == "Rio"       ? 50
                   : city == "Hollywood" ? 100
                   : city == "Xmas"      ? 120
                   : city == "Tokyo"     ? 230
                   : city == "Newyork"   ? 240
                                         : 216;
    cairo_translate(cr, -focus, -80);
    paintSkyline(cr, t, 480, 320, 1);
    cairo_restore(cr);
    // The white ring is drawn after the clip is lifted, or its outer half would be cut off. It
    // adds 0.03 of the size all round: an icon of 56 reaches about 29.7 from its centre and still
    // fits a 64 point picture.
    ellipse(cr, cx, cy, s * 0.5, s * 0.5);
    setCol(cr, Col::hex(0xFFFFFF));
    cairo_set_line_width(cr, s * 0.06);
    cairo_stroke(cr);
}

void starSign(cairo_t* cr, int idx, double s) {
    double c = s / 2;
    ellipse(cr, c, c, c - 2, c - 2);
    fillSoftOutline(cr, Col::hex(0x6B5BA8), Col::hex(0xC3A6F0), 2);
    // The constellation is made from a hash of the sign's number, so each number keeps the same
    // figure every time the pictures are made. It is not a map of the real stars.
    uint32_t h = hashName("sign" + std::to_string(idx));
    // Between 4 and 7 stars, which the arrays of 8 can hold. Raise the arrays along with this
    // range.
    int n = 4 + int(h % 4);
    double px[8], py[8];
    for (int i = 0; i < n; ++i) {
        // Three bits of the hash turn each star by up to 5.6 radians on top of a steady 1.3 per
        // star. With bits of 3, star 2 sits at 2.4 + 2.6 = 5 radians.
        double a = (h >> (i * 3) & 7) * 0.8 + i * 1.3;
        // The distance takes one of five steps from 0.25 to 0.7 of the half size. In a picture of
        // 56 that is 7 to 19.6, which keeps the stars well inside the disc of radius 26.
        double rr = c * (0.25 + 0.45 * ((h >> (i * 2 + 5)) % 5) / 4.0);
        px[i] = c + std::cos(a) * rr;
        py[i] = c + std::sin(a) * rr;
    }
    // Lines go before the stars so that the gold stars cover the joints.
    for (int i = 1; i < n; ++i) line(cr, px[i - 1], py[i - 1], px[i], py[i], Col::hex(0xFFFFFF, 0.6), 1.2);
    for (int i = 0; i < n; ++i) {
        starPath(cr, px[i], py[i], 3.6);
        fillOnly(cr, kGold);
    }
}

void girl(cairo_t* cr, int tone, double w, double h, uint32_t seed) {
    // The smaller of the two ratios fits the whole body into the box without stretching it. Spare
    // width is shared between the sides, while spare height goes above the head, so the feet stand
    // on the box's lower edge.
    double s = std::min(w / kBodyW, h / kBodyH);
    cairo_save(cr);
    cairo_translate(cr, (w - kBodyW * s) / 2, h - kBodyH * s);
    cairo_scale(cr, s, s);
    drawBody(cr, tone);
    const char* names[] = {"girl_hair", "girl_dress", "girl_shoes", "girl_bag", "Default_Item03"};
    const int types[] = {0, 5, 3, 7, 13};
    // The indices are in drawing order, back to front: dress, shoes, the default item, bag, and
    // the hair last, over everything else.
    for (int i : {1, 2, 4, 3, 0}) {
        WearSpec ws;
        // The seed becomes part of the name and so of the hash, which is how two girls get
        // different clothes: with seed 11 the dress is "girl_dress11". The default item keeps its
        // plain name and follows the skin tone instead of the seed.
        ws.name = i == 4 ? std::string(names[i]) : std::string(names[i]) + std::to_string(seed);
        ws.type = types[i];
        ws.hash = hashName(ws.name);
        drawWorn(cr, ws, i == 4 ? tone : int(seed % 4), Part::Front);
    }
    cairo_restore(cr);
}

void logoTitle(cairo_t* cr, double cx, double cy, double size) {
    textShadowed(cr, "Trendora", cx, cy - size * 0.35, size, kPinkDeep);
    text(cr, "WORLD", cx, cy + size * 0.55, size * 0.5, kLilac.darker(0.7), true);
    // The heart and star are placed by multiples of the letter size, not by measuring the text, so
    // a longer or shorter title needs new factors. At size 48 centred on 240 the heart is at x
    // 350.4 and the star at 124.8. At size 34 they still fit a picture 220 wide.
    heartPath(cr, cx + size * 2.3, cy - size * 0.9, size * 0.25);
    fillSoftOutline(cr, kPink, kPinkDeep, 1.2);
    starPath(cr, cx - size * 2.4, cy - size * 0.8, size * 0.25);
    fillSoftOutline(cr, kGold, kGold.darker(0.7), 1.2);
}

}  // namespace

// Plans the dedicated interface pictures. The file names are what ties a picture to the code that
// loads it, and the HUD list at the end repeats several of them, so a rename has to be made in
// every place. The world supplies the cities; the rest is fixed here. Lambdas capture loop values
// by copy, because a reference to a loop variable would dangle once the loop had moved on.
void planUi(const World& world, Plan& plan) {
    Ui ui{plan};
    // Shelf card and frame (the frame is white so that the shop's colour tints it).
    // The card sits 30 points higher than the frame: the part above the frame fades out into
    // a soft glow rather than showing as a grey slab; inside the frame it is opaque.
    ui.add("Item_Background.png", 156, 210, [](cairo_t* cr) {
        rrect(cr, 4, 4, 148, 202, 18);
        // The gradient spans the card's 202 points, so the stop at 0.19 falls about 38 below the
        // card's top: it is opaque from y 42 down.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 4, 0, 206);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.0);
        cairo_pattern_add_color_stop_rgba(p, 0.19, 1, 1, 1, 1.0);
        cairo_pattern_add_color_stop_rgba(p, 1, 0xF6 / 255.0, 0xF0 / 255.0, 0xF8 / 255.0, 1.0);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    });
    ui.add("Item_Button.png", 164, 220, [](cairo_t* cr) {
        rrect(cr, 4, 4, 156, 212, 20);
        rrect(cr, 12, 12, 140, 196, 14);
        // Two nested shapes under the even-odd rule leave just the ring between them, so the item
        // shows through the middle. The rule is put back at once, because it would change how
        // later overlapping shapes are filled.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        fillOnly(cr, Col::hex(0xFFFFFF));
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        rrect(cr, 4, 4, 156, 212, 20);
        setCol(cr, Col::hex(0xC8C8D0));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        // The band ends at 208, level with the lower edge of the opening, so it closes off the
        // bottom of the window without covering the frame.
        rrect(cr, 12, 160, 140, 48, 10);  // price and style band
        fillOnly(cr, Col::hex(0xE8E8EE, 0.9));
        for (int i = 0; i < 4; ++i) {
            starPath(cr, 20 + i * 41.3, 8, 3.5);
            fillOnly(cr, Col::hex(0xFFFFFF));
        }
    });
    // Buttons
    ui.pair("UI_Back", 44, 44, [](cairo_t* cr, bool p) {
        roundButton(cr, 44, kPink, p);
        // The button's face spans y 1.5 to 40.5, so its middle is at 21, not 22. The extra 1.5
        // matches how far buttonShape lowers the face. The other icons on round buttons follow the
        // same reckoning, give or take a point.
        arrowLeft(cr, 22, 21 + (p ? 1.5 : 0), 24, Col::hex(0xFFFFFF));
    });
    // Popups stack two of these 34 points apart.
    ui.pair("UI_Button", 124, 32, [](cairo_t* cr, bool p) { buttonShape(cr, 124, 32, kPink, p); });
    ui.pair("UI_Button_Long", 220, 42, [](cairo_t* cr, bool p) { buttonShape(cr, 220, 42, kLilac, p); });
    ui.pair("UI_Button_floating", 170, 38, [](cairo_t* cr, bool p) { buttonShape(cr, 170, 38, kSky, p); });
    // Two sit side by side on the 340-wide settings panel, at 0.26 and 0.74 of it.
    ui.pair("UI_Button_settings", 160, 46, [](cairo_t* cr, bool p) { buttonShape(cr, 160, 46, kMint, p); });
    ui.pair("UI_button_menu_centre", 170, 64, [](cairo_t* cr, bool p) {
        buttonShape(cr, 170, 64, kPink, p);
        for (int i = 0; i < 5; ++i) {
            // Five stars from x 20 to 150, which leaves the same 20 on both sides of the 170 wide
            // button.
            starPath(cr, 20 + i * 32.5, 12 + (p ? 1.5 : 0), 3.5);
            fillOnly(cr, Col::hex(0xFFFFFF, 0.8));
        }
    });
    ui.add("UI_BottomBar.png", 480, 46, [](cairo_t* cr) {
        // The body laid twice: the street has always shown it this dense (two copies overlapping).
        for (int layer = 0; layer < 2; ++layer) {
            // The shape is larger than the picture on the left, right and bottom, so the rounded
            // corners fall outside and just a straight top edge shows. Two layers at 0.95 leave
            // about a quarter of a percent of the street showing through.
            rrect(cr, -20, 6, 520, 60, 20);
            fillVGrad(cr, 6, 46, kCream.alpha(0.95), kPink.lighter(0.5).alpha(0.95));
        }
        line(cr, 0, 7, 480, 7, kPink, 2);
    });
    ui.pair("UI_Settings", 44, 44, [](cairo_t* cr, bool p) {
        roundButton(cr, 44, kLilac, p);
        gear(cr, 22, 21 + (p ? 1.5 : 0), 12, Col::hex(0xFFFFFF));
    });
    // Under 44 points high: the wardrobe hangs it from 44 points below the top edge.
    ui.pair("UI_camera", 40, 40, [](cairo_t* cr, bool p) {
        roundButton(cr, 40, kSky, p);
        camera(cr, 20, 19 + (p ? 1.5 : 0), 22, Col::hex(0xFFFFFF));
    });
    ui.pair("UI_location", 48, 48, [](cairo_t* cr, bool p) {
        roundButton(cr, 48, kMint, p);
        // The pin's hole is painted in the face's colour, so the pressed state needs the same 0.86
        // darkening that buttonShape uses. Otherwise the hole would show as a lighter spot.
        pin(cr, 24, 22 + (p ? 1.5 : 0), 26, Col::hex(0xFFFFFF), p ? kMint.darker(0.86) : kMint);
    });
    ui.pair("UI_phone", 44, 44, [](cairo_t* cr, bool p) {
        roundButton(cr, 44, kGold, p);
        rrect(cr, 15, 9 + (p ? 1.5 : 0), 14, 24, 3);
        fillSoftOutline(cr, Col::hex(0xFFFFFF), kGold.darker(0.6), 1.2);
        rrect(cr, 17, 12 + (p ? 1.5 : 0), 10, 16, 1);
        fillOnly(cr, kSky);
    });
    ui.pair("UI_Money_plus", 26, 26, [](cairo_t* cr, bool p) {
        roundButton(cr, 26, kGreen, p);
        text(cr, "+", 13, 12 + (p ? 1.5 : 0), 20, Col::hex(0xFFFFFF));
    });
    // A light box: the amount's pink (and the low-money red) must read on it over any street.
    ui.add("UI_Money.png", 116, 32, [](cairo_t* cr) {
        rrect(cr, 2, 3, 112, 27, 13);
        fillSoftOutline(cr, kCream.alpha(0.96), kPinkDeep, 2);
    });
    for (const char* n : {"Sfx", "Music"}) {
        bool music = std::string(n) == "Music";
        // The flag here means switched off, not pressed: the button turns grey and gets a red
        // stroke but does not sink. The two pictures are therefore added by hand, with
        // "_unselected" for the off state, instead of through pair().
        auto icon = [music](cairo_t* cr, bool off) {
            roundButton(cr, 48, off ? Col::hex(0xBDB6C8) : kSky, false);
            Col w = Col::hex(0xFFFFFF);
            if (music) {
                ellipse(cr, 18, 31, 5, 4);
                ellipse(cr, 31, 28, 5, 4);
                fillOnly(cr, w);
                // The stems stand 4.5 right of each note head's middle, just inside its edge of 5,
                // so they join without a gap. The beam is thicker and joins the tops of both.
                line(cr, 22.5, 31, 22.5, 14, w, 2.2);
                line(cr, 35.5, 28, 35.5, 11, w, 2.2);
                line(cr, 22.5, 14, 35.5, 11, w, 3.6);
            } else {
                cairo_new_sub_path(cr);
                cairo_move_to(cr, 12, 19);
                cairo_line_to(cr, 18, 19);
                cairo_line_to(cr, 26, 12);
                cairo_line_to(cr, 26, 34);
                cairo_line_to(cr, 18, 27);
                cairo_line_to(cr, 12, 27);
                cairo_close_path(cr);
                fillOnly(cr, w);
                for (int i = 1; i <= 2; ++i) {
                    cairo_new_sub_path(cr);
                    // Two sound waves of radius 8 and 12 around the speaker's mouth, each open by
                    // 63 degrees above and below the horizontal.
                    cairo_arc(cr, 26, 23, 4 + i * 4, -0.35 * M_PI, 0.35 * M_PI);
                    setCol(cr, w);
                    cairo_set_line_width(cr, 2);
                    cairo_stroke(cr);
                }
            }
            if (off) line(cr, 12, 36, 36, 10, kRed, 3.2);
        };
        std::string stem = std::string("UI_") + n;
        ui.add(stem + ".png", 48, 48, [icon](cairo_t* cr) { icon(cr, false); });
        ui.add(stem + "_unselected.png", 48, 48, [icon](cairo_t* cr) { icon(cr, true); });
    }
    for (int t = 0; t < 6; ++t) {
        // Tones count from 0 but file names from 1, so tone 0 is "UI_Wardrobe_large01". The HUD
        // list below counts from 1 to 6 and has to cover the same names.
        std::string n = std::to_string(t + 1);
        ui.pair("UI_Wardrobe_large0" + n, 60, 60, [t](cairo_t* cr, bool p) {
            roundButton(cr, 60, kPink, p);
            face(cr, 30, 28 + (p ? 1.5 : 0), 18, t);
            hanger(cr, 45, 46, 14, Col::hex(0xFFFFFF));
        });
        ui.pair("UI_Wardrobe_small0" + n, 46, 46, [t](cairo_t* cr, bool p) {
            roundButton(cr, 46, kPink, p);
            face(cr, 23, 21 + (p ? 1.5 : 0), 14, t);
        });
        ui.pair("UI_RaceChange0" + n, 46, 46, [t](cairo_t* cr, bool p) {
            roundButton(cr, 46, kLilac, p);
            ellipse(cr, 23, 21 + (p ? 1.5 : 0), 13, 13);
            fillSoftOutline(cr, skinTone(t), skinTone(t).darker(0.7), 1.6);
            cairo_new_sub_path(cr);
            // A short arc over the upper right of the skin swatch, from 108 to 18 degrees above
            // the horizontal. It moves down with the button like the swatch.
            cairo_arc(cr, 23, 21 + (p ? 1.5 : 0), 17, -0.6 * M_PI, -0.1 * M_PI);
            setCol(cr, Col::hex(0xFFFFFF));
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        });
    }
    ui.add("UI_cross.png", 40, 40, [](cairo_t* cr) { cross(cr, 20, 20, 32, kRed); });
    ui.add("UI_tick.png", 32, 32, [](cairo_t* cr) {
        ellipse(cr, 16, 16, 14, 14);
        fillSoftOutline(cr, Col::hex(0xFFFFFF), kGreen, 1.6);
        tick(cr, 16, 16, 18, kGreen);
    });
    ui.add("UI_tick_green.png", 40, 40, [](cairo_t* cr) { tick(cr, 20, 20, 32, kGreen); });
    ui.add("UI_dim.png", 480, 320, [](cairo_t* cr) {
        cairo_rectangle(cr, 0, 0, 480, 320);
        fillOnly(cr, Col{0.12, 0.05, 0.16, 0.55});
    });
    ui.add("UI_popup.png", 300, 190, [](cairo_t* cr) { textPanel(cr, 300, 190, kPink); });
    ui.add("UI_locked_box.png", 360, 260, [](cairo_t* cr) { textPanel(cr, 360, 260, kLilac); });
    ui.add("UI_Intro_Tall.png", 280, 290, [](cairo_t* cr) { textPanel(cr, 280, 290, kSky); });
    ui.add("UI_settings_background.png", 320, 250, [](cairo_t* cr) { textPanel(cr, 320, 250, kMint); });
    ui.add("Pop-up_settings.png", 340, 250, [](cairo_t* cr) { textPanel(cr, 340, 250, kPink); });
    ui.add("UI_padlock_big.png", 60, 72, [](cairo_t* cr) {
        cairo_new_sub_path(cr);
        // The shackle is a half ring whose ends stop at y 30, where the lock's body begins. The
        // body is drawn over it and hides the cut ends.
        cairo_arc(cr, 30, 30, 15, M_PI, 2 * M_PI);
        setCol(cr, Col::hex(0x9A94A8));
        cairo_set_line_width(cr, 7);
        cairo_stroke(cr);
        rrect(cr, 8, 30, 44, 38, 8);
        fillSoftOutline(cr, kGold, kGold.darker(0.65), 2);
        ellipse(cr, 30, 45, 5, 5);
        fillOnly(cr, kGold.darker(0.5));
        rrect(cr, 28, 46, 4, 12, 2);
        fillOnly(cr, kGold.darker(0.5));
    });
    ui.add("UI_spinner.png", 40, 40, [](cairo_t* cr) {
        for (int i = 0; i < 12; ++i) {
            double a = i * M_PI / 6;
            // Twelve strokes 30 degrees apart grow from 0.2 to full strength going clockwise, so
            // the picture looks like a trailing tail when it is turned clockwise. Dividing by 11,
            // not 12, lets the last stroke reach exactly 1.
            line(cr, 20 + std::cos(a) * 9, 20 + std::sin(a) * 9, 20 + std::cos(a) * 16, 20 + std::sin(a) * 16,
                 kPinkDeep.alpha(0.2 + 0.8 * i / 11.0), 3.4);
        }
    });
    ui.add("UI_ticket_icon.png", 30, 20, [](cairo_t* cr) {
        rrect(cr, 1, 2, 28, 16, 3);
        // Under the even-odd rule the parts of these circles that overlap the ticket are taken
        // out, which makes the punched notches at its ends.
        ellipse(cr, 1, 10, 3.5, 3.5);
        ellipse(cr, 29, 10, 3.5, 3.5);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        fillSoftOutline(cr, kGold, kGold.darker(0.6), 1.2);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        starPath(cr, 15, 10, 5);
        fillOnly(cr, Col::hex(0xFFFFFF));
    });
    // The shift plaque: a briefcase on the left, room on the right for the pink countdown the
    // street and the time popup write at 0.6 of its width.
    ui.add("UI_work.png", 150, 44, [](cairo_t* cr) {
        rrect(cr, 2, 3, 146, 39, 18);
        fillOnly(cr, Col{0.3, 0.15, 0.35, 0.25});
        rrect(cr, 2, 2, 146, 38, 18);
        fillSoftOutline(cr, kCream, kPinkDeep, 2);
        // The handle goes first so that the case, from y 12 down, covers its lower half. The case
        // ends at x 37, well clear of a countdown centred at 90, which is 0.6 of the width.
        rrect(cr, 16, 7, 12, 8, 3);
        setCol(cr, Col::hex(0x8A6A44));
        cairo_set_line_width(cr, 2.4);
        cairo_stroke(cr);
        rrect(cr, 7, 12, 30, 23, 5);
        fillSoftOutline(cr, Col::hex(0xC8966A), Col::hex(0x8A6A44), 1.6);
        line(cr, 7, 22, 37, 22, Col::hex(0x8A6A44), 1.6);
        rrect(cr, 19.5, 19, 5, 5, 1.5);
        fillOnly(cr, kGold);
    });
    // Map
    ui.add("UI_map_background.png", 440, 290, [](cairo_t* cr) { mapPicture(cr, 440, 290); });
    ui.add("UI_map_new.png", 40, 20, [](cairo_t* cr) {
        rrect(cr, 1, 1, 38, 18, 9);
        fillSoftOutline(cr, kRed, Col::hex(0xFFFFFF), 1.6);
        text(cr, "NEW", 20, 10, 10, Col::hex(0xFFFFFF));
    });
    // Where the player is before her first flight: a map pin with a heart, its tip at the bottom.
    ui.add("UI_map_here.png", 28, 36, [](cairo_t* cr) {
        ellipse(cr, 14, 34, 6, 1.8);
        fillOnly(cr, Col{0.2, 0.1, 0.25, 0.25});
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 14, 34);
        // The curve from the tip ends at (2, 13), just where the arc over the top begins, and the
        // arc ends at (26, 13), where the second curve starts. Moving the arc's centre or radius
        // alone would put a straight step into the outline. The tip at (14, 34) is the spot the
        // pin marks, so the shadow is centred there.
        cairo_curve_to(cr, 9, 26, 2, 20, 2, 13);
        cairo_arc(cr, 14, 13, 12, M_PI, 2 * M_PI);
        cairo_curve_to(cr, 26, 20, 19, 26, 14, 34);
        cairo_close_path(cr);
        fillSoftOutline(cr, kPinkDeep, Col::hex(0xFFFFFF), 2);
        ellipse(cr, 14, 13, 7.5, 7.5);
        fillOnly(cr, kCream);
        heartPath(cr, 14, 13.5, 4.5);
        fillOnly(cr, kRed);
    });
    ui.add("UI_map_plane.png", 36, 24, [](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 2, 12);
        cairo_curve_to(cr, 10, 8, 26, 8, 34, 11);
        cairo_curve_to(cr, 34, 14, 26, 15, 2, 13);
        cairo_close_path(cr);
        fillSoftOutline(cr, Col::hex(0xFFFFFF), kInk, 1.2);
        // Both wings go into one path and are coloured together over the fuselage. They mirror
        // each other about its middle line, and the nose points right.
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 14, 11);
        cairo_line_to(cr, 22, 1);
        cairo_line_to(cr, 25, 1);
        cairo_line_to(cr, 21, 11);
        cairo_close_path(cr);
        cairo_move_to(cr, 14, 13);
        cairo_line_to(cr, 22, 23);
        cairo_line_to(cr, 25, 23);
        cairo_line_to(cr, 21, 13);
        cairo_close_path(cr);
        fillSoftOutline(cr, kPink, kInk, 1.2);
    });
    for (const WCity& city : world.cities) {
        std::string lower;
        // The cast matters because std::tolower is undefined for negative values, which a plain
        // char can hold. File names use lower case, as in "UI_map_newyork.png", while cityTheme
        // and cityIcon get the name as the world spells it.
        for (char c : city.name) lower += char(std::tolower(static_cast<unsigned char>(c)));
        std::string cn = city.name;
        ui.pair("UI_map_" + lower, 64, 64, [cn](cairo_t* cr, bool p) {
            if (p) {
                ellipse(cr, 32, 32, 31, 31);
                fillOnly(cr, kGold.alpha(0.8));
            }
            // The pressed icon shrinks from 56 to 52 to uncover the gold disc behind it. Its white
            // ring ends about 27.6 from the centre and the disc at 31, so a gold band of some 3.4
            // shows.
            cityIcon(cr, cn, 32, 32, p ? 52 : 56);
        });
        ui.add("objectives_icon_" + lower + ".png", 44, 44,
               [cn](cairo_t* cr) { cityIcon(cr, cn, 22, 22, 40); });
    }
    for (const char* c : {"tokyo", "rio"}) {
        std::string cn = std::string(c) == "tokyo" ? "Tokyo" : "Rio";
        ui.add(std::string("UI_map_") + c + "_popup.png", 140, 100, [cn](cairo_t* cr) {
            rrect(cr, 2, 2, 136, 96, 14);
            cairo_save(cr);
            cairo_clip_preserve(cr);
            // The 480 by 320 skyline is squeezed into 140 by 100, a little more across than down
            // (0.29 against 0.31). The white frame is drawn after the restore, so its line keeps
            // an even width.
            cairo_scale(cr, 140.0 / 480, 100.0 / 320);
            paintSkyline(cr, cityTheme(cn), 480, 320, 0);
            cairo_restore(cr);
            rrect(cr, 2, 2, 136, 96, 14);
            setCol(cr, Col::hex(0xFFFFFF));
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
        });
    }
    // Big backgrounds
    ui.add("UI_menu.png", 480, 320, [](cairo_t* cr) {
        paintSkyline(cr, cityTheme("Newyork"), 480, 320, 0);
        cairo_rectangle(cr, 0, 0, 480, 320);
        // A pale pink veil calms the skyline, and a second one grows stronger towards the bottom,
        // so that the title and the girls stand out.
        fillOnly(cr, Col{1, 0.9, 0.95, 0.35});
        cairo_rectangle(cr, 0, 200, 480, 120);
        fillVGrad(cr, 200, 320, Col{1, 0.85, 0.93, 0}, Col{1, 0.85, 0.93, 0.85});
        logoTitle(cr, 240, 90, 48);
        for (int side = 0; side < 2; ++side) {  // two friends framing the play button
            cairo_save(cr);
            // The girls fill boxes 110 wide from x 20 and x 350, which leaves 130 to 350 free
            // between them. The button of 170 fits there when centred. Their feet come down to y
            // 312.
            cairo_translate(cr, side ? 350 : 20, 50);
            girl(cr, side ? 4 : 1, 110, 262, side ? 11u : 3u);
            cairo_restore(cr);
        }
    });
    ui.add("splash.png", 480, 320, [](cairo_t* cr) {
        cairo_rectangle(cr, 0, 0, 480, 320);
        fillVGrad(cr, 0, 320, Col::hex(0xFCE1EC), Col::hex(0xC9B8F0));
        for (int i = 0; i < 40; ++i) {
            // Steps of 97.3 and 41.7 wrapped at the picture's size scatter the shapes, the same
            // way on each run. Shape 5 lands at (6.5, 208.5). Sizes run from 5 to 9, odd numbers
            // are hearts and even ones stars.
            double x = std::fmod(i * 97.3, 480), y = std::fmod(i * 41.7, 320);
            if (i % 2)
                heartPath(cr, x, y, 5 + i % 5);
            else
                starPath(cr, x, y, 5 + i % 5);
            fillOnly(cr, Col{1, 1, 1, 0.45});
        }
        logoTitle(cr, 240, 150, 60);
    });
    ui.add("splash_pelto_new.png", 480, 320, [](cairo_t* cr) {
        cairo_rectangle(cr, 0, 0, 480, 320);
        fillOnly(cr, Col::hex(0xFFFFFF));
        ellipse(cr, 240, 140, 46, 46);
        fillSoftOutline(cr, kSky, kSky.darker(0.7), 3);
        starPath(cr, 240, 140, 30);
        fillOnly(cr, Col::hex(0xFFFFFF));
        text(cr, "Trendora Studio", 240, 215, 26, kInk);
    });
    ui.add("credits_logo.png", 220, 90, [](cairo_t* cr) { logoTitle(cr, 110, 45, 34); });
    // White captions with a shadow lie over it (character creation). Every window shape shows a
    // different cut of it (up to 27 points off the sides or 25 off the top and bottom): the
    // hearts keep clear of all those edges, so none is shown cut in a row along an edge.
    ui.add("credit_bg.png", 480, 320, [](cairo_t* cr) {
        cairo_rectangle(cr, 0, 0, 480, 320);
        fillVGrad(cr, 0, 320, Col::hex(0xF0BCD6), Col::hex(0xD9C8F5));
        setCol(cr, Col{1, 1, 1, 0.4});
        // Odd rows start 20 further right, half a column, for a staggered pattern. Centres stay
        // within x 40 to 440 and y 35 to 275, which is what keeps the hearts off the cut edges.
        // The hearts are collected into one path and filled once.
        for (int row = 0; row < 7; ++row)
            for (int x = 40 + row % 2 * 20; x <= 440; x += 40) heartPath(cr, x, 35 + row * 40, 6);
        cairo_fill(cr);
    });
    ui.add("credits_bg.png", 480, 320, [](cairo_t* cr) {
        cairo_rectangle(cr, 0, 0, 480, 320);
        fillVGrad(cr, 0, 320, Col::hex(0xD6ECFA), Col::hex(0xFCE1EC));
        setCol(cr, Col{1, 1, 1, 0.5});
        // The loops run past the picture's right and bottom edges on purpose, so the pattern looks
        // cut from a larger sheet. Every second row is moved by 18, half the spacing.
        for (int y = 0; y < 340; y += 36)
            for (int x = (y / 36) % 2 * 18; x < 500; x += 36) starPath(cr, x, y, 5);
        cairo_fill(cr);
    });
    ui.add("wardrobe_background.png", 480, 320, [](cairo_t* cr) {
        // A dressing room with a window cut out where the item strip shows through.
        cairo_rectangle(cr, 0, 0, 480, 320);
        fillVGrad(cr, 0, 320, Col::hex(0xFCE8F2), Col::hex(0xF2D9EC));
        setCol(cr, Col::hex(0xF7D4E6));
        for (int x = 0; x < 480; x += 30) cairo_rectangle(cr, x, 0, 15, 250);
        cairo_fill(cr);
        cairo_rectangle(cr, 0, 250, 480, 70);
        fillVGrad(cr, 250, 320, Col::hex(0xE8C9B0), Col::hex(0xD4AE90));
        // No rug under the girl: the background is cropped to the window and the girl is
        // placed by the design grid, so on a 4:3 window a painted rug lies beside her stand.
        // The window frame ends short of x 453, where a 4:3 window crops the picture.
        rrect(cr, 164, 96, 285, 166, 20);
        // A 4:3 window 320 high is about 426.7 wide, so it loses some 26.7 on each side and ends
        // near x 453. The frame ends at 164 + 285 = 449, just inside.
        fillSoftOutline(cr, Col::hex(0xFFFFFF), kPink, 3);
        rrect(cr, 172, 104, 269, 150, 14);
        // The clear operator erases to full transparency, so the strip behind shows through the
        // opening, which lies 8 inside the frame. It has to be switched back before the bunting,
        // which would otherwise be erased into the wall instead of painted on it.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        // Bunting on a string below the top 25 points, which a wide window cuts away: hung higher
        // it showed there as a row of coloured tips along the window's edge.
        line(cr, 0, 28, 480, 28, Col::hex(0xE3B7CF), 1.2);
        for (int i = 0; i < 16; ++i) {
            // Flags are 22 wide and start 32 apart, leaving 10 of bare string between them. The
            // last hangs at x 488, so the picture's edge cuts it and the row seems to run on.
            double x = i * 32 + 8;
            cairo_new_sub_path(cr);
            cairo_move_to(cr, x - 11, 28);
            cairo_line_to(cr, x + 11, 28);
            cairo_line_to(cr, x, 46);
            cairo_close_path(cr);
            fillSoft(cr, paletteColour(uint32_t(i)), 1);
        }
    });
    // Dark enough for the white "nothing here" text and light cards; narrow enough for a 4:3 window.
    ui.add("wardrobe_back.png", 280, 170, [](cairo_t* cr) {
        cairo_rectangle(cr, 0, 0, 280, 170);
        fillVGrad(cr, 0, 170, Col::hex(0x9A6CBD), Col::hex(0x8A5FAE));
        line(cr, 0, 20, 280, 20, Col::hex(0xB892D4), 3);
    });
    // Tall enough for a long dress: the strip's window is 150 points high.
    ui.add("wardrobe_item_background.png", 84, 140, [](cairo_t* cr) {
        rrect(cr, 3, 3, 78, 134, 14);
        fillSoftOutline(cr, Col::hex(0xFFFFFF), kPink.lighter(0.3), 2);
        rrect(cr, 9, 9, 66, 122, 10);
        fillOnly(cr, kPink.lighter(0.85));
    });
    for (const char* pressed : {"", "_selected", "_grey"}) {
        std::string p = pressed;
        ui.add("wardrobe_arrow" + p + ".png", 36, 52, [p](cairo_t* cr) {
            // The suffix picks the state: pink by default, a deeper pink with a sunken face for
            // "_selected", and grey for "_grey", which keeps its normal position.
            Col c = p == "_grey" ? Col::hex(0xC8C4D0) : p == "_selected" ? kPinkDeep : kPink;
            buttonShape(cr, 36, 52, c, p == "_selected", 12);
            arrowLeft(cr, 18, 25, 22, Col::hex(0xFFFFFF));
        });
    }
    for (const char* w : {"hair", "accessories", "makeup", "shoes", "jacket", "dresses", "shorts"}) {
        std::string word = w;
        ui.add("wardrobe_icon_" + word + ".png", 44, 44, [word](cairo_t* cr) {
            roundButton(cr, 44, Col::hex(0xFFFFFF), false);
            categorySymbol(cr, word, 22, 21, 30, kPink);
        });
        ui.add("wardrobe_icon_" + word + "_selected.png", 44, 44, [word](cairo_t* cr) {
            // Selection is shown by a pink button, not a pressed one, so the symbol keeps its
            // place in both pictures.
            roundButton(cr, 44, kPink, false);
            categorySymbol(cr, word, 22, 21, 30, Col::hex(0xFFFFFF));
        });
    }
    // Outfit builders
    for (const char* w : {"hats", "shoes", "obis", "kimono"}) {
        std::string word = w;
        ui.pair("Tokyo_kimono_category_" + word, 50, 50, [word](cairo_t* cr, bool p) {
            roundButton(cr, 50, p ? kPink : Col::hex(0xFFFFFF), false);
            categorySymbol(cr, word, 25, 24, 34, kRed);
        });
    }
    for (const char* w : {"wings", "tops", "bracelets", "hats", "necklaces", "shorts"}) {
        std::string word = w;
        // Six of them sit in two rows between the item frame and the avatar: smaller buttons.
        ui.add("Rio_carnivaldress_category_" + word + ".png", 32, 32, [word](cairo_t* cr) {
            roundButton(cr, 32, Col::hex(0xFFF3C4), false);
            categorySymbol(cr, word, 16, 15.5, 23, kGold);
        });
    }
    // The bar ends under its cart, which must stay inside the window at 0.85 of its width.
    ui.add("Tokyo_kimono_total_bar.png", 104, 36,
           [](cairo_t* cr) { buttonShape(cr, 104, 36, Col::hex(0xF7B2CC), false, 12); });
    ui.add("Rio_carnivaldress_total_bar.png", 104, 36,
           [](cairo_t* cr) { buttonShape(cr, 104, 36, kGold, false, 12); });
    // Shop window pieces
    ui.pair("shop_cart", 50, 46, [](cairo_t* cr, bool p) {
        // The button is 46 across in a picture 50 wide, so it fills the left part and leaves 4
        // points empty on the right. The cart is placed by the button, not by the picture's
        // middle.
        roundButton(cr, 46, kGreen, p);
        double dy = p ? 1.5 : 0;
        cairo_new_sub_path(cr);
        // The cart is one open line: handle, front post, floor, far side and back along the rim.
        // It must not be closed, or a line would run from the rim back to the handle.
        cairo_move_to(cr, 10, 14 + dy);
        cairo_line_to(cr, 15, 14 + dy);
        cairo_line_to(cr, 19, 29 + dy);
        cairo_line_to(cr, 34, 29 + dy);
        cairo_line_to(cr, 37, 18 + dy);
        cairo_line_to(cr, 16, 18 + dy);
        setCol(cr, Col::hex(0xFFFFFF));
        cairo_set_line_width(cr, 2.6);
        cairo_stroke(cr);
        ellipse(cr, 21, 34 + dy, 2.6, 2.6);
        ellipse(cr, 32, 34 + dy, 2.6, 2.6);
        fillOnly(cr, Col::hex(0xFFFFFF));
    });
    // No margin round the coin: on the money display the amount starts right after it.
    ui.add("shop_coins.png", 22, 22, [](cairo_t* cr) { coin(cr, 11, 10.6, 10); });
    ui.add("shop_collection_layer0.png", 380, 270, [](cairo_t* cr) { panel(cr, 380, 270, kGold); });
    ui.add("shop_collection_layer1.png", 380, 270, [](cairo_t* cr) {
        // front frame: a header band as wide as the lock text (two lines, three in German),
        // small stars on the frame's lower corners; the middle stays clear for the collection
        rrect(cr, 12, 3, 356, 54, 14);
        fillSoftOutline(cr, kPink.alpha(0.92), kPinkDeep, 2);
        for (int i = 0; i < 2; ++i) {
            heartPath(cr, 30 + i * 320, 48, 4);
            fillOnly(cr, Col::hex(0xFFFFFF));
        }
        for (int i = 0; i < 2; ++i) {
            // The left star is centred at 11 and the right one at 369, the same distance from
            // either side of the 380 wide frame.
            starPath(cr, i ? 369 : 11, 259, 9);
            fillSoftOutline(cr, kGold, kGold.darker(0.7), 1.6);
        }
    });
    ui.add("shop_exclusive.png", 120, 28, [](cairo_t* cr) {
        // A ribbon with a notch of 8 cut into both ends: the points at x 110 and x 10 lie at half
        // the height.
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 2, 2);
        cairo_line_to(cr, 118, 2);
        cairo_line_to(cr, 110, 14);
        cairo_line_to(cr, 118, 26);
        cairo_line_to(cr, 2, 26);
        cairo_line_to(cr, 10, 14);
        cairo_close_path(cr);
        fillSoftOutline(cr, Col::hex(0xB57BE0), Col::hex(0x7F4BB0), 1.6);
    });
    ui.add("shop_light.png", 70, 140, [](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 28, 0);
        cairo_line_to(cr, 42, 0);
        cairo_line_to(cr, 70, 140);
        cairo_line_to(cr, 0, 140);
        cairo_close_path(cr);
        fillVGrad(cr, 0, 140, Col{1, 1, 0.9, 0.45}, Col{1, 1, 0.9, 0});
    });
    ui.add("shop_overlay.png", 480, 320, [](cairo_t* cr) {
        // Clear within 120 of the middle, then slowly darker towards 320. The corners are about
        // 288 away, so they reach some 84 % of the way, an alpha of about 0.19, and the full 0.22
        // is not met inside the picture.
        cairo_pattern_t* p = cairo_pattern_create_radial(240, 160, 120, 240, 160, 320);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0);
        cairo_pattern_add_color_stop_rgba(p, 1, 0.45, 0.2, 0.45, 0.22);
        cairo_rectangle(cr, 0, 0, 480, 320);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    });
    // The sale banner is drawn around fixed spots: the shop's logo is centred a fifth of the box
    // height from its top, the countdown a third of it from the bottom and right of centre, so
    // the "SALE" tag (the banner, drawn over the box) takes the lower left and leaves both
    // clear. The box is shallow so the arrow hung under it, pivoting 3 % of the window height
    // below its top, still shows below or beside it whichever way it turns.
    ui.add("shop_sale_arrow.png", 22, 64, [](cairo_t* cr) {
        cairo_new_sub_path(cr);
        // The arrow points down, its tip at y 62.5, and is symmetrical about x 11: a shaft 8 wide
        // and a head 19 wide. It has to stay symmetrical to look right as it turns.
        cairo_move_to(cr, 11, 62.5);
        cairo_line_to(cr, 20.5, 45);
        cairo_line_to(cr, 15, 45);
        cairo_line_to(cr, 15, 1);
        cairo_line_to(cr, 7, 1);
        cairo_line_to(cr, 7, 45);
        cairo_line_to(cr, 1.5, 45);
        cairo_close_path(cr);
        fillSoftOutline(cr, kRed, kRed.darker(0.62), 1.6);
        line(cr, 9.5, 4, 9.5, 43, Col{1, 1, 1, 0.45}, 1.6);
    });
    ui.add("shop_sale_banner.png", 150, 62, [](cairo_t* cr) {
        cairo_save(cr);
        // The tag is drawn around its own origin and then tilted about 9 degrees, right end up.
        // After turning it covers roughly x 5 to 55 and y 28 to 53 of the 150 by 62 box, which
        // leaves the top and the right free for the logo and the countdown.
        cairo_translate(cr, 29, 41);
        cairo_rotate(cr, -0.16);
        // A swing tag: pointed end to the left with its string hole.
        cairo_new_sub_path(cr);
        cairo_move_to(cr, -24, 0);
        cairo_line_to(cr, -15, -10);
        cairo_line_to(cr, 21, -10);
        // Each rounded corner starts where the last line ended: this arc goes from (21, -10) to
        // (25, -6). Cairo joins them by itself, so no extra points are needed.
        cairo_arc(cr, 21, -6, 4, -M_PI / 2, 0);
        cairo_line_to(cr, 25, 6);
        cairo_arc(cr, 21, 6, 4, 0, M_PI / 2);
        cairo_line_to(cr, -15, 10);
        cairo_close_path(cr);
        fillSoftOutline(cr, kGold, kGold.darker(0.62), 1.5);
        ellipse(cr, -15.5, 0, 2.2, 2.2);
        fillSoftOutline(cr, kCream, kGold.darker(0.62), 1);
        text(cr, "SALE", 4, 0.5, 11, kRed.darker(0.7));
        cairo_restore(cr);
    });
    ui.add("shop_sale_box.png", 150, 62, [](cairo_t* cr) { textPanel(cr, 150, 62, kRed, 12); });
    ui.add("shop_star.png", 16, 16, [](cairo_t* cr) {
        starPath(cr, 8, 8, 7.5, 0.4);
        fillOnly(cr, Col::hex(0xFFFFFF));
    });
    // Plain white numbers on it: deep enough, and a faint enough highlight, for 3:1.
    ui.add("shop_style_button.png", 32, 32,
           [](cairo_t* cr) { roundButton(cr, 32, kLilac.darker(0.56), false, 0.12); });
    ui.add("shop_swatch_selected.png", 38, 38, [](cairo_t* cr) {
        // A bare ring: the 4 wide line round a radius of 16 covers 14 to 18, and the swatch shows
        // through the empty middle.
        ellipse(cr, 19, 19, 16, 16);
        setCol(cr, kGold);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    });
    // As tall as a price label (the shop stretches it over the label): a thin stroke across
    // the middle, not a smear over the digits.
    ui.add("price_cut.png", 60, 24, [](cairo_t* cr) { line(cr, 2, 15, 58, 10, kRed, 2.4); });
    // Daily wheel
    ui.add("daily_spinner.png", 240, 240, [](cairo_t* cr) { wheelPicture(cr, 240); });
    ui.add("daily_spinner_shadow.png", 250, 250, [](cairo_t* cr) { drawShadow(cr, 250, 250); });
    ui.add("daily_spinner_pointer.png", 32, 46, [](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 16, 44);
        // Built like the map pin: the side curves meet the arc at (2, 14) and (30, 14), and the
        // tip at (16, 44) is the point that marks the winning segment.
        cairo_curve_to(cr, 4, 24, 2, 18, 2, 14);
        cairo_arc(cr, 16, 14, 14, M_PI, 2 * M_PI);
        cairo_curve_to(cr, 30, 18, 28, 24, 16, 44);
        cairo_close_path(cr);
        fillSoftOutline(cr, kRed, kRed.darker(0.6), 2);
        ellipse(cr, 16, 14, 5, 5);
        fillOnly(cr, Col::hex(0xFFFFFF));
    });
    // T-shirt designer
    ui.add("tshirt_background.png", 480, 320, [](cairo_t* cr) {
        cairo_rectangle(cr, 0, 0, 480, 320);
        fillVGrad(cr, 0, 320, Col::hex(0xE0F2FB), Col::hex(0xFCE1EC));
        setCol(cr, Col{1, 1, 1, 0.55});
        for (int x = 0; x < 480; x += 24) cairo_rectangle(cr, x, 0, 12, 320);
        cairo_fill(cr);
    });
    ui.add("tshirt_box.png", 150, 180, [](cairo_t* cr) { panel(cr, 150, 180, kSky, 16); });
    // The band under the arrows and the white price: deep enough for the price to read.
    ui.add("tshirt_box_overlay.png", 150, 180, [](cairo_t* cr) {
        // The overlay has the same size as the T-shirt box, so laid over it at the same spot the
        // band falls along the box's lower edge, from y 151 to 179.
        rrect(cr, 10, 151, 130, 28, 12);
        fillOnly(cr, kPinkDeep.alpha(0.9));
    });
    ui.add("tshirt_colours.png", 140, 140, [](cairo_t* cr) { colourWheel(cr, 140); });
    ui.add("tshirt_colours_circle.png", 158, 158, [](cairo_t* cr) {
        // This backing disc has a radius of 77 against the colour wheel's 70, so a rim of 7 shows
        // all round when the two share a centre.
        ellipse(cr, 79, 79, 77, 77);
        fillSoftOutline(cr, Col::hex(0xFFFFFF), kPink, 3);
    });
    // Street HUD and pick-ups
    ui.add("street_exclusive.png", 130, 38, [](cairo_t* cr) {
        rrect(cr, 2, 2, 126, 34, 12);
        fillSoftOutline(cr, Col::hex(0xFFF3C4), kGold.darker(0.7), 2);
        starPath(cr, 10, 6, 6);
        fillSoftOutline(cr, kGold, kGold.darker(0.7), 1);
    });
    ui.add("street_pickup_dollar.png", 16, 16, [](cairo_t* cr) { coin(cr, 8, 7.5, 7); });
    ui.add("snow.png", 16, 16, [](cairo_t* cr) {
        cairo_pattern_t* p = cairo_pattern_create_radial(8, 8, 0, 8, 8, 8);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
        cairo_arc(cr, 8, 8, 8, 0, 2 * M_PI);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    });
    ui.add("xmas_snowverlay.png", 480, 60, [](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 0, 60);
        cairo_line_to(cr, 0, 30);
        // Twelve humps of 40 cover the 480 exactly. Each starts and ends at y 30 and its control
        // points pull it up to about 19.5, a little lopsided because they differ in height. The
        // last ends at x 480, so the right side drops straight down.
        for (int i = 0; i < 12; ++i) cairo_curve_to(cr, i * 40 + 10, 14, i * 40 + 30, 18, (i + 1) * 40, 30);
        cairo_line_to(cr, 480, 60);
        cairo_close_path(cr);
        fillSoftOutline(cr, Col::hex(0xFFFFFF), Col::hex(0xC9D6F2), 1.6);
    });
    ui.add("xmas_decoration_overlay.png", 220, 90, [](cairo_t* cr) {
        cairo_move_to(cr, 0, 10);
        cairo_curve_to(cr, 60, 60, 140, 60, 220, 10);
        setCol(cr, Col::hex(0x5FA878));
        cairo_set_line_width(cr, 12);
        cairo_stroke(cr);
        for (int i = 0; i < 8; ++i) {
            // The baubles follow the garland by formula. The curve's height is 10 + 150 t (1 - t),
            // which is the 4 * 37.5 here, and the 1.05 and the 10 added below hang them slightly
            // under it. At the middle the cord is at 47.5 and a bauble near 59. The x is an even
            // spread, close to the curve but not exactly on it.
            double t = (i + 0.5) / 8, x = t * 220, y = 10 + 4 * 37.5 * t * (1 - t) * 1.05;
            ellipse(cr, x, y + 10, 5, 5);
            fillSoftOutline(cr, paletteColour(uint32_t(i) * 3), Col::hex(0xFFFFFF), 1);
        }
    });
    // Loading curtain
    ui.add("loading_curtain_left.png", 250, 320, [](cairo_t* cr) { curtain(cr, 250, 320, true); });
    ui.add("loading_curtain_right.png", 250, 320, [](cairo_t* cr) {
        // Shifting by 250 and flipping maps x to 250 - x, so the right curtain is the left one
        // mirrored. The gold trim at 244 to 250 lands at 0 to 6, on the edge where the two meet.
        cairo_translate(cr, 250, 0);
        cairo_scale(cr, -1, 1);
        curtain(cr, 250, 320, true);
    });
    // Character creation
    // White captions on it; "Name" sits across the top edge, in a gap of the stitching.
    ui.add("charcreate_box.png", 200, 250, [](cairo_t* cr) { textPanel(cr, 200, 250, kPink, 18, 120); });
    ui.add("charcreate_input.png", 170, 34, [](cairo_t* cr) {
        rrect(cr, 2, 2, 166, 30, 10);
        fillSoftOutline(cr, Col::hex(0xFFFFFF), kLilac, 2);
    });
    ui.add("charcreate_heart.png", 16, 16, [](cairo_t* cr) {
        heartPath(cr, 8, 8, 7);
        fillOnly(cr, Col::hex(0xFFFFFF));
    });
    ui.add("charcreate_godray.png", 220, 320, [](cairo_t* cr) {
        for (int i = 0; i < 7; ++i) {
            // Seven rays fan out from the bottom middle, from -0.5 to 0.5 radians, each 0.1 wide.
            // Their length of 360 is more than the 338 from there to a top corner, so no ray ends
            // inside the picture.
            double a = -0.5 + i / 6.0;
            cairo_move_to(cr, 110, 320);
            cairo_line_to(cr, 110 + std::sin(a - 0.05) * 360, 320 - std::cos(a - 0.05) * 360);
            cairo_line_to(cr, 110 + std::sin(a + 0.05) * 360, 320 - std::cos(a + 0.05) * 360);
            cairo_close_path(cr);
        }
        // The rays are filled in one go and fade upwards: half strength at their common point,
        // nothing at the top.
        fillVGrad(cr, 0, 320, Col{1, 1, 1, 0}, Col{1, 1, 0.9, 0.5});
    });
    // The number goes both into the file name, padded to two digits, and into starSign, where it
    // decides the figure.
    for (int i = 1; i <= 12; ++i)
        ui.add("charcreate_starsign" + twoDigits(i) + ".png", 56, 56,
               [i](cairo_t* cr) { starSign(cr, i, 56); });
    // Allowance card
    ui.add("credit_card.png", 200, 126, [](cairo_t* cr) {
        rrect(cr, 2, 2, 196, 122, 14);
        fillVGrad(cr, 2, 124, kLilac, kPink);
        rrect(cr, 2, 2, 196, 122, 14);
        setCol(cr, kPinkDeep);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        rrect(cr, 20, 40, 34, 26, 5);
        fillSoftOutline(cr, kGold, kGold.darker(0.7), 1.2);
        // Four bars, 34 wide and 42 apart, stand for the groups of a card number. They run from x
        // 20 to 180, an equal margin on both sides.
        for (int i = 0; i < 4; ++i) {
            rrect(cr, 20 + i * 42, 80, 34, 8, 4);
            fillOnly(cr, Col::hex(0xFFFFFF, 0.8));
        }
        heartPath(cr, 170, 30, 10);
        fillOnly(cr, Col::hex(0xFFFFFF, 0.9));
    });
    // Wide enough for a caption box of 240 centred at 0.61 of it; rules under the title and
    // above the budget, where the screen writes its lines. The torn edge is shallow and at the
    // very bottom, so the button near it stands on whole paper.
    ui.add("credit_receipt.png", 250, 210, [](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 4, 4);
        cairo_line_to(cr, 246, 4);
        cairo_line_to(cr, 246, 205);
        // The torn edge goes from right to left in 16 steps of 15.125, which together make the
        // paper's 242. The half step puts the points between the ends, and they alternate between
        // 209 and 205, a tear 4 deep.
        for (int i = 0; i < 16; ++i) cairo_line_to(cr, 246 - (i + 0.5) * 15.125, i % 2 ? 205 : 209);
        cairo_line_to(cr, 4, 205);
        cairo_close_path(cr);
        fillSoftOutline(cr, Col::hex(0xFFFFFF), Col::hex(0xD8D0E0), 1.6);
        line(cr, 18, 52, 232, 52, Col::hex(0xEDE4F5), 2);
        // This rule is made of separate dashes, 5 drawn and 5 left out, so no dash pattern has to
        // be set and cleared.
        for (int x = 18; x < 232; x += 10) line(cr, x, 136, x + 5, 136, Col::hex(0xD8D0E0), 2);
    });
    // Challenges
    // A card leaves room for the description box above it and its text panel below it, and
    // for a gap between neighbours 0.4 of the window apart.
    ui.add("objectives_image.png", 130, 160, [](cairo_t* cr) {
        rrect(cr, 3, 3, 124, 154, 16);
        fillOnly(cr, Col::hex(0xFFFFFF));
    });
    ui.add("objectives_image_box.png", 130, 160, [](cairo_t* cr) {
        // The outline matches the white card of objectives_image point for point, but as a picture
        // of its own it can be laid over whatever is placed on the card.
        rrect(cr, 3, 3, 124, 154, 16);
        setCol(cr, kPinkDeep);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        rrect(cr, 9, 9, 112, 142, 11);
        setCol(cr, Col::hex(0xFFFFFF, 0.8));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    });
    ui.add("objectives_icon_background.png", 64, 64, [](cairo_t* cr) {
        ellipse(cr, 32, 32, 30, 30);
        fillSoftOutline(cr, Col::hex(0xFFFFFF), kPink, 2.4);
    });
    ui.add("objectives_icon_money.png", 44, 44, [](cairo_t* cr) { coin(cr, 22, 21, 17); });
    ui.add("objectives_icon_shop.png", 44, 44, [](cairo_t* cr) {
        rrect(cr, 8, 14, 28, 24, 4);
        fillSoftOutline(cr, kPink, kPinkDeep, 1.6);
        cairo_arc(cr, 22, 15, 7, M_PI, 2 * M_PI);
        setCol(cr, kPinkDeep);
        cairo_set_line_width(cr, 2.4);
        cairo_stroke(cr);
        heartPath(cr, 22, 26, 5);
        fillOnly(cr, Col::hex(0xFFFFFF));
    });
    ui.add("objectives_icon_camera.png", 44, 44, [](cairo_t* cr) { camera(cr, 22, 22, 32, kSky); });
    ui.add("objectives_icon_job.png", 44, 44, [](cairo_t* cr) {
        // The briefcase is laid out on a grid of 60 by 56 and squeezed into 44 by 44. The
        // coordinates below are in grid units: the case, 48 by 36, comes out at about 35 by 28.
        cairo_scale(cr, 44.0 / 60, 44.0 / 56);
        rrect(cr, 21, 6, 18, 12, 4);
        setCol(cr, Col::hex(0x8A6A44));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        rrect(cr, 6, 15, 48, 36, 7);
        fillSoftOutline(cr, Col::hex(0xC8966A), Col::hex(0x8A6A44), 2);
    });
    ui.add("objectives_icon_sale.png", 44, 44, [](cairo_t* cr) {
        starPath(cr, 22, 22, 20, 0.75, 12);
        fillSoftOutline(cr, kRed, kRed.darker(0.7), 1.4);
        text(cr, "%", 22, 22, 18, Col::hex(0xFFFFFF));
    });
    ui.add("objectives_icon_.png", 44, 44, [](cairo_t* cr) {
        starPath(cr, 22, 22, 18);
        fillSoftOutline(cr, kGold, kGold.darker(0.7), 1.4);
    });
    ui.add("objectives_tick.png", 34, 34, [](cairo_t* cr) { tick(cr, 17, 17, 28, kGreen); });
    ui.add("objectives_text_tall.png", 130, 64, [](cairo_t* cr) { panel(cr, 130, 64, kSky, 12); });
    // Wide enough that the centred text stays clear of the balloons at its ends.
    ui.add("objectives_description_one.png", 380, 70, [](cairo_t* cr) { panel(cr, 380, 70, kLilac, 16); });
    ui.add("osurf_background.png", 128, 128, [](cairo_t* cr) {
        cairo_rectangle(cr, 0, 0, 128, 128);
        fillOnly(cr, Col::hex(0xFDE9F3));
        setCol(cr, Col::hex(0xF8D3E6));
        for (int y = 0; y < 128; y += 32)
            for (int x = 0; x < 128; x += 32) heartPath(cr, x + ((y / 32) % 2) * 16 + 8, y + 16, 6);
        cairo_fill(cr);
    });
    for (int b = 1; b <= 2; ++b)
        ui.add("balloons_" + std::to_string(b) + ".png", 44, 70, [b](cairo_t* cr) {
            for (int i = 0; i < 2; ++i) {
                // The second balloon hangs 16 to the right and 6 lower, partly over the first.
                // Both strings run to the same point, (22, 68), and start at the lower end of
                // their balloon.
                double x = 14 + i * 16, y = 18 + i * 6;
                line(cr, x, y + 14, 22, 68, Col::hex(0x9A94A8), 1);
                ellipse(cr, x, y, 11, 14);
                fillSoftOutline(cr, paletteColour(uint32_t(b * 3 + i * 5)),
                                paletteColour(uint32_t(b * 3 + i * 5)).darker(0.7), 1.4);
                ellipse(cr, x - 4, y - 5, 3, 4);
                fillOnly(cr, Col::hex(0xFFFFFF, 0.5));
            }
        });
    // Coin store
    ui.add("iap_background.png", 128, 128, [](cairo_t* cr) {
        cairo_rectangle(cr, 0, 0, 128, 128);
        fillOnly(cr, Col::hex(0xFFF3D6));
        setCol(cr, Col::hex(0xFFE6A8));
        for (int y = 0; y < 128; y += 32)
            for (int x = 0; x < 128; x += 32) starPath(cr, x + ((y / 32) % 2) * 16 + 8, y + 16, 6);
        cairo_fill(cr);
    });
    // The title is written in the frame's top band (its letters from about 9 to 28 points
    // down), the offer line just below it, the packs on a warm fill white texts read on.
    ui.add("iap_border.png", 440, 280, [](cairo_t* cr) {
        // The warm fill goes first and reaches 2 points under the frame at the top and sides.
        // Without that overlap a thin line of whatever is behind could show where their soft edges
        // meet.
        rrect(cr, 12, 36, 416, 230, 16);
        fillVGrad(cr, 36, 266, Col::hex(0xE89A4A), Col::hex(0xC9783A));
        rrect(cr, 4, 4, 432, 272, 24);
        rrect(cr, 14, 38, 412, 228, 16);
        // Under the even-odd rule the inner shape cuts the opening out of the gold frame, so the
        // warm fill drawn before stays visible through it.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        fillSoftOutline(cr, kGold.darker(0.92), kGold.darker(0.6), 2);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    });
    const char* packs[3] = {"small", "medium", "large"};
    for (int i = 0; i < 3; ++i) {
        ui.add(std::string("iap_") + packs[i] + "_button.png", 120, 150, [i](cairo_t* cr) {
            textPanel(cr, 120, 150, i == 0 ? kSky : i == 1 ? kPink : kGold, 16);
            int coins = 3 + i * 4;
            for (int k = 0; k < coins; ++k)
                coin(cr, 60 + ((k % 3) - 1) * 20 + (k / 3) * 4, 80 - (k / 3) * 10, 14);
        });
    }
    ui.add("iap_popup_button.png", 210, 100, [](cairo_t* cr) {
        panel(cr, 210, 100, kGold, 16);
        for (int k = 0; k < 5; ++k) coin(cr, 40 + k * 9, 55 - (k % 2) * 6, 14);
    });
    // Narrow enough to sit inside a pack card at either of the places the offer puts it.
    ui.add("iap_price_tag.png", 58, 26, [](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 2, 13);
        cairo_line_to(cr, 12, 2);
        cairo_line_to(cr, 56, 2);
        cairo_line_to(cr, 56, 24);
        cairo_line_to(cr, 12, 24);
        cairo_close_path(cr);
        fillSoftOutline(cr, kGreen, kGreen.darker(0.65), 1.6);
        ellipse(cr, 10, 13, 2.4, 2.4);
        fillOnly(cr, Col::hex(0xFFFFFF));
    });
    for (int g = 1; g <= 2; ++g)
        ui.add("settings_girl_0" + std::to_string(g) + ".png", 140, 280,
               [g](cairo_t* cr) { girl(cr, g == 1 ? 2 : 4, 140, 280, uint32_t(g * 7)); });
    // Parental gate
    ui.add("pg_answer_box.png", 110, 40, [](cairo_t* cr) {
        rrect(cr, 2, 2, 106, 36, 10);
        fillSoftOutline(cr, Col::hex(0xFFFFFF), kLilac, 2);
    });
    ui.add("pg_exit.png", 40, 40, [](cairo_t* cr) {
        roundButton(cr, 40, kRed, false);
        cross(cr, 20, 19, 18, Col::hex(0xFFFFFF));
    });
    ui.add("pg_icon.png", 60, 60, [](cairo_t* cr) {
        ellipse(cr, 30, 30, 28, 28);
        fillSoftOutline(cr, kSky, kSky.darker(0.7), 2);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 30, 26, 9, M_PI, 2 * M_PI);
        setCol(cr, Col::hex(0xFFFFFF));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        rrect(cr, 17, 26, 26, 20, 5);
        fillOnly(cr, Col::hex(0xFFFFFF));
    });
    // Plain white digits on it: deep enough, and a faint enough highlight, for 3:1.
    ui.add("pg_number_button.png", 44, 44,
           [](cairo_t* cr) { buttonShape(cr, 44, 44, kLilac.darker(0.62), false, 12, 0.12); });
    // Photoshoot
    ui.pair("photoshoot_icon_cameraroll", 48, 48, [](cairo_t* cr, bool p) {
        roundButton(cr, 48, kMint, p);
        rrect(cr, 12, 13 + (p ? 1.5 : 0), 24, 20, 3);
        fillSoftOutline(cr, Col::hex(0xFFFFFF), kMint.darker(0.6), 1.2);
        // Two peaks joined into one closed shape stand for a photo's landscape. Its points carry
        // the same 1.5 shift as the picture frame around it, so both sink together.
        cairo_move_to(cr, 14, 31 + (p ? 1.5 : 0));
        cairo_line_to(cr, 21, 22 + (p ? 1.5 : 0));
        cairo_line_to(cr, 26, 27 + (p ? 1.5 : 0));
        cairo_line_to(cr, 30, 23 + (p ? 1.5 : 0));
        cairo_line_to(cr, 34, 31 + (p ? 1.5 : 0));
        cairo_close_path(cr);
        fillOnly(cr, kGreen);
    });
    ui.pair("photoshoot_icon_email", 48, 48, [](cairo_t* cr, bool p) {
        roundButton(cr, 48, kSky, p);
        double dy = p ? 1.5 : 0;
        rrect(cr, 11, 14 + dy, 26, 18, 3);
        fillSoftOutline(cr, Col::hex(0xFFFFFF), kSky.darker(0.6), 1.2);
        cairo_move_to(cr, 11, 15 + dy);
        cairo_line_to(cr, 24, 25 + dy);
        cairo_line_to(cr, 37, 15 + dy);
        setCol(cr, kSky.darker(0.6));
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
    });
    ui.add("photoshoot_icon_pin.png", 24, 24, [](cairo_t* cr) {
        ellipse(cr, 12, 10, 8, 8);
        fillSoftOutline(cr, kRed, kRed.darker(0.6), 1.2);
        line(cr, 12, 17, 12, 23, Col::hex(0x8A8494), 1.6);
    });
    ui.add("photoshoot_receipt.png", 160, 210, [](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 4, 4);
        cairo_line_to(cr, 156, 4);
        cairo_line_to(cr, 156, 200);
        // The same torn edge as on the allowance receipt, with 10 steps of 15.2 over a width of
        // 152. The tear is deeper here, 7 points.
        for (int i = 0; i < 10; ++i) cairo_line_to(cr, 156 - (i + 0.5) * 15.2, i % 2 ? 200 : 207);
        cairo_line_to(cr, 4, 200);
        cairo_close_path(cr);
        fillSoftOutline(cr, Col::hex(0xFFFFFF), Col::hex(0xD8D0E0), 1.6);
        for (int i = 0; i < 6; ++i) line(cr, 16, 40 + i * 24, 144, 40 + i * 24, Col::hex(0xEDE4F5), 2);
    });
    // A narrow mat, so that what sits at the screen's edges (the receipt's total) stays in the
    // picture.
    ui.add("frame.png", 480, 320, [](cairo_t* cr) {
        rrect(cr, 0, 0, 480, 320, 0);
        // The opening starts 7 in from each side, and the even-odd rule leaves a white mat of that
        // width round a see-through middle.
        rrect(cr, 7, 7, 466, 306, 12);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        fillOnly(cr, Col::hex(0xFFFFFF));
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        rrect(cr, 7, 7, 466, 306, 12);
        setCol(cr, kPink);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        for (int i = 0; i < 4; ++i) {
            // The low bit of the counter picks left or right and the next one top or bottom, so
            // the four values cover the four corners.
            heartPath(cr, i % 2 ? 471 : 9, i / 2 ? 311 : 9, 7);
            fillSoftOutline(cr, kPink, kPinkDeep, 1.2);
        }
    });

    // The street HUD, the money display and the sale notifier in one texture, so that their
    // pictures draw as one run; the loose files stay for every other screen.
    std::vector<std::string> hud = {"UI_BottomBar.png",   "UI_work.png",       "UI_Money.png",
                                    "shop_coins.png",     "shop_sale_box.png", "shop_sale_banner.png",
                                    "shop_sale_arrow.png"};
    // These buttons go in with both states, named as pair() builds them. A name here has to match
    // a picture planned above letter for letter. With the seven loose pictures and the twelve
    // wardrobe buttons the sheet lists 29.
    for (const char* stem : {"UI_camera", "UI_Settings", "UI_location", "UI_phone", "UI_Money_plus"}) {
        hud.push_back(std::string(stem) + ".png");
        hud.push_back(std::string(stem) + "_selected.png");
    }
    for (int t = 1; t <= 6; ++t) {
        hud.push_back("UI_Wardrobe_large0" + std::to_string(t) + ".png");
        hud.push_back("UI_Wardrobe_large0" + std::to_string(t) + "_selected.png");
    }
    plan.packedSheet("UI_HUD_Texturedata.plist", "UI_HUD_Spritesheet.pvr.ccz", hud);
}

void planTextPictures(const std::vector<std::string>& names, Plan& plan) {
    // Names that already have a picture pass through unchanged, so the list may contain them, and
    // repeats do no harm.
    for (const std::string& n : names) planFallbackPicture(n, plan);
}

// Any other fixed picture: a friendly badge chosen by the words in its name.
void planFallbackPicture(const std::string& name, Plan& plan) {
    // A dedicated picture wins over the badge. This works just for pictures planned earlier, so
    // call it after the functions that plan those; the other way round the badge would take the
    // name first.
    if (plan.has(name)) return;
    bool pressed = name.find("_selected") != std::string::npos;
    // The search minds upper and lower case, hence the two spellings. When several words match,
    // the order below decides: logo, then background, then button. A name like
    // "button_background.png" becomes a full 480 by 320 background, not a button.
    bool button = name.find("button") != std::string::npos || name.find("Button") != std::string::npos;
    bool bg = name.find("background") != std::string::npos || name.find("_bg") != std::string::npos;
    bool logo = name.find("logo") != std::string::npos;
    // The colour comes from the name itself, so a picture keeps its look from one run to the next
    // however the list is ordered.
    uint32_t h = hashName(name);
    if (logo)
        plan.png(name, 220, 90, [](cairo_t* cr) { logoTitle(cr, 110, 45, 34); });
    else if (bg)
        plan.png(name, 480, 320, [h](cairo_t* cr) {
            cairo_rectangle(cr, 0, 0, 480, 320);
            // Two neighbouring palette entries are blended from top to bottom, both lightened so
            // that text or items on top can stand out.
            fillVGrad(cr, 0, 320, paletteColour(h).lighter(0.6), paletteColour(h + 1).lighter(0.4));
        });
    else if (button)
        plan.png(name, 124, 42,
                 [h, pressed](cairo_t* cr) { buttonShape(cr, 124, 42, paletteColour(h), pressed); });
    else
        plan.png(name, 48, 48, [h, pressed](cairo_t* cr) {
            // A pressed badge shows in its button alone: the star stays where it is, unlike the
            // icons of the dedicated buttons.
            roundButton(cr, 48, paletteColour(h), pressed);
            starPath(cr, 24, 23, 12);
            fillOnly(cr, Col::hex(0xFFFFFF));
        });
}

}  // namespace assetgen
