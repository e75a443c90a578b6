// The layout check over the screens the other screen tests reach, at the four window shapes and
// in English, French and German. A finding not in `kKnown` fails; a known one that no longer
// occurs is reported so the list only ever shrinks as screens are mended.
#include <set>
#include <string>
#include <vector>

#include "../support/LayoutAudit.h"
#include "ScreenFixture.h"
#include "app/TrendoraLayer.h"
#include "avatar/CreateCharacterLayer.h"
#include "data/ResourceAudit.h"
#include "data/Shop.h"
#include "shop/ShopWindowLayer.h"
#include "street/CitySelectLayer.h"

using namespace screentest;

namespace {

struct Case {
    float w, h;
    std::string lang;
};

// Faults found before mending, as "screen size lang check node"; emptied as screens are mended.
const std::set<std::string> kKnown = {
#include "layout_audit_known.inc"
};

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return std::to_string(static_cast<int>(info.param.w)) + "x" +
           std::to_string(static_cast<int>(info.param.h)) + "_" + info.param.lang;
}

class LayoutAuditTest : public ScreenTest, public ::testing::WithParamInterface<Case> {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        app.reset();
        engine::Device::setLocale(GetParam().lang);
        app = std::make_unique<GameApp>();
        registerGameScreens(screenMakers());
        app->initInstance();
        useWindow(GetParam().w, GetParam().h);
        app->menuScene = nullptr;
    }
    void TearDown() override {
        ScreenTest::TearDown();
        engine::Device::setLocale("en");
    }
    void check(const std::string& screen) {
        ASSERT_TRUE(useRenderer());
        engine::Node* root = engine::Director::getInstance().getRunningScene();
        ASSERT_NE(root, nullptr);
        std::string prefix = screen + " " + windowName() + " " + GetParam().lang + " ";
        for (const auto& f : layoutaudit::audit(root, frame.get())) {
            std::string key = prefix + f.key();
            seen.insert(key);
            if (!kKnown.count(key))
                ADD_FAILURE() << key << " " << f.where;
            else
                std::printf("known: %s %s\n", key.c_str(), f.where.c_str());
        }
        for (const auto& k : kKnown)
            if (k.rfind(prefix, 0) == 0 && !seen.count(k)) std::printf("mended: %s\n", k.c_str());
    }
    std::set<std::string> seen;
};

}  // namespace

TEST_P(LayoutAuditTest, MainMenuAndTutorial) {
    app->goToSplash(false);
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
    screen->pageScroller->moveToPage(4);
    runFor(1.0);
    screen->doneButtonPressed();
    runFor(1.5);
    check("charcreate_details");
}

TEST_P(LayoutAuditTest, PopupsAndGate) {
    auto owner = engine::make<TrendoraLayer>();
    ASSERT_TRUE(owner->init());
    scene->addChild(owner);
    owner->setControlsOn(true);
    owner->showMessagePopup("OK", "A message long enough to wrap over more than one line of the popup body.",
                            "OK");
    runFor(0.6);
    check("popup_message");
    owner->removeFromParent();
    auto gateOwner = engine::make<TrendoraLayer>();
    ASSERT_TRUE(gateOwner->init());
    scene->addChild(gateOwner);
    gateOwner->setControlsOn(true);
    gateOwner->showParentalGate(3);
    runFor(0.6);
    check("parental_gate");
}

// The work counter before a shift and the map of a first visit with its pin.
TEST_P(LayoutAuditTest, WorkCounterAndFirstMap) {
    ASSERT_GT(dm()->createPlayer("Ann", 1, 0), 0);
    ASSERT_NE(chooseFirstShop([](const Shop& s) { return s.shoptype == kShopJob; }), nullptr);
    auto shop = ShopWindowLayer::makeLoading(false);
    ASSERT_TRUE(shop);
    scene->addChild(shop, ShopWindowLayer::kDepth);
    runFor(1.5);
    check("work_counter");
    shop->removeFromParent();
    auto map = CitySelectLayer::makeDefault(true);
    ASSERT_TRUE(map);
    scene->addChild(map);
    runFor(0.6);
    check("city_map_first");
}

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
        if (lang == "en" || lang == "fr" || lang == "de") continue;
        cases.push_back({480, 320, lang});
        cases.push_back({1024, 768, lang});
    }
    return cases;
}
INSTANTIATE_TEST_SUITE_P(Languages, LayoutAuditTest, ::testing::ValuesIn(otherLanguages()), caseName);
