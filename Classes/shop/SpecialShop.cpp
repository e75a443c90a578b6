#include "shop/SpecialShop.h"

#include "data/Shop.h"
#include "shop/FortuneShop.h"
#include "shop/WheelShop.h"

std::unique_ptr<SpecialShop> SpecialShop::makeForKind(int shoptype, ShopWindowLayer& window) {
    switch (shoptype) {
        case kShopFortune:
            return std::make_unique<FortuneShop>(window);
        case kShopWheel:
            return std::make_unique<WheelShop>(window);
        default:
            return nullptr;
    }
}
