// The parental gate: its questions, the judging of the typed answer, the outcome reaching the
// owner exactly once, and the owner's routing of the outcome by action code.
#include <sstream>

#include "ScreenFixture.h"
#include "app/MessagePopup.h"
#include "app/ParentalGateLayer.h"
#include "app/TrendoraLayer.h"

using namespace screentest;

namespace {

// Notes each outcome before handing it to the base class, so the tests see both what arrived and
// what the normal routing did with it.
class GateOwner : public TrendoraLayer {
  public:
    void parentalGateSuccceded() override {
        outcomes.push_back("passed");
        TrendoraLayer::parentalGateSuccceded();
    }
    void parentalGateFailed() override {
        outcomes.push_back("failed");
        TrendoraLayer::parentalGateFailed();
    }
    std::vector<std::string> outcomes;
};

class GateTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        auto o = engine::make<GateOwner>();
        ASSERT_TRUE(o->init());
        scene->addChild(o);
        owner = o.get();
        // Controls start switched on, so that the gate turning them off and its outcome turning
        // them on again can both be seen.
        owner->setControlsOn(true);
    }
    // Asked afresh each time, because the owner lets go of the gate once the outcome is in and
    // this then returns null.
    ParentalGateLayer* gate() const { return owner->getParentalGate(); }
    GateOwner* owner = nullptr;
};

}  // namespace

TEST_F(GateTest, QuestionsStayInTheirRanges) {
    int seen[3] = {0, 0, 0};
    for (long seed = 1; seed <= 600; ++seed) {
        // Fixed seeds make the draws from this generator the same on every run, so a failure can
        // be repeated.
        srand48(seed);
        owner->showParentalGate(3);
        ASSERT_TRUE(gate());
        // Splits the text at its spaces: "7 x 8 =" gives 7, "x", 8 and "=". Reading skips any
        // amount of space, which is why the text is then rebuilt and compared whole.
        std::istringstream q(gate()->questionText());
        int a = 0, b = 0;
        std::string sign, equals;
        q >> a >> sign >> b >> equals;
        ASSERT_EQ(equals, "=") << gate()->questionText();
        EXPECT_EQ(gate()->questionText(), std::to_string(a) + " " + sign + " " + std::to_string(b) + " =");
        int answer = gate()->correctAnswer;
        if (sign == "+") {
            ++seen[0];
            EXPECT_TRUE(a >= 3 && a <= 20 && b >= 3 && b <= 20) << a << " " << b;
            EXPECT_EQ(answer, a + b);
        } else if (sign == "-") {
            ++seen[1];
            EXPECT_TRUE(a >= 15 && a <= 30 && b >= 3 && b <= 12) << a << " " << b;
            EXPECT_EQ(answer, a - b);
            // The ranges above give these limits: 15 - 12 = 3 at the least and 30 - 3 = 27 at the
            // most.
            EXPECT_TRUE(answer >= 3 && answer <= 27);
        } else {
            ASSERT_EQ(sign, "x");
            ++seen[2];
            EXPECT_TRUE(a >= 3 && a <= 9 && b >= 3 && b <= 9) << a << " " << b;
            EXPECT_EQ(answer, a * b);
        }
        // Sums run from 6 to 40 and products from 9 to 81, so the lower limit comes from the
        // differences and the upper one from the products.
        EXPECT_TRUE(answer >= 3 && answer <= 81);  // always two keys at most
    }
    // An even split of 600 questions would give about 200 of each kind; 100 leaves room for chance
    // but catches a kind that is hardly drawn.
    EXPECT_GT(seen[0], 100);
    EXPECT_GT(seen[1], 100);
    EXPECT_GT(seen[2], 100);
}

TEST_F(GateTest, AnswersAreJudgedAtTheRightDigit) {
    struct Case {
        int correct;
        std::vector<int> keys;
        const char* verdict;  // after the keys: "ok", "wrong" or "waiting"
        int counted;          // digits taken
    } cases[] = {
        {19, {1, 9}, "ok", 2},   {19, {1, 8}, "wrong", 2},    {9, {9}, "ok", 1},
        {9, {1, 0}, "wrong", 2}, {7, {0, 7}, "ok", 2},        {27, {2}, "waiting", 1},
        {9, {9, 9, 9}, "ok", 1}, {12, {3, 4, 5}, "wrong", 2}, {81, {0, 8}, "wrong", 2},
    };
    // A right value is accepted at once, while a wrong one is judged only at the second digit.
    // With 9 expected, a typed 1 waits and 10 is then wrong; with 7 expected, 0 waits and 07 is
    // right. Digits after the verdict are not taken, so 9, 9, 9 counts one digit and 3, 4, 5
    // counts two.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.correct);
        owner->showParentalGate(3);
        // Replaces the drawn answer, so the keys in the table have a known verdict.
        gate()->correctAnswer = c.correct;
        log.clear();
        for (int k : c.keys) gate()->pressDigit(k);
        EXPECT_EQ(static_cast<int>(gate()->enteredDigits.size()), c.counted);
        std::string verdict = log.contains("#PARENTGATE: code ok!")      ? "ok"
                              : log.contains("#PARENTGATE: code wrong!") ? "wrong"
                                                                         : "waiting";
        EXPECT_EQ(verdict, c.verdict);
        EXPECT_EQ(gate()->acceptingInput, verdict == "waiting");
        // The label shows the value and not the keys: 0 then 7 reads "7".
        EXPECT_EQ(gate()->getAnswerLabel()->getString(),
                  std::to_string(ParentalGateLayer::calculateValueFromDigits(
                      std::vector<int>(c.keys.begin(), c.keys.begin() + c.counted), 10)));
    }
    EXPECT_EQ(ParentalGateLayer::calculateValueFromDigits({1, 2, 3}, 10), 123);
    EXPECT_EQ(ParentalGateLayer::calculateValueFromDigits({}, 10), 0);
}

TEST_F(GateTest, TheKeyPadIsATelephonePadAndAnswersTouches) {
    owner->showParentalGate(3);
    // An answer ending in zero brings the 0 key into play: 4 alone is still waiting, and 40 is
    // right.
    gate()->correctAnswer = 40;
    engine::MenuItem* k8 = findItem(gate(), 8);
    // Held by a reference because it is tapped only after the tap on 4 has been handled.
    engine::RefPtr<engine::MenuItem> k0(findItem(gate(), 0));
    engine::MenuItem* k1 = findItem(gate(), 1);
    engine::MenuItem* k3 = findItem(gate(), 3);
    ASSERT_TRUE(k8 && k0 && k1 && k3);
    // The 0 stands straight below the 8, and since y grows upwards its y is the smaller one.
    EXPECT_FLOAT_EQ(k0->getPosition().x, k8->getPosition().x);
    EXPECT_LT(k0->getPosition().y, k8->getPosition().y);
    EXPECT_GT(k3->getPosition().x, k1->getPosition().x);
    EXPECT_FLOAT_EQ(k3->getPosition().y, k1->getPosition().y);
    tap(findItem(gate(), 4));
    tap(k0.get());
    EXPECT_TRUE(log.contains("#PARENTGATE: pressed: 0, userAnswer: 40, correct: 40"));
    EXPECT_TRUE(findSprite(gate(), "UI_tick_green.png"));
}

TEST_F(GateTest, TheOutcomeArrivesOnceAfterTheAnimation) {
    owner->showParentalGate(3);
    EXPECT_FALSE(owner->controlsOn);
    EXPECT_TRUE(log.contains("#DBG_PARENTAL: showing gate, action 3"));
    EXPECT_EQ(gate()->getZOrder(), TrendoraLayer::kPopupDepth);
    gate()->correctAnswer = 9;
    gate()->pressDigit(9);
    // The outcome has to fall between 1.4 and 1.6 seconds after the last key: nothing has arrived
    // here, and the short wait below brings it.
    runFor(1.4);
    EXPECT_TRUE(owner->outcomes.empty());
    gate()->pressDigit(9);  // ignored during the animation
    runFor(0.2);
    EXPECT_EQ(owner->outcomes, std::vector<std::string>{"passed"});
    EXPECT_FALSE(gate());
    EXPECT_TRUE(owner->controlsOn);
    EXPECT_TRUE(log.contains("#DBG_PARENTAL: trendoraLayer parental gate succeeded, action: 3"));
    // Waits well past the animation to show that the extra key press did not queue a second
    // outcome.
    runFor(3);
    EXPECT_EQ(owner->outcomes.size(), 1u);
}

TEST_F(GateTest, ExitDuringTheAnimationFailsAtOnceAndNothingArrivesLater) {
    owner->showParentalGate(0);
    gate()->correctAnswer = 9;
    // The right answer is in and its success is pending when the exit is tapped, so the exit must
    // win over it.
    gate()->pressDigit(9);
    runFor(0.5);
    tap(findItem(gate(), ParentalGateLayer::kExitTag));
    EXPECT_EQ(owner->outcomes, std::vector<std::string>{"failed"});
    EXPECT_FALSE(gate());
    // Long enough for the cancelled success to have arrived. With code 0 it would also have opened
    // the coin packs, which the last check rules out.
    runFor(3);
    EXPECT_EQ(owner->outcomes, std::vector<std::string>{"failed"});
    EXPECT_FALSE(owner->getPopup());  // a failed gate with code 0 shows no coin packs
}

TEST_F(GateTest, ExitFailsWithoutAnAnimation) {
    owner->showParentalGate(3);
    // No time is run after the call, so the outcome has to be delivered within it.
    gate()->cancelButtonPressed();
    EXPECT_EQ(owner->outcomes, std::vector<std::string>{"failed"});
    EXPECT_FALSE(log.contains("#PARENTGATE: code wrong!"));
    EXPECT_TRUE(owner->controlsOn);
}

TEST_F(GateTest, TheOwnerActsOnTheOutcomeByActionCode) {
    struct Case {
        int action;
        bool pass;
        const char* hostCall;  // "" for none
        const char* logLine;   // "" for none
        bool coinPacks;
    } cases[] = {
        {0, true, "", "", true},
        {0, false, "", "", false},
        {1, true, "appiraterForceRateUs", "", false},
        {1, false, "", "", false},
        {4, true, "", "#DBG_CHARTBOOST: cpp didPassAgeGate: 1", false},
        {4, false, "", "#DBG_CHARTBOOST: cpp didPassAgeGate: 0", false},
        {2, true, "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.action) + (c.pass ? " pass" : " fail"));
        // The first case ends with the coin packs open and the second expects no popup, so the
        // slate is cleared between cases, as are the host calls and log lines that the checks
        // search.
        owner->hideLoading();
        host->clear();
        log.clear();
        owner->showParentalGate(c.action);
        // A pass needs one 9. For a failure 8 is expected, so the first 9 only waits and the
        // second makes 99, which is judged wrong.
        gate()->correctAnswer = c.pass ? 9 : 8;
        gate()->pressDigit(9);
        if (!c.pass) gate()->pressDigit(9);
        runFor(1.6);
        EXPECT_FALSE(gate());
        if (*c.hostCall) {
            EXPECT_EQ(host->callsOf(c.hostCall).size(), 1u);
        }
        // Holds for every case: the rating call may appear only when action 1 has passed.
        EXPECT_TRUE(host->callsOf("appiraterForceRateUs").empty() || (c.action == 1 && c.pass));
        if (*c.logLine) {
            EXPECT_TRUE(log.contains(c.logLine));
        }
        if (c.action != 4) {
            EXPECT_FALSE(log.contains("didPassAgeGate"));
        }
        // Only code 0 with a pass leaves a popup, and that popup keeps the controls off. In all
        // other cases they must be back on.
        EXPECT_EQ(owner->getPopup() != nullptr, c.coinPacks);
        if (c.coinPacks) {
            EXPECT_EQ(owner->getPopup()->kind(), MessagePopup::Kind::IAPPrompt);
            EXPECT_FALSE(owner->controlsOn);
        } else {
            EXPECT_TRUE(owner->controlsOn);
        }
    }
}

TEST_F(GateTest, CoinPackPromptKeepsTheProductThroughTheGate) {
    // The prompt opens the gate first, with code 0, and the product index waits in the owner until
    // the gate is passed.
    owner->showIAPPromptPopup(3);
    EXPECT_EQ(owner->gateAction, 0);
    EXPECT_EQ(owner->iapPromptProductIndex, 3);
    gate()->correctAnswer = 5;
    gate()->pressDigit(5);
    runFor(1.6);
    ASSERT_TRUE(owner->getPopup());
    EXPECT_TRUE(findLabel(owner->getPopup(), text("Item_Buy_No_Cash_Title")));
}

TEST_F(GateTest, AGateOpenedOverAnotherReplacesIt) {
    owner->showParentalGate(3);
    // The reference keeps the replaced gate alive, so a pending success could still reach the
    // owner if replacing did not stop it.
    engine::RefPtr<ParentalGateLayer> first(gate());
    first->correctAnswer = 9;
    first->pressDigit(9);
    owner->showParentalGate(1);
    EXPECT_EQ(findAll<ParentalGateLayer>(owner).size(), 1u);
    // Longer than the 1.6 seconds within which a passed gate answers.
    runFor(2);
    EXPECT_TRUE(owner->outcomes.empty());  // the first never answers
    EXPECT_EQ(owner->gateAction, 1);
}
