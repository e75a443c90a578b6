// World reader: any text either reads into a world whose counts keep within their limits, or is
// refused with one message naming the file; never a half-built world.
//   fuzz_world fuzz/corpus/world -dict=fuzz/corpus/plist.dict
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/WorldReader.h"
#include "engine/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::setLogToStderr(false), true);
    (void)quiet;
    WorldReader reader;
    const bool ok = reader.readWorldText(std::string(reinterpret_cast<const char*>(data), size), "World.txt");
    if (!ok) {
        if (reader.error().rfind("World file 'World.txt'", 0) != 0 || !reader.cities().empty()) std::abort();
        return 0;
    }
    if (!reader.error().empty() || reader.cities().empty()) std::abort();
    for (const auto& city : reader.cities()) {
        for (auto [key, value] :
             {std::pair{"numNPCFrames", city->numNPCFrames}, std::pair{"numNPCTypes", city->numNPCTypes},
              std::pair{"numPhotoBackgrounds", city->numPhotoBackgrounds}})
            if (value < 0 || value > WorldReader::countLimit(key)) std::abort();
        for (const auto& shop : city->cityShops) {
            if (shop->stylesPerItem < 0 || shop->stylesPerItem > WorldReader::countLimit("stylesPerItem"))
                std::abort();
            for (const auto& item : shop->shopItems)
                if (WorldReader::findItemInShopWithName(item->name, shop.get()) == nullptr) std::abort();
        }
    }
    return 0;
}
