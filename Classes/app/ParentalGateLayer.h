#pragma once
// The arithmetic test in front of every action that leaves the game or spends money: a random
// sum, difference or product answered on a ten-key pad. The outcome reaches the owner exactly
// once: 1.5 s after the verdict, or at once for the exit key (which also cancels a pending
// verdict). The gate does not know why it was opened; the owner keeps the action code.
#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Ref.h"

class TrendoraLayer;

class ParentalGateLayer : public engine::Layer {
  public:
    static constexpr int kPanelTag = 10;
    static constexpr int kExitTag = 100;
    static constexpr int kVerdictTag = 200;

    ParentalGateLayer() = default;
    ~ParentalGateLayer() override;

    bool init(TrendoraLayer* owner);
    using engine::Layer::init;
    // Builds (or rebuilds) the gate with a new question.
    void showGate();

    // A digit key (its tag is the digit); ignored unless accepting input.
    void numberButtonPressed(engine::Node* key);
    void pressDigit(int digit);
    void cancelButtonPressed(engine::Node* sender = nullptr);

    static int calculateValueFromDigits(const std::vector<int>& digits, int base);
    void updateAnswerLabel(int value);
    void codeOK();
    void codeWrong();
    // Stops every scheduled callback and action of the gate.
    void hideGate();

    const std::string& questionText() const { return question_; }
    // The key of `digit` on the pad, null before the gate is shown.
    engine::Node* digitKey(int digit) const;
    engine::Label* getAnswerLabel() const { return answerLabel.get(); }

    TrendoraLayer* owner = nullptr;  // not owned
    int correctAnswer = 0;
    bool acceptingInput = false;
    std::vector<int> enteredDigits;
    engine::RefPtr<engine::Label> answerLabel;

  private:
    void showVerdict(const char* picture, bool passed);
    void deliver(bool passed);

    std::string question_;
};
