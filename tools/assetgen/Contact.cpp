#include "Contact.h"

#include <dirent.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "Gfx.h"
#include "Sheet.h"

namespace assetgen {

namespace {

std::vector<std::string> listDir(const std::string& dir) {
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] != '.') out.push_back(e->d_name);
        }
        closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool endsWith(const std::string& s, const std::string& t) {
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

bool parseRect(const char* s, int& a, int& b, int& c, int& d) {
    return s && std::sscanf(s, "{{%d,%d},{%d,%d}}", &a, &b, &c, &d) == 4;
}

// An image made from a straight-alpha RGBA frame region.
Image imageFromRgba(const std::vector<uint8_t>& rgba, int texW, const SheetFrameInfo& f) {
    Image img(f.srcW, f.srcH);
    if (!img.valid()) return img;
    cairo_surface_flush(img.surface());
    uint8_t* data = cairo_image_surface_get_data(img.surface());
    int stride = cairo_image_surface_get_stride(img.surface());
    for (int y = 0; y < f.h; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + size_t(f.srcY + y) * stride);
        for (int x = 0; x < f.w; ++x) {
            const uint8_t* p = &rgba[(size_t(f.y + y) * texW + f.x + x) * 4];
            uint32_t a = p[3];
            uint32_t r = p[0] * a / 255, g = p[1] * a / 255, b = p[2] * a / 255;
            if (f.srcX + x < f.srcW && f.srcY + y < f.srcH) row[f.srcX + x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(img.surface());
    return img;
}

void placeFit(cairo_t* cr, cairo_surface_t* s, int sw, int sh, double x, double y, double w, double h) {
    double k = std::min(w / sw, h / sh);
    cairo_save(cr);
    cairo_translate(cr, x + (w - sw * k) / 2, y + (h - sh * k) / 2);
    cairo_scale(cr, k, k);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

void label(cairo_t* cr, const std::string& s, double x, double y, double size, double maxW) {
    cairo_save(cr);
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    if (e.width > maxW) cairo_set_font_size(cr, size * maxW / e.width);
    cairo_move_to(cr, x, y);
    cairo_set_source_rgb(cr, 0.25, 0.22, 0.3);
    cairo_show_text(cr, s.c_str());
    cairo_restore(cr);
}

bool loadSheet(const std::string& dir, const std::string& plist, std::vector<SheetFrameInfo>& frames,
               std::vector<uint8_t>& rgba, int& tw, int& th, std::string& err) {
    std::string tex;
    if (!readSheetPlist(dir + "/" + plist, frames, tex, err)) return false;
    std::vector<uint8_t> bytes;
    if (!readFile(dir + "/" + tex, bytes)) {
        err = "missing texture " + tex;
        return false;
    }
    return decodePvrCcz(bytes, tw, th, rgba, err);
}

}  // namespace

bool readSheetPlist(const std::string& path, std::vector<SheetFrameInfo>& frames, std::string& texture,
                    std::string& error) {
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) {
        error = "cannot parse " + path;
        return false;
    }
    const tinyxml2::XMLElement* root = doc.FirstChildElement("plist");
    root = root ? root->FirstChildElement("dict") : nullptr;
    if (!root) {
        error = path + ": no root dictionary";
        return false;
    }
    const tinyxml2::XMLElement* framesDict = nullptr;
    for (const tinyxml2::XMLElement* k = root->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
        const tinyxml2::XMLElement* v = k->NextSiblingElement();
        if (!v) break;
        std::string key = k->GetText() ? k->GetText() : "";
        if (key == "frames") framesDict = v;
        if (key == "metadata") {
            for (const tinyxml2::XMLElement* mk = v->FirstChildElement("key"); mk; mk = mk->NextSiblingElement("key")) {
                const tinyxml2::XMLElement* mv = mk->NextSiblingElement();
                if (mv && mk->GetText() && std::strcmp(mk->GetText(), "textureFileName") == 0 && mv->GetText())
                    texture = mv->GetText();
            }
        }
    }
    if (!framesDict || texture.empty()) {
        error = path + ": no frames or no texture name";
        return false;
    }
    for (const tinyxml2::XMLElement* k = framesDict->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
        const tinyxml2::XMLElement* d = k->NextSiblingElement("dict");
        if (!d) break;
        SheetFrameInfo f;
        f.name = k->GetText() ? k->GetText() : "";
        for (const tinyxml2::XMLElement* fk = d->FirstChildElement("key"); fk; fk = fk->NextSiblingElement("key")) {
            const tinyxml2::XMLElement* fv = fk->NextSiblingElement();
            if (!fv || !fk->GetText()) continue;
            std::string key = fk->GetText();
            const char* t = fv->GetText();
            if (key == "frame")
                parseRect(t, f.x, f.y, f.w, f.h);
            else if (key == "sourceColorRect") {
                int w, h;
                parseRect(t, f.srcX, f.srcY, w, h);
            } else if (key == "sourceSize" && t)
                std::sscanf(t, "{%d,%d}", &f.srcW, &f.srcH);
        }
        frames.push_back(f);
    }
    return true;
}

bool verifyPack(const std::string& dir) {
    int sheets = 0, framesN = 0, bad = 0;
    for (const std::string& f : listDir(dir)) {
        if (!endsWith(f, ".plist")) continue;
        std::vector<SheetFrameInfo> frames;
        std::vector<uint8_t> rgba;
        int tw = 0, th = 0;
        std::string err;
        if (!loadSheet(dir, f, frames, rgba, tw, th, err)) {
            std::fprintf(stderr, "verify: %s: %s\n", f.c_str(), err.c_str());
            ++bad;
            continue;
        }
        ++sheets;
        for (const SheetFrameInfo& fr : frames) {
            ++framesN;
            if (fr.x < 0 || fr.y < 0 || fr.x + fr.w > tw || fr.y + fr.h > th || fr.srcX + fr.w > fr.srcW ||
                fr.srcY + fr.h > fr.srcH) {
                std::fprintf(stderr, "verify: %s: frame %s out of bounds\n", f.c_str(), fr.name.c_str());
                ++bad;
            }
        }
    }
    std::printf("verify: %d sheets, %d frames, %d problems\n", sheets, framesN, bad);
    return bad == 0;
}

bool writeItemContactSheet(const std::string& dir, const std::string& outPng) {
    struct Entry {
        std::string item;
        std::vector<Image> frames;
    };
    std::vector<Entry> entries;
    const std::string suffix = "_Texturedata_shop.plist";
    for (const std::string& f : listDir(dir)) {
        if (!endsWith(f, suffix)) continue;
        std::vector<SheetFrameInfo> frames;
        std::vector<uint8_t> rgba;
        int tw, th;
        std::string err;
        if (!loadSheet(dir, f, frames, rgba, tw, th, err)) {
            std::fprintf(stderr, "contact sheet: %s: %s\n", f.c_str(), err.c_str());
            continue;
        }
        std::sort(frames.begin(), frames.end(), [](const SheetFrameInfo& a, const SheetFrameInfo& b) {
            return a.name.size() != b.name.size() ? a.name.size() < b.name.size() : a.name < b.name;
        });
        Entry e;
        e.item = f.substr(0, f.size() - suffix.size());
        for (const auto& fr : frames) e.frames.push_back(imageFromRgba(rgba, tw, fr));
        entries.push_back(std::move(e));
    }
    // Presents, as a last group.
    for (int k = 1; k <= 6; ++k) {
        std::string f = "Hawaii_fortune_Item0" + std::to_string(k) + "_Texturedata_present.plist";
        std::vector<SheetFrameInfo> frames;
        std::vector<uint8_t> rgba;
        int tw, th;
        std::string err;
        if (!loadSheet(dir, f, frames, rgba, tw, th, err)) continue;
        Entry e;
        e.item = "present " + std::to_string(k);
        for (size_t i = 0; i < frames.size() && i < 6; ++i) e.frames.push_back(imageFromRgba(rgba, tw, frames[i]));
        entries.push_back(std::move(e));
    }
    if (entries.empty()) {
        std::fprintf(stderr, "contact sheet: no item sheets in %s\n", dir.c_str());
        return false;
    }
    const int cellW = 56, cellH = 68, perRow = 6, groupCols = 5;
    const int groupW = cellW * perRow + 12, groupH = cellH + 16;
    int rows = int((entries.size() + groupCols - 1) / groupCols);
    Image sheet(groupW * groupCols + 20, groupH * rows + 20);
    cairo_t* cr = cairo_create(sheet.surface());
    cairo_set_source_rgb(cr, 0.98, 0.96, 0.98);
    cairo_paint(cr);
    for (size_t i = 0; i < entries.size(); ++i) {
        double gx = 10 + double(i % groupCols) * groupW, gy = 10 + double(i / groupCols) * groupH;
        cairo_set_source_rgb(cr, (i / groupCols) % 2 ? 0.93 : 0.96, 0.93, 0.97);
        cairo_rectangle(cr, gx, gy, groupW - 6, groupH - 4);
        cairo_fill(cr);
        label(cr, entries[i].item, gx + 3, gy + 11, 10, groupW - 12);
        for (size_t s = 0; s < entries[i].frames.size() && s < size_t(perRow); ++s) {
            const Image& im = entries[i].frames[s];
            placeFit(cr, im.surface(), im.width(), im.height(), gx + double(s) * cellW, gy + 14, cellW - 2, cellH - 2);
        }
    }
    cairo_destroy(cr);
    bool ok = sheet.writePng(outPng);
    std::printf("contact sheet: %zu items into %s\n", entries.size(), outPng.c_str());
    return ok;
}

bool writeUiContactSheet(const std::string& dir, const std::string& outPng) {
    std::vector<std::string> names;
    for (const std::string& f : listDir(dir)) {
        if (!endsWith(f, ".png")) continue;
        if (f.find("t-shirt") != std::string::npos && f.find("design") != std::string::npos) continue;
        names.push_back(f);
    }
    if (names.empty()) return false;
    const int cellW = 150, cellH = 128, cols = 12;
    int rows = int((names.size() + cols - 1) / cols);
    Image sheet(cellW * cols + 20, cellH * rows + 20);
    cairo_t* cr = cairo_create(sheet.surface());
    cairo_set_source_rgb(cr, 0.9, 0.9, 0.93);
    cairo_paint(cr);
    for (size_t i = 0; i < names.size(); ++i) {
        double x = 10 + double(i % cols) * cellW, y = 10 + double(i / cols) * cellH;
        // checker behind, so transparency shows
        for (int cy = 0; cy < 10; ++cy)
            for (int cx = 0; cx < 14; ++cx) {
                double g = (cx + cy) % 2 ? 0.82 : 0.9;
                cairo_set_source_rgb(cr, g, g, g + 0.03);
                cairo_rectangle(cr, x + 3 + cx * 10, y + 3 + cy * 10, 10, 10);
                cairo_fill(cr);
            }
        cairo_surface_t* s = cairo_image_surface_create_from_png((dir + "/" + names[i]).c_str());
        if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS)
            placeFit(cr, s, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s), x + 3, y + 3, 140, 100);
        cairo_surface_destroy(s);
        label(cr, names[i], x + 3, y + 116, 10, cellW - 8);
    }
    cairo_destroy(cr);
    bool ok = sheet.writePng(outPng);
    std::printf("ui contact sheet: %zu pictures into %s\n", names.size(), outPng.c_str());
    return ok;
}

}  // namespace assetgen
