/*
 * Shows an amount of money on a button with a coin and a plus, and can float a change amount past
 * it. build lays out the parts and measures the room for the amount; setAmount writes the text and
 * sizes it to that room, and applyMoneyStyle colours it and pulses it when money is low. Because
 * setAmount may replace the label with a plain one, applyMoneyStyle has to run after it for the
 * low-money look to come back.
 */
#include "widgets/MoneyDisplay.h"

#include <algorithm>

#include "app/GameApp.h"
#include "app/ScreenAccess.h"
#include "app/TextFitting.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "widgets/HudSheet.h"

using namespace screen_access;

namespace {

constexpr engine::Color3B kMoneyColour{219, 82, 169};
constexpr engine::Color3B kLowMoneyColour{233, 39, 39};
constexpr float kStandardSize = 19;
// Seven characters and more ("1,000,000") start smaller.
constexpr float kLongSize = 15;

}  // namespace

engine::RefPtr<MoneyDisplay> MoneyDisplay::create(engine::MenuItem::Callback onPressed,
                                                  bool withChangeLabel) {
    auto display = engine::make<MoneyDisplay>();
    if (!display->build(std::move(onPressed), withChangeLabel)) return nullptr;
    return display;
}

bool MoneyDisplay::build(engine::MenuItem::Callback onPressed, bool withChangeLabel) {
    // Drawn from the HUD's sheet when a street HUD keeps it in memory; never loaded for this alone.
    HudSheet::loadIfInMemory();
    // The same callback goes to the button and to the plus, so a press on either does the same
    // thing.
    button_ = engine::MenuItemImage::create("UI_Money.png", "UI_Money.png", "", onPressed);
    if (!button_ || !initWithItems({button_})) return false;
    button_->setTag(kButtonTag);
    engine::Size mb = button_->getContentSize();
    float coinRight = 0.34f * mb.width;
    if (auto coin = engine::Sprite::create("shop_coins.png")) {
        coin->setPosition(0.34f * mb.width, 0.48f * mb.height);
        button_->addChild(coin, 1);
        coinRight += coin->getContentSize().width / 2;
    }
    plus_ = engine::MenuItemImage::create("UI_Money_plus.png", "UI_Money_plus_selected.png", "", onPressed);
    plus_->setTag(kPlusTag);
    auto plusMenu = engine::Menu::create({plus_});
    plusMenu->setPosition(1.03f * mb.width, 0.48f * mb.height);
    button_->addChild(plusMenu, 2);
    // A big amount at the standard sizes runs into the coin: it gets the room between the coin
    // and the plus, centred where the label sits, and a smaller size when it needs one.
    float labelX = 0.66f * mb.width, plusLeft = 1.03f * mb.width - plus_->getContentSize().width / 2;
    // The label is centred on labelX, so its width may be at most twice the smaller gap to either
    // side, less a small margin. With a button 100 wide and coin and plus each 20 wide, coinRight
    // is 44 and plusLeft 93; the gaps are 22 and 27, which leaves 44 - conv(2).
    labelRoom_ = 2 * std::min(labelX - coinRight, plusLeft - labelX) - conv(2);
    createLabel(conv(kStandardSize));
    if (withChangeLabel) {
        changeLabel_ = engine::Label::create("0", "Arial-BoldMT", conv(20));
        changeLabel_->setColor(kMoneyColour);
        changeLabel_->setPosition(0.64f * mb.width, 0.5f * mb.height);
        changeLabel_->setVisible(false);
        button_->addChild(changeLabel_, 0);
    }
    return true;
}

void MoneyDisplay::createLabel(float size) {
    if (label_) label_->removeFromParent();
    label_ = engine::Label::create("", "Arial-BoldMT", size);
    engine::Size s = button_->getContentSize();
    label_->setPosition(0.66f * s.width, 0.47f * s.height);
    label_->setColor(kMoneyColour);
    button_->addChild(label_, 90);
    // A new label starts at rest; the style puts the pulse back when money is low.
    pulsing_ = false;
}

void MoneyDisplay::setAmount(int amount) {
    std::string text = GameApp::addCommaToNumberString(amount);
    int length = static_cast<int>(text.size());
    float size = conv(length > 6 ? kLongSize : kStandardSize);
    // The label is rebuilt only when the text length changes, so a running pulse survives an
    // update such as 120 to 130. "99,999" has six characters and starts at size 19, "100,000" has
    // seven and starts at 15.
    if (length != textLength_ || !label_) createLabel(size);
    label_->setString(text);
    fitLabelFontSize(label_.get(), size, labelRoom_);
    textLength_ = length;
}

void MoneyDisplay::applyMoneyStyle(int money) {
    if (!label_) return;
    if (money >= kLowMoney) {
        label_->setColor(kMoneyColour);
        // The pulse can be stopped in mid-swing, so the scale is put back to 1 below; otherwise
        // the label would keep whatever size it had reached.
        label_->stopAllActions();
        label_->setVisible(true);
        label_->setOpacity(255);
        label_->setScale(1.0f);
        pulsing_ = false;
        return;
    }
    engine::log("#DBG_PELTO_SETTINGS: colourValue: %ld rgb:(%.2f,%.2f,%.2f) animationType:%d running:%d",
                0xE92727L, 233.0, 39.0, 39.0, 2, pulsing_ ? 1 : 0);
    label_->setColor(kLowMoneyColour);
    // A second endless action would run beside the first and both would set the scale, so a
    // repeated call while money stays low ends here.
    if (pulsing_) return;
    pulsing_ = true;
    label_->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(0.8f, 1.4f), engine::ScaleTo::create(0.8f, 1.0f))));
}

// Does nothing when the display was built without a change label. The number is written as it is:
// a minus sign for a loss, no plus sign for a gain, no commas.
void MoneyDisplay::showChange(int step) {
    if (!changeLabel_ || !label_) return;
    changeLabel_->setString(std::to_string(step));
    engine::Size ls = label_->getContentSize();
    engine::Size cs = changeLabel_->getContentSize();
    // Half of each width lines up the right edges: a label centred at 66 and 40 wide ends at 86,
    // and a change 10 wide is centred at 81 and ends there too. The start is conv(20) lower than
    // the place where the rise ends.
    engine::Vec2 at(label_->getPositionX() + ls.width / 2 - cs.width / 2,
                    label_->getPositionY() - ls.height / 2 + 0.6f * cs.height - conv(20));
    // A change shown within 0.4 s of the last one would otherwise be moved and faded by the old
    // actions too. Opacity is restored because the fade leaves it at zero.
    changeLabel_->stopAllActions();
    changeLabel_->setPosition(at);
    changeLabel_->setOpacity(255);
    changeLabel_->setVisible(true);
    changeLabel_->runAction(engine::Spawn::create(
        engine::FadeOut::create(0.4f), engine::MoveTo::create(0.4f, engine::Vec2(at.x, at.y + conv(20)))));
}
