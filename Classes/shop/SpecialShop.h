#pragma once
// A shop kind that builds its own room inside the shop window. The window keeps what every shop
// shares (back button, money display, popups, the purchase answers, leaving) and hands the kind
// its raw touches; the kind builds its content in setup() and says what it shows for
// dump-state. Kinds that re-dress the regular shelf (the fortune shop) describe how in
// shelfLook() and follow the shelf through the three shelf hooks.
//
// A new kind: a class derived from this one in its own files, and its line in makeForKind().
#include <memory>

#include "engine/Geometry.h"
#include "engine/Value.h"

namespace engine {
class Label;
class Layer;
class Sprite;
}  // namespace engine
class ShopWindowLayer;

// How a kind's shelf differs from the regular one. The defaults are the regular shelf.
struct ShelfLook {
    bool scaleInterior = true;            // the interior picture at the image scale
    bool christmasDressing = true;        // the snow and garland in the Christmas city
    bool offersVoucher = true;            // the buy-one-get-one-free offer for a held voucher
    bool shortFrameForOneStyle = false;   // no style row: the frame is cut to 0.82 of its height
    engine::Vec2 sparkleAt{0.56f, 0.6f};  // on the frame, as fractions of its size
    float priceDropForOneStyle = 0;       // design units the price row sits lower without styles
    bool wrapped = false;                 // the items are hidden in presents (its own log lines)
};

class SpecialShop {
  public:
    explicit SpecialShop(ShopWindowLayer& window) : window(window) {}
    virtual ~SpecialShop() = default;
    SpecialShop(const SpecialShop&) = delete;
    SpecialShop& operator=(const SpecialShop&) = delete;

    // The kind for a shop type, or null for the kinds the window builds itself (regular, job)
    // and for unknown types (the window then shows only its frame).
    static std::unique_ptr<SpecialShop> makeForKind(int shoptype, ShopWindowLayer& window);

    // Builds the room; doLoadingLayer calls it before it adds the frame's buttons.
    virtual void setup() = 0;
    // Raw touches, in window points, while the window takes them and its controls are on.
    virtual void touchMoved(engine::Vec2 at) { (void)at; }
    virtual void touchEnded(engine::Vec2 at) { (void)at; }
    // What the kind shows, added to the window's entry under "shopWindow" in dump-state.
    virtual void describeState(engine::ValueMap& state) const { (void)state; }

    // --- kinds built on the regular shelf ------------------------------------------------------
    virtual ShelfLook shelfLook() const { return {}; }
    // A page of the shelf is built: `picture` is item i's sprite on `frame`.
    virtual void pageBuilt(int itemIndex, engine::Layer* page, engine::Sprite* frame,
                           engine::Sprite* picture) {
        (void)itemIndex, (void)page, (void)frame, (void)picture;
    }
    // Strikes the full price of a sale; false leaves it to the regular strike-through picture.
    virtual bool strikeThroughPrice(engine::Sprite* frame, engine::Label* price) {
        (void)frame, (void)price;
        return false;
    }
    // After the shelf showed item i in another style / after item i was bought.
    virtual void styleSwapped(int itemIndex, int style) { (void)itemIndex, (void)style; }
    virtual void itemBought(int itemIndex) { (void)itemIndex; }
    // False when item i cannot be sold here (its picture could not be drawn).
    virtual bool mayBuy(int itemIndex) const {
        (void)itemIndex;
        return true;
    }

  protected:
    ShopWindowLayer& window;
};
