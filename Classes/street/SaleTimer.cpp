/*
 * Runs the sale cycle as a switch between pause and sale. reset sets the first pause, and update
 * then starts or ends a sale and moves the banner. moveTo swaps the shop but keeps the end time.
 */
#include "street/SaleTimer.h"

#include <stdlib.h>

#include "data/Shop.h"
#include "street/SaleNotifier.h"

int32_t SaleTimer::pause() {
    // A draw of 100 gives 100 % 30 = 10, so a pause of 40 seconds.
    return static_cast<int32_t>(lrand48() % 30) + 30;
}

void SaleTimer::reset(int32_t now) {
    nextSaleTime_ = now + pause();
    active_ = false;
}

bool SaleTimer::update(int32_t now, const std::vector<engine::RefPtr<Shop>>& cityShops, SaleNotifier* banner,
                       float dt) {
    bool started = false;
    if (nextSaleTime_ < now && !active_) {
        std::vector<Shop*> regular;
        for (auto& s : cityShops)
            if (s->shoptype == kShopRegular) regular.push_back(s.get());
        if (regular.empty()) {
            nextSaleTime_ = now + pause();
        } else {
            saleEndTime_ = now + kSaleLength;
            shop_ = regular[static_cast<size_t>(lrand48()) % regular.size()];
            if (banner) banner->showNotifierForShop(shop_.get(), saleEndTime_);
            active_ = true;
            started = true;
        }
    }
    // With an end time of 130 the sale still runs at 130 and ends at 131.
    if (saleEndTime_ < now && active_) {
        if (banner) banner->hideNotifier();
        nextSaleTime_ = now + pause();
        active_ = false;
        shop_ = nullptr;
    }
    // Comes after the end check, so a banner just told to hide gets no further update.
    if (active_ && banner) banner->update(dt);
    return started;
}

bool SaleTimer::moveTo(Shop* shop, SaleNotifier* banner) {
    if (!active_ || !shop) return false;
    shop_ = shop;
    if (banner) banner->showNotifierForShop(shop, saleEndTime_);
    return true;
}
