/*
 * Builds the panel for an exclusive item in one pass: a dimmed backdrop, a back and a front
 * picture, the lock text, the Continue button, then a row of the collection's pieces on the back
 * picture. The data manager supplies the pieces and tells which are owned, and that decides both
 * the style drawn and the mark above each piece. Closing is handed to the app, so the layer does
 * not remove itself.
 */
#include "shop/ExclusiveLayer.h"

#include <stdlib.h>

#include <algorithm>

#include "app/Common.h"
#include "app/GameApp.h"
#include "app/ScreenAccess.h"
#include "data/DataManager.h"
#include "data/Item.h"
#include "data/ItemPictures.h"
#include "data/Shop.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "shop/ShopWindowLayer.h"

using namespace screen_access;

void ExclusiveLayer::setupWithItem(Item* item, Shop* shop) {
    engine::log("\n\n#DBG_EXCLUSIVE: Setting up for item '%s' in shop '%s'", item ? item->name.c_str() : "",
                shop ? shop->name.c_str() : "");
    controlsOn = true;
    engine::Size win = engine::Director::getInstance().getWinSize();
    engine::Vec2 centre(win.width / 2, win.height / 2);
    // May be null when there is no app. The backdrop, text and button are still built then, so the
    // panel can be seen; only the row of pieces is left out further down.
    DataManager* dm = app() ? app()->dataManager.get() : nullptr;

    if (auto dim = engine::Sprite::create("UI_dim.png")) {
        dim->setPosition(centre);
        dim->setScale(app() ? app()->imageScale : 1.0f);
        addChild(dim, 0);
    }
    back_ = engine::Sprite::create("shop_collection_layer0.png");
    // An empty sprite stands in for a missing picture, since the code below reads its size and
    // adds children to it without checking.
    if (!back_) back_ = engine::Sprite::create();
    back_->setPosition(centre);
    addChild(back_, 0);
    auto front = engine::Sprite::create("shop_collection_layer1.png");
    if (!front) front = engine::Sprite::create();
    front->setPosition(centre);
    // Drawn at 100, above the back picture and the pieces that are children of it.
    addChild(front, 100);
    engine::Size panel = back_->getContentSize();
    engine::Size frontSize = front->getContentSize();

    int language = engine::Device::getLanguageNumber();
    // Languages 4 and 5 get smaller text: 16 * 0.83 = 13.28 before conv scales it.
    float textSize = (language == 4 || language == 5) ? 16 * 0.83f : 16;
    auto lock =
        engine::Label::create(localised("ExlusiveItem_Locked"), "Arial-BoldMT", conv(textSize),
                              engine::Size(0.9f * frontSize.width, 0), engine::TextHAlignment::Center);
    lock->setColor(engine::Color3B::white());
    lock->setAnchorPoint({0.5f, 1});
    lock->setPosition(0.5f * frontSize.width, 0.98f * frontSize.height);
    front->addChild(lock, 900);
    // The panel is light: the shadow keeps the white text readable.
    engine::Label::addDropShadow(lock.get(), {conv(1.5f), -conv(1.5f)});

    auto button = engine::MenuItemImage::create("UI_Button.png", "UI_Button_selected.png", "",
                                                whenControlsOn([this] { closeButtonPressed(); }));
    button->setTag(kContinueTag);
    auto caption = engine::Label::create(localised("Continue"), "Arial-BoldMT", conv(20));
    caption->setColor(engine::Color3B::white());
    engine::Size bs = button->getContentSize();
    caption->setPosition(bs.width / 2, bs.height / 2);
    button->addChild(caption, 2);
    float d = conv(1.5f);
    engine::Label::addDropShadow(caption.get(), {d, -d});
    auto menu = engine::Menu::create({button});
    menu->setPosition(win.width * 0.5f, win.height * 0.06f);
    addChild(menu, 3);

    // Everything below needs both the item and the data manager; leaving here keeps a panel that
    // can still be closed.
    if (!item || !dm) return;
    const auto& members = dm->getCollectionItemsForItem(item);
    const float spacing = 0.32f * panel.width;
    // The row is centred: three pieces fill it, two stand either side of the middle.
    const float firstX =
        (panel.width - static_cast<float>(members.size() > 0 ? members.size() - 1 : 0) * spacing) / 2;
    const float rowY = 0.7f * panel.height;
    // At least 1, because it is the divisor of the random style below.
    const int styles = shop ? std::max(1, shop->stylesPerItem) : 1;
    auto& frames = engine::SpriteFrameCache::getInstance();
    for (size_t i = 0; i < members.size(); ++i) {
        Item* member = members[i].get();
        engine::log("#DBG_EXCLUSIVE: Collection item name: '%s' and type:%d", member->name.c_str(),
                    member->type);
        const std::string plist = ItemPictures::shopSheet(member->name);
        const std::string texture = ItemPictures::shopTexture(
            member->name, ShopWindowLayer::doesShopTextureExistForItem(member->name));
        engine::log("#DBG_EXCLUSIVE: Exclusive Plist: %s", plist.c_str());
        engine::log("#DBG_EXCLUSIVE: Exclusive Texture: %s", texture.c_str());
        // The sheet has to be in the frame cache before the sprite can be created from a frame
        // name.
        frames.addSpriteFramesWithFile(plist, texture);
        auto batch = engine::SpriteBatchNode::create(texture);
        if (batch) back_->addChild(batch, 1);

        // Zero or more is the index of an owned style, which is then the one drawn; a negative
        // answer means no style is owned, and it also selects the cross further down.
        int32_t owned = dm->doesUserOwnItemInAnyStyle(member->name);
        int styleIndex = owned >= 0 ? owned : static_cast<int>(lrand48() % styles);
        const std::string frameName = ItemPictures::shopFrame(member->name, styleIndex);
        engine::log("#DBG_EXCLUSIVE: Collection item frame name: '%s'", frameName.c_str());
        auto sprite = engine::Sprite::createWithSpriteFrameName(frameName);
        if (!sprite) sprite = engine::Sprite::create();
        engine::Vec2 offset = Item::getShopOffsetForItem(member);
        float x = static_cast<float>(i) * spacing + firstX + offset.x;
        sprite->setPosition(x, rowY + conv(offset.y));
        sprite->setScale(Item::getShopScalerForItem(member));
        if (batch)
            batch->addChild(sprite);
        else
            back_->addChild(sprite, 1);

        const char* markFile = "UI_tick_green.png";
        if (owned < 0) {
            engine::log("#DBG_EXCLUSIVE: Collection item is not owned in any style!");
            markFile = "UI_cross.png";
        } else {
            engine::log("#DBG_EXCLUSIVE: Collection item IS owned in a style!");
        }
        if (auto mark = engine::Sprite::create(markFile)) {
            mark->setAnchorPoint({0.5f, 1});
            // The mark hangs from its top edge at 1.1 * 0.7 = 0.77 of the panel height, and at
            // order 0 it lies beneath the piece.
            mark->setPosition(x, 1.1f * rowY);
            back_->addChild(mark, 0);
        }
    }
}

void ExclusiveLayer::closeButtonPressed() {
    // Repeated here because the method is public and can be reached without going through the
    // button's guarded handler.
    if (!controlsOn) return;
    if (app()) {
        app()->playSoundEffect(SoundMenuPress);
        app()->userLeftExclusive();
    }
}
