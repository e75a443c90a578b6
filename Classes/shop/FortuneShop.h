#pragma once
// The fortune shop (Fortune Fashion): the regular shelf with every item wrapped as a present in
// the colour of the style offered, and unwrapped once bought. Items the player owns in the style
// shown are unwrapped already; a style change wraps or unwraps the page. Page i's wrapping is
// box (i mod 6) + 1. A sale strikes the full price with a red diagonal line; a voucher is never
// offered here.
#include <vector>

#include "engine/DebugDraw.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "shop/SpecialShop.h"

class FortuneShop : public SpecialShop {
  public:
    explicit FortuneShop(ShopWindowLayer& window) : SpecialShop(window) {}

    void setup() override { setupForFortune(); }
    void setupForFortune();
    void describeState(engine::ValueMap& state) const override;

    ShelfLook shelfLook() const override;
    void pageBuilt(int itemIndex, engine::Layer* page, engine::Sprite* frame,
                   engine::Sprite* picture) override;
    bool strikeThroughPrice(engine::Sprite* frame, engine::Label* price) override;
    void styleSwapped(int itemIndex, int style) override;
    void itemBought(int itemIndex) override;
    bool mayBuy(int itemIndex) const override;

    // The wrapped present of each page (null where its box could not be drawn), by item index.
    std::vector<engine::RefPtr<engine::Sprite>> presentSprites;
    std::vector<int> presentBoxes;
    // The red line through each full price of a sale, by item index.
    std::vector<engine::RefPtr<engine::DebugDraw>> priceStrikes;

  private:
    void showUnwrapped(int itemIndex, bool unwrapped);
};
