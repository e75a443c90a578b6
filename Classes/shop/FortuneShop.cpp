/*
 * Runs the fortune shop on top of the regular shop window: the window keeps the shelf, while this
 * class lays a present over each item and decides which of the two is visible. pageBuilt creates
 * the present for a page, styleSwapped and itemBought change it, and all three finish in
 * showUnwrapped. The present vectors are indexed by item, in step with window.items and
 * window.shelfSprites. Whether a page starts wrapped depends on the player owning the item in the
 * style shown.
 */
#include "shop/FortuneShop.h"

#include "app/Common.h"
#include "app/GameApp.h"
#include "app/ScreenAccess.h"
#include "data/DataManager.h"
#include "data/Item.h"
#include "data/ItemPictures.h"
#include "data/Shop.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "shop/ShopWindowLayer.h"

using namespace screen_access;

namespace {

// Without a data manager nothing counts as owned, so items stay wrapped.
bool ownsInStyle(const Item& item, int style) {
    DataManager* dm = data();
    return dm && dm->doesUserOwnItemWithStyle(item.name, style);
}

}  // namespace

void FortuneShop::setupForFortune() {
    engine::log("#\n\nSHOP_WNDW_DB: setting up for fortune");
    // Emptied before the shelf is set up, so entries of an earlier setup cannot be taken for pages
    // of the new one.
    presentSprites.clear();
    presentBoxes.clear();
    priceStrikes.clear();
    window.setupForShop();
    // A voucher for this shop is never offered here.
    window.bogofOffered = false;
    // Both flags are cleared after setupForShop, so whatever it left in them is overridden.
    window.bogofActive = false;
}

ShelfLook FortuneShop::shelfLook() const {
    ShelfLook look;
    look.scaleInterior = false;
    look.christmasDressing = false;
    look.offersVoucher = false;
    look.shortFrameForOneStyle = true;
    look.sparkleAt = engine::Vec2(0.5f, 0.6f);
    look.priceDropForOneStyle = 30;
    look.wrapped = true;
    return look;
}

void FortuneShop::pageBuilt(int i, engine::Layer* page, engine::Sprite* frame, engine::Sprite* picture) {
    (void)frame;
    const size_t slot = static_cast<size_t>(i);
    // Slots grow on demand, so pages need not arrive in order: building page 3 first makes four
    // slots, with 0 to 2 holding a null present and box 0.
    if (presentSprites.size() <= slot) {
        presentSprites.resize(slot + 1);
        presentBoxes.resize(slot + 1, 0);
    }
    const Item& item = *window.items[slot];
    (void)picture;
    if (!mayBuy(i))
        engine::log("#SHOP_WNDW_DB: ERROR item '%s' has no shop picture: it is not sold", item.name.c_str());

    const int box = ItemPictures::presentBoxForSlot(i);
    // Remembered so that a later style change fetches a frame of the same box, whose sheet is
    // loaded just below.
    presentBoxes[slot] = box;
    engine::log("#DBG_SHOP_WNDW: present index is %d", box);
    const std::string plist = ItemPictures::presentSheet(box);
    const std::string texture = ItemPictures::presentTexture(box);
    engine::log("#DBG_SHOP_WNDW: fortunefashion present Plist: %s", plist.c_str());
    engine::log("#DBG_SHOP_WNDW: fortunefashion present Texture: %s", texture.c_str());
    // Must come before the lookup by name, which finds frames only in the cache.
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(plist, texture);
    auto presentFrame = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(
        ItemPictures::presentFrame(box, item.boughtStyle));
    auto present = presentFrame ? engine::Sprite::createWithSpriteFrame(presentFrame) : nullptr;
    if (present) {
        auto batch = engine::SpriteBatchNode::create(texture);
        if (batch) {
            page->addChild(batch, 1);
            batch->addChild(present);
        } else {
            page->addChild(present, 1);
        }
        const engine::Size w = engine::Director::getInstance().getWinSize();
        // A shop with fewer than two styles places its presents 22 units lower, before conversion.
        const float d = window.shop && window.shop->stylesPerItem < 2 ? 22.0f : 0.0f;
        present->setPosition(w.width * 0.5f, w.height * 0.56f - GameApp::convertToiPadFloat(d));
    } else {
        engine::log("#SHOP_WNDW_DB: ERROR no present picture for box %d: item '%s' is shown unwrapped", box,
                    item.name.c_str());
    }
    // Stored even when null: showUnwrapped takes a null present as the sign to leave the item
    // visible.
    presentSprites[slot] = present;
    showUnwrapped(i, ownsInStyle(item, item.boughtStyle));
}

bool FortuneShop::strikeThroughPrice(engine::Sprite* frame, engine::Label* price) {
    if (!frame || !price) return false;
    const engine::Vec2 p = price->getPosition();
    const engine::Size s = price->getContentSize();
    auto strike = engine::DebugDraw::create();
    // The line rises from lower left to upper right and takes the label's position as its left
    // middle. A price at (100, 50) sized 60 by 20 is struck from (100, 43) to (160, 57).
    strike->appendLine(engine::Vec2(p.x, p.y - 0.35f * s.height),
                       engine::Vec2(p.x + s.width, p.y + 0.35f * s.height), 0.8588f, 0.00784f, 0.00784f, 8);
    frame->addChild(strike, 3);
    // Appended in call order, while describeState reads the list by item index, so the two agree
    // when prices are struck page by page from the first.
    priceStrikes.push_back(strike);
    return true;
}

// The present after a change shows the new style's wrapping of the page's own box, whose frames
// were loaded with the page, so the present stays visible and matches the style whatever the
// item is called.
void FortuneShop::styleSwapped(int i, int style) {
    // Checking presentSprites also covers items: a slot exists only after pageBuilt has read the
    // item at that or a higher index.
    if (i < 0 || static_cast<size_t>(i) >= presentSprites.size()) return;
    const Item& item = *window.items[static_cast<size_t>(i)];
    // For an owned style the hidden present keeps its old frame; the next change to a style not
    // owned replaces it before the present is shown again.
    if (ownsInStyle(item, style)) {
        showUnwrapped(i, true);
        return;
    }
    if (auto& present = presentSprites[static_cast<size_t>(i)]) {
        // When the style has no frame in the box, the present keeps its previous wrapping instead
        // of disappearing.
        if (auto f = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(
                ItemPictures::presentFrame(presentBoxes[static_cast<size_t>(i)], style)))
            present->setSpriteFrame(f);
    }
    showUnwrapped(i, false);
}

// Unwraps without asking about ownership again, so it must be called only once the purchase has
// gone through.
void FortuneShop::itemBought(int i) {
    showUnwrapped(i, true);
}

// Sold only when the picture it unwraps to can be shown.
bool FortuneShop::mayBuy(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= window.items.size()) return false;
    const Item& item = *window.items[static_cast<size_t>(i)];
    // The answer follows the item's present boughtStyle and the frames now in the cache, so it can
    // change when either does.
    return engine::SpriteFrameCache::getInstance().getSpriteFrameByName(
               ItemPictures::shopFrame(item.name, item.boughtStyle)) != nullptr;
}

// Keeps the rule that item and present are never both visible. Either sprite may be missing, and
// an index past the end of a list is treated as missing too.
void FortuneShop::showUnwrapped(int i, bool unwrapped) {
    const size_t slot = static_cast<size_t>(i);
    engine::Sprite* present = slot < presentSprites.size() ? presentSprites[slot].get() : nullptr;
    engine::Sprite* item = slot < window.shelfSprites.size() ? window.shelfSprites[slot].get() : nullptr;
    // Without its present the item is never hidden behind nothing.
    const bool showItem = unwrapped || !present;
    if (item) item->setVisible(showItem);
    if (present) present->setVisible(!showItem);
}

void FortuneShop::describeState(engine::ValueMap& state) const {
    engine::ValueArray shelf;
    for (size_t i = 0; i < window.items.size(); ++i) {
        engine::ValueMap page;
        const engine::Sprite* item = i < window.shelfSprites.size() ? window.shelfSprites[i].get() : nullptr;
        const engine::Sprite* present = i < presentSprites.size() ? presentSprites[i].get() : nullptr;
        const bool wrapped = present && present->isVisible();
        page["name"] = window.items[i]->name;
        // Box 0 reports a page whose present was never set up; real boxes start at 1.
        page["box"] = i < presentBoxes.size() ? presentBoxes[i] : 0;
        page["shows"] = wrapped ? "present" : "item";
        page["presentFrame"] = present ? present->frameName() : std::string();
        page["itemFrame"] = item ? item->frameName() : std::string();
        page["sellable"] = mayBuy(static_cast<int>(i));
        page["priceStruck"] = i < priceStrikes.size();
        shelf.push_back(std::move(page));
    }
    state["fortune"] = std::move(shelf);
}
