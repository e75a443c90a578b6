/*
 * Runs the kimono and carnival outfit builders: the player browses pieces by category, tries them
 * on an avatar and buys the whole outfit at once. The piece in the frame is held in
 * currentCategory, currentItem and currentStyle; the pieces worn are held apart in outfitChoice
 * and styleChoice, one entry per category. Browsing changes the first set, and wearing copies it
 * into the second, from which the avatar, the total and the purchase are all derived through
 * chosenPieces. setupForKimonoMaker must run first: until it sets usable, browsing, wearing and
 * buying do nothing.
 */
#include "shop/OutfitBuilder.h"

#include <algorithm>

#include "app/Common.h"
#include "app/GameApp.h"
#include "app/ScreenAccess.h"
#include "avatar/PlayerAvatar.h"
#include "data/DataManager.h"
#include "data/Item.h"
#include "data/ItemPictures.h"
#include "data/Player.h"
#include "data/Shop.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "shop/ShopDressing.h"
#include "shop/ShopWindowLayer.h"
#include "widgets/ParticleShop.h"

using namespace screen_access;

namespace {

// Unpacks red, green and blue from the low 24 bits: 0xFF8000 gives 255, 128, 0. The masks also
// discard the sign bits that shifting a negative value brings in.
engine::Color3B rgb(int32_t packed) {
    return engine::Color3B{static_cast<uint8_t>((packed >> 16) & 0xFF),
                           static_cast<uint8_t>((packed >> 8) & 0xFF), static_cast<uint8_t>(packed & 0xFF)};
}
// The category buttons in screen order, by category index.
const std::vector<int> kKimonoMenuOrder = {0, 3, 2, 1};
// Indices the shop does not have are skipped when the menu is built, but a category missing from
// its list would get no button at all.
const std::vector<int> kCarnivalMenuOrder = {3, 4, 0, 1, 5, 2};

}  // namespace

OutfitBuilder::OutfitBuilder(ShopWindowLayer& w) : SpecialShop(w) {
    // -1 marks a category with nothing worn; its style entry is ignored until a piece is chosen.
    outfitChoice.fill(-1);
    styleChoice.fill(0);
}

OutfitBuilder::~OutfitBuilder() = default;

// Finds the next place in a category, wrapping at both ends: with 5 places, right from 4 gives 0
// and left from 0 gives 4. An empty category answers 0.
int OutfitBuilder::scrollTarget(const std::string& shopName, int category, int item, int count, bool left) {
    if (count <= 0) return 0;
    int next = left ? (item <= 0 ? count - 1 : item - 1) : (item >= count - 1 ? 0 : item + 1);
    // Going left steps over skipped places one by one; going right jumps to 0. If place 3 of 5 is
    // skipped, left from 4 gives 2 and right from 2 gives 0. Place 0 is never tested, which
    // guarantees that the loop ends.
    while (next > 0 && ItemPictures::isSkippedBuilderPlace(shopName, category, next))
        next = left ? next - 1 : 0;
    return next;
}

// Answers an empty string when the layout can be used, otherwise the rest of a log sentence that
// begins with the shop's name.
std::string OutfitBuilder::layoutFault(const Shop& shop) {
    const int n = shop.kimonoNumCategories, p = shop.kimonoItemsPerCategory;
    if (n < 1 || n > kMaxCategories)
        return "has " + std::to_string(n) + " categories (1 to " + std::to_string(kMaxCategories) + " fit)";
    if (p < 1) return "has " + std::to_string(p) + " items per category";
    // Too few items is a fault, extra ones are not: 4 categories of 5 need 20, so 18 items are
    // refused and 22 accepted.
    if (static_cast<int>(shop.shopItems.size()) < n * p)
        return "lists " + std::to_string(shop.shopItems.size()) + " items, its " + std::to_string(n) +
               " categories of " + std::to_string(p) + " need " + std::to_string(n * p);
    return "";
}

// The items form one flat list, category after category: with 5 per category, item 3 of category 2
// is at 2 * 5 + 3 = 13. The pointer is borrowed from items_, and places outside the layout give
// null.
Item* OutfitBuilder::piece(int category, int item) const {
    if (category < 0 || category >= categories || item < 0 || item >= perCategory) return nullptr;
    const size_t index = static_cast<size_t>(category * perCategory + item);
    return index < items_.size() ? items_[index].get() : nullptr;
}

// Loads the piece's sheet and tells whether the wanted style can be drawn. frameName is an output
// that callers also use in their log lines; it is left unchanged when there is no such piece or no
// shop.
bool OutfitBuilder::loadPiecePicture(int category, int item, int style, std::string& frameName) const {
    const Item* p = piece(category, item);
    const Shop* s = window.shop;
    if (!p || !s) return false;
    const std::string plist = ItemPictures::shopSheet(p->name);
    const std::string texture =
        ItemPictures::shopTexture(p->name, ShopWindowLayer::doesShopTextureExistForItem(p->name));
    engine::log("#DBG_SHOP_WNDW: Kimono Plist: %s", plist.c_str());
    engine::log("#DBG_SHOP_WNDW: Kimono Texture: %s", texture.c_str());
    auto& frames = engine::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile(plist, texture);
    // The sheet is found by the item's name, but the frame inside it by shop, category, place and
    // style, so moving an item within the list changes the frame it needs.
    frameName = ItemPictures::builderFrame(s->name, category, item, style);
    return frames.getSpriteFrameByName(frameName) != nullptr;
}

// --- the screen ---------------------------------------------------------------------------------

void OutfitBuilder::setupForKimonoMaker() {
    ShopWindowLayer* shopWindow = &window;
    const Shop* s = shopWindow->shop;
    if (!s) return;
    room = engine::make<engine::Node>();
    window.addChild(room, 1);
    engine::Size w = engine::Director::getInstance().getWinSize();
    carnival = ItemPictures::isCarnivalBuilder(s->name);
    shopWindow->bogofOffered = false;
    shopWindow->bogofActive = false;
    // The browsing position is reset here, before the layout check, so even a refused shop reports
    // a defined position.
    currentCategory = currentItem = currentStyle = 0;
    DataManager* dm = data();
    // Holding references keeps the items alive for the raw pointers that piece and chosenPieces
    // hand out.
    items_ = dm ? dm->getItemsForCurrentShop() : std::vector<engine::RefPtr<Item>>{};

    ShopDressing::addSign(room.get(), *s, w);
    const float imageScale = app() ? app()->imageScale : 1.0f;
    if (auto interior = ShopDressing::tiledBackground(s->background, w, imageScale))
        room->addChild(interior, 0);
    if (auto overlay = ShopDressing::tiledBackground("shop_overlay.png", w, imageScale))
        room->addChild(overlay, 0);

    // Checked after the sign and background are in place, so a shop with a faulty layout still
    // shows its room, only without controls, avatar or pieces.
    const std::string fault = layoutFault(*s);
    if (!fault.empty()) {
        engine::log("#SHOP_WNDW_DB: outfit builder '%s' %s: nothing is offered", s->name.c_str(),
                    fault.c_str());
        return;
    }
    // Set once the layout has passed, because the sizes stored next are trusted by the index
    // arithmetic in piece and chosenPieces.
    usable = true;
    categories = s->kimonoNumCategories;
    perCategory = s->kimonoItemsPerCategory;
    // At least one style, so style 0 can be asked for even when the shop lists none.
    stylesPerItem = std::max(1, s->stylesPerItem);
    // Choices of an earlier setup are dropped before the starting pieces are put on.
    outfitChoice.fill(-1);
    styleChoice.fill(0);
    std::string frameName;
    // The carnival outfit starts with the first piece of categories 1 and 5, the kimono with that
    // of category 3, each in style 0. Categories the shop does not have are passed over.
    for (int c : carnival ? std::vector<int>{1, 5} : std::vector<int>{3}) {
        if (c >= categories) continue;
        // A starting piece that cannot be shown is not put on (nor charged).
        if (loadPiecePicture(c, 0, 0, frameName))
            outfitChoice[static_cast<size_t>(c)] = 0;
        else
            engine::log("#SHOP_WNDW_DB: no picture %s: the outfit starts without it", frameName.c_str());
    }

    // Order matters from here: the avatar is placed relative to the total bar, and showKimonoItem
    // needs the picture layer that buildItemFrame creates.
    buildCategoryMenu(w);
    buildTotalBar(w);
    buildItemFrame(w);

    outfitAvatar = engine::make<PlayerAvatar>();
    outfitAvatar->init();
    outfitAvatar->setupForDressing(false);
    const float excessWidth = app() ? app()->excess.width : 0.0f;
    outfitAvatar->setPosition(totalBar->getPositionX() - conv(100) - excessWidth, w.height * 0.04f);
    room->addChild(outfitAvatar, 3);

    outfitSparkle = ParticleShop::node();
    outfitSparkle->setTextureFile("shop_star.png");
    outfitSparkle->setPosition(outfitAvatar->getPosition() + engine::Vec2(conv(100), conv(180)));
    // Created stopped; its place in the window's particle list is kept so that a purchase can name
    // it to celebratePurchase.
    outfitSparkle->stopSystem();
    room->addChild(outfitSparkle, 5);
    // Read before the push, when the list's size is exactly the index the new entry will get.
    sparkleIndex_ = static_cast<int>(shopWindow->buyParticles.size());
    shopWindow->buyParticles.push_back(outfitSparkle);

    updateKimonoAvatar();
    updateTotalPriceHUD();
    // The frame opens on the first piece of category 0, which need not be part of the starting
    // outfit the avatar already wears.
    showKimonoItem(currentCategory, currentItem, 0);
}

void OutfitBuilder::buildCategoryMenu(engine::Size w) {
    const Shop* s = window.shop;
    std::vector<engine::RefPtr<engine::MenuItem>> buttons;
    for (int c : carnival ? kCarnivalMenuOrder : kKimonoMenuOrder) {
        if (c >= categories) continue;
        const std::string normal = ItemPictures::builderCategoryPicture(s->name, c, false);
        auto handler = window.whenControlsOn([this](engine::MenuItem* b) { kimonoCategoryButtonPressed(b); });
        engine::RefPtr<engine::MenuItem> button;
        if (carnival) {
            // The carnival uses one picture for both states, so the pressed state is the same
            // picture enlarged by a tenth; the kimono shop names a second picture instead.
            auto selected = ShopDressing::pictureOrEmpty(normal);
            selected->setScale(1.1f);
            // Enlarged about its centre.
            engine::Size size = selected->getContentSize();
            selected->setAnchorPoint({0.5f, 0.5f});
            selected->setPosition(size.width / 2, size.height / 2);
            button = engine::MenuItemSprite::create(ShopDressing::pictureOrEmpty(normal), selected, nullptr,
                                                    handler);
        } else {
            button = engine::MenuItemImage::create(
                normal, ItemPictures::builderCategoryPicture(s->name, c, true), "", handler);
        }
        // The tag carries the category, not the place on screen: the kimono menu's second button
        // stands for category 3. kimonoCategoryButtonPressed subtracts the base again.
        button->setTag(kCategoryTagBase + c);
        buttons.push_back(button);
    }
    categoryMenu = engine::Menu::create(buttons);
    if (carnival) {
        categoryMenu->alignItemsInColumns({3, 3});
        categoryMenu->setPosition(w.width * 0.64f, w.height * 0.7f);
    } else {
        categoryMenu->alignItemsVertically(conv(14));
        categoryMenu->setPosition(w.width * 0.66f, w.height * 0.48f);
    }
    room->addChild(categoryMenu, 4);
}

void OutfitBuilder::buildTotalBar(engine::Size w) {
    totalBar = ShopDressing::pictureOrEmpty(ItemPictures::builderTotalBar(window.shop->name));
    totalBar->setPosition(w.width * 0.85f, conv(25));
    room->addChild(totalBar, 1);
    auto coins = ShopDressing::pictureOrEmpty("shop_coins.png");
    coins->setPosition(ShopDressing::at(totalBar.get(), 0.15f, 0.6f));
    totalBar->addChild(coins, 1);
    // The shadow is a second label with its own text, so updateTotalPriceHUD has to set both.
    totalPriceLabel =
        ShopDressing::addShadowedLabel(totalBar.get(), "0", 17, ShopDressing::at(totalBar.get(), 0.42f, 0.6f),
                                       {0.5f, 0.5f}, 2, &totalPriceShadow);
    auto buy = engine::MenuItemImage::create("shop_cart.png", "shop_cart_selected.png", "",
                                             window.whenControlsOn([this] { kimonoBuyButtonPressed(); }));
    buy->setTag(kBuyTag);
    auto menu = engine::Menu::create({buy});
    menu->setPosition(ShopDressing::at(totalBar.get(), 0.95f, 0.6f));
    totalBar->addChild(menu, 2);
    ShopDressing::keepInWindow(buy.get(), menu.get());
}

void OutfitBuilder::buildItemFrame(engine::Size w) {
    itemFrame = ShopDressing::pictureOrEmpty("Item_Button.png");
    itemFrame->setPosition(w.width * (carnival ? 0.305f : 0.355f), w.height * 0.49f);
    itemFrame->setColor(rgb(window.shop->colour));
    room->addChild(itemFrame, 2);

    // The background behind the frame is itself a button: pressing it tries on the piece shown. It
    // belongs to the room, not the frame, and is drawn one step below it.
    auto target = engine::MenuItemImage::create("Item_Background.png", "", "",
                                                window.whenControlsOn([this] { kimonoWearButtonPressed(); }));
    target->setTag(kWearTag);
    target->setColor(engine::Color3B{224, 224, 224});
    auto targetMenu = engine::Menu::create({target});
    targetMenu->setPosition(itemFrame->getPositionX(), itemFrame->getPositionY() + conv(35));
    room->addChild(targetMenu, 1);

    // Here 0 means left and 1 right; the tag put on the button is the separate constant that
    // kimonoScrollButtonPressed compares against.
    for (int tag : {0, 1}) {
        auto arrow = ShopDressing::arrowButton(
            tag == 1, window.whenControlsOn([this](engine::MenuItem* b) { kimonoScrollButtonPressed(b); }));
        arrow->setTag(tag == 0 ? kScrollLeftTag : kScrollRightTag);
        auto menu = engine::Menu::create({arrow});
        menu->setPosition(ShopDressing::at(itemFrame.get(), tag == 0 ? 0.0f : 1.05f, 0.6f));
        itemFrame->addChild(menu, 3);
    }
    auto coins = ShopDressing::pictureOrEmpty("shop_coins.png");
    coins->setPosition(ShopDressing::at(itemFrame.get(), 0.11f, 0.24f));
    itemFrame->addChild(coins, 2);
    itemPriceLabel = ShopDressing::addShadowedLabel(itemFrame.get(), "", 20,
                                                    ShopDressing::at(itemFrame.get(), 0.18f, 0.24f),
                                                    {0, 0.5f}, 2, &itemPriceShadow);
    ownedTick = ShopDressing::pictureOrEmpty("UI_tick_green.png");
    ownedTick->setPosition(ShopDressing::at(itemFrame.get(), 0.85f, 0.9f));
    ownedTick->setVisible(false);
    itemFrame->addChild(ownedTick, 10);
    // A container of its own for whatever changes with the piece. showKimonoItem empties it
    // completely, while the arrows, price and tick are children of the frame and survive.
    itemPictureLayer = engine::make<engine::Layer>();
    itemPictureLayer->init();
    itemPictureLayer->setContentSize(engine::Size());
    itemPictureLayer->setPosition(ShopDressing::at(itemFrame.get(), 0.5f, 1.05f));
    itemFrame->addChild(itemPictureLayer, 5);
}

// --- browsing -----------------------------------------------------------------------------------

void OutfitBuilder::showKimonoItem(int category, int item, int style) {
    if (!usable || !itemPictureLayer) return;
    itemPictureLayer->removeAllChildren();
    // The sprites these referred to have just been removed, and either may not be created again
    // below.
    pieceSprite = nullptr;
    styleMarker = nullptr;
    const int realIndex = perCategory * currentCategory + currentItem;
    engine::log("\n\n#DBG_SHOP_WNDW Show Kimono Item cat: %d, index: %d, style: %d, realIndex:%d", category,
                item, style, realIndex);
    Item* p = piece(currentCategory, currentItem);
    if (!p) return;

    std::string frameName;
    // Kept as a member because wearKimonoItem refuses a piece without a picture, which keeps such
    // a piece out of the outfit and so out of the purchase.
    pieceShown = loadPiecePicture(currentCategory, currentItem, style, frameName);
    engine::log("#SHOP_WNDW_DB: Kimono sprite frame: %s", frameName.c_str());
    const std::string texture =
        ItemPictures::shopTexture(p->name, ShopWindowLayer::doesShopTextureExistForItem(p->name));
    auto batch = engine::SpriteBatchNode::create(texture);
    if (batch) itemPictureLayer->addChild(batch, 3);
    // Writes into the shop's own record, so merely looking at a style changes the item's
    // boughtStyle. The worn style is therefore kept apart in styleChoice.
    p->boughtStyle = style;
    if (pieceShown) {
        pieceSprite = engine::Sprite::createWithSpriteFrameName(frameName);
        engine::Vec2 offset = Item::getShopOffsetForItem(p);
        pieceSprite->setPosition(offset.x, conv(offset.y));
        pieceSprite->setScale(Item::getShopScalerForItem(p));
        if (batch)
            batch->addChild(pieceSprite);
        else
            itemPictureLayer->addChild(pieceSprite, 3);
    } else {
        engine::log("#SHOP_WNDW_DB: no picture %s: the piece cannot be tried on or bought",
                    frameName.c_str());
    }

    // With a single style there is nothing to choose, so neither the buttons nor the marker are
    // created.
    if (stylesPerItem > 1) {
        engine::Size fs = itemFrame->getContentSize();
        styleMarker = ShopDressing::pictureOrEmpty("shop_swatch_selected.png");
        itemPictureLayer->addChild(styleMarker, 10);
        for (int j = 0; j < stylesPerItem; ++j) {
            auto button = engine::MenuItemImage::create(
                "shop_style_button.png", "shop_style_button.png", "",
                window.whenControlsOn([this](engine::MenuItem* b) { kimonoStyleButtonPressed(b); }));
            button->setTag(kStyleTagBase + j);
            auto number = engine::Label::create(std::to_string(j + 1), "Arial-BoldMT", conv(20));
            number->setColor(engine::Color3B::white());
            number->setPosition(ShopDressing::at(button.get(), 0.5f, 0.5f));
            button->addChild(number, 2);
            auto menu = engine::Menu::create({button});
            // Buttons stand 0.2 of the frame width apart: the first four at -0.3, -0.1, 0.1 and
            // 0.3, which is centred for four styles. The negative height puts them below the
            // layer's origin.
            menu->setPosition(fs.width * (-0.3f + 0.2f * j), fs.height * -0.96f);
            itemPictureLayer->addChild(menu, 5);
            if (j == style) styleMarker->setPosition(menu->getPosition());
        }
    }

    DataManager* dm = data();
    // Ownership is asked for the style shown, so the tick can come and go as the player switches
    // styles of one piece.
    if (ownedTick) ownedTick->setVisible(dm && dm->doesUserOwnItemWithStyle(p->name, style));
    const std::string price = std::to_string(p->buyCost);
    if (itemPriceLabel) itemPriceLabel->setString(price);
    if (itemPriceShadow) itemPriceShadow->setString(price);
}

void OutfitBuilder::scrollKimonoItem(bool left) {
    engine::log("#SHOP_WNDW_DB: scroll kimono left:%d, currentindex: %d, category: %d, max:%d", left ? 1 : 0,
                currentItem, currentCategory, perCategory);
    if (!usable) return;
    // The target depends on the shop and category as well as the count, since some places may be
    // skipped.
    currentItem = scrollTarget(window.shop->name, currentCategory, currentItem, perCategory, left);
    // Each new piece starts in style 0; a style picked for the previous one is not carried over.
    currentStyle = 0;
    showKimonoItem(currentCategory, currentItem, 0);
}

void OutfitBuilder::changeKimonoCategory(int category) {
    engine::log("\n\n#SHOP_WNDW_DB: change kimono category: %d", category);
    // Rejects numbers outside the layout, which also covers a button whose tag does not decode to
    // a category.
    if (!usable || category < 0 || category >= categories) return;
    // Moves only the browsing position. What is worn in this or another category stays on the
    // avatar and in the total.
    currentCategory = category;
    currentItem = 0;
    currentStyle = 0;
    showKimonoItem(category, 0, 0);
}

// Changes the style in the frame alone; the avatar and the total follow when the piece is worn.
void OutfitBuilder::swapKimonoStyle(int style) {
    if (!usable || style < 0 || style >= stylesPerItem) return;
    currentStyle = style;
    showKimonoItem(currentCategory, currentItem, style);
}

// --- trying on ------------------------------------------------------------------------------------

void OutfitBuilder::wearKimonoItem() {
    if (!usable) return;
    if (!pieceShown) {
        const Item* p = piece(currentCategory, currentItem);
        engine::log("#SHOP_WNDW_DB: %s cannot be shown: not tried on", p ? p->name.c_str() : "no piece");
        return;
    }
    // Item and style are stored together and replace what the category held before. Nothing here
    // writes -1 back, so a filled category can be exchanged but not emptied until setup runs
    // again.
    styleChoice[static_cast<size_t>(currentCategory)] = currentStyle;
    outfitChoice[static_cast<size_t>(currentCategory)] = currentItem;
    updateKimonoAvatar();
    updateTotalPriceHUD();
}

// Lists the worn pieces in rising category order and is the one source for the avatar, the total
// and the purchase, so these three cannot disagree. Categories at -1 are left out, as is a choice
// that no longer resolves to an item.
std::vector<OutfitBuilder::Choice> OutfitBuilder::chosenPieces() const {
    std::vector<Choice> out;
    for (int c = 0; c < categories; ++c) {
        const int k = outfitChoice[static_cast<size_t>(c)];
        const Item* p = k < 0 ? nullptr : piece(c, k);
        // The index is the piece's place in the flat item list: item 0 of category 3, with 5 per
        // category, gives 15. The item pointer is borrowed from items_.
        if (p) out.push_back({c, c * perCategory + k, styleChoice[static_cast<size_t>(c)], p});
    }
    return out;
}

void OutfitBuilder::updateKimonoAvatar() {
    engine::log("\n\n#SHOP_WNDW_DB: update kimono avatar");
    if (!outfitAvatar) return;
    // Copies: the avatar wears the chosen styles, the shop's records keep what the frame shows.
    std::vector<engine::RefPtr<Item>> worn;
    for (const Choice& c : chosenPieces()) {
        engine::log(
            "#SHOP_WNDW_DB: adding outfit to array:  outfitChoice:%d, styleChoice: %d, itemIndex %d, name: "
            "%s",
            outfitChoice[static_cast<size_t>(c.category)], c.style, c.index, c.item->name.c_str());
        auto copy = engine::make<Item>();
        copy->copyPurchaseFrom(*c.item);
        copy->boughtStyle = c.style;
        worn.push_back(copy);
    }
    // Passes the complete set on each change, so the caller never has to work out which piece was
    // replaced.
    outfitAvatar->dressForItems(worn);
}

// Prices the same index and style pairs that purchase sends to the data manager; without a data
// manager the total is 0.
int32_t OutfitBuilder::totalKimonoOutfitPrice() const {
    const DataManager* dm = data();
    return dm ? dm->outfitPrice(outfitPieces(chosenPieces())) : 0;
}

void OutfitBuilder::updateTotalPriceHUD() {
    const std::string text = std::to_string(totalKimonoOutfitPrice());
    if (totalPriceLabel) totalPriceLabel->setString(text);
    if (totalPriceShadow) totalPriceShadow->setString(text);
}

// --- buying ----------------------------------------------------------------------------------------

std::vector<OutfitPiece> OutfitBuilder::outfitPieces(const std::vector<Choice>& chosen) {
    std::vector<OutfitPiece> pieces;
    for (const Choice& c : chosen) pieces.push_back({c.index, c.style});
    return pieces;
}

PurchaseOutcome OutfitBuilder::purchase(const std::vector<Choice>& chosen) {
    DataManager* dm = data();
    // Without a data manager the result is a default outcome. buyKimonoOutfit has already returned
    // by then in that case.
    return dm ? dm->buyOutfit(outfitPieces(chosen)) : PurchaseOutcome{};
}

void OutfitBuilder::buyKimonoOutfit() {
    const int32_t total = totalKimonoOutfitPrice();
    engine::log("\n\n#SHOP_WNDW_DB: buying kimono. total cost: %d", total);
    ShopWindowLayer* shopWindow = &window;
    // Leaves before touching any money while the window is busy, so a second press cannot start
    // another purchase on top of a running one.
    if (!usable || shopWindow->checkIfWorking()) return;
    DataManager* dm = data();
    if (!dm) return;
    const std::vector<Choice> chosen = chosenPieces();
    // Used for the log alone; the purchase receives the full choice. It is collected beforehand
    // because afterwards the pieces bought would count as owned. The pointers lead into chosen,
    // which must stay unchanged while they are in use.
    std::vector<const Choice*> due;
    // Walks the categories rather than the choices, so that empty ones appear in the log too.
    for (int c = 0; c < categories; ++c) {
        engine::log("#SHOP_WNDW_DB: cat %d", c);
        auto it =
            std::find_if(chosen.begin(), chosen.end(), [c](const Choice& ch) { return ch.category == c; });
        if (it == chosen.end()) {
            engine::log("#SHOP_WNDW_DB: not selected");
            continue;
        }
        engine::log("#SHOP_WNDW_DB: outfitchoice: %d, styleChoice: %d, itemIndex %d, name: %s",
                    outfitChoice[static_cast<size_t>(c)], it->style, it->index, it->item->name.c_str());
        if (dm->doesUserOwnItemWithStyle(it->item->name, it->style))
            engine::log("#SHOP_WNDW_DB: alreadyOwned");
        else
            due.push_back(&*it);
    }
    // The whole outfit or nothing: too dear buys not even the pieces the money would cover, and
    // nothing due (all owned, or nothing chosen) is the owned answer.
    const PurchaseOutcome outcome = purchase(chosen);
    for (const Choice* c : due)
        engine::log("#SHOP_WNDW_DB: okBuy: %d, atPrice: %d", outcome.legacyCode(), c->item->buyCost);
    engine::log("#SHOP_WNDW_DB: numItemsPurchased: %d", outcome.itemsBought);
    // True means the window has dealt with a refusal, so there is no sparkle and nothing to
    // refresh.
    if (shopWindow->refusePurchase(outcome)) return;
    shopWindow->celebratePurchase(sparkleIndex_);
    // Drawn again so that the owned tick appears if the piece in the frame was among those bought.
    showKimonoItem(currentCategory, currentItem, currentStyle);
    // Asked for again because the purchase has changed what the player owns.
    updateTotalPriceHUD();
}

// --- buttons ----------------------------------------------------------------------------------------

void OutfitBuilder::kimonoCategoryButtonPressed(engine::MenuItem* sender) {
    // The handlers are already wrapped by whenControlsOn; the test here also covers direct calls,
    // and a missing sender is ignored because its tag is needed.
    if (!window.getControlsOn() || !sender) return;
    changeKimonoCategory(sender->getTag() - kCategoryTagBase);
}

void OutfitBuilder::kimonoScrollButtonPressed(engine::MenuItem* sender) {
    if (!window.getControlsOn() || !sender) return;
    // A tag other than the left one scrolls right.
    scrollKimonoItem(sender->getTag() == kScrollLeftTag);
}

void OutfitBuilder::kimonoStyleButtonPressed(engine::MenuItem* sender) {
    if (!window.getControlsOn() || !sender) return;
    play(SoundOtherClick);
    // A number outside the shop's styles is turned away by swapKimonoStyle, though the click has
    // sounded by then.
    swapKimonoStyle(sender->getTag() - kStyleTagBase);
}

void OutfitBuilder::kimonoWearButtonPressed() {
    if (window.getControlsOn()) wearKimonoItem();
}

void OutfitBuilder::kimonoBuyButtonPressed() {
    if (window.getControlsOn()) buyKimonoOutfit();
}

// --- report ----------------------------------------------------------------------------------------

void OutfitBuilder::describeState(engine::ValueMap& state) const {
    engine::ValueMap m;
    m["variant"] = carnival ? "carnival" : "kimono";
    m["usable"] = usable;
    m["category"] = currentCategory;
    m["item"] = currentItem;
    m["style"] = currentStyle;
    const Item* shown = piece(currentCategory, currentItem);
    // An empty value, not an empty name, tells that no piece is at the current place.
    m["shownPiece"] = shown ? engine::Value(shown->name) : engine::Value();
    m["pieceFrame"] = pieceSprite ? pieceSprite->frameName() : std::string();
    m["itemPrice"] = itemPriceLabel ? itemPriceLabel->getString() : std::string();
    // One entry per category of this shop, leaving out any unused places at the end of the choice
    // arrays.
    engine::ValueArray outfit(static_cast<size_t>(categories)), styles(static_cast<size_t>(categories));
    for (size_t c = 0; c < outfit.size(); ++c) {
        outfit[c] = engine::Value(outfitChoice[c]);
        styles[c] = engine::Value(styleChoice[c]);
    }
    // The same in one line each, "-1,0,-1,0", for playthroughs to match.
    std::string outfitLine, styleLine;
    for (size_t c = 0; c < outfit.size(); ++c) {
        outfitLine += (c ? "," : "") + std::to_string(outfitChoice[c]);
        styleLine += (c ? "," : "") + std::to_string(styleChoice[c]);
    }
    m["outfitChoice"] = std::move(outfit);
    m["styleChoice"] = std::move(styles);
    m["outfit"] = outfitLine;
    m["styles"] = styleLine;
    m["total"] = totalKimonoOutfitPrice();
    // "total" is computed afresh while this is the text on screen, so a difference between the two
    // reveals a label that was not refreshed.
    m["totalShown"] = totalPriceLabel ? totalPriceLabel->getString() : std::string();
    m["ownedTick"] = ownedTick && ownedTick->isVisible();
    m["avatarPictures"] = outfitAvatar ? outfitAvatar->describePictures() : engine::ValueArray{};
    state["builder"] = std::move(m);
}
