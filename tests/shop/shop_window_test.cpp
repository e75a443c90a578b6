// The regular shop window on a headless game: the shelf built from the world, every purchase
// outcome checked against the save file, the voucher offer, the exclusive item, the low-money
// warning and the work-shift refusal; screenshots of the shelf in its states.
#include <sqlite3.h>

#include <functional>

#include "ShopFixture.h"
#include "app/MessagePopup.h"
#include "data/Challenge.h"
#include "data/City.h"
#include "data/Item.h"
#include "data/ItemPictures.h"
#include "data/Job.h"
#include "data/Player.h"
#include "data/Shop.h"
#include "engine/ParticleSystem.h"
#include "shop/ExclusiveLayer.h"
#include "shop/ShopWindowLayer.h"
#include "widgets/ParticleShop.h"

namespace {

using screentest::findAll;
using screentest::findItem;
using screentest::findLabel;
using screentest::findSprite;

// The helpers choose a shop by its properties, not by name, then find buttons by tag and hand them
// to the window's own handlers.
class ShopWindowTest : public shoptest::ShopTest {
  protected:
    // Chooses the first regular shop for which `want` holds; false when the world has none.
    bool chooseShop(const std::function<bool(const Shop&)>& want) {
        // Shops without items are turned away before `want` runs, so a predicate may count on at
        // least one item.
        return chooseFirstShop([&](const Shop& s) {
                   return s.shoptype == kShopRegular && !s.shopItems.empty() && want(s);
               }) != nullptr;
    }
    // More than one style lets a test switch between styles 0 and 1, and three items let the
    // voucher test buy two under the offer and a third after it.
    bool chooseStyledShop() {
        return chooseShop([](const Shop& s) { return s.stylesPerItem > 1 && s.shopItems.size() >= 3; });
    }
    bool chooseExclusiveShop() {
        // An item that lists collection pieces marks the shop as one with an exclusive item.
        return chooseShop([](const Shop& s) {
            for (const auto& i : s.shopItems)
                if (!i->collectionItems.empty()) return true;
            return false;
        });
    }

    // Taps a style button of item `index`.
    void pickStyle(int index, int style) {
        // Style tags run item by item: in a shop with 4 styles, style 2 of item 3 has the tag
        // kStyleTagBase + 4 * 3 + 2, that is kStyleTagBase + 14.
        engine::MenuItem* b =
            findItem(shop.get(), ShopWindowLayer::kStyleTagBase + shop->shop->stylesPerItem * index + style);
        // A failed ASSERT here returns from the helper only; the calling test carries on with its
        // next line.
        ASSERT_NE(b, nullptr);
        // The handler is called directly with the button as its sender, so the shelf need not be
        // turned to that item's page first.
        shop->styleButtonPressed(b);
    }
    // Buys through the cart button's handler, whereas tests that call buyItem go straight to the
    // purchase.
    void buyByCart(int index) {
        engine::MenuItem* cart = findItem(shop.get(), ShopWindowLayer::kCartTagBase + index);
        ASSERT_NE(cart, nullptr);
        shop->buyButtonPressed(cart);
    }
};

TEST_F(ShopWindowTest, ShelfIsBuiltFromTheShop) {
    ASSERT_TRUE(chooseStyledShop());
    ASSERT_NE(open(false), nullptr);
    const Shop* s = dm()->getCurrentShop();
    const int n = static_cast<int>(s->shopItems.size());
    EXPECT_TRUE(shop->getControlsOn());
    ASSERT_NE(shop->shopPages, nullptr);
    // The shelf has one page for each item, and the sprites, particles and price labels below run
    // parallel to the items by index.
    EXPECT_EQ(shop->shopPages->getTotalScreens(), n);
    EXPECT_EQ(shop->shopPages->getCurrentScreen(), ShopWindowLayer::startPageForItemCount(n));
    EXPECT_EQ(static_cast<int>(shop->shelfSprites.size()), n);
    EXPECT_EQ(static_cast<int>(shop->buyParticles.size()), n);
    EXPECT_EQ(static_cast<int>(shop->priceLabels.size()), n);
    EXPECT_NE(findSprite(shop.get(), "logo_" + s->graphic), nullptr);
    // Each item shows one of its styles and remembers it as the style to buy.
    for (int i = 0; i < n; ++i) {
        const Item* item = shop->items[i].get();
        // Which style the shelf starts with is not fixed here, so only its range is checked, and
        // then that the picture agrees with it.
        ASSERT_GE(item->boughtStyle, 0);
        ASSERT_LT(item->boughtStyle, s->stylesPerItem);
        EXPECT_EQ(shop->shelfSprites[i]->frameName(), ItemPictures::shopFrame(item->name, item->boughtStyle));
        EXPECT_EQ(shop->priceLabels[i]->getString(), std::to_string(item->buyCost));
    }
    EXPECT_TRUE(log.contains("#SHOP_WNDW_DB shop " + s->name + " has type: 0"));
    EXPECT_TRUE(log.contains("#SHOP_WNDW_DB: doLoadingLayer() Done"));
}

TEST_F(ShopWindowTest, StartPageIsTheMiddleOfTheShelf) {
    struct Case {
        int items, page;
    } cases[] = {{1, 0}, {2, 1}, {4, 2}, {5, 3}, {6, 3}, {0, 0}};
    // The expected page is half the item count rounded up, so 4 gives 2 and 5 gives 3. One item
    // gives 0 because there is no page 1, and an empty shelf gives 0 too.
    for (const auto& c : cases) EXPECT_EQ(ShopWindowLayer::startPageForItemCount(c.items), c.page) << c.items;
}

TEST_F(ShopWindowTest, BuyInAChosenStyleThenAgainInThatStyle) {
    ASSERT_TRUE(chooseStyledShop());
    ASSERT_NE(open(false), nullptr);
    const Item* item = shop->items[0].get();
    // The extra 100 is what must remain after the purchase, so a wrong price shows up at once in
    // memory, in the save and on the label.
    setMoney(item->buyCost + 100);
    // The shop has at least two styles, so the last one is never 0 and the check below that no
    // style 0 row exists means something.
    const int last = shop->shop->stylesPerItem - 1;
    pickStyle(0, last);
    EXPECT_EQ(item->boughtStyle, last);
    EXPECT_EQ(shop->shelfSprites[0]->frameName(), ItemPictures::shopFrame(item->name, last));

    buyByCart(0);
    EXPECT_EQ(money(), 100);
    // The balance is compared in memory and in the save separately, as one could change without
    // the other.
    EXPECT_EQ(savedMoney(), 100);
    EXPECT_EQ(ownedRows(item->name, last), 1);
    EXPECT_EQ(ownedRows(item->name, 0), 0);
    EXPECT_EQ(shop->moneyDisplay->label()->getString(), "100");
    EXPECT_TRUE(shop->buyParticles[0]->isActive());
    EXPECT_EQ(shop->getPopup(), nullptr);

    // Again in the same style: the owned popup and nothing changes.
    setMoney(item->buyCost + 100);
    // The player can afford the item again, so only the fact that this style is already owned can
    // stop the purchase. The row count is taken first to show that nothing is added.
    int64_t rows = ownedRowsTotal();
    buyByCart(0);
    EXPECT_TRUE(popupShows("Item_Buy_Owned_Title"));
    EXPECT_FALSE(shop->getControlsOn());
    EXPECT_EQ(money(), item->buyCost + 100);
    EXPECT_EQ(savedMoney(), item->buyCost + 100);
    EXPECT_EQ(ownedRowsTotal(), rows);
    closePopup();
    EXPECT_TRUE(shop->getControlsOn());

    // Another style of the same item can be bought.
    pickStyle(0, 0);
    // Ownership goes by item and style together, so the money that was refused a moment ago now
    // buys style 0 and leaves 100.
    buyByCart(0);
    EXPECT_EQ(ownedRows(item->name, 0), 1);
    EXPECT_EQ(money(), 100);
}

TEST_F(ShopWindowTest, NotEnoughMoneyChangesNothing) {
    ASSERT_TRUE(chooseStyledShop());
    ASSERT_NE(open(false), nullptr);
    const Item* item = shop->items[1].get();
    // One below the price is the largest amount that must still be refused; the exact price is
    // tried at the end of the test.
    setMoney(item->buyCost - 1);
    shop->buyItem(1);
    EXPECT_TRUE(popupShows("Item_Buy_No_Cash_Title"));
    EXPECT_EQ(money(), item->buyCost - 1);
    EXPECT_EQ(savedMoney(), item->buyCost - 1);
    EXPECT_EQ(ownedRowsTotal(), 0);
    // Taps are ignored while the popup is up.
    buyByCart(1);
    // The player still owns nothing, so the handler did not let a second attempt through under the
    // popup.
    EXPECT_EQ(ownedRowsTotal(), 0);
    closePopup();

    // Money equal to the price buys it and leaves 0, shown red and pulsing.
    setMoney(item->buyCost);
    shop->buyItem(1);
    EXPECT_EQ(money(), 0);
    EXPECT_EQ(shop->moneyDisplay->label()->getColor(), (engine::Color3B{233, 39, 39}));
    EXPECT_TRUE(shop->moneyDisplay->isPulsing());
}

TEST_F(ShopWindowTest, LowMoneyWarningPulsesAndStops) {
    ASSERT_TRUE(chooseStyledShop());
    // The amount is set before opening, so the warning has to be there from the start. 49 still
    // counts as low and 50, reached below, does not.
    setMoney(49);
    ASSERT_NE(open(false), nullptr);
    EXPECT_EQ(shop->moneyDisplay->label()->getColor(), (engine::Color3B{233, 39, 39}));
    EXPECT_TRUE(shop->moneyDisplay->isPulsing());
    // The pulse is sampled near its largest scale, 1.4, with a tolerance that allows for the frame
    // on which the clock stops.
    runFor(0.8);
    EXPECT_NEAR(shop->moneyDisplay->label()->getScale(), 1.4f, 0.05f);
    dm()->giveUserMoney(1);
    // The display is brought up to date by this call after the money changes; it must restore the
    // colour and the scale as well as stop the pulse.
    shop->updateMoneyHUD();
    EXPECT_EQ(shop->moneyDisplay->label()->getColor(), (engine::Color3B{219, 82, 169}));
    EXPECT_FLOAT_EQ(shop->moneyDisplay->label()->getScale(), 1.0f);
    EXPECT_FALSE(shop->moneyDisplay->isPulsing());
    // A further second passes to show that no scaling action is still running on the label and
    // enlarging it again.
    runFor(1.0);
    EXPECT_FLOAT_EQ(shop->moneyDisplay->label()->getScale(), 1.0f);
}

TEST_F(ShopWindowTest, MoneyLabelIsRebuiltOnlyWhenItsLengthChanges) {
    ASSERT_TRUE(chooseStyledShop());
    ASSERT_NE(open(false), nullptr);
    // Sizes 19 and 15, smaller still where the amount would run into the coin (as on the street).
    struct Case {
        int amount;
        const char* text;
        float size;
        // True when the text is short enough to keep the listed size; otherwise the label must
        // come out smaller than that.
        bool fits;
    } cases[] = {{10000, "10,000", 19, false},
                 {20000, "20,000", 19, false},
                 {100000, "100,000", 15, false},
                 {5, "5", 19, true},
                 {1250, "1,250", 19, true}};
    engine::Label* last = nullptr;
    // No text has length -1, so the first case takes the branch that expects a label different
    // from the initial null.
    int lastLength = -1;
    for (const auto& c : cases) {
        shop->moneyDisplay->setAmount(c.amount);
        EXPECT_EQ(shop->moneyDisplay->label()->getString(), c.text);
        if (c.fits) {
            // The sizes in the table are given before scaling, so the expected value goes through
            // convertToiPadFloat too.
            EXPECT_FLOAT_EQ(shop->moneyDisplay->label()->getFontSize(), GameApp::convertToiPadFloat(c.size))
                << c.text;
        } else {
            EXPECT_LT(shop->moneyDisplay->label()->getFontSize(), GameApp::convertToiPadFloat(c.size))
                << c.text;
        }
        // Whatever size was used, the text must stay within the room left for it, give or take
        // half a unit.
        EXPECT_LE(shop->moneyDisplay->label()->getContentSize().width, shop->moneyDisplay->labelRoom() + 0.5f)
            << c.text;
        // The separator counts towards the length: 10,000 and 20,000 both have six characters and
        // share a label, while 100,000 has seven and needs a new one.
        int length = static_cast<int>(std::string(c.text).size());
        if (length == lastLength)
            EXPECT_EQ(shop->moneyDisplay->label(), last) << c.text;
        else
            EXPECT_NE(shop->moneyDisplay->label(), last) << c.text;
        last = shop->moneyDisplay->label();
        lastLength = length;
    }
}

TEST_F(ShopWindowTest, SaleShopHalvesThePriceAndCompletesTheSaleChallenge) {
    ASSERT_TRUE(chooseStyledShop());
    Challenge sale;
    sale.challengeType = kChallengeBuySaleItem;
    sale.reward = 75;
    // The challenge must be running before the purchase, as it is the purchase that completes it.
    ASSERT_TRUE(dm()->userStartedChallenge(&sale));
    dm()->addVoucherForShop(dm()->getCurrentShop());  // no offer in a sale shop
    // The argument opens the window as a sale, which is what halves the prices and keeps the
    // voucher offer away.
    ASSERT_NE(open(true), nullptr);
    EXPECT_FALSE(shop->bogofOffered);
    EXPECT_EQ(shop->bogofBanner, nullptr);
    const Item* item = shop->items[0].get();
    // The half price is an integer division, so an odd price is rounded down: 75 would be shown
    // and charged as 37.
    EXPECT_NE(findLabel(shop.get(), std::to_string(item->buyCost / 2)), nullptr);
    EXPECT_NE(findSprite(shop.get(), "price_cut.png"), nullptr);

    setMoney(1000);
    shop->buyItem(0);
    // The reward is added on top of the halved charge. For an item priced 120 the result is 1000 -
    // 60 + 75 = 1015.
    EXPECT_EQ(money(), 1000 - item->buyCost / 2 + 75);
    EXPECT_EQ(savedMoney(), money());
    EXPECT_EQ(ownedRowsTotal(), 1);
    EXPECT_TRUE(shop->challengeCompletedHere);
    EXPECT_TRUE(popupShows("ChallengeComplete_Title"));
    EXPECT_TRUE(dm()->getStartedChallenges().back()->complete);
    // The voucher was not offered here, so it must still be owned after the purchase.
    EXPECT_TRUE(dm()->ownVoucherForShop(dm()->getCurrentShop()));
}

TEST_F(ShopWindowTest, BuyItemChallengeNeedsTheNamedStyle) {
    ASSERT_TRUE(chooseStyledShop());
    ASSERT_NE(open(false), nullptr);
    const Item* item = shop->items[0].get();
    Challenge buy;
    buy.challengeType = kChallengeBuyItem;
    buy.itemName = item->name;
    // Style 1 exists because the chosen shop has more than one style.
    buy.itemStyle = 1;
    buy.reward = 40;
    ASSERT_TRUE(dm()->userStartedChallenge(&buy));
    // Enough for exactly two purchases, so each balance below shows whether a reward was paid with
    // it.
    setMoney(2 * item->buyCost);
    pickStyle(0, 0);
    shop->buyItem(0);
    // Buying the right item in the wrong style is an ordinary sale: one price is gone and no
    // reward comes back.
    EXPECT_FALSE(shop->challengeCompletedHere);
    EXPECT_EQ(money(), item->buyCost);
    pickStyle(0, 1);
    shop->buyItem(0);
    EXPECT_TRUE(shop->challengeCompletedHere);
    EXPECT_TRUE(popupShows("ChallengeComplete_Title"));
    // Two prices have used up the starting money, so the 40 left is the reward alone.
    EXPECT_EQ(money(), 40);
    EXPECT_EQ(savedMoney(), 40);
}

TEST_F(ShopWindowTest, VisitShopChallengeCompletesOnOpening) {
    ASSERT_TRUE(chooseStyledShop());
    Challenge visit;
    visit.challengeType = kChallengeVisitShop;
    visit.shopNameToVisit = dm()->getCurrentShop()->name;
    visit.reward = 30;
    // Started before the window opens, because opening is the visit that completes it.
    ASSERT_TRUE(dm()->userStartedChallenge(&visit));
    // Starting from nothing, the 30 found afterwards can only be the reward, paid once.
    setMoney(0);
    ASSERT_NE(open(false), nullptr);
    EXPECT_TRUE(popupShows("Challenge_Complete_VisitShop"));
    EXPECT_EQ(money(), 30);
    EXPECT_EQ(savedMoney(), 30);
    EXPECT_EQ(shop->moneyDisplay->label()->getString(), "30");
    // The curtain lifts under the popup without giving the shelf input; its OK does.
    EXPECT_FALSE(shop->getControlsOn());
    closePopup();
    EXPECT_TRUE(shop->getControlsOn());
}

TEST_F(ShopWindowTest, TwoChallengesCompletedByOnePurchaseAreBothRecorded) {
    ASSERT_TRUE(chooseStyledShop());
    // The window is not open yet, so the item is taken from the shop itself.
    const Item* item = dm()->getCurrentShop()->shopItems[0].get();
    Challenge buy;
    buy.challengeType = kChallengeBuyItem;
    buy.itemName = item->name;
    buy.itemStyle = 0;
    buy.reward = 40;
    Challenge sale;
    sale.challengeType = kChallengeBuySaleItem;
    sale.reward = 75;
    ASSERT_TRUE(dm()->userStartedChallenge(&buy));
    ASSERT_TRUE(dm()->userStartedChallenge(&sale));
    ASSERT_NE(open(true), nullptr);
    setMoney(1000);
    // The shelf may open showing another style, and the first challenge asks for style 0, so it is
    // picked explicitly.
    pickStyle(0, 0);
    shop->buyItem(0);
    // Both rewards are paid for the one purchase: with a price of 200 the balance is 1000 - 100 +
    // 40 + 75 = 1015.
    EXPECT_EQ(money(), 1000 - shop->items[0]->buyCost / 2 + 40 + 75);
    EXPECT_EQ(savedMoney(), money());
    for (const auto& c : dm()->getStartedChallenges()) EXPECT_TRUE(c->complete) << c->challengeType;
    // One popup at a time: the second replaces the first.
    EXPECT_TRUE(popupShows("Challenge_Complete_BuySaleItem"));
    EXPECT_EQ(findAll<MessagePopup>(shop.get()).size(), 1u);
    // Closing the one popup must be enough to give input back, with nothing of the replaced one
    // left to answer.
    closePopup();
    EXPECT_TRUE(shop->getControlsOn());
}

TEST_F(ShopWindowTest, VoucherGivesTheSecondItemFree) {
    ASSERT_TRUE(chooseStyledShop());
    Shop* s = dm()->getCurrentShop();
    // The voucher is added before opening, and the opened window is then expected to offer it with
    // the banner raised.
    dm()->addVoucherForShop(s);
    ASSERT_NE(open(false), nullptr);
    ASSERT_TRUE(shop->bogofOffered);
    ASSERT_NE(shop->bogofBanner, nullptr);
    engine::Size win = engine::Director::getInstance().getWinSize();
    EXPECT_NEAR(shop->bogofBanner->getPositionY(), 0.07f * win.height, 1.0f);  // risen into view

    const Item* first = shop->items[0].get();
    const Item* second = shop->items[1].get();
    // Exactly the first price, so the second item can only be had if it is really free.
    setMoney(first->buyCost);
    shop->buyItem(0);
    EXPECT_EQ(money(), 0);
    EXPECT_TRUE(shop->bogofActive);
    // The first purchase spends the voucher, both in memory and in the vouchers table, and not the
    // second one that uses the free item.
    EXPECT_FALSE(dm()->ownVoucherForShop(s));
    EXPECT_EQ(query("SELECT COUNT(*) FROM vouchers"), 0);
    for (auto& l : shop->priceLabels) EXPECT_EQ(l->getString(), text("Free"));

    shop->buyItem(1);
    EXPECT_EQ(money(), 0);
    // The free item is recorded in the style its page shows, just like a paid one.
    EXPECT_EQ(ownedRows(second->name, second->boughtStyle), 1);
    EXPECT_FALSE(shop->bogofOffered);
    EXPECT_FALSE(shop->bogofActive);
    // Once the free item is taken, each label goes back from the word for free to the price kept
    // in itemPrices.
    for (size_t k = 0; k < shop->priceLabels.size(); ++k)
        EXPECT_EQ(shop->priceLabels[k]->getString(), std::to_string(shop->itemPrices[k]));
    // The banner moves down over time, so its final height is read after a second.
    runFor(1.0);
    EXPECT_NEAR(shop->bogofBanner->getPositionY(), -0.13f * win.height, 1.0f);  // lowered out of view

    // The offer is over: the next purchase costs the full price.
    setMoney(shop->items[2]->buyCost);
    shop->buyItem(2);
    EXPECT_EQ(money(), 0);
}

TEST_F(ShopWindowTest, LeavingBetweenTheTwoVoucherPurchasesWarnsFirst) {
    ASSERT_TRUE(chooseStyledShop());
    dm()->addVoucherForShop(dm()->getCurrentShop());
    ASSERT_NE(open(false), nullptr);
    setMoney(shop->items[0]->buyCost);
    shop->buyItem(0);
    ASSERT_TRUE(shop->bogofActive);

    // Cleared so that the log line looked for below can only come from leaving this window.
    log.clear();
    engine::MenuItem* back = findItem(shop.get(), ShopWindowLayer::kBackTag);
    ASSERT_NE(back, nullptr);
    tap(back);
    EXPECT_TRUE(popupShows("Bogof_Exit_Title"));
    // "No" stays.
    shop->popupCloseButtonPressed();
    // Long enough for a departure to have run, as the same wait after "Yes" shows; the missing log
    // line therefore means the player stayed.
    runFor(1.5);
    EXPECT_FALSE(log.contains("#DBG_CHARTBOOST: time difference"));
    EXPECT_TRUE(shop->getControlsOn());

    // Declining once does not silence the warning: the next attempt to leave asks again.
    shop->closeLayer();
    ASSERT_TRUE(popupShows("Bogof_Exit_Title"));
    shop->popupConfirmButtonPressed();  // "Yes"
    runFor(1.5);
    EXPECT_TRUE(log.contains("#DBG_CHARTBOOST: time difference"));  // GameApp::userLeftShop ran
    // Only the paid item is owned and the voucher stays spent, so the free item is given up by
    // leaving.
    EXPECT_EQ(ownedRowsTotal(), 1);
    EXPECT_FALSE(dm()->ownVoucherForShop(dm()->getCurrentShop()));
}

TEST_F(ShopWindowTest, BackLeavesAtOnceWithoutAPendingFreeItem) {
    ASSERT_TRUE(chooseStyledShop());
    ASSERT_NE(open(false), nullptr);
    log.clear();
    shop->closeLayer();
    EXPECT_EQ(shop->getPopup(), nullptr);
    // Input goes off as soon as leaving starts, before the exit itself has run, so no tap can
    // reach the shelf in between.
    EXPECT_FALSE(shop->getControlsOn());
    runFor(1.5);
    EXPECT_TRUE(log.contains("#DBG_CHARTBOOST: time difference"));
}

TEST_F(ShopWindowTest, ExclusiveUnlocksWhenItsCollectionIsBought) {
    ASSERT_TRUE(chooseExclusiveShop());
    ASSERT_NE(open(false), nullptr);
    int ex = -1;
    // The exclusive item's place on the shelf varies from shop to shop, so its index is looked up.
    for (int i = 0; i < static_cast<int>(shop->items.size()); ++i)
        if (shop->items[i]->isExclusive) ex = i;
    ASSERT_GE(ex, 0);
    Item* exclusive = shop->items[ex].get();
    EXPECT_TRUE(exclusive->exclusiveLocked);
    ASSERT_NE(shop->padlockMenu, nullptr);
    ASSERT_NE(shop->exclusiveBadge, nullptr);
    EXPECT_TRUE(shop->padlockMenu->isVisible());
    EXPECT_FALSE(shop->exclusiveBadge->isVisible());

    // A tap on the locked item opens the panel instead of buying.
    setMoney(100000);
    shop->buyItem(ex);
    ASSERT_NE(shop->exclusiveLayer, nullptr);
    EXPECT_FALSE(shop->getControlsOn());
    EXPECT_EQ(ownedRowsTotal(), 0);
    auto marks = findAll<engine::Sprite>(shop->exclusiveLayer.get());
    int crosses = 0;
    // Each comparison adds 0 or 1. With nothing owned yet, the panel must show one cross for each
    // piece of the collection.
    for (auto* m : marks) crosses += m->textureName() == "UI_cross.png";
    EXPECT_EQ(crosses, static_cast<int>(exclusive->collectionItems.size()));
    shop->userLeftExclusive();
    EXPECT_EQ(shop->exclusiveLayer, nullptr);
    EXPECT_TRUE(shop->getControlsOn());

    // Buy the collection; the last purchase unlocks the item in place.
    std::vector<int> members;
    // The purchase call takes a shelf index while the collection lists items, so the pieces are
    // matched to the shelf by name.
    for (const auto& m : exclusive->collectionItems)
        for (int i = 0; i < static_cast<int>(shop->items.size()); ++i)
            if (shop->items[i]->name == m->name) members.push_back(i);
    // Each piece has to be found on this shelf, or the collection could not be completed in the
    // loop below.
    ASSERT_EQ(members.size(), exclusive->collectionItems.size());
    for (size_t k = 0; k < members.size(); ++k) {
        // Checked before each purchase, so an unlock that comes before the last piece is caught.
        EXPECT_TRUE(exclusive->exclusiveLocked) << k;
        shop->buyItem(members[k]);
    }
    EXPECT_FALSE(exclusive->exclusiveLocked);
    EXPECT_FALSE(shop->padlockMenu->isVisible());
    EXPECT_TRUE(shop->exclusiveBadge->isVisible());
    // Read only after the collection has been paid for, so the difference below is the exclusive
    // item's own price.
    int32_t before = money();
    shop->buyItem(ex);
    EXPECT_EQ(money(), before - exclusive->buyCost);
    EXPECT_EQ(ownedRows(exclusive->name, exclusive->boughtStyle), 1);
}

TEST_F(ShopWindowTest, ExclusiveBadgeAndStyleButtonsFollowTheShopsStyleCount) {
    // A one-style shop has no style buttons and no marker, and its badge hangs lower.
    struct Case {
        bool oneStyle;
        // A height as a fraction of the frame, measured from its bottom edge; a negative value
        // hangs below the frame.
        float badgeY;
    } cases[] = {{true, -0.23f}, {false, -0.18f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.oneStyle ? "one style" : "several styles");
        // The world must have an exclusive shop of both kinds, with one style and with several, or
        // the test stops here.
        ASSERT_TRUE(chooseShop([&](const Shop& s) {
            bool exclusive = false;
            for (const auto& i : s.shopItems) exclusive |= !i->collectionItems.empty();
            return exclusive && (s.stylesPerItem == 1) == c.oneStyle;
        }));
        ASSERT_NE(open(false), nullptr);
        const int styles = shop->shop->stylesPerItem;
        ASSERT_NE(shop->exclusiveBadge, nullptr);
        engine::Node* frame = shop->exclusiveBadge->getParent();
        // Where that would put it off the bottom edge (or under the Christmas snow) it is
        // raised just enough to stay in view.
        float floor = GameApp::convertToiPadFloat(2);
        // The snow sprite is looked for in the window, so the same test holds with and without the
        // seasonal picture.
        if (engine::Sprite* snow = findSprite(shop.get(), "xmas_snowverlay.png"))
            floor = std::max(floor, 0.9f * snow->getContentSize().height);
        const float frameBottom = frame->getPositionY() - frame->getContentSize().height / 2;
        // The floor is turned into a fraction of the frame. With floor 2, frame bottom 40 and
        // height 200 it is (2 - 40) / 200 = -0.19, so a badge at -0.23 is raised to -0.19 while
        // one at -0.18 stays.
        const float expectedY = std::max(c.badgeY, (floor - frameBottom) / frame->getContentSize().height);
        EXPECT_NEAR(screentest::fractionOf(frame, shop->exclusiveBadge->getPosition()).y, expectedY, 0.001f);
        EXPECT_GE(shop->exclusiveBadge->convertToWorldSpace({0, 0}).y, floor - 0.01f) << "in view";
        EXPECT_NEAR(screentest::fractionOf(frame, shop->exclusiveBadge->getPosition()).x, 0.51f, 0.001f);
        const bool buttons = findItem(shop.get(), ShopWindowLayer::kStyleTagBase) != nullptr;
        EXPECT_EQ(buttons, !c.oneStyle);
        EXPECT_EQ(findSprite(shop.get(), "shop_swatch_selected.png") != nullptr, !c.oneStyle);
        if (c.oneStyle) {
            for (const auto& item : shop->items) EXPECT_EQ(item->boughtStyle, 0) << item->name;
        } else {
            // The first item's last style button must be there too, not just its first.
            EXPECT_NE(findItem(shop.get(), ShopWindowLayer::kStyleTagBase + styles - 1), nullptr);
        }
        // The window is taken off the scene before the next case opens another one.
        shop->removeFromParent();
    }
}

TEST_F(ShopWindowTest, TheShelfTurnsOnlyWhileTheWindowTakesInput) {
    ASSERT_TRUE(chooseExclusiveShop());
    ASSERT_NE(open(false), nullptr);
    // A long swipe from right to left: the next page when the shelf takes it.
    auto swipe = [&] {
        auto& d = engine::Director::getInstance();
        engine::Size w = d.getWinSize();
        engine::Vec2 p(w.width * 0.8f, w.height * 0.5f);
        d.dispatchTouchesBegan({{1, p}});
        // Ten steps of a twentieth of the width carry the finger from 0.8 to 0.3 of it, a frame
        // apart, so the shelf sees a drag and not a jump. The second after the release lets the
        // page settle.
        for (int k = 1; k <= 10; ++k) {
            d.dispatchTouchesMoved({{1, p - engine::Vec2(k * w.width * 0.05f, 0)}});
            runFor(1.0 / 60);
        }
        d.dispatchTouchesEnded({{1, p - engine::Vec2(w.width * 0.5f, 0)}});
        runFor(1.0);
    };
    int ex = -1;
    for (int i = 0; i < static_cast<int>(shop->items.size()); ++i)
        if (shop->items[i]->isExclusive) ex = i;
    ASSERT_GE(ex, 0);
    // Starting on page 0 makes an unwanted turn visible as page 1.
    shop->shopPages->selectPage(0);

    shop->buyItem(ex);  // the exclusive panel
    ASSERT_NE(shop->exclusiveLayer, nullptr);
    swipe();
    EXPECT_EQ(shop->shopPages->getCurrentScreen(), 0) << "under the exclusive panel";
    shop->userLeftExclusive();

    setMoney(0);
    // Another item than the exclusive one is needed: while locked, that one would open its panel
    // instead of the no-cash popup.
    shop->buyItem(ex == 0 ? 1 : 0);  // the no-cash popup
    ASSERT_NE(shop->getPopup(), nullptr);
    swipe();
    EXPECT_EQ(shop->shopPages->getCurrentScreen(), 0) << "under a popup";
    closePopup();

    // The same gesture on the free shelf has to turn the page, which proves that the two swipes
    // before were refused and not merely too weak.
    swipe();
    EXPECT_EQ(shop->shopPages->getCurrentScreen(), 1);
}

TEST_F(ShopWindowTest, PurchasesAreRefusedDuringAShift) {
    ASSERT_TRUE(chooseStyledShop());
    Job offer;
    offer.wage = 100;
    offer.shopName = "Somewhere";
    offer.startTime = clock->nowSeconds();
    // The shift begins now and lasts 5400 seconds, or 90 minutes, far longer than the test runs,
    // so it cannot end by itself.
    offer.endTime = offer.startTime + 5400;
    ASSERT_EQ(dm()->userStartedJob(&offer), 0);
    // Being at work does not stop the player from entering; it is the purchase that is refused.
    ASSERT_NE(open(false), nullptr);
    setMoney(10000);
    shop->buyItem(0);
    EXPECT_TRUE(shop->workingNoticeShown);
    EXPECT_NE(shop->getPopup(), nullptr);
    EXPECT_EQ(money(), 10000);
    EXPECT_EQ(ownedRowsTotal(), 0);
    // The notice waits for its answer: the buttons beside it do nothing meanwhile.
    const int style = shop->items[0]->boughtStyle;
    // The next style, wrapping round at the end: with 4 styles, 3 leads to 0. It always differs
    // from the current one, since the shop has at least two.
    pickStyle(0, (style + 1) % shop->shop->stylesPerItem);
    EXPECT_EQ(shop->items[0]->boughtStyle, style);
    tap(findItem(shop.get(), ShopWindowLayer::kBackTag));
    runFor(1.5);
    EXPECT_FALSE(log.contains("#DBG_CHARTBOOST: time difference")) << "left the shop under the notice";
    // "OK" closes it and the shop answers again.
    shop->popupCloseButtonPressed();
    EXPECT_TRUE(shop->getControlsOn());
    EXPECT_FALSE(shop->workingNoticeShown);

    // "Stop work" puts the question; "No" keeps the shift.
    shop->buyItem(0);
    // The first confirmation only replaces the notice with a question. The shift is dropped by the
    // second one, so a single tap cannot end it.
    shop->popupConfirmButtonPressed();
    EXPECT_TRUE(shop->stopWorkingConfirmShown);
    EXPECT_FALSE(shop->getControlsOn());
    shop->popupCloseButtonPressed();
    // A result of 1 or more means a shift is running, and the -1 expected further down means there
    // is none.
    EXPECT_GE(dm()->isPlayerWorkingNow(), 1);
    EXPECT_TRUE(shop->getControlsOn());

    // "Stop work", then "Yes": the shift is dropped and the shop sells at once.
    shop->buyItem(0);
    shop->popupConfirmButtonPressed();
    EXPECT_TRUE(shop->stopWorkingConfirmShown);
    shop->popupConfirmButtonPressed();
    EXPECT_EQ(dm()->isPlayerWorkingNow(), -1);
    EXPECT_TRUE(shop->getControlsOn());
    // The same purchase that was refused during the shift now goes through, in the same window.
    shop->buyItem(0);
    EXPECT_EQ(ownedRowsTotal(), 1);
}

TEST_F(ShopWindowTest, SpecialShopsOpenOnTheCommonFrameAndLeave) {
    for (int type : {kShopTShirt, kShopFortune, kShopWheel, kShopOutfitBuilder}) {
        SCOPED_TRACE(type);
        const Shop* special = nullptr;
        const auto& cities = dm()->getCitiesForWorld();
        for (int c = 0; c < static_cast<int>(cities.size()) && !special; ++c) {
            // The city has to be chosen first, as both the shop list and the index given to
            // userChoseShop belong to the current city. The loops stop at the first match and
            // leave it chosen.
            dm()->userChoseCity(c);
            const auto& shops = dm()->getShopsForCurrentCity();
            for (int i = 0; i < static_cast<int>(shops.size()) && !special; ++i)
                if (shops[i]->shoptype == type) {
                    dm()->userChoseShop(i);
                    special = shops[i].get();
                }
        }
        ASSERT_NE(special, nullptr) << "the world has a shop of this kind";
        setMoney(1234);
        // Emptied for each type, so the opening and leaving lines checked below belong to this
        // shop and not to the one before.
        log.clear();
        ASSERT_NE(open(false), nullptr);
        EXPECT_TRUE(
            log.contains("#SHOP_WNDW_DB shop " + special->name + " has type: " + std::to_string(type)));
        EXPECT_TRUE(shop->getControlsOn());
        // The fortune shop's presents sit on the regular shelf; the others have none.
        if (type == kShopFortune)
            EXPECT_NE(shop->shopPages, nullptr);
        else
            EXPECT_EQ(shop->shopPages, nullptr) << "no shelf";
        EXPECT_NE(findItem(shop.get(), ShopWindowLayer::kMoneyTag), nullptr);
        EXPECT_EQ(shop->moneyDisplay->label()->getString(), "1,234");
        tap(findItem(shop.get(), ShopWindowLayer::kBackTag));
        runFor(1.5);
        EXPECT_TRUE(log.contains("#DBG_CHARTBOOST: time difference")) << "GameApp::userLeftShop ran";
        shop->removeFromParent();
    }
}

TEST_F(ShopWindowTest, ShopWithoutCurrentShopBuildsOnlyTheFrame) {
    // No shop chosen: the frame is there and nothing crashes.
    ASSERT_NE(open(false), nullptr);
    EXPECT_EQ(shop->shopPages, nullptr);
    EXPECT_NE(findItem(shop.get(), ShopWindowLayer::kBackTag), nullptr);
    // With no shelf there is no item 0, so the call has to return without buying anything.
    shop->buyItem(0);
    EXPECT_EQ(ownedRowsTotal(), 0);
}

// --- screenshots ------------------------------------------------------------------------------

class ShopWindowShots : public ShopWindowTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(ShopWindowShots, RegularShopStates) {
    auto [w, h] = GetParam();
    // The window size is set before anything is opened, so the layout is built for it.
    useWindow(static_cast<float>(w), static_cast<float>(h));
    ASSERT_TRUE(chooseExclusiveShop());
    setMoney(1250);
    ASSERT_NE(open(false), nullptr);
    EXPECT_FALSE(screenshot("shop_normal_" + windowName()).empty());
    // The exclusive item's page, locked.
    int ex = 0;
    for (int i = 0; i < static_cast<int>(shop->items.size()); ++i)
        if (shop->items[i]->isExclusive) ex = i;
    // The shelf is turned to the exclusive item's page so that its padlock is in the picture.
    shop->shopPages->selectPage(ex);
    EXPECT_FALSE(screenshot("shop_exclusive_locked_" + windowName()).empty());
    shop->buyItem(ex);
    runFor(0.2);
    EXPECT_FALSE(screenshot("shop_exclusive_panel_" + windowName()).empty());
    shop->userLeftExclusive();
    for (const auto& m : shop->items[ex]->collectionItems)
        for (int i = 0; i < static_cast<int>(shop->items.size()); ++i)
            if (shop->items[i]->name == m->name) {
                // Topped up before each piece, so the collection can be completed whatever its
                // pieces cost.
                setMoney(100000);
                shop->buyItem(i);
            }
    setMoney(1250);
    // Setting the money does not go through the window, so the display is refreshed to show 1,250
    // in the next picture.
    shop->updateMoneyHUD();
    runFor(1.0);
    EXPECT_FALSE(screenshot("shop_exclusive_unlocked_" + windowName()).empty());
    shop->removeFromParent();

    dm()->addVoucherForShop(dm()->getCurrentShop());
    ASSERT_NE(open(false), nullptr);
    EXPECT_FALSE(screenshot("shop_voucher_" + windowName()).empty());
    shop->removeFromParent();

    // 20 is low enough for the red, pulsing warning, so this picture shows the sale prices and the
    // warning together.
    setMoney(20);
    ASSERT_NE(open(true), nullptr);
    EXPECT_FALSE(screenshot("shop_sale_" + windowName()).empty());
}

INSTANTIATE_TEST_SUITE_P(Windows, ShopWindowShots,
                         ::testing::Values(std::make_pair(480, 320), std::make_pair(1024, 768)),
                         [](const auto& info) {
                             // Names each run after its size, for example 480x320. GoogleTest
                             // wants letters and digits here, so the numbers are joined by an x.
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

}  // namespace

namespace {

// Adds nothing to the fixture; it gives the panel's tests a suite name of their own.
class ExclusivePanelTest : public ShopWindowTest {};

TEST_F(ExclusivePanelTest, MembersShowTheirOwnedStyleWithATickOrACross) {
    ASSERT_TRUE(chooseExclusiveShop());
    ASSERT_NE(open(false), nullptr);
    Item* exclusive = nullptr;
    for (const auto& i : shop->items)
        if (i->isExclusive) exclusive = i.get();
    ASSERT_NE(exclusive, nullptr);
    // The positions checked below hold for two pieces only, so the size is settled first.
    ASSERT_EQ(exclusive->collectionItems.size(), 2u);
    const std::string ownedName = exclusive->collectionItems[0]->name;
    int ownedIndex = -1;
    for (int i = 0; i < static_cast<int>(shop->items.size()); ++i)
        if (shop->items[i]->name == ownedName) ownedIndex = i;
    ASSERT_GE(ownedIndex, 0);
    // The last style, so in a shop with several styles a panel that just showed style 0 would be
    // caught.
    const int style = shop->shop->stylesPerItem - 1;
    // Bought through the data manager without the window, so the panel has to find the ownership
    // there when it is built. One piece of the two is now owned.
    ASSERT_EQ(dm()->userBoughtItem(ownedIndex, style, 0, -1), 0);

    shop->showExclusiveForItem(exclusive);
    ExclusiveLayer* panel = shop->exclusiveLayer.get();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getParent(), shop.get());
    EXPECT_EQ(panel->getZOrder(), 2000);
    EXPECT_NE(findLabel(panel, text("ExlusiveItem_Locked")), nullptr);
    EXPECT_NE(findItem(panel, ExclusiveLayer::kContinueTag), nullptr);

    engine::Sprite* back = panel->getBackPicture();
    engine::Sprite* tick = findSprite(back, "UI_tick_green.png");
    engine::Sprite* cross = findSprite(back, "UI_cross.png");
    ASSERT_NE(tick, nullptr);
    ASSERT_NE(cross, nullptr);
    // Two pieces stand either side of the middle, a slot's spacing (0.32) apart.
    EXPECT_NEAR(screentest::fractionOf(back, tick->getPosition()).x, 0.34f, 0.01f);
    EXPECT_NEAR(screentest::fractionOf(back, cross->getPosition()).x, 0.66f, 0.01f);
    bool ownedStyleShown = false;
    // Any sprite on the panel's picture may be the match, as only the frame name tells the owned
    // piece in its bought style from the rest.
    for (engine::Sprite* s : findAll<engine::Sprite>(back))
        ownedStyleShown |= s->frameName() == ItemPictures::shopFrame(ownedName, style);
    EXPECT_TRUE(ownedStyleShown);

    // The back key (forwarded by the street) does not leave the shop under the panel.
    log.clear();
    shop->doBackKeyAction();
    runFor(1.5);
    // The key is swallowed: the same panel is still up, no exit question appears and the shop is
    // not left.
    EXPECT_EQ(shop->exclusiveLayer.get(), panel);
    EXPECT_EQ(shop->getPopup(), nullptr);
    EXPECT_FALSE(log.contains("#DBG_CHARTBOOST: time difference"));

    // A second tap replaces the panel; leaving it gives input back to the shop. The old panel is
    // held so that the new one cannot be given its freed address.
    engine::RefPtr<ExclusiveLayer> oldPanel(panel);
    shop->showExclusiveForItem(exclusive);
    EXPECT_NE(shop->exclusiveLayer.get(), panel);
    // Only one panel may be in the window, so opening the second has to take the first one out of
    // the tree as well.
    EXPECT_EQ(findAll<ExclusiveLayer>(shop.get()).size(), 1u);
    shop->userLeftExclusive();
    EXPECT_TRUE(findAll<ExclusiveLayer>(shop.get()).empty());
    EXPECT_TRUE(shop->getControlsOn());
}

}  // namespace
