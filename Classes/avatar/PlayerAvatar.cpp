/*
 * Builds the layered figure of the player: a stand or shadow, a body picture and one or more
 * pictures per piece of clothing, sorted by depth inside a clothing layer. The dressing path runs
 * setupForDressing first, then dressForPlayer, which passes the worn items to dressForItems; that
 * method throws the old outfit away, draws the items and fills the empty slots with default
 * clothing. Character creation shows a bare body with no clothing layer. Both set-ups start from
 * clearAll, so either can follow the other. The item sprites are also kept in itemSprites_, which
 * the fades and the state report walk through.
 */
#include "avatar/PlayerAvatar.h"

#include <array>

#include "app/Common.h"
#include "app/GameApp.h"
#include "app/ScreenAccess.h"
#include "data/DataManager.h"
#include "data/Item.h"
#include "data/ItemPictures.h"
#include "data/Player.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SceneInspector.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"

using namespace screen_access;

namespace {

constexpr const char* kStandPicture = "charcreate_stand.png";
constexpr const char* kShadowPicture = "character_shadow.png";

// Design points of the dressing set-up; converted with the large-layout offset.
const engine::Vec2 kStandPoint{108, 30};
const engine::Vec2 kShadowPoint{102, 40};
// The centre of the body and, through bodyPosition, of the clothing pictures too; moving it moves
// the whole figure, but not the stand or shadow.
const engine::Vec2 kBodyPoint{100, 146};

// Character creation: x is a share of the window width, y is in points (not converted).
constexpr float kCreateStandX = 0.50833333333333f;
constexpr float kCreateStandY = 45;
constexpr float kCreateShadowX = 0.49583333333333f;
constexpr float kCreateShadowY = 55;
constexpr float kCreateBodyX = 0.49166666666667f;
constexpr float kCreateBodyY = 51;

// Depth by item type, 0 to 20.
constexpr std::array<int, PlayerAvatar::kItemTypeCount> kDepthByType = {
    17,  // 0 hair
    15,  // 1 necklace
    11,  // 2 make-up
    4,   // 3 shoe
    7,   // 4 top
    8,   // 5 dress
    6,   // 6 pants
    14,  // 7 bag
    0,   // 8 background
    10,  // 9
    20,  // 10 hat: over the hair and glasses (a hat at the back would vanish behind the head)
    19,  // 11 glasses
    13,  // 12 eye make-up
    12,  // 13 mouth make-up
    16,  // 14 scarf
    5,   // 15 socks, over the shoes
    9,   // 16 jacket
    23,  // 17
    21,  // 18
    22,  // 19
    18,  // 20
};

// Without a player the figure is drawn with body type 0; otherwise the stored value goes through
// drawnBodyType before it picks a picture.
int bodyTypeOf(const Player* p) {
    return p ? ItemPictures::drawnBodyType(p->bodyType, "DBG_AVATAR") : 0;
}

}  // namespace

PlayerAvatar::PlayerAvatar() = default;

PlayerAvatar::~PlayerAvatar() {
    itemSprites_.clear();
    if (clothingLayer_) clothingLayer_->removeAllChildren(true);
    bodySprite_ = nullptr;
    clothingLayer_ = nullptr;
}

// Only drops the references and leaves child nodes alone, so it is no substitute for clearAll on
// an avatar that is already built.
bool PlayerAvatar::init() {
    if (!engine::Layer::init()) return false;
    itemSprites_.clear();
    clothingLayer_ = nullptr;
    bodySprite_ = nullptr;
    player_ = nullptr;
    return true;
}

// The pet test comes before the range test, so a pet gets depth 23 whatever its type. A type
// outside 0 to 20 gets 0, which is behind the body at 2; type 4 gets 7 and lies in front of it.
int PlayerAvatar::getLayerForType(int type, const std::string& name) {
    if (ItemPictures::isPet(name)) return kPetDepth;
    if (type < 0 || type >= kItemTypeCount) return 0;
    return kDepthByType[static_cast<size_t>(type)];
}

// Reads the position from the live body so that clothes stay lined up with it; the converted
// design point serves while there is no body.
engine::Vec2 PlayerAvatar::bodyPosition() const {
    if (bodySprite_) return bodySprite_->getPosition();
    return GameApp::convertToiPadPoint(kBodyPoint, true);
}

// Empties the avatar for either set-up. The body may hang in the clothing layer or directly on the
// avatar, and removeFromParent covers both. The last call takes the stand or shadow too, along
// with anything else that was added to this layer. player_ is kept.
void PlayerAvatar::clearAll() {
    itemSprites_.clear();
    if (bodySprite_) bodySprite_->removeFromParent(true);
    bodySprite_ = nullptr;
    if (clothingLayer_) {
        clothingLayer_->removeAllChildren(true);
        clothingLayer_->removeFromParent(true);
    }
    clothingLayer_ = nullptr;
    removeAllChildren(true);
}

// --- dressing set-up -----------------------------------------------------------------------

void PlayerAvatar::setupForDressing(bool withStand) {
    // Clearing first keeps a repeated set-up from stacking a second stand, but it also drops the
    // outfit, so dressing has to come afterwards.
    clearAll();
    DataManager* dm = data();
    player_ = dm ? dm->getThePlayer() : nullptr;
    // A missing player is logged and not fatal: bodyTypeOf then yields 0 and the figure can still
    // be dressed.
    if (!player_) engine::log("#DBG_AVATAR: no saved player; dressing as skin tone 1");

    auto base = engine::Sprite::create(withStand ? kStandPicture : kShadowPicture);
    base->setPosition(GameApp::convertToiPadPoint(withStand ? kStandPoint : kShadowPoint, true));
    addChild(base, 0);

    clothingLayer_ = engine::make<engine::Layer>();
    clothingLayer_->init();
    addChild(clothingLayer_, 1);
}

void PlayerAvatar::dressForPlayer() {
    DataManager* dm = data();
    if (!dm) {
        // An empty list still draws the body and the default clothing, so the figure is not blank
        // without a data manager.
        dressForItems({});
        return;
    }
    // Copy: the list may change while we build (it never should, but a copy costs nothing here).
    std::vector<engine::RefPtr<Item>> worn = dm->getWearingItems();
    dressForItems(worn);
}

// Rebuilds from nothing in three steps: the body, the given items, then defaults for the slots not
// marked in `worn`. The body must exist before the items, as they take their position from it.
void PlayerAvatar::dressForItems(const std::vector<engine::RefPtr<Item>>& items) {
    engine::logLine("\n\n#DBG_AVATAR: updateClothing");
    itemSprites_.clear();
    if (!clothingLayer_) {
        // Dressing without the dressing set-up: make the layer rather than draw nothing.
        engine::log("#DBG_AVATAR: dressing before setupForDressing");
        clothingLayer_ = engine::make<engine::Layer>();
        clothingLayer_->init();
        addChild(clothingLayer_, 1);
    }
    clothingLayer_->removeAllChildren(true);
    bodySprite_ = nullptr;

    // Read again on each rebuild, so a changed skin tone shows at the next dressing without
    // another set-up.
    const int bodyType = bodyTypeOf(player_);
    bodySprite_ = engine::Sprite::create(ItemPictures::bodyPicture(bodyType));
    bodySprite_->setPosition(GameApp::convertToiPadPoint(kBodyPoint, true));
    clothingLayer_->addChild(bodySprite_, kBodyDepth);

    // One flag per slot. It decides about defaults only and does not stop two items of one type
    // from both being drawn.
    std::array<bool, kItemTypeCount> worn{};
    for (size_t i = 0; i < items.size(); ++i) {
        const Item* item = items[i].get();
        if (!item) continue;
        engine::log("#DBG_AVATAR: updating item %d, name: '%s' of type %d", static_cast<int>(i),
                    item->name.c_str(), item->type);
        // An item whose type is out of range is still drawn, but marks no slot; without the check
        // it would write outside the array.
        if (item->type >= 0 && item->type < kItemTypeCount) worn[static_cast<size_t>(item->type)] = true;
        if (ItemPictures::isTShirt(item->name))
            addTShirtPicture(*item);
        else
            addItemPicture(*item);
        // Marks the hair slot as taken although the item may be of another type, so the default
        // hair is not drawn with it.
        if (ItemPictures::replacesHair(item->name)) worn[kItemHair] = true;
    }

    const bool dress = worn[kItemDress];
    for (int type = 0; type < kItemTypeCount; ++type) {
        if (worn[static_cast<size_t>(type)]) continue;
        // A dress fills the top and pants slots as well: with just a dress on, neither default is
        // added, while default hair still is.
        if (dress && (type == kItemTop || type == kItemPants)) continue;
        addDefaultClothing(type, bodyType);
    }
}

void PlayerAvatar::addTShirtPicture(const Item& item) {
    auto shirt = engine::Sprite::create(ItemPictures::tshirtWornPicture(item.name));
    shirt->setPosition(bodyPosition());
    // The colour is packed as 0xRRGGBB: 0xFF8000 gives red 255, green 128 and blue 0. The unsigned
    // copy keeps the shifts free of sign bits.
    const uint32_t c = static_cast<uint32_t>(item.colour);
    shirt->setColor(engine::Color3B{static_cast<uint8_t>((c >> 16) & 0xff),
                                    static_cast<uint8_t>((c >> 8) & 0xff), static_cast<uint8_t>(c & 0xff)});
    clothingLayer_->addChild(shirt, getLayerForType(item.type, item.name));
    itemSprites_.push_back(shirt);

    auto design = engine::Sprite::create(ItemPictures::tshirtDesignPicture(item.boughtStyle, false));
    engine::Size s = shirt->getContentSize();
    // The design is a child of the shirt, so its position counts from the shirt's own corner and
    // half the size puts it in the middle.
    design->setPosition(s.width / 2, s.height / 2);
    shirt->addChild(design);
}

void PlayerAvatar::addItemPicture(const Item& item) {
    auto& frames = engine::SpriteFrameCache::getInstance();
    // Each worn sheet is read fresh so the frame lists of earlier items do not pile up.
    frames.removeSpriteFrames();
    frames.addSpriteFramesWithFile(ItemPictures::wornSheet(item.name));

    // The frame looked up below must come from this same texture, since a batch draws its sprites
    // from one texture.
    auto batch = engine::SpriteBatchNode::create(ItemPictures::wornTexture(item.name));
    clothingLayer_->addChild(batch, getLayerForType(item.type, item.name));

    const std::string frameName = ItemPictures::wornFrame(item.name, item.boughtStyle);
    engine::log("#DBG_AVATAR: item sprite: %s", frameName.c_str());
    auto front = engine::Sprite::createWithSpriteFrameName(frameName);
    if (front) {
        front->setAnchorPoint({0.5f, 0.5f});
        front->setPosition(bodyPosition());
        itemSprites_.push_back(front);
        batch->addChild(front);
    }

    // The back part needs a batch of its own: it sits at depth 1, behind the body at 2, while the
    // front part lies at the depth of its type. Both share the texture already loaded.
    if (!item.hasBackPart()) return;
    auto backBatch =
        engine::SpriteBatchNode::createWithTexture(engine::RefPtr<engine::Texture>(batch->getTexture()));
    clothingLayer_->addChild(backBatch, kBackPartDepth);
    auto back =
        engine::Sprite::createWithSpriteFrameName(ItemPictures::wornBackFrame(item.name, item.boughtStyle));
    if (back) {
        back->setAnchorPoint({0.5f, 0.5f});
        back->setPosition(bodyPosition());
        itemSprites_.push_back(back);
        backBatch->addChild(back);
    }
}

void PlayerAvatar::addDefaultClothing(int type, int bodyType) {
    const std::string name = ItemPictures::defaultItemForType(type);
    // An empty name means the slot has no default. The layer test covers calls made before
    // dressing or during character creation.
    if (name.empty() || !clothingLayer_) return;
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(ItemPictures::wornSheet(name));
    auto batch = engine::SpriteBatchNode::create(ItemPictures::wornTexture(name));
    clothingLayer_->addChild(batch, getLayerForType(type, name));
    // The skin tone takes the place of the bought style here, so the default picture matches the
    // body.
    auto sprite = engine::Sprite::createWithSpriteFrameName(ItemPictures::wornFrame(name, bodyType));
    if (!sprite) return;
    sprite->setAnchorPoint({0.5f, 0.5f});
    sprite->setPosition(bodyPosition());
    itemSprites_.push_back(sprite);
    batch->addChild(sprite);
}

// --- character-creation set-up ---------------------------------------------------------------

void PlayerAvatar::setupForCharCreate(int bodyType, bool withStand) {
    clearAll();
    bodyType = ItemPictures::drawnBodyType(bodyType, "DBG_AVATAR");
    const float w = engine::Director::getInstance().getWinSize().width;

    // On a window 480 wide the stand is at x 244, the shadow at 238 and the body at 236.
    auto base = engine::Sprite::create(withStand ? kStandPicture : kShadowPicture);
    if (withStand)
        base->setPosition(w * kCreateStandX, kCreateStandY);
    else
        base->setPosition(w * kCreateShadowX, kCreateShadowY);
    addChild(base, 0);

    bodySprite_ = engine::Sprite::create(ItemPictures::charCreateBodyPicture(bodyType));
    // Anchored at the bottom centre, so the feet stay at the same height however tall the picture
    // is.
    bodySprite_->setAnchorPoint({0.5f, 0.0f});
    bodySprite_->setPosition(w * kCreateBodyX, kCreateBodyY);
    // Same depth as the stand or shadow; being added later puts the body in front.
    addChild(bodySprite_, 0);
}

// --- fades --------------------------------------------------------------------------------------

void PlayerAvatar::fadeAll(bool in, float duration) {
    const float d = GameApp::convertToiPadFloat(duration);
    auto fade = [&](engine::Node* n) {
        if (in)
            n->runAction(engine::FadeIn::create(d));
        else
            n->runAction(engine::FadeOut::create(d));
    };
    // Item sprites sit deeper, inside batches or the clothing layer, and are faded one by one. The
    // second loop reaches the avatar's direct children: the stand or shadow, the clothing layer
    // and, in character creation, the body.
    for (const auto& s : itemSprites_) fade(s.get());
    for (const auto& child : getChildren()) fade(child.get());
}

void PlayerAvatar::fadeOut(float duration) {
    fadeAll(false, duration);
}
void PlayerAvatar::fadeIn(float duration) {
    fadeAll(true, duration);
}

// Names come in the order the sprites were built: the items, a front part before its back part,
// then the defaults by type. The body and a shirt's design are not listed.
engine::ValueArray PlayerAvatar::describePictures() const {
    engine::ValueArray pictures;
    for (const auto& sprite : itemSprites_) {
        if (!sprite) continue;
        engine::NodeDescription d = engine::SceneInspector::describe(*sprite);
        pictures.push_back(d.frame.empty() ? d.texture : d.frame);
    }
    return pictures;
}
