// Reading "World.txt" into the city, shop and item records, and printing the world.
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "data/DataManager.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Plist.h"

namespace {

// The usual decimal conversion: leading digits, 0 when there are none; clamped to 32 bits.
int32_t decimal(const std::string& text) {
    errno = 0;
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v < INT32_MIN) return INT32_MIN;
    if (v > INT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(v);
}

// "0x" then hexadecimal digits: the text from its third character on, read as hexadecimal.
int32_t hexColour(const std::string& text) {
    if (text.size() <= 2) return 0;
    unsigned long long v = std::strtoull(text.c_str() + 2, nullptr, 16);
    return static_cast<int32_t>(static_cast<uint32_t>(v));
}

// An optional key counts only when it holds a non-empty string; "" otherwise.
std::string optional(const engine::Value& dict, const char* key) {
    const engine::Value& v = dict[key];
    return v.isString() ? v.asString() : std::string();
}

void setOptional(const engine::Value& dict, const char* key, int32_t& field) {
    std::string text = optional(dict, key);
    if (!text.empty()) field = decimal(text);
}

}  // namespace

bool DataManager::worldFault(const std::string& detail) {
    std::string where;
    for (const std::string* part : {&readingCity_, &readingShop_, &readingItem_}) {
        if (part->empty()) continue;
        where += (where.empty() ? "" : ", ") + *part;
    }
    worldError_ = "World file '" + worldFile_ + "'" + (where.empty() ? "" : ": " + where) + ": " + detail;
    engine::log("#DATA_MAN_DB: %s", worldError_.c_str());
    return false;
}

void DataManager::clearWorld() {
    citiesForWorld_.clear();
    currentCity_.reset();
    currentShop_.reset();
}

bool DataManager::loadWorld() { return loadWorld("World.txt"); }

bool DataManager::loadWorld(const std::string& worldFile) {
    clearWorld();
    worldFile_ = worldFile;
    worldError_.clear();
    readingCity_.clear();
    readingShop_.clear();
    readingItem_.clear();
    if (!readWorldPlist()) {
        clearWorld();  // never a half-built world
        return false;
    }
    currentCity_ = citiesForWorld_[citiesForWorld_.size() > 1 ? 1 : 0];
    return true;
}

bool DataManager::readWorldPlist() {
    auto& files = engine::FileUtils::getInstance();
    std::string path = files.fullPathForFilename(worldFile_);
    if (path.empty()) return worldFault("file not found");
    std::string xml = files.getStringFromFile(path);
    if (xml.empty()) return worldFault("file is empty or unreadable");
    engine::Plist::Options options;
    options.leavesAsStrings = true;
    std::string error;
    engine::Value root = engine::Plist::parse(xml, worldFile_, options, &error);
    if (root.isNull()) return worldFault("not a property list (" + error + ")");
    if (!root.isDictionary()) return worldFault("the root is not a dictionary");
    const engine::Value& cities = root["cities"];
    if (!cities.isArray()) return worldFault("missing required key 'cities' (an array)");
    if (cities.asArray().empty()) return worldFault("'cities' is empty");
    return readCitiesForWorldFromDicts(cities.asArray());
}

bool DataManager::readCitiesForWorldFromDicts(const engine::ValueArray& cities) {
    for (size_t i = 0; i < cities.size(); ++i) {
        const engine::Value& dict = cities[i];
        readingCity_ = "city " + std::to_string(i);
        readingShop_.clear();
        readingItem_.clear();
        if (!dict.isDictionary()) return worldFault("entry is not a dictionary");
        if (dict["name"].isString()) readingCity_ += " ('" + dict["name"].asString() + "')";
        auto city = engine::make<City>();
        for (auto [key, field] : {std::pair{"name", &city->name}, std::pair{"streetBkrdGraphic", &city->streetBkrdGraphic},
                                  std::pair{"musicfile", &city->musicfile}}) {
            if (!dict[key].isString()) return worldFault(std::string("missing required key '") + key + "'");
            *field = dict[key].asString();
        }
        setOptional(dict, "numNPCFrames", city->numNPCFrames);
        setOptional(dict, "numNPCTypes", city->numNPCTypes);
        setOptional(dict, "numPhotoBackgrounds", city->numPhotoBackgrounds);
        citiesForWorld_.push_back(city);
        const engine::Value& shops = dict["cityShops"];
        if (!shops.isArray()) return worldFault("missing required key 'cityShops' (an array)");
        if (!readShopsForCityFromDicts(shops.asArray(), city.get())) return false;
    }
    readingCity_.clear();
    readingShop_.clear();
    readingItem_.clear();
    return true;
}

bool DataManager::readShopsForCityFromDicts(const engine::ValueArray& shops, City* city) {
    for (size_t i = 0; i < shops.size(); ++i) {
        const engine::Value& dict = shops[i];
        readingShop_ = "shop " + std::to_string(i);
        readingItem_.clear();
        if (!dict.isDictionary()) return worldFault("entry is not a dictionary");
        if (dict["name"].isString()) readingShop_ += " ('" + dict["name"].asString() + "')";
        auto shop = engine::make<Shop>();
        for (auto [key, field] : {std::pair{"name", &shop->name}, std::pair{"background", &shop->background},
                                  std::pair{"graphic", &shop->graphic}}) {
            if (!dict[key].isString()) return worldFault(std::string("missing required key '") + key + "'");
            *field = dict[key].asString();
        }
        shop->displayName = shop->name;
        if (std::string colour = optional(dict, "colour"); !colour.empty()) shop->colour = hexColour(colour);
        setOptional(dict, "shoptype", shop->shoptype);
        setOptional(dict, "salary", shop->salary);
        setOptional(dict, "shifttime", shop->shifttime);
        setOptional(dict, "stylesPerItem", shop->stylesPerItem);
        setOptional(dict, "kimonoItemsPerCategory", shop->kimonoItemsPerCategory);
        setOptional(dict, "kimonoNumCategories", shop->kimonoNumCategories);
        city->cityShops.push_back(shop);
        if (shop->shoptype == kShopJob) continue;  // a job shop never has items
        const engine::Value& items = dict["shopItems"];
        if (!items.isArray()) return worldFault("missing required key 'shopItems' (an array)");
        if (!readItemsForShopFromDicts(items.asArray(), shop.get())) return false;
        addTypesForCollectionItemsInShop(shop.get());
    }
    readingShop_.clear();
    return true;
}

bool DataManager::readItemsForShopFromDicts(const engine::ValueArray& items, Shop* shop) {
    for (size_t i = 0; i < items.size(); ++i) {
        const engine::Value& dict = items[i];
        readingItem_ = "item " + std::to_string(i);
        if (!dict.isDictionary()) return worldFault("entry is not a dictionary");
        if (dict["name"].isString()) readingItem_ += " ('" + dict["name"].asString() + "')";
        for (const char* key : {"name", "type", "buyCost"}) {
            if (!dict[key].isString()) return worldFault(std::string("missing required key '") + key + "'");
        }
        auto item = engine::make<Item>();
        item->pk = static_cast<int32_t>(i);
        item->name = dict["name"].asString();
        item->type = decimal(dict["type"].asString());
        item->buyCost = decimal(dict["buyCost"].asString());
        shop->shopItems.push_back(item);
        const engine::Value& collection = dict["collection"];
        if (collection.isNull()) continue;
        if (!collection.isArray()) return worldFault("key 'collection' is not an array");
        for (const engine::Value& member : collection.asArray())
            if (!member.isString()) return worldFault("key 'collection' holds an entry that is not an item name");
        if (!collection.asArray().empty()) readCollectionItemsForExlusiveItemFromDicts(collection.asArray(), item.get());
    }
    readingItem_.clear();
    return true;
}

void DataManager::readCollectionItemsForExlusiveItemFromDicts(const engine::ValueArray& names, Item* item) {
    for (size_t i = 0; i < names.size(); ++i) {
        auto member = engine::make<Item>();
        member->name = names[i].asString();
        member->pk = static_cast<int32_t>(i);
        member->parentItem = item;
        item->collectionItems.push_back(member);
    }
}

void DataManager::addTypesForCollectionItemsInShop(Shop* shop) {
    for (const auto& item : shop->shopItems)
        for (const auto& member : item->collectionItems)
            if (Item* found = findItemInShopWithName(member->name, shop)) member->type = found->type;
}

Item* DataManager::findItemInShopWithName(const std::string& name, Shop* shop) const {
    if (!shop) return nullptr;
    for (const auto& item : shop->shopItems)
        if (item->name == name) return item.get();
    return nullptr;
}

void DataManager::printWorld() const {
    engine::log("\n\n#DATA_MAN_DB: Printing World:");
    int totalShops = 0;
    int totalItems = 0;
    for (const auto& city : citiesForWorld_) {
        engine::log("#DATA_MAN_DB: City '%s' has %d shops", city->name.c_str(), static_cast<int>(city->cityShops.size()));
        for (const auto& shop : city->cityShops) {
            ++totalShops;
            engine::log("\t#DATA_MAN_DB: Shop '%s' has displayName: '%s', and %d items", shop->name.c_str(),
                        shop->displayName.c_str(), static_cast<int>(shop->shopItems.size()));
            for (const auto& item : shop->shopItems) {
                ++totalItems;
                engine::log("\t\t#DATA_MAN_DB: Item %s has type:%d", item->name.c_str(), item->type);
                for (const auto& member : item->collectionItems)
                    engine::log("\t\t\tDATA_MAN_DB: CollectionItem: %s has type:%d", member->name.c_str(), member->type);
            }
        }
    }
    engine::log("#DATA_MAN_DB: (totalShops:%d, totalItems:%d)", totalShops, totalItems);
}
