/*
 * Maps a shop type to the object that builds and runs its room, handed over as a unique_ptr; an
 * unlisted type gives null, so a caller must test the result before using it.
 */
#include "shop/SpecialShop.h"

#include "data/Shop.h"
#include "shop/FortuneShop.h"
#include "shop/OutfitBuilder.h"
#include "shop/TShirtDesigner.h"
#include "shop/WheelShop.h"

std::unique_ptr<SpecialShop> SpecialShop::makeForKind(int shoptype, ShopWindowLayer& window) {
    switch (shoptype) {
        case kShopTShirt:
            return std::make_unique<TShirtDesigner>(window);
        case kShopOutfitBuilder:
            return std::make_unique<OutfitBuilder>(window);
        case kShopFortune:
            return std::make_unique<FortuneShop>(window);
        case kShopWheel:
            return std::make_unique<WheelShop>(window);
        default:
            return nullptr;
    }
}
