// The store's and the video service's answers on the screens: the street or a regular shelf is
// rebuilt under the purchase (a special shop is left alone), then the reward, the failure or
// nothing; a refused request shows the store error; the video pays on the window or the street.
// Also where the parental gate of the shell opens, and the photo answers reaching a photoshoot.
#include "../street/StreetFixture.h"
#include "app/MessagePopup.h"
#include "app/ParentalGateLayer.h"
#include "data/DataManager.h"
#include "data/Item.h"
#include "engine/ScrollLayer.h"
#include "platform/BuildSettings.h"
#include "platform/HostCall.h"
#include "platform/NativeCallbacks.h"
#include "shop/ShopWindowLayer.h"
#include "street/CitySelectLayer.h"

namespace {

using screentest::findAll;
using screentest::findItem;
using screentest::findLabel;

// Product ids in the form in which the store's answer carries them. The tests below expect 1,000
// coins for the first and 5,000 for the second.
constexpr const char* kPack1000 = "com.trendora.world.coins_1000";
constexpr const char* kPack5000 = "com.trendora.world.coins_5000";

// Opens the street through the app's own game scene, since the answers come in at the app and are
// passed down from there to the street or to the shop window lying over it.
class StoreAnswerTest : public streettest::StreetTest {
  protected:
    int money() const { return dm()->getThePlayer()->money; }

    // A returning player's street of `cityName` through the shell, so that the shell's answers
    // reach it.
    bool openGameStreet(const std::string& cityName) {
        // A player is created only when there is none yet. The flag is cleared before the scene
        // starts, so the scene runs for a returning player from its first step.
        if (!dm()->getThePlayer()) dm()->createPlayer("Ann", 1, 0);
        dm()->getThePlayer()->newCreate = false;
        runGameScene();
        app->userChoseCity(cityNamed(cityName));
        runFor(1.5);
        // Read only after the scene has had time to change layers. If another kind of layer is
        // current the cast gives null and the function returns false, which stops the calling test
        // at its ASSERT_TRUE.
        street = dynamic_cast<StreetLayer*>(app->gameScene->currentLayer.get());
        return street && street->isStreetLoaded();
    }

    // Walks into the city's shop named `shopName` (as a front tap does) and lets it open.
    ShopWindowLayer* enterShop(const std::string& shopName) {
        // The position in this list is what userChoseShop takes, so the search must run over the
        // current city's shops and no other list.
        const auto& shops = dm()->getShopsForCurrentCity();
        for (size_t i = 0; i < shops.size(); ++i)
            if (shops[i]->name == shopName) {
                // The choice has to come first: goToShop takes no argument and opens whatever shop
                // was chosen last.
                dm()->userChoseShop(static_cast<int>(i));
                street->goToShop();
                runFor(1.5);
                return window();
            }
        // ADD_FAILURE records the failure but does not leave the function, hence the null result,
        // which callers assert on before they use the window.
        ADD_FAILURE() << "no shop " << shopName;
        return nullptr;
    }
    // Null when the street has no shop open, or when the open layer is of another kind.
    ShopWindowLayer* window() const { return dynamic_cast<ShopWindowLayer*>(street->shopLayer.get()); }

    // The waiting box as the coin-pack popup leaves it on `screen`.
    void waitForStore(TrendoraLayer* screen) {
        // The controls go off here, so a test that later finds them on knows that the answer, or
        // the closing of its popup, switched them on again.
        screen->setControlsOn(false);
        screen->showLoadingPopup(text("IAP_Product_Wait_Title"), text("IAP_Product_Wait_Text"), false);
    }
    // The store's answer from the host's thread, served on the main loop (the shell's own
    // service tick is not running in these tests), then the second until the game acts on it.
    static void hostSends(const char* productId, int state) {
        native_callbacks::iapSendResponse(productId, "n-1", state);
        MainThreadQueue::drain();
    }
    // The game acts one second after the answer, so 1.1 seconds is just past that point. Tests
    // that look at the waiting time itself call hostSends and run the clock in parts.
    void storeAnswers(const char* productId, int state) {
        hostSends(productId, state);
        runFor(1.1);
    }

    // A screen without a popup counts as Kind::None, so cases with and without one can be compared
    // in the same way and no null is followed.
    static MessagePopup::Kind kindOf(const TrendoraLayer* screen) {
        return screen->getPopup() ? screen->getPopup()->kind() : MessagePopup::Kind::None;
    }
    // Counts lines, not occurrences: a line holding the text twice adds 1. The log is not emptied
    // here, so callers compare the count with one taken earlier.
    int logged(const std::string& text) const {
        int n = 0;
        for (const auto& line : log.lines()) n += line.find(text) != std::string::npos;
        return n;
    }
};

// The four answers run one after another on the same street. Each case therefore takes its own
// starting values and must end with no popup and the controls on, or the next one would begin from
// a wrong state.
TEST_F(StoreAnswerTest, AnswersOnTheStreetRebuildItThenShowTheOutcome) {
    struct Case {
        const char* name;
        const char* product;
        // The store's answer: 0 is bought, 1 is failed and 2 is cancelled. A value outside these,
        // such as 9, must end like a cancellation.
        int state;
        int gained;
        MessagePopup::Kind popup;
        const char* title;  // key of the popup's title, or null
        // The state right after the answer, before any popup is closed: a reward or failure popup
        // keeps the controls off.
        bool controlsOn;
        bool tracked;
    } cases[] = {
        {"purchased", kPack5000, 0, 5000, MessagePopup::Kind::Reward, "IAP_Purchase_Complete_Title", false,
         true},
        {"failed", kPack5000, 1, 0, MessagePopup::Kind::LargeMessage, "IAP_Purchase_Fail_Title", false,
         false},
        {"cancelled", kPack1000, 2, 0, MessagePopup::Kind::None, nullptr, true, false},
        {"unknown state", kPack1000, 9, 0, MessagePopup::Kind::None, nullptr, true, false},
    };
    ASSERT_TRUE(openGameStreet("Newyork"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        size_t trackedBefore = host->callsOf("adjustTrackPurchaseEvent").size();
        std::vector<StreetSegment*> before;
        // Only the addresses are kept, and they are only compared, because the rebuild may already
        // have released these segments.
        for (auto& s : street->getSegments()) before.push_back(s.get());
        int start = money();
        waitForStore(street);

        // The wait is split in two: at 0.9 seconds the waiting box must still stand and the money
        // be unchanged, and at 0.9 + 0.2 = 1.1 seconds the outcome must be there.
        hostSends(c.product, c.state);
        runFor(0.9);
        EXPECT_EQ(kindOf(street), MessagePopup::Kind::Loading) << "nothing happens for a second";
        EXPECT_EQ(money(), start);
        runFor(0.2);

        EXPECT_EQ(money(), start + c.gained);
        EXPECT_EQ(street->getDisplayedMoney(), money()) << "the money display follows at once";
        EXPECT_EQ(street->getMoneyLabel()->getString(), GameApp::addCommaToNumberString(money()));
        EXPECT_EQ(kindOf(street), c.popup);
        if (c.title) {
            EXPECT_NE(findLabel(street->getPopup(), text(c.title)), nullptr);
        }
        if (c.gained) {
            EXPECT_NE(findLabel(street->getPopup(), "5,000"), nullptr);
        }
        EXPECT_EQ(street->getControlsOn(), c.controlsOn);
        // The street was cleared and built again where it stood.
        ASSERT_EQ(street->getSegments().size(), 2u);
        EXPECT_TRUE(street->isStreetLoaded());
        EXPECT_NE(street->getSegments()[0].get(), before[0]);
        EXPECT_EQ(host->callsOf("adjustTrackPurchaseEvent").size(), trackedBefore + (c.tracked ? 1 : 0));
        // The bought and failed cases leave a popup whose closing gives the controls back. The
        // other two have none and had the controls on already.
        if (street->getPopup()) street->popupCloseButtonPressed();
        EXPECT_TRUE(street->getControlsOn());
    }
    auto tracked = host->callsOf("adjustTrackPurchaseEvent");
    // Four answers but one report, since only the purchase is tracked. Its arguments are the event
    // token, the price and the currency, in that order.
    ASSERT_EQ(tracked.size(), 1u);
    EXPECT_EQ(hostArgText(tracked[0].args[1]), "2.99");
    EXPECT_EQ(std::get<std::string>(tracked[0].args[2]), "GBP");
    EXPECT_EQ(std::get<std::string>(tracked[0].args[0]), buildSettings().adjustPurchaseEventToken);
}

// Follows a purchase from the offer to the coins: the press puts up the waiting box, the request
// goes out a second later, and the money comes only with the store's answer.
TEST_F(StoreAnswerTest, APackPressWaitsThenRequestsThenPays) {
    ASSERT_TRUE(openGameStreet("Newyork"));
    // Set before the press, because the host's reply to the request decides what follows: false
    // would bring the store error instead of a further wait.
    host->answer("iapRequestPurchase", true);
    street->setControlsOn(false);
    street->showIAPPromptPopupAfterGate();
    ASSERT_EQ(kindOf(street), MessagePopup::Kind::IAPPrompt);
    // Pack buttons are tagged upwards from kPackTagBase, so + 1 is the second pack, which the
    // request below shows to be the one of 5,000 coins.
    engine::MenuItem* pack = findItem(street->getPopup(), MessagePopup::kPackTagBase + 1);
    ASSERT_NE(pack, nullptr);
    pack->activate();
    EXPECT_EQ(kindOf(street), MessagePopup::Kind::Loading) << "the waiting box replaces the offer at once";
    EXPECT_EQ(findItem(street->getPopup(), MessagePopup::kCloseTag), nullptr) << "no way out while waiting";
    runFor(0.9);
    EXPECT_TRUE(host->callsOf("iapRequestPurchase").empty());
    runFor(0.2);
    ASSERT_EQ(host->callsOf("iapRequestPurchase").size(), 1u);
    EXPECT_EQ(std::get<std::string>(host->callsOf("iapRequestPurchase")[0].args[0]), kPack5000);
    // Read after the request has gone out, so the 5,000 checked below can only come from the
    // answer.
    int start = money();
    storeAnswers(kPack5000, 0);
    EXPECT_EQ(money(), start + 5000);
    EXPECT_EQ(kindOf(street), MessagePopup::Kind::Reward);
}

TEST_F(StoreAnswerTest, ARefusedRequestShowsTheStoreErrorWhereThePlayerIs) {
    ASSERT_TRUE(openGameStreet("Newyork"));
    host->answer("iapRequestPurchase", false);
    for (bool inShop : {false, true}) {
        SCOPED_TRACE(inShop ? "in a shop" : "on the street");
        TrendoraLayer* screen = street;
        if (inShop) {
            screen = enterShop("Daily");
            ASSERT_NE(screen, nullptr);
        }
        waitForStore(screen);
        // No store answer is sent in this test. The host's false to the request is enough to bring
        // up the error, again after one second.
        app->gameScene->schedulePurchaseRequest(0);
        runFor(1.1);
        EXPECT_EQ(kindOf(screen), MessagePopup::Kind::LargeMessage);
        EXPECT_NE(findLabel(screen->getPopup(), text("IAP_Product_Error_Title")), nullptr);
        EXPECT_NE(findLabel(screen->getPopup(), text("No_Internet")), nullptr);
        if (inShop) {
            // Checked in the shop pass alone: in the first pass the street is itself the screen
            // that shows the error.
            EXPECT_EQ(street->getPopup(), nullptr);
        }
        screen->popupCloseButtonPressed();
        EXPECT_TRUE(screen->getControlsOn());
    }
}

TEST_F(StoreAnswerTest, ARegularShelfIsRebuiltOnceWithoutStackingAndKeepsItsPage) {
    ASSERT_TRUE(openGameStreet("Newyork"));
    ShopWindowLayer* w = enterShop("Daily");
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->shopPages, nullptr);
    // Two pages are needed for the page check to mean something: page 1 must differ from the first
    // page, 0.
    ASSERT_GE(w->shopPages->getTotalScreens(), 2);
    w->shopPages->selectPage(1);
    // Held, so that the new shelf cannot reuse the old one's address.
    engine::RefPtr<engine::ScrollLayer> oldPages = w->shopPages;
    size_t items = w->items.size();
    // Entering the shop has already logged this line, so the rebuild is recognised by the count
    // going up by exactly one.
    int builds = logged("#SHOP_WNDW_DB: setting up for shop - name is Daily");
    int start = money();
    waitForStore(w);

    storeAnswers(kPack5000, 0);

    EXPECT_EQ(logged("#SHOP_WNDW_DB: setting up for shop - name is Daily"), builds + 1);
    EXPECT_NE(w->shopPages, oldPages);
    // The old shelf is still alive through oldPages but no longer hangs in the window, so a search
    // of the window's tree must find the new one alone.
    EXPECT_EQ(findAll<engine::ScrollLayer>(w).size(), 1u) << "one shelf, not two";
    EXPECT_EQ(w->shopPages->getCurrentScreen(), 1);
    // Labels and prices run parallel to the items, one each. A rebuild that added to the lists
    // without emptying them would leave two per item.
    EXPECT_EQ(w->priceLabels.size(), items);
    EXPECT_EQ(w->itemPrices.size(), items);
    int signs = 0;
    for (engine::Sprite* s : findAll<engine::Sprite>(w))
        signs += s->textureName() == "logo_" + w->shop->graphic;
    EXPECT_EQ(signs, 1);
    // The answer shows on the window, with its money display up to date.
    EXPECT_EQ(money(), start + 5000);
    EXPECT_EQ(kindOf(w), MessagePopup::Kind::Reward);
    EXPECT_NE(findLabel(w->getPopup(), "5,000"), nullptr);
    EXPECT_EQ(w->moneyDisplay->label()->getString(), GameApp::addCommaToNumberString(money()));
    EXPECT_FALSE(w->getControlsOn());
    EXPECT_EQ(street->getPopup(), nullptr);
    EXPECT_FALSE(street->isStreetLoaded()) << "the street stays cleared under the shop";
    // The new shelf sells.
    w->popupCloseButtonPressed();
    // Taken after the reward was paid, so the difference below is the price of the item alone.
    int before = money();
    w->buyItem(0);
    EXPECT_EQ(money(), before - w->items[0]->buyCost);
}

TEST_F(StoreAnswerTest, ASpecialShopIsNotRebuiltButHearsTheAnswer) {
    ASSERT_TRUE(openGameStreet("Newyork"));
    ShopWindowLayer* w = enterShop("Coffee Shop");
    ASSERT_NE(w, nullptr);
    // Makes sure that the shop is of a special type; a regular one would be rebuilt and the checks
    // below would not apply.
    ASSERT_NE(w->shop->shoptype, kShopRegular);
    engine::Sprite* panel = w->jobPanel.get();
    ASSERT_NE(panel, nullptr);
    int builds = logged("#SHOP_WNDW_DB: setting up for shop");
    waitForStore(w);
    // Counted with the waiting box already up. One child leaves and one arrives, so the number
    // stays equal, while a rebuild that stacked its parts would raise it.
    size_t children = w->getChildrenCount();

    storeAnswers(kPack1000, 0);

    EXPECT_EQ(logged("#SHOP_WNDW_DB: setting up for shop"), builds);
    EXPECT_EQ(w->jobPanel.get(), panel);
    EXPECT_TRUE(w->shelfNodes.empty());
    EXPECT_EQ(w->getChildrenCount(), children) << "the waiting box went, the reward came";
    EXPECT_EQ(kindOf(w), MessagePopup::Kind::Reward);
    EXPECT_NE(findLabel(w->getPopup(), "1,000"), nullptr);
}

TEST_F(StoreAnswerTest, ACancelledPurchaseInAShopOnlyTakesTheWaitingBoxAway) {
    ASSERT_TRUE(openGameStreet("Newyork"));
    ShopWindowLayer* w = enterShop("Daily");
    ASSERT_NE(w, nullptr);
    int start = money();
    waitForStore(w);
    storeAnswers(kPack5000, 2);
    EXPECT_EQ(money(), start);
    EXPECT_EQ(w->getPopup(), nullptr);
    EXPECT_TRUE(w->getControlsOn());
    EXPECT_TRUE(host->callsOf("adjustTrackPurchaseEvent").empty());
}

// The voucher is already spent when the shelf is rebuilt, so the free item cannot be worked out
// again from the player's vouchers. The window has to carry both of its flags through the rebuild.
TEST_F(StoreAnswerTest, ARebuildKeepsTheFreeItemTheVoucherStillOwes) {
    ASSERT_TRUE(openGameStreet("Newyork"));
    const auto& shops = dm()->getShopsForCurrentCity();
    Shop* daily = nullptr;
    for (auto& s : shops)
        if (s->name == "Daily") daily = s.get();
    ASSERT_NE(daily, nullptr);
    // Given before the shop is entered, since the window must show the offer as soon as it has
    // opened.
    dm()->addVoucherForShop(daily);
    ShopWindowLayer* w = enterShop("Daily");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->bogofOffered);
    w->buyItem(0);  // paid; the voucher is spent and the next item is free
    ASSERT_TRUE(w->bogofActive);
    ASSERT_FALSE(dm()->ownVoucherForShop(daily));

    waitForStore(w);
    // A cancelled purchase rebuilds the shelf without coins or a popup, so nothing but the rebuild
    // can affect the offer.
    storeAnswers(kPack5000, 2);

    EXPECT_TRUE(w->bogofOffered);
    EXPECT_TRUE(w->bogofActive);
    for (auto& l : w->priceLabels) EXPECT_EQ(l->getString(), text("Free"));
    int before = money();
    w->buyItem(1);
    EXPECT_EQ(money(), before) << "the second item is still free";
    // The free item uses the offer up, so a third one would be paid for again.
    EXPECT_FALSE(w->bogofActive);
}

TEST_F(StoreAnswerTest, AWatchedVideoPaysOnTheWindowOrTheStreet) {
    ASSERT_TRUE(openGameStreet("Newyork"));
    for (bool inShop : {false, true}) {
        SCOPED_TRACE(inShop ? "in a shop" : "on the street");
        TrendoraLayer* screen = street;
        if (inShop) {
            screen = enterShop("Daily");
            ASSERT_NE(screen, nullptr);
        }
        screen->setControlsOn(false);
        screen->showIAPPromptPopupAfterGate();
        int start = money();

        app->adStarted("vz");
        // The arguments are whether the video was watched, its zone, and the coins earned. An
        // unwatched one must leave both the money and the offer as they were.
        app->videoAdFinished(false, "vz", 0);
        EXPECT_EQ(money(), start);
        EXPECT_EQ(kindOf(screen), MessagePopup::Kind::IAPPrompt) << "a video not watched changes nothing";

        app->adStarted("vz");
        app->videoAdFinished(true, "vz", 30);
        // Checked without running the clock: unlike a store answer, a video pays within the call,
        // with the amount that came along, here 30.
        EXPECT_EQ(money(), start + 30);
        EXPECT_EQ(kindOf(screen), MessagePopup::Kind::Reward);
        EXPECT_NE(findLabel(screen->getPopup(), text("Ad_Colony_Success_Title")), nullptr);
        EXPECT_NE(findLabel(screen->getPopup(), text("Close")), nullptr);
        EXPECT_NE(findLabel(screen->getPopup(), "30"), nullptr);
        EXPECT_FALSE(screen->getControlsOn());
        if (inShop) {
            EXPECT_EQ(window()->moneyDisplay->label()->getString(), GameApp::addCommaToNumberString(money()));
        } else {
            EXPECT_EQ(street->getDisplayedMoney(), money());
        }
        screen->popupCloseButtonPressed();
    }
}

// Where the shell opens the gate for the rating prompt and the advertising age check.
TEST_F(StoreAnswerTest, TheShellsGateOpensOnTheCityMapOrTheStreet) {
    ASSERT_TRUE(openGameStreet("Newyork"));
    app->showRateUsParentalGate(TrendoraLayer::GateRateUs);
    EXPECT_NE(street->getParentalGate(), nullptr);
    EXPECT_EQ(street->gateAction, TrendoraLayer::GateRateUs);
    // Takes the first gate away, so that the null check on the street further down speaks of the
    // second gate alone.
    street->parentalGateFailed();

    street->showCitySelectLayer(false);
    runFor(1.0);
    auto* map = dynamic_cast<TrendoraLayer*>(street->citySelectLayer.get());
    ASSERT_NE(map, nullptr);
    app->chartboostDidPauseClickForConfirmation();
    ASSERT_NE(map->getParentalGate(), nullptr);
    EXPECT_EQ(map->gateAction, TrendoraLayer::GateAdAgeCheck);
    EXPECT_EQ(street->getParentalGate(), nullptr) << "only the screen on top asks";

    // Passed: the advertising service hears of it.
    ParentalGateLayer* gate = map->getParentalGate();
    // The answer is typed digit by digit from the left: for 42, '4' - '0' gives 4 and then '2' -
    // '0' gives 2.
    for (char digit : std::to_string(gate->correctAnswer)) gate->pressDigit(digit - '0');
    runFor(1.6);
    EXPECT_EQ(map->getParentalGate(), nullptr);
    EXPECT_TRUE(log.contains("#DBG_CHARTBOOST: cpp didPassAgeGate: 1"));
}

// A stand-in for the photoshoot: the street forwards the picture answers to whatever it has open.
class StandInPhotoshoot : public engine::Layer, public PhotoshootRoutes {
  public:
    // Both kinds of answer go into one list as text, so a single comparison checks the values and
    // their order.
    void screenshotSaveFinished(bool saved) override { heard.push_back(saved ? "saved 1" : "saved 0"); }
    void screenshotEmailFinished(int sent) override { heard.push_back("sent " + std::to_string(sent)); }
    std::vector<std::string> heard;
};

TEST_F(StoreAnswerTest, PhotoAnswersReachAnOpenPhotoshoot) {
    ASSERT_TRUE(openGameStreet("Newyork"));
    // With no photoshoot open the street has nobody to pass the answer to and must only log it.
    app->screenshotSaveFinished(true);
    EXPECT_TRUE(log.contains("#DBG_STREET: photo saved (1) without a photoshoot"));

    auto photo = engine::make<StandInPhotoshoot>();
    street->photoshootLayer = photo;
    app->screenshotSaveFinished(false);
    app->screenshotEmailFinished(1);
    EXPECT_EQ(photo->heard, (std::vector<std::string>{"saved 0", "sent 1"}));
    street->photoshootLayer = nullptr;
}

}  // namespace
