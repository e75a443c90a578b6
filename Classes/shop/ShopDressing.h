#pragma once
// The pieces every shop room is dressed with: the sign, the tiled interior, the lights, and
// white labels with the game's drop shadow. Shared by the shop window and the special shops.
#include <string>

#include "engine/Geometry.h"
#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

class Shop;

class ShopDressing {
  public:
    // A point of `parent` given as fractions of its content size.
    static engine::Vec2 at(engine::Node* parent, float fx, float fy);

    // A white "Arial-BoldMT" label of `size` design units with its shadow one depth below.
    static engine::RefPtr<engine::Label> addShadowedLabel(engine::Node* parent, const std::string& text,
                                                          float size, engine::Vec2 pos, engine::Vec2 anchor,
                                                          int depth,
                                                          engine::RefPtr<engine::Label>* shadowOut = nullptr);

    // A full-window picture anchored at the origin, covering the window (see the .cpp).
    static engine::RefPtr<engine::Sprite> tiledBackground(const std::string& file, engine::Size win,
                                                          float scale);

    // "logo_" + the shop's graphic, centred under the top edge, at depth 90.
    static void addSign(engine::Node* room, const Shop& shop, engine::Size win);
    // The picture, or (logged) an empty sprite, so that a layout and its pointers hold.
    static engine::RefPtr<engine::Sprite> pictureOrEmpty(const std::string& file);
    // The light-blue arrow of the special shops (the back arrow tinted, at 0.8), pointing right
    // when `pointsRight`: its pictures turn, its touch box stays.
    static engine::RefPtr<engine::MenuItemImage> arrowButton(bool pointsRight,
                                                             engine::MenuItem::Callback callback);
    // Moves `moved` (the node itself, or the menu holding a button) so that the box of `node`
    // lies inside the window.
    static void keepInWindow(engine::Node* node, engine::Node* moved);
    // Four ceiling lights hanging from the bottom edge: x = firstX, 0.333, 0.7916 and 0.666 of
    // the window, all flipped upside down, the last two also sideways.
    static void addLights(engine::Node* room, engine::Size win, float firstX);
};
