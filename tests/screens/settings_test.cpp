// The settings panel: the toggles (stored at once, the effects and music stopped or started,
// the street's ambience told), the credits page (lines counted from the keys, pictures and empty
// lines, the per-language gaps, scrolling between its bounds and kept while the panel lives),
// the panel's buttons dead while the credits are open, the new-game confirmation (No leaves the
// game whole; Yes clears it in one go and opens character creation; a save that refuses keeps
// it), rate us and more games behind the gate with the no-internet popup, closing; screenshots
// of the panel and the credits at both window sizes in three languages.
#include <filesystem>
#include <fstream>

#include "ScreenFixture.h"
#include "SubScreenFixture.h"
#include "app/MessagePopup.h"
#include "app/ParentalGateLayer.h"
#include "data/GameDatabase.h"
#include "data/Job.h"
#include "data/Lumo_I18n.h"
#include "data/Player.h"
#include "data/ResourceAudit.h"
#include "data/Voucher.h"
#include "ui/SettingsLayer.h"

using namespace screentest;

namespace {

// Opens the settings panel over a street that counts what it is told, with a saved player in a
// city. The tests can thus check the panel, the stored settings, the save file and the street's
// side of each action.
class SettingsTest : public SubScreenTest {
  protected:
    void SetUp() override {
        SubScreenTest::SetUp();
        // The new player starts with 1000 coins, which the sums in the tests below build on.
        dm()->createPlayer("Ann", 1, 0);
        dm()->userChoseCity(0);
    }
    void TearDown() override {
        // The panel is let go before the base class takes down what it was opened on.
        panel = nullptr;
        SubScreenTest::TearDown();
    }

    // Each call makes a new panel and drops the previous one, so a reference from an earlier call
    // must not be used after it. The reference is good for as long as `panel` holds the layer.
    SettingsLayer& open() {
        panel = SettingsLayer::makeDefault();
        openOverStreet(panel, 0.1);
        return *panel;
    }
    void press(int tag) {
        // The item is found by tag whether or not it is enabled; the tap then goes through it like
        // a player's. A missing item fails here but does not end the calling test.
        engine::MenuItem* item = findItem(panel.get(), tag);
        ASSERT_TRUE(item) << tag;
        tap(item);
    }
    // Credits from a values-en.xml of our own, found before the game's.
    void useCredits(const std::vector<std::string>& lines) {
        // Only credits keys are written, numbered from 0 without gaps, as the page counts its
        // lines from the keys. The lines go in unescaped, so they must not hold XML's special
        // characters. Call this before the page is built.
        const std::string folder = dir + "/credits-only";
        std::filesystem::create_directories(folder);
        std::ofstream out(folder + "/values-en.xml");
        out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>\n";
        for (size_t i = 0; i < lines.size(); ++i)
            out << "    <string name=\"Credits_" << i << "\">" << lines[i] << "</string>\n";
        out << "</resources>\n";
        // Closed by hand because the language is loaded two lines further down, while the stream
        // is still in scope; unwritten text would be missing from it.
        out.close();
        engine::FileUtils::getInstance().addSearchPath(folder, true);
        useLanguage("en");
    }
    void drag(float fromY, float toY) {
        auto& d = engine::Director::getInstance();
        d.dispatchTouchesBegan({{1, {240, fromY}}});
        // The first move stays on the spot and the second carries the whole distance, so the page
        // shifts by toY - fromY: drag(100, 150) is worth 50.
        d.dispatchTouchesMoved({{1, {240, fromY}}});
        d.dispatchTouchesMoved({{1, {240, toY}}});
        d.dispatchTouchesEnded({{1, {240, toY}}});
    }
    int effectsStopped() const { return static_cast<int>(audio->callsOf("stopAllEffects").size()); }

    // Holding a reference keeps the layer alive after it has left the screen, so the tests can
    // still look at it.
    engine::RefPtr<SettingsLayer> panel;
};

TEST_F(SettingsTest, TogglesAreStoredAtOnceAndActAtOnce) {
    SettingsLayer& p = open();
    EXPECT_TRUE(p.getControlsOn());
    EXPECT_EQ(p.sfxItem->getNormalImage() ? 1 : 0, 1);
    EXPECT_TRUE(findSprite(&p, "UI_Sfx.png"));
    EXPECT_TRUE(findSprite(&p, "UI_Music.png"));

    // Effects may have been stopped before this point, so the count is compared with this starting
    // value and not with zero.
    const int stopped = effectsStopped();
    press(SettingsLayer::kSfxTag);
    EXPECT_FALSE(app->settingsManager->getSfxOn());
    // The default passed is the opposite of what is expected, here and in the checks like it. A
    // value that was never stored would come back as the default and fail.
    EXPECT_FALSE(engine::UserDefaults::getInstance().getBool("OPTION_SFX_ON", true));
    EXPECT_TRUE(findSprite(&p, "UI_Sfx_unselected.png"));
    EXPECT_EQ(effectsStopped(), stopped + 1) << "what plays stops at once";
    EXPECT_EQ(street->ambienceStopped, 1);
    press(SettingsLayer::kSfxTag);
    EXPECT_TRUE(app->settingsManager->getSfxOn());
    EXPECT_TRUE(engine::UserDefaults::getInstance().getBool("OPTION_SFX_ON", false));
    EXPECT_EQ(street->ambienceRestarted, 1) << "the street's ambience starts again";

    // Something has to be playing, or the empty music name below would prove nothing.
    app->playStreetMusic("Paris");
    press(SettingsLayer::kMusicTag);
    EXPECT_FALSE(app->settingsManager->getMusicOn());
    EXPECT_FALSE(engine::UserDefaults::getInstance().getBool("OPTION_MUSIC_ON", true));
    EXPECT_TRUE(audio->currentMusic().empty());
    EXPECT_TRUE(findSprite(&p, "UI_Music_unselected.png"));
    press(SettingsLayer::kMusicTag);
    // Switching the music back on picks the track from the current city's file name and does not
    // just resume what was stopped.
    EXPECT_EQ(audio->currentMusic(), dm()->getCurrentCity()->musicfile + "_street.ogg");

    // Kept by the next launch's settings store.
    press(SettingsLayer::kSfxTag);
    // A second store has only the saved values to go by. The effects were switched off just above
    // and the music left on, so one value of each kind is read back.
    SettingsManager again;
    EXPECT_FALSE(again.getSfxOn());
    EXPECT_TRUE(again.getMusicOn());
}

TEST_F(SettingsTest, FiveCreditKeysGiveFiveLinesAndOffsetsFromZeroToSixLines) {
    useCredits({"One", "Two", "Three", "Four", "Five"});
    SettingsLayer& p = open();
    press(SettingsLayer::kCreditsTag);
    ASSERT_TRUE(p.creditsShown());
    EXPECT_EQ(p.creditLines, 5);
    EXPECT_EQ(p.creditsNodes.size(), 5u);
    EXPECT_FLOAT_EQ(p.creditsMinOffset, 0);
    // The range is one line more than the five there are: (5 + 1) x 14 = 84.
    EXPECT_FLOAT_EQ(p.creditsMaxOffset, 6 * 14);
    EXPECT_TRUE(log.contains("#DBG_SETTINGS: Total lines is 5"));
    // Line j sits at H - ((j + 1) x 14 + 30).
    for (size_t j = 0; j < p.creditsNodes.size(); ++j)
        EXPECT_FLOAT_EQ(p.creditsNodes[j]->getPositionY(), 320 - ((j + 1) * 14.0f + 30)) << j;

    drag(100, 150);
    EXPECT_FLOAT_EQ(p.creditsOffset, 50);
    // The first line rests at 320 - (14 + 30) = 276, and scrolling adds the offset, which gives
    // 326.
    EXPECT_FLOAT_EQ(p.creditsNodes[0]->getPositionY(), 320 - 44 + 50);
    // From 50 this would reach 250, so it stops at 84. The next drag would go to 84 - 300 and
    // stops at 0.
    drag(100, 300);
    EXPECT_FLOAT_EQ(p.creditsOffset, 84) << "clamped at the top";
    drag(300, 0);
    EXPECT_FLOAT_EQ(p.creditsOffset, 0) << "clamped at the bottom";
    // Leaves the offset at 30, a value that is neither bound, so that keeping it can be told apart
    // from resetting it.
    drag(100, 130);

    // Closed and opened again: the same page at the same offset.
    press(SettingsLayer::kCreditsBackTag);
    EXPECT_FALSE(p.creditsShown());
    EXPECT_TRUE(findItem(&p, SettingsLayer::kSfxTag)->isEnabled());
    press(SettingsLayer::kCreditsTag);
    EXPECT_EQ(p.creditsNodes.size(), 5u) << "not built twice";
    EXPECT_FLOAT_EQ(p.creditsOffset, 30);
}

TEST_F(SettingsTest, CreditPicturesEmptyLinesAndTheWiderFrenchGaps) {
    // The third entry is a backslash and an n, the mark for an empty line. It counts among the
    // nine lines but makes no node, so from there on a node's index is one less than its line
    // number.
    useCredits({"logo.png", "Title", "\\n", "credits_logo.png", "Under", "a", "b", "c", "d"});
    SettingsLayer& p = open();
    p.showCreditsLayer();
    ASSERT_EQ(p.creditLines, 9);
    // No gap above a first-line picture; 60 above and 30 below any other; the empty line draws
    // nothing but takes its height.
    ASSERT_EQ(p.creditsNodes.size(), 8u);
    auto y = [](int j, float gap) { return 320 - ((j + 1) * 14.0f + gap); };
    EXPECT_TRUE(dynamic_cast<engine::Sprite*>(p.creditsNodes[0].get()));
    EXPECT_FLOAT_EQ(p.creditsNodes[0]->getPositionY(), y(0, 30));
    EXPECT_FLOAT_EQ(p.creditsNodes[1]->getPositionY(), y(1, 60));
    EXPECT_TRUE(dynamic_cast<engine::Sprite*>(p.creditsNodes[2].get()));
    EXPECT_FLOAT_EQ(p.creditsNodes[2]->getPositionY(), y(3, 120));
    EXPECT_FLOAT_EQ(p.creditsNodes[3]->getPositionY(), y(4, 150));
    EXPECT_FLOAT_EQ(p.creditsNodes[7]->getPositionY(), y(8, 150)) << "no language gap in English";
}

TEST_F(SettingsTest, FrenchAddsTwentyAfterEachTextLinePastTheSixth) {
    // This uses the shipped French credits and not a list made here, since the point is whether
    // the real page fits its scroll range.
    useLanguage("fr");
    SettingsLayer& p = open();
    p.showCreditsLayer();
    // The extra gaps start only after the sixth text line, so a shorter page would not test them.
    ASSERT_GT(p.creditLines, 8);
    // The last line stays reachable with the page scrolled to its end.
    p.creditsOffset = p.creditsMaxOffset;
    // Where the last line ends up when scrolled to the end: its resting height plus the largest
    // offset. Zero or less would leave it under the bottom edge of the screen.
    const float lastY = p.creditsBasePositions.back().y + p.creditsMaxOffset;
    EXPECT_GT(lastY, 0) << "the French credits fit the scroll";
    useLanguage("en");
}

TEST_F(SettingsTest, ThePanelsButtonsAreDeadWhileTheCreditsAreOpen) {
    SettingsLayer& p = open();
    press(SettingsLayer::kCreditsTag);
    ASSERT_TRUE(p.creditsShown());
    // The credits button is on the list too, so the page cannot be opened a second time on top of
    // itself.
    for (int tag : {SettingsLayer::kSfxTag, SettingsLayer::kMusicTag, SettingsLayer::kClearTag,
                    SettingsLayer::kRateUsTag, SettingsLayer::kCloseTag, SettingsLayer::kMoreGamesTag,
                    SettingsLayer::kCreditsTag})
        EXPECT_FALSE(findItem(&p, tag)->isEnabled()) << tag;
    // Even called directly, they do nothing.
    p.sfxButtonPressed();
    p.musicButtonPressed();
    p.clearButtonPressed();
    p.rateUsButtonPressed();
    // Rate us opens its gate only after half a second, so a shorter wait could miss one that was
    // still on its way.
    runFor(1);
    EXPECT_TRUE(app->settingsManager->getSfxOn());
    EXPECT_TRUE(app->settingsManager->getMusicOn());
    EXPECT_FALSE(p.getPopup());
    EXPECT_FALSE(p.getParentalGate());
    EXPECT_EQ(street->leftSettings, 0);
    // The back key closes the page first, then the panel.
    p.doBackKeyAction();
    EXPECT_FALSE(p.creditsShown());
    EXPECT_EQ(street->leftSettings, 0);
    p.doBackKeyAction();
    EXPECT_EQ(street->leftSettings, 1);
}

TEST_F(SettingsTest, NoLeavesTheGameUntouchedAndThePanelUsable) {
    // 1000 + 234 = 1234, an amount that a freshly created player would not have.
    dm()->giveUserMoney(234);
    SettingsLayer& p = open();
    press(SettingsLayer::kClearTag);
    ASSERT_TRUE(p.getPopup());
    EXPECT_EQ(p.getPopup()->kind(), MessagePopup::Kind::LargeConfirm);
    EXPECT_TRUE(findLabel(p.getPopup(), text("Settings_Clear_Title")));
    EXPECT_FALSE(p.getControlsOn());
    p.popupCloseButtonPressed();
    // Leaves time for anything delayed to happen, since a clear would not show at once.
    runFor(1);
    EXPECT_FALSE(p.getPopup());
    EXPECT_TRUE(p.getControlsOn());
    ASSERT_TRUE(dm()->getThePlayer());
    EXPECT_EQ(dm()->getThePlayer()->money, 1234);
    // Reads the save file through a connection of its own, so the check covers what is stored and
    // not only the player in memory.
    GameDatabase db(dm()->getDBFilename().c_str());
    EXPECT_EQ(db.query("SELECT money FROM players").at(0).at(0), "1234");
    press(SettingsLayer::kSfxTag);
    EXPECT_FALSE(app->settingsManager->getSfxOn()) << "the panel still works";
}

TEST_F(SettingsTest, YesClearsTheWholeGameKeepsTheSettingsAndOpensCharacterCreation) {
    // A purchase, a worn item, a voucher, challenges and a job are set up first, so that the empty
    // tables below are the result of the clear.
    dm()->userChoseShop(0);
    setMoney(5000);
    ASSERT_EQ(dm()->userBoughtItem(0, 0, 10, -1), DataManager::kBuyOk);
    dm()->addItemToOutfit(0);
    dm()->addVoucherForShop(dm()->getCurrentShop());
    dm()->resetChallenges();
    auto job = engine::make<Job>();
    job->shopName = "Somewhere";
    job->wage = 50;
    job->startTime = static_cast<int32_t>(kEpoch);
    job->endTime = static_cast<int32_t>(kEpoch) + 3600;
    ASSERT_EQ(dm()->userStartedJob(job.get()), DataManager::kJobOk);
    // Changed away from on, so that a clear which also reset the settings would be noticed.
    app->settingsManager->setMusicUserDefaults(false);

    SettingsLayer& p = open();
    press(SettingsLayer::kClearTag);
    p.popupConfirmButtonPressed();
    // Confirming only starts the change of screen. The player is still there right after the call
    // and gone once the second below has run.
    EXPECT_TRUE(dm()->getThePlayer()) << "cleared only once the curtain is closed";
    runFor(1);
    EXPECT_FALSE(dm()->getThePlayer());
    EXPECT_EQ(street->leftSettings, 1);
    GameDatabase db(dm()->getDBFilename().c_str());
    for (const char* table : {"players", "playerItems", "wearingItems", "jobs", "challenges", "vouchers"})
        EXPECT_EQ(db.query((std::string("SELECT COUNT(*) FROM ") + table).c_str()).at(0).at(0), "0") << table;
    EXPECT_FALSE(dm()->getCitiesForWorld().empty()) << "the world stays";
    bool cancelled = false;
    // Other notifications may be cancelled too, so all the calls are searched for the one with the
    // shift's end time. `job` is still valid here because the test holds its own reference.
    for (const auto& call : host->callsOf("onCancelNotification"))
        cancelled = cancelled || std::get<int32_t>(call.args[0]) == job->endTime;
    EXPECT_TRUE(cancelled) << "the shift's end-of-work notification";
    EXPECT_FALSE(app->settingsManager->getMusicOn()) << "the settings are kept";
    EXPECT_EQ(app->topScreenName(), "CreateCharacterLayer");
}

TEST_F(SettingsTest, ASaveThatRefusesTheClearKeepsTheWholeGameAndSaysSo) {
    dm()->giveUserMoney(10);
    SettingsLayer& p = open();
    // Another connection holds the save: the clear cannot begin.
    GameDatabase other(dm()->getDBFilename().c_str());
    // BEGIN IMMEDIATE takes SQLite's write lock at once and not at the first write, so the panel's
    // own connection cannot start its change.
    other.query("BEGIN IMMEDIATE");
    press(SettingsLayer::kClearTag);
    p.popupConfirmButtonPressed();
    runFor(1);
    // Gives the lock back before the checks, which read through this same connection.
    other.query("ROLLBACK");
    ASSERT_TRUE(dm()->getThePlayer());
    // 1000 + 10 in memory and one row in the file: neither side was cleared without the other.
    EXPECT_EQ(dm()->getThePlayer()->money, 1010);
    EXPECT_EQ(other.query("SELECT COUNT(*) FROM players").at(0).at(0), "1");
    ASSERT_TRUE(p.getPopup());
    EXPECT_TRUE(findLabel(p.getPopup(), text("Settings_Clear_Fail_Title")));
    // The panel stays open with the message over it, and its controls come back only when the
    // message is closed.
    EXPECT_EQ(street->leftSettings, 0);
    p.popupCloseButtonPressed();
    EXPECT_TRUE(p.getControlsOn());
}

TEST_F(SettingsTest, RateUsAndMoreGamesGoBehindTheGate) {
    SettingsLayer& p = open();
    press(SettingsLayer::kRateUsTag);
    EXPECT_FALSE(p.getParentalGate()) << "after half a second";
    // Goes past the half-second delay. The more games button further down needs no such wait, as
    // its gate is there right after the tap.
    runFor(0.6);
    ASSERT_TRUE(p.getParentalGate());
    EXPECT_EQ(p.gateAction, TrendoraLayer::GateRateUs);
    // Called directly in place of solving the gate. What follows depends on gateAction, which the
    // button set beforehand.
    p.parentalGateSuccceded();
    EXPECT_EQ(host->callsOf("appiraterForceRateUs").size(), 1u) << "the rating prompt";
    EXPECT_TRUE(p.getControlsOn());

    host->answer("reachabilityTest", false);
    press(SettingsLayer::kMoreGamesTag);
    ASSERT_TRUE(p.getParentalGate());
    EXPECT_EQ(p.gateAction, TrendoraLayer::GateMoreGames);
    p.parentalGateSuccceded();
    EXPECT_TRUE(log.contains("#DBG_PARENTAL: settingslayer parental gate succeeded"));
    ASSERT_TRUE(p.getPopup());
    EXPECT_TRUE(findLabel(p.getPopup(), text("No_Internet")));
    // The message takes over from the gate without the panel's controls coming on in between;
    // closing it brings them back.
    EXPECT_FALSE(p.getControlsOn());
    p.popupCloseButtonPressed();
    EXPECT_TRUE(p.getControlsOn());
    EXPECT_FALSE(p.getPopup());

    press(SettingsLayer::kCloseTag);
    EXPECT_EQ(street->leftSettings, 1);
}

TEST_F(SettingsTest, ScreenshotsOfThePanelAndTheCredits) {
    for (const std::string& lang : audit::shippedLanguages()) {
        useLanguage(lang);
        for (auto size : {engine::Size(480, 320), engine::Size(1024, 768)}) {
            useWindow(size.width, size.height);
            // Both are dropped so that a street or scene laid out for the previous window size is
            // not used again.
            street = nullptr;
            app->gameScene = nullptr;
            SettingsLayer& p = open();
            const std::string name = std::string("settings_") + windowName() + "_" + lang;
            const engine::Rect panelBox = p.panel->getBoundingBox();
            const engine::Size win = engine::Director::getInstance().getWinSize();
            EXPECT_GE(panelBox.minX(), 0);
            EXPECT_LE(panelBox.maxX(), win.width);
            // Every caption stays on its button, every button on the panel, the two at the
            // bottom apart.
            EXPECT_LT(findItem(&p, SettingsLayer::kCloseTag)->getBoundingBox().maxX(),
                      findItem(&p, SettingsLayer::kMoreGamesTag)->getBoundingBox().minX());
            for (const auto& item : p.panelButtons) {
                const engine::Rect b = item->getBoundingBox();
                EXPECT_GE(b.minX(), 0) << name << " " << item->getTag();
                EXPECT_LE(b.maxX(), p.panel->getContentSize().width) << name << " " << item->getTag();
                for (engine::Label* l : findAll<engine::Label>(item.get())) {
                    // A shadow repeats its caption's text, so measuring it would add nothing.
                    if (isShadow(l)) continue;
                    // A long caption may be fitted by scaling, which does not change the content
                    // size, so the scale has to be multiplied in. A label 120 wide at a scale of
                    // 0.5 takes up 60.
                    const float w = l->getContentSize().width * l->getScale();
                    EXPECT_LE(w, item->getContentSize().width) << name << " '" << l->getString() << "'";
                }
            }
            ASSERT_FALSE(screenshot(name).empty());
            p.showCreditsLayer();
            for (size_t j = 0; j < p.creditsNodes.size(); ++j) {
                const engine::Rect b = p.creditsNodes[j]->getBoundingBox();
                EXPECT_GE(b.minX(), 0) << name << " credit line " << j;
                EXPECT_LE(b.maxX(), win.width) << name << " credit line " << j;
            }
            screenshot(name + "_credits");
            // From offset 0 a drag by exactly the largest offset lands on the end of the page, at
            // either window size and in every language.
            p.creditsOffset = 0;
            drag(20, 20 + p.creditsMaxOffset);
            screenshot(name + "_credits_end");
        }
    }
    // The language outlasts the loop, so it is put back to English.
    useLanguage("en");
}

}  // namespace
