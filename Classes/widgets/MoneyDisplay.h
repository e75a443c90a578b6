#pragma once
// The player's money in the top-right corner of the street and of every shop: the money
// button with its coin, its plus and the amount, pink, pulsing red while the player is low on
// money. Pressing the button or the plus calls the screen's handler (the coin packs).
//
// The node is the menu holding the button; the screen places and moves it. The amount label is
// made anew when the number of characters changes (a new label starts at rest).
#include <functional>
#include <string>

#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Ref.h"

class MoneyDisplay : public engine::Menu {
  public:
    static constexpr int kButtonTag = 9002;
    static constexpr int kPlusTag = 9003;
    // Below this the amount is shown red and pulsing.
    static constexpr int kLowMoney = 50;

    // `onPressed` serves both the button and the plus. With `withChangeLabel` the display also
    // has the rising "+5" of a money count (showChange).
    static engine::RefPtr<MoneyDisplay> create(engine::MenuItem::Callback onPressed, bool withChangeLabel);

    // Sets the amount's text (thousands commas) at its standard size, smaller when it would
    // run into the coin or the plus.
    void setAmount(int amount);
    // The pink steady style, or the red pulse below kLowMoney.
    void applyMoneyStyle(int money);
    // The rising, fading count of one step of `step` coins under the amount.
    void showChange(int step);

    engine::MenuItem* button() const { return button_.get(); }
    engine::MenuItem* plus() const { return plus_.get(); }
    engine::Label* label() const { return label_.get(); }
    engine::Label* changeLabel() const { return changeLabel_.get(); }
    // The width the amount may take between the coin and the plus.
    float labelRoom() const { return labelRoom_; }
    bool isPulsing() const { return pulsing_; }

  private:
    bool build(engine::MenuItem::Callback onPressed, bool withChangeLabel);
    void createLabel(float size);

    engine::RefPtr<engine::MenuItemImage> button_;
    engine::RefPtr<engine::MenuItemImage> plus_;
    engine::RefPtr<engine::Label> label_;
    engine::RefPtr<engine::Label> changeLabel_;
    int textLength_ = 0;
    float labelRoom_ = 0;
    bool pulsing_ = false;
};
