/*
 * Builds an arithmetic question with a digit pad and turns key presses into one pass or fail
 * answer for the owner. A digit key leads through numberButtonPressed to pressDigit, which
 * compares the entered number with correctAnswer and calls codeOK or codeWrong. Both go through
 * showVerdict, which locks the pad and schedules deliver, while the exit key skips the verdict and
 * answers as a failure. init has to come before showGate so that there is an owner to answer to.
 */
#include "app/ParentalGateLayer.h"

#include <stdlib.h>

#include "app/Common.h"
#include "app/GameApp.h"
#include "app/ScreenAccess.h"
#include "app/TrendoraLayer.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"

using namespace screen_access;

namespace {

constexpr float kVerdictDelay = 1.5f;
const char* const kVerdictKey = "parentalGateVerdict";

engine::RefPtr<engine::MenuItemSprite> pictureButton(const std::string& file) {
    return engine::MenuItemSprite::create(engine::Sprite::create(file), engine::Sprite::create(file));
}

}  // namespace

ParentalGateLayer::~ParentalGateLayer() {
    owner = nullptr;
}

// The owner is stored only once the base layer has initialised; the question is not built until
// showGate.
bool ParentalGateLayer::init(TrendoraLayer* gateOwner) {
    if (!engine::Layer::init()) return false;
    owner = gateOwner;
    return true;
}

void ParentalGateLayer::showGate() {
    // Cancels a verdict still pending from an earlier question, which would otherwise be delivered
    // while the new one is on screen.
    hideGate();
    removeAllChildren(true);
    // The old label went with the removed children, so this reference is dropped until the new
    // label exists.
    answerLabel = nullptr;

    // Each draw is a fresh value of the game's generator; the first operand is drawn first.
    int a = 0, b = 0;
    const char* sign = "+";
    // Every answer lies between 3 and 81, so two digits always suffice, which pressDigit relies
    // on. Sums run from 3+3=6 to 20+20=40, differences from 15-12=3 to 30-3=27, products from
    // 3x3=9 to 9x9=81. Wider ranges could give a negative or three-digit answer that cannot be
    // entered.
    switch (lrand48() % 3) {
        case 0:
            a = static_cast<int>(lrand48() % 18 + 3);
            b = static_cast<int>(lrand48() % 18 + 3);
            correctAnswer = a + b;
            break;
        case 1:
            sign = "-";
            a = static_cast<int>(lrand48() % 16 + 15);
            b = static_cast<int>(lrand48() % 10 + 3);
            correctAnswer = a - b;
            break;
        default:
            sign = "x";
            a = static_cast<int>(lrand48() % 7 + 3);
            b = static_cast<int>(lrand48() % 7 + 3);
            correctAnswer = a * b;
            break;
    }
    question_ = std::to_string(a) + " " + sign + " " + std::to_string(b) + " =";
    acceptingInput = true;
    enteredDigits.clear();

    engine::Size win = engine::Director::getInstance().getWinSize();
    engine::Vec2 centre{win.width / 2, win.height / 2};

    auto dim = engine::Sprite::create("UI_dim.png");
    dim->setPosition(centre);
    dim->setScale(imageScale());
    addChild(dim, 0);

    auto panel = engine::Sprite::create("UI_settings_background.png");
    panel->setPosition(centre);
    addChild(panel, 10, kPanelTag);
    engine::Size ps = panel->getContentSize();

    auto icon = engine::Sprite::create("pg_icon.png");
    icon->setPosition(0.13f * ps.width, 0.88f * ps.height);
    icon->setScale(0.8f);
    panel->addChild(icon, 1);

    auto answerBox = engine::Sprite::create("pg_answer_box.png");
    answerBox->setPosition(0.78f * ps.width, 0.88f * ps.height);
    answerBox->setScale(0.9f);
    panel->addChild(answerBox, 1);

    auto questionLabel = engine::Label::create(question_, "Arial-BoldMT", GameApp::convertToiPadFloat(23));
    questionLabel->setPosition(0.42f * ps.width, 0.88f * ps.height);
    panel->addChild(questionLabel, 2);

    answerLabel = engine::Label::create("", "Arial-BoldMT", GameApp::convertToiPadFloat(25));
    answerLabel->setColor({0, 0, 0});
    engine::Size bs = answerBox->getContentSize();
    answerLabel->setPosition(bs.width / 2, bs.height / 2);
    answerBox->addChild(answerLabel, 1);

    std::vector<engine::RefPtr<engine::MenuItem>> keys;
    for (int d = 0; d <= 9; ++d) {
        auto key = pictureButton("pg_number_button.png");
        // The tag carries the digit: numberButtonPressed reads it back and digitKey searches by
        // it.
        key->setTag(d);
        key->setCallback([this](engine::MenuItem* item) { numberButtonPressed(item); });
        engine::Size ks = key->getContentSize();
        // Digits 1 to 9 fill three rows of three and 0 sits alone under the middle: 6 gives column
        // 5 % 3 = 2 and row 5 / 3 = 1, while 0 is put in column 1, row 3.
        int column = d == 0 ? 1 : (d - 1) % 3;
        int row = d == 0 ? 3 : (d - 1) / 3;
        // Centred on the panel, the bottom row clear of its inner border.
        key->setPosition(0.5f * ps.width + static_cast<float>(column - 1) * 1.4f * ks.width,
                         0.68f * ps.height - static_cast<float>(row) * ks.height);
        auto digit =
            engine::Label::create(std::to_string(d), "Arial-BoldMT", GameApp::convertToiPadFloat(20));
        digit->setPosition(ks.width / 2, ks.height / 2);
        key->addChild(digit, 1);
        keys.push_back(key);
    }
    auto exitKey = pictureButton("pg_exit.png");
    exitKey->setTag(kExitTag);
    exitKey->setAnchorPoint({0.0f, 0.0f});
    exitKey->setPosition(0.999f * ps.width, 0.92f * ps.height);
    exitKey->setCallback([this](engine::MenuItem* item) { cancelButtonPressed(item); });
    keys.push_back(exitKey);

    auto pad = engine::Menu::create(std::move(keys));
    pad->setPosition(0, 0);
    panel->addChild(pad, 3);
}

engine::Node* ParentalGateLayer::digitKey(int digit) const {
    engine::Node* panel = getChildByTag(kPanelTag);
    // The range check also keeps the exit key, which shares the menu under tag 100, from being
    // returned as a digit.
    if (!panel || digit < 0 || digit > 9) return nullptr;
    for (const auto& child : panel->getChildren())
        if (auto* pad = dynamic_cast<engine::Menu*>(child.get()))
            if (engine::Node* key = pad->getChildByTag(digit)) return key;
    return nullptr;
}

int ParentalGateLayer::calculateValueFromDigits(const std::vector<int>& digits, int base) {
    int value = 0;
    // Most significant digit first: {4, 2} in base 10 gives 4, then 4 * 10 + 2 = 42. An empty list
    // gives 0.
    for (int d : digits) value = value * base + d;
    return value;
}

void ParentalGateLayer::updateAnswerLabel(int value) {
    if (answerLabel) answerLabel->setString(std::to_string(value));
}

void ParentalGateLayer::numberButtonPressed(engine::Node* key) {
    if (key) pressDigit(key->getTag());
}

// Judges after each key, without a confirm key. For 15 - 12, pressing 3 passes at once; for 27,
// the 2 only waits and the 7 decides. A leading zero is harmless, as 0 then 3 still makes 3, but a
// second digit without a match fails.
void ParentalGateLayer::pressDigit(int digit) {
    if (!acceptingInput || digit < 0 || digit > 9) return;
    enteredDigits.push_back(digit);
    int value = calculateValueFromDigits(enteredDigits, 10);
    updateAnswerLabel(value);
    engine::log("#PARENTGATE: pressed: %d, userAnswer: %d, correct: %d", digit, value, correctAnswer);
    if (value == correctAnswer)
        codeOK();
    else if (enteredDigits.size() == 2)
        codeWrong();
}

void ParentalGateLayer::codeOK() {
    engine::logLine("#PARENTGATE: code ok!");
    showVerdict("UI_tick_green.png", true);
}

void ParentalGateLayer::codeWrong() {
    engine::logLine("#PARENTGATE: code wrong!");
    showVerdict("UI_cross.png", false);
}

void ParentalGateLayer::showVerdict(const char* picture, bool passed) {
    // Locks the digit keys during the delay, so a further press cannot start a second verdict.
    acceptingInput = false;
    engine::Size win = engine::Director::getInstance().getWinSize();
    auto mark = engine::Sprite::create(picture);
    mark->setPosition(win.width / 2, win.height / 2);
    mark->setScale(0.0f);
    addChild(mark, 10, kVerdictTag);
    mark->runAction(engine::EaseBounceOut::create(engine::ScaleTo::create(0.6f, 3.0f)));
    scheduleOnce([this, passed](float) { deliver(passed); }, kVerdictDelay, kVerdictKey);
}

void ParentalGateLayer::deliver(bool passed) {
    // The owner removes the gate from inside its answer; stay alive until we return.
    engine::RefPtr<ParentalGateLayer> self(this);
    // Runs before the owner is called, since the owner may remove the gate during that call.
    hideGate();
    TrendoraLayer* to = owner;
    if (!to) return;
    if (passed)
        to->parentalGateSuccceded();
    else
        to->parentalGateFailed();
}

// Leaving counts as a failure, even when a correct answer is waiting out its delay, because
// hideGate drops the scheduled delivery first.
void ParentalGateLayer::cancelButtonPressed(engine::Node* sender) {
    (void)sender;
    engine::RefPtr<ParentalGateLayer> self(this);
    acceptingInput = false;
    hideGate();
    if (owner) owner->parentalGateFailed();
}

void ParentalGateLayer::hideGate() {
    unscheduleAllCallbacks();
    stopAllActions();
    // The mark runs its bounce on itself, so stopping the layer's own actions does not reach it.
    // The children stay in place; showGate is what removes them.
    if (engine::Node* mark = getChildByTag(kVerdictTag)) mark->stopAllActions();
}
