#pragma once
// The reader of "World.txt": the cities, their shops and the shops' items as records. The game
// loads its world through it and the resource audit judges the shipped file with it, so the two
// never disagree about what the file says. A fault stops the reading with one message naming the
// file, the city, shop and item being read and the key at fault; no cities are kept.
#include <cstdint>
#include <string>
#include <vector>

#include "data/City.h"
#include "engine/Ref.h"
#include "engine/Value.h"

class WorldReader {
  public:
    // Reads `fileName` through the engine's path resolution.
    bool readWorldPlist(const std::string& fileName);
    // Reads property-list text; `fileName` only names it in fault messages.
    bool readWorldText(const std::string& xml, const std::string& fileName);

    // The cities read, in file order (none after a fault).
    const std::vector<engine::RefPtr<City>>& cities() const { return cities_; }
    std::vector<engine::RefPtr<City>> takeCities() { return std::move(cities_); }
    // "World file 'World.txt': city 1 ('Hawaii'), shop 0 ('Belle'): missing required key
    // 'graphic'"; "" after a successful read.
    const std::string& error() const { return error_; }

    // The largest value the counts of a city or shop ("numNPCFrames", "stylesPerItem", ...) may
    // hold; a count outside 0 to it is a fault.
    static int32_t countLimit(const std::string& key);

    // The first item of the shop with this name, or none.
    static Item* findItemInShopWithName(const std::string& name, const Shop* shop);

  private:
    bool start(const std::string& fileName);
    bool finish(bool ok);
    bool fault(const std::string& detail);
    bool readCount(const engine::Value& dict, const char* key, int32_t& field);
    bool readCitiesForWorldFromDicts(const engine::ValueArray& cities);
    bool readShopsForCityFromDicts(const engine::ValueArray& shops, City* city);
    bool readItemsForShopFromDicts(const engine::ValueArray& items, Shop* shop);
    static void addTypesForCollectionItemsInShop(Shop* shop);
    static void readCollectionItemsForExlusiveItemFromDicts(const engine::ValueArray& names, Item* item);

    std::vector<engine::RefPtr<City>> cities_;
    std::string fileName_;
    std::string error_;
    // Where the reader is, for fault messages: "city 2 ('Hawaii')", "shop 0 ('Belle')", "item 3".
    std::string readingCity_, readingShop_, readingItem_;
};
