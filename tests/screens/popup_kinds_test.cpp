// The popup factory: the layouts tied to the arguments (the escaped blank line, one or two
// buttons, pictures present or not), countdowns, the delayed way out of the waiting box, the
// coin-pack offer and every answer reaching the owner.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "LayoutChecks.h"
#include "ScreenFixture.h"
#include "app/MessagePopup.h"
#include "app/ParentalGateLayer.h"
#include "app/TrendoraLayer.h"
#include "data/Job.h"
#include "data/Lumo_I18n.h"
#include "engine/Device.h"

using namespace screentest;
using engine::Vec2;

namespace {

// An owner that records the answers, and what the host had heard when each arrived.
class AnswerProbe : public TrendoraLayer {
  public:
    // The host is borrowed, not owned: the fixture passes its own `host.get()`, so the host has to
    // outlive this layer.
    explicit AnswerProbe(RecordingHost* host) : host_(host) {}
    // Each override first writes down the answer and then hands it to the base class. The base
    // call has to stay, because it does the real work that the tests check afterwards, such as
    // taking the popup away.
    void popupCloseButtonPressed() override {
        answers.push_back("close");
        TrendoraLayer::popupCloseButtonPressed();
    }
    void popupConfirmButtonPressed() override {
        answers.push_back("confirm");
        TrendoraLayer::popupConfirmButtonPressed();
    }
    // The number of quitGame calls seen so far goes into the recorded text, which turns the order
    // of two events into one comparable string. If the owner were told before the host, the entry
    // would read "after 0 quit".
    void quitConfirmButtonPressed() override {
        answers.push_back("quitConfirm after " + std::to_string(host_->callsOf("quitGame").size()) + " quit");
        TrendoraLayer::quitConfirmButtonPressed();
    }
    void quitCloseButtonPressed() override {
        answers.push_back("quitClose");
        TrendoraLayer::quitCloseButtonPressed();
    }
    std::vector<std::string> answers;

  private:
    RecordingHost* host_;
};

// Puts one AnswerProbe in the scene and gives the tests short ways to reach its popup, its box and
// its buttons. Popups are opened through the owner's own show methods, so the path from the
// factory to the answer is the real one.
class PopupTest : public ScreenTest {
  protected:
    // The base set-up has to run first, since makeOwner() uses the host and the scene.
    void SetUp() override {
        ScreenTest::SetUp();
        makeOwner();
    }
    // Tests that call runGameScene() call this again, so that `owner` points at a layer in the
    // scene now running. An ASSERT in a helper leaves only the helper: after a failed init() the
    // test goes on with the old value of `owner`.
    void makeOwner() {
        auto o = engine::make<AnswerProbe>(host.get());
        ASSERT_TRUE(o->init());
        scene->addChild(o);
        owner = o.get();
    }
    // The popup is asked for on each call and not stored, because showing another one replaces it
    // and an answer may remove it. It is null once closed, and box() and the helpers built on it
    // need an open popup.
    MessagePopup* popup() const { return owner->getPopup(); }
    engine::Node* box() const { return popup()->box(); }
    // Where a node sits in its parent as fractions of the box.
    Vec2 inBox(engine::Node* n) const { return fractionOf(box(), n->getPosition()); }
    // Counts through the whole popup and not just the box, as the coin-pack offer has items
    // outside its frame.
    size_t buttonCount() const { return findAll<engine::MenuItem>(popup()).size(); }
    // The button whose caption is `caption`.
    engine::MenuItem* button(const std::string& caption) const {
        // The caption is looked for among the labels below each item, and the first match wins.
        // Items in a hidden menu are found too, which the waiting box test relies on. Null means
        // that no button bears the caption.
        for (engine::MenuItem* m : findAll<engine::MenuItem>(popup()))
            if (findLabel(m, caption)) return m;
        return nullptr;
    }

    // A plain pointer to a child of the scene: makeOwner() lets go of its own reference on return.
    // After removeFromParent() it must not be used until makeOwner() has set it again.
    AnswerProbe* owner = nullptr;
};

// Compares each axis by itself within 0.001, which allows for rounding when a position is turned
// into a fraction of its parent. The "x" and "y" tell which axis was off.
void expectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3) << "x";
    EXPECT_NEAR(a.y, b.y, 1e-3) << "y";
}

}  // namespace

TEST_F(PopupTest, MessageSplitsAtTheFirstEscapedBlankLineOnly) {
    // The doubled backslashes put a real backslash and the letter n into the text, as in a string
    // that has not been unescaped yet. The split looks for that four-character sequence and not
    // for line breaks.
    owner->showMessagePopup("Hello", "First part\\n\\nSecond\\n\\nstill second", "OK");
    EXPECT_EQ(popup()->kind(), MessagePopup::Kind::Message);
    EXPECT_TRUE(findSprite(popup(), "UI_popup.png"));
    engine::Label* first = findLabel(box(), "First part");
    // A later escape stays in the second line, shown as a line break.
    engine::Label* second = findLabel(box(), "Second\n\nstill second");
    ASSERT_TRUE(first && second);
    // The first part is centred on its point, while the second hangs from its top edge at half
    // height, so a longer second part grows downwards and away from the first.
    expectNear(inBox(first), {0.5f, 0.75f});
    expectNear(first->getAnchorPoint(), {0.5f, 0.5f});
    expectNear(inBox(second), {0.5f, 0.5f});
    expectNear(second->getAnchorPoint(), {0.5f, 1.0f});
    // "First part" has ten characters, so the escape starts at index 10.
    EXPECT_TRUE(log.contains("#MESSAGE_POPUP: index:10"));
    // The second part is logged before its remaining escapes become line breaks, hence the
    // backslashes here and the real breaks in the label above.
    EXPECT_TRUE(log.contains("#MESSAGE_POPUP: secondLine:'Second\\n\\nstill second'"));
    EXPECT_EQ(buttonCount(), 1u);
}

TEST_F(PopupTest, KindsThatDoNotSplitShowTheEscapeAsALineBreak) {
    // The large message takes the same kind of text but keeps it in one label. That no index is
    // logged shows that the split was not even tried.
    owner->showLargeMessagePopup("Hello", "One\\n\\nTwo", "OK");
    EXPECT_TRUE(findLabel(box(), "One\n\nTwo"));
    EXPECT_FALSE(log.contains("#MESSAGE_POPUP: index"));
}

TEST_F(PopupTest, StopWorkingKeepsALongValueOffItsCaption) {
    auto job = engine::make<Job>();
    job->shopName = "Cafe Rose";
    job->startTime = 0;
    // With a start of 0 the end time is also the shift's length: 36000 + 3540 + 59 = 39599
    // seconds, or 10 hours, 59 minutes and 59 seconds. Every part of the text is present and has
    // two digits, which makes a long value.
    job->endTime = 10 * 3600 + 59 * 60 + 59;
    owner->showStopWorkingPopup(job.get());
    engine::Label* caption = findLabel(box(), text("Shift"));
    engine::Label* value = findLabel(box(), MessagePopup::shiftLengthText(job->endTime));
    ASSERT_TRUE(caption && value);
    // A label's box can be wider than its text, so the boxes alone do not show whether the words
    // collide. A fresh label without a set width gives the real width, counted here from the
    // caption's left edge.
    float captionEnd =
        caption->getBoundingBox().minX() +
        engine::Label::create(caption->getString(), "Arial-BoldMT", 16)->getContentSize().width;
    // The value is measured from its right edge backwards, with the font size it ended up with, as
    // it may have been made smaller to fit.
    float valueStart = value->getBoundingBox().maxX() -
                       engine::Label::create(value->getString(), "Arial-BoldMT", value->getFontSize())
                           ->getContentSize()
                           .width;
    EXPECT_GT(valueStart, captionEnd);
    // The value may shrink below the 16 points used for the caption but may not grow past them.
    EXPECT_LE(value->getFontSize(), 16.0f);
    EXPECT_LT(value->getBoundingBox().maxX(), box()->getContentSize().width);
}

TEST_F(PopupTest, MessageWithoutTheEscapeIsOneLabelHungFromItsTop) {
    owner->showMessagePopup("Hello", "Just one text", "OK");
    engine::Label* body = findLabel(box(), "Just one text");
    ASSERT_TRUE(body);
    // A lone body sits at 0.7 and hangs from its top edge, unlike the first part of a split
    // message, which is centred at 0.75.
    expectNear(inBox(body), {0.5f, 0.7f});
    expectNear(body->getAnchorPoint(), {0.5f, 1.0f});
    EXPECT_FALSE(log.contains("#MESSAGE_POPUP: index"));
    // Title with its shadow, body, caption with its shadow.
    EXPECT_EQ(countLabels(box(), "Hello"), 2);
    EXPECT_EQ(countLabels(box(), "OK"), 2);
}

TEST_F(PopupTest, RewardSplitsLikeTheMessageAndShowsTheAmountWithCommas) {
    // The controls are switched on first so that finding them off afterwards can only come from
    // showing the popup.
    owner->setControlsOn(true);
    owner->showRewardPopup("Well done", "Top\\n\\nBottom", "Collect", 12500);
    EXPECT_FALSE(owner->controlsOn);
    EXPECT_TRUE(log.contains("CREATE REWARD POPUP"));
    // The first part sits at 0.7 here and not at the message's 0.75; the second part is at 0.5 in
    // both.
    expectNear(inBox(findLabel(box(), "Top")), {0.5f, 0.7f});
    expectNear(inBox(findLabel(box(), "Bottom")), {0.5f, 0.5f});
    engine::Label* amount = findLabel(box(), "12,500");
    ASSERT_TRUE(amount);
    EXPECT_EQ(amount->getZOrder(), 900);
    EXPECT_EQ(amount->getHorizontalAlignment(), engine::TextHAlignment::Left);
}

// 3725 is 1 x 3600 + 2 x 60 + 5, so it reads 01:02:05. 360000 seconds are 100 hours: hours are
// neither wrapped at a day nor cut to two digits. A time already past, such as -1, is shown as
// zero.
TEST_F(PopupTest, CountdownTexts) {
    struct Case {
        int64_t remaining;
        const char* text;
    } cases[] = {{3725, "01:02:05"}, {360000, "100:00:00"}, {-1, "00:00:00"},
                 {0, "00:00:00"},    {59, "00:00:59"},      {36000, "10:00:00"}};
    for (const auto& c : cases) EXPECT_EQ(MessagePopup::countdownText(c.remaining), c.text) << c.remaining;
}

TEST_F(PopupTest, TimePopupCountsDownAndStaysAtZero) {
    int32_t now = clock->nowSeconds();
    // The empty fourth argument means that there is no confirm button. The end is given as an
    // absolute time, 3725 seconds from now.
    owner->showLargeTimePopup("Shift", "Working", "Close", "", now + 3725);
    ASSERT_TRUE(popup()->timeLabel);
    EXPECT_EQ(popup()->timeLabel->getString(), "01:02:05");
    // The last refresh within 1.6 s comes at about 1.5 s, when one whole second has gone by: 3725
    // - 1 = 3724, shown as 01:02:04.
    runFor(1.6);  // refreshed every 0.5 s
    EXPECT_EQ(popup()->timeLabel->getString(), "01:02:04");
    // Moves the clock 275 seconds past the end. The label changes only on a refresh, so another
    // half second has to run before it can be read.
    clock->set(now + 4000);
    runFor(0.5);
    EXPECT_EQ(popup()->timeLabel->getString(), "00:00:00");
    EXPECT_TRUE(popup());  // reaching zero closes nothing
}

TEST_F(PopupTest, TimePopupHasOneOrTwoButtonsAndPlacesItsPictureAccordingly) {
    // The second popup is shown without closing the first, so the count of two also shows that the
    // old popup's button is not counted along with the new ones.
    for (bool withConfirm : {false, true}) {
        SCOPED_TRACE(withConfirm);
        owner->showLargeTimePopup("T", "x", "Close", withConfirm ? "Skip" : "", clock->nowSeconds() + 60);
        EXPECT_EQ(buttonCount(), withConfirm ? 2u : 1u);
        engine::Sprite* work = findSprite(box(), "UI_work.png");
        ASSERT_TRUE(work);
        // The confirm button takes the place at 0.25, so the picture moves up from 0.3 to 0.4 to
        // stand above it. Its anchor is the middle of its bottom edge, so these heights are where
        // it stands, whatever its size.
        expectNear(inBox(work), {0.5f, withConfirm ? 0.4f : 0.3f});
        expectNear(work->getAnchorPoint(), {0.5f, 0.0f});
        // The position belongs to the menu that holds the button, which is why the parent is
        // measured and not the item.
        if (withConfirm) expectNear(inBox(button("Skip")->getParent()), {0.5f, 0.25f});
    }
}

TEST_F(PopupTest, NewShopsPlacesPicturesByWhichArePresent) {
    // An empty name means no second picture. With one picture it sits at 0.25 and the text at
    // 0.65.
    owner->showNewShopsPopup("New", "Shops", "OK", "UI_work.png", "");
    expectNear(inBox(findSprite(box(), "UI_work.png")), {0.5f, 0.25f});
    expectNear(inBox(findLabel(box(), "Shops")), {0.5f, 0.65f});

    // With two pictures the first goes down to 0.17, the second takes 0.35 and the text rises to
    // 0.7 to make room.
    owner->showNewShopsPopup("New", "Shops", "OK", "UI_work.png", "shop_coins.png");
    expectNear(inBox(findSprite(box(), "UI_work.png")), {0.5f, 0.17f});
    expectNear(inBox(findSprite(box(), "shop_coins.png")), {0.5f, 0.35f});
    expectNear(inBox(findLabel(box(), "Shops")), {0.5f, 0.7f});

    // A picture that does not load is left out; the rest is built.
    owner->showLargeNewShopsPopup("New", "Shops", "OK", "no_such_picture.png", "");
    EXPECT_TRUE(findSprite(popup(), "UI_Intro_Tall.png"));
    EXPECT_FALSE(findSprite(box(), "no_such_picture.png"));
    // The text stands where it does with a single picture, so a picture that fails to load does
    // not shift the layout.
    expectNear(inBox(findLabel(box(), "Shops")), {0.5f, 0.65f});
    EXPECT_EQ(buttonCount(), 1u);
}

TEST_F(PopupTest, ConfirmAndQuitPopupsHaveTwoButtonsTheConfirmFlipped) {
    owner->showLargeConfirmPopup("Sure?", "Really", "Yes please", "No thanks");
    ASSERT_EQ(buttonCount(), 2u);
    // The cast gives null for any other kind of item, and the check below then stops the test
    // before the images are read.
    auto* confirm = dynamic_cast<engine::MenuItemSprite*>(button("Yes please"));
    auto* close = dynamic_cast<engine::MenuItemSprite*>(button("No thanks"));
    ASSERT_TRUE(confirm && close);
    EXPECT_TRUE(static_cast<engine::Sprite*>(confirm->getNormalImage())->isFlipX());
    EXPECT_FALSE(static_cast<engine::Sprite*>(close->getNormalImage())->isFlipX());
    // The confirm button is above the close button. The quit popup keeps that order but has both
    // higher up, at 0.3625 and 0.175.
    expectNear(inBox(confirm->getParent()), {0.5f, 0.27f});
    expectNear(inBox(close->getParent()), {0.5f, 0.12f});

    // Switched on again because popups leave the owner's controls off, and the check below needs a
    // change to see.
    owner->setControlsOn(true);
    owner->showQuitConfirmPopup();
    EXPECT_FALSE(owner->controlsOn);
    EXPECT_EQ(popup()->kind(), MessagePopup::Kind::QuitConfirm);
    EXPECT_TRUE(findLabel(box(), text("Close")));
    EXPECT_TRUE(findLabel(box(), text("Bogof_Exit_Title")));
    expectNear(inBox(button(text("Yes"))->getParent()), {0.5f, 0.3625f});
    expectNear(inBox(button(text("No"))->getParent()), {0.5f, 0.175f});
}

TEST_F(PopupTest, ButtonsAnswerTheOwnerWithTheButtonSound) {
    owner->showLargeConfirmPopup("Sure?", "Really", "Go", "Stay");
    // Forgets the sounds made so far, so that the single effect counted below belongs to this tap.
    audio->clearCalls();
    tap(button("Go"));
    // The whole list is compared, so a second answer from the same tap would fail as well.
    EXPECT_EQ(owner->answers, std::vector<std::string>{"confirm"});
    EXPECT_FALSE(popup());  // the base answer removes it
    ASSERT_EQ(audio->callsOf("playEffect").size(), 1u);
    // Only the end of the path matters, so the file name is searched for and not compared as a
    // whole.
    EXPECT_NE(audio->callsOf("playEffect")[0].file.find("settings_press.wav"), std::string::npos);

    owner->showMessagePopup("Hi", "there", "Fine");
    tap(button("Fine"));
    EXPECT_EQ(owner->answers.back(), "close");

    // Yes: the host is asked to quit before the owner hears of it.
    owner->showQuitConfirmPopup();
    tap(button(text("Yes")));
    // The count of 1 proves the order: quitGame had already reached the host when the owner was
    // called.
    EXPECT_EQ(owner->answers.back(), "quitConfirm after 1 quit");
    EXPECT_TRUE(owner->controlsOn);

    owner->showQuitConfirmPopup();
    tap(button(text("No")));
    EXPECT_EQ(owner->answers.back(), "quitClose");
    EXPECT_TRUE(owner->controlsOn);
    EXPECT_FALSE(popup());
}

TEST_F(PopupTest, WaitingBoxOffersItsWayOutOnlyAfterTenSeconds) {
    // The last argument asks for the delayed way out. The menu is built along with the box but
    // hidden, so it can be looked up at once.
    owner->showLoadingPopup("Wait", "Please", true);
    ASSERT_TRUE(popup()->delayedMenu);
    engine::Sprite* spinner = findSprite(box(), "UI_spinner.png");
    ASSERT_TRUE(spinner);
    EXPECT_FALSE(popup()->delayedMenu->isVisible());
    engine::MenuItem* back = button(text("Back"));
    ASSERT_TRUE(back);
    // The point is taken while the button is still hidden, and the same point is tapped before and
    // after the delay. Only the menu's visibility can then make the difference.
    Vec2 where = centreOf(back);
    tap(where);
    // Just short of the limit, at 9.9 s, the tap must still do nothing; the 0.2 s further down
    // carries the total to about 10.1 s.
    runFor(9.9);
    tap(where);
    EXPECT_TRUE(owner->answers.empty());
    // The spinner jumps by whole steps of 45 degrees in the negative direction. The sign is turned
    // round so that the remainder is taken of a positive number.
    EXPECT_FLOAT_EQ(std::fmod(-spinner->getRotation(), 45.0f), 0.0f);
    // More than 90 steps in 9.9 s means that a step comes at least about every 0.11 s, so the
    // spinner has kept turning through the whole wait.
    EXPECT_LT(spinner->getRotation(), -45.0f * 90);
    runFor(0.2);
    EXPECT_TRUE(popup()->delayedMenu->isVisible());
    tap(where);
    EXPECT_EQ(owner->answers, std::vector<std::string>{"close"});

    // Without the way out no button is built, hidden or not, and none turns up after the ten
    // seconds either.
    owner->showLoadingPopup("Wait", "Please", false);
    EXPECT_EQ(buttonCount(), 0u);
    runFor(11);
    EXPECT_EQ(buttonCount(), 0u);
}

TEST_F(PopupTest, StopWorkingShowsTheJobAndTheShiftLength) {
    auto job = engine::make<Job>();
    job->shopName = "Cafe Rose";
    job->wage = 450;
    // The start is not zero, so the length has to come from the difference: 90 x 60 = 5400
    // seconds, shown as one hour and 30 minutes. Using the end time alone would give 6400.
    job->startTime = 1000;
    job->endTime = 1000 + 90 * 60;
    owner->showStopWorkingPopup(job.get());
    std::string question = text("stop_shift_text");
    // The test fills in the placeholder itself; 6 is the length of "[%job]". The popup adds the
    // question mark, which is not part of the localised text.
    question.replace(question.find("[%job]"), 6, "Cafe Rose");
    EXPECT_TRUE(findLabel(box(), question + "?"));
    EXPECT_TRUE(findLabel(box(), "450"));
    EXPECT_TRUE(findLabel(box(), "1 " + text("Hour") + " 30 " + text("Mins")));
    EXPECT_EQ(buttonCount(), 2u);

    // Parts that are zero are left out, and one hour takes the singular word. The seconds bring
    // their own leading space, so 7 seconds alone give " 7 secs" with the space in front, and a
    // length of zero gives an empty text.
    struct Case {
        int32_t seconds;
        std::string shown;
    } cases[] = {{8 * 3600, "8 " + text("Hours")},
                 {3600 + 5, "1 " + text("Hour") + " 5 secs"},
                 {2 * 60, "2 " + text("Mins")},
                 {7, " 7 secs"},
                 {0, ""}};
    for (const auto& c : cases) EXPECT_EQ(MessagePopup::shiftLengthText(c.seconds), c.shown) << c.seconds;
}

TEST_F(PopupTest, StopWorkingWithoutThePlaceholderInTheTextStillAsks) {
    // A translation that lost "[%job]": the text is shown as it is, with the question mark.
    std::string over = dir + "/over";
    std::filesystem::create_directories(over);
    // Starts from the full English file and changes one entry, so that the other texts the popup
    // needs are still there.
    std::ifstream in(std::string(TRENDORA_SOURCE_DIR) + "/assets/values-en.xml");
    std::stringstream all;
    all << in.rdbuf();
    std::string xml = all.str();
    size_t at = xml.find("name=\"stop_shift_text\">");
    ASSERT_NE(at, std::string::npos);
    // The text runs from just after the '>' that ends the opening tag to the next '<', so only the
    // words are replaced and the tags stay.
    size_t from = xml.find('>', at) + 1, to = xml.find('<', from);
    xml.replace(from, to - from, "Stop your shift now");
    // The unnamed stream is destroyed at the end of this statement, which writes the file out
    // before the texts are loaded again.
    std::ofstream(over + "/values-en.xml") << xml;
    auto& files = engine::FileUtils::getInstance();
    // This is a copy of the list, so the change takes effect only through setSearchPaths(). The
    // folder goes in front because the first match is the one used.
    auto paths = files.getSearchPaths();
    paths.insert(paths.begin(), over);
    files.setSearchPaths(paths);
    app->i18n = std::make_unique<Lumo_I18n>(0);
    app->i18n->loadLocalisation();
    // Makes sure that the changed file is the one in use; otherwise the checks below would be
    // testing the shipped text.
    ASSERT_EQ(text("stop_shift_text"), "Stop your shift now");

    auto job = engine::make<Job>();
    job->shopName = "Cafe Rose";
    owner->showStopWorkingPopup(job.get());
    EXPECT_TRUE(findLabel(box(), "Stop your shift now?"));
    EXPECT_TRUE(log.contains("#MESSAGE_POPUP: 'stop_shift_text' has no [%job] placeholder"));
}

TEST_F(PopupTest, CoinPackOfferShowsThreePacksAndTheirStoreData) {
    // One pack gets a real price, one the answer "na" and the first gets nothing, which covers the
    // three states a price can be in.
    IAPWrapperX::iapItemDataRecieved(IAPWrapperX::getProductIdAtIndex(1), "£2.99");
    IAPWrapperX::iapItemDataRecieved(IAPWrapperX::getProductIdAtIndex(2), "na");
    host->clear();
    // The offer does not open directly: the gate comes first, and the popup is built only when the
    // gate reports success.
    owner->showIAPPromptPopup(0);
    ASSERT_TRUE(owner->getParentalGate());
    owner->parentalGateSuccceded();
    EXPECT_FALSE(owner->controlsOn);
    ASSERT_TRUE(popup());
    EXPECT_EQ(popup()->kind(), MessagePopup::Kind::IAPPrompt);
    EXPECT_EQ(host->callsOf("iapRequestItemData").size(), 1u);
    EXPECT_TRUE(findLabel(popup(), text("IAP_Prompt_Title_0")));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The packs carry the tags 1000, 1001 and 1002 in display order. The keys of their names
        // count from 1, hence the i + 1 below.
        engine::MenuItem* pack = findItem(popup(), 1000 + i);
        ASSERT_TRUE(pack);
        EXPECT_TRUE(findLabel(pack, GameApp::addCommaToNumberString(IAPWrapperX::getRewardAtIndex(i))));
        EXPECT_EQ(findSprite(pack, "iap_price_tag.png") != nullptr, i == 1);  // "" and "na" show none
        EXPECT_TRUE(findLabel(pack, text(("IAP_ProductName" + std::to_string(i + 1)).c_str())));
        expectNear(inBox(pack->getParent()), {i == 0 ? 0.18f : i == 1 ? 0.5f : 0.82f, 0.4f});
    }
    EXPECT_TRUE(findLabel(findItem(popup(), 1001), "£2.99"));
    EXPECT_TRUE(button(text("Ad_Colony_Show_Video")));
    EXPECT_TRUE(findSprite(popup(), "UI_Back.png"));
}

// At every window shape, in English and in a language that moves the tags left: each pack's
// price tag (with a long price) and name lie on its card clear of the border, the single offer's
// tag on its button, and the video button below the frame rather than over it.
TEST_F(PopupTest, CoinPackPiecesStayOnTheirCardsAndTheVideoButtonClearsTheFrame) {
    const engine::Size shapes[] = {{480, 320}, {568, 320}, {800, 480}, {1024, 768}};
    for (const char* locale : {"en_GB", "es_ES"}) {
        for (engine::Size shape : shapes) {
            SCOPED_TRACE(std::string(locale) + " " + std::to_string(shape.width) + "x" +
                         std::to_string(shape.height));
            engine::Device::setLocale(locale);
            // The window has to be set before the scene and the owner are made, so that both are
            // laid out for this shape.
            useWindow(shape.width, shape.height);
            runGameScene();
            makeOwner();
            // Every pack needs a price here, because a pack without one has no tag to measure. The
            // third gets the longer text.
            for (int i = 0; i < 3; ++i)
                IAPWrapperX::iapItemDataRecieved(IAPWrapperX::getProductIdAtIndex(i),
                                                 i == 2 ? "R$ 149,90" : "£0.79");
            // Setting the index and calling the step after the gate opens the offer without going
            // through the gate. Index 0 stands for the three packs and 3, further down, for a
            // single offer.
            owner->iapPromptProductIndex = 0;
            owner->showIAPPromptPopupAfterGate();
            ASSERT_TRUE(popup());
            engine::Rect window(0, 0, shape.width, shape.height);
            for (int i = 0; i < 3; ++i) {
                SCOPED_TRACE(i);
                engine::MenuItem* pack = findItem(popup(), 1000 + i);
                ASSERT_TRUE(pack);
                engine::Rect card = worldBox(pack);
                // The card's border is about 3 of its 120 points.
                float border = 0.025f * card.size.width;
                // The card is drawn in by its border on all four sides: a card 120 wide has a
                // border of 3 and leaves 114 to use.
                engine::Rect onCard(card.minX() + border, card.minY() + border, card.size.width - 2 * border,
                                    card.size.height - 2 * border);
                engine::Sprite* tag = findSprite(pack, "iap_price_tag.png");
                ASSERT_TRUE(tag);
                EXPECT_TRUE(inside(drawnBox(tag), onCard, 0)) << str(drawnBox(tag)) << " on " << str(onCard);
                // The price is looked up inside the tag and not in the whole pack, so it must be
                // the tag's own label.
                engine::Label* price = findLabel(tag, i == 2 ? "R$ 149,90" : "£0.79");
                ASSERT_TRUE(price);
                EXPECT_TRUE(inside(inkBox(price), drawnBox(tag))) << str(inkBox(price));
                engine::Label* name =
                    findLabel(pack, text(("IAP_ProductName" + std::to_string(i + 1)).c_str()));
                ASSERT_TRUE(name);
                EXPECT_TRUE(inside(inkBox(name), onCard, 0)) << str(inkBox(name)) << " on " << str(onCard);
            }
            engine::MenuItem* video = button(text("Ad_Colony_Show_Video"));
            ASSERT_TRUE(video);
            auto* frame = dynamic_cast<engine::Sprite*>(box());
            ASSERT_TRUE(frame);
            EXPECT_TRUE(inside(worldBox(video), window)) << str(worldBox(video));
            EXPECT_FALSE(overlaps(worldBox(video), drawnBox(frame)))
                << str(worldBox(video)) << " frame " << str(drawnBox(frame));
            EXPECT_TRUE(inside(drawnBox(frame), window)) << str(drawnBox(frame));

            owner->iapPromptProductIndex = 3;
            owner->showIAPPromptPopupAfterGate();
            // The only pack of the single offer has the tag 1000 although its product index is 3:
            // tags follow the place on the popup and not the product.
            engine::MenuItem* offer = findItem(popup(), 1000);
            ASSERT_TRUE(offer);
            engine::Sprite* tag = findSprite(offer, "iap_price_tag.png");
            ASSERT_TRUE(tag);
            EXPECT_TRUE(inside(drawnBox(tag), worldBox(offer), 0))
                << str(drawnBox(tag)) << " on " << str(worldBox(offer));
            // Takes the layer away before the next shape. `owner` is not used again until
            // makeOwner() sets it.
            owner->removeFromParent();
        }
    }
    // The locale is held by the device class and not by this fixture, so it is put back for
    // whatever runs next.
    engine::Device::setLocale("en_GB");
}

TEST_F(PopupTest, PressingAPackShowsTheWaitingBoxThenAsksTheStoreASecondLater) {
    runGameScene();
    makeOwner();
    owner->iapPromptProductIndex = 0;
    owner->showIAPPromptPopupAfterGate();
    host->clear();
    // 1002 is the third pack, so the store must be asked for the product at index 2. The waiting
    // box replaces the offer at once, which also leaves no pack to press twice.
    tap(findItem(popup(), 1002));
    ASSERT_TRUE(popup());
    EXPECT_EQ(popup()->kind(), MessagePopup::Kind::Loading);
    EXPECT_TRUE(findLabel(popup(), text("IAP_Product_Wait_Title")));
    EXPECT_EQ(buttonCount(), 0u);
    EXPECT_TRUE(host->callsOf("iapRequestPurchase").empty());
    // Checked on both sides of the second: nothing at 0.95 s, exactly one request at about 1.05 s.
    runFor(0.95);
    EXPECT_TRUE(host->callsOf("iapRequestPurchase").empty());
    runFor(0.1);
    ASSERT_EQ(host->callsOf("iapRequestPurchase").size(), 1u);
    EXPECT_EQ(std::get<std::string>(host->callsOf("iapRequestPurchase")[0].args[0]),
              IAPWrapperX::getProductIdAtIndex(2));
}

TEST_F(PopupTest, AVideoThatCannotPlayTurnsIntoTheNoInternetMessage) {
    // The connection is tested when the button is pressed. With no connection the offer is
    // replaced by a message; with one the offer stays open and the host is asked once for the
    // video.
    host->answer("reachabilityTest", HostValue{false});
    owner->showIAPPromptPopupAfterGate();
    tap(button(text("Ad_Colony_Show_Video")));
    ASSERT_TRUE(popup());
    EXPECT_EQ(popup()->kind(), MessagePopup::Kind::LargeMessage);
    EXPECT_TRUE(findLabel(box(), text("Aarki_Fail_Title")));
    EXPECT_TRUE(findLabel(box(), text("No_Internet")));

    host->answer("reachabilityTest", HostValue{true});
    owner->showIAPPromptPopupAfterGate();
    tap(button(text("Ad_Colony_Show_Video")));
    EXPECT_EQ(popup()->kind(), MessagePopup::Kind::IAPPrompt);
    EXPECT_EQ(host->callsOf("showAdColonyVideoAd").size(), 1u);
}

TEST_F(PopupTest, SingleOfferLeadsToTheFullOfferThroughTheGate) {
    owner->iapPromptProductIndex = 3;
    owner->showIAPPromptPopupAfterGate();
    EXPECT_TRUE(findLabel(box(), text("Item_Buy_No_Cash_Title")));
    EXPECT_TRUE(findItem(popup(), 1000));
    EXPECT_FALSE(findItem(popup(), 1001));
    EXPECT_TRUE(findSprite(popup(), "settings_girl_01.png"));
    // Asking for more options does not swap the popup straight away. The product index goes back
    // to 0, the full offer, and the gate opens; the offer follows only when the gate is passed.
    tap(findItem(popup(), MessagePopup::kMoreOptionsTag));
    ASSERT_TRUE(owner->getParentalGate());
    EXPECT_EQ(owner->gateAction, 0);
    EXPECT_EQ(owner->iapPromptProductIndex, 0);
}

TEST_F(PopupTest, BackButtonOfTheOfferCloses) {
    owner->showIAPPromptPopupAfterGate();
    engine::Sprite* back = findSprite(popup(), "UI_Back.png");
    ASSERT_TRUE(back);
    // The picture itself is tapped. The answer is the same "close" that an ordinary popup's button
    // gives, so the owner needs no special case for the offer.
    tap(back);
    EXPECT_EQ(owner->answers, std::vector<std::string>{"close"});
    EXPECT_FALSE(popup());
}

TEST_F(PopupTest, LanguagesThatNeedSmallerTextGetIt) {
    struct Case {
        const char* locale;
        bool freeItemText;
        float bodySize;
    } cases[] = {{"de_DE", true, 12.5f}, {"de_DE", false, 14.0f}, {"en_GB", true, 14.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        engine::Device::setLocale(c.locale);
        // The text has to be read after the locale is set, or the popup would be given the words
        // of the previous language.
        std::string body = c.freeItemText ? text("Bogof_Exit_Text") : "Something else";
        owner->showLargeConfirmPopup("T", body, "Yes", "No");
        ASSERT_TRUE(findLabel(box(), body));
        EXPECT_FLOAT_EQ(findLabel(box(), body)->getFontSize(), c.bodySize);
    }
    // Spanish and its neighbours move the price tag left and wrap the product names.
    engine::Device::setLocale("es_ES");
    IAPWrapperX::iapItemDataRecieved(IAPWrapperX::getProductIdAtIndex(0), "0,79 €");
    owner->showIAPPromptPopupAfterGate();
    engine::MenuItem* pack = findItem(popup(), 1000);
    engine::Sprite* tag = findSprite(pack, "iap_price_tag.png");
    ASSERT_TRUE(tag);
    expectNear(fractionOf(pack, tag->getPosition()), {0.28f, 0.24f});
    engine::Device::setLocale("en_GB");
}

TEST_F(PopupTest, BodiesWrapAcrossThePanelInEvenLinesClearOfWhatIsUnderThem) {
    // Long enough to need several lines in the panel, which the wrapping checks below depend on.
    const std::string longText =
        "Welcome to the city! Try on a kimono, spin the lucky wheel and work a shift at the cafe.";
    struct Case {
        const char* kind;
        std::function<void(AnswerProbe*)> show;
        bool hungFromItsTop;  // a lone text the panel's empty room is shared around
    } cases[] = {
        {"message", [&](AnswerProbe* o) { o->showMessagePopup("Title", longText, "OK"); }, true},
        {"large message", [&](AnswerProbe* o) { o->showLargeMessagePopup("Title", longText, "OK"); }, true},
        {"large message, short",
         [&](AnswerProbe* o) { o->showLargeMessagePopup("Title", "Short one.", "OK"); }, true},
        {"large sprite",
         [&](AnswerProbe* o) { o->showLargeSpritePopup("Title", longText, "OK", "UI_ticket_icon.png"); },
         false},
        {"new shops",
         [&](AnswerProbe* o) {
             o->showNewShopsPopup("New city!", longText, "OK", "UI_map_tokyo_popup.png", "");
         },
         false},
        {"large new shops",
         [&](AnswerProbe* o) {
             o->showLargeNewShopsPopup("New city!", longText, "OK", "UI_map_tokyo_popup.png", "");
         },
         false},
        {"confirm", [&](AnswerProbe* o) { o->showLargeConfirmPopup("Title", longText, "Yes", "No"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        c.show(owner);
        runFor(0.1);
        engine::Label* body = nullptr;
        // The shadow carries the same string as the body, so it is skipped; otherwise the shadow's
        // layout might be measured in its place.
        for (engine::Label* l : findAll<engine::Label>(box()))
            if ((l->getString() == longText || l->getString() == "Short one.") && !isShadow(l)) body = l;
        ASSERT_NE(body, nullptr);
        const engine::Size bs = box()->getContentSize();
        // No more lines than the panel's width needs, and none of them a lone word.
        auto across = engine::Label::create(body->getString(), body->getFontName(), body->getFontSize(),
                                            engine::Size(0.84f * bs.width, 0));
        // The yardstick is the same text wrapped at 84% of the panel's width. A body set in a
        // narrower column would need more lines than that.
        EXPECT_LE(body->getLineCount(), across->getLineCount()) << "wrapped in a narrow column";
        const auto& lines = body->getLayout().lines;
        float widest = 0;
        for (const auto& line : lines) widest = std::max(widest, static_cast<float>(line.width));
        // The last line must be wider than half the widest one: with a widest line of 200 it has
        // to pass 100. A single line cannot leave an orphan, so it is not checked.
        if (lines.size() > 1) {
            EXPECT_GT(lines.back().width, 0.5f * widest)
                << "an orphan on the last line: '" << lines.back().text << "'";
        }
        // Clear of the pictures and buttons under it, and inside the panel.
        engine::Rect ink = inkBox(body), panel = worldBox(box());
        EXPECT_TRUE(inside(ink, panel)) << str(ink);
        // Starts at the panel's bottom edge and is raised to the highest top edge found below the
        // text, so a panel with nothing under the body is still measured.
        float floor = panel.minY();
        // Buttons count wherever they are in the box, pictures only as its direct children, so the
        // artwork inside a button is not counted by itself. Labels are left out, or the text would
        // be compared with the other texts.
        for (engine::Node* n : findAll<engine::Node>(box())) {
            bool under = dynamic_cast<engine::MenuItem*>(n) ||
                         (dynamic_cast<engine::Sprite*>(n) && !dynamic_cast<engine::Label*>(n) &&
                          n->getParent() == box());
            if (!under) continue;
            engine::Rect r = worldBox(n);
            // Compared with the middle of the text and not its bottom edge, so that a button
            // reaching into the lower half still counts as under it. The gap then comes out
            // negative and the check fails.
            if (r.maxY() <= ink.midY()) floor = std::max(floor, r.maxY());
        }
        EXPECT_GE(ink.minY() - floor, GameApp::convertToiPadFloat(6)) << "jammed against what is under it";
        if (c.hungFromItsTop) {
            engine::Rect title = inkBox(findLabel(box(), "Title"));
            float above = title.minY() - ink.maxY(), below = ink.minY() - floor;
            // The free room below may exceed the room above by less than 15% of the panel's
            // height. On a panel 200 high, 20 above and 45 below pass, while 20 and 55 fail. A
            // text that sits lower than the middle is not caught by this.
            EXPECT_LT(below - above, 0.15f * panel.size.height) << "the room is left empty under the text";
        }
    }
}

// The coin packs' title is written in the frame's top band: at every window shape (the frame
// shrinks on short ones), in English and in a language with a longer title, no border of the
// frame runs through its letters.
TEST_F(PopupTest, TheCoinPackTitleStandsClearOfTheFramesBorders) {
    for (const char* locale : {"en_GB", "de_DE"}) {
        for (engine::Size shape : {engine::Size(480, 320), engine::Size(568, 320), engine::Size(800, 480),
                                   engine::Size(1024, 768)}) {
            SCOPED_TRACE(std::string(locale) + " " + std::to_string(static_cast<int>(shape.width)));
            engine::Device::setLocale(locale);
            useWindow(shape.width, shape.height);
            runGameScene();
            makeOwner();
            owner->iapPromptProductIndex = 0;
            owner->showIAPPromptPopupAfterGate();
            ASSERT_TRUE(popup());
            // This check looks at the drawn picture and not at node positions, so it needs a
            // working renderer and stops without one.
            ASSERT_TRUE(useRenderer());
            engine::Label* title = findLabel(box(), app->getLocalisedString("IAP_Prompt_Title_0"));
            ASSERT_NE(title, nullptr);
            const int spread = spreadUnderText(title, *frame);
            // The lower bound matters as well: a negative result would otherwise slip through the
            // upper limit as if it were a very even background.
            EXPECT_GE(spread, 0);
            EXPECT_LE(spread, 24);
        }
    }
    engine::Device::setLocale("en");
}
