#pragma once
// The dressed girl of the wardrobe, photoshoot, outfit builder and character creation.
//
// A body picture, one picture per worn item (plus a picture behind the body for items that wrap
// round it) and default clothing for the slots the outfit leaves empty, stacked front-to-back by
// item type (getLayerForType). Every item picture is drawn full-figure at body scale, so each is
// centred on the body's position with no per-item offset.
//
// Two set-ups:
//  - dressing (setupForDressing): follows the saved player; dressForPlayer / dressForItems
//    rebuild the whole outfit on every call;
//  - character creation (setupForCharCreate): a bare body of a chosen skin tone; may be applied
//    again at any time.
//
//   auto avatar = engine::make<PlayerAvatar>();
//   avatar->init();
//   avatar->setupForDressing(true);
//   avatar->dressForPlayer();
//   layer->addChild(avatar, 3);
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/Value.h"

class Item;
class Player;

class PlayerAvatar : public engine::Layer {
  public:
    // Fixed depths inside the clothing layer.
    static constexpr int kBackPartDepth = 1;
    static constexpr int kBodyDepth = 2;
    static constexpr int kPetDepth = 23;
    static constexpr int kItemTypeCount = 21;  // slot flags for item types 0 to 20

    PlayerAvatar();
    ~PlayerAvatar() override;

    // Clears the references; call once after construction.
    bool init() override;

    // --- dressing set-up ------------------------------------------------------------------
    // Borrows the saved player, adds the stand (or, without, the shadow) behind the clothing
    // layer, and creates the clothing layer at depth 1.
    void setupForDressing(bool withStand);
    // Dresses the avatar in the saved player's worn items.
    void dressForPlayer();
    // Rebuilds the whole outfit from `items` (in order; later items of one depth in front),
    // then the default clothing of every empty slot. A null entry is skipped.
    void dressForItems(const std::vector<engine::RefPtr<Item>>& items);

    // --- character-creation set-up ---------------------------------------------------------
    // Drops everything and shows the bare body of skin tone `bodyType` (0 to 5).
    void setupForCharCreate(int bodyType, bool withStand);

    // --- layers and defaults -----------------------------------------------------------------
    // The depth of an item's picture in the clothing layer: by type, pets in front of all.
    static int getLayerForType(int type, const std::string& name);
    // The default picture of one empty slot (hair, top, pants, mouth make-up), in the style of
    // skin tone `bodyType`; nothing for a slot without a default.
    void addDefaultClothing(int type, int bodyType);

    // --- fades (duration in design seconds: doubled on the large layout) -------------------
    void fadeOut(float duration);
    void fadeIn(float duration);

    // --- inspection (screens and tests) ------------------------------------------------------
    const std::vector<engine::RefPtr<engine::Sprite>>& getItemSprites() const { return itemSprites_; }
    engine::Layer* getClothingLayer() const { return clothingLayer_.get(); }
    engine::Sprite* getBodySprite() const { return bodySprite_.get(); }
    Player* getPlayer() const { return player_; }
    // The frame (or file) name of each item picture, in drawing order, for state reports.
    engine::ValueArray describePictures() const;

  private:
    void fadeAll(bool in, float duration);
    void addItemPicture(const Item& item);
    void addTShirtPicture(const Item& item);
    engine::Vec2 bodyPosition() const;
    void clearAll();

    std::vector<engine::RefPtr<engine::Sprite>> itemSprites_;
    engine::RefPtr<engine::Layer> clothingLayer_;
    engine::RefPtr<engine::Sprite> bodySprite_;
    Player* player_ = nullptr;  // borrowed from the data manager
};
