/*
 * Runs a prize wheel whose segments are the shop's items in list order. The button or a touch
 * starts a spin, and a scheduled tick turns the wheel and slows it until it stops. The rotation is
 * then snapped to a segment centre and converted to an index into window.items, which may be
 * changed to an item the player does not own, and that item slides in with its price to be bought.
 * wheelSpun allows one spin per setup, wheelUsable blocks a list of the wrong length, and
 * prizeShown opens the purchase.
 */
#include "shop/WheelShop.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>

#include "app/Common.h"
#include "app/GameApp.h"
#include "app/ScreenAccess.h"
#include "data/DataManager.h"
#include "data/Item.h"
#include "data/ItemPictures.h"
#include "data/Player.h"
#include "data/Purchase.h"
#include "data/Shop.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/MenuItem.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "shop/ShopDressing.h"
#include "shop/ShopWindowLayer.h"
#include "widgets/ParticleShop.h"

using namespace screen_access;

namespace {

constexpr const char* kTickKey = "wheelTick";

// The plain remainder is negative for a negative value: -10 % 24 is -10, which this turns into 14.
// The divisor must be above zero.
int positiveModulo(int value, int divisor) {
    return ((value % divisor) + divisor) % divisor;
}
engine::RefPtr<engine::ActionInterval> eased(engine::RefPtr<engine::ActionInterval> action) {
    return engine::EaseInOut::create(std::move(action), 1.0f);
}

}  // namespace

WheelShop::WheelShop(ShopWindowLayer& w) : SpecialShop(w) {}

WheelShop::~WheelShop() {
    // The scheduled tick captures this wheel, so destroying it in mid-spin would otherwise leave
    // the window calling a dead object.
    window.unschedule(kTickKey);
}

// Gives the whole degrees to turn to the nearest segment centre, a multiple of 24. At 260 the rest
// is 20 and the answer 4, which leads to 264. At 250 the rest is 10, and 24 - 10 = 14 is more than
// half a segment, so it becomes -10, back to 240. Exactly halfway, a rest of 12, turns forward.
int WheelShop::snapAngleForRotation(float rotation) {
    const int r = static_cast<int>(rotation);
    const int rest = positiveModulo(r, static_cast<int>(kSegmentDegrees));
    if (rest == 0) return 0;
    int a = static_cast<int>(kSegmentDegrees) - rest;
    if (a > 12) a -= static_cast<int>(kSegmentDegrees);
    return a;
}

// The index falls as the rotation grows: 240 gives 120 / 24 = 5 and 264 gives 96 / 24 = 4.
// Rotation 0 gives 15, one past the last segment, and becomes 0. Whole degrees from 241 to 264
// give 4, so a snap that ends a fraction short of 264 still finds the same segment.
int WheelShop::segmentIndexForRotation(float rotation) {
    const int m = positiveModulo(static_cast<int>(rotation), 360);
    int index = static_cast<int>(std::floor((360 - m) / kSegmentDegrees));
    return index >= kSegments ? 0 : index;
}

// A random variance from 0 to 8999 gives a start velocity from 18.0 to just under 27.0.
float WheelShop::startVelocityForVariance(float variance) {
    return variance / 1000.0f + 18.0f;
}

// --- the room -------------------------------------------------------------------------------------

void WheelShop::setupForDailyWheel() {
    wheelSpun = false;
    // Emptied so that the prize becomes entry 0 of both shelfSprites and buyParticles, the index
    // that buyWheelItem() passes to celebratePurchase().
    window.shelfSprites.clear();
    window.buyParticles.clear();
    window.swatchMarkers.clear();
    DataManager* dm = data();
    window.items = dm ? dm->getItemsForCurrentShop() : std::vector<engine::RefPtr<Item>>{};
    const Shop* shop = window.shop;
    const engine::Size w = winSize();
    const float imageScale = app() ? app()->imageScale : 1.0f;

    const int count = static_cast<int>(window.items.size());
    // The index comes from the rotation alone, so the list must have one item per segment. With
    // another count, or with no DataManager and so no items, the room is still built but
    // tryWheelSpin() refuses.
    wheelUsable = count == kSegments;
    if (!wheelUsable)
        engine::log(
            "#SHOP_WNDW_DB: ERROR wheel shop '%s' lists %d items, its wheel has %d segments: it will "
            "not spin",
            shop ? shop->name.c_str() : "", count, kSegments);

    if (shop) {
        ShopDressing::addSign(&window, *shop, w);
        if (auto interior = ShopDressing::tiledBackground(shop->background, w, 1.0f))
            window.addChild(interior, 0);
    }
    if (auto overlay = ShopDressing::tiledBackground("shop_overlay.png", w, imageScale))
        window.addChild(overlay, 0);
    ShopDressing::addLights(&window, w, 0.2f);

    auto play = engine::MenuItemImage::create("UI_Button.png", "UI_Button_selected.png", "",
                                              window.whenControlsOn([this] { spinButtonPressed(); }));
    play->setTag(kSpinTag);
    engine::Size pb = play->getContentSize();
    ShopDressing::addShadowedLabel(play.get(), localised("Play"), 20,
                                   engine::Vec2(pb.width / 2, pb.height / 2), {0.5f, 0.5f}, 1);
    spinMenu = engine::Menu::create({play});
    spinMenu->setPosition(w.width * 0.5f, w.height * 0.08f);
    window.addChild(spinMenu, 3);

    wheelGroup = engine::make<engine::Layer>();
    wheelGroup->init();
    window.addChild(wheelGroup, 1);
    if (auto shadow = engine::Sprite::create("daily_spinner_shadow.png")) {
        shadow->setPosition(w.width * 0.5f - conv(7), w.height * 0.5f - conv(7));
        wheelGroup->addChild(shadow, 0);
    }
    wheelSprite = engine::Sprite::create("daily_spinner.png");
    // An empty sprite takes the place of a missing picture, because the code below and the tick
    // use wheelSprite unconditionally.
    if (!wheelSprite) {
        engine::log("#SHOP_WNDW_DB: ERROR no wheel picture");
        wheelSprite = engine::Sprite::create();
    }
    wheelSprite->setPosition(w.width * 0.5f, w.height * 0.5f);
    wheelSprite->setRotation(kStartRotation);
    wheelGroup->addChild(wheelSprite, 1);
    addSegmentPictures();
    wheelPointer = engine::Sprite::create("daily_spinner_pointer.png");
    if (!wheelPointer) wheelPointer = engine::Sprite::create();
    wheelPointer->setPosition(w.width * 0.5f, w.height * 0.5f + wheelSprite->getContentSize().height * 0.5f -
                                                  wheelPointer->getContentSize().height * 0.35f);
    wheelGroup->addChild(wheelPointer, 2);

    prizePanel = engine::make<engine::Layer>();
    prizePanel->init();
    // Off the right edge for now: the frame is centred at 0.5 of the width inside the panel, so it
    // stands at 0.75 + 0.5 = 1.25 widths until showPickedItem() slides the panel in.
    prizePanel->setPosition(w.width * 0.75f, w.height * 0.025f);
    window.addChild(prizePanel, 2);
    prizeFrame = engine::Sprite::create("Item_Button.png");
    if (!prizeFrame) prizeFrame = engine::Sprite::create();
    engine::Size full = prizeFrame->getContentSize();
    // Keeps 82% of the frame's height. This comes before the label, coin and cart are added,
    // because their places are fractions of the frame.
    prizeFrame->setTextureRect(engine::Rect(0, 0, full.width, 0.82f * full.height));
    prizeFrame->setPosition(w.width * 0.5f, w.height * 0.475f);
    prizeFrame->setColor(engine::Color3B{219, 82, 169});
    prizePanel->addChild(prizeFrame, 2);
    // The prize is later drawn at depth 1, between this background at 0 and the frame at 2.
    // Tapping the background buys just as the cart does.
    auto target = engine::MenuItemImage::create("Item_Background.png", "", "",
                                                window.whenControlsOn([this] { wheelBuyButtonPressed(); }));
    target->setTag(kPrizeTargetTag);
    target->setColor(engine::Color3B{224, 224, 224});
    prizeTargetMenu = engine::Menu::create({target});
    prizeTargetMenu->setPosition(w.width * 0.5f, prizeFrame->getPositionY() + conv(13));
    prizePanel->addChild(prizeTargetMenu, 0);

    prizePriceLabel = ShopDressing::addShadowedLabel(prizeFrame.get(), "0", 20,
                                                     ShopDressing::at(prizeFrame.get(), 0.18f, 0.08f),
                                                     {0, 0.5f}, 2, &prizePriceShadow);
    if (auto coin = engine::Sprite::create("shop_coins.png")) {
        coin->setPosition(ShopDressing::at(prizeFrame.get(), 0.11f, 0.08f));
        prizeFrame->addChild(coin, 1);
    }
    auto cart = engine::MenuItemImage::create("shop_cart.png", "shop_cart_selected.png", "",
                                              window.whenControlsOn([this] { wheelBuyButtonPressed(); }));
    cart->setTag(kPrizeCartTag);
    prizeCartMenu = engine::Menu::create({cart});
    prizeCartMenu->setPosition(ShopDressing::at(prizeFrame.get(), 0.98f, 0.98f));
    prizeFrame->addChild(prizeCartMenu, 6);
    auto sparkle = ParticleShop::node();
    sparkle->setTextureFile("shop_star.png");
    sparkle->setPosition(ShopDressing::at(prizeFrame.get(), 0.5f, 0.44f));
    sparkle->stopSystem();
    prizeFrame->addChild(sparkle, 2);
    window.buyParticles.push_back(sparkle);

    // A tap anywhere spins.
    window.setTouchMode(engine::TouchMode::OneByOne);
    window.setTouchEnabled(true);
    window.bogofOffered = false;
    window.bogofActive = false;
}

// Loads the item's sheet into the frame cache and makes a sprite from its frame. On success the
// sprite is already in the scene, inside a batch node under batchParent or, if no batch can be
// made, directly under it. On failure the result is null and batchParent is unchanged. Each log
// text is a format that takes one string, the file name, and null turns that line off.
engine::RefPtr<engine::Sprite> WheelShop::loadShopPicture(const Item& item, const char* plistLog,
                                                          const char* textureLog, engine::Node* batchParent,
                                                          int batchDepth) {
    const std::string plist = ItemPictures::shopSheet(item.name);
    const std::string texture =
        ItemPictures::shopTexture(item.name, ShopWindowLayer::doesShopTextureExistForItem(item.name));
    if (plistLog) engine::log(plistLog, plist.c_str());
    if (textureLog) engine::log(textureLog, texture.c_str());
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(plist, texture);
    // The wheel always shows style 1.
    const std::string frameName = ItemPictures::shopFrame(item.name, 0);
    auto frame = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    auto sprite = frame ? engine::Sprite::createWithSpriteFrame(frame) : nullptr;
    if (!sprite) {
        engine::log("#SHOP_WNDW_DB: ERROR no shop picture '%s' for item '%s'", frameName.c_str(),
                    item.name.c_str());
        return nullptr;
    }
    auto batch = engine::SpriteBatchNode::create(texture);
    if (batch) {
        batchParent->addChild(batch, batchDepth);
        batch->addChild(sprite);
    } else {
        batchParent->addChild(sprite, batchDepth);
    }
    return sprite;
}

// Segment k is centred 24k degrees clockwise from the top of the picture: at a wheel rotation of
// r (snapped to a multiple of 24) the pointer is over segment segmentIndexForRotation(r).
void WheelShop::addSegmentPictures() {
    // Sized to the item list and filled with null, so a skipped picture leaves a gap and the other
    // sprites keep the index of their item.
    segmentSprites.assign(window.items.size(), nullptr);
    const engine::Size ws = wheelSprite->getContentSize();
    if (ws.width <= 0) return;
    const engine::Vec2 centre(ws.width / 2, ws.height / 2);
    const float radius = 0.31f * ws.width;
    const float room = 0.15f * ws.width;  // the picture's longer side
    const int n = std::min(static_cast<int>(window.items.size()), kSegments);
    for (int k = 0; k < n; ++k) {
        const Item& item = *window.items[k];
        auto picture = loadShopPicture(item, nullptr, nullptr, wheelSprite.get(), 1);
        if (!picture) continue;
        // Segment 5 sits at 120 degrees, where sin is 0.87 and cos -0.5, to the right and below
        // the centre. Turning the wheel by 240 brings it to 360, the top, which matches
        // segmentIndexForRotation(240) = 5.
        const float degrees = kSegmentDegrees * k;
        const float radians = degrees * 3.14159265f / 180.0f;
        picture->setPosition(centre + engine::Vec2(radius * std::sin(radians), radius * std::cos(radians)));
        picture->setRotation(degrees);
        engine::Size ps = picture->getContentSize();
        const float longer = std::max(ps.width, ps.height);
        // Fits the longer side and keeps the proportions: with room 60, a picture of 80 x 120 is
        // scaled by 0.5 to 40 x 60.
        if (longer > 0) picture->setScale(room / longer);
        segmentSprites[k] = picture;
    }
}

// --- spinning ------------------------------------------------------------------------------------

void WheelShop::spinButtonPressed() {
    if (!window.getControlsOn()) return;
    tryWheelSpin();
}

void WheelShop::touchEnded(engine::Vec2 at) {
    (void)at;
    tryWheelSpin();
}

// True means that the wheel has started turning. A refusal for a spent spin, an unusable wheel or
// a working player comes before this method changes any state. A spin that is too early gets a
// popup and leaves wheelSpun as it was, so it can be tried again.
bool WheelShop::tryWheelSpin() {
    if (!window.getControlsOn() || wheelSpun) return false;
    if (!wheelUsable) {
        engine::log("#SHOP_WNDW_DB: ERROR the wheel of a shop without %d items does not spin", kSegments);
        return false;
    }
    if (window.checkIfWorking()) return false;
    DataManager* dm = data();
    Player* player = dm ? dm->getThePlayer() : nullptr;
    if (!player) return false;
    engine::log("#SHOP_WNDW_DB: spin button pressed");
    if (app()) app()->playSoundEffect(SoundSettingsPress);
    const int32_t nextAllowed = dm->nextWheelSpinTime();
    const int32_t now = static_cast<int32_t>(engine::Clock::current().nowSeconds());
    engine::log("#SHOP_WNDW_DB: date last spin = %d, currentTime = %d", nextAllowed, now);
    window.setControlsOn(false);
    // nextAllowed is the first second at which a spin is accepted, so an equal time passes.
    if (now < nextAllowed) {
        engine::log("#SHOP_WNDW_DB: can't spin now");
        window.showLargeTimePopup(localised("Spin_Cannot_Start"),
                                  localised("Spin_Cannot_Start_Message_Short"), localised("OK"), "",
                                  nextAllowed);
        return false;
    }
    engine::log("#SHOP_WNDW_DB: can spin now!");
    // The player cannot leave while the wheel turns.
    if (window.backMenu)
        window.backMenu->runAction(
            eased(engine::MoveTo::create(0.5f, engine::Vec2(conv(-60), window.backMenu->getPositionY()))));
    wheelSpun = true;
    dm->userSpanWheel();
    if (spinMenu)
        spinMenu->runAction(
            eased(engine::MoveTo::create(0.5f, engine::Vec2(spinMenu->getPositionX(), conv(-60)))));
    // A pinned variance serves one spin and is then cleared. It fixes the start velocity, but the
    // exact stop also depends on the frame times that wheelTick() adds in.
    const float variance =
        static_cast<float>(pinnedVariance ? *pinnedVariance : static_cast<int>(lrand48() % 9000));
    pinnedVariance.reset();
    wheelVelocity = startVelocityForVariance(variance);
    engine::log("#SHOP_WNDW_DB: Wheel start vel : %f, wheel variance : %f, final vel : %f", 18.0, variance,
                wheelVelocity);
    window.setControlsOn(true);
    // Buttons work again but raw touches stay off, and finishSpin() does not turn them back on.
    window.setTouchEnabled(false);
    window.schedule([this](float dt) { wheelTick(dt); }, kTickKey);
    return true;
}

// The velocity falls by a fixed step per tick, not per second: from 18 it takes about 160 ticks to
// reach 6 and about 160 more to reach 0. The factor dt + 1 adds a little for a slow frame, so
// velocity 10 with dt 0.1 turns the wheel 11 degrees. The tick that brings the velocity to 0 or
// below still returns, and the next one calls finishSpin().
void WheelShop::wheelTick(float dt) {
    if (wheelVelocity > 0) {
        wheelSprite->setRotation(wheelSprite->getRotation() + wheelVelocity * (dt + 1));
        wheelVelocity -= wheelVelocity > 6 ? 0.075f : 0.0375f;
        pointerTravel += wheelVelocity * (dt + 1);
        // The pointer kicks back once per segment passed and springs back 3 degrees later.
        if (pointerTravel >= kSegmentDegrees) {
            wheelPointer->setRotation(-20);
            pointerTravel = 0;
        } else if (pointerTravel > 3) {
            wheelPointer->setRotation(0);
        }
        return;
    }
    finishSpin();
}

void WheelShop::finishSpin() {
    wheelVelocity = 0;
    wheelPointer->setRotation(0);
    const int a = snapAngleForRotation(wheelSprite->getRotation());
    // showPickedItem() reads the rotation, so it waits for the 0.3 second turn to end; with
    // nothing to turn it runs at once.
    if (a != 0) {
        wheelSprite->runAction(eased(engine::RotateBy::create(0.3f, static_cast<float>(a))));
        window.runAction(engine::Sequence::create(engine::DelayTime::create(0.3f),
                                                  engine::CallFunc::create([this] { showPickedItem(); })));
    } else {
        showPickedItem();
    }
    if (window.backMenu)
        window.backMenu->runAction(
            eased(engine::MoveTo::create(0.5f, engine::Vec2(conv(5), window.backMenu->getPositionY()))));
    // The snap may still be turning when the controls come on, but buyWheelItem() refuses until
    // showPickedItem() has set prizeShown.
    window.setControlsOn(true);
    window.unschedule(kTickKey);
}

// --- the prize -----------------------------------------------------------------------------------

void WheelShop::showPickedItem() {
    wheelChosenIndex = segmentIndexForRotation(wheelSprite->getRotation());
    const int count = static_cast<int>(window.items.size());
    engine::log("#SHOP_WNDW_DB: Wheel chosen index %d. items count %d.", wheelChosenIndex, count);
    if (wheelChosenIndex >= count) return;
    engine::log("#SHOP_WNDW_DB: Wheel chosen item name is '%s'",
                window.items[wheelChosenIndex]->name.c_str());
    // Runs before the prize is loaded and priced, so the picture, the price and the later purchase
    // use the final index.
    chooseReplacementForOwnedPrize();

    Item* prize = window.items[wheelChosenIndex].get();
    prizeSprite = loadShopPicture(*prize, "#DBG_SHOP_WNDW: Wheel Plist: %s",
                                  "#DBG_SHOP_WNDW: Wheel Texture: %s", prizePanel.get(), 1);
    if (!prizeSprite) {
        // Nothing is offered (or charged) for a prize that cannot be shown.
        engine::log("#SHOP_WNDW_DB: ERROR the wheel prize '%s' cannot be shown, it is not offered",
                    prize->name.c_str());
        return;
    }
    engine::log("#SHOP_WNDW_DB: Sprite name is '%s'", ItemPictures::shopFrame(prize->name, 0).c_str());
    // loadShopPicture() draws style 0 and buyWheelItem() reads boughtStyle from the item, so this
    // makes the purchase match the picture.
    prize->boughtStyle = 0;
    const engine::Size w = winSize();
    switch (prize->type) {
        case kItemHair:
        case kItemNecklace:
        case kItemMakeup:
        case kItemUnnamed9:
        case kItemHat:
        case kItemGlasses:
            prizeSprite->setAnchorPoint({0.5f, 0});
            prizeSprite->setPosition(w.width * 0.5f, w.height * 0.16f);
            break;
        default:
            prizeSprite->setPosition(w.width * 0.5f, w.height * 0.5f);
            break;
    }
    prizeSprite->setScale(Item::getShopScalerForItem(prize));
    window.shelfSprites.push_back(prizeSprite);

    const std::string cost = std::to_string(prize->buyCost);
    engine::log("#SHOP_WNDW_DB: Buy cost string is '%s'", cost.c_str());
    prizePriceLabel->setString(cost);
    if (prizePriceShadow) prizePriceShadow->setString(cost);
    prizeShown = true;

    // The panel ends at 0.25, which puts the frame at 0.75 of the width, and the wheel's centre
    // moves to 0.5 - 0.225 = 0.275, so the two stand side by side.
    prizePanel->runAction(
        eased(engine::MoveTo::create(0.6f, engine::Vec2(w.width * 0.25f, prizePanel->getPositionY()))));
    wheelGroup->runAction(
        eased(engine::MoveTo::create(0.4f, engine::Vec2(w.width * -0.225f, wheelGroup->getPositionY()))));
}

// A negative answer from doesUserOwnItemInAnyStyle() means not owned, and then the index stays.
// Otherwise an item that is not owned is drawn at random and its index found by name, where the
// last of equal names wins. When everything is owned the index is kept and the owned item is
// offered. The wheel is not turned to the new item.
void WheelShop::chooseReplacementForOwnedPrize() {
    DataManager* dm = data();
    if (!dm) return;
    const std::string& chosen = window.items[wheelChosenIndex]->name;
    if (dm->doesUserOwnItemInAnyStyle(chosen) < 0) return;
    engine::log("#SHOP_WNDW_DB: item is owned already, choosing an alternative");
    std::vector<Item*> notOwned;
    for (const auto& item : window.items)
        if (dm->doesUserOwnItemInAnyStyle(item->name) < 0) notOwned.push_back(item.get());
    engine::log("#SHOP_WNDW_DB: not owned items array count is %d", static_cast<int>(notOwned.size()));
    if (!notOwned.empty()) {
        const std::string& pick =
            notOwned[static_cast<size_t>(lrand48() % static_cast<long>(notOwned.size()))]->name;
        for (size_t i = 0; i < window.items.size(); ++i)
            if (window.items[i]->name == pick) wheelChosenIndex = static_cast<int32_t>(i);
    }
    const int count = static_cast<int>(window.items.size());
    engine::log("#SHOP_WNDW_DB: New wheel chosen index %d. items count %d.", wheelChosenIndex, count);
    engine::log("#SHOP_WNDW_DB: New wheel chosen name is '%s'", window.items[wheelChosenIndex]->name.c_str());
}

void WheelShop::wheelBuyButtonPressed() {
    if (!window.getControlsOn()) return;
    buyWheelItem();
}

void WheelShop::buyWheelItem() {
    engine::log("\n\n#SHOP_WNDW_DB: buying wheel item");
    if (window.checkIfWorking()) return;
    // prizeShown stays unset until the wheel has stopped, and also when the prize picture could
    // not be loaded, so a prize that was never displayed is not charged.
    if (!prizeShown || wheelChosenIndex < 0 || wheelChosenIndex >= static_cast<int>(window.items.size())) {
        engine::log("#SHOP_WNDW_DB: no wheel prize is offered");
        return;
    }
    DataManager* dm = data();
    if (!dm) return;
    const PurchaseOutcome outcome =
        dm->buyWheelPrize(wheelChosenIndex, window.items[wheelChosenIndex]->boughtStyle);
    engine::log("#SHOP_WNDW_DB: ShopWindowLayer: buy ok? %d", outcome.legacyCode());
    if (window.refusePurchase(outcome)) return;
    window.celebratePurchase(0);
}

// --- dump-state ----------------------------------------------------------------------------------

void WheelShop::describeState(engine::ValueMap& state) const {
    engine::ValueMap wheel;
    wheel["rotation"] = wheelSprite ? static_cast<double>(wheelSprite->getRotation()) : 0.0;
    wheel["velocity"] = static_cast<double>(wheelVelocity);
    wheel["spun"] = wheelSpun;
    wheel["usable"] = wheelUsable;
    wheel["chosenIndex"] = wheelChosenIndex;
    const bool chosen = wheelChosenIndex >= 0 && wheelChosenIndex < static_cast<int>(window.items.size());
    wheel["chosenName"] = chosen ? engine::Value(window.items[wheelChosenIndex]->name) : engine::Value();
    wheel["prizeShown"] = prizeShown;
    wheel["priceText"] = prizePriceLabel ? prizePriceLabel->getString() : std::string();
    wheel["prizeFrame"] = prizeSprite ? prizeSprite->frameName() : std::string();
    wheel["prizePanelX"] = prizePanel ? static_cast<double>(prizePanel->getPositionX()) : 0.0;
    wheel["wheelGroupX"] = wheelGroup ? static_cast<double>(wheelGroup->getPositionX()) : 0.0;
    wheel["spinButtonY"] = spinMenu ? static_cast<double>(spinMenu->getPositionY()) : 0.0;
    wheel["pointerRotation"] = wheelPointer ? static_cast<double>(wheelPointer->getRotation()) : 0.0;
    engine::ValueArray segments;
    // A segment without a picture is reported as an empty value, so a position in the array
    // remains the index of its item.
    for (const auto& s : segmentSprites)
        segments.push_back(s ? engine::Value(s->frameName()) : engine::Value());
    wheel["segments"] = std::move(segments);
    state["wheel"] = std::move(wheel);
}
