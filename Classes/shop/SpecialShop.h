#pragma once
// The content of a special shop (designer, outfit builder, wheel, fortune shelf) inside the shop
// window's frame. The window keeps the frame (back button, money display, popups, leaving) and
// routes to the shop its raw touches and its report; the shop builds its room as a child of the
// window, below the frame's buttons and popups.
//
//   auto designer = engine::make<TShirtDesigner>(window);
//   window->addChild(designer, ShopWindowLayer::kSpecialShopDepth);
//   designer->setup();
#include <string>

#include "engine/Geometry.h"
#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "engine/Value.h"

class ShopWindowLayer;

class SpecialShop : public engine::Node {
  public:
    explicit SpecialShop(ShopWindowLayer* window) : window_(window) {}

    // Builds the room; called once, after the shop and the player are known to the window.
    virtual void setup() = 0;
    // A touch that moved or ended outside the buttons, in window points; only while the window
    // takes input.
    virtual void touchMovedAt(engine::Vec2 point) { (void)point; }
    virtual void touchEndedAt(engine::Vec2 point) { (void)point; }
    // The key of this shop's report in the window's report, and the report itself.
    virtual std::string stateKey() const = 0;
    virtual engine::ValueMap describeState() const = 0;

  protected:
    ShopWindowLayer* window() const { return window_; }

    // The light-blue arrow of the special shops (the back arrow, tinted and at 0.8), pointing
    // right when `pointsRight`.
    static engine::RefPtr<engine::MenuItemImage> makeArrow(bool pointsRight,
                                                           engine::MenuItem::Callback callback);
    // A white label of `size` design units with the game's drop shadow, added to `parent`.
    static engine::RefPtr<engine::Label> addShadowedLabel(engine::Node* parent, const std::string& text,
                                                          float size, engine::Vec2 pos, engine::Vec2 anchor,
                                                          int depth,
                                                          engine::RefPtr<engine::Label>* shadowOut = nullptr);
    // Moves `moved` (the node itself, or the menu holding a button) so that the box of `node`
    // lies inside the window.
    static void keepInWindow(engine::Node* node, engine::Node* moved);

  private:
    ShopWindowLayer* window_;  // the parent; outlives its content
};
