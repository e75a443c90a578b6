/*
 * Turns the world property list into City, Shop and Item objects, checking keys and counts on the
 * way. Text flows from readWorldPlist() through readWorldText() into nested readers for cities,
 * shops and items, which share the readingCity_, readingShop_ and readingItem_ texts so that
 * fault() can say where it stopped. The first fault makes each reader return false up the chain,
 * and finish() then empties cities_. Types of collection members are filled in last, once the
 * whole shop is known.
 */
#include "data/WorldReader.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "engine/FileUtils.h"
#include "engine/Plist.h"

namespace {

// The usual decimal conversion: leading digits, 0 when there are none; clamped to 32 bits.
int32_t decimal(const std::string& text) {
    errno = 0;
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    // strtoll stops at the first non-digit and saturates at its own limits, so "12abc" gives 12
    // and "3000000000" gives 2147483647.
    if (v < INT32_MIN) return INT32_MIN;
    if (v > INT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(v);
}

// "0x" then hexadecimal digits: the text from its third character on, read as hexadecimal.
int32_t hexColour(const std::string& text) {
    if (text.size() <= 2) return 0;
    // The first two characters are skipped unseen: "0xFF8000" is read as FF8000, which is
    // 16744448.
    unsigned long long v = std::strtoull(text.c_str() + 2, nullptr, 16);
    return static_cast<int32_t>(static_cast<uint32_t>(v));
}

// An optional key counts only when it holds a non-empty string; "" otherwise.
std::string optional(const engine::Value& dict, const char* key) {
    const engine::Value& v = dict[key];
    return v.isString() ? v.asString() : std::string();
}

// A missing or empty key leaves the field's default in place, while a text without digits sets it
// to 0.
void setOptional(const engine::Value& dict, const char* key, int32_t& field) {
    std::string text = optional(dict, key);
    if (!text.empty()) field = decimal(text);
}

}  // namespace

bool WorldReader::start(const std::string& fileName) {
    cities_.clear();
    fileName_ = fileName;
    error_.clear();
    readingCity_.clear();
    readingShop_.clear();
    readingItem_.clear();
    return true;
}

bool WorldReader::finish(bool ok) {
    if (!ok) cities_.clear();  // never a half-built world
    return ok;
}

// Builds the message from the levels being read, skipping empty ones, as in "World file 'w.txt':
// city 0 ('A'), shop 2 ('B'): missing required key 'graphic'". It returns false so that a reader
// can report and stop in one statement. The reading texts must therefore be cleared whenever their
// level is left.
bool WorldReader::fault(const std::string& detail) {
    std::string where;
    for (const std::string* part : {&readingCity_, &readingShop_, &readingItem_}) {
        if (part->empty()) continue;
        where += (where.empty() ? "" : ", ") + *part;
    }
    error_ = "World file '" + fileName_ + "'" + (where.empty() ? "" : ": " + where) + ": " + detail;
    return false;
}

int32_t WorldReader::countLimit(const std::string& key) {
    // Each count makes that many pictures, frames, buttons or walkers: far above what the shipped
    // world uses, far below what would exhaust memory.
    static const std::pair<const char*, int32_t> limits[] = {
        {"numNPCFrames", 60},           {"numNPCTypes", 99},
        {"numPhotoBackgrounds", 99},    {"stylesPerItem", 10},
        {"kimonoItemsPerCategory", 20}, {"kimonoNumCategories", 20},
    };
    for (const auto& [name, limit] : limits)
        if (key == name) return limit;
    // A key outside the table is bounded only by the 32-bit range.
    return INT32_MAX;
}

// A missing or empty key succeeds and keeps the field's default. A value out of range fails and
// leaves the field untouched: stylesPerItem "12" is over its limit of 10. Because decimal() clamps
// instead of wrapping, a huge number still lands above the limits in the table.
bool WorldReader::readCount(const engine::Value& dict, const char* key, int32_t& field) {
    std::string text = optional(dict, key);
    if (text.empty()) return true;
    const int32_t value = decimal(text);
    const int32_t limit = countLimit(key);
    if (value < 0 || value > limit)
        return fault(std::string("key '") + key + "' holds '" + text + "', outside 0 to " +
                     std::to_string(limit));
    field = value;
    return true;
}

bool WorldReader::readWorldPlist(const std::string& fileName) {
    start(fileName);
    auto& files = engine::FileUtils::getInstance();
    std::string path = files.fullPathForFilename(fileName);
    if (path.empty()) return fault("file not found");
    std::error_code ec;
    const uintmax_t bytes = std::filesystem::file_size(path, ec);
    // Checking the size before reading lets the message give both numbers. If the size cannot be
    // had, this check is skipped and the limit passed to the read below still applies.
    if (!ec && bytes > engine::Plist::kMaxFileBytes)
        return fault("file is " + std::to_string(bytes) + " bytes, more than the " +
                     std::to_string(engine::Plist::kMaxFileBytes) + " a world file may hold");
    std::string xml = files.getStringFromFile(path, engine::Plist::kMaxFileBytes);
    if (xml.empty()) return fault("file is empty or unreadable");
    return readWorldText(xml, fileName);
}

bool WorldReader::readWorldText(const std::string& xml, const std::string& fileName) {
    // Starting again here lets this be called directly with a text, without readWorldPlist(), and
    // still begin with no cities or error left from an earlier read.
    start(fileName);
    engine::Plist::Options options;
    // The readers below test even numbers such as buyCost with isString(), so they rely on leaves
    // arriving as strings.
    options.leavesAsStrings = true;
    std::string error;
    engine::Value root = engine::Plist::parse(xml, fileName_, options, &error);
    if (root.isNull()) return fault("not a property list (" + error + ")");
    if (!root.isDictionary()) return fault("the root is not a dictionary");
    const engine::Value& cities = root["cities"];
    if (!cities.isArray()) return fault("missing required key 'cities' (an array)");
    if (cities.asArray().empty()) return fault("'cities' is empty");
    return finish(readCitiesForWorldFromDicts(cities.asArray()));
}

bool WorldReader::readCitiesForWorldFromDicts(const engine::ValueArray& cities) {
    for (size_t i = 0; i < cities.size(); ++i) {
        const engine::Value& dict = cities[i];
        readingCity_ = "city " + std::to_string(i);
        // Cleared for each city, or a fault in this one would name the shop and item of another.
        readingShop_.clear();
        readingItem_.clear();
        if (!dict.isDictionary()) return fault("entry is not a dictionary");
        if (dict["name"].isString()) readingCity_ += " ('" + dict["name"].asString() + "')";
        auto city = engine::make<City>();
        for (auto [key, field] :
             {std::pair{"name", &city->name}, std::pair{"streetBkrdGraphic", &city->streetBkrdGraphic},
              std::pair{"musicfile", &city->musicfile}}) {
            // Only the presence of a string is required; an empty one passes.
            if (!dict[key].isString()) return fault(std::string("missing required key '") + key + "'");
            *field = dict[key].asString();
        }
        if (!readCount(dict, "numNPCFrames", city->numNPCFrames) ||
            !readCount(dict, "numNPCTypes", city->numNPCTypes) ||
            !readCount(dict, "numPhotoBackgrounds", city->numPhotoBackgrounds))
            return false;
        // The city joins the list before its shops are read, so a fault further down leaves it
        // there half filled until finish() clears the list.
        cities_.push_back(city);
        const engine::Value& shops = dict["cityShops"];
        if (!shops.isArray()) return fault("missing required key 'cityShops' (an array)");
        if (!readShopsForCityFromDicts(shops.asArray(), city.get())) return false;
    }
    readingCity_.clear();
    readingShop_.clear();
    readingItem_.clear();
    return true;
}

bool WorldReader::readShopsForCityFromDicts(const engine::ValueArray& shops, City* city) {
    for (size_t i = 0; i < shops.size(); ++i) {
        const engine::Value& dict = shops[i];
        readingShop_ = "shop " + std::to_string(i);
        readingItem_.clear();
        if (!dict.isDictionary()) return fault("entry is not a dictionary");
        if (dict["name"].isString()) readingShop_ += " ('" + dict["name"].asString() + "')";
        auto shop = engine::make<Shop>();
        for (auto [key, field] : {std::pair{"name", &shop->name}, std::pair{"background", &shop->background},
                                  std::pair{"graphic", &shop->graphic}}) {
            if (!dict[key].isString()) return fault(std::string("missing required key '") + key + "'");
            *field = dict[key].asString();
        }
        shop->displayName = shop->name;
        if (std::string colour = optional(dict, "colour"); !colour.empty()) {
            shop->colour = hexColour(colour);
            shop->hasColour = true;
        }
        setOptional(dict, "shoptype", shop->shoptype);
        setOptional(dict, "salary", shop->salary);
        setOptional(dict, "shifttime", shop->shifttime);
        if (!readCount(dict, "stylesPerItem", shop->stylesPerItem) ||
            !readCount(dict, "kimonoItemsPerCategory", shop->kimonoItemsPerCategory) ||
            !readCount(dict, "kimonoNumCategories", shop->kimonoNumCategories))
            return false;
        city->cityShops.push_back(shop);
        // Leaving here, before shopItems is looked up, is what makes that key optional for a job
        // shop.
        if (shop->shoptype == kShopJob) continue;  // a job shop never has items
        const engine::Value& items = dict["shopItems"];
        if (!items.isArray()) return fault("missing required key 'shopItems' (an array)");
        if (!readItemsForShopFromDicts(items.asArray(), shop.get())) return false;
        // Has to wait until all items are read, since a collection may name an item that stands
        // later in the list.
        addTypesForCollectionItemsInShop(shop.get());
    }
    readingShop_.clear();
    return true;
}

bool WorldReader::readItemsForShopFromDicts(const engine::ValueArray& items, Shop* shop) {
    for (size_t i = 0; i < items.size(); ++i) {
        const engine::Value& dict = items[i];
        readingItem_ = "item " + std::to_string(i);
        if (!dict.isDictionary()) return fault("entry is not a dictionary");
        if (dict["name"].isString()) readingItem_ += " ('" + dict["name"].asString() + "')";
        // All three keys are checked before the item is made, so the conversions below always have
        // a string to work on.
        for (const char* key : {"name", "type", "buyCost"}) {
            if (!dict[key].isString()) return fault(std::string("missing required key '") + key + "'");
        }
        auto item = engine::make<Item>();
        // The key is the item's position in its shop, so it starts from 0 again in each shop and
        // identifies an item only together with the shop. Reordering the file changes it.
        item->pk = static_cast<int32_t>(i);
        item->name = dict["name"].asString();
        item->type = decimal(dict["type"].asString());
        item->buyCost = decimal(dict["buyCost"].asString());
        shop->shopItems.push_back(item);
        const engine::Value& collection = dict["collection"];
        // No collection key means an ordinary item; an empty array is accepted and has the same
        // effect.
        if (collection.isNull()) continue;
        if (!collection.isArray()) return fault("key 'collection' is not an array");
        // Every entry is checked before any member is built, so the function called below can take
        // each one as a string.
        for (const engine::Value& member : collection.asArray())
            if (!member.isString()) return fault("key 'collection' holds an entry that is not an item name");
        if (!collection.asArray().empty())
            readCollectionItemsForExlusiveItemFromDicts(collection.asArray(), item.get());
    }
    readingItem_.clear();
    return true;
}

// Members are new Item objects, not the shop's own items of the same name. They get a name, their
// position in the collection as pk and the parent; the type follows in
// addTypesForCollectionItemsInShop(), and buyCost is not copied.
void WorldReader::readCollectionItemsForExlusiveItemFromDicts(const engine::ValueArray& names, Item* item) {
    for (size_t i = 0; i < names.size(); ++i) {
        auto member = engine::make<Item>();
        member->name = names[i].asString();
        member->pk = static_cast<int32_t>(i);
        member->parentItem = item;
        item->collectionItems.push_back(member);
    }
}

void WorldReader::addTypesForCollectionItemsInShop(Shop* shop) {
    // A member whose name matches no item of this shop keeps its default type, and no fault is
    // raised.
    for (const auto& item : shop->shopItems)
        for (const auto& member : item->collectionItems)
            if (Item* found = findItemInShopWithName(member->name, shop)) member->type = found->type;
}

// Names must match exactly, including case. When two items share a name, the first in file order
// is returned; null means no match or no shop.
Item* WorldReader::findItemInShopWithName(const std::string& name, const Shop* shop) {
    if (!shop) return nullptr;
    for (const auto& item : shop->shopItems)
        if (item->name == name) return item.get();
    return nullptr;
}
