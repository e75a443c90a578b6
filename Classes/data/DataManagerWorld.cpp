// Loading "World.txt" through the world reader, and printing the world.
#include "data/DataManager.h"
#include "data/WorldReader.h"
#include "engine/Log.h"

// Replaces the world held in memory with the one read from a file, and can log it as a tree.
// Loading clears the old state, lets a WorldReader parse the file, then takes over its cities and
// selects a current one. No shop is selected by loading, so currentShop_ stays null until other
// code sets it.
void DataManager::clearWorld() {
    citiesForWorld_.clear();
    currentCity_.reset();
    currentShop_.reset();
}

bool DataManager::loadWorld() {
    return loadWorld("World.txt");
}

bool DataManager::loadWorld(const std::string& worldFile) {
    // Clearing comes before reading, so a failed load leaves an empty world with no current city,
    // not the previous one.
    clearWorld();
    WorldReader reader;
    const bool ok = reader.readWorldPlist(worldFile);
    // Copied before the result is tested because the reader, which holds the message, is local to
    // this call.
    worldError_ = reader.error();
    if (!ok) {
        engine::log("#DATA_MAN_DB: %s", worldError_.c_str());
        return false;
    }
    citiesForWorld_ = reader.takeCities();
    // The second city is the starting one when there are several: three cities give index 1, a
    // single city index 0. A successful read must therefore supply at least one.
    currentCity_ = citiesForWorld_[citiesForWorld_.size() > 1 ? 1 : 0];
    return true;
}

Item* DataManager::findItemInShopWithName(const std::string& name, Shop* shop) const {
    return WorldReader::findItemInShopWithName(name, shop);
}

// Collection members are printed under their item but not counted, so totalItems covers only the
// shops' own items.
void DataManager::printWorld() const {
    engine::log("\n\n#DATA_MAN_DB: Printing World:");
    int totalShops = 0;
    int totalItems = 0;
    for (const auto& city : citiesForWorld_) {
        engine::log("#DATA_MAN_DB: City '%s' has %d shops", city->name.c_str(),
                    static_cast<int>(city->cityShops.size()));
        for (const auto& shop : city->cityShops) {
            ++totalShops;
            engine::log("\t#DATA_MAN_DB: Shop '%s' has displayName: '%s', and %d items", shop->name.c_str(),
                        shop->displayName.c_str(), static_cast<int>(shop->shopItems.size()));
            for (const auto& item : shop->shopItems) {
                ++totalItems;
                engine::log("\t\t#DATA_MAN_DB: Item %s has type:%d", item->name.c_str(), item->type);
                for (const auto& member : item->collectionItems)
                    engine::log("\t\t\tDATA_MAN_DB: CollectionItem: %s has type:%d", member->name.c_str(),
                                member->type);
            }
        }
    }
    engine::log("#DATA_MAN_DB: (totalShops:%d, totalItems:%d)", totalShops, totalItems);
}
