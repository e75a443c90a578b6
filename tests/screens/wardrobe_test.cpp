// The wardrobe: categories, the five-slot strip and its wrap-around, arrows (held arrows repeat),
// swipes against taps, wearing and taking off with the exclusions between dress, top, pants and
// the hair-replacing items, the skin tone, cropping and leaving; every outfit change is checked in
// the save file too. Screenshots of the empty category, the strip with worn ticks and the dressed
// avatar at both window sizes.
#include <sqlite3.h>

#include <functional>

#include "ScreenFixture.h"
#include "StandInStreet.h"
#include "avatar/PlayerAvatar.h"
#include "avatar/WardrobeLayer.h"
#include "data/City.h"
#include "data/GameDatabase.h"
#include "data/Item.h"
#include "data/ItemPictures.h"
#include "data/Player.h"
#include "data/Shop.h"

using namespace screentest;

namespace {

// Tests buy free items through the data manager, open the screen with open(), then drive it by
// taps and simulated time. The press and tap helpers go through `wardrobe`, so open() has to run
// first. Results are read from three places: the screen's own fields, the player's worn items in
// memory and the save file.
class WardrobeTest : public ScreenTest {
  protected:
    // The base set-up comes first because `app` is used right after it. The skin tone tests rely
    // on this player starting with body type 1.
    void SetUp() override {
        ScreenTest::SetUp();
        app->dataManager->createPlayer("Ann", 1, 0);
    }
    // The reference is dropped before the base tears down. As a member it would otherwise hold the
    // layer until the fixture itself is destroyed, which happens after TearDown.
    void TearDown() override {
        wardrobe = nullptr;
        ScreenTest::TearDown();
    }

    DataManager& dm() { return *app->dataManager; }

    // Buys (free) the first not yet owned shop item of the world that `want` accepts, in
    // `style`; answers its name ("" when none is left).
    std::string buy(const std::function<bool(const Item&)>& want, int style = 0) {
        const auto& cities = dm().getCitiesForWorld();
        for (size_t c = 0; c < cities.size(); ++c) {
            // City and shop are selected state in the data manager: getShopsForCurrentCity,
            // getItemsForCurrentShop and the index given to userBoughtItem all refer to the latest
            // choice. The search therefore moves the current city and shop, and leaves them where
            // it stopped.
            dm().userChoseCity(static_cast<int>(c));
            const auto& shops = dm().getShopsForCurrentCity();
            for (size_t s = 0; s < shops.size(); ++s) {
                dm().userChoseShop(static_cast<int>(s));
                const auto& items = dm().getItemsForCurrentShop();
                for (size_t k = 0; k < items.size(); ++k) {
                    const Item& item = *items[k];
                    if (item.isExclusive || !want(item)) continue;
                    // Ownership in any style counts, so repeated calls with the same condition
                    // yield different items. That is how three calls to buyType give distinct a, b
                    // and c.
                    if (dm().doesUserOwnItemInAnyStyle(item.name) > 0) continue;
                    // A result of 0 is taken as a completed purchase; on any other result the
                    // search goes on with the next item.
                    if (dm().userBoughtItem(static_cast<int>(k), style, 0, 0xffffff) == 0) return item.name;
                }
            }
        }
        return "";
    }
    std::string buyType(int type, int style = 0) {
        // Hair-replacing items and T-shirts are left out because they behave differently: the
        // first take the hair off, the second have a tinted card of their own. Tests that need one
        // ask for it through buy or buyNamed.
        return buy(
            [type](const Item& i) {
                return i.type == type && !ItemPictures::replacesHair(i.name) &&
                       !ItemPictures::isTShirt(i.name);
            },
            style);
    }
    // Answers "" when the item is already owned, exclusive or not found, so callers compare the
    // result with the name they asked for.
    std::string buyNamed(const std::string& name) {
        return buy([&name](const Item& i) { return i.name == name; });
    }

    // Run after the purchases a test needs, and with the window size already set. A previous
    // wardrobe must be removed from the scene by the caller, since assigning the member only drops
    // this fixture's reference to it.
    WardrobeLayer& open() {
        wardrobe = WardrobeLayer::makeLoading();
        EXPECT_TRUE(wardrobe);
        scene->addChild(wardrobe, 90);
        runFor(1.5);  // the curtain opens
        EXPECT_TRUE(wardrobe->getControlsOn());
        return *wardrobe;
    }

    void pressCategory(int category) {
        tap(wardrobe->categoryButtons[static_cast<size_t>(category)].get());
        runFor(0.05);
    }
    // Taps the card of visible slot `slot`.
    void tapSlot(size_t slot) {
        // The slot's menu may hold other children, so the card is picked by type. The assertion
        // below leaves just this helper, not the calling test, which then fails on its later
        // expectations.
        engine::MenuItem* card = nullptr;
        for (const auto& c : wardrobe->itemMenus[slot]->getChildren())
            if (auto* m = dynamic_cast<engine::MenuItem*>(c.get())) card = m;
        ASSERT_NE(card, nullptr);
        tap(card);
        runFor(0.5);  // the wear fades end
    }
    void pressArrow(engine::MenuItem* arrow) {
        tap(arrow);
        runFor(0.2);  // slide and item interaction delay
    }

    // Taps the card of `name`, browsing right until it is on a card that takes taps.
    void tapNamed(const std::string& name) {
        // One look more than there are items covers a full round. With seven items and index 3 the
        // slots are 3, 4, 5, 6, 2: item 2 is visible in the last slot but takes no taps there.
        // Four presses bring the index to 0, where item 2 sits in slot 2 and can be tapped.
        for (size_t i = 0; i <= wardrobe->categoryItems.size(); ++i) {
            const auto names = slotNames();
            for (size_t j = 0; j < names.size() && j < 3; ++j)
                if (names[j] == name) return tapSlot(j);
            pressArrow(wardrobe->rightArrow.get());
        }
        ADD_FAILURE() << name << " not in the category";
    }

    // Sorted, so that comparisons do not depend on the order in which items were put on.
    std::vector<std::string> worn() {
        std::vector<std::string> out;
        for (const auto& i : dm().getWearingItems()) out.push_back(i->name);
        std::sort(out.begin(), out.end());
        return out;
    }
    // The worn names as the save file holds them, over a separate connection.
    std::vector<std::string> savedWorn() {
        // A second, read-only connection sees just what has been committed to the file, so a
        // change held in memory or in an open transaction does not show up here.
        std::vector<std::string> out;
        sqlite3* db = nullptr;
        std::string path = GameDatabase::getWritablePathForFile(dm().getDBFilename().c_str());
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << path;
            // SQLite usually hands back a handle even when opening fails, and it has to be closed;
            // closing a null handle does nothing.
            sqlite3_close(db);
            return out;
        }
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM wearingItems ORDER BY name", -1, &stmt, nullptr);
        // A failed prepare leaves the statement null, which the condition catches and
        // sqlite3_finalize accepts. The column text is copied into a string at once because the
        // next step invalidates SQLite's pointer.
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW)
            out.push_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return out;
    }
    // Takes its list by value in order to sort it, so callers may name the items in any order.
    // Memory and file are both compared, which catches a change that was shown but not saved, or
    // the reverse.
    void expectWorn(std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        EXPECT_EQ(worn(), names);
        EXPECT_EQ(savedWorn(), names);
    }
    // Names of the items the visible slots show, in slot order.
    std::vector<std::string> slotNames() {
        // The slots hold indices into the category's items, and with three or four items an index
        // appears in more than one slot, so names can repeat in the answer.
        std::vector<std::string> out;
        for (int k : wardrobe->slotItems)
            out.push_back(wardrobe->categoryItems[static_cast<size_t>(k)]->name);
        return out;
    }
    std::vector<int> tickOpacities() {
        std::vector<int> out;
        for (const auto& t : wardrobe->tickSprites) out.push_back(t->getOpacity());
        return out;
    }
    int current() {
        return wardrobe->currentIndexPerCategory[static_cast<size_t>(wardrobe->currentCategory)];
    }

    // A strong reference: the layer outlives removeFromParent until this is cleared, which is why
    // tests that open the screen repeatedly do both.
    engine::RefPtr<WardrobeLayer> wardrobe;
};

TEST(WardrobeRules, CategoriesByItemType) {
    // Item type -> category (index = type 0 to 20).
    const int expected[21] = {0, 1, 2, 3, 4, 5, 6, 1, 1, 1, 1, 1, 2, 2, 1, 3, 4, 1, 1, 1, 1};
    // Every type is tried against every category, so a type that matched two categories would fail
    // as surely as one that matched none. Type 12, for example, must answer true for category 2
    // and false for the others.
    for (int type = 0; type <= 20; ++type) {
        Item item;
        item.type = type;
        for (int c = 0; c < WardrobeLayer::kCategoryCount; ++c)
            EXPECT_EQ(WardrobeLayer::itemMatchesCategory(&item, c), c == expected[type]) << type << " " << c;
    }
    // Type 21 is the first one past the table. It belongs to no category, and neither does a null
    // item.
    Item odd;
    odd.type = 21;
    for (int c = 0; c < WardrobeLayer::kCategoryCount; ++c)
        EXPECT_FALSE(WardrobeLayer::itemMatchesCategory(&odd, c));
    EXPECT_FALSE(WardrobeLayer::itemMatchesCategory(nullptr, 0));
}

// From three items on there are five slots: the current item, the next three, and last the one
// before the current. For 7 items at 3 that is 3, 4, 5, 6 and then 2. With three items the same
// rule repeats some: at 2 it gives 2, 0, 1, 2, 1. With fewer than three, each item gets one slot
// and nothing repeats.
TEST(WardrobeRules, SlotsWrapAround) {
    struct Case {
        int count, current;
        std::vector<int> slots;
    };
    const Case cases[] = {
        {0, 0, {}},
        {1, 0, {0}},
        {2, 0, {0, 1}},
        {2, 1, {1, 0}},
        {3, 0, {0, 1, 2, 0, 2}},
        {3, 2, {2, 0, 1, 2, 1}},
        {5, 0, {0, 1, 2, 3, 4}},
        {5, 4, {4, 0, 1, 2, 3}},
        {7, 3, {3, 4, 5, 6, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WardrobeLayer::slotIndices(c.count, c.current), c.slots) << c.count << " @" << c.current;
}

TEST_F(WardrobeTest, EmptyCategoryShowsShadowedTextAndGreyArrows) {
    for (auto size : {engine::Size(480, 320), engine::Size(1024, 768)}) {
        useWindow(size.width, size.height);
        WardrobeLayer& w = open();
        EXPECT_TRUE(w.categoryItems.empty());
        const std::string text = this->text("Wardrobe_No_Items");
        // The message is drawn as two labels with the same text, one of them black as the shadow,
        // hence two labels and exactly one black one.
        EXPECT_EQ(countLabels(w.itemStrip.get(), text), 2);
        int shadows = 0;
        for (engine::Label* l : findAll<engine::Label>(w.itemStrip.get()))
            if (l->getString() == text)
                shadows += l->getColor().r == 0 && l->getColor().g == 0 && l->getColor().b == 0;
        EXPECT_EQ(shadows, 1);
        EXPECT_FALSE(w.leftArrow->isEnabled());
        EXPECT_FALSE(w.rightArrow->isEnabled());
        EXPECT_TRUE(w.itemMenus.empty());
        // Both arrows lie wholly inside the window.
        for (engine::MenuItem* arrow : {static_cast<engine::MenuItem*>(w.leftArrow.get()),
                                        static_cast<engine::MenuItem*>(w.rightArrow.get())}) {
            // The arrow's right edge in its own coordinates, converted to window coordinates so
            // that parent offsets and scales count; half a point is allowed for rounding.
            engine::Vec2 right = arrow->convertToWorldSpace({arrow->getContentSize().width, 0});
            EXPECT_LE(right.x, size.width + 0.5f);
        }
        EXPECT_FALSE(screenshot("wardrobe_empty_" + windowName()).empty());
        wardrobe->removeFromParent();
        wardrobe = nullptr;
    }
}

TEST_F(WardrobeTest, TapWearsAndTapAgainTakesOff) {
    // Style 1 rather than the default 0, so that a frame name built without regard to the bought
    // style would not match.
    const std::string hair = buyType(kItemHair, 1);
    ASSERT_FALSE(hair.empty());
    WardrobeLayer& w = open();
    ASSERT_EQ(w.slotSprites.size(), 1u);
    EXPECT_EQ(w.tickSprites[0]->getOpacity(), 0);

    EXPECT_TRUE(log.contains("#DBG_WARDROBE: Plist: " + ItemPictures::shopSheet(hair)));
    EXPECT_TRUE(log.contains("#DBG_WARDROBE: item 0 sprite is '" + ItemPictures::shopFrame(hair, 1) + "'"));
    EXPECT_EQ(w.slotSprites[0]->frameName(), ItemPictures::shopFrame(hair, 1));

    tapSlot(0);
    expectWorn({hair});
    EXPECT_TRUE(dm().checkIfWearingItem(hair, 1));
    EXPECT_EQ(w.tickSprites[0]->getOpacity(), 255);
    EXPECT_EQ(w.slotSprites[0]->getOpacity(), WardrobeLayer::kWornOpacity);
    // The avatar's sprites are searched by frame name, since its body and other layers may sit
    // among them in any position.
    bool onAvatar = false;
    for (const auto& s : w.avatar->getItemSprites())
        onAvatar |= s->frameName() == ItemPictures::wornFrame(hair, 1);
    EXPECT_TRUE(onAvatar);

    tapSlot(0);
    expectWorn({});
    EXPECT_EQ(w.tickSprites[0]->getOpacity(), 0);
    EXPECT_EQ(w.slotSprites[0]->getOpacity(), 255);
}

TEST_F(WardrobeTest, WearingAnotherOfTheSameTypeMovesTheTick) {
    const std::string a = buyType(kItemHair), b = buyType(kItemHair), c = buyType(kItemHair);
    ASSERT_FALSE(c.empty());
    open();
    ASSERT_EQ(slotNames(), (std::vector<std::string>{a, b, c, a, c}));

    // Wearing does not move the current index: b stays in slot 1 and gets its tick there. Had it
    // been centred, the tick would be in the first slot.
    tapSlot(1);
    expectWorn({b});
    EXPECT_EQ(tickOpacities(), (std::vector<int>{0, 255, 0, 0, 0}));
    tapSlot(0);
    expectWorn({a});
    // The first item shows twice with three items: both copies carry the tick.
    EXPECT_EQ(tickOpacities(), (std::vector<int>{255, 0, 0, 255, 0}));
}

TEST_F(WardrobeTest, DressTakesOffTopAndPantsAndTopTakesOffDress) {
    const std::string top = buyType(kItemTop), pants = buyType(kItemPants), dress = buyType(kItemDress);
    const std::string shoe = buyType(kItemShoe);
    ASSERT_FALSE(top.empty() || pants.empty() || dress.empty() || shoe.empty());
    open();
    pressCategory(WardrobeLayer::CategoryJackets);
    tapSlot(0);
    pressCategory(WardrobeLayer::CategoryPants);
    tapSlot(0);
    pressCategory(WardrobeLayer::CategoryShoes);
    tapSlot(0);
    expectWorn({top, pants, shoe});

    pressCategory(WardrobeLayer::CategoryDresses);
    tapSlot(0);
    expectWorn({dress, shoe});
    EXPECT_EQ(tickOpacities(), (std::vector<int>{255}));

    pressCategory(WardrobeLayer::CategoryPants);
    EXPECT_EQ(tickOpacities(), (std::vector<int>{0}));  // the strip shows what is worn now
    // Putting pants on takes the dress off but does not bring back the top that the dress had
    // replaced. The shoes stay on throughout.
    tapSlot(0);
    expectWorn({pants, shoe});
    pressCategory(WardrobeLayer::CategoryDresses);
    tapSlot(0);
    pressCategory(WardrobeLayer::CategoryJackets);
    tapSlot(0);
    expectWorn({top, shoe});
}

TEST_F(WardrobeTest, HairReplacingItemsTakeOffTheHair) {
    for (const char* replacer : {"Tokyo_sweet_lady_Item01", "Rio_street_chic_Item04"}) {
        SCOPED_TRACE(replacer);
        const std::string hair = buyType(kItemHair);
        ASSERT_FALSE(hair.empty());
        ASSERT_EQ(buyNamed(replacer), replacer);
        const std::string hat = buyType(kItemHat);
        ASSERT_FALSE(hat.empty());
        open();
        tapSlot(0);
        ASSERT_EQ(worn().size(), 1u);
        // Read back rather than assumed to be `hair`: on the second pass the player owns two hair
        // items, and the first slot may show either.
        const std::string wornHair = worn()[0];
        pressCategory(WardrobeLayer::CategoryAccessories);
        // An ordinary hat leaves the hair on.
        tapNamed(hat);
        expectWorn({wornHair, hat});
        tapNamed(replacer);
        expectWorn({replacer});  // same type as the hat, and the hair goes
        for (const auto& s : wardrobe->avatar->getItemSprites())
            EXPECT_NE(s->frameName(), ItemPictures::wornFrame(wornHair, 0));
        // Both are taken off before the next pass, which otherwise would start with the replacer
        // worn and could not count on a single worn item after the first tap.
        dm().removeItemsOfType(kItemHat);
        dm().removeItemsOfType(kItemHair);
        wardrobe->removeFromParent();
        wardrobe = nullptr;
    }
}

TEST_F(WardrobeTest, ArrowsBrowseWithWrapAroundAndSlideIn) {
    const std::string a = buyType(kItemShoe), b = buyType(kItemShoe), c = buyType(kItemShoe);
    ASSERT_FALSE(c.empty());
    WardrobeLayer& w = open();
    pressCategory(WardrobeLayer::CategoryShoes);
    EXPECT_TRUE(w.leftArrow->isEnabled());
    EXPECT_TRUE(w.rightArrow->isEnabled());

    // No time runs between the tap and the next checks, so they see the start of the slide: the
    // strip is displaced by 87 towards the side the new item comes from, and item taps are locked
    // until it is back at 0.
    tap(w.rightArrow.get());
    EXPECT_FALSE(w.itemInteractionAllowed);
    EXPECT_NEAR(w.itemStrip->getPositionX(), 87, 0.01);
    runFor(0.2);
    EXPECT_NEAR(w.itemStrip->getPositionX(), 0, 0.01);
    EXPECT_TRUE(w.itemInteractionAllowed);
    EXPECT_EQ(slotNames(), (std::vector<std::string>{b, c, a, b, a}));
    pressArrow(w.rightArrow.get());
    pressArrow(w.rightArrow.get());
    EXPECT_EQ(current(), 0);
    EXPECT_EQ(slotNames(), (std::vector<std::string>{a, b, c, a, c}));

    tap(w.leftArrow.get());
    EXPECT_NEAR(w.itemStrip->getPositionX(), -87, 0.01);
    runFor(0.2);
    EXPECT_EQ(current(), 2);
    EXPECT_EQ(slotNames(), (std::vector<std::string>{c, a, b, c, b}));

    // Each category keeps its own index while the screen lives.
    pressCategory(WardrobeLayer::CategoryHair);
    pressCategory(WardrobeLayer::CategoryShoes);
    EXPECT_EQ(current(), 2);

    // Only the centred slot and the two to its right take taps.
    for (size_t j = 0; j < w.itemMenus.size(); ++j)
        for (const auto& child : w.itemMenus[j]->getChildren()) {
            auto* m = dynamic_cast<engine::MenuItem*>(child.get());
            if (m) {
                EXPECT_EQ(m->isEnabled(), j < 3) << j;
            }
        }
}

TEST_F(WardrobeTest, HeldArrowRepeatsUntilReleased) {
    // Six items leave room for the index to climb to 5 before it wraps to 0, so the repeated steps
    // can be read off as a plain number.
    for (int i = 0; i < 6; ++i) ASSERT_FALSE(buyType(kItemShoe).empty());
    WardrobeLayer& w = open();
    pressCategory(WardrobeLayer::CategoryShoes);
    engine::Vec2 at = centreOf(w.rightArrow.get());
    // The touch is sent by hand because tap() would also release it. The press alone moves the
    // index to 1; the hold then has to add at least two more steps.
    engine::Director::getInstance().dispatchTouchesBegan({{7, at}});
    runFor(0.1);
    EXPECT_EQ(current(), 1);  // fired on press
    runFor(0.5);              // repeats after the hold delay
    const int held = current();
    EXPECT_GE(held, 3);
    engine::Director::getInstance().dispatchTouchesEnded({{7, at}});
    runFor(1.0);
    EXPECT_EQ(current(), held);
}

TEST_F(WardrobeTest, SwipeBrowsesAndDoesNotWearATapWears) {
    for (int i = 0; i < 4; ++i) ASSERT_FALSE(buyType(kItemPants).empty());
    WardrobeLayer& w = open();
    pressCategory(WardrobeLayer::CategoryPants);
    auto& d = engine::Director::getInstance();
    // Taken once and reused: after each slide the strip is back at its resting place, so the same
    // point lies on the centred card every time.
    engine::Vec2 start = centreOf(w.slotSprites[0].get());

    // Right-to-left over a card: the next item, nothing worn.
    d.dispatchTouchesBegan({{3, start}});
    d.dispatchTouchesMoved({{3, start + engine::Vec2(-40, 0)}});
    d.dispatchTouchesEnded({{3, start + engine::Vec2(-80, 0)}});
    runFor(0.2);
    EXPECT_EQ(current(), 1);
    expectWorn({});
    // Left-to-right: back.
    d.dispatchTouchesBegan({{3, start}});
    d.dispatchTouchesMoved({{3, start + engine::Vec2(40, 0)}});
    d.dispatchTouchesEnded({{3, start + engine::Vec2(80, 0)}});
    runFor(0.2);
    EXPECT_EQ(current(), 0);
    // Too short to be a swipe, too long to be a tap: nothing.
    d.dispatchTouchesBegan({{3, start}});
    d.dispatchTouchesMoved({{3, start + engine::Vec2(-30, 0)}});
    d.dispatchTouchesEnded({{3, start + engine::Vec2(-30, 0)}});
    runFor(0.2);
    EXPECT_EQ(current(), 0);
    expectWorn({});
    // A tap wears the centred item.
    tapSlot(0);
    expectWorn({w.categoryItems[0]->name});
}

TEST_F(WardrobeTest, TwoItemsNeitherArrowsNorSwipesBrowse) {
    const std::string a = buyType(kItemDress), b = buyType(kItemDress);
    ASSERT_FALSE(b.empty());
    WardrobeLayer& w = open();
    pressCategory(WardrobeLayer::CategoryDresses);
    EXPECT_EQ(slotNames(), (std::vector<std::string>{a, b}));
    EXPECT_FALSE(w.leftArrow->isEnabled());
    EXPECT_FALSE(w.rightArrow->isEnabled());
    // Called directly, past the disabled button, so the handler itself has to refuse to browse two
    // items.
    w.rightButtonPressed();
    engine::Vec2 start = centreOf(w.slotSprites[0].get());
    engine::Director::getInstance().dispatchTouchesBegan({{3, start}});
    engine::Director::getInstance().dispatchTouchesEnded({{3, start + engine::Vec2(-100, 0)}});
    runFor(0.2);
    EXPECT_EQ(current(), 0);
    EXPECT_EQ(slotNames(), (std::vector<std::string>{a, b}));
    // The second card takes taps too.
    tapSlot(1);
    expectWorn({b});
}

TEST_F(WardrobeTest, SkinToneCyclesThroughSixAndIsSaved) {
    WardrobeLayer& w = open();
    ASSERT_EQ(dm().getThePlayer()->bodyType, 1);
    // Body types run from 0 to 5. Starting at 1, the sixth press wraps through 0 back to 1.
    const int expected[] = {2, 3, 4, 5, 0, 1};
    for (int next : expected) {
        tap(w.bodyTypeButton.get());
        runFor(0.05);
        EXPECT_EQ(dm().getThePlayer()->bodyType, next);
        EXPECT_EQ(findSprite(w.bodyTypeButton.get(), ItemPictures::raceChangeButton(next, false)) != nullptr,
                  true)
            << next;
        EXPECT_EQ(w.avatar->getBodySprite()->textureName(), ItemPictures::bodyPicture(next));
    }
}

TEST_F(WardrobeTest, CategoryButtonHighlightFollowsTheChoice) {
    WardrobeLayer& w = open();
    EXPECT_EQ(findSprite(w.categoryButtons[0].get(), "wardrobe_icon_hair_selected.png") != nullptr, true);
    pressCategory(WardrobeLayer::CategoryDresses);
    EXPECT_EQ(w.currentCategory, WardrobeLayer::CategoryDresses);
    // Index 5 is the dresses category chosen above: its button must show the selected picture and
    // the other buttons their plain one.
    for (int i = 0; i < WardrobeLayer::kCategoryCount; ++i)
        EXPECT_NE(findSprite(w.categoryButtons[static_cast<size_t>(i)].get(),
                             ItemPictures::wardrobeCategoryIcon(i, i == 5)),
                  nullptr)
            << i;
}

TEST_F(WardrobeTest, NothingAnswersBeforeTheCurtainOpens) {
    const std::string hair = buyType(kItemHair);
    wardrobe = WardrobeLayer::makeLoading();
    scene->addChild(wardrobe, 90);
    EXPECT_FALSE(wardrobe->getControlsOn());
    // The handlers are called directly, with no time run since the layer was added, so it is their
    // own check of the controls that has to hold the action back.
    wardrobe->wearButtonPressed(findItem(wardrobe->itemMenus[0].get(), 0));
    wardrobe->bodyTypeButtonPressed();
    expectWorn({});
    EXPECT_EQ(dm().getThePlayer()->bodyType, 1);
}

TEST_F(WardrobeTest, WidePicturesAreCutToTheCardCentred) {
    engine::Image image;
    ASSERT_TRUE(image.assign(256, 256, std::vector<uint8_t>(256 * 256 * 4, 255)));
    auto texture = engine::Texture::createWithImage(image, "wide.png", 1.0f);
    ASSERT_TRUE(texture);
    struct Case {
        bool rotated;
        engine::Rect frame;
        float limit;
        engine::Rect expected;
        bool cut;
    };
    // The excess is cut equally from both sides: 100 wide with a limit of 96 loses 4, so x goes
    // from 10 to 12. A rotated frame lies on its side in the sheet, so its width runs along y
    // there and y goes from 20 to 22, while the rectangle still states width and height unrotated.
    const Case cases[] = {
        {false, {10, 20, 100, 60}, 96, {12, 20, 96, 60}, true},
        {true, {10, 20, 100, 60}, 96, {10, 22, 96, 60}, true},
        {false, {10, 20, 96, 60}, 96, {10, 20, 96, 60}, false},  // exactly the limit: kept
        {false, {0, 0, 50, 50}, 96, {0, 0, 50, 50}, false},
    };
    for (const Case& c : cases) {
        // The frame has an offset and a larger untrimmed size of 120 by 80, as trimmed sheet
        // frames do. After a cut the sprite's content width must be the limit, not the 120.
        auto frame = engine::SpriteFrame::create(texture, c.frame, c.rotated, {3, -2}, {120, 80});
        auto sprite = engine::Sprite::createWithSpriteFrame(frame);
        EXPECT_EQ(WardrobeLayer::cropToWidth(sprite.get(), c.limit), c.cut);
        auto shown = sprite->getSpriteFrame();
        EXPECT_EQ(shown->getRect().origin.x, c.expected.origin.x);
        EXPECT_EQ(shown->getRect().origin.y, c.expected.origin.y);
        EXPECT_EQ(shown->getRect().size.width, c.expected.size.width);
        EXPECT_EQ(shown->getRect().size.height, c.expected.size.height);
        EXPECT_EQ(shown->isRotated(), c.rotated);
        if (c.cut) {
            EXPECT_EQ(sprite->getContentSize().width, c.limit);
        }
    }
    EXPECT_FALSE(WardrobeLayer::cropToWidth(nullptr, 96));
    // A sprite without a picture has nothing to cut and, like null, answers false.
    auto bare = engine::Sprite::create();
    EXPECT_FALSE(WardrobeLayer::cropToWidth(bare.get(), 96));
}

TEST_F(WardrobeTest, TShirtCardShowsTheTintedShirtWithItsDesign) {
    const std::string shirt = buy([](const Item& i) { return ItemPictures::isTShirt(i.name); }, 3);
    ASSERT_FALSE(shirt.empty());
    // The designer stores the colour; the free purchase above gave white, so paint it.
    dm().getBoughtItems().back()->colour = 0x3366cc;
    WardrobeLayer& w = open();
    pressCategory(WardrobeLayer::CategoryJackets);
    ASSERT_EQ(w.slotSprites.size(), 1u);
    engine::Sprite* picture = w.slotSprites[0].get();
    auto endsWith = [](const std::string& s, const std::string& tail) {
        // Full path or plain name, depending on whether the texture cache had it already.
        return s == tail || (s.size() > tail.size() &&
                             s.compare(s.size() - tail.size() - 1, tail.size() + 1, "/" + tail) == 0);
    };
    EXPECT_TRUE(endsWith(picture->textureName(), ItemPictures::tshirtWornPicture(shirt)))
        << picture->textureName();
    EXPECT_EQ(picture->getColor().r, 0x33);
    EXPECT_EQ(picture->getColor().g, 0x66);
    EXPECT_EQ(picture->getColor().b, 0xcc);
    ASSERT_EQ(picture->getChildren().size(), 1u);
    auto* design = dynamic_cast<engine::Sprite*>(picture->getChildren()[0].get());
    ASSERT_NE(design, nullptr);
    EXPECT_TRUE(endsWith(design->textureName(), ItemPictures::tshirtDesignPicture(3, false)))
        << design->textureName();
    // The design stays centred on the shirt, cut or not.
    EXPECT_NEAR(design->getPositionX(), picture->getContentSize().width / 2, 0.5);
    EXPECT_NEAR(design->getPositionY(), picture->getContentSize().height / 2, 0.5);
    tapSlot(0);
    expectWorn({shirt});
    // The same sprite is read again after the tap, so wearing has to dim the existing card picture
    // rather than rebuild the strip.
    EXPECT_EQ(picture->getOpacity(), WardrobeLayer::kWornOpacity);
    EXPECT_FALSE(screenshot("wardrobe_tshirt_" + windowName()).empty());
}

TEST_F(WardrobeTest, PicturesFitTheirCards) {
    // Every shop picture of the world's first items of each category, centred in its card.
    for (int type : {kItemHair, kItemShoe, kItemDress, kItemPants, kItemTop, kItemBag})
        for (int i = 0; i < 3; ++i) buyType(type);
    WardrobeLayer& w = open();
    for (int c = 0; c < WardrobeLayer::kCategoryCount; ++c) {
        pressCategory(c);
        for (size_t j = 0; j < w.slotSprites.size(); ++j) {
            // Cards are looked up by item index, not by slot number, so the slot's entry in
            // slotItems is used.
            engine::MenuItem* card = findItem(w.itemMenus[j].get(), w.slotItems[j]);
            ASSERT_NE(card, nullptr);
            // The picture may fill 96 hundredths of the card's width as scaled: a card 100 wide at
            // scale 1 allows 96.
            const float limit = card->getContentSize().width * card->getScale() * 0.96f;
            EXPECT_LE(w.slotSprites[j]->getSpriteFrame()->getRect().size.width, limit + 0.01f)
                << w.categoryItems[static_cast<size_t>(w.slotItems[j])]->name;
        }
    }
}

TEST_F(WardrobeTest, BackAndCameraRouteThroughTheApplication) {
    runGameScene();
    auto street = engine::make<StandInStreet>();
    street->init();
    app->gameScene->currentLayer = street;
    app->gameScene->addChild(street);

    auto openWardrobe = [&] {
        auto w = WardrobeLayer::makeLoading();
        street->open = w;
        street->addChild(w, 90);
        runFor(1.5);
        // A plain pointer, good until the exit has run: the route removes the screen, so `w` is
        // not used again after the wait until it is reassigned.
        return w.get();
    };
    // The route removes the screen from inside its own exit step.
    WardrobeLayer* w = openWardrobe();
    tap(findItem(w, WardrobeLayer::kBackTag));
    // The controls go off at the press, before the closing animation has run, which is what makes
    // the second camera press below have no effect.
    EXPECT_FALSE(w->getControlsOn());
    runFor(1.2);
    EXPECT_EQ(street->leftWardrobe, 1);
    EXPECT_EQ(street->toPhotoshoot, 0);
    EXPECT_EQ(street->open, nullptr);

    w = openWardrobe();
    tap(findItem(w, WardrobeLayer::kCameraTag));
    tap(findItem(w, WardrobeLayer::kCameraTag));  // a second press while closing is ignored
    runFor(1.2);
    EXPECT_EQ(street->toPhotoshoot, 1);
    EXPECT_EQ(street->leftWardrobe, 1);

    // The back key, forwarded by the street.
    w = openWardrobe();
    w->doBackKeyAction();
    runFor(1.2);
    EXPECT_EQ(street->leftWardrobe, 2);
    EXPECT_EQ(street->open, nullptr);
    app->gameScene->currentLayer = nullptr;
}

TEST_F(WardrobeTest, ScreenshotsOfTheStripWithWornTicksAndTheDressedAvatar) {
    // Five dresses fill the five slots without repeats, so the worn one carries exactly one tick.
    for (int i = 0; i < 5; ++i) buyType(kItemDress);
    const std::string hair = buyType(kItemHair), shoe = buyType(kItemShoe);
    for (auto size : {engine::Size(480, 320), engine::Size(1024, 768)}) {
        useWindow(size.width, size.height);
        WardrobeLayer& w = open();
        pressCategory(WardrobeLayer::CategoryHair);
        tapSlot(0);
        pressCategory(WardrobeLayer::CategoryShoes);
        tapSlot(0);
        pressCategory(WardrobeLayer::CategoryDresses);
        ASSERT_EQ(w.slotSprites.size(), 5u);
        tapSlot(1);
        EXPECT_EQ(tickOpacities(), (std::vector<int>{0, 255, 0, 0, 0}));
        EXPECT_FALSE(screenshot("wardrobe_strip_" + windowName()).empty());
        wardrobe->removeFromParent();
        wardrobe = nullptr;
        // These calls take the items off but leave them owned: the second window size again finds
        // five dresses. Without them the first tap there would take the hair off instead of
        // putting it on.
        dm().removeItemsOfType(kItemDress);
        dm().removeItemsOfType(kItemHair);
        dm().removeItemsOfType(kItemShoe);
    }
}

}  // namespace
