// Menus through the touch dispatcher: selection, activation, disabled items, touch passing and
// press-and-hold repeats on the virtual frame clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "engine/FileUtils.h"
#include "engine/ImageCodecs.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "widget_fixture.h"

using namespace engine;
using engine::widgettest::RecordingLayer;

namespace {

// Sends touches through the director to menus in a running scene and checks which item callbacks
// ran. button() makes items that count into the shared map fired, menuAtOrigin() puts them in the
// scene so that item and window coordinates agree, and the recording layer far behind shows which
// touches got past the menu. Hold-to-repeat tests also move time forward with tick(). Other tests
// skip touches and check alignment, or the pictures and labels that items show for their state.
class MenuTest : public engine::widgettest::WidgetTest {
  protected:
    void SetUp() override {
        // Must come first: it creates the scene that the layer is added to.
        WidgetTest::SetUp();
        below = make<RecordingLayer>();
        below->init();
        scene->addChild(below, -10);
    }
    // A 100 x 40 button centred at `pos` in its menu that counts its activations by name.
    RefPtr<MenuItem> button(const std::string& name, Vec2 pos) {
        // The name is copied into the callback because the reference ends with this call, while
        // the callback lives as long as the item.
        RefPtr<MenuItem> item = MenuItem::create([this, name](MenuItem*) { ++fired[name]; });
        item->setContentSize({100, 40});
        item->setPosition(pos);
        return item;
    }
    // A menu placed at the origin, so item positions are window positions.
    template <class M = Menu>
    RefPtr<M> menuAtOrigin(std::vector<RefPtr<MenuItem>> items) {
        RefPtr<M> menu = M::create(std::move(items));
        // A new menu sits at the window centre; without this line item positions would be offset
        // by (240, 160).
        menu->setPosition(Vec2(0, 0));
        scene->addChild(menu);
        return menu;
    }
    RefPtr<RecordingLayer> below;
    // Reading a name that has not fired inserts a 0, so tests can check for silence without
    // looking the name up first.
    std::map<std::string, int> fired;
};

TEST_F(MenuTest, StartsAtTheWindowCentreSoAnItemAtItsOriginIsCentred) {
    RefPtr<Menu> menu = Menu::create({button("a", {0, 0})});
    scene->addChild(menu);
    EXPECT_EQ(menu->getPosition(), Vec2(240, 160));
    tap({240, 160});
    EXPECT_EQ(fired["a"], 1);
}

TEST_F(MenuTest, TapActivatesTheItemUnderTheFingerAndSwallowsTheTouch) {
    menuAtOrigin({button("a", {100, 100}), button("b", {300, 100})});
    // With the position at its centre, "a" covers x 50 to 150 and y 80 to 120, so (120, 110) is
    // inside it and well clear of "b", which starts at x 250.
    tap({120, 110});
    EXPECT_EQ(fired["a"], 1);
    EXPECT_EQ(fired["b"], 0);
    EXPECT_EQ(below->began, 0);
    // Beside every item: the menu does not claim it, the layer behind gets it.
    tap({200, 250});
    EXPECT_EQ(fired["a"] + fired["b"], 1);
    EXPECT_EQ(below->began, 1);
}

TEST_F(MenuTest, SelectionFollowsTheFingerAndTheItemUnderItOnLiftIsActivated) {
    auto a = button("a", {100, 100}), b = button("b", {300, 100});
    RefPtr<Menu> menu = menuAtOrigin({a, b});
    down({100, 100});
    EXPECT_TRUE(a->isSelected());
    move({300, 100});
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    EXPECT_EQ(menu->getSelectedItem(), b.get());
    up({300, 100});
    EXPECT_FALSE(b->isSelected());
    // The item pressed first does not fire; what counts is the item under the finger when it
    // lifts.
    EXPECT_EQ(fired["a"], 0);
    EXPECT_EQ(fired["b"], 1);
}

TEST_F(MenuTest, LiftingAwayFromEveryItemActivatesNothing) {
    auto a = button("a", {100, 100});
    menuAtOrigin({a});
    down({100, 100});
    // y 250 is far above the item's top edge at 120.
    move({100, 250});
    EXPECT_FALSE(a->isSelected());
    up({100, 250});
    EXPECT_EQ(fired["a"], 0);
}

TEST_F(MenuTest, DisabledItemsIgnoreTouchesAndLetThemThrough) {
    auto a = button("a", {100, 100}), b = button("b", {300, 100});
    menuAtOrigin({a, b});
    a->setEnabled(false);
    tap({100, 100});
    EXPECT_EQ(fired["a"], 0);
    // With no enabled item under the finger the menu does not claim the touch, so the layer behind
    // receives it.
    EXPECT_EQ(below->began, 1);
    // Sliding from an enabled item onto a disabled one deselects; nothing fires.
    down({300, 100});
    move({100, 100});
    EXPECT_EQ(b->isSelected(), false);
    up({100, 100});
    EXPECT_EQ(fired["a"] + fired["b"], 0);
    // A disabled item's callback cannot be forced either.
    a->activate();
    EXPECT_EQ(fired["a"], 0);
}

TEST_F(MenuTest, HiddenOrDisabledMenusAndHiddenAncestorsTakeNoTouches) {
    RefPtr<Node> holder = make<Node>();
    scene->addChild(holder);
    RefPtr<Menu> menu = Menu::create({button("a", {100, 100})});
    menu->setPosition(Vec2());
    holder->addChild(menu);

    struct Case {
        const char* what;
        std::function<void(bool)> set;
    } cases[] = {
        {"menu disabled", [&](bool off) { menu->setEnabled(!off); }},
        {"menu hidden", [&](bool off) { menu->setVisible(!off); }},
        {"ancestor hidden", [&](bool off) { holder->setVisible(!off); }},
    };
    for (auto& c : cases) {
        c.set(true);
        tap({100, 100});
        EXPECT_EQ(fired["a"], 0) << c.what;
        // Undone before the next case, so that each round has a single reason for the menu to
        // ignore the tap.
        c.set(false);
    }
    // Shows that the zeros above came from the switches: the same tap works once they are all
    // back.
    tap({100, 100});
    EXPECT_EQ(fired["a"], 1);
}

TEST_F(MenuTest, AMenuInsideADisabledItemIsInert) {
    // The money button: a "+" menu inside a menu item.
    auto outer = button("outer", {240, 160});
    menuAtOrigin({outer});
    RefPtr<Menu> inner = Menu::create({button("plus", {0, 0})});
    // (50, 20) is the middle of the 100 x 40 outer item measured from its lower left corner, so
    // "plus" ends up at (240, 160) in the window.
    inner->setPosition(Vec2(50, 20));
    outer->addChild(inner);
    outer->setEnabled(false);
    tap({240, 160});
    EXPECT_EQ(fired["plus"], 0);
    outer->setEnabled(true);
    tap({240, 160});
    EXPECT_EQ(fired["plus"], 1);  // the inner menu is in front of its item
}

TEST_F(MenuTest, TheFrontMostItemWins) {
    auto back = button("back", {100, 100}), front = button("front", {110, 100});
    RefPtr<Menu> menu = menuAtOrigin({back});
    // The two items overlap from x 60 to 150, and the tap at 105 lies in both. The z order of 5
    // puts this one in front.
    menu->addChild(front, 5);
    tap({105, 100});
    EXPECT_EQ(fired["front"], 1);
    EXPECT_EQ(fired["back"], 0);
}

TEST_F(MenuTest, ACallbackMayRemoveItsOwnMenu) {
    RefPtr<Menu> menu;
    // Captures menu by reference because it is assigned only further down. The callback drops the
    // test's reference while the touch is still being handled, so the menu code must not depend on
    // outside owners during activation.
    RefPtr<MenuItem> item = MenuItem::create([&](MenuItem*) {
        ++fired["gone"];
        // Has to precede the line that clears menu, since the call goes through that pointer.
        menu->removeFromParent();
        menu = nullptr;
    });
    item->setContentSize({100, 40});
    item->setPosition({100, 100});
    menu = menuAtOrigin({item});
    // Leaves the item to its menu; a reference held here would keep it alive and weaken the test.
    item = nullptr;
    tap({100, 100});
    EXPECT_EQ(fired["gone"], 1);
    tap({100, 100});
    EXPECT_EQ(fired["gone"], 1);
}

TEST_F(MenuTest, TouchPassingMenuLetsTheLayerBelowSeeTheTouchToo) {
    menuAtOrigin<TouchPassingMenu>({button("card", {240, 160})});
    tap({240, 160});
    EXPECT_EQ(fired["card"], 1);
    EXPECT_EQ(below->began, 1);
    EXPECT_EQ(below->ended, 1);
}

TEST_F(MenuTest, TouchPassingMenuTreatsASwipeAsNoTap) {
    auto card = button("card", {240, 160});
    RefPtr<TouchPassingMenu> menu = menuAtOrigin<TouchPassingMenu>({card});
    // The swipe below goes 40 away from its start, beyond this limit. Coming back to within 5 does
    // not revive the tap. The wobble of (6, 3) is a distance of about 6.7 and stays inside.
    menu->setTapTolerance(10);
    // A swipe that ends back on the card: the layer below gets the whole swipe, the card nothing.
    down({240, 160});
    move({200, 160});
    EXPECT_FALSE(card->isSelected());
    move({245, 160});
    up({245, 160});
    EXPECT_EQ(fired["card"], 0);
    EXPECT_EQ(below->began, 1);
    // Both moves reach the layer, including the one that returns to the card.
    EXPECT_EQ(below->moved, 2);
    EXPECT_EQ(below->ended, 1);
    // A small wobble stays a tap.
    down({240, 160});
    move({246, 163});
    up({246, 163});
    EXPECT_EQ(fired["card"], 1);
}

class PressAndHoldTest : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        arrow = button("arrow", {100, 100});
        menu = menuAtOrigin<PressAndHoldMenu>({arrow});
        menu->setHoldDelay(0.4f);
        menu->setRepeatInterval(0.15f);
    }
    RefPtr<MenuItem> arrow;
    RefPtr<PressAndHoldMenu> menu;
};

TEST_F(PressAndHoldTest, FiresOnPressThenAfterTheDelayThenEveryInterval) {
    down({100, 100});
    // Unlike a plain menu, this one fires on touch down, before any time has passed.
    EXPECT_EQ(fired["arrow"], 1);
    // 0.1 s frames: repeats at 0.4, 0.55, 0.70, 0.85 s.
    const int expected[] = {1, 1, 1, 2, 2, 3, 4, 4, 5, 6};
    for (int frame = 0; frame < 10; ++frame) {
        tick(0.1f);
        EXPECT_EQ(fired["arrow"], expected[frame]) << "after " << (frame + 1) * 0.1 << " s";
    }
    up({100, 100});
    EXPECT_EQ(fired["arrow"], 6);  // lifting does not fire again
    tick(0.1f, 10);
    EXPECT_EQ(fired["arrow"], 6);
}

TEST_F(PressAndHoldTest, AShortTapFiresOnce) {
    down({100, 100});
    tick(0.1f);
    up({100, 100});
    // Longer than the hold delay, so a timer still running after the lift would show up as a
    // second shot.
    tick(1.0f);
    EXPECT_EQ(fired["arrow"], 1);
    // The next press fires at once again.
    down({100, 100});
    EXPECT_EQ(fired["arrow"], 2);
    up({100, 100});
}

TEST_F(PressAndHoldTest, NoRepeatsWhileTheFingerIsOffTheItem) {
    down({100, 100});
    move({100, 250});
    // A full second off the item, enough for several repeats had the timer kept firing.
    tick(0.1f, 10);
    EXPECT_EQ(fired["arrow"], 1);
    // Back on it: repeats resume after a fresh delay, without an extra shot.
    move({100, 100});
    EXPECT_EQ(fired["arrow"], 1);
    // Four frames make up exactly the 0.4 s hold delay, counted from the return and not from the
    // first press.
    tick(0.1f, 4);
    EXPECT_EQ(fired["arrow"], 2);
    up({100, 100});
}

TEST_F(PressAndHoldTest, StopsWhenTheItemIsDisabledWhileHeld) {
    down({100, 100});
    // Gets past the hold delay to the first repeat, so the item is disabled while repeats are
    // running.
    tick(0.1f, 4);
    EXPECT_EQ(fired["arrow"], 2);
    arrow->setEnabled(false);
    tick(0.1f, 10);
    EXPECT_EQ(fired["arrow"], 2);
    up({100, 100});
}

TEST_F(MenuTest, AlignsItemsAroundTheMenuOrigin) {
    auto a = button("a", {}), b = button("b", {}), c = button("c", {});
    // Sizes must be set before aligning, because positions are worked out from them during the
    // call. Each later align call replaces the positions of the one before.
    b->setContentSize({50, 20});
    RefPtr<Menu> menu = Menu::create({a, b, c});
    menu->alignItemsVertically(10);
    // Heights 40 + 20 + 40 + 2 gaps of 10 = 120, centred on 0.
    EXPECT_EQ(a->getPosition(), Vec2(0, 40));
    // From the top at 60, a takes 60 to 20, b 10 to -10 and c -20 to -60, and each position is the
    // middle of its span.
    EXPECT_EQ(b->getPosition(), Vec2(0, 0));
    EXPECT_EQ(c->getPosition(), Vec2(0, -40));
    menu->alignItemsHorizontally(10);
    // Widths 100 + 50 + 100 + 20 = 270.
    EXPECT_EQ(a->getPosition(), Vec2(-85, 0));
    EXPECT_EQ(b->getPosition(), Vec2(0, 0));
    EXPECT_EQ(c->getPosition(), Vec2(85, 0));
    // The list gives the number of items per row. The first row is 100 + 10 + 50 = 160 wide and
    // starts at -80, which puts a at -30 and b, from 30 to 80, at 55.
    menu->alignItemsInColumns({2, 1}, 10);
    // Row heights 40 and 40: rows centred at y = 25 and -25; row 0 holds a, b side by side.
    EXPECT_EQ(a->getPosition(), Vec2(-30, 25));
    EXPECT_EQ(b->getPosition(), Vec2(55, 25));
    EXPECT_EQ(c->getPosition(), Vec2(0, -25));
    // Here the list gives the items per column. The second column runs from 35 down to -35: b
    // takes 35 to 15 and c 5 to -35, hence 25 and -15.
    menu->alignItemsInRows({1, 2}, 10);
    // Column widths 100 and 100: columns at x = -55 and 55; column 1 holds b (20 high) above
    // c (40 high), 70 in all.
    EXPECT_EQ(a->getPosition(), Vec2(-55, 0));
    EXPECT_EQ(b->getPosition(), Vec2(55, 25));
    EXPECT_EQ(c->getPosition(), Vec2(55, -15));
}

}  // namespace

namespace {

// A texture made in memory, so tests that only care about picture size need no file.
RefPtr<Texture> plainTexture(int w, int h) {
    Image img(w, h);
    return Texture::createWithImage(std::move(img), "", 1);
}

TEST_F(MenuTest, SpriteItemsShowThePictureOfTheirState) {
    RefPtr<Sprite> normal = Sprite::createWithTexture(plainTexture(80, 30));
    RefPtr<Sprite> pressed = Sprite::createWithTexture(plainTexture(80, 30));
    RefPtr<Sprite> grey = Sprite::createWithTexture(plainTexture(80, 30));
    RefPtr<MenuItemSprite> item = MenuItemSprite::create(normal, pressed, grey);
    EXPECT_EQ(item->getContentSize(), Size(80, 30));
    // Joins the names of the visible pictures, so two showing at once would give "normalselected"
    // and fail the comparison.
    auto shown = [&] {
        std::string s;
        if (normal->isVisible()) s += "normal";
        if (pressed->isVisible()) s += "selected";
        if (grey->isVisible()) s += "disabled";
        return s;
    };
    EXPECT_EQ(shown(), "normal");
    item->selected();
    EXPECT_EQ(shown(), "selected");
    item->unselected();
    item->setEnabled(false);
    EXPECT_EQ(shown(), "disabled");
    item->setEnabled(true);
    EXPECT_EQ(shown(), "normal");

    // Without a selected picture the normal one stays up while pressed.
    RefPtr<MenuItemSprite> single = MenuItemSprite::create(Sprite::createWithTexture(plainTexture(10, 10)));
    single->selected();
    EXPECT_TRUE(single->getNormalImage()->isVisible());
}

TEST_F(MenuTest, TintAndOpacityReachTheItemsPictures) {
    RefPtr<MenuItemSprite> item = MenuItemSprite::create(Sprite::createWithTexture(plainTexture(80, 30)));
    RefPtr<Menu> menu = menuAtOrigin({item});
    item->setColor({224, 224, 224});
    EXPECT_EQ(item->getNormalImage()->getDisplayedColor(), (Color3B{224, 224, 224}));
    menu->setColor({100, 100, 100});  // the loading box greys its whole menu
    menu->setOpacity(128);
    EXPECT_EQ(item->getNormalImage()->getDisplayedOpacity(), 128);
    // The menu's tint combines with the item's own 224 instead of replacing it; the test asks only
    // for something darker, not for an exact product.
    EXPECT_LT(item->getNormalImage()->getDisplayedColor().r, 224);
}

TEST_F(MenuTest, ImageItemsFindSheetFramesAndSurviveMissingPictures) {
    // The frame covers 40 x 20 of a 64 x 64 texture, so the item's size below shows that the
    // frame's rectangle is used and not the whole texture.
    SpriteFrameCache::getInstance().addSpriteFrame(
        SpriteFrame::create(plainTexture(64, 64), Rect(0, 0, 40, 20)), "test_arrow.png");
    RefPtr<MenuItemImage> arrow =
        MenuItemImage::create("test_arrow.png", "", "", [&](MenuItem*) { ++fired["arrow"]; });
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->getContentSize(), Size(40, 20));
    arrow->getNormalImage()->setFlipX(true);
    arrow->setNormalImageName("test_arrow.png");
    EXPECT_TRUE(arrow->getNormalImage()->isFlipX());  // a swapped picture keeps its mirroring

    // Starts after the arrow was made, so the captured lines belong to the missing picture.
    LogCapture log;
    RefPtr<MenuItemImage> broken =
        MenuItemImage::create("no_such_picture.png", "", "", [&](MenuItem*) { ++fired["broken"]; });
    ASSERT_TRUE(broken);
    EXPECT_TRUE(log.contains(kMissingResourcePrefix));
    // A missing picture still yields an item, just one with no area.
    EXPECT_EQ(broken->getContentSize(), Size(0, 0));
    // The cache is a singleton, so the test takes its own frame out again.
    SpriteFrameCache::getInstance().removeSpriteFrameByName("test_arrow.png");
}

TEST_F(MenuTest, ImageItemsLoadPictureFilesWithoutComplaint) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "trendora-widget-menu";
    std::filesystem::create_directories(dir);
    Image img(60, 24);
    ASSERT_TRUE(savePng(img, (dir / "test_button.png").string()));
    FileUtils& files = FileUtils::getInstance();
    // FileUtils is shared by the whole process; the list is kept so the added directory can be
    // dropped again at the end.
    const std::vector<std::string> roots = files.getSearchPaths();
    files.addSearchPath(dir.string(), true);
    {
        // The inner scope ends the capture and releases the item before the search paths are put
        // back and the directory is deleted.
        LogCapture log;
        RefPtr<MenuItemImage> item = MenuItemImage::create("test_button.png", "test_button.png");
        ASSERT_TRUE(item);
        EXPECT_EQ(item->getContentSize(), Size(60, 24));
        EXPECT_FALSE(log.contains(kMissingResourcePrefix)) << "a file is not a missing frame";
    }
    files.setSearchPaths(roots);
    std::filesystem::remove_all(dir);
}

TEST_F(MenuTest, LabelItemsGrowWhilePressedAndGreyOutWhenDisabled) {
    RefPtr<MenuItemLabel> item =
        MenuItemLabel::create(Label::create("Play", "Arial-BoldMT", 20), [&](MenuItem*) { ++fired["play"]; });
    item->setPosition({240, 160});
    menuAtOrigin({item});
    EXPECT_EQ(item->getContentSize(), item->getLabel()->getContentSize());
    down({240, 160});
    // The press shows as a larger scale, which must be back at exactly 1 after the lift so that
    // repeated presses do not add up.
    EXPECT_GT(item->getScale(), 1.0f);
    up({240, 160});
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f);
    EXPECT_EQ(fired["play"], 1);
    item->setEnabled(false);
    EXPECT_EQ(item->getLabel()->getColor(), (Color3B{126, 126, 126}));
    item->setEnabled(true);
    // Enabling has to undo the grey, not just accept touches again.
    EXPECT_EQ(item->getLabel()->getColor(), Color3B::white());
}

}  // namespace
