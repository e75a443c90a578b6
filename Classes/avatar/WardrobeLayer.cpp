/*
 * Shows the player's owned items as a strip of cards by category, next to a live avatar that is
 * dressed again after each change. loadItemsForCategory filters the owned items into
 * categoryItems, showItems turns up to five of them into slots, and allowItemInteraction makes the
 * cards pressable. Browsing and category changes repeat that sequence, while a press on a card
 * changes the outfit in the data manager and updates the visible slots in place. slotItems,
 * slotSprites and tickSprites run in parallel, one entry per slot, and card tags are indices into
 * categoryItems, so these lists must be rebuilt together. Leaving goes through leaveWith to the
 * app.
 */
#include "avatar/WardrobeLayer.h"

#include <algorithm>

#include "app/Common.h"
#include "app/GameApp.h"
#include "app/ScreenAccess.h"
#include "avatar/PlayerAvatar.h"
#include "data/City.h"
#include "data/DataManager.h"
#include "data/Item.h"
#include "data/ItemPictures.h"
#include "data/Player.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"

using namespace screen_access;

using engine::Vec2;

namespace {

// Category buttons rise in an arc towards the middle.
constexpr float kCategoryLift[WardrobeLayer::kCategoryCount] = {0, 12, 22, 30, 22, 12, 0};
// How far the strip starts off its rest before sliding in after a browse (design points).
constexpr float kSlideOffset = 87;
// How far a finger must travel to count as a swipe (design points).
constexpr float kSwipeDistance = 60;
// Cards wider than this share of the card are cut to it.
constexpr float kCropShare = 0.96f;
// The card picture's transparent edge and white border, as a share of its width.
constexpr float kCardBorderShare = 6.0f / 84.0f;

// Splits 0xRRGGBB into its bytes: 0x336699 becomes 51, 102, 153.
engine::Color3B colourOf(int32_t colour) {
    const uint32_t c = static_cast<uint32_t>(colour);
    return engine::Color3B{static_cast<uint8_t>((c >> 16) & 0xff), static_cast<uint8_t>((c >> 8) & 0xff),
                           static_cast<uint8_t>(c & 0xff)};
}

std::string iconPicture(int category, bool selected) {
    return ItemPictures::wardrobeCategoryIcon(category, selected);
}

}  // namespace

WardrobeLayer::WardrobeLayer() = default;
WardrobeLayer::~WardrobeLayer() = default;

// Loading starts only after a successful init. The layer comes back without a parent, so the
// caller has to add it and keep the reference until then.
engine::RefPtr<WardrobeLayer> WardrobeLayer::makeLoading() {
    auto layer = engine::make<WardrobeLayer>();
    if (!layer->init()) return nullptr;
    layer->startLoadingLayer();
    return layer;
}

// The smallest 3:2 box that covers the window. 1280 x 720 is wider than 3:2 and gives 1280 x 853;
// 1024 x 768 is narrower and gives 1152 x 768. A window without height is returned as it is, which
// avoids dividing by zero.
engine::Size WardrobeLayer::coverBox() {
    engine::Size w = winSize();
    if (w.height <= 0) return w;
    const float aspect = w.width / w.height;
    if (aspect > 1.5f) return {w.width, w.width * 0.6666f};
    if (aspect < 1.5f) return {w.height * 1.5f, w.height};
    return w;
}

// Turns shares of the cover box into window coordinates by taking off excess(). Things placed this
// way keep their place relative to the box and not to the window's edges.
Vec2 WardrobeLayer::boxPoint(float fx, float fy) {
    engine::Size box = coverBox();
    engine::Size ex = excess();
    return {box.width * fx - ex.width, box.height * fy - ex.height};
}

// Decides which tab an item appears under. Some tabs join several types, such as tops with jackets
// and shoes with socks. An item whose type is not named here shows up under no tab, so a new type
// needs a case.
bool WardrobeLayer::itemMatchesCategory(const Item* item, int category) {
    if (!item) return false;
    switch (category) {
        case CategoryHair:
            return item->type == kItemHair;
        case CategoryAccessories:
            switch (item->type) {
                case kItemNecklace:
                case kItemBag:
                case kItemBackground:
                case kItemUnnamed9:
                case kItemHat:
                case kItemGlasses:
                case kItemScarf:
                case 17:
                case 18:
                case 19:
                case 20:
                    return true;
                default:
                    return false;
            }
        case CategoryMakeup:
            return item->type == kItemMakeup || item->type == kItemEyeMakeup ||
                   item->type == kItemMouthMakeup;
        case CategoryShoes:
            return item->type == kItemShoe || item->type == kItemSocks;
        case CategoryJackets:
            return item->type == kItemTop || item->type == kItemJacket;
        case CategoryDresses:
            return item->type == kItemDress;
        case CategoryPants:
            return item->type == kItemPants;
        default:
            return false;
    }
}

// Lists the items to show, starting with the current one. With more than two items it is the
// current one, the next three and, last, the previous one: 5 items at index 1 give 1, 2, 3, 4, 0.
// Three items at index 0 give 0, 1, 2, 0, 2, so an item can appear twice. One or two items are
// listed once each.
std::vector<int> WardrobeLayer::slotIndices(int count, int current) {
    std::vector<int> out;
    if (count <= 0) return out;
    // The remainder of a negative number is negative in C++, hence the second step: -1 of 5
    // becomes 4.
    int c = ((current % count) + count) % count;
    if (count > 2) {
        int k = c;
        out.push_back(k);
        for (int j = 1; j <= 3; ++j) {
            k = (k + 1) % count;
            out.push_back(k);
        }
        out.push_back((c - 1 + count) % count);
    } else {
        out.push_back(c);
        if (count == 2) out.push_back((c + 1) % count);
    }
    return out;
}

// --- building --------------------------------------------------------------------------------

void WardrobeLayer::doLoadingLayer() {
    DataManager* dm = data();
    // Without a data manager the screen is still built, with no player, an empty name and no
    // items.
    player = dm ? dm->getThePlayer() : nullptr;
    if (dm) boughtItems = dm->getBoughtItems();
    setTouchEnabled(true);
    if (app() && dm && dm->getCurrentCity()) app()->playMenuMusic(dm->getCurrentCity()->musicfile);

    engine::Size win = winSize();
    const float W = win.width, H = win.height;

    auto background = engine::Sprite::create("wardrobe_background.png");
    background->setPosition(W / 2, H / 2);
    background->setScale(imageScale());
    addChild(background, 2);

    auto nameLabel = engine::Label::create(player ? player->name : "", "arial", 25);
    nameLabel->setPosition(240, 290);
    addChild(nameLabel, 0);

    // Set-up has to come before dressing, because setupForDressing clears whatever the avatar
    // wears.
    avatar = engine::make<PlayerAvatar>();
    avatar->init();
    avatar->setupForDressing(true);
    avatar->dressForPlayer();
    addChild(avatar, 3);

    auto back = engine::MenuItemImage::create("UI_Back.png", "UI_Back_selected.png", "",
                                              whenControlsOn([this] { closeLayer(); }));
    back->setTag(kBackTag);
    // Anchored at its top left corner, so the position is the gap to the window's corner.
    back->setAnchorPoint({0, 1});
    back->setPosition(conv(5), H - conv(5));
    auto backMenu = engine::Menu::create({back});
    backMenu->setPosition(0, 0);
    addChild(backMenu, 10);

    // Arrows: fire on press, then repeat while held.
    arrowLayer = engine::make<engine::Layer>();
    arrowLayer->init();
    addChild(arrowLayer, 50);
    // Makes a fresh set of normal, selected and disabled pictures per arrow; the right arrow uses
    // the same images mirrored.
    auto arrowPictures = [](bool flipped) {
        std::vector<engine::RefPtr<engine::Node>> nodes;
        for (const char* name :
             {"wardrobe_arrow.png", "wardrobe_arrow_selected.png", "wardrobe_arrow_grey.png"}) {
            auto node = engine::MenuItemImage::spriteForName(name);
            if (node && flipped) node->setFlipX(true);
            nodes.push_back(node);
        }
        return nodes;
    };
    auto l = arrowPictures(false);
    leftArrow =
        engine::MenuItemSprite::create(l[0], l[1], l[2], whenControlsOn([this] { leftButtonPressed(); }));
    leftArrow->setTag(kLeftArrowTag);
    leftArrow->setAnchorPoint({0, 1});
    leftArrow->setPosition(boxPoint(0.35625f, 0.5375f));
    auto r = arrowPictures(true);
    rightArrow =
        engine::MenuItemSprite::create(r[0], r[1], r[2], whenControlsOn([this] { rightButtonPressed(); }));
    rightArrow->setTag(kRightArrowTag);
    rightArrow->setAnchorPoint({0, 1});
    // On windows narrower than 3:2 the cover box runs past the right edge: keep the arrow whole.
    Vec2 rightAt = boxPoint(0.89375f, 0.5375f);
    rightAt.x = std::min(rightAt.x, W - rightArrow->getContentSize().width);
    rightArrow->setPosition(rightAt);
    for (auto* arrow : {leftArrow.get(), rightArrow.get()}) {
        // Each arrow gets its own hold menu at the origin, so the positions set above remain
        // window coordinates.
        auto menu = engine::PressAndHoldMenu::create({engine::RefPtr<engine::MenuItem>(arrow)});
        menu->setPosition(0, 0);
        arrowLayer->addChild(menu);
    }

    currentIndexPerCategory.fill(0);
    currentCategory = 0;

    categoryButtons.clear();
    auto categoryMenu = engine::Menu::create();
    categoryMenu->setPosition(0, 0);
    for (int i = 0; i < kCategoryCount; ++i) {
        // Normal and selected use the same picture: the icon tells which category is open, not
        // whether a finger is on it.
        const std::string picture = iconPicture(i, i == 0);
        auto button = engine::MenuItemImage::create(
            picture, picture, "", whenControlsOn([this](engine::MenuItem* m) { categoryButtonPressed(m); }));
        // The tag is the category number; categoryButtonPressed and setCategoryPictures both rely
        // on it.
        button->setTag(i);
        // Laid out on a 480 x 320 design: button 3 is at (200 + 111) / 480 across and (230 + 30) /
        // 320 up, the top of the arc.
        button->setPosition(boxPoint((200.0f + 37.0f * static_cast<float>(i)) / 480.0f,
                                     (230.0f + kCategoryLift[i]) / 320.0f));
        categoryMenu->addItem(button);
        categoryButtons.push_back(button);
    }
    addChild(categoryMenu, 2);

    // The strip at depth 1 lies between its back picture at 0 and the wardrobe background at 2, so
    // sliding cards pass under the background.
    itemStrip = engine::make<engine::Layer>();
    itemStrip->init();
    addChild(itemStrip, 1);
    auto stripBack = engine::Sprite::create("wardrobe_back.png");
    stripBack->setPosition(boxPoint(0.6489583f, 0.4453125f));
    stripBack->setScale(imageScale());
    addChild(stripBack, 0);

    auto camera = engine::MenuItemImage::create("UI_camera.png", "UI_camera_selected.png", "",
                                                whenControlsOn([this] { photoshootButtonPressed(); }));
    camera->setTag(kCameraTag);
    camera->setAnchorPoint({0.5f, 0});
    camera->setPosition(W - conv(38), H - conv(44));
    const int bodyType = player ? ItemPictures::drawnBodyType(player->bodyType, "DBG_WARDROBE") : 0;
    bodyTypeButton = engine::MenuItemImage::create(ItemPictures::raceChangeButton(bodyType, false),
                                                   ItemPictures::raceChangeButton(bodyType, true), "",
                                                   whenControlsOn([this] { bodyTypeButtonPressed(); }));
    bodyTypeButton->setTag(kBodyTypeTag);
    bodyTypeButton->setAnchorPoint({0.5f, 0});
    bodyTypeButton->setPosition(W - conv(38), conv(4));
    auto sideMenu = engine::Menu::create({camera, bodyTypeButton});
    sideMenu->setPosition(0, 0);
    addChild(sideMenu, 3);

    // The order matters: the list must be filled before slots are made from it, and the cards
    // start disabled until allowItemInteraction runs.
    loadItemsForCategory(0);
    showItems();
    allowItemInteraction();
    finishLoadingLayer();
}

// Fetches the owned items again and filters them, keeping their order. An unknown category changes
// nothing. It does not touch the cards, so a caller that wants new ones must call showItems next.
void WardrobeLayer::loadItemsForCategory(int category) {
    if (category < 0 || category >= kCategoryCount) {
        engine::log("#DBG_WARDROBE: no category %d", category);
        return;
    }
    DataManager* dm = data();
    boughtItems = dm ? dm->getBoughtItems() : std::vector<engine::RefPtr<Item>>{};
    currentCategory = category;
    categoryItems.clear();
    for (const auto& item : boughtItems)
        if (itemMatchesCategory(item.get(), category)) categoryItems.push_back(item);
    // The owned list can shrink between visits of a category: keep the index on an item.
    int& current = currentIndexPerCategory[static_cast<size_t>(category)];
    // An empty category ends up at 0 as well.
    if (current >= static_cast<int>(categoryItems.size())) current = 0;
}

void WardrobeLayer::showItems() {
    // The per-slot lists are emptied together, even when there is no strip, so that no index from
    // the old cards outlives them.
    slotSprites.clear();
    tickSprites.clear();
    itemMenus.clear();
    slotItems.clear();
    if (!itemStrip) return;
    itemStrip->removeAllChildren(true);
    // Done after the old cards are removed and before addSlot loads the sheets for the new ones.
    if (app()) app()->killAllCache();

    if (categoryItems.empty()) {
        // Without the app the text key itself is shown.
        const char* text = app() ? app()->getLocalisedString("Wardrobe_No_Items") : "Wardrobe_No_Items";
        auto label =
            engine::Label::create(text, "Arial-BoldMT", conv(16), GameApp::convertToiPadSize({200, 100}),
                                  engine::TextHAlignment::Center, engine::TextVAlignment::Center);
        label->setPosition(boxPoint(0.64583f, 0.45f));
        auto shadow =
            engine::Label::create(text, "Arial-BoldMT", conv(16), GameApp::convertToiPadSize({200, 100}),
                                  engine::TextHAlignment::Center, engine::TextVAlignment::Center);
        shadow->setColor({0, 0, 0});
        shadow->setPosition(label->getPosition() + Vec2(conv(1.5f), -conv(1.5f)));
        // Added before the label, so the black copy, moved right and down, lies behind it.
        itemStrip->addChild(shadow);
        itemStrip->addChild(label);
        if (leftArrow) leftArrow->setEnabled(false);
        if (rightArrow) rightArrow->setEnabled(false);
        return;
    }

    slotItems = slotIndices(static_cast<int>(categoryItems.size()),
                            currentIndexPerCategory[static_cast<size_t>(currentCategory)]);
    // More than two slots means at least three items, the same limit at which browse starts to
    // work.
    const bool browsable = slotItems.size() > 2;
    if (leftArrow) leftArrow->setEnabled(browsable);
    if (rightArrow) rightArrow->setEnabled(browsable);
    for (size_t j = 0; j < slotItems.size(); ++j) addSlot(static_cast<int>(j), slotItems[j]);
}

// `slot` is the place in the strip and `k` the index in categoryItems. Builds one layer with the
// card, the picture and the tick, and adds one entry to each per-slot list; slots must therefore
// be added in the order of slotItems.
void WardrobeLayer::addSlot(int slot, int k) {
    const Item& item = *categoryItems[static_cast<size_t>(k)];
    const float W = winSize().width;
    const engine::Size box = coverBox();

    auto slotLayer = engine::make<engine::Layer>();
    slotLayer->init();

    engine::RefPtr<engine::Sprite> picture;
    if (ItemPictures::isTShirt(item.name)) {
        picture = engine::Sprite::create(ItemPictures::tshirtWornPicture(item.name));
        picture->setPosition(boxPoint(0.5f, 0.453125f) - GameApp::convertToiPadPoint({0, 36}, false));
        picture->setColor(colourOf(item.colour));
        auto design = engine::Sprite::create(ItemPictures::tshirtDesignPicture(item.boughtStyle, false));
        engine::Size s = picture->getContentSize();
        design->setPosition(s.width / 2, s.height / 2);
        picture->addChild(design);
        picture->setCascadeOpacityEnabled(true);  // the worn look fades the design too
    } else {
        const std::string sheet = ItemPictures::shopSheet(item.name);
        // The choice of texture depends on whether the item's own file is present; without the app
        // the answer is no.
        const bool ownTexture =
            app() && app()->doesResourceExist(ItemPictures::shopOwnTexture(item.name).c_str());
        const std::string texture = ItemPictures::shopTexture(item.name, ownTexture);
        engine::log("#DBG_WARDROBE: Plist: %s", sheet.c_str());
        engine::log("#DBG_WARDROBE: Texture: %s", texture.c_str());
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
        auto batch = engine::SpriteBatchNode::create(texture);
        if (batch) slotLayer->addChild(batch);
        const std::string frame = ItemPictures::shopFrame(item.name, item.boughtStyle);
        engine::log("\n\n#DBG_WARDROBE: item %d sprite is '%s'", k, frame.c_str());
        picture = engine::Sprite::createWithSpriteFrameName(frame);
        if (!picture) picture = engine::Sprite::create();  // missing picture: an empty card still works
        Vec2 offset = Item::getWardrobeOffsetForItem(&item);
        // The vertical offset is in points of a 320 high design and grows with the box: 10 becomes
        // 20 at a height of 640. The horizontal one is used unchanged.
        picture->setPosition(boxPoint(0.51875f, 0.453125f) + Vec2(offset.x, offset.y * box.height / 320.0f));
    }
    picture->setTag(k);
    slotLayer->addChild(picture, 4);

    auto card = engine::MenuItemImage::create("wardrobe_item_background.png", "wardrobe_item_background.png",
                                              "", [this](engine::MenuItem* m) { wearButtonPressed(m); });
    card->setScale(imageScale());
    // wearButtonPressed finds the item through this tag.
    card->setTag(k);
    // Stays off until allowItemInteraction, so a card cannot be pressed while the strip is still
    // sliding in.
    card->setEnabled(false);
    auto menu = engine::TouchPassingMenu::create({card});
    menu->setTapTolerance(conv(10));
    menu->setPosition(0, 0);
    card->setPosition(boxPoint(0.51875f, 0.446875f));
    slotLayer->addChild(menu, 0);
    itemMenus.push_back(menu);

    // Pictures wider than the card are cut to it, centred.
    const float cardW = card->getContentSize().width * card->getScale();
    const float limit = cardW * kCropShare;
    // Cutting comes before fitting, as keepWithin measures the frame that results. With a card 84
    // wide, a wider picture is first cut to 80.64 and then shrunk to fit the 72 left inside the
    // border.
    if (cropToWidth(picture.get(), limit)) {
        // A cut shirt is narrower: keep its design in the middle.
        engine::Size s = picture->getContentSize();
        for (const auto& child : picture->getChildren()) child->setPosition(s.width / 2, s.height / 2);
    }

    {
        // Inside the card's white border, not over it.
        const engine::Size cs = card->getContentSize() * card->getScale();
        // A card 84 wide gives a margin of 6 on each side.
        const float margin = kCardBorderShare * cs.width;
        keepWithin(picture.get(), engine::Rect(card->getPositionX() - cs.width / 2 + margin,
                                               card->getPositionY() - cs.height / 2 + margin,
                                               cs.width - 2 * margin, cs.height - 2 * margin));
    }

    // Made for unworn items too, invisible, so that a press can fade it in without building
    // anything.
    auto tick = engine::Sprite::create("UI_tick.png");
    tick->setOpacity(0);
    tick->setPosition(boxPoint(0.572916f, 0.5875f));
    tick->setTag(k);
    slotLayer->addChild(tick, 5);
    DataManager* dm = data();
    // Compared by name and style, so another style of the same item does not look worn.
    if (dm && dm->checkIfWearingItem(item.name, item.boughtStyle)) {
        tick->setOpacity(255);
        picture->setOpacity(kWornOpacity);
    }
    slotSprites.push_back(picture);
    tickSprites.push_back(tick);

    // The last place holds the previous item and goes one card to the left; the others run to the
    // right. With cards 100 wide and a window of 480, slot 2 is at 195.2 and the last at -104.8.
    if (slot < kMaxSlots - 1)
        slotLayer->setPosition(static_cast<float>(slot) * cardW - W * 0.01f, 0);
    else
        slotLayer->setPosition(-(W * 0.01f) - cardW, 0);
    // Earlier slots lie in front, with the current item on top.
    itemStrip->addChild(slotLayer, -slot);
}

// Cuts equal strips off both sides: 120 wide with a limit of 100 loses 10 on each side. Returns
// true only when something was cut; a picture without a frame, or one that already fits, is left
// alone.
bool WardrobeLayer::cropToWidth(engine::Sprite* sprite, float limit) {
    if (!sprite || limit <= 0) return false;
    auto frame = sprite->getSpriteFrame();
    if (!frame) return false;
    engine::Rect rect = frame->getRect();
    if (rect.size.width <= limit) return false;
    const float cut = (rect.size.width - limit) / 2;
    // A rotated frame lies turned in its texture: its width runs down the texture.
    if (frame->isRotated())
        rect = engine::Rect(rect.origin.x, rect.origin.y + cut, limit, rect.size.height);
    else
        rect = engine::Rect(rect.origin.x + cut, rect.origin.y, limit, rect.size.height);
    // Works on a copy, because the original frame may be shared with other sprites, which would be
    // cut as well.
    auto cropped = frame->clone();
    cropped->setRect(rect);
    // The cut picture is its own whole: no trimming offset, centred where the full one was.
    cropped->setOriginalSize(rect.size);
    cropped->setOffset({});
    sprite->setSpriteFrame(cropped);
    return true;
}

// Shrinks the picture if it is too large for `box`, then moves it the shortest way inside. The box
// must be in the coordinates of the sprite's parent. Returns whether the scale or the position
// changed.
bool WardrobeLayer::keepWithin(engine::Sprite* sprite, const engine::Rect& box) {
    if (!sprite || box.size.width <= 0 || box.size.height <= 0) return false;
    // The drawn picture about the sprite's position, in its parent's space.
    engine::Size drawn = sprite->getContentSize();
    Vec2 centre;
    if (auto frame = sprite->getSpriteFrame()) {
        // For a trimmed frame the visible part is smaller than the content size and may be off
        // centre, so its own size and offset are used.
        drawn = frame->getRect().size;
        centre = frame->getOffset();
    }
    Vec2 anchor = sprite->getAnchorPoint();
    engine::Size content = sprite->getContentSize();
    // Corrects for an anchor that is not in the middle; for a centred one this adds nothing.
    centre += Vec2((0.5f - anchor.x) * content.width, (0.5f - anchor.y) * content.height);
    float scale = sprite->getScale();
    bool changed = false;
    if (drawn.width > 0 && drawn.height > 0 &&
        (drawn.width * scale > box.size.width || drawn.height * scale > box.size.height)) {
        // One factor for both directions keeps the proportions: 100 x 50 in a 72 x 72 box gives
        // 0.72. It replaces the old scale, since `drawn` is unscaled.
        scale = std::min(box.size.width / drawn.width, box.size.height / drawn.height);
        sprite->setScale(scale);
        changed = true;
    }
    // How far a span [lo, hi] must move to lie within [min, max].
    auto shift = [](float lo, float hi, float min, float max) {
        // A span from 5 to 30 within 10 to 60 moves by +5; one from 40 to 65 moves by -5.
        if (lo < min) return min - lo;
        if (hi > max) return max - hi;
        return 0.0f;
    };
    const Vec2 at = sprite->getPosition();
    const float midX = at.x + centre.x * scale, halfW = drawn.width * scale / 2;
    const float midY = at.y + centre.y * scale, halfH = drawn.height * scale / 2;
    const float dx = shift(midX - halfW, midX + halfW, box.minX(), box.maxX());
    const float dy = shift(midY - halfH, midY + halfH, box.minY(), box.maxY());
    if (dx == 0 && dy == 0) return changed;
    sprite->setPosition(at.x + dx, at.y + dy);
    return true;
}

void WardrobeLayer::allowItemInteraction() {
    itemInteractionAllowed = true;
    // Only the first three slots become pressable: the current item and the two after it. The
    // fourth and the previous one stay disabled.
    for (size_t j = 0; j < itemMenus.size() && j < 3; ++j)
        for (const auto& child : itemMenus[j]->getChildren())
            if (auto* item = dynamic_cast<engine::MenuItem*>(child.get())) item->setEnabled(true);
}

// --- browsing ------------------------------------------------------------------------------------

void WardrobeLayer::browse(int step) {
    // With one or two items everything is already visible, so there is nothing to browse.
    if (!controlsOn || !itemInteractionAllowed || categoryItems.size() <= 2) return;
    // Drops a delayed allowItemInteraction left from an earlier browse. A category press can allow
    // input again before that delay ends, and the old timer would then unlock the cards in the
    // middle of this slide.
    stopAllActions();
    const int n = static_cast<int>(categoryItems.size());
    int& current = currentIndexPerCategory[static_cast<size_t>(currentCategory)];
    // Wraps at both ends: from 0 of 5, a step of -1 leads to 4.
    current = ((current + step) % n + n) % n;

    itemInteractionAllowed = false;
    itemStrip->stopAllActions();
    // The cards are rebuilt around the new item at once and the strip starts off to one side: to
    // the right for a step forward, to the left for a step back. It then slides to rest at 0.
    itemStrip->setPosition(GameApp::convertToiPadPoint({step < 0 ? -kSlideOffset : kSlideOffset, 0}, false));
    showItems();
    itemStrip->runAction(engine::EaseOut::create(engine::MoveTo::create(kSlideTime, Vec2(0, 0)), 1.0f));
    // Runs on this layer and not on the strip, so stopping the strip's actions does not cancel the
    // unlocking.
    runAction(engine::Sequence::create(engine::DelayTime::create(kItemInteractionDelay),
                                       engine::CallFunc::create([this] { allowItemInteraction(); })));
}

void WardrobeLayer::leftButtonPressed() {
    browse(-1);
}
void WardrobeLayer::rightButtonPressed() {
    browse(+1);
}

void WardrobeLayer::touchesBegan(const engine::TouchSet& touches) {
    if (!controlsOn || touches.empty()) return;
    touchStartX = touches.anyObject()->getLocation().x;
}

void WardrobeLayer::touchesMoved(const engine::TouchSet& touches) {
    (void)touches;
}

void WardrobeLayer::touchesEnded(const engine::TouchSet& touches) {
    if (!controlsOn || touches.empty()) return;
    // 0 stands for no swipe under way.
    if (touchStartX != 0) {
        const float x = touches.anyObject()->getLocation().x;
        const float distance = conv(kSwipeDistance);
        const float start = touchStartX;
        // Reset before acting, so another touch end without a new start does not browse again.
        touchStartX = 0;
        // Moving the finger right brings the previous item. With a distance of 60 and a start at
        // 200, ending at 261 goes back, 139 goes forward and 140 to 260 does nothing.
        if (x > start + distance)
            leftButtonPressed();
        else if (x < start - distance)
            rightButtonPressed();
    }
}

// --- categories -----------------------------------------------------------------------------------

void WardrobeLayer::setCategoryPictures() {
    // Compares with currentCategory, so it must run after loadItemsForCategory has set it.
    for (const auto& button : categoryButtons) {
        const std::string picture = iconPicture(button->getTag(), button->getTag() == currentCategory);
        button->setNormalImageName(picture);
        button->setSelectedImageName(picture);
    }
}

void WardrobeLayer::categoryButtonPressed(engine::MenuItem* sender) {
    if (!controlsOn || !sender) return;
    // Ends a slide that may still be running and puts the strip at rest; otherwise the new
    // category's cards would appear displaced.
    itemStrip->stopAllActions();
    itemStrip->setPosition(0, 0);
    play(SoundSettingsPress);
    loadItemsForCategory(sender->getTag());
    showItems();
    setCategoryPictures();
    // Needed because showItems has just made new cards, which start disabled.
    allowItemInteraction();
}

// --- wearing --------------------------------------------------------------------------------------

void WardrobeLayer::wearButtonPressed(engine::MenuItem* sender) {
    // The card's callback is not wrapped in whenControlsOn, so controlsOn is tested here.
    if (!controlsOn || !itemInteractionAllowed || !sender) return;
    DataManager* dm = data();
    const int tag = sender->getTag();
    if (!dm || tag < 0 || tag >= static_cast<int>(categoryItems.size())) return;
    play(SoundChangeItem);
    engine::RefPtr<Item> item = categoryItems[static_cast<size_t>(tag)];

    // The outfit calls take an index into the owned list, while the tag counts within the
    // category. Both lists come from the same load, so a match exists; of several equal items the
    // first is taken.
    int owned = 0;
    for (size_t i = 0; i < boughtItems.size(); ++i)
        if (boughtItems[i]->name == item->name && boughtItems[i]->boughtStyle == item->boughtStyle) {
            owned = static_cast<int>(i);
            break;
        }

    auto slotType = [&](size_t j) { return categoryItems[static_cast<size_t>(slotItems[j])]->type; };
    if (!dm->addItemToOutfit(owned)) {
        // Already worn in this style: a second press takes it off.
        dm->removeItemFromOutfit(owned);
        for (size_t j = 0; j < slotSprites.size(); ++j) {
            if (slotType(j) != item->type) continue;
            // Stops a fade from an earlier press, which would otherwise go on changing the opacity
            // set below.
            slotSprites[j]->stopAllActions();
            tickSprites[j]->stopAllActions();
            slotSprites[j]->setOpacity(255);
            tickSprites[j]->setOpacity(0);
        }
    } else {
        // A dress and a top or pants exclude each other, the same rule by which the avatar leaves
        // out their defaults under a dress.
        if (item->type == kItemDress) {
            dm->removeItemsOfType(kItemTop);
            dm->removeItemsOfType(kItemPants);
        } else if (item->type == kItemTop || item->type == kItemPants) {
            dm->removeItemsOfType(kItemDress);
        }
        if (ItemPictures::replacesHair(item->name)) dm->removeItemsOfType(kItemHair);
        for (size_t j = 0; j < slotSprites.size(); ++j) {
            // Every slot showing the pressed item (three items show one of them twice) looks worn.
            if (slotItems[j] == tag) {
                slotSprites[j]->stopAllActions();
                tickSprites[j]->stopAllActions();
                slotSprites[j]->runAction(engine::FadeTo::create(kWearFadeTime, kWornOpacity));
                tickSprites[j]->runAction(engine::FadeTo::create(kWearFadeTime, 255));
            } else if (slotType(j) == item->type) {
                slotSprites[j]->stopAllActions();
                tickSprites[j]->stopAllActions();
                slotSprites[j]->setOpacity(255);
                tickSprites[j]->setOpacity(0);
            }
        }
    }
    // Refreshes the lists but not the cards, so the fades just started can run to their end.
    loadItemsForCategory(currentCategory);
    if (avatar) avatar->dressForPlayer();
}

void WardrobeLayer::bodyTypeButtonPressed() {
    if (!controlsOn || !player) return;
    play(SoundSettingsPress);
    // Steps to the next skin tone, and from the last back to 0. The current value goes through
    // drawnBodyType first, so the step starts from the tone on screen.
    const int next =
        (ItemPictures::drawnBodyType(player->bodyType, "DBG_WARDROBE") + 1) % ItemPictures::kBodyTypes;
    // Stored before the avatar is dressed again, because dressing reads the skin tone from the
    // player.
    if (DataManager* dm = data()) dm->userSetBodyType(next);
    bodyTypeButton->setNormalImageName(ItemPictures::raceChangeButton(next, false));
    bodyTypeButton->setSelectedImageName(ItemPictures::raceChangeButton(next, true));
    if (avatar) avatar->dressForPlayer();
}

// --- leaving --------------------------------------------------------------------------------------

void WardrobeLayer::closeButtonPressed() {
    closeLayer();
}

void WardrobeLayer::doBackKeyAction() {
    closeLayer();
}

void WardrobeLayer::closeLayer() {
    // The back button and the back key both end here; exitLayer is handed over as the step to run
    // on leaving.
    leaveWith(SoundMenuPress, [this] { exitLayer(); });
}

void WardrobeLayer::photoshootButtonPressed() {
    leaveWith(SoundSettingsPress, [this] { goToPhotoshoot(); });
}

// The app is told and takes over the change of screen; this layer does not remove itself here.
void WardrobeLayer::exitLayer() {
    if (app()) app()->userLeftWardrobe();
}

void WardrobeLayer::goToPhotoshoot() {
    if (app()) app()->userTransferedFromWardrobeToPhotoshoot();
}
