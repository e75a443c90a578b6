// Which city pictures the pack holds, by the street's naming rules.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "City.h"
#include "Pack.h"
#include "Wear.h"
#include "data/ItemPictures.h"

namespace assetgen {

namespace {

// Returns the city whose walker sheets a city uses. planCities takes the result as its map key and
// as the start of the file names, so cities with the same prefix share one set of sheets.
std::string npcPrefix(const std::string& city) {
    if (city == "Hollywood") return "Milan";
    if (city == "Tokyo") return "Paris";
    if (city == "Rio") return "Hawaii";
    return city;
}

std::string withPng(const std::string& n) {
    // The length test comes first so that size() - 4 can't wrap around on a short name. The match
    // is case-sensitive: "shop" and "shop.PNG" both gain ".png", while "shop.png" is returned as
    // it is.
    return n.size() > 4 && n.compare(n.size() - 4, 4, ".png") == 0 ? n : n + ".png";
}

// Foreground strip for Paris (flower hedge and railing) and Xmas (snow bank).
void paintForeStrip(cairo_t* cr, const CityTheme& t, double w, double h) {
    if (t.name == "Xmas") {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 0, h);
        cairo_line_to(cr, 0, h - 14);
        // Eight equal snow humps. At w = 256 each is 32 wide, so the fixed offsets 8 and 24 sit at
        // its quarter points. Every hump starts and ends at h - 14, so the left and right edges of
        // the strip match in height.
        for (int i = 0; i < 8; ++i)
            cairo_curve_to(cr, i * w / 8 + 8, h - 24, i * w / 8 + 24, h - 22, (i + 1) * w / 8, h - 14);
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        fillSoftOutline(cr, Col::hex(0xFFFFFF), Col::hex(0xC9D6F2), 1.2);
        return;
    }
    // A post every 16 points, 4 in from the start of its step: at w = 256 they stand at 4, 20 and
    // so on up to 244. The hedge below is painted afterwards and so lies over the feet of the
    // posts.
    for (double x = 0; x < w; x += 16) {
        line(cr, x + 4, h - 30, x + 4, h, Col::hex(0x4A5A78), 1.6);
        ellipse(cr, x + 4, h - 31, 1.8, 1.8);
        fillOnly(cr, Col::hex(0x4A5A78));
    }
    line(cr, 0, h - 24, w, h - 24, Col::hex(0x4A5A78), 1.6);
    for (int i = 0; i < 16; ++i) {
        double x = i * w / 16 + 8;
        ellipse(cr, x, h - 6, 10, 8);
        fillSoft(cr, Col::hex(0x7DC08E), 1);
        ellipse(cr, x - 3, h - 10, 2.4, 2.4);
        // The flower colour depends only on i, so the strip comes out the same on each run.
        fillOnly(cr, paletteColour(uint32_t(i) * 3));
    }
}

// A street prop per shop front: a hydrant (Newyork), a potted cypress (Milan), a star plaque (Hollywood).
void paintProp(cairo_t* cr, const CityTheme& t, double w, double h) {
    // Widths here are fixed points while heights are shares of h, so a taller canvas stretches the
    // hydrant without widening it. On the planned 40 x 60 canvas the body runs from y = 18 to 55.2
    // and the foot plate from 54 to 59, overlapping it.
    if (t.name == "Newyork") {
        rrect(cr, w / 2 - 8, h * 0.3, 16, h * 0.62, 5);
        fillSoft(cr, Col::hex(0xE0605E), 1.4);
        ellipse(cr, w / 2, h * 0.3, 9, 6);
        fillSoft(cr, Col::hex(0xE0605E), 1.4);
        rrect(cr, w / 2 - 13, h * 0.45, 26, 7, 3);
        fillSoft(cr, Col::hex(0xC94A4A), 1.2);
        rrect(cr, w / 2 - 12, h * 0.9, 24, 5, 2);
        fillSoft(cr, Col::hex(0xB04040), 1.2);
    } else if (t.name == "Hollywood") {
        ellipse(cr, w / 2, h * 0.72, w * 0.48, h * 0.14);
        fillSoft(cr, Col::hex(0xE89AA8), 1.4);
        starPath(cr, w / 2, h * 0.7, w * 0.3, 0.45);
        fillSoft(cr, Col::hex(0xFFD166), 1.2);
    } else {
        rrect(cr, w / 2 - 11, h * 0.72, 22, h * 0.26, 4);
        fillSoft(cr, Col::hex(0xD98C6A), 1.4);
        ellipse(cr, w / 2, h * 0.42, 10, h * 0.32);
        fillSoft(cr, Col::hex(0x5FA878), 1.4);
    }
}

// Paints from back to front: skyline, floor, stars, top shade, bunting. The index picks the mood
// by its remainder by 3 (index 5 gives 2, evening), and also the skyline variant and the bunting
// colours, so two backdrops of the same mood need not look alike. The theme is a local copy, so
// tinting it leaves the city's other pictures alone.
void paintPhotoBackdrop(cairo_t* cr, const std::string& city, int index, double w, double h) {
    CityTheme t = cityTheme(city);
    int mood = index % 3;
    if (mood == 1) {  // sunset
        t.skyTop = t.skyTop.mix(Col::hex(0xFF9F80), 0.5);
        t.skyBottom = t.skyBottom.mix(Col::hex(0xFFD166), 0.5);
    } else if (mood == 2) {  // evening
        t.skyTop = t.skyTop.mix(Col::hex(0x3E4C6E), 0.6);
        t.skyBottom = t.skyBottom.mix(Col::hex(0xC3A6F0), 0.5);
        t.far = t.far.darker(0.8);
        t.near = t.near.darker(0.85);
    }
    // The skyline is given only the top 78% of the height, 249.6 of 320 points, and the floor
    // rectangle starts at exactly that height.
    paintSkyline(cr, t, w, h * 0.78, uint32_t(index));
    // a soft stage floor to stand on
    cairo_rectangle(cr, 0, h * 0.78, w, h * 0.22);
    fillVGrad(cr, h * 0.78, h, t.ground, t.ground.darker(0.85));
    ellipse(cr, w * 0.5, h * 0.9, w * 0.3, h * 0.06);
    fillOnly(cr, Col{1, 1, 1, 0.25});
    // Star positions come from multiples of i wrapped by fmod, which scatters them without a
    // random generator. For w = 480 and h = 320, star 7 lands at x = 499.1 - 480 = 19.1 and y =
    // 167.3 - 128 = 39.3. The 0.4 limit keeps their centres well above the floor.
    if (mood == 2) {
        setCol(cr, Col{1, 1, 0.85, 0.9});
        for (int i = 0; i < 30; ++i)
            starPath(cr, std::fmod(i * 71.3, w), std::fmod(i * 23.9, h * 0.4), 1.8 + (i % 3));
        cairo_fill(cr);
    }
    // The screen writes its white hint across the top 70 points (two lines on a wide window, where
    // the backdrop is cut at the top): a soft shade there keeps pale skies and clouds under it.
    cairo_rectangle(cr, 0, 0, w, 80);
    // The alpha falls to 0 at y = 80, where the rectangle ends, so the shade leaves no visible
    // edge. Change both heights together.
    fillVGrad(cr, 0, 80, Col{0.22, 0.18, 0.32, 0.45}, Col{0.22, 0.18, 0.32, 0});
    // bunting across the top
    for (int i = 0; i < 14; ++i) {
        // Dividing by 13 puts the first of the 14 flags at x = 0 and the last at x = w, so the
        // outer two are cut in half by the picture's edges.
        double x = i * w / 13;
        cairo_new_sub_path(cr);
        cairo_move_to(cr, x - 12, 8 + std::sin(i * 0.5) * 2);
        // The right corner of flag i uses the same sine value as the left corner of flag i + 1, so
        // the tops follow one continuous wave.
        cairo_line_to(cr, x + 12, 8 + std::sin(i * 0.5 + 0.5) * 2);
        cairo_line_to(cr, x, 28);
        cairo_close_path(cr);
        fillSoft(cr, paletteColour(uint32_t(i + index)), 1);
    }
}

// Each city's street sheet, planned after every other city picture: it copies them.
void planStreetSheets(const World& world, Plan& plan) {
    // The painters are stored as jobs in the plan, so each lambda copies the theme, shop and sizes
    // instead of referring to variables of this loop.
    for (const WCity& city : world.cities) {
        CityTheme t = cityTheme(city.name);
        const std::string cn = city.name;
        std::vector<FrameJob> frames;
        double fw = shopFrontWidth(cn);
        for (const WShop& shop : city.shops)
            frames.push_back({withPng(shop.graphic), 0, fw, kShopFrontH,
                              [t, shop, fw](cairo_t* cr) { paintShopFront(cr, t, shop, fw, kShopFrontH); }});
        frames.push_back({"lamppost.png", 0, 26, 150, [t](cairo_t* cr) { paintLampPost(cr, t, 26, 150); }});
        // Each width is worked out once and serves both as the frame size and as the painter's
        // width, so the two can't disagree.
        double t1w = treeCanvasWidth(cn, 1), t2w = treeCanvasWidth(cn, 2);
        frames.push_back(
            {"tree1.png", 0, t1w, 150, [t, t1w](cairo_t* cr) { paintTree(cr, t, 1, t1w, 150); }});
        frames.push_back(
            {"tree2.png", 0, t2w, 130, [t, t2w](cairo_t* cr) { paintTree(cr, t, 2, t2w, 130); }});
        // Everything else a segment draws, drawn by the same painters as its own picture or
        // sheet, so that a whole segment is one texture.
        for (const std::string& piece :
             ItemPictures::streetSheetPieces(cn, city.numNPCTypes, city.numNPCFrames)) {
            FrameJob copy;
            // A piece that no earlier job draws is only warned about: the sheet is still planned,
            // without that frame.
            if (plan.copyForSheet(piece, copy))
                frames.push_back(std::move(copy));
            else
                std::fprintf(stderr, "assetgen: warning: %s: nothing planned draws %s\n", cn.c_str(),
                             piece.c_str());
        }
        plan.sheet(cn + "Street_Texturedata.plist", cn + "Street_Spritesheet.pvr.ccz", std::move(frames));
    }
}

}  // namespace

// Plans each city's own pictures first and gathers the walker counts on the way, then the walker
// sheets, the Xmas figures and the cash note, and the street sheets at the end.
void planCities(const World& world, Plan& plan) {
    std::map<std::string, std::pair<int, int>> npc;  // prefix -> (kinds, frames)
    for (const WCity& city : world.cities) {
        CityTheme t = cityTheme(city.name);
        const std::string cn = city.name;
        plan.png(withPng(city.streetBkrdGraphic), 480, 320,
                 [t](cairo_t* cr) { paintSkyline(cr, t, 480, 320, 0); });
        double stripH = streetStripHeight(cn);
        plan.png(cn + "_layer1.png", 256, stripH,
                 [t, stripH](cairo_t* cr) { paintStreetStrip(cr, t, 256, stripH); });
        // The same file name suffix holds two kinds of picture: a 256 x 40 strip for Paris and
        // Xmas, a 40 x 60 prop for the next three. Other cities get no second layer.
        if (cn == "Paris" || cn == "Xmas")
            plan.png(cn + "_layer2.png", 256, 40, [t](cairo_t* cr) { paintForeStrip(cr, t, 256, 40); });
        else if (cn == "Milan" || cn == "Newyork" || cn == "Hollywood")
            plan.png(cn + "_layer2.png", 40, 60, [t](cairo_t* cr) { paintProp(cr, t, 40, 60); });
        for (const WShop& shop : city.shops) {
            plan.png("logo_" + withPng(shop.graphic), 220, 56,
                     [shop](cairo_t* cr) { paintLogo(cr, shop, 220, 56, false); });
            plan.png("sale_logo_" + withPng(shop.graphic), 116, 22,
                     [shop](cairo_t* cr) { paintLogo(cr, shop, 116, 22, true); });
            plan.png(withPng(shop.background), 480, 320,
                     [t, shop](cairo_t* cr) { paintInterior(cr, t, shop, 480, 320); });
        }
        // Photo backdrops: one sheet of one frame each.
        for (int i = 0; i < city.numPhotoBackgrounds; ++i) {
            // File numbers count from 1 and are padded to two digits: i = 8 gives "_bg09" and i =
            // 9 gives "_bg10". The painter still receives the zero-based i, so "_bg03" is an
            // evening picture.
            std::string stem = cn + (i <= 8 ? "_bg0" : "_bg") + std::to_string(i + 1);
            plan.sheet(stem + ".plist", stem + ".pvr.ccz",
                       {{stem + ".png", 0, 480, 320,
                         [cn, i](cairo_t* cr) { paintPhotoBackdrop(cr, cn, i, 480, 320); }}});
        }
        if (city.numNPCTypes > 0) {
            // A new entry starts at zero for both counts, and each city sharing the prefix can
            // only raise them. If one city asks for 3 kinds of 4 frames and another for 5 kinds of
            // 2, the result is 5 kinds of 4 frames, enough for both.
            auto& e = npc[npcPrefix(cn)];
            e.first = std::max(e.first, city.numNPCTypes);
            e.second = std::max(e.second, city.numNPCFrames);
        }
        // Vehicles face right.
        Col body = t.accent;
        if (cn == "Newyork") {
            Col taxi = Col::hex(0xFFD166);
            plan.png("Newyork_car.png", 120, 64,
                     [taxi](cairo_t* cr) { paintVehicle(cr, "taxi", taxi, 120, 64, false); });
            plan.png("Newyork_car_flipped.png", 120, 64,
                     [taxi](cairo_t* cr) { paintVehicle(cr, "taxi", taxi, 120, 64, true); });
        } else if (cn != "Xmas" && cn != "Hollywood") {
            plan.png(cn + "_car.png", 120, 64,
                     [body](cairo_t* cr) { paintVehicle(cr, "car", body, 120, 64, false); });
        }
        // These names and colours are fixed to Milan even when the city is Hollywood, so both
        // cities ask for identical pictures. The car uses Milan's accent, as the general car
        // branch above does for Milan itself.
        if (cn == "Milan" || cn == "Hollywood") {
            Col sc = Col::hex(0x9AD0A4);
            plan.png("Milan_scooter.png", 70, 64,
                     [sc](cairo_t* cr) { paintVehicle(cr, "scooter", sc, 70, 64, false); });
            plan.png("Milan_car.png", 120, 64,
                     [](cairo_t* cr) { paintVehicle(cr, "car", cityTheme("Milan").accent, 120, 64, false); });
            plan.png("Milan_tram.png", 200, 72,
                     [](cairo_t* cr) { paintVehicle(cr, "tram", Col::hex(0xF2B84B), 200, 72, false); });
        }
        if (cn == "Tokyo") {
            Col mc = Col::hex(0xFF6FA8);
            plan.png("Tokyo_motorbike.png", 74, 64,
                     [mc](cairo_t* cr) { paintVehicle(cr, "motorbike", mc, 74, 64, false); });
        }
    }
    // Hollywood borrows Milan's walkers, Tokyo Paris's and Rio Hawaii's.
    for (const auto& [prefix, kf] : npc) {
        // A city with walker types but a frame count of 0 still gets one frame per walker.
        int frames = std::max(1, kf.second);
        for (int k = 1; k <= kf.first; ++k) {
            std::string sheet = prefix + "_npc" + twoDigits(k);
            std::vector<FrameJob> fr;
            for (int j = 1; j <= frames; ++j) {
                // A structured binding can't be captured directly by a lambda before C++20, so the
                // prefix is copied into a plain string first.
                std::string p = prefix;
                fr.push_back({sheet + "_0" + std::to_string(j) + ".png", 0, 40, 72,
                              [p, k, j, frames](cairo_t* cr) { paintWalker(cr, p, k, j, frames, 40, 72); }});
            }
            plan.sheet(sheet + "_Texturedata.plist", sheet + "_Spritesheet.pvr.ccz", std::move(fr));
        }
    }
    // The elf walks at the street's design height, which would put her feet behind the bottom
    // bar: her frames keep 30 empty points under her (trimmed from the sheet) so that she walks
    // on the road.
    std::vector<FrameJob> elf, deer;
    // The 28 given to the painter is the length of the walk cycle and must equal the loop's end;
    // the same goes for the reindeer's 15.
    for (int j = 1; j <= 28; ++j)
        elf.push_back({"Xmas_elf_" + twoDigits(j) + ".png", 0, 44, 90,
                       [j](cairo_t* cr) { paintElf(cr, j, 28, 44, 60); }});
    for (int j = 1; j <= 15; ++j)
        deer.push_back({"Xmas_reindeer_" + twoDigits(j) + ".png", 0, 90, 76,
                        [j](cairo_t* cr) { paintReindeer(cr, j, 15, 90, 76); }});
    plan.sheet("Xmas_elf.plist", "Xmas_elf.pvr.ccz", std::move(elf));
    plan.sheet("Xmas_reindeer.plist", "Xmas_reindeer.pvr.ccz", std::move(deer));
    // The cash note that shows up on the pavement, and its sparkle.
    plan.png(ItemPictures::kCashNote, 44, 26, [](cairo_t* cr) { paintCashNote(cr); });
    std::vector<FrameJob> sparkle;
    // Both the frame count and the names come from ItemPictures, so the sheet follows any change
    // made there.
    for (int j = 1; j <= ItemPictures::kCashSparkleFrames; ++j)
        sparkle.push_back({ItemPictures::cashSparkleFrame(j), 0, 20, 20,
                           [j](cairo_t* cr) { paintCashSparkle(cr, j, 20); }});
    plan.sheet("street_pickup_money_sparkle_Texturedata.plist",
               "street_pickup_money_sparkle_Spritesheet.pvr.ccz", std::move(sparkle));
    // Must stay the last call: a piece planned after it would not be found and would be left out
    // of the street sheets.
    planStreetSheets(world, plan);
}

}  // namespace assetgen
