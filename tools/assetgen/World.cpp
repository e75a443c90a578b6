/*
 * Turns the game's world data into plain structs that own their names and lists. loadWorld reads a
 * file whole and hands its text to parseWorld, which lets WorldReader parse it and then copies
 * cities, shops and items through shopFrom and itemFrom. Failures come back as false with a
 * message in the caller's string. String tables take a separate route, through tinyxml2 in
 * loadStrings.
 */
#include "World.h"

#include <tinyxml2.h>

#include <fstream>
#include <sstream>

#include "data/WorldReader.h"

namespace assetgen {

namespace {

WItem itemFrom(const Item& record) {
    WItem item;
    item.name = record.name;
    item.type = record.type;
    item.buyCost = record.buyCost;
    item.index = record.pk;
    // Keeps the members' names rather than their records, because the reader is local to
    // parseWorld and the result outlives it.
    for (const auto& member : record.collectionItems) item.collection.push_back(member->name);
    return item;
}

WShop shopFrom(const Shop& record) {
    WShop shop;
    shop.name = record.name;
    shop.graphic = record.graphic;
    shop.background = record.background;
    shop.colour = static_cast<uint32_t>(record.colour);
    shop.shoptype = record.shoptype;
    shop.stylesPerItem = record.stylesPerItem;
    shop.kimonoItemsPerCategory = record.kimonoItemsPerCategory;
    shop.kimonoNumCategories = record.kimonoNumCategories;
    for (const auto& item : record.shopItems) shop.items.push_back(itemFrom(*item));
    return shop;
}

}  // namespace

bool parseWorld(const std::string& xml, World& world, std::string& error) {
    WorldReader reader;
    if (!reader.readWorldText(xml, "World.txt")) {
        error = reader.error();
        return false;
    }
    // Cleared only once the read has succeeded, so a refused text leaves the caller's world as it
    // was.
    world.cities.clear();
    for (const auto& record : reader.cities()) {
        WCity city;
        city.name = record->name;
        city.streetBkrdGraphic = record->streetBkrdGraphic;
        city.musicfile = record->musicfile;
        city.numNPCFrames = record->numNPCFrames;
        city.numNPCTypes = record->numNPCTypes;
        city.numPhotoBackgrounds = record->numPhotoBackgrounds;
        for (const auto& shop : record->cityShops) city.shops.push_back(shopFrom(*shop));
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

// Appends to out without clearing it, so entries from earlier calls stay in front.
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
        // An entry without a name gets an empty key. GetText returns null for an empty element,
        // and a std::string must not be built from null, hence both fallbacks.
        out.emplace_back(k ? k : "", e->GetText() ? e->GetText() : "");
    }
    return true;
}

}  // namespace assetgen
