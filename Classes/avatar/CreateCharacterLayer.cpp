/*
 * Runs the screen where the player picks a body in a carousel and then fills in a card with name,
 * age and star sign. doLoadingLayer builds both halves at once and parks the card and the back
 * button outside the window; Continue slides them in and goBack slides them out. Two flags steer
 * the input: while controlAllowed is false presses are ignored, and detailsShown tells which half
 * is up. Typed text passes the UTF-8 checks of NameRules before it reaches the name. On OK the
 * curtain closes and exitLayer hands the body number and the name to the app.
 */
#include "avatar/CreateCharacterLayer.h"

#include <cstdio>

#include "app/Common.h"
#include "app/GameApp.h"
#include "app/ScreenAccess.h"
#include "data/SettingsManager.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextInput.h"
#include "engine/TextureCache.h"
#include "widgets/ParticleHearts.h"

using namespace screen_access;

using engine::Vec2;

// --- name rules ---------------------------------------------------------------------------------

namespace NameRules {

namespace {

// Decodes one character at `i`, advancing `i`; false on a malformed sequence.
bool decode(const std::string& s, size_t& i, char32_t& out) {
    // Plain char may be signed; read as unsigned, a byte such as 0xC3 is 195 and not a negative
    // number.
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i);
    int extra;
    char32_t c;
    // The top bits of the first byte tell how many bytes follow, and the mask keeps its share of
    // the value. 0xC3 matches the two-byte pattern, so one byte follows and 0xC3 & 0x1F leaves 3.
    if (b < 0x80) {
        extra = 0;
        c = b;
    } else if ((b & 0xE0) == 0xC0) {
        extra = 1;
        c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2;
        c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3;
        c = b & 0x07;
    } else {
        return false;
    }
    // The last byte needed must lie inside the string before any of them is read. A two-byte lead
    // at index 4 of a 5-byte string fails, since 4 + 1 >= 5.
    if (extra > 0 && i + static_cast<size_t>(extra) >= s.size()) return false;
    for (int k = 1; k <= extra; ++k) {
        unsigned char n = byte(i + k);
        if ((n & 0xC0) != 0x80) return false;
        // Each further byte adds six bits: 0xC3 0xA9 gives 3 << 6 | 0x29 = 0xE9, the letter é.
        c = (c << 6) | (n & 0x3F);
    }
    // Smallest value allowed for each length, indexed by `extra`. It refuses overlong spellings:
    // 0xC0 0xAF would decode to 0x2F, a slash, which is below 0x80. The same test refuses
    // surrogates and values past the end of Unicode.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    // `i` moves only on success. After a false result it still points at the bad byte, so a caller
    // that wants to go on must step over it itself.
    i += 1 + extra;
    out = c;
    return true;
}

}  // namespace

// Compares whole code points, so signs that take two bytes in UTF-8, such as the pound sign, need
// no special care. Letters, digits, the space and the apostrophe are not listed and pass.
bool isBannedCharacter(char32_t c) {
    switch (c) {
        case U'!':
        case U'@':
        case U'#':
        case U'\u00A3':
        case U'$':
        case U'%':
        case U'^':
        case U'&':
        case U'*':
        case U'(':
        case U')':
        case U'-':
        case U'_':
        case U'+':
        case U'=':
        case U';':
        case U':':
        case U'|':
        case U'{':
        case U'}':
        case U'[':
        case U']':
        case U'\u00B1':
        case U'\u00A7':
        case U'~':
        case U'`':
        case U'<':
        case U'>':
        case U',':
        case U'.':
        case U'?':
        case U'/':
        case U'\\':
        case U'"':
            return true;
        default:
            return false;
    }
}

// Stops at the first listed character. Malformed bytes are stepped over one at a time, which also
// keeps the loop from standing still, since decode leaves `i` alone when it fails. Empty text
// gives false.
bool containsBannedCharacter(const std::string& utf8) {
    size_t i = 0;
    char32_t c;
    while (i < utf8.size()) {
        if (!decode(utf8, i, c)) {
            ++i;  // a stray byte is no character of the list
            continue;
        }
        if (isBannedCharacter(c)) return true;
    }
    return false;
}

// Empty text is valid. The loop ends because each successful decode moves `i` by at least one
// byte.
bool isValidUtf8(const std::string& s) {
    size_t i = 0;
    char32_t c;
    while (i < s.size())
        if (!decode(s, i, c)) return false;
    return true;
}

// Counts the bytes that are not continuation bytes, so a two-byte é counts once. The unit is the
// code point: an e followed by a separate combining accent counts as two. The result means
// characters only for valid UTF-8.
size_t characterCount(const std::string& utf8) {
    size_t n = 0;
    for (unsigned char b : utf8) n += (b & 0xC0) != 0x80;
    return n;
}

// Cuts just before the first byte of character n + 1, so no character is split. For "aéb" and n =
// 2 the third character starts at byte 3, and the three bytes of "aé" are kept. Text with n
// characters or fewer comes back whole.
std::string firstCharacters(const std::string& utf8, size_t n) {
    size_t seen = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
            if (seen == n) return utf8.substr(0, i);
            ++seen;
        }
    }
    return utf8;
}

}  // namespace NameRules

// --- screen -------------------------------------------------------------------------------------

namespace {

// The order must match the numbered pictures, because one index selects both the key here and the
// file in starSignPicture.
constexpr const char* kStarSignKeys[CreateCharacterLayer::kStarSigns] = {
    "Aries", "Taurus",  "Gemini",      "Cancer",    "Leo",      "Virgo",
    "Libra", "Scorpio", "Sagittarius", "Capricorn", "Aquarius", "Pisces"};

const engine::Color3B kArrowTint{153, 223, 249};
const engine::Color3B kInputActiveTint{240, 240, 240};

engine::RefPtr<CreateCharacterLayer::Avatar> makeCharCreateAvatar(int bodyType) {
    auto avatar = engine::make<CreateCharacterLayer::Avatar>();
    avatar->init();
    avatar->setupForCharCreate(bodyType, true);
    return avatar;
}

// The rising hearts under the chosen avatar.
engine::RefPtr<engine::ParticleSystem> makeHearts() {
    return ParticleHearts::node();
}

}  // namespace

// File numbers start at 1 and have two digits: index 0 gives charcreate_starsign01.png, index 11
// gives charcreate_starsign12.png. The index is not checked here; the arrow handlers keep it in
// range.
std::string CreateCharacterLayer::starSignPicture(int index) {
    char file[40];
    std::snprintf(file, sizeof file, "charcreate_starsign%02d.png", index + 1);
    return file;
}

// An index out of range falls back to the first key, so the result is never null.
const char* CreateCharacterLayer::starSignKey(int index) {
    return index >= 0 && index < kStarSigns ? kStarSignKeys[index] : kStarSignKeys[0];
}

// Gives null when init fails, so the caller must test the result. The widgets are created later,
// in doLoadingLayer, and are still null until then.
engine::RefPtr<CreateCharacterLayer> CreateCharacterLayer::makeLoading() {
    auto layer = engine::make<CreateCharacterLayer>();
    if (!layer->init()) return nullptr;
    layer->startLoadingLayer();
    return layer;
}

// The name field and the carousel point back to this layer as their delegate, so both links are
// cut before the layer goes. The null tests cover a layer destroyed before its content was built.
CreateCharacterLayer::~CreateCharacterLayer() {
    if (nameField) {
        nameField->setDelegate(nullptr);
        engine::TextInputManager::getInstance().forget(nameField.get());
    }
    if (pageScroller) pageScroller->setDelegate(nullptr);
    // The caches drop only what is no longer used, so the avatars held here are let go first.
    bodyAvatars.clear();
    engine::SpriteFrameCache::getInstance().removeUnusedSpriteFrames();
    engine::TextureCache::getInstance().removeUnusedTextures();
}

// The shadow is a second label with its own text. A caller that will change the text or move the
// label must ask for the shadow through the last parameter and update both; for fixed captions it
// passes nullptr.
engine::RefPtr<engine::Label> CreateCharacterLayer::addShadowedLabel(engine::Node* parent,
                                                                     const std::string& text, float fontSize,
                                                                     Vec2 position, int z,
                                                                     engine::RefPtr<engine::Label>* shadow) {
    auto label = engine::Label::create(text, "Arial-BoldMT", fontSize);
    label->setColor(engine::Color3B::white());
    label->setPosition(position);
    parent->addChild(label, z);
    auto s = engine::Label::addDropShadow(label.get(), {conv(1.5f), -conv(1.5f)});
    if (shadow) *shadow = s;
    return label;
}

// The flag is tested at the moment of the press, not when the button is made, so clearing
// controlAllowed blocks every button built here at once. The callback keeps a plain `this`, so the
// item must not be pressed after the layer is gone. captionX is a fraction of the button's width:
// 0.5 is the middle, 0.48 slightly left of it.
engine::RefPtr<engine::MenuItemImage> CreateCharacterLayer::makeButton(
    const std::string& normal, const std::string& selected, const std::string& caption, float captionX,
    int tag, void (CreateCharacterLayer::*handler)()) {
    auto item = engine::MenuItemImage::create(normal, selected, "", [this, handler](engine::MenuItem*) {
        if (controlAllowed) (this->*handler)();
    });
    item->setTag(tag);
    if (!caption.empty()) {
        engine::Size s = item->getContentSize();
        addShadowedLabel(item.get(), caption, conv(20), {captionX * s.width, 0.5f * s.height}, 2, nullptr);
    }
    return item;
}

void CreateCharacterLayer::doLoadingLayer() {
    setTouchEnabled(true);
    if (app()) app()->playMenuMusic("paris");
    detailsShown = false;
    age = 15;
    // Must be set before the carousel is built, because selectPage below opens it at this page.
    selectedBodyType = 2;
    engine::Size win = winSize();
    const float W = win.width, H = win.height;

    auto background = engine::Sprite::create("credit_bg.png");
    background->setPosition(W / 2, H / 2);
    // Drawn for the doubled design size: the fitted scale fills every window, the large one too.
    background->setScale(imageScale());
    addChild(background, 0);

    // Title and its text, anchored at their top centres; drawn over the carousel because the
    // girls' heads reach the top band of the screen.
    int language = engine::Device::getLanguageNumber();
    bool compactTitle = language == 4 || language == 5 || language == 6;
    titleLabel =
        engine::Label::create(localised("CharCreate_Title"), "Arial-BoldMT", conv(compactTitle ? 16 : 22),
                              {W, 0.1f * H}, engine::TextHAlignment::Center);
    titleLabel->setAnchorPoint({0.5f, 1});
    titleLabel->setPosition(W / 2, H - conv(3));  // clear of the window's top edge
    addChild(titleLabel, 9);
    titleShadow = engine::Label::addDropShadow(titleLabel.get(), {conv(1.5f), -conv(1.5f)});
    // The one-line box English has; a text that needs a second line (other languages) gets room for
    // it, and a one-line text keeps the English place, clear of the girls' hair.
    textLabel = engine::Label::create(localised("CharCreate_Text"), "Arial-BoldMT", conv(16), {W, 0.1f * H},
                                      engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    if (textLabel->getLineCount() > 1) textLabel->setDimensions({W, 0.2f * H});
    textLabel->setAnchorPoint({0.5f, 1});
    textLabel->setPosition(W / 2, titleLabel->getPositionY() - 0.65f * titleLabel->getContentSize().height);
    addChild(textLabel, 9);
    textShadow = engine::Label::addDropShadow(textLabel.get(), {conv(1.5f), -conv(1.5f)});
    // goBack needs these heights to bring the labels home, since Continue moves them above the
    // window.
    titleRestY = titleLabel->getPositionY();
    textRestY = textLabel->getPositionY();

    // The carousel: neighbouring avatars peek in at the sides.
    std::vector<engine::RefPtr<engine::Layer>> pages;
    // The loop index is at once body type, page number and place in bodyAvatars. The scroll
    // callback and touchesEnded rely on this when they use one as the other. Both lists share the
    // same avatar objects.
    for (int i = 0; i < kBodyTypes; ++i) {
        auto avatar = makeCharCreateAvatar(i);
        bodyAvatars.push_back(avatar);
        pages.push_back(avatar);
    }
    auto raised = engine::make<engine::Layer>();
    raised->init();
    // selectedAvatar gets the same vertical offset below, so it stands at the same height when it
    // takes over from the carousel's avatar.
    raised->setPosition(0, excess().width);
    addChild(raised, 7);
    // The width is cut to a whole number: a window 1024 wide gives 614, not 614.4.
    pageScroller = engine::ScrollLayer::create(pages, static_cast<float>(static_cast<int>(0.6f * W)));
    pageScroller->selectPage(selectedBodyType);
    // Set after selectPage on purpose: the scroll callbacks use the godray and the Continue menu,
    // which do not exist yet at this point.
    pageScroller->setDelegate(this);
    raised->addChild(pageScroller);

    hearts = makeHearts();
    if (hearts) {
        hearts->setPosition(0.5f * W, 0.234375f * H);
        hearts->setTexture(engine::TextureCache::getInstance().addImage("charcreate_heart.png"));
        addChild(hearts, 6);
    }
    godray = engine::Sprite::create("charcreate_godray.png");
    godray->setAnchorPoint({0.5f, 0});
    godray->setPosition(0.5f * W, 0.065625f * H);
    addChild(godray, 5);

    // The details card, waiting just off the right edge.
    detailsCard = engine::Sprite::create("charcreate_box.png");
    engine::Size card = detailsCard->getContentSize();
    // The card's centre lies half its width past the edge: with a window of 1024 and a card of 400
    // it is at 1224, so the left side just touches the edge.
    detailsCard->setPosition(W + card.width / 2, 0.5f * H);
    addChild(detailsCard, 10);
    // Turns fractions of the card into its own coordinates, measured from the bottom left. On a
    // card of 400 by 500, at(0.5, 0.84) is (200, 420).
    auto at = [&](float fx, float fy) { return Vec2(fx * card.width, fy * card.height); };
    addShadowedLabel(detailsCard.get(), localised("Name"), conv(20), at(0.5f, 0.95f), 2, nullptr);
    nameField = engine::TextField::create(localised("Name"), "arial", conv(20), {0.41f * W, 0},
                                          engine::TextHAlignment::Center);
    nameField->setColor(engine::Color3B::black());
    nameField->setAnchorPoint({0.5f, 1});
    nameField->setPosition(at(0.5f, 0.88f));
    nameField->setTag(kNameFieldTag);
    nameField->setDelegate(this);
    detailsCard->addChild(nameField, 3);
    inputFrame = engine::Sprite::create("charcreate_input.png");
    inputFrame->setPosition(at(0.5f, 0.84f));
    detailsCard->addChild(inputFrame, 1);
    addShadowedLabel(detailsCard.get(), localised("Age"), conv(20), at(0.5f, 0.71f), 2, nullptr);
    ageLabel =
        addShadowedLabel(detailsCard.get(), std::to_string(age), conv(20), at(0.5f, 0.6f), 2, &ageShadow);
    // Picture 0 and the Aries text below agree with starSign = 0 at the end of this method; change
    // the three together.
    starSignSprite = engine::Sprite::create(starSignPicture(0));
    starSignSprite->setPosition(at(0.5f, 0.39f));
    detailsCard->addChild(starSignSprite, 1);
    starSignLabel = addShadowedLabel(detailsCard.get(), localised("Aries"), conv(20), at(0.5f, 0.245f), 2,
                                     &starSignShadow);

    auto arrow = [&](int tag, bool right, Vec2 where, void (CreateCharacterLayer::*handler)()) {
        auto item = makeButton("UI_Back.png", "UI_Back_selected.png", "", 0, tag, handler);
        item->setColor(kArrowTint);
        // Both directions share one picture. The pressed image is mirrored as well, or the arrow
        // would turn round under the finger.
        if (right)
            for (engine::Node* n : {item->getNormalImage(), item->getSelectedImage()})
                if (auto* sprite = dynamic_cast<engine::Sprite*>(n)) sprite->setFlipX(true);
        item->setPosition(where);
        return item;
    };
    auto ok = makeButton("UI_Button.png", "UI_Button_selected.png", localised("OK"), 0.5f, kOKTag,
                         &CreateCharacterLayer::characterOKButtonPressed);
    ok->setPosition(at(0.5f, 0.11f));
    auto cardMenu = engine::Menu::create(
        {arrow(kAgeLeftTag, false, at(0.2f, 0.6f), &CreateCharacterLayer::ageLeftButtonPressed),
         arrow(kAgeRightTag, true, at(0.8f, 0.6f), &CreateCharacterLayer::ageRightButtonPressed),
         arrow(kStarSignLeftTag, false, at(0.2f, 0.365f), &CreateCharacterLayer::starSignLeftButtonPressed),
         arrow(kStarSignRightTag, true, at(0.8f, 0.365f), &CreateCharacterLayer::starSignRightButtonPressed),
         ok});
    cardMenu->setPosition(0, 0);
    detailsCard->addChild(cardMenu, 2);

    // Back, waiting just off the left edge.
    auto back = makeButton("UI_Back.png", "UI_Back_selected.png", "", 0, kBackTag,
                           &CreateCharacterLayer::backButtonPressed);
    back->setAnchorPoint({0, 1});
    back->setPosition(0, 0);
    // These are positions of the menu, which carries the button. If conv(5) is 10 and the button
    // is 80 wide, the hidden x is -90 and its right side ends at -10.
    backOnScreenX = conv(5);
    backOffScreenX = -conv(5) - back->getContentSize().width;  // wholly out of view while hidden
    backMenu = engine::Menu::create({back});
    backMenu->setPosition(backOffScreenX, H - conv(5));
    addChild(backMenu, 10);

    // Continue.
    auto cont = makeButton("UI_Button.png", "UI_Button_selected.png", localised("Continue"), 0.48f,
                           kContinueTag, &CreateCharacterLayer::doneButtonPressed);
    cont->setPosition(0, 0);
    continueRestY = GameApp::convertToiPadPoint({15, 15}, true).x;
    continueMenu = engine::Menu::create({cont});
    continueMenu->setPosition(0.5f * W, continueRestY);
    addChild(continueMenu, 10);

    // A separate avatar outside the carousel, hidden until Continue. It takes on the chosen body
    // and can slide aside while the carousel stays where it is and fades.
    selectedAvatar = engine::make<Avatar>();
    selectedAvatar->init();
    selectedAvatar->setVisible(false);
    selectedAvatar->setPosition(0, excess().width);
    addChild(selectedAvatar, 8);

    controlAllowed = true;
    starSign = 0;
    finishLoadingLayer();
}

// --- carousel -----------------------------------------------------------------------------------

void CreateCharacterLayer::hideDecorationForScrolling() {
    // Used for a finger scroll and for a tap on a neighbour. The end of the slide, in
    // scrollLayerScrolledToPageNumber, undoes it and gives the controls back.
    if (hearts) hearts->setVisible(false);
    godray->setVisible(false);
    // Ends a rise that is still running, so that two moves do not pull at the same position.
    continueMenu->stopAllActions();
    continueMenu->runAction(
        engine::MoveTo::create(conv(0.1f), Vec2(continueMenu->getPositionX(), -0.06f * winSize().height)));
    controlAllowed = false;
}

void CreateCharacterLayer::scrollLayerScrollingStarted(engine::ScrollLayer*) {
    // While the details are up the carousel is locked; a start reported then must not hide
    // anything or take the controls away.
    if (!pageScroller->isTouchEnabled()) return;
    hideDecorationForScrolling();
}

void CreateCharacterLayer::scrollLayerScrolledToPageNumber(engine::ScrollLayer*, int page) {
    play(SoundCharacterPress);
    if (hearts) hearts->setVisible(true);
    godray->setVisible(true);
    continueMenu->stopAllActions();
    continueMenu->runAction(
        engine::MoveTo::create(conv(0.3f), Vec2(continueMenu->getPositionX(), continueRestY)));
    runAction(engine::Sequence::create(engine::DelayTime::create(0.3f),
                                       engine::CallFunc::create([this] { allowControl(); })));
    // Stored at once, while the controls return 0.3 s later, so a press on Continue after this
    // slide finds the new body.
    selectedBodyType = page;
}

void CreateCharacterLayer::allowControl() {
    controlAllowed = true;
}

// A touch has two meanings. With the details up it opens or closes the keyboard and goes no
// further, so it cannot turn the carousel behind the card. Otherwise a tap on an avatar brings
// that avatar to the middle.
void CreateCharacterLayer::touchesEnded(const engine::TouchSet& touches) {
    if (!controlAllowed) return;
    engine::Touch* touch = touches.anyObject();
    if (!touch) return;
    Vec2 where = touch->getLocation();

    if (detailsShown && inputFrame) {
        // A bounding box is given in the parent's coordinates, so the touch is converted to the
        // parent's space and not to the frame's own.
        Vec2 local = inputFrame->getParent()->convertToNodeSpace(where);
        if (inputFrame->getBoundingBox().containsPoint(local)) {
            nameField->attachWithIME();
            inputFrame->setColor(kInputActiveTint);
        } else {
            inputFrame->setColor(engine::Color3B::white());
            closeKeyboard();
        }
        return;
    }

    if (!pageScroller->isTouchEnabled() || pageScroller->isSliding()) return;
    for (int i = 0; i < kBodyTypes; ++i) {
        engine::Node* body = bodyAvatars[i]->getBodySprite();
        if (!body) continue;
        Vec2 local = body->getParent()->convertToNodeSpace(where);
        if (!body->getBoundingBox().containsPoint(local)) continue;
        // A tap on the avatar already in the middle changes nothing. Returning also ends the
        // search, so a higher-numbered body whose box overlaps this one is not picked instead.
        if (i == pageScroller->getCurrentScreen()) return;
        pageScroller->moveToPage(i);
        hideDecorationForScrolling();
        return;
    }
}

// --- Continue and back --------------------------------------------------------------------------

void CreateCharacterLayer::doneButtonPressed() {
    // The change runs in two steps. During the first 0.3 s the other avatars and the godray fade
    // and the title leaves upwards; from 0.3 s to 1.1 s the chosen avatar moves left while the
    // card and the back button slide in.
    if (!controlAllowed) return;
    engine::Size win = winSize();
    detailsShown = true;
    engine::log("Done button pressed %f", static_cast<double>(pageScroller->getPositionX()));
    pageScroller->selectPage(selectedBodyType);
    play(SoundSettingsPress);

    selectedAvatar->setupForCharCreate(selectedBodyType, true);
    selectedAvatar->setPositionX(0);
    selectedAvatar->setVisible(true);
    // Stays off until allowScrolling, the last step of the way back.
    pageScroller->setTouchEnabled(false);
    pageScroller->stopAllActions();
    if (hearts) hearts->stopSystem();
    godray->stopAllActions();
    godray->runAction(engine::FadeOut::create(0.3f));
    // The chosen body vanishes almost at once because selectedAvatar already stands in for it; a
    // slow fade would show the same girl twice once the copy moves.
    for (int i = 0; i < kBodyTypes; ++i) bodyAvatars[i]->fadeOut(i == selectedBodyType ? 0.001f : 0.3f);

    continueMenu->stopAllActions();
    continueMenu->runAction(
        engine::MoveTo::create(conv(0.3f), Vec2(continueMenu->getPositionX(), -0.06f * win.height)));
    // The labels hang from their top edge, so they must rise past the window by their own height.
    // The text box is at most 0.2 of the window high, and at 1.2 its bottom just reaches the upper
    // edge.
    for (engine::Label* l : {titleLabel.get(), titleShadow.get()})
        if (l) l->runAction(engine::MoveTo::create(0.3f, Vec2(l->getPositionX(), 1.3f * win.height)));
    for (engine::Label* l : {textLabel.get(), textShadow.get()})
        if (l) l->runAction(engine::MoveTo::create(0.3f, Vec2(l->getPositionX(), 1.2f * win.height)));

    auto later = [](float delay, engine::RefPtr<engine::FiniteTimeAction> action) {
        return engine::Sequence::create(engine::DelayTime::create(delay), std::move(action));
    };
    engine::Size card = detailsCard->getContentSize();
    selectedAvatar->runAction(
        later(0.3f, engine::MoveTo::create(0.8f, Vec2(-0.225f * win.width, excess().width))));
    // Leaves a gap of 0.05 of the card's width at the right: with a window of 1024 and a card of
    // 400 the centre stops at 804 and the right side at 1004.
    detailsCard->runAction(later(0.3f, engine::MoveTo::create(0.8f, Vec2(win.width - 0.55f * card.width,
                                                                         detailsCard->getPositionY()))));
    backMenu->runAction(
        later(0.3f, engine::MoveTo::create(0.8f, Vec2(backOnScreenX, backMenu->getPositionY()))));

    controlAllowed = false;
    runAction(engine::Sequence::create(engine::DelayTime::create(0.2f), engine::CallFunc::create([this] {
                                           characterDetailsAppearFinished();
                                       })));
}

void CreateCharacterLayer::characterDetailsAppearFinished() {
    controlAllowed = true;
}

void CreateCharacterLayer::backButtonPressed() {
    goBack();
}

void CreateCharacterLayer::goBack() {
    // Both tests are needed here because the back key arrives through doBackKeyAction, without the
    // check that makeButton puts around a button. Once detailsShown is cleared, a second press has
    // no effect.
    if (!controlAllowed || !detailsShown) return;
    engine::Size win = winSize();
    detailsShown = false;
    closeKeyboard();
    play(SoundMenuPress);
    controlAllowed = false;

    auto later = [](float delay, engine::RefPtr<engine::FiniteTimeAction> action) {
        return engine::Sequence::create(engine::DelayTime::create(delay), std::move(action));
    };
    // The shadows rest this far below their labels, the same offset they were given when built.
    float shadowDrop = conv(1.5f);
    continueMenu->runAction(later(
        conv(0.6f), engine::MoveTo::create(conv(0.3f), Vec2(continueMenu->getPositionX(), continueRestY))));
    titleLabel->runAction(
        later(conv(0.6f), engine::MoveTo::create(0.3f, Vec2(titleLabel->getPositionX(), titleRestY))));
    textLabel->runAction(
        later(conv(0.6f), engine::MoveTo::create(0.3f, Vec2(textLabel->getPositionX(), textRestY))));
    if (titleShadow)
        titleShadow->runAction(
            later(conv(0.6f),
                  engine::MoveTo::create(0.3f, Vec2(titleShadow->getPositionX(), titleRestY - shadowDrop))));
    if (textShadow)
        textShadow->runAction(later(conv(0.6f), engine::MoveTo::create(0.3f, Vec2(textShadow->getPositionX(),
                                                                                  textRestY - shadowDrop))));

    engine::Size card = detailsCard->getContentSize();
    selectedAvatar->runAction(engine::MoveTo::create(0.8f, Vec2(0, excess().width)));
    // The card stops a little further out than where it was built: with the same 1024 and 400 its
    // centre is at 1244 and its left side at 1044.
    detailsCard->runAction(
        engine::MoveTo::create(0.8f, Vec2(win.width + 0.55f * card.width, detailsCard->getPositionY())));
    backMenu->runAction(engine::MoveTo::create(0.8f, Vec2(backOffScreenX, backMenu->getPositionY())));
    // The way back is a chain of timers: 0.8 s for the slide, then fadeInBodyTypes, then another
    // 0.8 s until allowScrolling. The controls stay off throughout, about 1.6 s.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.8f),
                                       engine::CallFunc::create([this] { fadeInBodyTypes(); })));
}

void CreateCharacterLayer::fadeInBodyTypes() {
    // The chosen body gets a duration of zero, so it is back under selectedAvatar before that copy
    // is hidden; the others fade in over 0.3 s.
    for (int i = 0; i < kBodyTypes; ++i) bodyAvatars[i]->fadeIn(i == selectedBodyType ? 0.0f : 0.3f);
    if (hearts) hearts->resetSystem();
    godray->runAction(engine::FadeIn::create(0.3f));
    runAction(engine::Sequence::create(engine::DelayTime::create(0.8f),
                                       engine::CallFunc::create([this] { allowScrolling(); })));
}

void CreateCharacterLayer::allowScrolling() {
    pageScroller->setTouchEnabled(true);
    controlAllowed = true;
    // Hidden only now, when the carousel's own avatar has reappeared in its place, so the girl
    // does not blink.
    selectedAvatar->setVisible(false);
}

// --- details ------------------------------------------------------------------------------------

void CreateCharacterLayer::ageLeftButtonPressed() {
    if (!controlAllowed) return;
    play(SoundSettingsPress);
    // Keeps the age within 1 to 99 by going round: 15 becomes 14, and 1 becomes 99.
    age = age <= 1 ? 99 : age - 1;
    ageLabel->setString(std::to_string(age));
    if (ageShadow) ageShadow->setString(std::to_string(age));
}

void CreateCharacterLayer::ageRightButtonPressed() {
    if (!controlAllowed) return;
    play(SoundSettingsPress);
    // The same circle the other way: 99 becomes 1.
    age = age >= 99 ? 1 : age + 1;
    ageLabel->setString(std::to_string(age));
    if (ageShadow) ageShadow->setString(std::to_string(age));
}

void CreateCharacterLayer::starSignLeftButtonPressed() {
    if (!controlAllowed) return;
    play(SoundSettingsPress);
    // Stays within 0 to 11, from 0 round to 11, which starSignPicture relies on. The number must
    // change before the picture and the text are set, as both are derived from it.
    starSign = starSign <= 0 ? kStarSigns - 1 : starSign - 1;
    starSignSprite->setTexture(starSignPicture(starSign));
    setStarSignText();
}

void CreateCharacterLayer::starSignRightButtonPressed() {
    if (!controlAllowed) return;
    play(SoundSettingsPress);
    starSign = starSign >= kStarSigns - 1 ? 0 : starSign + 1;
    starSignSprite->setTexture(starSignPicture(starSign));
    setStarSignText();
}

// Works from the current starSign, so call it after the change. Label and shadow hold separate
// copies of the text.
void CreateCharacterLayer::setStarSignText() {
    const std::string text = localised(starSignKey(starSign));
    starSignLabel->setString(text);
    if (starSignShadow) starSignShadow->setString(text);
}

// --- name ---------------------------------------------------------------------------------------

bool CreateCharacterLayer::onTextFieldInsertText(engine::TextField* field, const char* text, size_t len) {
    // Returning true keeps the text out of the field; false lets the field carry on with it. A
    // null text becomes an empty string. Validity is checked first because the character counts
    // below depend on it. One banned character refuses the whole insert: pasting "Ann!" adds
    // nothing.
    std::string inserted(text ? text : "", text ? len : 0);
    engine::log("onTextFieldInsertText %d %d", field->getTag(), static_cast<int>(field->getCharCount()));
    if (!NameRules::isValidUtf8(inserted)) {
        engine::log("#DBG_CHARCREATE: refused text that is not UTF-8");
        return true;
    }
    if (NameRules::containsBannedCharacter(inserted)) {
        engine::log("Pressed banned character!");
        return true;
    }
    // Return closes the keyboard; it adds nothing to the name.
    if (!inserted.empty() && inserted[0] == '\n') return false;
    if (field->getTag() == kNameFieldTag) {
        const std::string& current = field->getString();
        size_t have = NameRules::characterCount(current);
        // True once the name is full. With a limit of 10 that means 10 characters or more, and a
        // name that is already too long is cut back to 10.
        if (have > NameRules::kMaxNameCharacters - 1) {
            field->setString(NameRules::firstCharacters(current, NameRules::kMaxNameCharacters));
            return true;
        }
        // A pasted text keeps only as many characters as the name has room for.
        if (have + NameRules::characterCount(inserted) > NameRules::kMaxNameCharacters) {
            // The joined text is set here, so true must follow or the field would add the insert a
            // second time. With a limit of 10, a name of 8 and a paste of 5, the first 2 pasted
            // characters are kept.
            field->setString(NameRules::firstCharacters(current + inserted, NameRules::kMaxNameCharacters));
            play(SoundKeyboardType);
            return true;
        }
    }
    play(SoundKeyboardType);
    return false;
}

bool CreateCharacterLayer::onTextFieldAttachWithIME(engine::TextField*) {
    play(SoundKeyboardType);
    return false;
}

bool CreateCharacterLayer::onTextFieldDetachWithIME(engine::TextField*) {
    play(SoundKeyboardType);
    // Reset here because the keyboard can also close without a touch outside the frame, for
    // example from closeKeyboard in goBack.
    if (inputFrame) inputFrame->setColor(engine::Color3B::white());
    return false;
}

void CreateCharacterLayer::closeKeyboard() {
    // Does nothing without an open keyboard, so callers need not know whether one is up.
    if (nameField && nameField->isAttachedWithIME()) nameField->detachWithIME();
}

void CreateCharacterLayer::characterOKButtonPressed() {
    if (!controlAllowed) return;
    // Cleared on both paths. When leaving, it keeps a second press from counting the character
    // twice or starting a second exit; after an empty name it holds the screen still until
    // popupCloseButtonPressed.
    controlAllowed = false;
    play(SoundSettingsPress);
    if (nameField->getCharCount() > 0) {
        closeKeyboard();
        if (app() && app()->settingsManager)
            app()->settingsManager->setCharacterCountUserDefaults(
                app()->settingsManager->getCharacterCountUserDefaults() + 1);
        // exitLayer runs only after the curtain has closed, so the name field is still read then
        // and must stay in place during the transition.
        startExitLayer([this] { exitLayer(); });
    } else {
        showMessagePopup(localised("charcreate_input_error"), localised("charcreate_input_error_text"),
                         localised("Close"));
    }
}

// Gives back the controls that characterOKButtonPressed took for the empty-name message; without
// this the screen would stay locked. controlAllowed is this screen's own flag, apart from
// controlsOn in the base.
void CreateCharacterLayer::popupCloseButtonPressed() {
    play(SoundSettingsPress);
    hideLoading();
    controlAllowed = true;
}

void CreateCharacterLayer::exitLayer() {
    // Copied into a local string so that the pointer from c_str() stays valid for the whole call.
    std::string name = nameField ? nameField->getString() : "";
    if (app()) app()->userCreatedCharacter(selectedBodyType, name.c_str(), 16);
}

// With the details up, the key takes the same path as the back button and is ignored while
// goBack's tests fail. On the carousel there is no earlier step to return to, so it asks about
// quitting.
void CreateCharacterLayer::doBackKeyAction() {
    engine::log("#KEY_CLICK_DB: doBackKeyAction (create character)");
    if (detailsShown)
        goBack();
    else
        showQuitConfirmPopup();
}
