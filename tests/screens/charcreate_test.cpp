// Character creation: the name rules (whole UTF-8 characters), typing and pasting into the name
// field, the carousel choosing the body type, the details card's arrows, OK with and without a
// name, and the back key on both pages.
#include "LayoutChecks.h"
#include "ScreenFixture.h"
#include "app/MessagePopup.h"
#include "avatar/CreateCharacterLayer.h"
#include "data/Player.h"
#include "engine/TextInput.h"

using namespace screentest;

// Each banned character is tried alone and in the middle of a name, so a check of only the first
// or last character would fail. Some take two bytes, and a match has to cover both of them.
TEST(NameRulesTest, BannedCharactersAreWholeCharacters) {
    const std::string banned[] = {"!", "@", "#", "\xC2\xA3", "$",        "%",        "^", "&", "*",
                                  "(", ")", "-", "_",        "+",        "=",        ";", ":", "|",
                                  "{", "}", "[", "]",        "\xC2\xB1", "\xC2\xA7", "~", "`", "<",
                                  ">", ",", ".", "?",        "/",        "\\",       "\""};
    for (const std::string& b : banned) {
        SCOPED_TRACE(b);
        EXPECT_TRUE(NameRules::containsBannedCharacter(b));
        EXPECT_TRUE(NameRules::containsBannedCharacter("Ann" + b + "a"));
    }
    const std::string allowed[] = {
        "Anna",         "Zo\xC3\xA9",                          // accented letter
        "O'Neil",       "Mary Jane",  "\xF0\x9F\x8C\xB8Lily",  // emoji
        "\xEF\xBC\x81",  // fullwidth exclamation mark: another character than "!"
        "\xE2\x88\x92",  // minus sign, not the hyphen
        "\xC2\xBD",      // one half (its second byte is not the section sign's)
        "\xE3\x81\x82",  // hiragana
    };
    for (const std::string& a : allowed) {
        SCOPED_TRACE(a);
        EXPECT_FALSE(NameRules::containsBannedCharacter(a));
        EXPECT_TRUE(NameRules::isValidUtf8(a));
    }
    // Malformed UTF-8 is told apart.
    for (const std::string bad : {"\xC3", "\x80", "\xC0\xAE", "\xED\xA0\x80", "\xF8\x88\x80\x80\x80"}) {
        // The trace gives the length because the bytes themselves cannot be printed as text. The
        // samples are a lead byte with nothing after it, a lone continuation byte, an overlong
        // full stop, a surrogate half and a five-byte sequence.
        SCOPED_TRACE(bad.size());
        EXPECT_FALSE(NameRules::isValidUtf8(bad));
    }
}

// Lengths are in characters, not bytes: "Zoé" has four bytes but counts 3, and two emoji of four
// bytes each count 2. Cutting never splits a character, so two of three é keep four of the six
// bytes. A limit above the length returns the whole text, and 0 returns none.
TEST(NameRulesTest, CountsAndCutsWholeCharacters) {
    EXPECT_EQ(NameRules::characterCount(""), 0u);
    EXPECT_EQ(NameRules::characterCount("Zo\xC3\xA9"), 3u);
    EXPECT_EQ(NameRules::characterCount("\xF0\x9F\x8C\xB8\xF0\x9F\x8C\xB8"), 2u);
    EXPECT_EQ(NameRules::firstCharacters("Annabelle1", 9), "Annabelle");
    EXPECT_EQ(NameRules::firstCharacters("\xC3\xA9\xC3\xA9\xC3\xA9", 2), "\xC3\xA9\xC3\xA9");
    EXPECT_EQ(NameRules::firstCharacters("abc", 9), "abc");
    EXPECT_EQ(NameRules::firstCharacters("abc", 0), "");
}

namespace {

// Tests start on the carousel that SetUp opens. toDetails moves on to the card with the name
// field, openKeyboard attaches the field to the keyboard, and typeKeys or paste sends text through
// TextInputManager, as the keyboard would.
class CharCreateTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        openScreen();
    }
    // Looks the layer up anew on each call, so a test can change the window or language and open
    // the screen again. Pointers taken from the earlier screen must not be used after that.
    void openScreen() {
        app->goToCharacterCreate();
        runFor(0.6);
        screen = dynamic_cast<CreateCharacterLayer*>(app->menuScene->characterCreateLayer.get());
        ASSERT_NE(screen, nullptr);
    }
    // Needs the controls unlocked, since the button is refused otherwise. It waits for the change
    // of page and checks that the controls are free again, because the next button press depends
    // on it.
    void toDetails() {
        screen->doneButtonPressed();
        runFor(1.2);
        ASSERT_TRUE(screen->detailsShown);
        ASSERT_TRUE(screen->controlAllowed);
    }
    void openKeyboard() { tap(centreOf(screen->inputFrame.get())); }
    // The field treats one insertText call as one entry, so a character of several bytes has to
    // arrive whole; sent byte by byte it would be malformed.
    static void typeKeys(const std::string& utf8) {
        // One key press per character.
        for (size_t i = 0; i < utf8.size();) {
            // Bytes of the form 10xxxxxx continue a character, so n grows over them. "Zo\xC3\xA9"
            // becomes three calls with 1, 1 and 2 bytes.
            size_t n = 1;
            while (i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80) ++n;
            engine::TextInputManager::getInstance().insertText(utf8.substr(i, n));
            i += n;
        }
    }
    // The whole text goes in with one call, which is what sets a paste apart: one banned character
    // refuses all of it, while typing loses only that key.
    static void paste(const std::string& utf8) { engine::TextInputManager::getInstance().insertText(utf8); }
    std::string name() const { return screen->nameField->getString(); }

    CreateCharacterLayer* screen = nullptr;
};

}  // namespace

TEST_F(CharCreateTest, OpensOnTheThirdSkinToneWithParisMusic) {
    EXPECT_EQ(screen->selectedBodyType, 2);
    EXPECT_EQ(screen->age, 15);
    EXPECT_EQ(screen->starSign, 0);
    EXPECT_FALSE(screen->detailsShown);
    EXPECT_EQ(app->sound().currentMusic(), "paris_menu.ogg");
    ASSERT_EQ(screen->bodyAvatars.size(), 6u);
    EXPECT_EQ(screen->pageScroller->getCurrentScreen(), 2);
    // The page distance is 0.6 of the window width cut to a whole number, here 288. The casts
    // repeat that cut so that the comparison can be exact.
    EXPECT_EQ(screen->pageScroller->getWidthOffset(), static_cast<float>(static_cast<int>(0.6f * 480)));
    // Avatars count from 0 and their pictures from 1, so index 4 uses picture 05.
    EXPECT_NE(findSprite(screen->bodyAvatars[4].get(), "charcreate_default05.png"), nullptr);
    EXPECT_FLOAT_EQ(screen->continueMenu->getPositionY(), 15);
}

TEST_F(CharCreateTest, TheBodyTypeIsThePageTheCarouselRestsOnAtContinue) {
    // The body type follows the page the carousel comes to rest on, so the test waits a second
    // before reading it.
    screen->pageScroller->moveToPage(4);
    runFor(1.0);
    EXPECT_EQ(screen->selectedBodyType, 4);
    EXPECT_GE(audio->callsOf("playEffect").size(), 1u);
    toDetails();
    EXPECT_TRUE(log.contains("Done button pressed"));
    EXPECT_TRUE(screen->selectedAvatar->isVisible());
    EXPECT_NE(findSprite(screen->selectedAvatar.get(), "charcreate_default05.png"), nullptr);
    // The carousel must not take touches behind the details card, or a swipe there could change
    // the choice already made.
    EXPECT_FALSE(screen->pageScroller->isTouchEnabled());
    openKeyboard();
    typeKeys("Ivy");
    // OK stores the player with the typed name, the chosen body type and 1000 money, raises the
    // character count to 1 and leads on to the tutorial layer.
    screen->characterOKButtonPressed();
    runFor(1.0);
    Player* p = app->dataManager->getThePlayer();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->name, "Ivy");
    EXPECT_EQ(p->bodyType, 4);
    EXPECT_EQ(p->money, 1000);
    EXPECT_EQ(app->settingsManager->getCharacterCountUserDefaults(), 1);
    EXPECT_NE(app->menuScene->tutorialLayer, nullptr);
}

TEST_F(CharCreateTest, TypedAndPastedNamesKeepOnlyWhatTheRulesAllow) {
    // The two limits act differently. A banned or malformed part refuses a whole paste, while too
    // great a length only cuts it to nine characters. When typing, "Anna!belle1" loses the "!",
    // reaches nine characters with "Annabelle" and then refuses the "1". A refused key takes up no
    // room: "x' DROP T" is nine characters counting its spaces.
    struct Case {
        const char* what;
        std::string input;
        bool pasted;
        std::string stored;
    } cases[] = {
        {"banned key and a tenth letter", "Anna!belle1", false, "Annabelle"},
        {"pasted full stop refuses all", "Jo.Ann", true, ""},
        {"accented letter", "Zo\xC3\xA9", true, "Zo\xC3\xA9"},
        {"double quotes", "\"Bob\"", true, ""},
        {"typed quotes are skipped", "\"Bob\"", false, "Bob"},
        {"apostrophe", "O'Neil", true, "O'Neil"},
        {"slashes", "a/b\\c", false, "abc"},
        {"SQL-looking text", "x'); DROP TABLE player;--", false, "x' DROP T"},
        {"emoji count as one", "\xF0\x9F\x8C\xB8Lily", true, "\xF0\x9F\x8C\xB8Lily"},
        {"200 typed characters", std::string(200, 'a'), false, std::string(9, 'a')},
        {"200 pasted characters", std::string(200, 'b'), true, std::string(9, 'b')},
        {"twelve emoji",
         [] {
             // Twelve emoji are 48 bytes; the nine that are kept are 36, so a limit counted in
             // bytes would fail here.
             std::string s;
             for (int i = 0; i < 12; ++i) s += "\xF0\x9F\x92\x96";
             return s;
         }(),
         false,
         [] {
             std::string s;
             for (int i = 0; i < 9; ++i) s += "\xF0\x9F\x92\x96";
             return s;
         }()},
        {"stray bytes", "Ann\xFF\xFE", true, ""},
    };
    toDetails();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one field, so it is emptied first. Nothing closes the keyboard between
        // cases, and tapping the frame again must leave it attached.
        screen->nameField->setString("");
        openKeyboard();
        ASSERT_TRUE(screen->nameField->isAttachedWithIME());
        if (c.pasted)
            paste(c.input);
        else
            typeKeys(c.input);
        EXPECT_EQ(name(), c.stored);
        EXPECT_LE(NameRules::characterCount(name()), 9u);
    }
    EXPECT_TRUE(log.contains("Pressed banned character!"));
    // Checks that the logged insert was recorded with a length of 1, that is, one key at a time.
    EXPECT_TRUE(log.contains("onTextFieldInsertText 1 "));

    // What is stored is what the field kept.
    screen->nameField->setString("");
    openKeyboard();
    typeKeys("Anna!belle1");
    screen->characterOKButtonPressed();
    runFor(1.0);
    ASSERT_NE(app->dataManager->getThePlayer(), nullptr);
    EXPECT_EQ(app->dataManager->getThePlayer()->name, "Annabelle");
}

TEST_F(CharCreateTest, ReturnClosesTheKeyboardAndAFrameTapOpensIt) {
    toDetails();
    openKeyboard();
    EXPECT_TRUE(screen->nameField->isAttachedWithIME());
    // The frame's colour shows whether the field has the keyboard: red is 240 while it is attached
    // and back at 255 once it is closed.
    engine::Color3B tint = screen->inputFrame->getColor();
    EXPECT_EQ(tint.r, 240);
    typeKeys("Ann");
    // Return arrives as inserted text, a line break. It closes the keyboard and must not become
    // part of the name.
    paste("\n");
    EXPECT_FALSE(screen->nameField->isAttachedWithIME());
    EXPECT_EQ(screen->inputFrame->getColor().r, 255);
    EXPECT_EQ(name(), "Ann");
    openKeyboard();
    tap({5, 5});  // anywhere else closes it
    EXPECT_FALSE(screen->nameField->isAttachedWithIME());
}

TEST_F(CharCreateTest, OKWithoutANameShowsTheErrorAndStoresNothing) {
    toDetails();
    screen->characterOKButtonPressed();
    ASSERT_NE(screen->getPopup(), nullptr);
    EXPECT_NE(findLabel(screen->getPopup(), text("charcreate_input_error")), nullptr);
    EXPECT_FALSE(screen->controlAllowed);
    // The second press must do nothing: the error popup locks the controls until it is closed. The
    // second of waiting is as long as a valid OK gets in the other tests, so a late store would
    // show up here.
    screen->characterOKButtonPressed();  // locked while the popup is up
    runFor(1.0);
    EXPECT_FALSE(app->dataManager->loadPlayer());
    EXPECT_EQ(app->settingsManager->getCharacterCountUserDefaults(), 0);
    screen->popupCloseButtonPressed();
    EXPECT_EQ(screen->getPopup(), nullptr);
    EXPECT_TRUE(screen->controlAllowed);
}

TEST_F(CharCreateTest, AgeAndStarSignArrowsWrap) {
    toDetails();
    // Fourteen steps down from 15 reach 1, the lowest age. One more wraps to 99, and a step up
    // from there returns to 1.
    for (int i = 0; i < 14; ++i) screen->ageLeftButtonPressed();
    EXPECT_EQ(screen->age, 1);
    screen->ageLeftButtonPressed();
    EXPECT_EQ(screen->age, 99);
    EXPECT_EQ(screen->ageLabel->getString(), "99");
    // The shadow is a label of its own, so it has to be updated together with the number.
    EXPECT_EQ(screen->ageShadow->getString(), "99");
    screen->ageRightButtonPressed();
    EXPECT_EQ(screen->age, 1);

    // From sign 0 the left arrow wraps to 11. Picture numbers are the index plus one with two
    // digits, so 11 gives "12" and 8 gives "09".
    screen->starSignLeftButtonPressed();
    EXPECT_EQ(screen->starSign, 11);
    EXPECT_EQ(screen->starSignSprite->textureName(), "charcreate_starsign12.png");
    EXPECT_EQ(screen->starSignLabel->getString(), text("Pisces"));
    screen->starSignRightButtonPressed();
    EXPECT_EQ(screen->starSign, 0);
    EXPECT_EQ(screen->starSignLabel->getString(), text("Aries"));
    EXPECT_EQ(CreateCharacterLayer::starSignPicture(8), "charcreate_starsign09.png");
}

TEST_F(CharCreateTest, BackKeyAsksToQuitOnTheCarouselAndReturnsFromTheDetails) {
    screen->keyBackClicked();
    EXPECT_TRUE(log.contains("#KEY_CLICK_DB: doBackKeyAction (create character)"));
    ASSERT_NE(screen->getPopup(), nullptr);
    // Closing the quit question has to free the controls, or toDetails would fail.
    screen->quitCloseButtonPressed();
    toDetails();
    // Moves the clock on so that the two presses of the back key lie well apart in time.
    clock->advance(3);
    screen->keyBackClicked();
    EXPECT_FALSE(screen->detailsShown);
    EXPECT_FALSE(screen->controlAllowed);
    runFor(1.5);
    EXPECT_FALSE(screen->controlAllowed);  // locked until 1.6 s after back
    // Together with the 1.5 s before, this is 1.7 s after back, so the two checks lie on either
    // side of the unlock.
    runFor(0.2);
    EXPECT_TRUE(screen->controlAllowed);
    EXPECT_TRUE(screen->pageScroller->isTouchEnabled());
    EXPECT_FALSE(screen->selectedAvatar->isVisible());
}

TEST_F(CharCreateTest, DraggingLocksTheControlsUntilTheCarouselSettles) {
    engine::Size win = engine::Director::getInstance().getWinSize();
    auto& d = engine::Director::getInstance();
    // The finger moves 0.3 of the width to the left, 144 of 480, which is half the distance
    // between pages and enough to go from page 2 to page 3. Between the move and the release the
    // controls stay locked and the godray is hidden.
    d.dispatchTouchesBegan({{1, {0.7f * win.width, 0.5f * win.height}}});
    d.dispatchTouchesMoved({{1, {0.4f * win.width, 0.5f * win.height}}});
    EXPECT_FALSE(screen->controlAllowed);
    EXPECT_FALSE(screen->godray->isVisible());
    screen->doneButtonPressed();  // refused while locked
    EXPECT_FALSE(screen->detailsShown);
    d.dispatchTouchesEnded({{1, {0.4f * win.width, 0.5f * win.height}}});
    runFor(1.0);
    EXPECT_EQ(screen->selectedBodyType, 3);
    EXPECT_TRUE(screen->controlAllowed);
    EXPECT_TRUE(screen->godray->isVisible());
    EXPECT_FLOAT_EQ(screen->continueMenu->getPositionY(), 15);
}

// "Name" is written across the card's top edge: at every window shape, in a language whose
// caption is as wide as the English one and in one with a longer word, no line of the card (its
// stitching) runs through the caption's letters.
TEST_F(CharCreateTest, TheNameCaptionStandsOnPlainCard) {
    for (const char* lang : {"en", "ru"}) {
        for (auto size : {engine::Size(480, 320), engine::Size(568, 320), engine::Size(800, 480),
                          engine::Size(1024, 768)}) {
            SCOPED_TRACE(std::string(lang) + " " + std::to_string(static_cast<int>(size.width)));
            // Window and language must be set before openScreen, which builds the card and its
            // caption from them. The screen opened in SetUp was made before either was chosen.
            useWindow(size.width, size.height);
            useLanguage(lang);
            openScreen();
            toDetails();
            ASSERT_TRUE(useRenderer());
            engine::Label* caption = nullptr;
            // Several children may hold the same text, so the search leaves out the name field,
            // which is itself a Label, and the caption's shadow. What remains is the caption in
            // the current language.
            for (const auto& c : screen->detailsCard->getChildren())
                if (auto* l = dynamic_cast<engine::Label*>(c.get());
                    l && !dynamic_cast<engine::TextField*>(l) && !isShadow(l) &&
                    l->getString() == app->getLocalisedString("Name"))
                    caption = l;
            ASSERT_NE(caption, nullptr);
            // Measured on the rendered frame, so the renderer has to be ready beforehand. A
            // negative result fails, and so does one above 24, which allows for slight differences
            // in shade under the letters but not for a line.
            const int spread = spreadUnderText(caption, *frame);
            EXPECT_GE(spread, 0);
            EXPECT_LE(spread, 24);
        }
    }
}
