#pragma once
// A shop of a city, built from the world file; never changes after loading.
#include <cstdint>
#include <string>
#include <vector>

#include "data/Item.h"
#include "engine/Ref.h"

enum ShopType : int32_t {
    kShopRegular = 0,
    kShopJob = 1,
    kShopTShirt = 2,
    kShopFortune = 3,
    kShopWheel = 4,
    kShopOutfitBuilder = 5,
};

class Shop : public engine::Ref {
  public:
    std::string name;         // identifies the shop (jobs, vouchers, challenges use it)
    std::string displayName;  // the same world key as name
    std::string graphic;      // exterior picture on the street
    std::string background;   // interior picture
    int32_t colour = 0;       // 0xRRGGBB
    bool hasColour = false;   // the file gives a "colour" (the audit wants one for item frames)
    int32_t shoptype = 0;     // ShopType
    int32_t salary = 0;
    int32_t shifttime = 0;
    int32_t stylesPerItem = 4;
    int32_t kimonoItemsPerCategory = 0;
    int32_t kimonoNumCategories = 0;
    std::vector<engine::RefPtr<Item>> shopItems;
};
