/*
 * Runs the window of the current shop: a shelf with one page per item, a work counter, or a room
 * handed to a SpecialShop. doLoadingLayer picks the kind, then adds the back button and the money
 * display. A tap on a page goes through buyItem to the DataManager, and the outcome decides the
 * popup, the sparkle and the prices shown. The per-item vectors are filled page by page and share
 * the item's index. controlsOn gates input: code that raises a popup or starts leaving clears it,
 * and the popup callbacks or userLeftExclusive set it again.
 */
#include "shop/ShopWindowLayer.h"

#include <stdlib.h>

#include <algorithm>

#include "app/Common.h"
#include "app/GameApp.h"
#include "app/MessagePopup.h"
#include "app/ScreenAccess.h"
#include "data/Challenge.h"
#include "data/City.h"
#include "data/DataManager.h"
#include "data/Item.h"
#include "data/ItemPictures.h"
#include "data/Job.h"
#include "data/Player.h"
#include "data/Shop.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Clock.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/Touch.h"
#include "shop/ExclusiveLayer.h"
#include "shop/ShopDressing.h"
#include "shop/SpecialShop.h"
#include "widgets/ParticleShop.h"

using namespace screen_access;

namespace {

const char* yesNo(bool b) {
    return b ? "true" : "false";
}

// The shelf's pages take a swipe only while the window takes input: not under a popup or the
// exclusive panel, where the player would come back to another page than the one she left.
class ShelfPages : public engine::ScrollLayer {
  public:
    explicit ShelfPages(const TrendoraLayer* owner) : owner_(owner) {}
    bool touchBegan(engine::Touch* touch) override {
        return owner_ && owner_->getControlsOn() && engine::ScrollLayer::touchBegan(touch);
    }

  private:
    const TrendoraLayer* owner_;  // the shop window, whose child the shelf is
};

}  // namespace

ShopWindowLayer::ShopWindowLayer(bool saleShop) : isSaleShop(saleShop) {}

ShopWindowLayer::~ShopWindowLayer() {
    // The kind's callbacks and nodes go first: it points back at this window.
    specialShop.reset();
    priceLabels.clear();
    priceShadowLabels.clear();
    salePriceLabels.clear();
    itemPrices.clear();
    shelfSprites.clear();
    buyParticles.clear();
    swatchMarkers.clear();
    shop = nullptr;
    player = nullptr;
    removeAllChildren();
}

engine::RefPtr<ShopWindowLayer> ShopWindowLayer::makeLoading(bool saleShop) {
    auto layer = engine::make<ShopWindowLayer>(saleShop);
    if (!layer->init()) return nullptr;
    layer->startLoadingLayer();
    return layer;
}

engine::Size ShopWindowLayer::win() const {
    return engine::Director::getInstance().getWinSize();
}

int ShopWindowLayer::startPageForItemCount(int n) {
    if (n <= 0) return 0;
    // Opens just past the middle, capped at the last page: 5 items give min(3, 4) = 3, and a
    // single item gives min(1, 0) = 0. Pages count from 0.
    return std::min((n + 1) / 2, n - 1);
}

bool ShopWindowLayer::doesShopTextureExistForItem(const std::string& name) {
    std::string texture = ItemPictures::shopOwnTexture(name);
    // Without an app object the answer is false, and ItemPictures::shopTexture is then told that
    // the item has no texture of its own.
    return app() && app()->doesResourceExist(texture.c_str());
}

// --- opening ------------------------------------------------------------------------------------

void ShopWindowLayer::doLoadingLayer() {
    engine::log("#SHOP_WNDW_DB: doLoadingLayer()");
    DataManager* dm = data();
    if (app() && dm && dm->getCurrentCity()) app()->playShopMusic(dm->getCurrentCity()->musicfile);
    shop = dm ? dm->getCurrentShop() : nullptr;
    player = dm ? dm->getThePlayer() : nullptr;
    if (dm) dm->beginShopVisit();
    engine::Size w = win();

    if (shop) {
        engine::log("#SHOP_WNDW_DB shop %s has type: %d", shop->name.c_str(), shop->shoptype);
        switch (shop->shoptype) {
            case kShopRegular:
                setupForShop();
                break;
            case kShopJob:
                setupForJob();
                break;
            default:
                // The member is assigned before setup() runs, so that code reached from setup(),
                // such as setupForShop asking for shelfLook, already finds it. A kind that makes
                // nothing leaves just the frame of the window.
                specialShop = SpecialShop::makeForKind(shop->shoptype, *this);
                if (specialShop) specialShop->setup();
                break;
        }
    } else {
        engine::log("#SHOP_WNDW_DB: no current shop, building the frame only");
    }

    auto back = engine::MenuItemImage::create("UI_Back.png", "UI_Back_selected.png", "",
                                              whenControlsOn([this] { closeButtonPressed(); }));
    back->setTag(kBackTag);
    back->setAnchorPoint({0, 1});
    backMenu = engine::Menu::create({back});
    backMenu->setPosition(conv(5), w.height - conv(5));
    addChild(backMenu, 90);

    // Made after the shop's own content, so an updateMoneyHUD call during setup finds no display
    // and returns early. The call below fills in the first amount.
    moneyDisplay = MoneyDisplay::create(whenControlsOn([this] { moneyPressed(); }), false);
    engine::Size mb = moneyDisplay->button()->getContentSize();
    moneyDisplay->setPosition(w.width - 0.67f * mb.width, w.height - conv(20));
    addChild(moneyDisplay, 60);
    updateMoneyHUD();

    checkVisitShopChallenges();

    finishLoadingLayer();
    engine::log("#SHOP_WNDW_DB: doLoadingLayer() Done");
}

void ShopWindowLayer::finishLoadingLayer() {
    TrendoraLayer::finishLoadingLayer();
    play(SoundEnterShop);
}

void ShopWindowLayer::checkVisitShopChallenges() {
    DataManager* dm = data();
    if (!dm || !shop) return;
    // A copy: finishing a challenge may rewrite the list.
    std::vector<engine::RefPtr<Challenge>> started = dm->getStartedChallenges();
    for (const auto& c : started) {
        // Passes over challenges that are done, of another type, or for another shop. The shop is
        // matched by its name, so the two strings must be identical.
        if (!c || c->complete || c->challengeType != kChallengeVisitShop || c->shopNameToVisit != shop->name)
            continue;
        if (!dm->userFinishedChallenge(c.get())) continue;  // not saved: the save notice says so
        showRewardPopup(localised("ChallengeComplete_Title"), localised("Challenge_Complete_VisitShop"),
                        localised("OK"), c->reward);
        // The reward may have changed the balance, so the display is read again. Input then stays
        // off until the popup is answered.
        updateMoneyHUD();
        controlsOn = false;
    }
}

// --- the regular shelf --------------------------------------------------------------------------

void ShopWindowLayer::setupForShop() {
    if (!shop) return;
    engine::log("\n\n#SHOP_WNDW_DB: setting up for shop - name is %s, type %d", shop->name.c_str(),
                shop->shoptype);
    DataManager* dm = data();
    // A second run (the store's answer rebuilds the shelf) replaces the first shelf rather than
    // stacking another over it, and keeps the page shown and a free item the voucher still owes.
    const int keepPage = shopPages ? shopPages->getCurrentScreen() : -1;
    // Both values are read before removeShelf, which drops shopPages, and before the prices and
    // voucher state are built anew.
    const bool freeItemDue = dm && dm->freeItemOwedInCurrentShop();
    removeShelf();
    // Remembers the children that are not part of the shelf. The pointers are compared at the end
    // of this method and not followed; whatever was added in between becomes shelfNodes, which
    // removeShelf can take away without touching the back button or the money display.
    std::vector<engine::Node*> frameNodes;
    for (const auto& child : getChildren()) frameNodes.push_back(child.get());
    shelfSprites.clear();
    buyParticles.clear();
    swatchMarkers.clear();
    items = dm ? dm->getItemsForCurrentShop() : std::vector<engine::RefPtr<Item>>{};
    engine::Size w = win();
    float imageScale = app() ? app()->imageScale : 1.0f;
    const ShelfLook look = specialShop ? specialShop->shelfLook() : ShelfLook{};

    ShopDressing::addSign(this, *shop, w);

    engine::log("#SHOP_WNDW_DB: interior graphic: %s", shop->background.c_str());
    if (auto interior =
            ShopDressing::tiledBackground(shop->background, w, look.scaleInterior ? imageScale : 1.0f))
        addChild(interior, 0);
    if (auto overlay = ShopDressing::tiledBackground("shop_overlay.png", w, 1.0f)) addChild(overlay, 0);

    City* city = dm ? dm->getCurrentCity() : nullptr;
    // The lowest window height for the exclusive badge. It must be settled before the pages are
    // built, because buildItemPage reads it.
    badgeFloor = conv(2);
    if (look.christmasDressing && city && city->name == "Xmas") {
        if (auto snow = engine::Sprite::create("xmas_snowverlay.png")) {
            snow->setAnchorPoint({0.5f, 0.1f});
            snow->setPosition(w.width * 0.5f, 0);
            snow->setScaleX(imageScale);
            addChild(snow, 10);
            // The snow is anchored a tenth of the way up and placed at y = 0, so nine tenths of
            // its height show above the window's edge. Only its width is scaled, so the plain
            // height is right here. With 100 high snow the badge stays at 90 or above.
            badgeFloor = std::max(badgeFloor, 0.9f * snow->getContentSize().height);
        }
        if (auto deco = engine::Sprite::create("xmas_decoration_overlay.png")) {
            deco->setAnchorPoint({0, 0.9f});
            deco->setPosition(w.width * 0.12f, w.height);
            addChild(deco, 0);
        }
    } else {
        ShopDressing::addLights(this, w, 0.2083f);
    }

    // Has to come before the pages: buildItemPage reads isExclusive and exclusiveLocked to decide
    // on the badge and the padlock.
    checkExclusivityOfItems();

    std::vector<engine::RefPtr<engine::Layer>> pages;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) buildItemPage(i, pages);

    // With no items there is no scroll layer and shopPages stays null, which is why the page
    // restore further down tests it.
    if (!pages.empty()) {
        auto shelf = engine::make<ShelfPages>(this);
        shelf->initWithLayers(pages, static_cast<float>(static_cast<int>(conv(280))));
        shopPages = shelf;
        shopPages->setMinimumTouchLengthToSlide(conv(10));
        shopPages->setMinimumTouchLengthToChangePage(conv(40));
        shopPages->selectPage(startPageForItemCount(static_cast<int>(pages.size())));
        addChild(shopPages, 3);
    }

    // Both the kind of shop and the data layer must agree to the offer. The banner is built only
    // then, so the two label pointers may be null elsewhere.
    bogofOffered = look.offersVoucher && dm && dm->voucherOfferedInCurrentShop(isSaleShop);
    if (bogofOffered) {
        bogofActive = false;
        int language = engine::Device::getLanguageNumber();
        // One line under the shelf: the wordier translations get the smaller size.
        float size = (language == 4 || language == 5 || language == 6 || language == 10) ? 15 : 22;
        bogofBanner = engine::Label::create(localised("Shop_Bogof"), "Arial-BoldMT", conv(size),
                                            engine::Size(w.width, 0), engine::TextHAlignment::Center);
        bogofBanner->setColor(engine::Color3B::white());
        // Starts below the window and is lifted into view: in a 320 high window it goes from -41.6
        // by 64 to 22.4. Taking the free item moves it down by the same share again.
        bogofBanner->setPosition(w.width * 0.5f, -0.13f * w.height);
        addChild(bogofBanner, 5);
        bogofBannerShadow = engine::Label::create(localised("Shop_Bogof"), "Arial-BoldMT", conv(size),
                                                  engine::Size(w.width, 0), engine::TextHAlignment::Center);
        bogofBannerShadow->setColor(engine::Color3B::black());
        bogofBannerShadow->setOpacity(200);
        bogofBannerShadow->setPosition(bogofBanner->getPosition() + engine::Vec2(conv(1.5f), -conv(1.5f)));
        addChild(bogofBannerShadow, 4);
        moveBogofBanner(0.2f * w.height);
    }

    // The pages were just built with ordinary prices. If the voucher was spent before this build,
    // the labels go back to the free wording, while itemPrices keeps the numbers for later.
    if (freeItemDue) {
        bogofActive = true;
        for (auto& l : priceLabels) l->setString(localised("Free"));
        for (auto& l : priceShadowLabels)
            if (l) l->setString(localised("Free"));
    }
    // Overrides the starting page chosen above. keepPage is -1 on a first build, and a page beyond
    // the new count is ignored, since the item list may have become shorter.
    if (shopPages && keepPage >= 0 && keepPage < shopPages->getTotalScreens())
        shopPages->selectPage(keepPage);
    // Collects the nodes added since frameNodes was taken. Anything a later change adds to the
    // window inside this method is therefore removed with the shelf on the next build.
    for (const auto& child : getChildren())
        if (std::find(frameNodes.begin(), frameNodes.end(), child.get()) == frameNodes.end())
            shelfNodes.push_back(child);
}

void ShopWindowLayer::removeShelf() {
    for (auto& node : shelfNodes)
        if (node && node->getParent() == this) removeChild(node.get(), true);
    shelfNodes.clear();
    shopPages = nullptr;
    bogofBanner = nullptr;
    bogofBannerShadow = nullptr;
    // These vectors are indexed by item and refilled with push_back. Left uncleared, a second
    // build would put the new labels after the old ones and the indices would no longer match the
    // items.
    priceLabels.clear();
    priceShadowLabels.clear();
    itemPrices.clear();
}

void ShopWindowLayer::moveBogofBanner(float byY) {
    for (engine::Label* l : {bogofBanner.get(), bogofBannerShadow.get()}) {
        if (!l) continue;
        // The move is relative, so an upward and a downward call of the same size cancel out.
        // Label and shadow run equal actions with the same half-second delay and so stay together.
        l->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.5f),
            engine::EaseInOut::create(engine::MoveBy::create(0.4f, engine::Vec2(0, byY)), 1.0f)));
    }
}

// Builds the page of item i and appends one entry to each per-item vector, even where a picture is
// missing or the shop has a single style. Pages must be built in item order, from 0 upwards,
// because buying and style changes look the parts up by the item's index.
void ShopWindowLayer::buildItemPage(int i, std::vector<engine::RefPtr<engine::Layer>>& pages) {
    Item* item = items[i].get();
    engine::Size w = win();
    // At least 1, because it is the divisor of the random choice below.
    const int styles = std::max(1, shop->stylesPerItem);
    const ShelfLook look = specialShop ? specialShop->shelfLook() : ShelfLook{};
    const bool oneStyle = shop->stylesPerItem <= 1;
    auto page = engine::make<engine::Layer>();
    page->init();

    auto frame = engine::Sprite::create("Item_Button.png");
    if (!frame) frame = engine::Sprite::create();
    if (look.shortFrameForOneStyle && oneStyle) {
        engine::Size full = frame->getContentSize();
        // Keeps the top 82 percent of the picture and drops the strip at the bottom where the
        // style buttons would go.
        frame->setTextureRect(engine::Rect(0, 0, full.width, 0.82f * full.height));
    }
    frame->setPosition(w.width * 0.5f, w.height * 0.475f);
    // The colour is packed as 0xRRGGBB. For example 0xFF8040 gives red 255, green 128 and blue 64.
    frame->setColor(engine::Color3B{static_cast<uint8_t>((shop->colour >> 16) & 0xFF),
                                    static_cast<uint8_t>((shop->colour >> 8) & 0xFF),
                                    static_cast<uint8_t>(shop->colour & 0xFF)});
    page->addChild(frame, 2);
    // Read after the crop, so positions given as fractions of fs follow the shortened frame.
    engine::Size fs = frame->getContentSize();

    // A tap anywhere on the item's background buys it.
    auto target = engine::MenuItemImage::create(
        "Item_Background.png", "", "", whenControlsOn([this](engine::MenuItem* s) { buyButtonPressed(s); }));
    // The plain item index. The padlock below uses the same form, while the cart adds
    // kCartTagBase; buyButtonPressed accepts both.
    target->setTag(i);
    target->setColor(engine::Color3B{224, 224, 224});
    auto targetMenu = engine::Menu::create({target});
    targetMenu->setPosition(w.width * 0.5f,
                            frame->getPositionY() + conv(look.shortFrameForOneStyle && oneStyle ? 13 : 35));
    page->addChild(targetMenu, 0);

    engine::log("\n\n#DBG_SHOP_WNDW - Item %d is %s. Type %d. Cost %d", i, item->name.c_str(), item->type,
                item->buyCost);

    const std::string plist = ItemPictures::shopSheet(item->name);
    const std::string texture =
        ItemPictures::shopTexture(item->name, doesShopTextureExistForItem(item->name));
    if (look.wrapped) {
        engine::log("#DBG_SHOP_WNDW: fortunefashion item Plist: %s", plist.c_str());
        engine::log("#DBG_SHOP_WNDW: fortunefashion item Texture: %s", texture.c_str());
    } else {
        engine::log("#DBG_SHOP_WNDW: Plist: %s", plist.c_str());
        engine::log("#DBG_SHOP_WNDW: Texture: %s", texture.c_str());
    }
    // The sheet has to be in the cache before the picture is made from a frame name, and swapStyle
    // later takes the other styles' frames from the same cache.
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(plist, texture);
    auto batch = engine::SpriteBatchNode::create(texture);
    if (batch) page->addChild(batch, 1);

    // swatch counts from 1, like the numbers on the style buttons, and boughtStyle from 0. With 4
    // styles a remainder of 2 gives swatch 3 and boughtStyle 2. The random pick is what a tap buys
    // if the player changes nothing.
    int swatch = static_cast<int>(lrand48() % styles) + 1;
    engine::log("#DBG_SHOP_WNDW: random swatch is %d from %d", swatch, styles);
    item->boughtStyle = swatch - 1;
    const std::string frameName = ItemPictures::shopFrame(item->name, item->boughtStyle);
    if (look.wrapped)
        engine::log("#DBG_SHOP_WNDW: item framename: %s", frameName.c_str());
    else
        engine::log("#SHOP_WNDW_DB: sprite frame: %s", frameName.c_str());
    auto picture = engine::Sprite::createWithSpriteFrameName(frameName);
    if (!picture) picture = engine::Sprite::create();  // logged by the cache; keeps the indices
    engine::Vec2 offset = Item::getShopOffsetForItem(item);
    // Measured from the middle of the frame's top edge: half the frame's height above its centre,
    // then the item's own offset. Only offset.y is converted here; offset.x is used as it comes.
    picture->setPosition(w.width * 0.5f + offset.x,
                         frame->getPositionY() + fs.height * 0.5f + conv(offset.y));
    picture->setScale(Item::getShopScalerForItem(item));
    // The batch lies at depth 1, above the tap target and below the frame. Without a batch the
    // picture goes straight on the page at that same depth.
    if (batch)
        batch->addChild(picture);
    else
        page->addChild(picture, 1);
    shelfSprites.push_back(picture);

    if (item->isExclusive) {
        float k = shop->stylesPerItem == 1 ? -0.23f : -0.18f;
        exclusiveBadge = engine::Sprite::create("shop_exclusive.png");
        if (exclusiveBadge) {
            exclusiveBadge->setAnchorPoint({0.5f, 0});
            // Under the frame, but no lower than the floor: a one-style frame puts it off the
            // bottom edge (and in the Christmas shops behind the snow) otherwise.
            const float frameBottom = frame->getPositionY() - fs.height / 2;
            // The badge is a child of the frame, so the floor is turned into the frame's own
            // coordinates by subtracting its bottom edge. With a 280 high frame whose bottom is at
            // 12, a k of -0.23 asks for -64.4; a floor of 2 gives 2 - 12 = -10, and the higher
            // value, -10, is used.
            exclusiveBadge->setPosition(0.51f * fs.width, std::max(k * fs.height, badgeFloor - frameBottom));
            frame->addChild(exclusiveBadge, 900);
            auto caption =
                engine::Label::create(localised("ExlusiveItem_Available"), "Arial-BoldMT", conv(13));
            caption->setColor(engine::Color3B::white());
            caption->setPosition(at(exclusiveBadge.get(), 0.5f, 0.5f));
            exclusiveBadge->addChild(caption, 900);
            exclusiveBadge->setVisible(false);
        }
        auto lock = engine::MenuItemImage::create(
            "UI_padlock_big.png", "UI_padlock_big.png", "",
            whenControlsOn([this](engine::MenuItem* s) { buyButtonPressed(s); }));
        lock->setTag(i);
        padlockMenu = engine::Menu::create({lock});
        padlockMenu->setPosition(at(frame.get(), 0.5f, 0.63f));
        frame->addChild(padlockMenu, 901);
        // Padlock and badge both start hidden and one of them is turned on below.
        // checkExclusivityOfItems switches between them later without rebuilding the page, so both
        // are made whatever the lock's state.
        padlockMenu->setVisible(false);
        padlockMenu->setEnabled(false);
        if (item->exclusiveLocked) {
            padlockMenu->setVisible(true);
            padlockMenu->setEnabled(true);
        } else if (exclusiveBadge) {
            exclusiveBadge->setVisible(true);
        }
    }

    auto sparkle = ParticleShop::node();
    sparkle->setTextureFile("shop_star.png");
    sparkle->setPosition(at(frame.get(), look.sparkleAt.x, look.sparkleAt.y));
    // Kept idle until celebratePurchase restarts it with resetSystem.
    sparkle->stopSystem();
    frame->addChild(sparkle, 2);
    buyParticles.push_back(sparkle);

    if (shop->stylesPerItem > 1) {
        auto marker = engine::Sprite::create("shop_swatch_selected.png");
        if (!marker) marker = engine::Sprite::create();
        frame->addChild(marker, 10);
        swatchMarkers.push_back(marker);
        for (int j = 0; j < shop->stylesPerItem; ++j) {
            auto button = engine::MenuItemImage::create(
                "shop_style_button.png", "shop_style_button.png", "",
                whenControlsOn([this](engine::MenuItem* s) { styleButtonPressed(s); }));
            // Item and style share one number, counted through all the items. With 4 styles, style
            // 1 of item 2 gets the base plus 4 x 2 + 1 = 9, and styleButtonPressed splits it
            // again.
            button->setTag(kStyleTagBase + shop->stylesPerItem * i + j);
            auto number = engine::Label::create(std::to_string(j + 1), "Arial-BoldMT", conv(20));
            number->setColor(engine::Color3B::white());
            number->setPosition(at(button.get(), 0.5f, 0.5f));
            button->addChild(number, 2);
            auto menu = engine::Menu::create({button});
            // The buttons stand a fifth of the frame's width apart, starting at 0.2: four styles
            // land at 0.2, 0.4, 0.6 and 0.8.
            menu->setPosition(at(frame.get(), 0.2f + 0.2f * j, 0.09f));
            frame->addChild(menu, 5);
            // swatch counts from 1 and j from 0. The marker and the menus are both children of the
            // frame, so the position can be copied as it is.
            if (j + 1 == swatch) marker->setPosition(menu->getPosition());
        }
    } else {
        // A null entry keeps the vector in step with the item indices; styleButtonPressed tests
        // for it.
        swatchMarkers.push_back(nullptr);
    }

    // Kept as a number so that buyItem can restore the labels once the free item has been taken.
    itemPrices.push_back(item->buyCost);
    engine::RefPtr<engine::Label> shadow;
    const float priceY = 0.24f * fs.height - (shop->stylesPerItem < 2 ? conv(look.priceDropForOneStyle) : 0);
    auto price =
        ShopDressing::addShadowedLabel(frame.get(), std::to_string(item->buyCost), 20,
                                       engine::Vec2(0.18f * fs.width, priceY), {0, 0.5f}, 2, &shadow);
    priceLabels.push_back(price);
    priceShadowLabels.push_back(shadow);
    if (isSaleShop) {
        // A special shop may strike the price out in its own way. When it returns true the
        // standard picture is not added.
        const bool struck = specialShop && specialShop->strikeThroughPrice(frame.get(), price.get());
        if (auto cut = struck ? nullptr : engine::Sprite::create("price_cut.png")) {
            cut->setAnchorPoint({0, 0.5f});
            cut->setPosition(price->getPosition());
            engine::Size ps = price->getContentSize();
            engine::Size cs = cut->getContentSize();
            // Stretches the cut to the price's exact width and height. An empty picture would mean
            // dividing by zero, so it keeps its own scale.
            if (cs.width > 0 && cs.height > 0) {
                cut->setScaleX(ps.width / cs.width);
                cut->setScaleY(ps.height / cs.height);
            }
            frame->addChild(cut, 3);
        }
        // The price is anchored at its left edge, so 1.2 widths leave a gap of a fifth of its
        // width: a price 50 wide puts the sale price 60 from its start.
        engine::Vec2 salePos(price->getPositionX() + 1.2f * price->getContentSize().width,
                             price->getPositionY());
        // Halved in whole numbers, so an odd price rounds down: 75 shows 37. This is only the
        // label; the amount charged is settled by buyShelfItem, which is told that this is a sale
        // shop.
        salePriceLabels.push_back(ShopDressing::addShadowedLabel(
            frame.get(), std::to_string(item->buyCost / 2), 20, salePos, {0, 0.5f}, 2));
    }

    if (auto coin = engine::Sprite::create("shop_coins.png")) {
        coin->setPosition(0.11f * fs.width, priceY);
        frame->addChild(coin, 1);
    }

    auto cart =
        engine::MenuItemImage::create("shop_cart.png", "shop_cart_selected.png", "",
                                      whenControlsOn([this](engine::MenuItem* s) { buyButtonPressed(s); }));
    cart->setTag(kCartTagBase + i);
    auto cartMenu = engine::Menu::create({cart});
    cartMenu->setPosition(at(frame.get(), 0.98f, 0.98f));
    frame->addChild(cartMenu, 6);

    // Runs once the parts of page i are in place and its vector entries exist, so the special shop
    // can add to or change them. The page itself is not yet in the list.
    if (specialShop) specialShop->pageBuilt(i, page.get(), frame.get(), picture.get());
    pages.push_back(page);
}

// --- styles ------------------------------------------------------------------------------------

void ShopWindowLayer::styleButtonPressed(engine::MenuItem* sender) {
    // The test on stylesPerItem also protects the division and remainder below from a zero
    // divisor.
    if (!controlsOn || !sender || !shop || shop->stylesPerItem < 1) return;
    play(SoundOtherClick);
    int t = sender->getTag() - kStyleTagBase;
    if (t < 0) return;
    // Undoes the numbering from buildItemPage: with 4 styles, 9 gives item 9 / 4 = 2 and style 9 %
    // 4 = 1.
    int index = t / shop->stylesPerItem;
    int style = t % shop->stylesPerItem;
    if (index >= static_cast<int>(items.size())) return;
    // The parent of the button is its menu, which carries the position in the frame. The button's
    // own position would be relative to that menu.
    if (index < static_cast<int>(swatchMarkers.size()) && swatchMarkers[index] && sender->getParent())
        swatchMarkers[index]->setPosition(sender->getParent()->getPosition());
    swapStyle(index, style);
}

void ShopWindowLayer::swapStyle(int itemIndex, int style) {
    engine::log("ShopWindowLayer: swapping style of item %d to style %d", itemIndex, style);
    if (itemIndex < 0 || itemIndex >= static_cast<int>(items.size())) return;
    Item* item = items[itemIndex].get();
    const std::string frameName = ItemPictures::shopFrame(item->name, style);
    engine::log("#SHOP_WNDW_DB: swapstyle frame is: %s", frameName.c_str());
    if (itemIndex < static_cast<int>(shelfSprites.size())) {
        // A frame that is not in the cache leaves the old picture standing instead of setting a
        // null frame.
        if (auto f = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frameName))
            shelfSprites[itemIndex]->setSpriteFrame(f);
    }
    // Called before boughtStyle changes, so the special shop can still read the previous style
    // from the item.
    if (specialShop) specialShop->styleSwapped(itemIndex, style);
    item->boughtStyle = style;
}

// --- buying ------------------------------------------------------------------------------------

void ShopWindowLayer::buyButtonPressed(engine::MenuItem* sender) {
    if (!controlsOn || !sender) return;
    int tag = sender->getTag();
    // Cart tags lie above the plain indices: kCartTagBase + 3 and 3 both buy item 3. This holds as
    // long as a shop has fewer than kCartTagBase items.
    if (tag >= kCartTagBase) tag -= kCartTagBase;
    buyItem(tag);
}

// Buys item i in the style now chosen. The checks run from the exclusive panel through the working
// notice to the special shop's veto; after that buyShelfItem decides, and everything below
// refusePurchase happens only for a completed purchase.
void ShopWindowLayer::buyItem(int i) {
    engine::log("\n\n#SHOP_WNDW_DB: buying item index %d", i);
    challengeCompletedHere = false;
    DataManager* dm = data();
    if (!dm || i < 0 || i >= static_cast<int>(items.size())) return;
    Item* item = items[i].get();
    // The purchase decides these too; asking first keeps the answers in the order the player
    // meets them (the panel, the notice, a page that sells nothing).
    if (dm->isItemLocked(item, shop)) {
        engine::log("#DBG_SHOP_WNDW: Item is locked!");
        showExclusiveForItem(item);
        return;
    }
    if (checkIfWorking()) return;
    // The special shop has the last word before any money is involved. A refusal here is only
    // logged and the controls stay on.
    if (specialShop && !specialShop->mayBuy(i)) {
        engine::log("#SHOP_WNDW_DB: item %d cannot be shown, it is not sold", i);
        return;
    }

    const PurchaseOutcome outcome = dm->buyShelfItem(i, item->boughtStyle, isSaleShop);
    engine::log("#SHOP_WNDW_DB: buy ok? %d\n", outcome.legacyCode());
    if (refusePurchase(outcome)) return;
    celebratePurchase(i);
    // Comes after the general celebration, so the special shop reacts to a purchase that has
    // already gone through.
    if (specialShop) specialShop->itemBought(i);

    engine::log("#SHOP_WNDW_DB: BOGOF settings %s active %s", yesNo(bogofOffered), yesNo(bogofActive));
    // Two steps of the same offer. The purchase that spends the voucher turns the prices into the
    // free wording; the purchase that takes the free item ends the offer and brings the numbers
    // back from itemPrices.
    if (outcome.voucherSpent) {
        bogofActive = true;
        for (auto& l : priceLabels) l->setString(localised("Free"));
        for (auto& l : priceShadowLabels)
            if (l) l->setString(localised("Free"));
    } else if (outcome.freeItemTaken) {
        bogofOffered = false;
        bogofActive = false;
        for (size_t k = 0; k < priceLabels.size() && k < itemPrices.size(); ++k) {
            priceLabels[k]->setString(std::to_string(itemPrices[k]));
            if (k < priceShadowLabels.size() && priceShadowLabels[k])
                priceShadowLabels[k]->setString(std::to_string(itemPrices[k]));
        }
        // Takes the banner down by the same distance that setupForShop lifted it, back below the
        // window's edge.
        moveBogofBanner(-0.2f * win().height);
    }

    showPurchaseChallenges(outcome);
    // This purchase may have completed the collection or been the exclusive item itself, so the
    // padlock and the badge are worked out again.
    checkExclusivityOfItems();
}

// Returns true when the purchase did not go through and the caller must stop. Results with no case
// here pass through legacyCode to the overload below, which shows the messages about money and
// ownership.
bool ShopWindowLayer::refusePurchase(const PurchaseOutcome& outcome) {
    switch (outcome.result) {
        case BuyResult::Ok:
            return false;
        case BuyResult::Locked:
            engine::log("#DBG_SHOP_WNDW: Item is locked!");
            return true;
        case BuyResult::Working:
            checkIfWorking();  // raises the working notice
            return true;
        case BuyResult::SaveFailed:
            play(SoundMenuTouch);  // the player has been told by the save-failure popup
            return true;
        default:
            return refusePurchase(outcome.legacyCode());
    }
}

bool ShopWindowLayer::refusePurchase(int result) {
    if (result == DataManager::kBuyNotEnoughMoney) {
        play(SoundMenuTouch);
        controlsOn = false;
        showMessagePopup(localised("Item_Buy_No_Cash_Title"), localised("Item_Buy_No_Cash_Text"),
                         localised("OK"));
        return true;
    }
    if (result == DataManager::kBuyAlreadyOwned) {
        play(SoundMenuTouch);
        showMessagePopup(localised("Item_Buy_Owned_Title"), localised("Item_Buy_Owned_Text"),
                         localised("OK"));
        controlsOn = false;
        return true;
    }
    // An unknown code counts as a refusal, so nothing is celebrated for a result this window does
    // not understand.
    if (result != DataManager::kBuyOk) {
        engine::log("#SHOP_WNDW_DB: unexpected buy ok result");
        return true;
    }
    return false;
}

void ShopWindowLayer::celebratePurchase(int particleIndex) {
    play(SoundBuy);
    if (app()) app()->updateStreetLayerMoneyHUD(true);
    // An index outside the vector, -1 included, skips the sparkle while the sound and the money
    // updates still happen.
    if (particleIndex >= 0 && particleIndex < static_cast<int>(buyParticles.size()) &&
        buyParticles[particleIndex])
        buyParticles[particleIndex]->resetSystem();
    updateMoneyHUD();
}

// --- raw touches ---------------------------------------------------------------------------------

bool ShopWindowLayer::touchBegan(engine::Touch* touch) {
    (void)touch;
    // Raw touches are of use only to a special shop. The regular shelf and the work counter do not
    // claim them here.
    return controlsOn && specialShop != nullptr;
}

void ShopWindowLayer::touchMoved(engine::Touch* touch) {
    if (controlsOn && specialShop && touch) specialShop->touchMoved(touch->getLocation());
}

void ShopWindowLayer::touchEnded(engine::Touch* touch) {
    if (controlsOn && specialShop && touch) specialShop->touchEnded(touch->getLocation());
}

void ShopWindowLayer::showPurchaseChallenges(const PurchaseOutcome& outcome) {
    // One purchase can finish several challenges; each gets its own reward popup, and the wording
    // differs only for the sale item type.
    for (const CompletedChallenge& c : outcome.challenges) {
        const char* textKey =
            c.type == kChallengeBuySaleItem ? "Challenge_Complete_BuySaleItem" : "Challenge_Complete_BuyItem";
        // buyItem resets this flag at its start and popupCloseButtonPressed on closing, so it
        // speaks for the latest purchase only.
        challengeCompletedHere = true;
        showRewardPopup(localised("ChallengeComplete_Title"), localised(textKey), localised("OK"), c.reward);
        updateMoneyHUD();
        controlsOn = false;
    }
}

// --- exclusive item ------------------------------------------------------------------------------

void ShopWindowLayer::checkExclusivityOfItems() {
    DataManager* dm = data();
    Item* exclusive = nullptr;
    for (const auto& ref : items) {
        Item* item = ref.get();
        item->exclusiveLocked = false;
        item->isExclusive = false;
        const auto& collection = dm ? dm->getCollectionItemsForItem(item) : item->collectionItems;
        if (collection.empty()) continue;
        item->isExclusive = true;
        // doesUserOwnItemInAnyStyle gives a negative number when no style is owned. Without a data
        // manager nothing can be checked, so the item counts as exclusive but not locked.
        if (dm && dm->doesUserOwnItemInAnyStyle(item->name) < 0) {
            for (const auto& member : collection) {
                if (dm->doesUserOwnItemInAnyStyle(member->name) < 0) {
                    item->exclusiveLocked = true;
                    break;
                }
            }
        }
        exclusive = item;
        break;  // one exclusive item per shop
    }
    bool locked = exclusive && exclusive->exclusiveLocked;
    // Before the page exists there is nothing to show or hide; the flags set above then reach the
    // screen through buildItemPage.
    if (padlockMenu) {
        padlockMenu->setVisible(locked);
        // Hiding alone is not relied on: the menu is disabled as well, and on an unlocked item
        // taps are left to the target and the cart.
        padlockMenu->setEnabled(locked);
    }
    if (exclusiveBadge) exclusiveBadge->setVisible(exclusive && !locked);
}

void ShopWindowLayer::showExclusiveForItem(Item* item) {
    engine::log("#DBG_SHOP_WNDW: showExclusiveForItem '%s'", item ? item->name.c_str() : "");
    controlsOn = false;
    // Takes an earlier panel away first, so there is at most one and exclusiveLayer points at the
    // one on screen.
    if (exclusiveLayer) {
        engine::log("#DBG_SHOP_WNDW: removing _exclusiveLayer");
        exclusiveLayer->removeFromParent();
        exclusiveLayer = nullptr;
    }
    auto panel = engine::make<ExclusiveLayer>();
    if (!panel->init()) {
        // No panel means nobody would call userLeftExclusive, so the controls have to come back
        // here or the window would stop answering.
        controlsOn = true;
        return;
    }
    panel->setupWithItem(item, shop);
    addChild(panel, 2000);
    exclusiveLayer = panel;
}

void ShopWindowLayer::userLeftExclusive() {
    if (exclusiveLayer) {
        engine::log("#DBG_SHOP_WNDW: removing _exclusiveLayer");
        exclusiveLayer->removeFromParent();
        exclusiveLayer = nullptr;
    }
    // The counterpart of showExclusiveForItem, which turned the controls off. It turns them on
    // even if there was no panel to remove.
    controlsOn = true;
}

// --- work shifts -------------------------------------------------------------------------------

void ShopWindowLayer::setupForJob() {
    engine::log("#\n\nSHOP_WNDW_DB: setting up for work");
    if (!shop) return;
    DataManager* dm = data();
    engine::Size w = win();
    float imageScale = app() ? app()->imageScale : 1.0f;

    // A missing room picture is only logged, and the counter is still built. Without the panel
    // picture below, the method ends, since everything else hangs on that panel.
    if (auto room = ShopDressing::tiledBackground(shop->background, w, imageScale)) {
        // The middle of the room, at the image scale.
        addChild(room, 0);
    } else {
        engine::log("#SHOP_WNDW_DB: no room picture '%s'", shop->background.c_str());
    }

    jobPanel = engine::Sprite::create("UI_popup.png");
    if (!jobPanel) {
        engine::log("#SHOP_WNDW_DB: no work counter panel");
        return;
    }
    if (shop->name == "Maid Cafe")
        jobPanel->setPosition(w.width * 0.38f, w.height * 0.53f);
    else
        jobPanel->setPosition(w.width * 0.35f, w.height * 0.35f);
    addChild(jobPanel, 1);
    engine::Size panel = jobPanel->getContentSize();

    // Decides the question, the button's caption and what the button does. It is true only when a
    // shift is running and the first started job belongs to this shop; a shift elsewhere still
    // shows the offer to work here.
    workingHere = false;
    if (dm && dm->isPlayerWorkingNow() >= 1) {
        const auto& jobs = dm->getStartedJobs();
        if (!jobs.empty() && jobs.front()) {
            engine::log("#DBG_SHOP: player has a job at '%s', this is '%s'", jobs.front()->shopName.c_str(),
                        shop->name.c_str());
            workingHere = jobs.front()->shopName == shop->name;
        }
    }

    std::string question;
    if (workingHere) {
        question = localised("stop_shift_text");
        size_t mark = question.find("[%job]");
        // 6 is the length of the "[%job]" mark. Only the first one is replaced, and a translation
        // without the mark is used unchanged.
        if (mark != std::string::npos) question.replace(mark, 6, shop->name);
        question += "?";
    } else {
        question = std::string(localised("Job_Title")) + " " + shop->name + "?";
    }
    int lang = engine::Device::getLanguageNumber();
    float questionSize = (lang == 4 || lang == 11) ? 16 : 18;
    // Makes a white, shadowed label in a box of fixed size on the panel. Text is aligned inside
    // the box, so pos is the middle of the box and not the start of the text.
    auto boxed = [&](const std::string& text, float size, engine::Size box, engine::TextHAlignment align,
                     engine::Vec2 pos) {
        auto label = engine::Label::create(text, "Arial-BoldMT", conv(size), box, align,
                                           engine::TextVAlignment::Center);
        label->setColor(engine::Color3B::white());
        label->setPosition(pos);
        jobPanel->addChild(label, 2);
        float d = conv(1.5f);
        engine::Label::addDropShadow(label.get(), {d, -d});
        return label;
    };
    jobQuestionLabel = boxed(question, questionSize, engine::Size(0.86f * panel.width, 0.4f * panel.height),
                             engine::TextHAlignment::Center, at(jobPanel.get(), 0.5f, 0.75f));

    engine::Size row(conv(240), conv(40));
    // The captions start at their boxes' left edge; the values share one column just after the
    // longer caption, so the wage and the shift line up whatever the language.
    auto width = [&](const std::string& text) {
        // Makes a label just to measure it and does not add it to the panel. The size must stay
        // the same as the 16 given to boxed below, or the column would not fit the captions.
        return engine::Label::create(text, "Arial-BoldMT", conv(16))->getContentSize().width;
    };
    const std::string wageCaption = localised("Wage"), shiftCaption = localised("Shift");
    const float captionLeft = at(jobPanel.get(), 0.675f, 0).x - row.width / 2;
    // With a panel 400 wide and a row of 240, the captions start at 270 - 120 = 150. A longest
    // caption of 50 and the gap of 10 put the values at 210.
    const float valueLeft = captionLeft + std::max(width(wageCaption), width(shiftCaption)) + conv(10);
    auto valueAt = [&](float y) {
        // Boxes are placed by their middle, so half a row is added to bring the left edge to
        // valueLeft: 210 + 120 = 330 in the example above.
        return engine::Vec2(valueLeft + row.width / 2, at(jobPanel.get(), 0, y).y);
    };
    const std::string wage = std::to_string(shop->salary);
    boxed(wageCaption, 16, row, engine::TextHAlignment::Left, at(jobPanel.get(), 0.675f, 0.48f));
    jobWageLabel = boxed(wage, 16, row, engine::TextHAlignment::Left, valueAt(0.48f));
    if (auto coins = engine::Sprite::create("shop_coins.png")) {
        // Just after the wage, on its line: over the figure it hid the last digit.
        coins->setPosition(valueLeft + width(wage) + conv(3) + coins->getContentSize().width / 2,
                           jobWageLabel->getPositionY());
        jobPanel->addChild(coins, 0);
    }
    const std::string shift = MessagePopup::shiftLengthText(shop->shifttime);
    boxed(shiftCaption, 16, row, engine::TextHAlignment::Left, at(jobPanel.get(), 0.675f, 0.33f));
    jobShiftLabel = boxed(shift, 16, row, engine::TextHAlignment::Left, valueAt(0.33f));

    // This callback is not wrapped in whenControlsOn like the shelf's, so both handlers test
    // controlsOn themselves. workingHere is read at the moment of the press.
    workButton = engine::MenuItemImage::create(
        "UI_Button.png", "UI_Button_selected.png", "",
        [this](engine::MenuItem*) { workingHere ? quitWorkButtonPressed() : workButtonPressed(); });
    if (workButton) {
        engine::Size b = workButton->getContentSize();
        workButtonLabel = ShopDressing::addShadowedLabel(
            workButton.get(), localised(workingHere ? "quit_working_button" : "Work"), 20,
            engine::Vec2(b.width / 2, b.height / 2), {0.5f, 0.5f}, 2);
        auto menu = engine::Menu::create({workButton});
        menu->setPosition(at(jobPanel.get(), 0.5f, 0.18f));
        jobPanel->addChild(menu, 3);
    }

    // No voucher offer at a workplace.
    bogofOffered = false;
    bogofActive = false;
}

void ShopWindowLayer::workButtonPressed() {
    if (!controlsOn) return;
    tryWork();
}

void ShopWindowLayer::quitWorkButtonPressed() {
    if (!controlsOn) return;
    tryQuitWork(true);
}

void ShopWindowLayer::tryWork() {
    if (!controlsOn || !shop) return;
    engine::log("\n\n#SHOP_WNDW_DB: work button pressed");
    play(SoundSettingsPress);
    DataManager* dm = data();
    if (!dm) return;
    // A template: the data layer stores its own copy.
    Job job;
    job.wage = shop->salary;
    job.startTime = engine::Clock::current().nowSeconds();
    // Both times are in seconds, so shifttime is too: a shifttime of 3600 ends the shift one hour
    // after the start.
    job.endTime = job.startTime + shop->shifttime;
    job.shopName = shop->name;
    DataManager::JobStart result = dm->userStartedJob(&job);
    engine::log("#SHOP_WNDW_DB: start job result is %d", static_cast<int>(result));
    switch (result) {
        case DataManager::kJobOk:
            controlsOn = false;
            // Work begins by leaving the shop. The controls go off first, so a second tap cannot
            // start another job while the window closes.
            startExitLayer([this] { exitLayer(); });
            break;
        // The refusals hold the counter (its back button too) until they are answered.
        case DataManager::kJobAlreadyWorking:
            controlsOn = false;
            showMessagePopup(localised("Job_Cannot_Start"), localised("Job_Cannot_Start_Message"),
                             localised("OK"));
            break;
        case DataManager::kJobTooSoon:
            controlsOn = false;
            showMessagePopup(localised("Job_Cannot_Start"), localised("Job_Cannot_Start_Today_Text"),
                             localised("OK"));
            break;
        // No popup is raised by this window for these two results, so the controls stay on and the
        // button can be pressed again.
        case DataManager::kJobNoPlayer:
        case DataManager::kJobSaveFailed:
            engine::log("#SHOP_WNDW_DB: unexpected start job result %d", static_cast<int>(result));
            break;
    }
}

bool ShopWindowLayer::checkIfWorking() {
    DataManager* dm = data();
    int32_t end = dm ? dm->isPlayerWorkingNow() : -1;
    // isPlayerWorkingNow gives the end time of the running shift; anything below 1 means that no
    // shift is running, and so does a missing data manager.
    if (end < 1) return false;
    std::string text = localised("No_Shop_Working_Text");
    text += engine::Device::getLanguageNumber() == 6 ? "\n" : "\n\n";
    text += localised("No_Shop_Working_Shift_End");
    // The notice waits for its answer: the shelf and the back button stay still under it.
    controlsOn = false;
    showLargeTimePopup("", text, localised("OK"), localised("quit_working_button"), end);
    // Tells popupConfirmButtonPressed that the second button of this notice means giving up the
    // shift and not leaving the shop.
    workingNoticeShown = true;
    return true;
}

// Ends the shift, then either leaves the shop (from the work counter) or stays (from the notice on
// the shelf). It does nothing while the controls are off, so a caller answering a popup has to
// turn them on first.
void ShopWindowLayer::tryQuitWork(bool leaveShop) {
    if (!controlsOn) return;
    play(SoundSettingsPress);
    DataManager* dm = data();
    const ShiftOutcome shift = dm ? dm->quitShift() : ShiftOutcome{};
    if (shift.result == ShiftResult::Paid) {
        // The shift had run to its end while the question was up: it was worked, so it is paid
        // (with its job challenge) instead of thrown away.
        if (app()) app()->updateStreetLayerMoneyHUD(true);
        updateMoneyHUD();
        // The popup about the wage is shown only to a player who stays. One who leaves gets the
        // updated money displays and goes straight to the exit below.
        if (!leaveShop) {
            play(SoundCardRefill);
            controlsOn = false;
            showRewardPopup(localised("Work_Finished"), localised("Work_Finished_Text_NoMoney"),
                            localised("OK"), shift.wage);
            return;
        }
    }
    // Leaving does not depend on the result: the window closes whether the shift was paid or given
    // up, and also when there is no data manager.
    if (leaveShop) {
        controlsOn = false;
        startExitLayer([this] { exitLayer(); });
    }
}

// --- money display -------------------------------------------------------------------------------

void ShopWindowLayer::moneyPressed() {
    if (!controlsOn) return;
    controlsOn = false;
    showIAPPromptPopup(0);
}

void ShopWindowLayer::updateMoneyHUD() {
    DataManager* dm = data();
    // Renews the player pointer as well as the amount, and does so before the test for the
    // display, so player is current even while the window is still being built.
    player = dm ? dm->getThePlayer() : nullptr;
    if (!moneyDisplay) return;
    int money = player ? player->money : 0;
    moneyDisplay->setAmount(money);
    moneyDisplay->applyMoneyStyle(money);
}

// --- leaving and popups ----------------------------------------------------------------------------

void ShopWindowLayer::closeButtonPressed() {
    closeLayer();
}

void ShopWindowLayer::closeLayer() {
    if (!controlsOn) return;
    play(SoundMenuPress);
    // The voucher is spent but its free item not yet taken, so leaving needs a confirmation. Yes
    // ends in the last branch of popupConfirmButtonPressed and exits; No only closes the popup.
    if (bogofOffered && bogofActive) {
        showLargeConfirmPopup(localised("Bogof_Exit_Title"), localised("Bogof_Exit_Text"), localised("Yes"),
                              localised("No"));
        controlsOn = false;
        return;
    }
    controlsOn = false;
    startExitLayer([this] { exitLayer(); });
}

void ShopWindowLayer::exitLayer() {
    if (app()) app()->userLeftShop();
}

void ShopWindowLayer::popupCloseButtonPressed() {
    TrendoraLayer::popupCloseButtonPressed();
    // Closing a popup gives the window back to the player. Clearing both question flags matters
    // too: a leftover one would make the next confirmation act on the old question.
    controlsOn = true;
    challengeCompletedHere = false;
    stopWorkingConfirmShown = false;
    workingNoticeShown = false;
}

void ShopWindowLayer::popupConfirmButtonPressed() {
    TrendoraLayer::popupConfirmButtonPressed();
    // Giving up a shift takes two confirmations. The first answers the working notice and raises
    // the question about stopping; the second, seen through stopWorkingConfirmShown, quits. A
    // confirmation with neither flag set leaves the shop.
    if (workingNoticeShown) {
        DataManager* dm = data();
        showStopWorkingPopup(dm ? dm->getCurrentJob() : nullptr);
        stopWorkingConfirmShown = true;
        workingNoticeShown = false;
    } else if (stopWorkingConfirmShown) {
        // The question was the only thing holding input: quit and stay, free to shop.
        controlsOn = true;
        tryQuitWork(false);
        stopWorkingConfirmShown = false;
        workingNoticeShown = false;
    } else {
        controlsOn = false;
        startExitLayer([this] { exitLayer(); });
    }
}
