#pragma once
// What the generator needs of World.txt to name and paint every picture, read by the game's own
// world reader (so the two never disagree about the file), and its reading of the localisation
// files.
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct WItem {
    std::string name;
    int type = 0;
    int buyCost = 0;
    int index = 0;  // within its shop
    std::vector<std::string> collection;
};

struct WShop {
    std::string name;
    std::string graphic;
    std::string background;
    uint32_t colour = 0;
    int shoptype = 0;
    int stylesPerItem = 4;
    int kimonoItemsPerCategory = 0;
    int kimonoNumCategories = 0;
    std::vector<WItem> items;
};

struct WCity {
    std::string name;
    std::string streetBkrdGraphic;
    std::string musicfile;
    int numNPCFrames = 0;
    int numNPCTypes = 0;
    int numPhotoBackgrounds = 0;
    std::vector<WShop> shops;
};

struct World {
    std::vector<WCity> cities;
};

// Reads the property list. On a missing file, malformed XML or a missing required key, returns
// false with the reader's error naming the city / shop / item at fault.
bool loadWorld(const std::string& path, World& world, std::string& error);
bool parseWorld(const std::string& xml, World& world, std::string& error);

// Every string value of an Android string-resource file, in file order (key, text).
bool loadStrings(const std::string& path, std::vector<std::pair<std::string, std::string>>& out,
                 std::string& error);

}  // namespace assetgen
