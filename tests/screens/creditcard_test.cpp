// The daily allowance screen: the receipt, paying on continue (once), the back key's quit offer,
// the routing from a returning player's launch, and pictures at both layouts.
#include <algorithm>
#include <cmath>
#include <vector>

#include "LayoutChecks.h"
#include "ScreenFixture.h"
#include "app/MessagePopup.h"
#include "street/CreditCardLayer.h"

using namespace screentest;

namespace {

class CreditCardTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        savedStreet = screenMakers().street;
        screenMakers().street = [this](int city) -> engine::RefPtr<engine::Layer> {
            streetCities.push_back(city);
            auto l = engine::make<engine::Layer>();
            l->init();
            return l;
        };
        ASSERT_GT(app->dataManager->createPlayer("Amy", 0, 0), 0);
        app->dataManager->setLastVisitedCity(5);
    }
    void TearDown() override {
        screenMakers().street = savedStreet;
        ScreenTest::TearDown();
    }
    Player* player() { return app->dataManager->getThePlayer(); }

    CreditCardLayer* open() {
        auto l = CreditCardLayer::makeLoading();
        EXPECT_TRUE(l);
        if (!l) return nullptr;
        scene->addChild(l);
        layer = l.get();
        runFor(0.6);
        return layer;
    }
    engine::MenuItem* continueButton() {
        auto items = findAll<engine::MenuItem>(layer->receipt);
        return items.empty() ? nullptr : items.front();
    }

    std::function<engine::RefPtr<engine::Layer>(int)> savedStreet;
    std::vector<int> streetCities;
    CreditCardLayer* layer = nullptr;
};

}  // namespace

TEST_F(CreditCardTest, ReceiptShowsMoneyAllowanceAndBudgetAndContinuePaysOnce) {
    player()->money = 120;
    ASSERT_TRUE(open());
    EXPECT_TRUE(layer->controlsOn);
    EXPECT_EQ(layer->allowance, 500);
    for (const char* text : {"$120", "$500", "$620"})
        EXPECT_NE(findLabel(layer->receipt, text), nullptr) << text;
    for (const char* key :
         {"CreditCard_Title", "CreditCard_Left", "CreditCard_Allowance", "CreditCard_Budget"})
        EXPECT_NE(findLabel(layer->receipt, text(key)), nullptr) << key;
    EXPECT_EQ(countLabels(layer->receipt, text("OK")), 2);  // the text and its shadow
    ASSERT_FALSE(audio->callsOf("playEffect").empty());     // the card-refill sound once open

    engine::MenuItem* ok = continueButton();
    ASSERT_NE(ok, nullptr);
    tap(ok);
    tap(ok);  // a second tap during the exit transition must not pay again
    EXPECT_FALSE(layer->controlsOn);
    EXPECT_EQ(player()->money, 120);  // paid when the curtain has closed, not before
    runFor(1.2);
    EXPECT_EQ(player()->money, 620);
    ASSERT_EQ(streetCities.size(), 1u);
    EXPECT_EQ(streetCities[0], 5);  // the last visited city
}

TEST_F(CreditCardTest, LargeAmountsShowEveryDigitWithoutSeparators) {
    player()->money = 1234567;
    ASSERT_TRUE(open());
    EXPECT_NE(findLabel(layer->receipt, "$1234567"), nullptr);
    EXPECT_NE(findLabel(layer->receipt, "$1235067"), nullptr);
    EXPECT_EQ(findLabel(layer->receipt, "$1,234,567"), nullptr);
}

TEST_F(CreditCardTest, BackKeyOffersToQuitAndPaysNothing) {
    player()->money = 120;
    ASSERT_TRUE(open());
    layer->backKeyPressed();
    EXPECT_TRUE(log.contains("#KEY_CLICK_DB: doBackKeyAction (credit card layer)"));
    ASSERT_NE(layer->getPopup(), nullptr);
    EXPECT_FALSE(layer->controlsOn);
    runFor(2.0);
    EXPECT_EQ(player()->money, 120);
    EXPECT_TRUE(streetCities.empty());
    // Staying: the popup goes and the screen answers again.
    layer->quitConfirmButtonPressed();
    EXPECT_TRUE(layer->controlsOn);
}

TEST_F(CreditCardTest, ReturningPlayerOnANewDayIsRoutedToTheAllowance) {
    // The allowance was last paid yesterday (UTC day numbers).
    int32_t today = static_cast<int32_t>(clock->nowSeconds() / 86400);
    engine::UserDefaults::getInstance().setString("CREDITCARD_LAST_REFILL", std::to_string(today - 1));
    player()->money = 0;
    app->dataManager->giveUserMoney(40);  // written to the save, which the launch reads back
    app->loadFirstGameScreen();
    engine::Director::getInstance().tick(0);
    ASSERT_TRUE(app->menuScene);
    auto* shown = dynamic_cast<CreditCardLayer*>(app->menuScene->creditCardRefillLayer.get());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(app->topScreenName(), "CreditCardLayer");
    // Marked once paid: a game closed on the receipt shows it again.
    EXPECT_EQ(engine::UserDefaults::getInstance().getString("CREDITCARD_LAST_REFILL", ""),
              std::to_string(today - 1));
    runFor(0.6);
    layer = shown;
    tap(continueButton());
    runFor(1.2);
    EXPECT_EQ(engine::UserDefaults::getInstance().getString("CREDITCARD_LAST_REFILL", ""),
              std::to_string(today));
    EXPECT_EQ(app->dataManager->getThePlayer()->money, 540);
    EXPECT_EQ(app->menuScene->creditCardRefillLayer.get(), nullptr);
    ASSERT_EQ(streetCities.size(), 1u);
    EXPECT_EQ(streetCities[0], 5);
}

TEST_F(CreditCardTest, Screenshots) {
    player()->money = 1260;
    for (auto size : {engine::Size(480, 320), engine::Size(1024, 768)}) {
        useWindow(size.width, size.height);
        ASSERT_TRUE(open());
        std::string path = screenshot("creditcard_" + windowName());
        ASSERT_FALSE(path.empty());
        EXPECT_GT(std::filesystem::file_size(path), 4000u);
    }
}

namespace {

// WCAG relative luminance of an sRGB colour, for the contrast of ink on the paper.
double luminance(engine::Color3B c) {
    auto lin = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

}  // namespace

// The receipt reads at every window shape: its ink stands out from the white paper, and the
// button stands on whole paper between the budget line and the torn bottom edge.
TEST_F(CreditCardTest, ReceiptInkReadsAndTheButtonStandsOnThePaper) {
    player()->money = 1260;
    for (auto size :
         {engine::Size(480, 320), engine::Size(568, 320), engine::Size(800, 480), engine::Size(1024, 768)}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        useWindow(size.width, size.height);
        ASSERT_TRUE(open());
        for (const char* key : {"CreditCard_Title", "CreditCard_Left", "CreditCard_Budget"}) {
            engine::Label* l = findLabel(layer->receipt, text(key));
            ASSERT_NE(l, nullptr) << key;
            double contrast = (1.0 + 0.05) / (luminance(l->getColor()) + 0.05);
            EXPECT_GE(contrast, 4.5) << key;
        }
        engine::MenuItem* ok = continueButton();
        ASSERT_NE(ok, nullptr);
        engine::Rect paper = worldBox(layer->receipt);
        engine::Rect button = worldBox(ok);
        // The tear takes the bottom 5 of the paper's 210.
        EXPECT_GE(button.minY(), paper.minY() + paper.size.height * 5.0f / 210.0f) << str(button);
        engine::Label* budget = findLabel(layer->receipt, "$1760");
        ASSERT_NE(budget, nullptr);
        EXPECT_LE(button.maxY(), inkBox(budget).minY()) << str(button) << " " << str(inkBox(budget));
        EXPECT_TRUE(inside(button, paper)) << str(button);
        layer->removeFromParent();
    }
}

// The background's pattern is cut differently by each window shape: no heart may be cut by the
// window's top edge, where a row of half hearts reads as a stripe across the screen.
TEST_F(CreditCardTest, TheBackgroundsTopEdgeCutsNoHeart) {
    for (auto size :
         {engine::Size(480, 320), engine::Size(568, 320), engine::Size(800, 480), engine::Size(1024, 768)}) {
        SCOPED_TRACE(size.width);
        useWindow(size.width, size.height);
        ASSERT_TRUE(open());
        ASSERT_TRUE(useRenderer());
        engine::Director::getInstance().render();
        const std::vector<uint8_t> px = frame->readPixels();
        const int W = frame->targetWidth();
        // Above the card, which hangs below the top edge: the gradient's colour alone.
        int lightest = 0, darkest = 3 * 255;
        for (int x = 0; x < W; ++x) {
            const int sum = px[x * 4] + px[x * 4 + 1] + px[x * 4 + 2];
            lightest = std::max(lightest, sum), darkest = std::min(darkest, sum);
        }
        EXPECT_LE(lightest - darkest, 6);
    }
}
