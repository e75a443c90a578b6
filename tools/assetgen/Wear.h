#pragma once
// The girl and everything she wears. Every worn picture shares the body's canvas, so a worn
// frame centred on the body's position sits exactly where it belongs.
#include <string>

#include "Gfx.h"

namespace assetgen {

// Body canvas in points (the body sprite and every worn frame).
constexpr double kBodyW = 130, kBodyH = 280;
// Character-creation body: the same figure cropped just below the feet (anchored at its bottom).
constexpr double kCreateH = 262;
// Shop / icon picture canvas in points.
constexpr double kShopW = 130, kShopH = 156;

Col skinTone(int tone);  // 0..5
Col hairColourForTone(int tone);

enum class Part { Front, Back };

struct WearSpec {
    std::string name;  // item name
    int type = 0;      // item category
    uint32_t hash = 0;
    std::string shopName;
};

void drawBody(cairo_t* cr, int tone, bool withMouth = false);
void drawMannequin(cairo_t* cr);  // neutral bust for shop pictures of head pieces
// Draws the garment of `spec` in colour style `style` (0-based) on the body canvas.
void drawWorn(cairo_t* cr, const WearSpec& spec, int style, Part part);
bool headPiece(const WearSpec& spec);
// Which part of the head a head piece's shop picture frames: 0 face, 1 neck, 2 whole head.
int headFraming(const WearSpec& spec);
// Pieces that look better in their own pose on the shelf (a pair of shoes in profile); false
// when the piece is shown as worn.
bool drawShopView(cairo_t* cr, const WearSpec& spec, int style, double w, double h);
bool isPet(const std::string& name);
// Colour of style `style` for this item (each style a distinct palette colour).
Col styleColour(const WearSpec& spec, int style);

void drawStand(cairo_t* cr, double w, double h);
void drawShadow(cairo_t* cr, double w, double h);
// A T-shirt cut (0..3) drawn white on the body canvas so that a tint colours it.
void drawTeeShirt(cairo_t* cr, int cut, bool shopView);
// Printed design d (0..24) centred on (cx, cy) at the given size.
void drawTeeDesign(cairo_t* cr, int d, double cx, double cy, double size);
// Chest position of the T-shirt print on the body canvas.
constexpr double kTeePrintX = 65, kTeePrintY = 118, kTeePrintSize = 26;
// The designer's shirt and print pictures: the print's centre on their canvas.
constexpr double kTeeDesignerW = 120, kTeeDesignerH = 260, kTeeDesignerPrintX = 72, kTeeDesignerPrintY = 54;

}  // namespace assetgen
