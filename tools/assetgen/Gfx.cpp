/*
 * Wraps Cairo for the picture painters: an Image owns the pixels, a Pen opens a scaled drawing
 * context on it, and the free functions build paths or paint them. The path builders, such as
 * rrect and starPath, leave a path on the context, and a fill function then paints and consumes
 * it. When drawing is done, Image turns Cairo's premultiplied pixels into straight RGBA, from
 * which writePng encodes a file. The hash and palette functions give names and style numbers
 * repeatable colours and features.
 */
#include "Gfx.h"

#include <algorithm>
#include <cmath>

#include "Sheet.h"
#include "engine/ImageCodecs.h"

namespace assetgen {

// Cairo reports failure through an error surface, not a null pointer, so the status decides. On
// failure the surface is released and the size goes to zero, which keeps valid(), rgba() and
// opaqueBounds() in agreement.
Image::Image(int w, int h) : w_(w), h_(h) {
    s_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, w), std::max(1, h));
    if (cairo_surface_status(s_) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s_);
        s_ = nullptr;
        w_ = h_ = 0;
    }
}

Image::~Image() {
    if (s_) cairo_surface_destroy(s_);
}

Image::Image(Image&& o) noexcept : s_(o.s_), w_(o.w_), h_(o.h_) {
    // The source gives up its pointer, or both destructors would release the same surface.
    o.s_ = nullptr;
    o.w_ = o.h_ = 0;
}

Image& Image::operator=(Image&& o) noexcept {
    // Without this test, assigning an image to itself would destroy the surface it is about to
    // keep.
    if (this != &o) {
        if (s_) cairo_surface_destroy(s_);
        s_ = o.s_;
        w_ = o.w_;
        h_ = o.h_;
        o.s_ = nullptr;
        o.w_ = o.h_ = 0;
    }
    return *this;
}

std::vector<uint8_t> Image::rgba() const {
    std::vector<uint8_t> out(size_t(w_) * h_ * 4);
    if (!s_) return out;
    // Cairo may hold drawing back, so the surface is flushed before its bytes are read directly.
    cairo_surface_flush(s_);
    const uint8_t* data = cairo_image_surface_get_data(s_);
    int stride = cairo_image_surface_get_stride(s_);
    for (int y = 0; y < h_; ++y) {
        // The stride counts bytes and can exceed w_ * 4, so rows are found through it, while the
        // output is packed tightly.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        uint8_t* o = &out[size_t(y) * w_ * 4];
        for (int x = 0; x < w_; ++x) {
            uint32_t p = row[x];
            uint32_t a = p >> 24;
            uint32_t r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            // Undoes the premultiplication, rounding to nearest: alpha 128 with red 64 gives (64 *
            // 255 + 64) / 128 = 128. Alpha 0 would divide by zero and alpha 255 needs no change,
            // so both are copied as they are. The cap at 255 covers a channel larger than its
            // alpha.
            if (a != 0 && a != 255) {
                r = std::min(255u, (r * 255 + a / 2) / a);
                g = std::min(255u, (g * 255 + a / 2) / a);
                b = std::min(255u, (b * 255 + a / 2) / a);
            }
            o[x * 4 + 0] = uint8_t(r);
            o[x * 4 + 1] = uint8_t(g);
            o[x * 4 + 2] = uint8_t(b);
            o[x * 4 + 3] = uint8_t(a);
        }
    }
    return out;
}

bool Image::opaqueBounds(int& bx, int& by, int& bw, int& bh) const {
    if (!s_) return false;
    cairo_surface_flush(s_);
    const uint8_t* data = cairo_image_surface_get_data(s_);
    int stride = cairo_image_surface_get_stride(s_);
    // The bounds start inside out, so the first pixel found sets all four, and x1 still at -1
    // means that none was found.
    int x0 = w_, y0 = h_, x1 = -1, y1 = -1;
    for (int y = 0; y < h_; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < w_; ++x) {
            if ((row[x] >> 24) != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                // Rows are visited downwards, so the latest hit is the lowest.
                y1 = y;
            }
        }
    }
    // The output arguments keep their old values when the result is false.
    if (x1 < 0) return false;
    bx = x0;
    by = y0;
    // Both ends are inclusive, hence the one: columns 3 to 7 are 5 wide.
    bw = x1 - x0 + 1;
    bh = y1 - y0 + 1;
    return true;
}

// Rows unfiltered and deflated fast: on this flat-coloured art the file grows by about a fifth
// and inflates three to five times faster than with per-row filters and a thorough deflate,
// which is most of what the game's start-up spends on its pictures.
bool Image::writePng(const std::string& path) const {
    if (!s_) return false;
    engine::Image straight;
    if (!straight.assign(w_, h_, rgba())) return false;
    const std::vector<uint8_t> png =
        engine::encodePng(straight, kPngCompressionLevel, engine::PngRowFilter::None);
    return !png.empty() && writeFile(path, png);
}

Pen::Pen(Image& img, double scale) {
    cr_ = cairo_create(img.surface());
    // Everything drawn through this context, line widths included, is in points; at scale 2 a 1.6
    // point line covers 3.2 pixels.
    cairo_scale(cr_, scale, scale);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Pen::~Pen() {
    cairo_destroy(cr_);
}

void setCol(cairo_t* cr, const Col& c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void rrect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The radius is held to half the shorter side so that corner arcs can't overlap: a 100 by 14
    // box asked for radius 10 gets 7.
    r = std::max(0.0, std::min(r, std::min(w, h) / 2));
    // A new sub-path keeps Cairo from joining the first arc to the previous point, so several
    // shapes can gather in one path and be filled together.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // A zero radius would make the scale matrix singular and put the context into an error state,
    // so nothing is added to the path.
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    // The path keeps its shape after the restore, and a later stroke gets an even line width
    // instead of one stretched by rx and ry.
    cairo_restore(cr);
}

void fillSoftOutline(cairo_t* cr, const Col& fill, const Col& outline, double lw) {
    setCol(cr, fill);
    // The fill must preserve the path, since the stroke after it follows the same outline and then
    // clears it.
    cairo_fill_preserve(cr);
    setCol(cr, outline);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
}

void fillSoft(cairo_t* cr, const Col& fill, double lw) {
    Col o = fill.darker(0.68);
    // darker() keeps the alpha, so it is set separately: an opaque fill gets an outline of alpha
    // 0.9.
    o.a = std::min(1.0, fill.a * 0.9);
    fillSoftOutline(cr, fill, o, lw);
}

void fillOnly(cairo_t* cr, const Col& fill) {
    setCol(cr, fill);
    cairo_fill(cr);
}

// Beyond y0 and y1 the end colours simply continue, because Cairo pads gradients by default.
void fillVGrad(cairo_t* cr, double y0, double y1, const Col& top, const Col& bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this drops just the one made here.
    cairo_pattern_destroy(p);
}

// The stroke takes in whatever path is already pending on the context, so call this with an empty
// one.
void line(cairo_t* cr, double x0, double y0, double x1, double y1, const Col& c, double w) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    setCol(cr, c);
    cairo_set_line_width(cr, w);
    cairo_stroke(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double r, double inner, int points) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Starts at the top, as y grows downwards, and alternates outer and inner corners. Five
        // points make ten corners 36 degrees apart, at -90, -54, -18 and so on.
        double a = -M_PI / 2 + i * M_PI / points;
        double rr = (i % 2) ? r * inner : r;
        double x = cx + std::cos(a) * rr, y = cy + std::sin(a) * rr;
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// Two mirrored curves run from the bottom tip to the notch and back. With cy 50 and s 10 the tip
// is at y 59 and the notch at 46.5.
void heartPath(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + s * 0.9);
    cairo_curve_to(cr, cx - s * 1.2, cy + s * 0.1, cx - s * 0.9, cy - s * 0.9, cx, cy - s * 0.35);
    cairo_curve_to(cr, cx + s * 0.9, cy - s * 0.9, cx + s * 1.2, cy + s * 0.1, cx, cy + s * 0.9);
    cairo_close_path(cr);
}

void text(cairo_t* cr, const std::string& s, double cx, double cy, double size, const Col& c, bool bold,
          double maxWidth) {
    cairo_save(cr);
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    if (maxWidth > 0 && e.width > maxWidth) {
        // Shrinks in proportion, so size 20 at width 100 becomes 16 for a maxWidth of 80. The text
        // is measured again because centring needs the new extents.
        cairo_set_font_size(cr, size * maxWidth / e.width);
        cairo_text_extents(cr, s.c_str(), &e);
    }
    // Centres the inked box, not the advance width; the bearings are the offset from the text
    // origin to that box.
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    setCol(cr, c);
    cairo_show_text(cr, s.c_str());
    cairo_restore(cr);
}

void textShadowed(cairo_t* cr, const std::string& s, double cx, double cy, double size, const Col& c,
                  double maxWidth) {
    // The shadow goes first so that the text covers it, and both calls pass the same size and
    // maxWidth so that they shrink alike.
    text(cr, s, cx + 1, cy + 1, size, Col{0, 0, 0, 0.35}, true, maxWidth);
    text(cr, s, cx, cy, size, c, true, maxWidth);
}

uint32_t hashName(const std::string& s) {
    uint32_t h = 2166136261u;
    // Unsigned bytes keep characters above 127 from being sign-extended, which would make the
    // result depend on the platform. Overflow wraps by definition in uint32_t.
    for (unsigned char ch : s) {
        h ^= ch;
        h *= 16777619u;
    }
    h ^= h >> 15;
    h *= 0x2c1b3c6dU;
    h ^= h >> 12;
    return h;
}

const std::vector<Col>& stylePalette() {
    // Distinct pastels first, deeper accents after, so that neighbouring styles differ clearly.
    static const std::vector<Col> pal = {
        Col::hex(0xF49AC1), Col::hex(0x8FD3F4), Col::hex(0xB5E48C), Col::hex(0xFFD166),
        Col::hex(0xC3A6F0), Col::hex(0xFF9F80), Col::hex(0x7ED8C3), Col::hex(0xF7F3E8),
        Col::hex(0xE0607E), Col::hex(0x5B8DEF), Col::hex(0x3E4C6E), Col::hex(0xFFB5E8),
        Col::hex(0x9AD0A4), Col::hex(0xE8C07D), Col::hex(0xD4A5A5), Col::hex(0x7F6BB5),
    };
    return pal;
}

Col paletteColour(uint32_t index) {
    const auto& p = stylePalette();
    // Wraps round the 16 colours, so index 18 gives entry 2.
    return p[index % p.size()];
}

}  // namespace assetgen
