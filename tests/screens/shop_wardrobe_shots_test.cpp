// Shop window, work counter, exclusive panel and wardrobe as the player sees them, at 480x320
// and 1024x768: each state is drawn to build/screens-shots/ and its layout is held to what the
// eye checks — pictures present and inside their frames, texts inside their buttons and boxes
// in English, French and German, backgrounds covering the window without tiling seams, nothing
// important outside the view, clothes centred on the girl.
#include <algorithm>
#include <cmath>
#include <functional>

#include "../support/LayoutAudit.h"
#include "LayoutChecks.h"
#include "ScreenFixture.h"
#include "avatar/PlayerAvatar.h"
#include "avatar/WardrobeLayer.h"
#include "data/Item.h"
#include "data/ItemPictures.h"
#include "data/Lumo_I18n.h"
#include "data/Player.h"
#include "data/ResourceAudit.h"
#include "data/Shop.h"
#include "engine/Font.h"
#include "engine/SpriteFrame.h"
#include "shop/ExclusiveLayer.h"
#include "shop/ShopWindowLayer.h"

using namespace screentest;

namespace {

using Window = std::pair<int, int>;

// Drives the shop window and wardrobe layers through a scene, once per window size, and holds
// their layout to measured boxes. A test first picks a shop, the money and the language, then
// opens the layer through openShop or openWardrobe. It then runs the expect helpers on what is in
// the scene and takes pictures with shot. The shop and wardrobe fields hold the layer in use, so
// the helpers read those fields and need the layer opened first. The steps build on each other:
// purchases, a started shift and worn clothes carry over to later parts of the same test.
class ShopWardrobeShots : public ScreenTest, public ::testing::WithParamInterface<Window> {
  protected:
    // The fixture is set up first, then a player is made, then the window takes the size of the
    // test parameter. If the player cannot be created, googletest skips the test body but still
    // runs TearDown.
    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_GE(dm()->createPlayer("Ana", 0, 0), 0);
        useWindow(static_cast<float>(GetParam().first), static_cast<float>(GetParam().second));
    }
    // The tests switch languages, and a failed ASSERT can leave one halfway through its loop.
    // Going back to English here keeps the language from leaking into the next test. The layer
    // references are dropped before the base class takes its own state down.
    void TearDown() override {
        useLanguage("en");
        shop = nullptr;
        wardrobe = nullptr;
        ScreenTest::TearDown();
    }

    // The visible area in the director's own units, with its origin at the bottom left. Boxes in
    // these tests are compared in these units, not in pixels of the drawn target.
    engine::Rect window() {
        engine::Size s = engine::Director::getInstance().getWinSize();
        return {0, 0, s.width, s.height};
    }
    // The window name is added to the file name, so the same state at two window sizes gives two
    // pictures. A picture that could not be written shows up as an empty path and is reported
    // without stopping the test.
    std::string shot(const std::string& name) {
        std::string path = screenshot(name + "_" + windowName());
        EXPECT_FALSE(path.empty()) << name;
        return path;
    }

    Shop* choose(const std::function<bool(const Shop&)>& want) { return chooseFirstShop(want); }
    // A regular shop with an exclusive item of `members` pieces.
    Shop* chooseExclusiveShop(size_t members) {
        // The piece count must match exactly, since the callers rely on it later, as the panel
        // test does when it counts pictures and marks. The result is null if no shop fits, so
        // callers assert on it.
        return choose([&](const Shop& s) {
            if (s.shoptype != kShopRegular) return false;
            for (const auto& i : s.shopItems)
                if (i->collectionItems.size() == members) return true;
            return false;
        });
    }

    ShopWindowLayer* openShop(bool sale) {
        // A layer opened earlier leaves the scene before the new one is added, otherwise both
        // would be drawn. Callers therefore set the language, money and vouchers before this call,
        // and can call it again to see the new state on a fresh layer. Pointers into the old layer
        // must not be kept across the call.
        if (shop) shop->removeFromParent();
        shop = ShopWindowLayer::makeLoading(sale);
        if (!shop) return nullptr;
        scene->addChild(shop, ShopWindowLayer::kDepth);
        // Gives the layer a second and a half of running time before anything is measured.
        runFor(1.5);
        return shop.get();
    }
    // Returns -1 when the shop has no exclusive item. The same index is used for the item, its
    // page, its shelf picture and the tag of its padlock, so callers check it before using it.
    int exclusiveIndex() {
        for (int i = 0; i < static_cast<int>(shop->items.size()); ++i)
            if (shop->items[i]->isExclusive) return i;
        return -1;
    }
    // The frame of the page on show.
    engine::Sprite* currentFrame() {
        // The current screen number is checked against the number of pages before it is used as an
        // index. A null result means either that there is no such page or that the page has no
        // frame sprite.
        auto& pages = shop->shopPages->getPages();
        int k = shop->shopPages->getCurrentScreen();
        return k < static_cast<int>(pages.size()) ? findSprite(pages[k].get(), "Item_Button.png") : nullptr;
    }

    // What every regular shelf shows: the page on show whole in the window with its picture,
    // price, styles and cart; the frame's buttons and sign in view; the interior without seams.
    void expectShelfLaidOut(const std::string& state) {
        SCOPED_TRACE(state);
        engine::Rect win = window();
        engine::Sprite* frame = currentFrame();
        // An ASSERT that fails here leaves only this helper, and the calling test goes on. It
        // guards the pointers used below, while the EXPECT checks let the remaining measurements
        // run after a failure.
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(frame->getTexture(), nullptr);
        engine::Rect fb = worldBox(frame);
        EXPECT_TRUE(inside(fb, win)) << str(fb);
        const int k = shop->shopPages->getCurrentScreen();
        engine::Sprite* picture = shop->shelfSprites[k].get();
        ASSERT_NE(picture->getTexture(), nullptr) << "the item picture is missing";
        engine::Rect pb = worldBox(picture);
        // The picture is held to the frame by its centre and its width. Its height is not
        // compared, so a picture higher than the frame does not fail here.
        EXPECT_TRUE(fb.containsPoint({pb.midX(), pb.midY()})) << str(pb) << " in " << str(fb);
        EXPECT_LE(pb.size.width, fb.size.width) << "the picture is wider than its frame";
        engine::Rect price = inkBox(shop->priceLabels[k].get());
        EXPECT_TRUE(inside(price, fb)) << str(price);
        for (engine::MenuItem* m : findAll<engine::MenuItem>(frame)) {
            // A button counts as hidden if it or its direct parent is hidden. Nodes further up are
            // not looked at, so a button hidden from higher up would still be measured.
            if (!m->isVisible() || !m->getParent()->isVisible()) continue;
            engine::Rect mb = worldBox(m);
            EXPECT_TRUE(inside(mb, win)) << m->getTag() << " " << str(mb);
            // Tags from kStyleTagBase upwards are taken as style buttons and must lie within the
            // frame itself. Buttons with lower tags need only be within the window, so they may
            // stick out over the frame's edge.
            if (m->getTag() >= ShopWindowLayer::kStyleTagBase) {
                EXPECT_TRUE(inside(mb, fb)) << "style button";
            }
        }
        for (int tag :
             {ShopWindowLayer::kBackTag, ShopWindowLayer::kMoneyTag, ShopWindowLayer::kMoneyPlusTag}) {
            engine::MenuItem* m = findItem(shop.get(), tag);
            ASSERT_NE(m, nullptr) << tag;
            EXPECT_TRUE(inside(worldBox(m), win)) << tag << " " << str(worldBox(m));
        }
        EXPECT_TRUE(inside(inkBox(shop->moneyDisplay->label()), worldBox(shop->moneyDisplay->button())));
        // The coin is optional here: a money button without that sprite passes, but if it is there
        // it must not touch the digits. That depends on the amount, as a longer number takes more
        // room.
        if (engine::Sprite* coin = findSprite(shop->moneyDisplay->button(), "shop_coins.png")) {
            EXPECT_FALSE(overlaps(worldBox(coin), inkBox(shop->moneyDisplay->label())))
                << shop->moneyDisplay->label()->getString();
        }
        // The sign is found by a name built from the shop's own graphic, so this also fails if the
        // layer shows another shop's sign.
        engine::Sprite* sign = findSprite(shop.get(), "logo_" + shop->shop->graphic);
        ASSERT_NE(sign, nullptr);
        EXPECT_NE(sign->getTexture(), nullptr);
        EXPECT_TRUE(inside(worldBox(sign), win)) << str(worldBox(sign));
        expectCoversWithoutSeams(findSprite(shop.get(), shop->shop->background), win, "interior");
        expectCoversWithoutSeams(findSprite(shop.get(), "shop_overlay.png"), win, "overlay");
    }

    // Only replaces the field and does not take an earlier wardrobe out of the scene, so callers
    // remove that one first. The check is an EXPECT because googletest's fatal assertions need a
    // function that returns void. The reference returned is good for as long as the layer is held,
    // so it must not be used after the next call.
    WardrobeLayer& openWardrobe() {
        wardrobe = WardrobeLayer::makeLoading();
        EXPECT_TRUE(wardrobe);
        scene->addChild(wardrobe, 90);
        runFor(1.5);
        return *wardrobe;
    }
    engine::MenuItem* card(size_t slot) {
        // The card is the first menu item among the children of the slot's menu. Null means the
        // slot has none.
        for (const auto& c : wardrobe->itemMenus[slot]->getChildren())
            if (auto* m = dynamic_cast<engine::MenuItem*>(c.get())) return m;
        return nullptr;
    }
    // Every item picture of the avatar centred on the body, the body and its stand in view.
    void expectAvatarDressed(PlayerAvatar* avatar) {
        ASSERT_NE(avatar, nullptr);
        engine::Sprite* body = avatar->getBodySprite();
        ASSERT_NE(body, nullptr);
        ASSERT_NE(body->getTexture(), nullptr);
        engine::Rect bb = worldBox(body);
        EXPECT_TRUE(inside(bb, window())) << str(bb);
        // Holds for a player who owns nothing as well: the empty wardrobe is checked through this
        // helper too, so the avatar must have item pictures even then.
        EXPECT_FALSE(avatar->getItemSprites().empty());
        for (const auto& s : avatar->getItemSprites()) {
            engine::Rect sb = worldBox(s.get());
            // Both centres must agree within half a unit. The item pictures are laid over the body
            // at the same centre, so a piece that is off by more than this would sit visibly
            // beside the part it belongs to.
            EXPECT_NEAR(sb.midX(), bb.midX(), 0.5f) << s->frameName();
            EXPECT_NEAR(sb.midY(), bb.midY(), 0.5f) << s->frameName();
            EXPECT_TRUE(s->getTexture() != nullptr || s->getSpriteFrame() != nullptr) << s->frameName();
        }
        engine::Sprite* stand = findSprite(avatar, "charcreate_stand.png");
        ASSERT_NE(stand, nullptr);
        engine::Rect st = worldBox(stand);
        EXPECT_TRUE(inside(st, window())) << str(st);
        // The girl stands on it: centred over it, the stand below her middle.
        EXPECT_NEAR(st.midX(), bb.midX(), 0.1f * bb.size.width);
        // Y grows upwards, so maxY is the top edge of the stand, and it has to stay below the
        // middle of the body.
        EXPECT_LT(st.maxY(), bb.midY());
    }

    // Each visible slot's picture drawn on its card, the cards inside the strip's window.
    void expectCardsHoldTheirPictures() {
        const engine::Rect stripBox = worldBox(findSprite(wardrobe.get(), "wardrobe_back.png"));
        for (size_t j = 0; j < wardrobe->slotSprites.size(); ++j) {
            SCOPED_TRACE(wardrobe->slotSprites[j]->frameName());
            engine::Sprite* picture = wardrobe->slotSprites[j].get();
            EXPECT_NE(picture->getTexture(), nullptr);
            engine::MenuItem* c = card(j);
            ASSERT_NE(c, nullptr);
            // The card is measured by its node's box and the picture by its drawn box. The drawn
            // box is what must fit on the card, with one unit of slack.
            engine::Rect cb = worldBox(c), pb = drawnBox(picture);
            EXPECT_TRUE(cb.containsPoint({pb.midX(), pb.midY()}));
            EXPECT_TRUE(inside(pb, cb, 1.0f)) << str(pb) << " on " << str(cb);
            // Whole: not cut to the card's width (the sheet's frame is as wide as the one shown).
            auto& frames = engine::SpriteFrameCache::getInstance();
            EXPECT_TRUE(frames.hasSpriteFrame(picture->frameName()));
            if (frames.hasSpriteFrame(picture->frameName())) {
                EXPECT_EQ(picture->getSpriteFrame()->getRect().size.width,
                          frames.getSpriteFrameByName(picture->frameName())->getRect().size.width)
                    << "cut to the card";
            }
            // Only the top and bottom are held to the strip. Two of the five slots lie to the
            // right and left of the visible part, so a check on the sides would fail for cards
            // that are where they should be.
            EXPECT_GE(cb.minY(), stripBox.minY());
            EXPECT_LE(cb.maxY(), stripBox.maxY());
        }
    }

    // Counted references, so a layer stays alive here even after it has been removed from the
    // scene. Setting the field to another layer or to null gives up this hold.
    engine::RefPtr<ShopWindowLayer> shop;
    engine::RefPtr<WardrobeLayer> wardrobe;
};

TEST_P(ShopWardrobeShots, RegularShelfNormalSaleVoucherAndExclusive) {
    ASSERT_NE(chooseExclusiveShop(2), nullptr);
    setMoney(1250);
    ASSERT_NE(openShop(false), nullptr);
    expectShelfLaidOut("normal");
    shot("shots_shop_normal");

    // Sale: every page shows its full price struck through and half of it beside, in the frame.
    setMoney(20);
    ASSERT_NE(openShop(true), nullptr);
    expectShelfLaidOut("sale");
    // Items, price labels and pages share one index, so the label at i must show the cost of item
    // i.
    for (size_t i = 0; i < shop->items.size(); ++i) {
        engine::Label* full = shop->priceLabels[i].get();
        engine::Node* frame = full->getParent();
        const int32_t cost = shop->items[i]->buyCost;
        EXPECT_EQ(full->getString(), std::to_string(cost));
        engine::Label* half = nullptr;
        // The half price is found by its text, using whole-number division: a cost of 75 looks for
        // "37". The full label is left out because a cost of 0 would make both texts equal, and
        // shadows are left out because they repeat the text of their label.
        for (engine::Label* l : findAll<engine::Label>(frame))
            if (l != full && !isShadow(l) && l->getString() == std::to_string(cost / 2)) half = l;
        ASSERT_NE(half, nullptr) << shop->items[i]->name;
        engine::Rect fb = worldBox(frame), hb = inkBox(half), pb = inkBox(full);
        EXPECT_TRUE(inside(hb, fb)) << str(hb) << " in " << str(fb);
        EXPECT_GT(hb.minX(), pb.maxX()) << "the sale price sits beside the struck one";
        engine::Sprite* cut = findSprite(frame, "price_cut.png");
        ASSERT_NE(cut, nullptr);
        ASSERT_NE(cut->getTexture(), nullptr);
        engine::Rect cb = worldBox(cut);
        // The strike must run from edge to edge of the full price, within one unit at each end, so
        // its width has to follow the number of digits.
        EXPECT_NEAR(cb.minX(), worldBox(full).minX(), 1.0f);
        EXPECT_NEAR(cb.maxX(), worldBox(full).maxX(), 1.0f);
        EXPECT_FALSE(overlaps(cb, hb)) << "the strike stays off the sale price";
        // Drawn for a label's height: stretched much taller its stroke smears the digits.
        EXPECT_NEAR(cut->getScaleY(), 1.0f, 0.35f);
    }
    shot("shots_shop_sale");

    // The voucher offer rises from below into view, whole, under the page on show.
    size_t purchases = 0;
    for (const std::string& lang : audit::shippedLanguages()) {
        SCOPED_TRACE(lang);
        useLanguage(lang);
        setMoney(1250);
        // A voucher is added only if the player has none for this shop, so that each round starts
        // with the offer whatever the round before has left.
        if (!dm()->ownVoucherForShop(dm()->getCurrentShop())) dm()->addVoucherForShop(dm()->getCurrentShop());
        ASSERT_NE(openShop(false), nullptr);
        ASSERT_TRUE(shop->bogofOffered);
        // One more second on top of the time in openShop, so the banner has risen to its place
        // before it is measured.
        runFor(1.0);
        expectShelfLaidOut("voucher");
        ASSERT_NE(shop->bogofBanner, nullptr);
        EXPECT_EQ(shop->bogofBanner->getString(), text("Shop_Bogof"));
        engine::Rect bb = inkBox(shop->bogofBanner.get());
        EXPECT_TRUE(inside(bb, window())) << str(bb);
        EXPECT_FALSE(overlaps(bb, worldBox(currentFrame()))) << str(bb);
        shot(std::string("shots_shop_voucher_") + lang);
        // After the first purchase every page reads "Free", inside its frame. Each language buys
        // an item in a colour not yet owned, and none that the exclusive's collection needs.
        std::vector<int> pages;
        const int ex = exclusiveIndex();
        for (int i = 0; i < static_cast<int>(shop->items.size()); ++i) {
            // The exclusive item and the pieces of its collection are not to be bought in this
            // loop. Owning the whole collection would open the padlock, and the locked state is
            // checked after the loop.
            bool member = i == ex;
            if (ex >= 0)
                for (const auto& m : shop->items[ex]->collectionItems)
                    member = member || m->name == shop->items[i]->name;
            if (!member) pages.push_back(i);
        }
        ASSERT_FALSE(pages.empty());
        // Goes through the pages first and then moves on to the next colour. With 4 pages left,
        // purchases 0 to 3 buy pages 0 to 3 of the list in style 0, and purchase 4 buys the first
        // one again in style 1, since 4 % 4 is 0 and 4 / 4 is 1.
        const int page = pages[purchases % pages.size()];
        shop->items[page]->boughtStyle = static_cast<int32_t>(purchases / pages.size());
        ++purchases;
        // The page is brought on show before the purchase, so that the item bought is the one in
        // view, as it would be for a player.
        shop->shopPages->selectPage(page);
        shop->buyItem(page);
        ASSERT_TRUE(shop->bogofActive);
        for (const auto& label : shop->priceLabels) {
            EXPECT_EQ(label->getString(), text("Free"));
            EXPECT_TRUE(inside(inkBox(label.get()), worldBox(label->getParent())))
                << str(inkBox(label.get()));
        }
        if (std::string(lang) == "fr") shot("shots_shop_voucher_free_fr");
        shop->bogofActive = false;  // leave without the leaving question
    }
    useLanguage("en");

    // The exclusive item's page: locked behind the padlock, then with its badge once its
    // collection is owned.
    ASSERT_NE(openShop(false), nullptr);
    // Looked up again on the newly opened layer, this time with an assertion, because the checks
    // below index several lists with it.
    const int ex = exclusiveIndex();
    ASSERT_GE(ex, 0);
    shop->shopPages->selectPage(ex);
    expectShelfLaidOut("locked");
    ASSERT_NE(shop->padlockMenu, nullptr);
    EXPECT_TRUE(shop->padlockMenu->isVisible());
    // The padlock menu tags its buttons with the item index, so the lock is looked up with ex.
    auto* lock = dynamic_cast<engine::MenuItemSprite*>(findItem(shop->padlockMenu.get(), ex));
    ASSERT_NE(lock, nullptr);
    auto* lockPicture = dynamic_cast<engine::Sprite*>(lock->getNormalImage());
    ASSERT_NE(lockPicture, nullptr);
    EXPECT_EQ(lockPicture->textureName(), "UI_padlock_big.png");
    EXPECT_NE(lockPicture->getTexture(), nullptr);
    // Measured while the exclusive page is on show, and used again further down to check that the
    // badge is centred under the same frame.
    engine::Rect frameBox = worldBox(currentFrame());
    EXPECT_TRUE(inside(worldBox(lock), frameBox)) << str(worldBox(lock));
    // Over the picture, so that the lock reads as the item's.
    engine::Rect picture = worldBox(shop->shelfSprites[ex].get());
    EXPECT_TRUE(picture.containsPoint({worldBox(lock).midX(), worldBox(lock).midY()}));
    // Padlock and badge exclude each other: the badge stays hidden for as long as the collection
    // is incomplete.
    EXPECT_FALSE(shop->exclusiveBadge->isVisible());
    shot("shots_shop_exclusive_locked");

    // The collection holds its own item entries, while buyItem wants an index into the shop's
    // list, so the two are matched by name. The money is filled up before each purchase so that
    // none fails for lack of it.
    for (const auto& m : shop->items[ex]->collectionItems)
        for (int i = 0; i < static_cast<int>(shop->items.size()); ++i)
            if (shop->items[i]->name == m->name) {
                setMoney(100000);
                shop->buyItem(i);
            }
    // The money was changed behind the layer's back, so the display is told to read it again
    // before the picture is taken.
    setMoney(1250);
    shop->updateMoneyHUD();
    runFor(1.0);
    EXPECT_FALSE(shop->padlockMenu->isVisible());
    ASSERT_TRUE(shop->exclusiveBadge->isVisible());
    EXPECT_NE(shop->exclusiveBadge->getTexture(), nullptr);
    engine::Rect badge = worldBox(shop->exclusiveBadge.get());
    // The tolerance grows with the window: for a frame 200 units wide the centres may differ by 6.
    EXPECT_NEAR(badge.midX(), frameBox.midX(), 0.03f * frameBox.size.width);
    EXPECT_TRUE(inside(badge, window())) << str(badge);
    for (const std::string& lang : audit::shippedLanguages()) {
        useLanguage(lang);
        // The layer was built in English and is not reopened here. The first label in the badge is
        // given the text of each language by hand, which measures the width without buying the
        // collection again.
        engine::Label* caption = findAll<engine::Label>(shop->exclusiveBadge.get()).front();
        caption->setString(text("ExlusiveItem_Available"));
        EXPECT_TRUE(inside(inkBox(caption), badge)) << lang << " " << str(inkBox(caption));
    }
    useLanguage("en");
    // The loop leaves the caption in the last language, so the English text is put back for the
    // picture.
    findAll<engine::Label>(shop->exclusiveBadge.get()).front()->setString(text("ExlusiveItem_Available"));
    shot("shots_shop_exclusive_unlocked");
}

TEST_P(ShopWardrobeShots, ChristmasShopWithOneStyleAndItsBadgeInView) {
    // A one-style shop: no style buttons, the badge lower; the snow along the bottom edge.
    Shop* palace = choose([](const Shop& s) { return s.name == "Princess Palace"; });
    ASSERT_NE(palace, nullptr);
    // The layout checked below is that of a shop with a single style, so the test stops if the
    // shop's data no longer says so.
    ASSERT_EQ(palace->stylesPerItem, 1);
    ASSERT_NE(openShop(false), nullptr);
    const int ex = exclusiveIndex();
    ASSERT_GE(ex, 0);
    shop->shopPages->selectPage(ex);
    expectShelfLaidOut("palace");
    // Its items have their own shop sheets, and the shelf draws from them.
    EXPECT_TRUE(
        log.contains("#DBG_SHOP_WNDW: Texture: Xmas_princess_palace_Item01_Spritesheet_shop.pvr.ccz"));
    EXPECT_TRUE(shop->padlockMenu->isVisible());
    engine::Sprite* snow = findSprite(shop.get(), "xmas_snowverlay.png");
    ASSERT_NE(snow, nullptr);
    ASSERT_NE(snow->getTexture(), nullptr);
    engine::Rect sb = worldBox(snow);
    // The snow has to reach the left, right and bottom edges, each within half a unit. Its top is
    // left open, as it is a strip along the bottom and not a full cover.
    EXPECT_LE(sb.minX(), 0.5f);
    EXPECT_GE(sb.maxX(), window().maxX() - 0.5f);
    EXPECT_LE(sb.minY(), 0.5f);
    engine::Sprite* deco = findSprite(shop.get(), "xmas_decoration_overlay.png");
    ASSERT_NE(deco, nullptr);
    EXPECT_NE(deco->getTexture(), nullptr);
    shot("shots_shop_xmas_locked");

    // Buying each piece of the collection is what swaps the padlock for the badge. The second that
    // follows lets the change play out before the badge is measured.
    for (const auto& m : shop->items[ex]->collectionItems)
        for (int i = 0; i < static_cast<int>(shop->items.size()); ++i)
            if (shop->items[i]->name == m->name) {
                setMoney(100000);
                shop->buyItem(i);
            }
    runFor(1.0);
    ASSERT_TRUE(shop->exclusiveBadge->isVisible());
    engine::Rect badge = worldBox(shop->exclusiveBadge.get());
    EXPECT_TRUE(inside(badge, window())) << "the badge runs off the bottom " << str(badge);
    engine::Label* caption = findAll<engine::Label>(shop->exclusiveBadge.get()).front();
    EXPECT_TRUE(inside(inkBox(caption), badge));
    shot("shots_shop_xmas_unlocked");
}

TEST_P(ShopWardrobeShots, WorkCounterBeforeAndDuringAShift) {
    Shop* place = choose([](const Shop& s) { return s.shoptype == kShopJob && s.name != "Maid Cafe"; });
    ASSERT_NE(place, nullptr);
    // The order matters: the round before the shift ends by starting one, and the second round
    // depends on the player being at work.
    for (bool during : {false, true}) {
        for (const std::string& lang : audit::shippedLanguages()) {
            SCOPED_TRACE(std::string(during ? "during " : "before ") + lang);
            useLanguage(lang);
            ASSERT_NE(openShop(false), nullptr);
            EXPECT_EQ(shop->workingHere, during);
            engine::Rect win = window();
            expectCoversWithoutSeams(findSprite(shop.get(), place->background), win, "room");
            ASSERT_NE(shop->jobPanel, nullptr);
            ASSERT_NE(shop->jobPanel->getTexture(), nullptr);
            engine::Rect panel = worldBox(shop->jobPanel.get());
            EXPECT_TRUE(inside(panel, win)) << str(panel);
            EXPECT_TRUE(inside(inkBox(shop->jobQuestionLabel.get()), panel));
            EXPECT_EQ(shop->jobWageLabel->getString(), std::to_string(place->salary));
            // Captions and values share their rows without running into each other.
            for (engine::Label* value : {shop->jobWageLabel.get(), shop->jobShiftLabel.get()}) {
                engine::Rect vb = inkBox(value);
                EXPECT_TRUE(inside(vb, panel)) << value->getString();
                // The labels are filtered so that only captions and values lying directly on the
                // panel are compared. The value itself, shadows and the question are skipped, as
                // are labels that belong to another node within the panel.
                for (engine::Label* l : findAll<engine::Label>(shop->jobPanel.get())) {
                    if (l == value || isShadow(l) || l == shop->jobQuestionLabel.get()) continue;
                    if (l->getParent() != shop->jobPanel.get()) continue;
                    EXPECT_FALSE(overlaps(inkBox(l), vb)) << l->getString() << " / " << value->getString();
                }
            }
            engine::Sprite* coin = findSprite(shop->jobPanel.get(), "shop_coins.png");
            ASSERT_NE(coin, nullptr);
            EXPECT_NE(coin->getTexture(), nullptr);
            // The coin stands next to the wage, so a salary with more digits could run into it.
            EXPECT_FALSE(overlaps(worldBox(coin), inkBox(shop->jobWageLabel.get())))
                << "the coin covers the wage " << str(worldBox(coin));
            EXPECT_TRUE(inside(worldBox(coin), panel));
            ASSERT_NE(shop->workButton, nullptr);
            engine::Rect button = worldBox(shop->workButton.get());
            EXPECT_TRUE(inside(button, panel));
            EXPECT_EQ(shop->workButtonLabel->getString(), text(during ? "quit_working_button" : "Work"));
            // The slack is set to zero here, so the caption must lie wholly within the button in
            // each language.
            EXPECT_TRUE(inside(inkBox(shop->workButtonLabel.get()), button, 0.0f))
                << "caption overflows its button " << str(inkBox(shop->workButtonLabel.get()));
            if (std::string(lang) == "en" || std::string(lang) == "de")
                shot(std::string(during ? "shots_work_during_" : "shots_work_before_") + lang);
        }
        // Runs once, after the last language of the first round. The shop is opened afresh in
        // English, and the shift is started through the button itself, so the button's action is
        // tested along with the state it leaves.
        if (!during) {
            useLanguage("en");
            ASSERT_NE(openShop(false), nullptr);
            shop->workButton->activate();
            ASSERT_GE(dm()->isPlayerWorkingNow(), 1);
        }
    }
}

TEST_P(ShopWardrobeShots, ExclusivePanelShowsTheCollectionUnderItsText) {
    for (size_t members : {size_t(2), size_t(3)}) {
        ASSERT_NE(chooseExclusiveShop(members), nullptr) << members;
        ASSERT_NE(openShop(false), nullptr);
        // Points into the list of the shop layer now open. It stays usable through the language
        // loop because that loop opens and closes only the panel, not the shop.
        Item* exclusive = shop->items[exclusiveIndex()].get();
        // One piece owned: a tick for it, crosses for the rest.
        const std::string owned = exclusive->collectionItems[0]->name;
        for (int i = 0; i < static_cast<int>(shop->items.size()); ++i)
            if (shop->items[i]->name == owned) {
                // The purchase is recorded directly in the player's data and not through the
                // shop's buyItem. One piece is owned and the rest are not, so the panel has to
                // show both kinds of mark.
                ASSERT_EQ(dm()->userBoughtItem(i, 0, 0, -1), 0);
            }
        for (const std::string& lang : audit::shippedLanguages()) {
            SCOPED_TRACE(std::to_string(members) + " " + lang);
            useLanguage(lang);
            shop->showExclusiveForItem(exclusive);
            runFor(0.2);
            ExclusiveLayer* layer = shop->exclusiveLayer.get();
            ASSERT_NE(layer, nullptr);
            engine::Sprite* back = layer->getBackPicture();
            ASSERT_NE(back->getTexture(), nullptr);
            engine::Rect panel = worldBox(back);
            EXPECT_TRUE(inside(panel, window())) << str(panel);
            engine::Sprite* dim = findSprite(layer, "UI_dim.png");
            ASSERT_NE(dim, nullptr);
            // The arguments are the other way round from the checks above: the window must lie
            // within the dimming, which may be larger.
            EXPECT_TRUE(inside(window(), worldBox(dim), 1.0f)) << "the dimming covers the window";

            engine::Label* lockText = findLabel(layer, text("ExlusiveItem_Locked"));
            ASSERT_NE(lockText, nullptr);
            engine::Rect tb = inkBox(lockText);
            EXPECT_TRUE(inside(tb, panel)) << str(tb);

            // The members: pictures in the panel, spread evenly about its middle, each with its mark.
            std::vector<engine::Rect> pictures, marks;
            // Marks are told by their texture names and must be tested first. Of the other
            // sprites, those with a frame name are the pieces' pictures, and a sprite with neither
            // is passed over.
            for (engine::Sprite* s : findAll<engine::Sprite>(back)) {
                if (s->textureName() == "UI_tick_green.png" || s->textureName() == "UI_cross.png") {
                    EXPECT_NE(s->getTexture(), nullptr);
                    marks.push_back(worldBox(s));
                } else if (!s->frameName().empty()) {
                    EXPECT_NE(s->getTexture(), nullptr) << s->frameName();
                    pictures.push_back(worldBox(s));
                }
            }
            ASSERT_EQ(pictures.size(), members);
            ASSERT_EQ(marks.size(), members);
            float middle = 0;
            // Picture i and mark i are taken as a pair, in the order they were found. The check on
            // their middles fails if the two lists are not in the same order.
            for (size_t i = 0; i < members; ++i) {
                EXPECT_TRUE(inside(pictures[i], panel)) << i << " " << str(pictures[i]);
                EXPECT_TRUE(inside(marks[i], panel)) << i;
                EXPECT_NEAR(marks[i].midX(), pictures[i].midX(), 1.0f);
                EXPECT_FALSE(overlaps(tb, marks[i])) << "the text runs into a mark";
                EXPECT_FALSE(overlaps(tb, pictures[i])) << "the text runs into a picture";
                // Adds up to the mean of the centres: two pictures at 100 and 200 give 50 + 100 =
                // 150, which has to be the middle of the panel.
                middle += pictures[i].midX() / static_cast<float>(members);
            }
            EXPECT_NEAR(middle, panel.midX(), 1.0f) << "the collection is centred in the panel";

            engine::MenuItem* cont = findItem(layer, ExclusiveLayer::kContinueTag);
            ASSERT_NE(cont, nullptr);
            engine::Rect cb = worldBox(cont);
            EXPECT_TRUE(inside(cb, window()));
            engine::Label* caption = findLabel(cont, text("Continue"));
            ASSERT_NE(caption, nullptr);
            EXPECT_TRUE(inside(inkBox(caption), cb, 0.0f)) << str(inkBox(caption));
            if (std::string(lang) != "fr")
                shot("shots_exclusive_panel_" + std::to_string(members) + "_" + lang);
            // Closes the panel so that the next language builds a new one with its own texts.
            shop->userLeftExclusive();
        }
    }
}

TEST_P(ShopWardrobeShots, WardrobeEmptyFullStripAndWornTicks) {
    // An empty category: the text inside the strip's window, both arrows grey and in view.
    for (const std::string& lang : audit::shippedLanguages()) {
        SCOPED_TRACE(lang);
        useLanguage(lang);
        WardrobeLayer& w = openWardrobe();
        expectCoversWithoutSeams(findSprite(&w, "wardrobe_background.png"), window(), "wardrobe");
        engine::Sprite* strip = findSprite(&w, "wardrobe_back.png");
        ASSERT_NE(strip, nullptr);
        engine::Label* empty = findLabel(w.itemStrip.get(), text("Wardrobe_No_Items"));
        ASSERT_NE(empty, nullptr);
        engine::Rect stripBox = worldBox(strip);
        EXPECT_TRUE(inside(inkBox(empty), stripBox)) << str(inkBox(empty));
        // The casts give both arrows one common type, which the braced list needs for its element
        // type to be deduced.
        for (engine::MenuItem* arrow : {static_cast<engine::MenuItem*>(w.leftArrow.get()),
                                        static_cast<engine::MenuItem*>(w.rightArrow.get())}) {
            EXPECT_FALSE(arrow->isEnabled());
            EXPECT_TRUE(inside(worldBox(arrow), window())) << str(worldBox(arrow));
        }
        for (const auto& b : w.categoryButtons) EXPECT_TRUE(inside(worldBox(b.get()), window()));
        expectAvatarDressed(w.avatar.get());
        if (std::string(lang) != "fr") shot(std::string("shots_wardrobe_empty_") + lang);
        // Removed from the scene and released before the next round, since openWardrobe does not
        // do it.
        wardrobe->removeFromParent();
        wardrobe = nullptr;
    }
    useLanguage("en");

    // Three dresses fill the five slots by wrapping around: 0 1 2 0 | 2 on the left.
    const auto dresses = buyItems(kItemDress, 3);
    ASSERT_EQ(dresses.size(), 3u);
    WardrobeLayer& w = openWardrobe();
    tap(w.categoryButtons[WardrobeLayer::CategoryDresses].get());
    runFor(0.1);
    // With the first dress current, the slots in the window show 0, 1 and 2. The slot to the right
    // continues with 3 % 3 = 0, and the last slot, to the left, goes one back from 0 and wraps to
    // 2.
    ASSERT_EQ(w.slotItems, (std::vector<int>{0, 1, 2, 0, 2}));
    expectCardsHoldTheirPictures();
    // The slot on the right of the window repeats the first item.
    EXPECT_EQ(w.slotSprites[3]->frameName(), w.slotSprites[0]->frameName());
    EXPECT_TRUE(w.leftArrow->isEnabled());
    EXPECT_TRUE(w.rightArrow->isEnabled());
    shot("shots_wardrobe_strip_full");

    // Worn: the tick over the worn card's corner, on both slots that show that item.
    tap(card(0));
    // The opacities compared below are end values, so the change gets half a second to finish.
    runFor(0.5);
    for (size_t j = 0; j < w.tickSprites.size(); ++j) {
        // Item 0 stands in slots 0 and 3, so these two must show the tick over a dimmed picture.
        // Slots 1, 2 and 4 must have a fully transparent tick and an undimmed picture.
        const bool worn = w.slotItems[j] == 0;
        EXPECT_EQ(w.tickSprites[j]->getOpacity(), worn ? 255 : 0) << j;
        EXPECT_EQ(w.slotSprites[j]->getOpacity(), worn ? WardrobeLayer::kWornOpacity : 255) << j;
        if (!worn) continue;
        EXPECT_NE(w.tickSprites[j]->getTexture(), nullptr);
        engine::Rect tb = worldBox(w.tickSprites[j].get()), cb = worldBox(card(j));
        EXPECT_TRUE(cb.containsPoint({tb.midX(), tb.midY()})) << str(tb) << " on " << str(cb);
        // Together with the next check this puts the middle of the tick in the upper right quarter
        // of the card.
        EXPECT_GT(tb.midX(), cb.midX());
        EXPECT_GT(tb.midY(), cb.midY());
    }
    // Two slots are ticked, but the item is worn once.
    EXPECT_EQ(dm()->getWearingItems().size(), 1u);
    expectAvatarDressed(w.avatar.get());
    shot("shots_wardrobe_worn");

    // Short and high pictures sit on their cards too.
    wardrobe->removeFromParent();
    const std::pair<int, int> others[] = {{kItemHair, WardrobeLayer::CategoryHair},
                                          {kItemShoe, WardrobeLayer::CategoryShoes},
                                          {kItemBag, WardrobeLayer::CategoryAccessories},
                                          {kItemPants, WardrobeLayer::CategoryPants}};
    // Bought before the wardrobe is opened again, so that the new layer starts with these items
    // already owned.
    for (auto [type, category] : others) ASSERT_EQ(buyItems(type, 3).size(), 3u) << type;
    // The field now holds the new layer, so the earlier reference w must not be used from here on.
    WardrobeLayer& again = openWardrobe();
    for (auto [type, category] : others) {
        SCOPED_TRACE(category);
        tap(again.categoryButtons[static_cast<size_t>(category)].get());
        runFor(0.1);
        // Three items again fill five slots by wrapping around, as with the dresses.
        ASSERT_EQ(again.slotSprites.size(), 5u);
        expectCardsHoldTheirPictures();
        shot("shots_wardrobe_category" + std::to_string(category));
    }
}

TEST_P(ShopWardrobeShots, BackPartsFitWhatTheyBelongTo) {
    // What an item draws behind the body belongs to its kind: a garland's strand at the neck, a
    // backpack at the shoulders, hair down the back, a dress's train to the floor.
    struct Case {
        const char* name;
        int type;
        // For a body drawn from 40 up with a height of 200, a minBottom of 0.6 asks the back
        // picture to end at 40 + 120 = 160 or higher, and a maxTop of 1.0 asks it to stay at or
        // below 240. A minBottom of 0 lets it reach the feet.
        float maxTop,
            minBottom;  // of the back picture, as fractions of the body's drawn height from its feet
    } cases[] = {
        {"Hawaii_aloha_Item02", kItemNecklace, 1.0f, 0.6f},
        {"Tokyo_school_days_Item04", kItemBag, 1.0f, 0.35f},
        {"Tokyo_slot_machine_Item01", kItemHair, 1.0f, 0.0f},
        {"Tokyo_sweet_lady_Item03", kItemDress, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The item is made by hand with just a name and a type, which is what the avatar needs
        // here. No shop or purchase is involved.
        auto item = engine::make<Item>();
        item->name = c.name;
        item->type = c.type;
        ASSERT_TRUE(item->hasBackPart());
        auto avatar = engine::make<PlayerAvatar>();
        ASSERT_TRUE(avatar->init());
        avatar->setupForDressing(true);
        avatar->dressForItems({item});
        scene->addChild(avatar);
        engine::Rect body = drawnBox(avatar->getBodySprite());
        engine::Sprite* back = nullptr;
        // Among the avatar's pictures the back part is known by "_Back" in its frame name, as the
        // front part and other pictures are in the same list.
        for (const auto& sp : avatar->getItemSprites())
            if (sp->frameName().find("_Back") != std::string::npos) back = sp.get();
        ASSERT_NE(back, nullptr);
        ASSERT_NE(back->getTexture(), nullptr);
        engine::Rect b = drawnBox(back);
        EXPECT_NEAR(b.midX(), body.midX(), 0.1f * body.size.width);
        EXPECT_LE(b.maxY(), body.minY() + c.maxTop * body.size.height + 0.5f);
        EXPECT_GE(b.minY(), body.minY() + c.minBottom * body.size.height - 0.5f)
            << str(b) << " body " << str(body);
        if (c.type == kItemNecklace) shot("shots_avatar_garland");
        // Taken out again so that the next case is drawn without this avatar in the scene.
        scene->removeChild(avatar.get());
    }
}

// The wardrobe at every window shape: its buttons and strip whole in the window, the empty text
// readable on the strip, and every shoe of the world (some are wide) drawn on its card.
class WardrobeShapes : public ShopWardrobeShots {
  protected:
    // Text colour against the mean of the pixels under the text, drawn with every label hidden.
    double contrastUnder(engine::Label* label) {
        auto& d = engine::Director::getInstance();
        // Labels are collected from the whole running scene, so that neither the text itself nor
        // its shadow counts towards the background measured.
        std::vector<engine::Label*> labels = findAll<engine::Label>(d.getRunningScene());
        // Keeps the visibility each label had, in the order of labels. Some may have been hidden
        // already and must stay so when they are put back.
        std::vector<bool> shown;
        for (engine::Label* l : labels) shown.push_back(l->isVisible()), l->setVisible(false);
        d.render();
        std::vector<uint8_t> px = frame->readPixels();
        // Put back as soon as the pixels are read, ahead of the early return below, so the scene
        // is left as it was found.
        for (size_t i = 0; i < labels.size(); ++i) labels[i]->setVisible(shown[i]);
        const int W = frame->targetWidth(), H = frame->targetHeight();
        const engine::Size win = d.getWinSize();
        // The drawn target may have more pixels than the window has units. A window 480 wide on a
        // target 960 wide gives 2, so a text starting at 100 starts in column 200.
        const float sx = static_cast<float>(W) / win.width, sy = static_cast<float>(H) / win.height;
        const engine::Rect ink = inkBox(label);
        const int x0 = std::max(0, static_cast<int>(ink.minX() * sx)),
                  x1 = std::min(W, static_cast<int>(ink.maxX() * sx));
        // Turns the y axis over, since pixel rows count from the top and layout units from the
        // bottom. In a window 320 high with a scale of 2, a text from 100 to 120 covers rows (320
        // - 120) * 2 = 400 up to (320 - 100) * 2 = 440. The clamping keeps the rows within the
        // pixels read.
        const int y0 = std::max(0, static_cast<int>((win.height - ink.maxY()) * sy)),
                  y1 = std::min(H, static_cast<int>((win.height - ink.minY()) * sy));
        double r = 0, g = 0, b = 0, n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                // Four bytes a pixel, with rows following each other without gaps. The fourth byte
                // is not used.
                const uint8_t* p =
                    &px[(static_cast<size_t>(y) * static_cast<size_t>(W) + static_cast<size_t>(x)) * 4];
                r += p[0], g += p[1], b += p[2], n += 1;
            }
        // A text with no pixel in the target has no background to measure. Zero lies below any
        // real ratio, so the caller's minimum fails, and the division by n is avoided.
        if (n == 0) return 0;
        const engine::Color3B c = label->getDisplayedColor();
        const double lt = layoutaudit::luminance(c.r, c.g, c.b),
                     lb = layoutaudit::luminance(r / n, g / n, b / n);
        // The contrast ratio of the web accessibility guidelines, with the lighter value on top,
        // so dark on light and light on dark count alike. Luminances of 0.55 and 0.15 give 0.60 /
        // 0.20 = 3, which is the least the test accepts.
        return (std::max(lt, lb) + 0.05) / (std::min(lt, lb) + 0.05);
    }
};

TEST_P(WardrobeShapes, ButtonsStripEmptyTextAndShoesFitTheWindow) {
    const engine::Rect win = window();
    WardrobeLayer& w = openWardrobe();
    // The contrast is measured on drawn pixels, so the test stops here if there is no renderer.
    ASSERT_TRUE(useRenderer());
    for (int tag : {WardrobeLayer::kBackTag, WardrobeLayer::kCameraTag, WardrobeLayer::kBodyTypeTag,
                    WardrobeLayer::kLeftArrowTag, WardrobeLayer::kRightArrowTag}) {
        engine::MenuItem* m = findItem(&w, tag);
        ASSERT_NE(m, nullptr) << tag;
        EXPECT_TRUE(inside(worldBox(m), win)) << tag << " " << str(worldBox(m));
    }
    for (const auto& b : w.categoryButtons) EXPECT_TRUE(inside(worldBox(b.get()), win)) << b->getTag();
    engine::Sprite* strip = findSprite(&w, "wardrobe_back.png");
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(inside(worldBox(strip), win)) << str(worldBox(strip));
    // The text is drawn last, over its black shadow.
    engine::Label* empty = nullptr;
    // The shadow carries the same text, so the loop runs on and keeps the last match. Stopping at
    // the first could measure the shadow's black instead of the text's colour.
    for (engine::Label* l : findAll<engine::Label>(w.itemStrip.get()))
        if (l->getString() == text("Wardrobe_No_Items")) empty = l;
    ASSERT_NE(empty, nullptr);
    EXPECT_GE(contrastUnder(empty), 3.0) << "the empty text on the strip " << str(inkBox(empty));
    shot("shots_wardrobe_shape_empty");
    wardrobe->removeFromParent();

    // Asks for far more shoes than the strip can show at once and accepts fewer, as long as there
    // are at least three.
    const auto shoes = buyItems(kItemShoe, 200);
    ASSERT_GE(shoes.size(), 3u);
    WardrobeLayer& full = openWardrobe();
    tap(full.categoryButtons[WardrobeLayer::CategoryShoes].get());
    runFor(0.1);
    const size_t n = full.categoryItems.size();
    float widest = 0;
    size_t widestAt = 0;
    for (size_t c = 0; c < n; ++c) {
        // Slot 0 shows the current item of the category, so setting the index and redrawing brings
        // each shoe there in turn, without tapping the arrows or waiting for movement.
        full.currentIndexPerCategory[WardrobeLayer::CategoryShoes] = static_cast<int>(c);
        full.showItems();
        engine::Sprite* picture = full.slotSprites[0].get();
        SCOPED_TRACE(picture->frameName());
        // Within the card's white border: the picture's outer 5 of 84 are its clear edge and border.
        const engine::Rect box = worldBox(card(0)), pb = drawnBox(picture);
        // A card 168 units wide has a border of 168 * 5 / 84 = 10, leaving 148 for the picture.
        // The border taken from the width is used for the height as well.
        const float border = box.size.width * 5.0f / 84.0f;
        const engine::Rect cb(box.minX() + border, box.minY() + border, box.size.width - 2 * border,
                              box.size.height - 2 * border);
        EXPECT_TRUE(inside(pb, cb, 0.5f)) << str(pb) << " on " << str(cb);
        // Remembers the widest shoe for the picture at the end. On a tie the first one stays.
        if (pb.size.width > widest) widest = pb.size.width, widestAt = c;
    }
    // The loop ends on the last shoe, so the strip is set back to the widest before the picture is
    // taken.
    full.currentIndexPerCategory[WardrobeLayer::CategoryShoes] = static_cast<int>(widestAt);
    full.showItems();
    shot("shots_wardrobe_shape_wide_shoes");
}

// Adds two wide, low windows to the two sizes used below. A TEST_P belongs to the suite it names,
// so the tests of the base class are not repeated for these shapes.
INSTANTIATE_TEST_SUITE_P(Shapes, WardrobeShapes,
                         ::testing::Values(Window(480, 320), Window(568, 320), Window(800, 480),
                                           Window(1024, 768)),
                         [](const auto& info) {
                             // Gives names such as 568x320. Googletest allows only letters, digits
                             // and underscores here, and the names must differ within the suite.
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

INSTANTIATE_TEST_SUITE_P(Windows, ShopWardrobeShots, ::testing::Values(Window(480, 320), Window(1024, 768)),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

}  // namespace
