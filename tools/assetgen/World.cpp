#include "World.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace assetgen {

namespace {

// A minimal property-list value: string leaf, array or dictionary.
struct PValue {
    enum Kind { String, Array, Dict } kind = String;
    std::string str;
    std::vector<PValue> arr;
    struct Entry;
    std::vector<Entry> dict;

    const PValue* get(const std::string& key) const;
};

// A dictionary entry is declared after PValue is complete (a std::pair of it inside PValue is not
// portable).
struct PValue::Entry {
    std::string first;
    PValue second;
};

const PValue* PValue::get(const std::string& key) const {
    for (const auto& kv : dict)
        if (kv.first == key) return &kv.second;
    return nullptr;
}

bool readValue(const tinyxml2::XMLElement* e, PValue& out, int depth) {
    if (depth > 32) return false;
    std::string n = e->Name();
    if (n == "dict") {
        out.kind = PValue::Dict;
        const tinyxml2::XMLElement* c = e->FirstChildElement();
        while (c) {
            if (std::string(c->Name()) != "key") return false;
            std::string key = c->GetText() ? c->GetText() : "";
            const tinyxml2::XMLElement* v = c->NextSiblingElement();
            if (!v) return false;
            PValue pv;
            if (!readValue(v, pv, depth + 1)) return false;
            out.dict.push_back({key, std::move(pv)});
            c = v->NextSiblingElement();
        }
        return true;
    }
    if (n == "array") {
        out.kind = PValue::Array;
        for (const tinyxml2::XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            PValue pv;
            if (!readValue(c, pv, depth + 1)) return false;
            out.arr.push_back(std::move(pv));
        }
        return true;
    }
    out.kind = PValue::String;
    if (n == "true" || n == "false")
        out.str = n;
    else
        out.str = e->GetText() ? e->GetText() : "";
    return true;
}

// Optional keys count only when present and non-empty; numbers read their leading digits.
bool optional(const PValue& d, const char* key, std::string& out) {
    const PValue* v = d.get(key);
    if (!v || v->kind != PValue::String || v->str.empty()) return false;
    out = v->str;
    return true;
}

int toInt(const std::string& s) {
    return int(std::strtol(s.c_str(), nullptr, 10));
}

bool requiredString(const PValue& d, const char* key, std::string& out, const std::string& where,
                    std::string& error) {
    const PValue* v = d.get(key);
    if (!v || v->kind != PValue::String || v->str.empty()) {
        error = where + " lacks the required key \"" + key + "\"";
        return false;
    }
    out = v->str;
    return true;
}

bool readItem(const PValue& d, WItem& item, const std::string& where, std::string& error) {
    if (d.kind != PValue::Dict) {
        error = where + " is not a dictionary";
        return false;
    }
    if (!requiredString(d, "name", item.name, where, error)) return false;
    std::string w = where + " '" + item.name + "'";
    std::string t, c;
    if (!requiredString(d, "type", t, w, error)) return false;
    if (!requiredString(d, "buyCost", c, w, error)) return false;
    item.type = toInt(t);
    item.buyCost = toInt(c);
    if (const PValue* col = d.get("collection"); col && col->kind == PValue::Array)
        for (const PValue& m : col->arr)
            if (m.kind == PValue::String && !m.str.empty()) item.collection.push_back(m.str);
    return true;
}

bool readShop(const PValue& d, WShop& shop, const std::string& where, std::string& error) {
    if (d.kind != PValue::Dict) {
        error = where + " is not a dictionary";
        return false;
    }
    if (!requiredString(d, "name", shop.name, where, error)) return false;
    std::string w = where + " '" + shop.name + "'";
    if (!requiredString(d, "background", shop.background, w, error)) return false;
    if (!requiredString(d, "graphic", shop.graphic, w, error)) return false;
    std::string s;
    if (optional(d, "colour", s))
        shop.colour = s.size() > 2 ? uint32_t(std::strtoul(s.c_str() + 2, nullptr, 16)) : 0;
    if (optional(d, "shoptype", s)) shop.shoptype = toInt(s);
    if (optional(d, "stylesPerItem", s)) shop.stylesPerItem = toInt(s);
    if (optional(d, "kimonoItemsPerCategory", s)) shop.kimonoItemsPerCategory = toInt(s);
    if (optional(d, "kimonoNumCategories", s)) shop.kimonoNumCategories = toInt(s);
    if (shop.shoptype == 1) return true;  // job shops never have items
    const PValue* items = d.get("shopItems");
    if (!items || items->kind != PValue::Array) {
        error = w + " lacks the required key \"shopItems\"";
        return false;
    }
    for (size_t i = 0; i < items->arr.size(); ++i) {
        WItem it;
        it.index = int(i);
        if (!readItem(items->arr[i], it, w + ": item " + std::to_string(i), error)) return false;
        shop.items.push_back(std::move(it));
    }
    return true;
}

}  // namespace

bool parseWorld(const std::string& xml, World& world, std::string& error) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.c_str(), xml.size()) != tinyxml2::XML_SUCCESS) {
        error = std::string("World.txt is not well-formed XML: ") + (doc.ErrorStr() ? doc.ErrorStr() : "");
        return false;
    }
    const tinyxml2::XMLElement* plist = doc.FirstChildElement("plist");
    const tinyxml2::XMLElement* rootEl = plist ? plist->FirstChildElement() : doc.FirstChildElement("dict");
    PValue root;
    if (!rootEl || !readValue(rootEl, root, 0) || root.kind != PValue::Dict) {
        error = "World.txt has no root dictionary";
        return false;
    }
    const PValue* cities = root.get("cities");
    if (!cities || cities->kind != PValue::Array) {
        error = "World.txt lacks the required key \"cities\"";
        return false;
    }
    world.cities.clear();
    for (size_t ci = 0; ci < cities->arr.size(); ++ci) {
        const PValue& cd = cities->arr[ci];
        std::string where = "city " + std::to_string(ci);
        if (cd.kind != PValue::Dict) {
            error = where + " is not a dictionary";
            return false;
        }
        WCity city;
        if (!requiredString(cd, "name", city.name, where, error)) return false;
        where += " '" + city.name + "'";
        if (!requiredString(cd, "streetBkrdGraphic", city.streetBkrdGraphic, where, error)) return false;
        if (!requiredString(cd, "musicfile", city.musicfile, where, error)) return false;
        std::string s;
        if (optional(cd, "numNPCFrames", s)) city.numNPCFrames = toInt(s);
        if (optional(cd, "numNPCTypes", s)) city.numNPCTypes = toInt(s);
        if (optional(cd, "numPhotoBackgrounds", s)) city.numPhotoBackgrounds = toInt(s);
        const PValue* shops = cd.get("cityShops");
        if (!shops || shops->kind != PValue::Array) {
            error = where + " lacks the required key \"cityShops\"";
            return false;
        }
        for (size_t si = 0; si < shops->arr.size(); ++si) {
            WShop shop;
            if (!readShop(shops->arr[si], shop, where + ": shop " + std::to_string(si), error)) return false;
            city.shops.push_back(std::move(shop));
        }
        world.cities.push_back(std::move(city));
    }
    return true;
}

bool loadWorld(const std::string& path, World& world, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "cannot open " + path;
        return false;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    return parseWorld(ss.str(), world, error);
}

bool loadStrings(const std::string& path, std::vector<std::pair<std::string, std::string>>& out,
                 std::string& error) {
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) {
        error = "cannot read " + path;
        return false;
    }
    const tinyxml2::XMLElement* res = doc.FirstChildElement("resources");
    if (!res) {
        error = path + " has no <resources>";
        return false;
    }
    for (const tinyxml2::XMLElement* e = res->FirstChildElement("string"); e;
         e = e->NextSiblingElement("string")) {
        const char* k = e->Attribute("name");
        out.emplace_back(k ? k : "", e->GetText() ? e->GetText() : "");
    }
    return true;
}

}  // namespace assetgen
