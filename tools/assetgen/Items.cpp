// Item pictures: worn frames on the body canvas, shop pictures, presents and T-shirts.
#include <cmath>

#include "Pack.h"
#include "Wear.h"

namespace assetgen {

std::string styleSuffix(int n) {
    return "Colour0" + std::to_string(n);
}

std::string twoDigits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

bool isTeeShirt(const std::string& n) {
    return n == "Newyork_t-shirt_style_01" || n == "Newyork_t-shirt_style_02" ||
           n == "Newyork_t-shirt_style_03" || n == "Newyork_t-shirt_style_04";
}

namespace {

bool hasBackPart(const std::string& n) {
    static const char* names[] = {
        "Hawaii_aloha_Item02",           "Rio_forest_Item06",         "Rio_carnivaldress_Cat6_Item01",
        "Rio_carnivaldress_Cat6_Item02", "Rio_lets_carnival_Item05",  "Rio_slots_rio_Item16",
        "Rio_soccer_baby_Item06",        "Rio_stylish_summer_Item06", "Rio_wheel_rio_Item07",
        "Tokyo_zhuanpandian_Item14",     "Tokyo_school_days_Item04",  "Tokyo_sweet_lady_Item03",
        "Tokyo_slot_machine_Item01"};
    for (const char* s : names)
        if (n == s) return true;
    return false;
}

WearSpec specFor(const std::string& name, int type, const std::string& shop) {
    WearSpec s;
    s.name = name;
    s.type = type;
    s.hash = hashName(name);
    s.shopName = shop;
    return s;
}

void drawPresent(cairo_t* cr, int box, int style, double w, double h) {
    static const uint32_t paper[6] = {0xF49AC1, 0x8FD3F4, 0xB5E48C, 0xFFD166, 0xC3A6F0, 0xFF9F80};
    Col p = Col::hex(paper[(box - 1) % 6]);
    Col rib = paletteColour(uint32_t(box) * 3 + uint32_t(style) * 5 + 8);
    if (std::abs(rib.r - p.r) + std::abs(rib.g - p.g) + std::abs(rib.b - p.b) < 0.3) rib = p.darker(0.6);
    double bw = w * (0.62 + 0.04 * (box % 3)), bh = h * (0.5 + 0.05 * (box % 2));
    double x = (w - bw) / 2, y = h - bh - 6;
    // box and lid
    rrect(cr, x, y, bw, bh, 6);
    fillSoft(cr, p, 1.6);
    cairo_save(cr);
    rrect(cr, x, y, bw, bh, 6);
    cairo_clip(cr);
    setCol(cr, Col{1, 1, 1, 0.35});
    int pattern = (box + style) % 3;
    for (int i = 0; i < 12; ++i) {
        double px = x + 8 + (i * 17) % int(bw), py = y + 8 + (i * 11) % int(bh);
        if (pattern == 0)
            ellipse(cr, px, py, 2.6, 2.6);
        else if (pattern == 1)
            starPath(cr, px, py, 3.6);
        else
            heartPath(cr, px, py, 3.2);
    }
    cairo_fill(cr);
    cairo_restore(cr);
    rrect(cr, x - 4, y - 10, bw + 8, 14, 5);
    fillSoft(cr, p.darker(0.92), 1.6);
    // ribbon
    rrect(cr, w / 2 - 5, y - 10, 10, bh + 10, 2);
    fillSoft(cr, rib, 1.2);
    for (int s = -1; s <= 1; s += 2) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, w / 2, y - 10);
        cairo_curve_to(cr, w / 2 + s * 22, y - 34, w / 2 + s * 26, y - 6, w / 2, y - 10);
        fillSoft(cr, rib, 1.2);
    }
    ellipse(cr, w / 2, y - 10, 5, 4);
    fillSoft(cr, rib.darker(0.9), 1.2);
}

}  // namespace

void paintShopPicture(cairo_t* cr, const std::string& itemName, int type, const std::string& shopName,
                      int style) {
    WearSpec spec = specFor(itemName, type, shopName);
    {
        // The still-life views (a pair of shoes, an open compact, a bangle) span ~90 points;
        // drawn at 84 % they fit the wardrobe's cards whole instead of being cut.
        cairo_save(cr);
        cairo_translate(cr, kShopW / 2, kShopH / 2);
        cairo_scale(cr, 0.84, 0.84);
        cairo_translate(cr, -kShopW / 2, -kShopH / 2);
        const bool drawn = drawShopView(cr, spec, style, kShopW, kShopH);
        cairo_restore(cr);
        if (drawn) return;
    }
    bool back = hasBackPart(itemName);
    bool head = headPiece(spec);
    auto draw = [&](cairo_t* c) {
        if (back) drawWorn(c, spec, style, Part::Back);
        if (head) drawMannequin(c);
        drawWorn(c, spec, style, Part::Front);
    };
    Image probe = render(kBodyW, kBodyH, [&](cairo_t* c) {
        if (back) drawWorn(c, spec, style, Part::Back);
        drawWorn(c, spec, style, Part::Front);
    });
    int bx, by, bw, bh;
    if (!probe.opaqueBounds(bx, by, bw, bh)) return;
    double x0 = bx / kScale, y0 = by / kScale, w = bw / kScale, h = bh / kScale;
    if (head) {
        // Frame the part of the head the piece belongs to, so that small pieces read as worn.
        double l, t, r, b;
        switch (headFraming(spec)) {
            case 0:
                l = 36, t = 24, r = 94, b = 76;
                break;  // face: make-up, glasses, earrings
            case 1:
                l = 38, t = 58, r = 92, b = 140;
                break;  // neck: necklaces, scarves
            default:
                l = 34, t = 10, r = 96, b = 104;
                break;  // head: hair, hats
        }
        double left = std::min(x0, l), top = std::min(y0, t), right = std::max(x0 + w, r),
               bottom = std::max(y0 + h, b);
        x0 = left;
        y0 = top;
        w = right - left;
        h = bottom - top;
    }
    double margin = 10;
    // The wardrobe's cards are 84 points wide and cut anything wider than 96 % of that: wide
    // pieces (shoes, bags) are drawn no wider than fits whole.
    const double maxWidth = 76;
    double s = std::min({(kShopW - 2 * margin) / w, (kShopH - 2 * margin) / h, maxWidth / w, 3.2});
    cairo_save(cr);
    cairo_translate(cr, kShopW / 2, kShopH / 2);
    cairo_scale(cr, s, s);
    cairo_translate(cr, -(x0 + w / 2), -(y0 + h / 2));
    draw(cr);
    cairo_restore(cr);
}

void planItems(const World& world, const std::set<std::string>& ownShopTexture, Plan& plan) {
    int fortuneStyles = 4;
    std::vector<std::string> fortuneItems;
    for (const WCity& city : world.cities) {
        for (const WShop& shop : city.shops) {
            if (shop.shoptype == 1) continue;
            int styles = std::max(1, shop.stylesPerItem);
            if (shop.shoptype == 3) {
                fortuneStyles = std::max(fortuneStyles, styles);
                for (const WItem& it : shop.items) fortuneItems.push_back(it.name);
            }
            for (const WItem& it : shop.items) {
                const std::string n = it.name;
                WearSpec spec = specFor(n, it.type, shop.name);
                if (isTeeShirt(n)) {
                    // The cut's whole pictures are drawn with the designs below; its sheet has
                    // one style (the 25 designs are printed over it).
                    styles = 1;
                }
                std::vector<FrameJob> worn;
                for (int st = 1; st <= styles; ++st) {
                    worn.push_back({n + "_" + styleSuffix(st) + ".png", 0, kBodyW, kBodyH,
                                    [spec, st](cairo_t* cr) { drawWorn(cr, spec, st - 1, Part::Front); }});
                    if (hasBackPart(n))
                        worn.push_back({n + "_" + styleSuffix(st) + "_Back.png", 0, kBodyW, kBodyH,
                                        [spec, st](cairo_t* cr) { drawWorn(cr, spec, st - 1, Part::Back); }});
                }
                std::vector<FrameJob> shopFrames;
                for (int st = 1; st <= styles; ++st) {
                    std::string shopName = shop.name;
                    int type = it.type;
                    shopFrames.push_back({n + "_" + styleSuffix(st) + "_shop.png", 1, kShopW, kShopH,
                                          [n, type, shopName, st](cairo_t* cr) {
                                              paintShopPicture(cr, n, type, shopName, st - 1);
                                          }});
                }
                // Only the shops the buy-item challenge skips own a shop texture; every other
                // item's shop frames live in its worn texture.
                std::string shopTexture = n + "_Spritesheet_shop.pvr.ccz";
                if (ownShopTexture.count(shopTexture)) {
                    for (auto& f : shopFrames) f.plist = 0;
                    plan.sheet(n + "_Texturedata.plist", n + "_Spritesheet.pvr.ccz", std::move(worn));
                    plan.sheet(n + "_Texturedata_shop.plist", shopTexture, std::move(shopFrames));
                } else {
                    for (auto& f : shopFrames) worn.push_back(std::move(f));
                    plan.sharedSheet({n + "_Texturedata.plist", n + "_Texturedata_shop.plist"},
                                     n + "_Spritesheet.pvr.ccz", std::move(worn));
                }
            }
        }
    }
    // Six wrapped presents; each fortune item's own frames ride on the box its slot shows.
    constexpr double kPresent = 100;
    for (int k = 1; k <= 6; ++k) {
        std::string stem = "Hawaii_fortune_Item0" + std::to_string(k);
        std::vector<FrameJob> frames;
        std::vector<std::string> stems = {stem};
        for (const std::string& f : fortuneItems) {
            size_t pos = f.rfind("_Item");
            int num = pos == std::string::npos ? 0 : std::atoi(f.c_str() + pos + 5);
            if (f != stem && num > 0 && (num - 1) % 6 + 1 == k) stems.push_back(f);
        }
        for (const std::string& s : stems)
            for (int n = 1; n <= fortuneStyles; ++n)
                frames.push_back({s + "_" + styleSuffix(n) + "_present.png", 0, kPresent, kPresent,
                                  [k, n](cairo_t* cr) { drawPresent(cr, k, n - 1, kPresent, kPresent); }});
        plan.sheet(stem + "_Texturedata_present.plist", stem + "_Spritesheet_present.pvr.ccz",
                   std::move(frames));
    }
    // T-shirt designs: worn prints sit on the chest of the body canvas. The designer places its
    // pictures low in its boxes (their centres 62 and 58 units under the box centre, 12 and 11 to
    // its left), so its prints and shirts are drawn high and right on a tall canvas: the print
    // lands a little above the middle of the box, the shirt round it, clear of the arrows.
    for (int d = 0; d < 25; ++d) {
        std::string stem = "Newyork_t-shirt_design_" + twoDigits(d + 1);
        plan.png(stem + ".png", kBodyW, kBodyH,
                 [d](cairo_t* cr) { drawTeeDesign(cr, d, kTeePrintX, kTeePrintY, kTeePrintSize); });
        plan.png(stem + "_shop.png", kTeeDesignerW, kTeeDesignerH,
                 [d](cairo_t* cr) { drawTeeDesign(cr, d, kTeeDesignerPrintX, kTeeDesignerPrintY, 36); });
    }
    for (int cut = 0; cut < 4; ++cut) {
        std::string n = "Newyork_t-shirt_style_0" + std::to_string(cut + 1);
        plan.png(n + ".png", kBodyW, kBodyH, [cut](cairo_t* cr) { drawTeeShirt(cr, cut, false); });
        plan.png(n + "_shop.png", kTeeDesignerW, kTeeDesignerH, [cut](cairo_t* cr) {
            cairo_translate(cr, kTeeDesignerPrintX, kTeeDesignerPrintY);
            cairo_scale(cr, 1.2, 1.2);
            cairo_translate(cr, -kTeePrintX, -kTeePrintY);
            drawTeeShirt(cr, cut, true);
        });
    }
}

void planAvatar(Plan& plan) {
    for (int t = 0; t < 6; ++t) {
        plan.png("charcreate_body0" + std::to_string(t + 1) + ".png", kBodyW, kBodyH,
                 [t](cairo_t* cr) { drawBody(cr, t); });
        plan.png("charcreate_default0" + std::to_string(t + 1) + ".png", kBodyW, kCreateH, [t](cairo_t* cr) {
            // A little smaller about the feet, so the heads stay clear of the title and its line.
            constexpr double kCreateScale = 0.86, kFeetY = kCreateH - 4;
            cairo_translate(cr, kBodyW / 2, kFeetY);
            cairo_scale(cr, kCreateScale, kCreateScale);
            cairo_translate(cr, -kBodyW / 2, -kFeetY);
            drawBody(cr, t);
            for (int d : {4, 2, 3, 1}) {  // pants, top, mouth, hair as the avatar stacks them
                WearSpec s;
                s.name = "Default_Item0" + std::to_string(d);
                s.type = d == 1 ? 0 : d == 2 ? 4 : d == 3 ? 13 : 6;
                s.hash = hashName(s.name);
                drawWorn(cr, s, t, Part::Front);
            }
        });
    }
    // Default clothing: style n matches skin tone n.
    const int types[4] = {0, 4, 13, 6};
    for (int d = 1; d <= 4; ++d) {
        std::string n = "Default_Item0" + std::to_string(d);
        WearSpec spec;
        spec.name = n;
        spec.type = types[d - 1];
        spec.hash = hashName(n);
        std::vector<FrameJob> frames;
        for (int s = 1; s <= 6; ++s)
            frames.push_back({n + "_" + styleSuffix(s) + ".png", 0, kBodyW, kBodyH,
                              [spec, s](cairo_t* cr) { drawWorn(cr, spec, s - 1, Part::Front); }});
        plan.sheet(n + "_Texturedata.plist", n + "_Spritesheet.pvr.ccz", std::move(frames));
    }
    plan.png("charcreate_stand.png", 120, 36, [](cairo_t* cr) { drawStand(cr, 120, 36); });
    plan.png("character_shadow.png", 100, 24, [](cairo_t* cr) { drawShadow(cr, 100, 24); });
}

}  // namespace assetgen
