#pragma once
// The street's rotating sale: 30 to 59 seconds after the street opens (and after each sale) one
// regular shop of the city, drawn at random, is on sale for 30 seconds, and the sale banner
// shows it. Times are whole seconds of the game clock; a sale starts strictly after its time and
// ends strictly after its end.
#include <cstdint>
#include <vector>

#include "engine/Ref.h"

class Shop;
class SaleNotifier;

class SaleTimer {
  public:
    static constexpr int32_t kSaleLength = 30;

    // No sale runs; the next one is due 30 to 59 seconds after `now`.
    void reset(int32_t now);
    // Starts or ends the sale when its time has passed and moves the banner along; answers true
    // when a sale started (the street plays its sound). A city without a regular shop has no
    // sale: the next one is looked for 30 to 59 seconds later.
    bool update(int32_t now, const std::vector<engine::RefPtr<Shop>>& cityShops, SaleNotifier* banner,
                float dt);
    // The running sale moves to `shop` for the rest of its time; false when no sale runs.
    bool moveTo(Shop* shop, SaleNotifier* banner);

    bool isActive() const { return active_; }
    Shop* shop() const { return shop_.get(); }
    int32_t nextSaleTime() const { return nextSaleTime_; }
    int32_t saleEndTime() const { return saleEndTime_; }

  private:
    static int32_t pause();

    int32_t nextSaleTime_ = 0;
    int32_t saleEndTime_ = 0;
    bool active_ = false;
    engine::RefPtr<Shop> shop_;
};
