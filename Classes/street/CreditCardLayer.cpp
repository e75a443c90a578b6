/*
 * Shows the player's money and the day's allowance as a receipt, then pays the allowance when the
 * player continues. doLoadingLayer builds the picture and ends with finishLoadingLayer; from then
 * on continueButtonPressed starts the exit transition, whose continuation, exitLayer, makes the
 * payment. The figures on the receipt are therefore a preview worked out before any money moves.
 * controlsOn decides whether Continue reacts, and both popup handlers set it true again.
 */
#include "street/CreditCardLayer.h"

#include <string>

#include "app/Common.h"
#include "app/GameApp.h"
#include "app/ScreenAccess.h"
#include "data/DataManager.h"
#include "data/Lumo_I18n.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"

using namespace screen_access;

namespace {

// Values of textLanguage() that need their own title or text size on the receipt; every other
// language takes the default layout.
constexpr int kLangFrench = 2, kLangGerman = 4, kLangSpanish = 5, kLangRussian = 6, kLangPortuguese = 8,
              kLangSwedish = 9, kLangPolish = 10, kLangTurkish = 11;

// Dark enough to read on the white paper.
const engine::Color3B kReceiptInk{88, 84, 100};

// Amounts on the receipt are plain digits: a receipt prints no thousands separators.
std::string dollars(int64_t amount) {
    // For example 12500 becomes "$12500". The 64-bit parameter lets the budget line pass its sum
    // without narrowing.
    return "$" + std::to_string(amount);
}

}  // namespace

engine::RefPtr<CreditCardLayer> CreditCardLayer::makeLoading() {
    auto layer = engine::make<CreditCardLayer>();
    if (!layer->init()) {
        engine::logLine("#DBG_APPDEL: CreditCardLayer could not be initialised");
        return nullptr;
    }
    // Only starts the loading; the receipt and its button are put together in doLoadingLayer.
    layer->startLoadingLayer();
    return layer;
}

void CreditCardLayer::doLoadingLayer() {
    GameApp* a = app();
    if (a) a->playMenuMusic("paris");
    // May be null when there is no application or data manager; the receipt then counts the money
    // as 0.
    player = a && a->dataManager ? a->dataManager->getThePlayer() : nullptr;

    engine::Size w = engine::Director::getInstance().getWinSize();
    float scale = imageScale();

    auto dim = engine::Sprite::create("UI_dim.png");
    if (dim) {
        dim->setPosition(w.width / 2, w.height / 2);
        dim->setScale(scale);
        addChild(dim, 0);
    }

    auto bg = engine::Sprite::create("credit_bg.png");
    if (bg) {
        bg->setAnchorPoint({0.5f, 0.5f});
        bg->setPosition(w.width / 2, w.height / 2);
        // Large-layout art fills its window unscaled; a picture smaller than the window (one
        // set of art for every layout) is scaled like any full-screen background.
        engine::Size b = bg->getContentSize();
        // Both sides must reach the window's. In a 1024 by 768 window a 1100 by 800 picture stays
        // unscaled, while a 1000 by 800 one is scaled because its width falls short. Outside the
        // large layout the picture is scaled in either case.
        bool covers = b.width >= w.width && b.height >= w.height;
        if (!GameApp::isLargeWindow() || !covers) bg->setScale(scale);
        addChild(bg, 0);
    }

    auto receiptSprite = engine::Sprite::create("credit_receipt.png");
    // An empty sprite stands in when the picture is missing, because the labels and the Continue
    // button below are all added to receipt without a null check.
    if (!receiptSprite) receiptSprite = engine::Sprite::create();
    receiptSprite->setAnchorPoint({0.5f, 0.0f});
    receiptSprite->setPosition(0.6f * w.width, 0);
    addChild(receiptSprite, 0);
    receipt = receiptSprite.get();
    engine::Size r = receipt->getContentSize();

    auto card = engine::Sprite::create("credit_card.png");
    if (card) {
        // An anchor outside 0 to 1 pushes the card inwards from the screen's top-left corner: a
        // 200 by 100 card ends up 24 from the left edge and 12 below the top.
        card->setAnchorPoint({-0.12f, 1.12f});
        card->setPosition(0, w.height);
        addChild(card, 0);
    }

    allowance = kAllowance;

    const int lang = textLanguage();
    float titleSize = 20;
    float titleY = 0.875f;
    // titleY is where the title's top edge hangs, as its anchor is the top centre. On a receipt
    // 400 high the default is 350, German starts at 360 in a smaller size, the French group at 364
    // in the normal size, and Swedish only shrinks.
    switch (lang) {
        case kLangGerman:
            titleSize = 16;
            titleY = 0.9f;
            break;
        case kLangFrench:
        case kLangSpanish:
        case kLangRussian:
        case kLangPortuguese:
        case kLangPolish:
        case kLangTurkish:
            titleY = 0.91f;
            break;
        case kLangSwedish:
            titleSize = 18;
            break;
        default:
            break;
    }
    auto title = engine::Label::create(localised("CreditCard_Title"), "Arial-BoldMT", conv(titleSize),
                                       convSize(200, 0), engine::TextHAlignment::Center);
    title->setColor(kReceiptInk);
    title->setAnchorPoint({0.5f, 1.0f});
    title->setPosition(0.5f * r.width, titleY * r.height);
    receipt->addChild(title, 1);

    // Held in 64 bits so that the budget sum below is also done in 64 bits.
    const int64_t money = player ? player->money : 0;
    struct Line {
        const char* caption;
        float y;
        int64_t value;
    };
    // With 250 in hand and an allowance of 100 the three lines read $250, $100 and $350; without a
    // player the budget equals the allowance.
    const Line lines[] = {
        {"CreditCard_Left", 0.575f, money},
        {"CreditCard_Allowance", 0.465f, allowance},
        {"CreditCard_Budget", 0.255f, money + allowance},
    };
    const bool russian = lang == kLangRussian;
    for (const Line& line : lines) {
        auto caption = engine::Label::create(localised(line.caption), "Arial-BoldMT", conv(russian ? 12 : 14),
                                             convSize(240, 0), engine::TextHAlignment::Left);
        caption->setColor(kReceiptInk);
        caption->setPosition(0.61f * r.width, line.y * r.height);
        receipt->addChild(caption, 1);

        // Shares its height with the caption but is aligned right in a box of fixed width, so
        // amounts of different lengths end at the same edge.
        auto value = engine::Label::create(dollars(line.value), "Arial-BoldMT", conv(russian ? 13 : 14),
                                           convSize(80, 0), engine::TextHAlignment::Right);
        value->setColor(kReceiptInk);
        value->setPosition(0.75f * r.width, line.y * r.height);
        receipt->addChild(value, 1);
    }

    auto button = engine::MenuItemImage::create("UI_Button.png", "UI_Button_selected.png", "",
                                                [this](engine::MenuItem* s) { continueButtonPressed(s); });
    engine::Size b = button->getContentSize();
    auto ok = engine::Label::create(localised("OK"), "Arial-BoldMT", conv(20));
    ok->setColor({255, 255, 255});
    ok->setPosition(b.width / 2, b.height / 2);
    button->addChild(ok, 1);
    engine::Label::addDropShadow(ok.get(), engine::Vec2(conv(1.5f), conv(-1.5f)));
    auto menu = engine::Menu::create({button});
    // High enough to stand on the paper above its torn edge, below the budget line.
    menu->setPosition(0.5f * r.width, 0.12f * r.height);
    receipt->addChild(menu, 1);

    setTouchEnabled(true);
    // Comes last, once every piece is in place, because it completes the loading and plays the
    // refill sound.
    finishLoadingLayer();
}

void CreditCardLayer::finishLoadingLayer() {
    TrendoraLayer::finishLoadingLayer();
    if (app()) app()->playSoundEffect(SoundCardRefill);
}

// Pays nothing itself: the payment belongs to exitLayer, which runs when the exit transition hands
// over.
void CreditCardLayer::continueButtonPressed(engine::MenuItem* sender) {
    (void)sender;
    if (!controlsOn) return;
    if (app()) app()->playSoundEffect(SoundSettingsPress);
    startExitLayer([this] { exitLayer(); });
}

void CreditCardLayer::exitLayer() {
    // The curtain's continuation runs once; the guard keeps a second run from paying twice.
    if (paid_) return;
    // Set before the payment is tried, so a refused save is not retried by this layer.
    paid_ = true;
    GameApp* a = app();
    if (!a || !a->dataManager) return;
    // The result only chooses the log line. Each of these outcomes goes on to
    // userExceptedAllowance(), so a player whose allowance was already paid, or could not be
    // saved, still leaves this screen.
    switch (a->dataManager->payAllowance()) {
        case AllowanceResult::Paid:
            engine::log("#DBG_DB_CC: allowance of %d paid", allowance);
            break;
        case AllowanceResult::AlreadyPaid:
            engine::log("#DBG_DB_CC: allowance of %d already paid today", allowance);
            break;
        case AllowanceResult::NoPlayer:
        case AllowanceResult::SaveFailed:
            engine::log("#DBG_DB_CC: allowance of %d not paid: the save refused it", allowance);
            break;
    }
    a->userExceptedAllowance();
}

// Leaves through a popup instead of exitLayer, the only place that pays, so asking to quit leaves
// the money untouched.
void CreditCardLayer::doBackKeyAction() {
    engine::logLine("#KEY_CLICK_DB: doBackKeyAction (credit card layer)");
    showQuitConfirmPopup();
}

// Turns the controls back on after the base handler, so that Continue works again once the popup
// has been answered.
void CreditCardLayer::popupConfirmButtonPressed() {
    TrendoraLayer::popupConfirmButtonPressed();
    controlsOn = true;
}

void CreditCardLayer::popupCloseButtonPressed() {
    TrendoraLayer::popupCloseButtonPressed();
    controlsOn = true;
}
