#pragma once
// City look: one palette and skyline per city, and the painters of the street's pieces.
#include <string>

#include "Gfx.h"
#include "World.h"

namespace assetgen {

struct CityTheme {
    std::string name;
    Col skyTop, skyBottom, far, near, roof, ground, accent;
};

CityTheme cityTheme(const std::string& name);
double shopSpacing(const std::string& city);
double shopFrontWidth(const std::string& city);
constexpr double kShopFrontH = 206;

void paintSkyline(cairo_t* cr, const CityTheme& t, double w, double h, uint32_t variant);
void paintShopFront(cairo_t* cr, const CityTheme& t, const WShop& shop, double w, double h);
void paintLogo(cairo_t* cr, const WShop& shop, double w, double h, bool sale);
void paintInterior(cairo_t* cr, const CityTheme& t, const WShop& shop, double w, double h);
void paintStreetStrip(cairo_t* cr, const CityTheme& t, double w, double h);
// How far the street lowers the strip picture of this city (a share of its height).
double streetStripLowering(const std::string& city, double h);
// Strip height: taller where the street lowers it, so the road still reaches the bottom.
inline double streetStripHeight(const std::string& city) {
    return city == "Tokyo" ? 192 : (city == "Hollywood" || city == "Rio") ? 160 : 128;
}
// The width of a street tree's picture (tree `which` of 1, 2): palms and pines spread wider than
// a round crown, and the whole tree must fit.
double treeCanvasWidth(const std::string& cityName, int which);
void paintTree(cairo_t* cr, const CityTheme& t, int which, double w, double h);
void paintLampPost(cairo_t* cr, const CityTheme& t, double w, double h);
void paintWalker(cairo_t* cr, const std::string& prefix, int kind, int frame, int frames, double w, double h);
void paintVehicle(cairo_t* cr, const std::string& kind, const Col& body, double w, double h,
                  bool mirroredText);
void paintElf(cairo_t* cr, int frame, int frames, double w, double h);
// The cash note on the pavement (44 x 26 points) and frame `frame` of its ten-frame sparkle.
void paintCashNote(cairo_t* cr);
void paintCashSparkle(cairo_t* cr, int frame, double size);
void paintReindeer(cairo_t* cr, int frame, int frames, double w, double h);

}  // namespace assetgen
