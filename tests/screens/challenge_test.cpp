// The challenge screen: a card per challenge plus the set's card, texts with their targets,
// rewards, ticks for completed challenges, the description for an open or a finished set,
// closing marks every challenge seen, and pictures at both layouts.
#include "data/Challenge.h"

#include <cmath>

#include "LayoutChecks.h"
#include "ScreenFixture.h"
#include "data/Lumo_I18n.h"
#include "engine/ScrollLayer.h"
#include "street/ChallengeLayer.h"

using namespace screentest;

namespace {

// Each test fills DataManager with a set of challenges, either through useSet or resetChallenges,
// then calls open to build the layer from it and inspects the cards. The set has to be in place
// before open.
class ChallengeTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The player must exist before a city is chosen for them; a result of 0 or less counts as
        // failure and ends SetUp here.
        ASSERT_GT(app->dataManager->createPlayer("Amy", 0, 0), 0);
        app->dataManager->userChoseCity(2);
    }
    DataManager* data() { return app->dataManager.get(); }

    // Replaces the set with challenges of the given types and fixed targets.
    void useSet(const std::vector<int>& types, const std::vector<bool>& complete = {}) {
        // The old set is cleared first so that card i belongs to types[i]. Every challenge gets
        // the same targets whatever its type, which lets a test see that a card picks the target
        // its type calls for.
        data()->removeAllChallenges();
        for (size_t i = 0; i < types.size(); ++i) {
            auto c = engine::make<Challenge>();
            c->challengeType = types[i];
            c->reward = 10;
            c->itemName = "Paris_crazy_topic_Item01";
            // Styles count from 0 while picture names count from 1: style 2 is the frame with
            // "Colour03" in its name.
            c->itemStyle = 2;
            c->originCityName = "Paris";
            c->cashDropTarget = 7;
            c->cashDropCurrent = 3;
            c->cityNameToVisit = "Tokyo";
            c->shopNameToVisit = "Chic Boutique";
            c->jobNameToComplete = "Cafe Latte";
            c->outfitCostToPhotograph = 145;
            // complete may be shorter than types: the bounds check comes first, and challenges
            // past its end stay open. With the default empty list, all are open.
            c->complete = i < complete.size() && complete[i];
            data()->userStartedChallenge(c.get());
        }
    }
    // Adds a new layer to the scene and points layer at it, so pointers to cards from an earlier
    // call belong to the old layer. The 0.6 s give it time to load before the cards are read.
    ChallengeLayer* open() {
        auto l = ChallengeLayer::makeLoading();
        EXPECT_TRUE(l);
        scene->addChild(l);
        layer = l.get();
        runFor(0.6);
        return layer;
    }
    // With four challenges, pages 0 to 3 hold them in the order they were started and page 4 holds
    // the set's own card.
    engine::Layer* card(int i) { return layer->cards->getPage(i); }
    static bool ticked(engine::Node* card) { return findSprite(card, "objectives_tick.png") != nullptr; }

    ChallengeLayer* layer = nullptr;
};

}  // namespace

TEST_F(ChallengeTest, InfoTextsFillTheirTargets) {
    auto c = engine::make<Challenge>();
    c->cashDropTarget = 7;
    c->cityNameToVisit = "Tokyo";
    // The ampersand checks that a shop name reaches the text unchanged.
    c->shopNameToVisit = "Chic & Co";
    c->jobNameToComplete = "Cafe Latte";
    c->outfitCostToPhotograph = 145;
    c->originCityName = "Paris";
    struct Case {
        int type;
        std::string expected;
    };
    // Builds the expected text from the current language's template by replacing the first
    // occurrence of the placeholder, so "[%amount]" becomes "7". A template without its
    // placeholder is reported with its key, and its text comes back as it was.
    auto fill = [&](const char* key, const std::string& ph, const std::string& v) {
        std::string t = text(key);
        size_t at = t.find(ph);
        EXPECT_NE(at, std::string::npos) << key;
        if (at != std::string::npos) t.replace(at, ph.size(), v);
        return t;
    };
    // One challenge with all targets set serves every case, so only the type decides which target
    // appears. City names are expected translated, shop and job names as stored. Type 9 stands for
    // an unknown type, which gives an empty text.
    const Case cases[] = {
        {0, text("Challenge_Info_BuyItem") + " (" + text("Paris") + ")"},
        {1, fill("Challenge_Info_CashPickup", "[%amount]", "7")},
        {2, fill("Challenge_Info_VisitLocation", "[%city]", text("Tokyo"))},
        {3, fill("Challenge_Info_VisitShop", "[%shop]", "Chic & Co")},
        {4, fill("Challenge_Info_PhotographOutfit", "[%value]", "145")},
        {5, fill("Challenge_Info_CompleteJob", "[%shop]", "Cafe Latte")},
        {6, text("Challenge_Info_BuySaleItem")},
        {9, ""},
    };
    for (const Case& k : cases) {
        c->challengeType = k.type;
        EXPECT_EQ(ChallengeLayer::infoTextFor(c.get()), k.expected) << k.type;
    }
    c->challengeType = 0;
    // Without an origin city the bracket is dropped too, leaving no empty "()".
    c->originCityName = "";
    EXPECT_EQ(ChallengeLayer::infoTextFor(c.get()), text("Challenge_Info_BuyItem"));
    // No challenge at all means the set's own card, hence the text for completing all of them.
    EXPECT_EQ(ChallengeLayer::infoTextFor(nullptr), text("Challenge_Info_All"));
    // A known city gives its lower-case word for the picture name; an unknown one gives an empty
    // string rather than a name with no picture behind it.
    EXPECT_EQ(ChallengeLayer::cityPictureWord("Newyork"), "newyork");
    EXPECT_EQ(ChallengeLayer::cityPictureWord("Atlantis"), "");
}

// The city of a buy challenge sits in the language's own bracket: full-width and without a space
// in Chinese.
TEST_F(ChallengeTest, TheBuyChallengesCityIsBracketedAsItsLanguageWritesIt) {
    auto c = engine::make<Challenge>();
    c->challengeType = 0;
    c->originCityName = "Rio";
    const std::pair<const char*, const char*> cases[] = {
        {"en", "Buy this item in this colour (Rio)"},
        {"fr", "Achète cet article dans cette couleur (Rio)"},
        {"zh", "买下这个颜色的这件单品（里约）"},
    };
    // The locale must be set first, because the new Lumo_I18n is constructed with the language
    // number read from Device. Replacing the object and loading it makes later lookups use that
    // language.
    auto useLocale = [this](const char* locale) {
        engine::Device::setLocale(locale);
        app->i18n = std::make_unique<Lumo_I18n>(engine::Device::getLanguageNumber());
        app->i18n->loadLocalisation();
    };
    for (const auto& [locale, expected] : cases) {
        useLocale(locale);
        EXPECT_EQ(ChallengeLayer::infoTextFor(c.get()), expected) << locale;
    }
    // The locale is set by a static call, not on an object of this test, so it is put back to
    // English at the end.
    useLocale("en");
}

TEST_F(ChallengeTest, FourOpenChallengesGiveFiveCardsStartingOnTheThird) {
    data()->resetChallenges();
    ASSERT_EQ(data()->getStartedChallenges().size(), 4u);
    open();
    ASSERT_NE(layer->cards, nullptr);
    EXPECT_EQ(layer->cards->getTotalScreens(), 5);
    // The opening page is index 2, the middle one of five, so there are cards to swipe to on both
    // sides.
    EXPECT_EQ(layer->cards->getCurrentScreen(), ChallengeLayer::kFirstPage);
    EXPECT_EQ(layer->description->getString(), text("Challenge_Description_General"));
    // Cards are compared with the stored set by index, which also checks that they keep its order.
    // Each challenge pays 10, and the set's card shows its own reward of 20.
    const auto& set = data()->getStartedChallenges();
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(ticked(card(i))) << i;
        EXPECT_NE(findLabel(card(i), ChallengeLayer::infoTextFor(set[i].get())), nullptr) << i;
        EXPECT_NE(findLabel(card(i), "10"), nullptr) << i;
    }
    EXPECT_NE(findLabel(card(4), "20"), nullptr);
    EXPECT_NE(findLabel(card(4), text("Challenge_Info_All")), nullptr);
}

TEST_F(ChallengeTest, CompletedChallengesShowATickOverAFadedIconAndNoText) {
    // Only the first challenge is complete, so card 0 is checked for the finished look, the others
    // for the open one, and the set's card must stay without a tick.
    useSet({1, 3, 4, 2}, {true, false, false, false});
    open();
    EXPECT_TRUE(ticked(card(0)));
    engine::Sprite* money = findSprite(card(0), "objectives_icon_money.png");
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->getOpacity(), 130);
    EXPECT_EQ(findSprite(card(0), "objectives_text_tall.png"), nullptr);
    EXPECT_EQ(findLabel(card(0), "3 / 7"), nullptr);  // no progress on a finished cash card
    EXPECT_FALSE(ticked(card(1)));
    EXPECT_NE(findSprite(card(1), "objectives_icon_shop.png"), nullptr);
    EXPECT_NE(findSprite(card(3), "objectives_icon_tokyo.png"), nullptr);
    EXPECT_FALSE(ticked(card(4)));
    EXPECT_EQ(layer->description->getString(), text("Challenge_Description_General"));
}

TEST_F(ChallengeTest, OpenCashCardShowsItsProgress) {
    // Type 1 shows cashDropCurrent over cashDropTarget, 3 and 7 from useSet. Types 6 and 5 are
    // checked by their icons.
    useSet({1, 6, 5, 2});
    open();
    EXPECT_NE(findLabel(card(0), "3 / 7"), nullptr);
    EXPECT_NE(findSprite(card(1), "objectives_icon_sale.png"), nullptr);
    EXPECT_NE(findSprite(card(2), "objectives_icon_job.png"), nullptr);
}

TEST_F(ChallengeTest, AFinishedSetTicksTheLastCardAndSaysSo) {
    useSet({1, 3, 4, 6}, {true, true, true, true});
    open();
    // Index 4 is the set's card; it gets its tick only now that all four challenges are complete.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(ticked(card(i))) << i;
    EXPECT_EQ(layer->description->getString(), text("DailyMission_Complete_Text"));
}

TEST_F(ChallengeTest, BuyItemCardShowsTheItemInItsStyle) {
    useSet({0, 1, 2, 3});
    open();
    // The log line shows that the sheet's name is made from itemName plus a fixed ending.
    EXPECT_TRUE(log.contains(
        "#DBG_CHALLENGE: ChallengeItem Final Plist: Paris_crazy_topic_Item01_Texturedata_shop.plist"));
    bool found = false;
    for (engine::Sprite* s : findAll<engine::Sprite>(card(0)))
        found |= s->frameName() == "Paris_crazy_topic_Item01_Colour03_shop.png";
    EXPECT_TRUE(found);
}

TEST_F(ChallengeTest, ClosingMarksEveryChallengeSeen) {
    data()->resetChallenges();
    open();
    layer->closeButtonPressed(nullptr);
    for (const auto& c : data()->getStartedChallenges()) EXPECT_TRUE(c->startViewed);
}

TEST_F(ChallengeTest, Screenshots) {
    useSet({1, 3, 4, 2}, {true, false, false, false});
    for (auto size : {engine::Size(480, 320), engine::Size(1024, 768)}) {
        // The window changes before open so that the layer is built for that size.
        useWindow(size.width, size.height);
        open();
        std::string path = screenshot("challenge_" + windowName());
        ASSERT_FALSE(path.empty());
        EXPECT_GT(std::filesystem::file_size(path), 4000u);
    }
}

// The item on a buy card and the gift on the set's card lie in their card's round back at every
// window shape: a shop or gift picture is drawn larger than the circle.
TEST_F(ChallengeTest, ItemAndGiftPicturesStayInsideTheirCircle) {
    const engine::Size shapes[] = {{480, 320}, {568, 320}, {800, 480}, {1024, 768}};
    struct Picture {
        int page;
        std::string frameName;
        bool boxed;  // drawn edge to edge: its corners too lie inside the circle
    };
    // Page 0 is the buy card because useSet below puts type 0 first; page 4 is the set's card with
    // the gift.
    const Picture pictures[] = {{0, "Paris_crazy_topic_Item01_Colour03_shop.png", false},
                                {4, "Hawaii_fortune_Item03_Colour04_present.png", true}};
    for (const engine::Size& size : shapes) {
        useWindow(size.width, size.height);
        SCOPED_TRACE(windowName());
        useSet({0, 1, 3, 4});
        open();
        for (const auto& [page, frameName, boxed] : pictures) {
            SCOPED_TRACE(frameName);
            engine::Sprite* circle = findSprite(card(page), "objectives_icon_background.png");
            ASSERT_NE(circle, nullptr);
            engine::Sprite* picture = nullptr;
            for (engine::Sprite* s : findAll<engine::Sprite>(card(page)))
                if (s->frameName() == frameName) picture = s;
            ASSERT_NE(picture, nullptr);
            const engine::Rect cb = worldBox(circle), pb = drawnBox(picture);
            // Within the circle's box and centred on it.
            EXPECT_LE(pb.size.width, cb.size.width) << str(pb) << " in " << str(cb);
            EXPECT_LE(pb.size.height, cb.size.height) << str(pb) << " in " << str(cb);
            // The centres may differ by a tenth of the circle's size, so a picture that is small
            // enough but pushed to one side still fails.
            EXPECT_NEAR(pb.midX(), cb.midX(), 0.1f * cb.size.width) << str(pb) << " in " << str(cb);
            EXPECT_NEAR(pb.midY(), cb.midY(), 0.1f * cb.size.height) << str(pb) << " in " << str(cb);
            // Half the diagonal is the distance from the picture's centre to a corner, and it may
            // not exceed half the circle's width. A 30 by 40 picture reaches 25 from its centre
            // and so needs a circle at least 50 wide.
            if (boxed) {
                // The rim's outer edge is 32 of the picture's 64.
                EXPECT_LE(std::hypot(pb.size.width, pb.size.height) / 2, cb.size.width * 32.0f / 64.0f)
                    << str(pb) << " in " << str(cb);
            }
        }
        // The gift is on the last page, so the carousel moves there and gets a second to settle
        // before the picture is taken.
        layer->cards->moveToPage(4);
        runFor(1.0);
        EXPECT_FALSE(screenshot("challenge_gift_" + windowName()).empty());
        // Removing the layer leaves the scene free for the one built at the next window size.
        layer->removeFromParent();
    }
}

TEST_F(ChallengeTest, SwipingMovesBetweenCardsAndShortMovesDoNot) {
    data()->resetChallenges();
    open();
    auto& d = engine::Director::getInstance();
    // Plays one finger, id 1 throughout, moving in five equal steps: for dx -100 the x values are
    // 220, 200, 180, 160 and 140. The second afterwards lets the page come to rest before it is
    // read.
    auto drag = [&](float dx) {
        engine::Vec2 from(240, 160), to(240 + dx, 160);
        d.dispatchTouchesBegan({{1, from}});
        for (int i = 1; i <= 5; ++i) d.dispatchTouchesMoved({{1, from + (to - from) * (i / 5.0f)}});
        d.dispatchTouchesEnded({{1, to}});
        runFor(1.0);
    };
    // From page 2, a drag to the left goes on to page 3. The short drag changes nothing, and two
    // drags to the right lead back through 2 to 1.
    drag(-100);
    EXPECT_EQ(layer->cards->getCurrentScreen(), 3);
    drag(-20);  // under the page-change distance
    EXPECT_EQ(layer->cards->getCurrentScreen(), 3);
    drag(100);
    drag(100);
    EXPECT_EQ(layer->cards->getCurrentScreen(), 1);
}
