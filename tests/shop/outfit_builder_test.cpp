// The outfit builder on a headless game, in both variants: the starting outfit, the category
// menus, scrolling with the carnival's empty places, the style buttons, trying on (the avatar
// wears only this shop's pieces), the owned tick, the total without the owned pieces, the
// all-or-nothing purchase checked in the save, "owned" when nothing is due, the broken shops that
// still open and close, and screenshots with the parts inside the window.
#include "ShopFixture.h"
#include "avatar/PlayerAvatar.h"
#include "data/Item.h"
#include "data/ItemPictures.h"
#include "data/Job.h"
#include "data/Player.h"
#include "data/ResourceAudit.h"
#include "shop/OutfitBuilder.h"
#include "widgets/ParticleShop.h"

namespace {

using screentest::findItem;

// Checks the outfit builder's rules on their own, then its behaviour in an open window, down to
// the rows in the save file. The shop's pieces lie in one flat list, category after category,
// while the builder keeps one chosen piece and style per category, with -1 for nothing worn. Tests
// browse with the tagged buttons, put a piece on, and only then expect the avatar and the total to
// change. Owned pieces and altered shop records must be in place before openBuilder(), since the
// starting outfit is made on opening.
class OutfitBuilderTest : public shoptest::ShopTest {
  protected:
    // Gives null when no such shop is found, when the window does not open, or when its special
    // shop is of another type, so callers assert on it first. The builder belongs to the window
    // and must not be used after the window is gone.
    OutfitBuilder* openBuilder(const char* name) {
        if (!chooseShopOfType(kShopOutfitBuilder, name)) return nullptr;
        if (!open(false)) return nullptr;
        return dynamic_cast<OutfitBuilder*>(shop->specialShop.get());
    }
    Shop* current() { return dm()->getCurrentShop(); }
    // Turns a category and a place into the flat index: with 4 pieces per category, category 3,
    // item 0 is 12, the number some tests use directly. It reads the current shop on each call,
    // and both arguments must be in range.
    const Item& pieceAt(int category, int item) {
        Shop* s = current();
        return *s->shopItems[static_cast<size_t>(category * s->kimonoItemsPerCategory + item)];
    }
    // A snapshot of the picture names at the time of the call, so it has to be taken again after
    // each change of outfit.
    std::vector<std::string> avatarPictures(OutfitBuilder* b) {
        std::vector<std::string> out;
        for (const auto& v : b->outfitAvatar->describePictures()) out.push_back(v.asString());
        return out;
    }
    static bool has(const std::vector<std::string>& v, const std::string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    }
    // Goes through a real tap, so the menu and its handler are both exercised. A missing button
    // ends only this helper and prints its tag.
    void tapTag(int tag) {
        engine::MenuItem* b = findItem(shop.get(), tag);
        ASSERT_NE(b, nullptr) << tag;
        tap(b);
    }
};

// The rule needs only the shop's name, the position and the direction, so no game is started.
// perCategory counts places, not filled ones: the carnival shorts pass 5 although the scrolling
// only visits 0, 1 and 2.
TEST(OutfitBuilderRules, ScrollingWrapsAndSkipsTheCarnivalsEmptyPlaces) {
    struct Case {
        const char* shop;
        int category, item, perCategory;
        bool left;
        int expected;
    } cases[] = {
        {"Kimono House", 0, 0, 4, true, 3},   // left from the first wraps to the last
        {"Kimono House", 0, 3, 4, false, 0},  // right from the last wraps to the first
        {"Kimono House", 2, 1, 4, false, 2},
        {"Carnival Dress", 5, 0, 5, true, 2},   // shorts: left from the first shows the third
        {"Carnival Dress", 5, 2, 5, false, 0},  // shorts: right from the third returns to the first
        {"Carnival Dress", 5, 1, 5, false, 2},
        {"Carnival Dress", 1, 0, 5, true, 3},   // tops: left from the first shows the fourth
        {"Carnival Dress", 1, 3, 5, false, 0},  // tops: right from the fourth returns to the first
        {"Carnival Dress", 0, 0, 5, true, 4},   // wings have all five
        {"Carnival Dress", 0, 4, 5, false, 0},
        {"Carnival Dress", 3, 3, 5, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shop) + " " + std::to_string(c.category) + "/" + std::to_string(c.item));
        EXPECT_EQ(OutfitBuilder::scrollTarget(c.shop, c.category, c.item, c.perCategory, c.left), c.expected);
    }
}

TEST(OutfitBuilderRules, LayoutFaultsNameWhatIsWrong) {
    Shop s;
    s.kimonoNumCategories = 7;
    s.kimonoItemsPerCategory = 2;
    EXPECT_NE(OutfitBuilder::layoutFault(s).find("7 categories"), std::string::npos);
    // Two categories of two pieces need 4 items. Three are reported as too few, and the fourth
    // makes the layout good, which is told by an empty string.
    s.kimonoNumCategories = 2;
    for (int i = 0; i < 3; ++i) s.shopItems.push_back(engine::make<Item>());
    EXPECT_NE(OutfitBuilder::layoutFault(s).find("need 4"), std::string::npos);
    s.shopItems.push_back(engine::make<Item>());
    EXPECT_EQ(OutfitBuilder::layoutFault(s), "");
    // Two categories of zero pieces need no items at all, so a count of items alone would let this
    // through; it has to be refused for itself.
    s.kimonoItemsPerCategory = 0;
    EXPECT_NE(OutfitBuilder::layoutFault(s), "");
}

TEST_F(OutfitBuilderTest, FreshKimonoShopWearsTheFirstKimonoAndShowsTheHats) {
    setMoney(1000);
    // Cleared before opening, so the lines looked for below come from this window.
    log.clear();
    OutfitBuilder* b = openBuilder("Kimono House");
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->usable);
    EXPECT_FALSE(b->carnival);
    EXPECT_EQ(b->currentCategory, 0);
    EXPECT_EQ(b->currentItem, 0);
    // Browsing and wearing are separate: the window shows category 0 while the outfit starts with
    // the first piece of category 3 and nothing else.
    EXPECT_EQ(b->outfitChoice[3], 0);
    for (int c : {0, 1, 2}) EXPECT_EQ(b->outfitChoice[static_cast<size_t>(c)], -1);
    const Item& kimono = pieceAt(3, 0);
    EXPECT_EQ(b->totalKimonoOutfitPrice(), kimono.buyCost);
    EXPECT_EQ(b->totalPriceLabel->getString(), std::to_string(kimono.buyCost));
    // This label prices the piece being browsed, here the hat, and not the outfit.
    EXPECT_EQ(b->itemPriceLabel->getString(), std::to_string(pieceAt(0, 0).buyCost));
    EXPECT_EQ(b->pieceSprite->frameName(), "Tokyo_kimono_Cat1_Item01_Colour01_shop.png");
    EXPECT_FALSE(b->ownedTick->isVisible());
    // Picture names count from 1 where the code counts from 0, so category 3, item 0, style 0 is
    // Cat4_Item01_Colour01. The avatar's pictures lack the _shop ending of the browsed one.
    EXPECT_TRUE(has(avatarPictures(b), "Tokyo_kimono_Cat4_Item01_Colour01.png"));
    EXPECT_TRUE(log.contains("#DBG_SHOP_WNDW Show Kimono Item cat: 0, index: 0, style: 0, realIndex:0"));
    EXPECT_TRUE(
        log.contains("#SHOP_WNDW_DB: adding outfit to array:  outfitChoice:0, styleChoice: 0, itemIndex 12, "
                     "name: Tokyo_kimono_Cat4_Item01"));
    EXPECT_TRUE(
        log.contains("#SHOP_WNDW_DB: Kimono sprite frame: Tokyo_kimono_Cat1_Item01_Colour01_shop.png"));
    EXPECT_EQ(shop->buyParticles.size(), 1u);
}

TEST_F(OutfitBuilderTest, FreshKimonoShopTotalsNothingWhenTheKimonoIsOwned) {
    ASSERT_TRUE(chooseShopOfType(kShopOutfitBuilder, "Kimono House"));
    // Index 12 is the kimono worn at the start, 3 * 4 + 0. It must be owned before opening for the
    // first total to leave it out.
    ASSERT_EQ(dm()->userBoughtItem(12, 0, 0, -1), 0);
    OutfitBuilder* b = openBuilder("Kimono House");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->totalKimonoOutfitPrice(), 0);
    EXPECT_EQ(b->totalPriceLabel->getString(), "0");
}

TEST_F(OutfitBuilderTest, BrowsingStylesAndTryingOn) {
    OutfitBuilder* b = openBuilder("Kimono House");
    ASSERT_NE(b, nullptr);
    const int32_t kimono = pieceAt(3, 0).buyCost;
    // Hats: the second hat in its third style.
    tapTag(OutfitBuilder::kScrollRightTag);
    EXPECT_EQ(b->currentItem, 1);
    // Forgets earlier sounds, so the effect checked next can only come from the style button.
    audio->clearCalls();
    tapTag(OutfitBuilder::kStyleTagBase + 2);
    EXPECT_EQ(lastEffect(), "otherclick.wav");
    EXPECT_EQ(b->currentStyle, 2);
    EXPECT_EQ(b->pieceSprite->frameName(), "Tokyo_kimono_Cat1_Item02_Colour03_shop.png");
    // A style change alone leaves the avatar and the total as they were.
    EXPECT_FALSE(has(avatarPictures(b), "Tokyo_kimono_Cat1_Item02_Colour03.png"));
    EXPECT_EQ(b->totalKimonoOutfitPrice(), kimono);
    tapTag(OutfitBuilder::kWearTag);
    EXPECT_EQ(b->outfitChoice[0], 1);
    EXPECT_EQ(b->styleChoice[0], 2);
    EXPECT_TRUE(has(avatarPictures(b), "Tokyo_kimono_Cat1_Item02_Colour03.png"));
    // The total adds each worn piece that is not owned: a kimono of 300 and a hat of 120 make 420.
    EXPECT_EQ(b->totalKimonoOutfitPrice(), kimono + pieceAt(0, 1).buyCost);
    EXPECT_EQ(b->totalPriceLabel->getString(), std::to_string(kimono + pieceAt(0, 1).buyCost));
    // Another hat replaces it; scrolling resets the style.
    tapTag(OutfitBuilder::kScrollLeftTag);
    EXPECT_EQ(b->currentItem, 0);
    EXPECT_EQ(b->currentStyle, 0);
    tapTag(OutfitBuilder::kWearTag);
    // A category holds one piece at a time, so the new hat must push out the old picture and its
    // price as well.
    EXPECT_FALSE(has(avatarPictures(b), "Tokyo_kimono_Cat1_Item02_Colour03.png"));
    EXPECT_TRUE(has(avatarPictures(b), "Tokyo_kimono_Cat1_Item01_Colour01.png"));
    EXPECT_EQ(b->totalKimonoOutfitPrice(), kimono + pieceAt(0, 0).buyCost);
    // The obis category starts on its first piece.
    tapTag(OutfitBuilder::kCategoryTagBase + 2);
    EXPECT_EQ(b->currentCategory, 2);
    EXPECT_EQ(b->currentItem, 0);
    EXPECT_EQ(b->pieceSprite->frameName(), "Tokyo_kimono_Cat3_Item01_Colour01_shop.png");
    EXPECT_TRUE(log.contains("#SHOP_WNDW_DB: change kimono category: 2"));
    // The avatar wears only this shop's pieces, not the saved outfit.
    for (const std::string& p : avatarPictures(b))
        EXPECT_TRUE(p.rfind("Tokyo_kimono_", 0) == 0 || p.rfind("Default_", 0) == 0) << p;
    // Nothing moves while the window takes no input.
    shop->setControlsOn(false);
    // The handlers are called directly, so it is their own check of the controls that is tested
    // and not the menu's handling of taps.
    b->kimonoScrollButtonPressed(findItem(shop.get(), OutfitBuilder::kScrollRightTag));
    b->kimonoCategoryButtonPressed(findItem(shop.get(), OutfitBuilder::kCategoryTagBase + 0));
    b->kimonoWearButtonPressed();
    EXPECT_EQ(b->currentCategory, 2);
    EXPECT_EQ(b->currentItem, 0);
    // The first obi was on show when the wear button was pressed, so a choice still at -1 proves
    // the press was ignored.
    EXPECT_EQ(b->outfitChoice[2], -1);
}

TEST_F(OutfitBuilderTest, KimonoWithOneOwnedPieceChargesOnlyTheNewOne) {
    ASSERT_TRUE(chooseShopOfType(kShopOutfitBuilder, "Kimono House"));
    ASSERT_EQ(dm()->userBoughtItem(12, 0, 0, -1), 0);  // the first kimono, style 1
    // Set after the kimono was given, so the sums below start from 1000 whatever that step did to
    // the purse.
    setMoney(1000);
    OutfitBuilder* b = openBuilder("Kimono House");
    ASSERT_NE(b, nullptr);
    tapTag(OutfitBuilder::kCategoryTagBase + 1);  // shoes
    tapTag(OutfitBuilder::kStyleTagBase + 1);
    tapTag(OutfitBuilder::kWearTag);
    const Item& shoes = pieceAt(1, 0);
    EXPECT_EQ(b->totalKimonoOutfitPrice(), shoes.buyCost);
    log.clear();
    tapTag(OutfitBuilder::kBuyTag);
    EXPECT_TRUE(log.contains("#SHOP_WNDW_DB: buying kimono. total cost: " + std::to_string(shoes.buyCost)));
    // The log covers each fate a category can have: the kimono is owned already, the hat and obi
    // are not selected, and the shoes are the one piece bought.
    EXPECT_TRUE(log.contains("#SHOP_WNDW_DB: alreadyOwned"));
    EXPECT_TRUE(log.contains("#SHOP_WNDW_DB: not selected"));
    EXPECT_TRUE(log.contains("#SHOP_WNDW_DB: numItemsPurchased: 1"));
    EXPECT_EQ(lastEffect(), "buy.wav");
    EXPECT_EQ(savedMoney(), 1000 - shoes.buyCost);
    EXPECT_EQ(ownedRows(shoes.name, 1), 1);
    EXPECT_EQ(ownedRows(pieceAt(3, 0).name, 0), 1) << "not bought twice";
    // One row for the kimono given at the start and one for the shoes.
    EXPECT_EQ(ownedRowsTotal(), 2);
    EXPECT_TRUE(b->ownedTick->isVisible()) << "the shown shoes are owned now";
    // With the shoes now owned too, nothing in the outfit is left to pay, which is what the second
    // press of the buy button relies on.
    EXPECT_EQ(b->totalPriceLabel->getString(), "0");
    EXPECT_TRUE(b->outfitSparkle->isActive());
    EXPECT_EQ(shop->moneyDisplay->label()->getString(), std::to_string(1000 - shoes.buyCost));
    // Nothing due: the owned message, nothing charged.
    tapTag(OutfitBuilder::kBuyTag);
    EXPECT_TRUE(popupShows("Item_Buy_Owned_Title"));
    EXPECT_EQ(lastEffect(), "menu_touch.wav");
    EXPECT_FALSE(shop->getControlsOn());
    EXPECT_EQ(savedMoney(), 1000 - shoes.buyCost);
}

TEST_F(OutfitBuilderTest, CarnivalOutfitTooDearBuysNothing) {
    OutfitBuilder* b = openBuilder("Carnival Dress");
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->carnival);
    // The carnival starts with two pieces on, the first top and the first shorts, so its opening
    // total is the sum of both.
    EXPECT_EQ(b->outfitChoice[1], 0);
    EXPECT_EQ(b->outfitChoice[5], 0);
    const int32_t total = pieceAt(1, 0).buyCost + pieceAt(5, 0).buyCost;
    EXPECT_EQ(b->totalKimonoOutfitPrice(), total);
    // Enough for one piece, not for both.
    setMoney(total - 1);
    // Makes sure the purse would still pay for the top alone. With a top of 300 and a total of
    // 500, 499 is enough for one piece, so buying piece by piece would leave a row in the save.
    ASSERT_GE(total - 1, pieceAt(1, 0).buyCost);
    tapTag(OutfitBuilder::kBuyTag);
    EXPECT_TRUE(popupShows("Item_Buy_No_Cash_Title"));
    EXPECT_EQ(lastEffect(), "menu_touch.wav");
    EXPECT_FALSE(shop->getControlsOn());
    EXPECT_EQ(ownedRowsTotal(), 0);
    EXPECT_EQ(savedMoney(), total - 1);
    // The popup has switched the controls off, so it must be closed before the buy button is
    // tapped again.
    closePopup();
    // Money for both: both bought at once.
    setMoney(total);
    tapTag(OutfitBuilder::kBuyTag);
    EXPECT_EQ(ownedRowsTotal(), 2);
    // A purse equal to the total is enough and ends at exactly 0.
    EXPECT_EQ(savedMoney(), 0);
}

TEST_F(OutfitBuilderTest, CarnivalScrollingSkipsTheEmptyShorts) {
    OutfitBuilder* b = openBuilder("Carnival Dress");
    ASSERT_NE(b, nullptr);
    // Category 5 has five places, but scrolling left from the first must land on index 2, whose
    // picture is Item03.
    tapTag(OutfitBuilder::kCategoryTagBase + 5);
    tapTag(OutfitBuilder::kScrollLeftTag);
    EXPECT_EQ(b->currentItem, 2);
    EXPECT_EQ(b->pieceSprite->frameName(), "Rio_carnivaldress_Cat6_Item03_Colour01_shop.png");
    tapTag(OutfitBuilder::kScrollRightTag);
    EXPECT_EQ(b->currentItem, 0);
}

TEST_F(OutfitBuilderTest, NoOutfitDuringAShift) {
    setMoney(1000);
    OutfitBuilder* b = openBuilder("Kimono House");
    ASSERT_NE(b, nullptr);
    // The shift begins after the window is open, so the purchase itself has to notice it. The
    // purse was filled first, so lack of money cannot be what stops the sale.
    startShift();
    b->buyKimonoOutfit();
    EXPECT_TRUE(shop->workingNoticeShown);
    EXPECT_EQ(ownedRowsTotal(), 0);
}

TEST_F(OutfitBuilderTest, BrokenShopsOpenAsAnEmptyRoomAndClose) {
    struct Case {
        const char* what;
        std::function<void(Shop&)> breakIt;
        const char* logged;
    } cases[] = {
        {"seven categories", [](Shop& s) { s.kimonoNumCategories = 7; }, "has 7 categories"},
        {"too few items", [](Shop& s) { s.shopItems.resize(s.shopItems.size() - 1); }, "need 16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(chooseShopOfType(kShopOutfitBuilder, "Kimono House"));
        Shop* s = current();
        // The cases change the live shop record, which outlasts the window. Without this copy to
        // restore from, the second case would still have seven categories and report the wrong
        // fault.
        const Shop saved = *s;
        c.breakIt(*s);
        setMoney(1000);
        log.clear();
        OutfitBuilder* b = openBuilder("Kimono House");
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(log.contains("#SHOP_WNDW_DB: outfit builder 'Kimono House' "));
        EXPECT_TRUE(log.contains(c.logged));
        EXPECT_FALSE(b->usable);
        // Called directly, because a builder that is not usable must do nothing from any of its
        // entry points, even with money in the purse.
        b->wearKimonoItem();
        b->scrollKimonoItem(true);
        b->buyKimonoOutfit();
        EXPECT_EQ(ownedRowsTotal(), 0);
        EXPECT_EQ(savedMoney(), 1000);
        (void)shop->describeShopState();
        tap(findItem(shop.get(), ShopWindowLayer::kBackTag));
        runFor(1.5);
        EXPECT_TRUE(log.contains("#DBG_CHARTBOOST: time difference"));
        // The window is taken down before the record is repaired, and the next case opens a fresh
        // one.
        shop->removeFromParent();
        shop = nullptr;
        s->kimonoNumCategories = saved.kimonoNumCategories;
        s->shopItems = saved.shopItems;
    }
}

TEST_F(OutfitBuilderTest, PieceWithoutItsSheetIsNeitherShownNorCharged) {
    ASSERT_TRUE(chooseShopOfType(kShopOutfitBuilder, "Kimono House"));
    Shop* s = current();
    // The first kimono renamed to a piece whose sheet does not exist.
    Item* kimono = s->shopItems[12].get();
    const std::string name = kimono->name;
    // Renamed before opening, because the starting outfit looks for this piece. The builder must
    // then leave category 3 empty and not wear or charge for something it cannot draw.
    kimono->name = "Tokyo_kimono_Cat4_Item09";
    setMoney(1000);
    log.clear();
    OutfitBuilder* b = openBuilder("Kimono House");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(log.contains("the outfit starts without it"));
    EXPECT_EQ(b->outfitChoice[3], -1);
    EXPECT_EQ(b->totalKimonoOutfitPrice(), 0);
    tapTag(OutfitBuilder::kCategoryTagBase + 3);
    EXPECT_FALSE(b->pieceShown);
    // Browsing to the category is allowed, but putting on a piece that is not shown must leave the
    // choice at -1.
    tapTag(OutfitBuilder::kWearTag);
    EXPECT_EQ(b->outfitChoice[3], -1);
    tapTag(OutfitBuilder::kBuyTag);
    EXPECT_EQ(ownedRowsTotal(), 0);
    EXPECT_EQ(savedMoney(), 1000);
    // The item belongs to the shop record and not to the window, so its name is put back.
    kimono->name = name;
}

TEST_F(OutfitBuilderTest, ScreenshotsWithThePartsInsideTheWindow) {
    for (const char* name : {"Kimono House", "Carnival Dress"}) {
        for (auto size : {engine::Size(480, 320), engine::Size(1024, 768)}) {
            for (const std::string& lang : audit::shippedLanguages()) {
                SCOPED_TRACE(std::string(name) + " " + lang + " " +
                             std::to_string(static_cast<int>(size.width)));
                // Language, window size and money are set before opening, so the window is laid
                // out with them; the window's rectangle is read afterwards for the same reason.
                useLanguage(lang);
                useWindow(size.width, size.height);
                setMoney(400);
                OutfitBuilder* b = openBuilder(name);
                ASSERT_NE(b, nullptr);
                engine::Rect win = windowRect();
                // The room is drawn behind it all, over the whole window.
                engine::Sprite* interior = screentest::findSprite(shop.get(), current()->background);
                ASSERT_NE(interior, nullptr);
                ASSERT_NE(interior->getParent(), interior);
                // The box is a rectangle, so holding two opposite corners, each one point in from
                // the edge, means it covers the window.
                engine::Rect room = engine::SceneInspector::worldBoundingBox(*interior);
                EXPECT_TRUE(room.containsPoint({1, 1}) &&
                            room.containsPoint({win.maxX() - 1, win.maxY() - 1}));
                // The four fixed buttons are joined by one per category and one per style, as
                // those counts are taken from the shop that is open.
                std::vector<int> tags = {OutfitBuilder::kScrollLeftTag, OutfitBuilder::kScrollRightTag,
                                         OutfitBuilder::kWearTag, OutfitBuilder::kBuyTag};
                for (int c = 0; c < b->categories; ++c) tags.push_back(OutfitBuilder::kCategoryTagBase + c);
                for (int j = 0; j < b->stylesPerItem; ++j) tags.push_back(OutfitBuilder::kStyleTagBase + j);
                for (int tag : tags) {
                    engine::MenuItem* item = findItem(shop.get(), tag);
                    ASSERT_NE(item, nullptr) << tag;
                    EXPECT_TRUE(inside(item, win)) << tag;
                }
                EXPECT_TRUE(
                    inside(b->totalPriceLabel.get(), engine::SceneInspector::worldBoundingBox(*b->totalBar)));
                EXPECT_TRUE(
                    inside(b->itemPriceLabel.get(), engine::SceneInspector::worldBoundingBox(*b->itemFrame)));
                EXPECT_TRUE(inside(b->ownedTick.get(), win));
                // The category buttons clear the item frame and its arrows.
                engine::Rect frame = engine::SceneInspector::worldBoundingBox(*b->itemFrame);
                engine::Rect arrow = engine::SceneInspector::worldBoundingBox(
                    *findItem(shop.get(), OutfitBuilder::kScrollRightTag));
                for (int c = 0; c < b->categories; ++c) {
                    engine::Rect button = engine::SceneInspector::worldBoundingBox(
                        *findItem(shop.get(), OutfitBuilder::kCategoryTagBase + c));
                    // Boxes that merely touch pass, since overlap() wants more than half a point
                    // shared in both directions.
                    EXPECT_FALSE(overlap(frame, button)) << c;
                    EXPECT_FALSE(overlap(arrow, button)) << c;
                }
                const std::string stem = std::string(b->carnival ? "carnival_" : "kimono_");
                // English goes through the whole sequence with pictures; the other languages check
                // only that one popup's texts fit its box.
                if (std::string(lang) == "en") {
                    EXPECT_FALSE(screenshot(stem + "open_" + windowName()).empty());
                    b->changeKimonoCategory(0);
                    b->scrollKimonoItem(false);
                    // A shop with a single style has no style 1 to change to.
                    if (b->stylesPerItem > 1) b->swapKimonoStyle(1);
                    b->wearKimonoItem();
                    EXPECT_FALSE(screenshot(stem + "tried_" + windowName()).empty());
                    setMoney(10);
                    b->buyKimonoOutfit();
                    expectPopupTextsInsideItsBox();
                    EXPECT_FALSE(screenshot(stem + "no_cash_" + windowName()).empty());
                    closePopup();
                    setMoney(5000);
                    b->buyKimonoOutfit();
                    // The purchase starts a sparkle, and this gives it some frames before the
                    // picture is taken.
                    runFor(0.3);
                    EXPECT_FALSE(screenshot(stem + "bought_" + windowName()).empty());
                    // Nothing is due the second time, so this brings up the owned message in place
                    // of a sale.
                    b->buyKimonoOutfit();
                    expectPopupTextsInsideItsBox();
                    EXPECT_FALSE(screenshot(stem + "owned_" + windowName()).empty());
                    closePopup();
                } else {
                    // An empty purse makes the purchase fail, which is the quickest way to a popup
                    // in this language.
                    setMoney(0);
                    b->buyKimonoOutfit();
                    expectPopupTextsInsideItsBox();
                    closePopup();
                }
                // Each pass opens another layer, so the old one is taken out of the scene first.
                shop->removeFromParent();
            }
        }
    }
    // The loop ends in whichever language came last, so English is set again.
    useLanguage("en");
}

}  // namespace
