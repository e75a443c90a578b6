#pragma once
// Drawing kit shared by every painter: colours, an owned Cairo image, and the rounded,
// softly outlined shapes that give the pack its one flat-vector look.
#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace assetgen {

// Pictures are drawn in design points and written at twice that in pixels.
constexpr double kScale = 2.0;

// zlib level of the pack's PNG files (levels 1 to 3 are zlib's fast matcher).
constexpr int kPngCompressionLevel = 3;

struct Col {
    double r = 1, g = 1, b = 1, a = 1;
    static Col hex(uint32_t rgb, double a = 1.0) {
        return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, a};
    }
    Col darker(double f = 0.72) const { return {r * f, g * f, b * f, a}; }
    Col lighter(double f = 0.35) const { return {r + (1 - r) * f, g + (1 - g) * f, b + (1 - b) * f, a}; }
    Col mix(const Col& o, double t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
    }
    Col alpha(double na) const { return {r, g, b, na}; }
};

// A premultiplied ARGB32 Cairo surface, owned.
class Image {
  public:
    Image() = default;
    Image(int w, int h);
    ~Image();
    Image(Image&& o) noexcept;
    Image& operator=(Image&& o) noexcept;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int width() const { return w_; }
    int height() const { return h_; }
    cairo_surface_t* surface() const { return s_; }
    bool valid() const { return s_ != nullptr; }
    // Straight (not premultiplied) RGBA8888, rows top first.
    std::vector<uint8_t> rgba() const;
    // Smallest rectangle holding every pixel with alpha above zero; false when empty.
    bool opaqueBounds(int& x, int& y, int& w, int& h) const;
    bool writePng(const std::string& path) const;

  private:
    cairo_surface_t* s_ = nullptr;
    int w_ = 0, h_ = 0;
};

// A Cairo context on an image, already scaled from points to pixels.
class Pen {
  public:
    explicit Pen(Image& img, double scale = kScale);
    ~Pen();
    Pen(const Pen&) = delete;
    Pen& operator=(const Pen&) = delete;
    cairo_t* operator*() const { return cr_; }
    cairo_t* get() const { return cr_; }

  private:
    cairo_t* cr_;
};

void setCol(cairo_t* cr, const Col& c);
void rrect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
// Fill the current path, then stroke it with a soft outline (a darker shade of the fill).
void fillSoft(cairo_t* cr, const Col& fill, double lineWidth = 1.6);
void fillSoftOutline(cairo_t* cr, const Col& fill, const Col& outline, double lineWidth = 1.6);
void fillOnly(cairo_t* cr, const Col& fill);
// Vertical gradient fill of the current path (top colour to bottom colour).
void fillVGrad(cairo_t* cr, double y0, double y1, const Col& top, const Col& bottom);
void line(cairo_t* cr, double x0, double y0, double x1, double y1, const Col& c, double w);
// A five-pointed star / heart path.
void starPath(cairo_t* cr, double cx, double cy, double r, double inner = 0.45, int points = 5);
void heartPath(cairo_t* cr, double cx, double cy, double s);
// Text in Liberation Sans, centred on (cx, cy); shrinks to fit maxWidth when given.
void text(cairo_t* cr, const std::string& s, double cx, double cy, double size, const Col& c,
          bool bold = true, double maxWidth = 0);
void textShadowed(cairo_t* cr, const std::string& s, double cx, double cy, double size, const Col& c,
                  double maxWidth = 0);

// Small deterministic hash so every named thing gets stable, distinct features.
uint32_t hashName(const std::string& s);

// The pastel style palette: each colour style of an item is one of these.
const std::vector<Col>& stylePalette();
Col paletteColour(uint32_t index);

}  // namespace assetgen
