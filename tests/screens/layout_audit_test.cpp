// The layout check over the screens the other screen tests reach, at the four window shapes in
// English, French and German and at the smallest and the largest in every other shipped
// language. A finding not in `kKnown` fails; a known one that no longer occurs is reported so
// the list only ever shrinks as screens are mended.
#include <set>
#include <string>
#include <vector>

#include "../street/StreetFixture.h"
#include "../support/LayoutAudit.h"
#include "ScreenFixture.h"
#include "StandInStreet.h"
#include "app/MessagePopup.h"
#include "app/TrendoraLayer.h"
#include "avatar/CreateCharacterLayer.h"
#include "avatar/PhotoshootLayer.h"
#include "avatar/WardrobeLayer.h"
#include "data/Job.h"
#include "data/ResourceAudit.h"
#include "data/Shop.h"
#include "shop/ShopWindowLayer.h"
#include "street/ChallengeLayer.h"
#include "street/CitySelectLayer.h"
#include "street/CreditCardLayer.h"
#include "ui/SettingsLayer.h"

using namespace screentest;

namespace {

// Drives the game to one screen after another in the window size and language of the test's
// parameter, and audits what is drawn there. SetUp builds the app anew under that language; a test
// then opens a screen, lets the virtual clock run until it has settled and passes a name to
// check(). That name, the window, the language and the finding's own key make up the text looked
// up in kKnown, so renaming a screen in a test orphans its entries in the list. The helpers
// replace the earlier shop or sub-screen, because the audit walks the whole running scene.
struct Case {
    float w, h;
    std::string lang;
};

// Findings argued to be intended (each with its reason) and faults not yet mended, as
// "screen size lang check node".
const std::set<std::string> kKnown = {
#include "layout_audit_known.inc"
};

// The sizes are cast to int because std::to_string would write a float as 480.000000, and gtest
// accepts no dot in a test name. Case{480, 320, "en"} becomes 480x320_en.
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return std::to_string(static_cast<int>(info.param.w)) + "x" +
           std::to_string(static_cast<int>(info.param.h)) + "_" + info.param.lang;
}

class LayoutAuditTest : public streettest::StreetTest, public ::testing::WithParamInterface<Case> {
  protected:
    // The app made by the base set-up is destroyed and a second one built, because the locale has
    // to be in place before the constructor and initInstance() run. The screen makers are
    // registered between those two steps.
    void SetUp() override {
        ScreenTest::SetUp();
        app.reset();
        engine::Device::setLocale(GetParam().lang);
        app = std::make_unique<GameApp>();
        registerGameScreens(screenMakers());
        app->initInstance();
        useWindow(GetParam().w, GetParam().h);
        // A menu scene from before the resize is dropped, so that the next goTo call builds one
        // for the new window.
        app->menuScene = nullptr;
    }
    // The shop is let go while the app still stands. The locale is set on the device, not on the
    // fixture, and would otherwise carry over into the next test of the process.
    void TearDown() override {
        shop = nullptr;
        ScreenTest::TearDown();
        engine::Device::setLocale("en");
    }
    // Expects the screen to be open and settled already. A failed ASSERT in here ends this call
    // only; the calling test goes on to its next screen.
    void check(const std::string& screen) {
        ASSERT_TRUE(useRenderer());
        engine::Node* root = engine::Director::getInstance().getRunningScene();
        ASSERT_NE(root, nullptr);
        // The closing space belongs to the prefix: with it "shop_regular " cannot match the
        // entries of "shop_regular_sale".
        std::string prefix = screen + " " + windowName() + " " + GetParam().lang + " ";
        // Pictures are taken for the three languages that run at all four sizes; the others are
        // audited without one.
        if (GetParam().lang == "en" || GetParam().lang == "fr" || GetParam().lang == "de")
            screenshot("audit_" + screen + "_" + windowName() + "_" + GetParam().lang);
        for (const auto& f : layoutaudit::audit(root, frame.get())) {
            std::string key = prefix + f.key();
            // Recorded whether known or not, since the search for mended entries below needs the
            // full set of keys that occurred.
            seen.insert(key);
            if (!kKnown.count(key))
                ADD_FAILURE() << key << " " << f.where;
            else
                std::printf("known: %s %s\n", key.c_str(), f.where.c_str());
        }
        // rfind with position 0 is a starts-with test. It limits the search to this screen, size
        // and language, as entries of other cases have had no chance to occur here. A mended entry
        // is printed and does not fail the test.
        for (const auto& k : kKnown)
            if (k.rfind(prefix, 0) == 0 && !seen.count(k)) std::printf("mended: %s\n", k.c_str());
    }
    // The scene's reference keeps the layer alive once the local one is gone, so the returned
    // pointer holds until the layer is removed from its parent.
    TrendoraLayer* newOwner() {
        auto owner = engine::make<TrendoraLayer>();
        EXPECT_TRUE(owner->init());
        scene->addChild(owner);
        owner->setControlsOn(true);
        return owner.get();
    }
    // Creates a player only if there is none, but clears newCreate on each call, so that the
    // screens do not meet a player fresh from creation.
    void player() {
        if (!dm()->getThePlayer()) {
            ASSERT_GT(dm()->createPlayer("Ann", 1, 0), 0);
        }
        dm()->getThePlayer()->newCreate = false;
    }
    // The street's sub-screens (wardrobe, photoshoot, settings) open over a stand-in street.
    StandInStreet* standIn() {
        if (!app->gameScene) runGameScene();
        if (!under) {
            under = engine::make<StandInStreet>();
            under->init();
            app->gameScene->currentLayer = under;
            app->gameScene->addChild(under);
        }
        return under.get();
    }
    template <class Screen>
    Screen* openOverStreet(engine::RefPtr<Screen> screen, double settle) {
        StandInStreet* s = standIn();
        s->drop();
        s->open = screen;
        s->addChild(screen, 90);
        runFor(settle);
        return screen.get();
    }
    // Takes the shop chosen beforehand with chooseFirstShop(). It returns null if the layer cannot
    // be made, and the member is then null too, so the next call has nothing to remove.
    ShopWindowLayer* openShop(bool sale) {
        if (shop) shop->removeFromParent();
        shop = ShopWindowLayer::makeLoading(sale);
        if (!shop) return nullptr;
        scene->addChild(shop, ShopWindowLayer::kDepth);
        runFor(1.5);
        return shop.get();
    }
    // Starts empty for each test, as gtest makes a new fixture object every time.
    std::set<std::string> seen;
    engine::RefPtr<StandInStreet> under;
    engine::RefPtr<ShopWindowLayer> shop;
};

}  // namespace

TEST_P(LayoutAuditTest, MainMenuAndTutorial) {
    app->goToSplash(false);
    // The splash ends at 4 s and its exit curtain takes about one more, so at 5.4 s the main menu
    // stands open.
    runFor(5.4);
    check("main_menu");
    app->goToTutorial();
    runFor(0.8);
    check("tutorial");
}

TEST_P(LayoutAuditTest, CharacterCreation) {
    app->goToCharacterCreate();
    runFor(0.8);
    check("charcreate_carousel");
    auto* screen = dynamic_cast<CreateCharacterLayer*>(app->menuScene->characterCreateLayer.get());
    ASSERT_NE(screen, nullptr);
    // The details page has no route of its own: a character is picked by its page, the scroll is
    // given a second to come to rest, and the done button leads on.
    screen->pageScroller->moveToPage(4);
    runFor(1.0);
    screen->doneButtonPressed();
    runFor(1.5);
    check("charcreate_details");
}

TEST_P(LayoutAuditTest, PopupsAndGate) {
    TrendoraLayer* owner = newOwner();
    owner->showMessagePopup("OK", "A message long enough to wrap over more than one line of the popup body.",
                            "OK");
    runFor(0.6);
    check("popup_message");
    // Without this the message popup would still be in the scene and be audited together with the
    // gate.
    owner->removeFromParent();
    TrendoraLayer* gateOwner = newOwner();
    gateOwner->showParentalGate(3);
    runFor(0.6);
    check("parental_gate");
}

// The work counter before a shift and the map of a first visit with its pin.
TEST_P(LayoutAuditTest, WorkCounterAndFirstMap) {
    // The player is created directly, not through player(), which would clear newCreate and with
    // it the state of a first visit.
    ASSERT_GT(dm()->createPlayer("Ann", 1, 0), 0);
    ASSERT_NE(chooseFirstShop([](const Shop& s) { return s.shoptype == kShopJob; }), nullptr);
    // This local hides the fixture's member of the same name, so it is removed by hand below,
    // before the map is audited.
    auto shop = ShopWindowLayer::makeLoading(false);
    ASSERT_TRUE(shop);
    scene->addChild(shop, ShopWindowLayer::kDepth);
    runFor(1.5);
    check("work_counter_first_visit");
    shop->removeFromParent();
    auto map = CitySelectLayer::makeDefault(true);
    ASSERT_TRUE(map);
    scene->addChild(map);
    runFor(0.6);
    check("city_map_first");
}

// Every popup kind with the game's own texts, the coin packs behind the gate among them.
TEST_P(LayoutAuditTest, EveryPopupKind) {
    runGameScene();
    TrendoraLayer* owner = newOwner();
    auto job = engine::make<Job>();
    job->shopName = "Cafe Rose";
    job->wage = 450;
    job->startTime = 0;
    job->endTime = 90 * 60;
    // Prices are supplied before the coin popups open: £0.79 for index 0, £2.99 for index 1 and
    // £14.99 for index 2, so texts of different widths are laid out.
    for (int i = 0; i < 3; ++i)
        IAPWrapperX::iapItemDataRecieved(IAPWrapperX::getProductIdAtIndex(i), i == 0   ? "£0.79"
                                                                              : i == 1 ? "£2.99"
                                                                                       : "£14.99");
    // The rows run in order on one owner, with no closing step between them. The lambdas capture
    // owner and job by reference, which holds because they are called before this function
    // returns.
    const std::vector<std::pair<const char*, std::function<void()>>> kinds = {
        {"popup_large_message",
         [&] {
             owner->showLargeMessagePopup(text("Job_Cannot_Start"), text("Job_Cannot_Start_Message"),
                                          text("OK"));
         }},
        {"popup_large_sprite",
         [&] {
             owner->showLargeSpritePopup(text("Voucher_Collect_Title"), text("Ad_Colony_Success_Message"),
                                         text("OK"), "UI_ticket_icon.png");
         }},
        {"popup_large_confirm",
         [&] {
             owner->showLargeConfirmPopup(text("Bogof_Exit_Title"), text("Bogof_Exit_Text"), text("Yes"),
                                          text("No"));
         }},
        {"popup_time_two_buttons",
         [&] {
             // 3725 seconds ahead is 1 h 2 min 5 s, so hours, minutes and seconds are all above
             // zero.
             owner->showLargeTimePopup(text("Job_Cannot_Start"), text("Job_Cannot_Start_Message"), text("OK"),
                                       text("Yes"), clock->nowSeconds() + 3725);
         }},
        {"popup_quit", [&] { owner->showQuitConfirmPopup(); }},
        {"popup_reward",
         [&] {
             owner->showRewardPopup(text("ChallengeComplete_Title"), text("Work_Finished_Text_NoMoney"),
                                    text("OK"), 12500);
         }},
        {"popup_new_shops",
         [&] {
             owner->showNewShopsPopup(text("OK"), text("rio_welcome_popup"), text("OK"),
                                      "UI_map_tokyo_popup.png", "");
         }},
        {"popup_large_new_shops",
         [&] {
             owner->showLargeNewShopsPopup(text("OK"), text("tokyo_welcome_popup"), text("OK"),
                                           "UI_map_tokyo_popup.png", "");
         }},
        {"popup_stop_working", [&] { owner->showStopWorkingPopup(job.get()); }},
        {"popup_loading",
         [&] {
             owner->showLoadingPopup(text("IAP_Product_Wait_Title"), text("IAP_Product_Wait_Text"), true);
             // With the 0.6 s of the loop below, this popup is audited 10.7 s after it opens, in
             // its state past the tenth second.
             runFor(10.1);
         }},
        {"coin_packs",
         [&] {
             // The call takes no product, so the index is set on the owner first; 0 and 3 give the
             // two forms audited here.
             owner->iapPromptProductIndex = 0;
             owner->showIAPPromptPopupAfterGate();
         }},
        {"coin_single",
         [&] {
             owner->iapPromptProductIndex = 3;
             owner->showIAPPromptPopupAfterGate();
         }},
    };
    for (const auto& [name, show] : kinds) {
        show();
        runFor(0.6);
        check(name);
    }
}

TEST_P(LayoutAuditTest, WardrobeEmptyAndInEveryCategory) {
    player();
    auto open = [&] { return openOverStreet(WardrobeLayer::makeLoading(), 1.5); };
    // The empty wardrobe has to come first, before anything is bought. After the purchases it is
    // opened again, so that the layer is built with the items in it.
    open();
    check("wardrobe_empty");
    for (int type : {kItemDress, kItemHair, kItemShoe, kItemBag, kItemPants, kItemJacket, kItemMakeup})
        buyItems(type, 3);
    WardrobeLayer* w = open();
    for (size_t c = 0; c < w->categoryButtons.size(); ++c) {
        tap(w->categoryButtons[c].get());
        runFor(0.3);
        // The button's index is part of the key, so a new order of the categories shifts the
        // entries in kKnown.
        check("wardrobe_category" + std::to_string(c));
    }
}

TEST_P(LayoutAuditTest, PhotoshootAndSettings) {
    player();
    dm()->userChoseCity(0);
    openOverStreet(PhotoshootLayer::makeLoading(), 1.5);
    check("photoshoot");
    openOverStreet(SettingsLayer::makeDefault(), 0.6);
    check("settings");
}

TEST_P(LayoutAuditTest, AllowanceReceipt) {
    player();
    // Set before the layer is made, so that the receipt is built with a five-digit sum.
    dm()->getThePlayer()->money = 12345;
    auto layer = CreditCardLayer::makeLoading();
    ASSERT_TRUE(layer);
    scene->addChild(layer);
    runFor(0.8);
    check("allowance");
}

// Every kind of shop: the regular shelf (also on sale), the work counter before and during a
// shift, and each special shop.
TEST_P(LayoutAuditTest, EveryShopKind) {
    player();
    setMoney(1250);
    const std::pair<int, const char*> kinds[] = {
        {kShopRegular, "shop_regular"}, {kShopJob, "work_counter_before_shift"},
        {kShopTShirt, "shop_tshirt"},   {kShopFortune, "shop_fortune"},
        {kShopWheel, "shop_wheel"},     {kShopOutfitBuilder, "shop_outfit"}};
    for (auto [type, name] : kinds) {
        SCOPED_TRACE(name);
        // The init-capture is needed because C++17 does not let a lambda capture a structured
        // binding by its plain name.
        ASSERT_NE(chooseFirstShop([type = type](const Shop& s) { return s.shoptype == type; }), nullptr);
        ASSERT_NE(openShop(false), nullptr);
        check(name);
        if (type == kShopRegular) {
            ASSERT_NE(openShop(true), nullptr);
            check("shop_regular_sale");
        }
        if (type == kShopJob) {
            // Starts the shift. The counter is then opened afresh, so that it is built in its
            // working state.
            shop->workButton->activate();
            ASSERT_NE(openShop(false), nullptr);
            check("work_counter_working");
        }
    }
}

// The street of every city with its HUD, and what the street opens: the map and the challenges.
TEST_P(LayoutAuditTest, StreetsMapAndChallenges) {
    for (const auto& c : dm()->getCitiesForWorld()) {
        StreetLayer* s = openStreet(c->name);
        ASSERT_TRUE(s && s->isStreetLoaded()) << c->name;
        // A popup left open would be audited as part of the street.
        closePopups();
        runFor(1);
        check("street_" + c->name);
        s->removeFromParent();
    }
    StreetLayer* s = openStreet("Newyork");
    closePopups();
    auto bar = findAll<engine::MenuItem>(s->getBottomBar());
    ASSERT_FALSE(bar.empty());
    // The last item of the bottom bar leads to the map; the assertion on citySelectLayer below
    // notices if the order changes.
    tap(bar.back());
    runFor(1);
    ASSERT_TRUE(s->citySelectLayer);
    check("city_map");
    s->removeFromParent();

    s = openStreet("Paris");
    closePopups();
    auto phone = findAll<engine::MenuItem>(s->getChallengeMenu());
    ASSERT_FALSE(phone.empty());
    tap(phone.front());
    runFor(1.5);
    auto* challenges = dynamic_cast<ChallengeLayer*>(s->challengeLayer.get());
    ASSERT_TRUE(challenges && challenges->cards);
    check("challenges");
    // Pages count from 0, so the last one is the total less one.
    challenges->cards->selectPage(challenges->cards->getTotalScreens() - 1);
    runFor(0.1);
    check("challenges_set");
}

// Four sizes by three languages make twelve cases, and each test above runs in all of them.
INSTANTIATE_TEST_SUITE_P(Shapes, LayoutAuditTest,
                         ::testing::Values(Case{480, 320, "en"}, Case{568, 320, "en"}, Case{800, 480, "en"},
                                           Case{1024, 768, "en"}, Case{480, 320, "fr"}, Case{568, 320, "fr"},
                                           Case{800, 480, "fr"}, Case{1024, 768, "fr"}, Case{480, 320, "de"},
                                           Case{568, 320, "de"}, Case{800, 480, "de"}, Case{1024, 768, "de"}),
                         caseName);

// Every other shipped language at the smallest and the largest window.
std::vector<Case> otherLanguages() {
    std::vector<Case> cases;
    for (const auto& lang : audit::shippedLanguages()) {
        // These three already run at every size; taking them again would only repeat their
        // smallest and largest cases.
        if (lang == "en" || lang == "fr" || lang == "de") continue;
        cases.push_back({480, 320, lang});
        cases.push_back({1024, 768, lang});
    }
    return cases;
}
// gtest evaluates the list while it registers the tests, before any SetUp, so otherLanguages()
// must work without an app.
INSTANTIATE_TEST_SUITE_P(Languages, LayoutAuditTest, ::testing::ValuesIn(otherLanguages()), caseName);
