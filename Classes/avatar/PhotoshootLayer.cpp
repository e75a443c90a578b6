/*
 * Runs the photo studio screen: the dressed player avatar stands before swipeable city backdrops,
 * beside a receipt with the outfit total, and the scene can be saved to the gallery or mailed.
 * doLoadingLayer() builds the scene, after which swipes and buttons drive it. controlsOn is the
 * shared lock: slides, receipt moves and captures clear it, and swipeFinished() or the share
 * result and its popup set it again. A capture runs beginCapture(), a short delay, writePicture(),
 * the platform wrapper and then a screenshot...Finished() method, which calls endCapture() and
 * reports the result. Closing that popup leads to the photo challenge check, so the share result
 * has to be stored before the popup opens.
 */
#include "avatar/PhotoshootLayer.h"

#include <cstdio>

#include "app/Common.h"
#include "app/GameApp.h"
#include "app/MessagePopup.h"
#include "app/ScreenAccess.h"
#include "avatar/PlayerAvatar.h"
#include "data/Challenge.h"
#include "data/City.h"
#include "data/DataManager.h"
#include "data/ItemPictures.h"
#include "data/Player.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/ImageCodecs.h"
#include "engine/Log.h"
#include "engine/RenderTexture.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/Touch.h"
#include "platform/BuildSettings.h"
#include "platform/ImageSaveWrapperX.h"
#include "platform/SafeFileName.h"

using namespace screen_access;

using engine::Vec2;

namespace {

// Without an app object this does nothing, so callers need no check of their own.
void killCaches() {
    if (app()) app()->killAllCache();
}

// The wobble after a slide: offsets from the rest (in window widths) and their times.
struct WobbleStep {
    // A fraction of the window width, measured against the direction of travel: slide() multiplies
    // it by its side, so a negative offset overshoots the rest position for both swipe directions.
    float offset;
    float seconds;
};
// The last offset must stay 0, or the backdrop would stop beside its rest position. The times add
// up to 0.95 seconds; slide() unlocks the controls on a separate timer, kSlideTime, so compare the
// two when changing either.
constexpr WobbleStep kWobble[] = {
    {-0.03f, 0.4f}, {0.03f, 0.165f}, {-0.02f, 0.165f}, {0.012f, 0.1375f}, {0.0f, 0.0825f}};

// Player names become file names: bounded well inside any file system's name limit.
constexpr size_t kMaxNameBytes = 64;

// A plain caption (the receipt prints black on white, without a shadow).
engine::RefPtr<engine::Label> addLabel(engine::Node* parent, const std::string& text, float size,
                                       engine::Color3B colour, Vec2 at, int z) {
    auto label = engine::Label::create(text, "Arial-BoldMT", size);
    label->setColor(colour);
    label->setPosition(at);
    parent->addChild(label, z);
    return label;
}

}  // namespace

PhotoshootLayer::PhotoshootLayer() = default;

// The default pixel format is a static engine setting that outlives this layer, so it is left at
// RGBA8888 for whatever loads next.
PhotoshootLayer::~PhotoshootLayer() {
    // The backdrops go with the screen; the next screen's curtain purges the caches.
    engine::Texture::setDefaultPixelFormat(engine::PixelFormat::RGBA8888);
}

// Returns null when init() fails, and loading starts only after init() has succeeded.
engine::RefPtr<PhotoshootLayer> PhotoshootLayer::makeLoading() {
    auto layer = engine::make<PhotoshootLayer>();
    if (!layer->init()) return nullptr;
    layer->startLoadingLayer();
    return layer;
}

// --- names and texts ----------------------------------------------------------------------------

PhotoshootLayer::BackdropNames PhotoshootLayer::backdropNames(const std::string& cityName, int index) {
    const std::string stem = ItemPictures::photoBackgroundStem(cityName, index);
    // One stem gives all three names. The .png is the name of a frame inside the sheet, used to
    // look the sprite up once the .plist is registered.
    return {stem + ".plist", stem + ".pvr.ccz", stem + ".png"};
}

// A plain dollar sign and the whole number, without grouping: 1250 becomes "$1250".
std::string PhotoshootLayer::totalCostText(int total) {
    return "$" + std::to_string(total);
}

// Fills the name and store link into the localised text and returns HTML. The first occurrence of
// each mark is replaced; a text without a mark keeps its wording, so a translation may leave one
// out. "Look: [%1$name]" with the name "Star" gives "<p>Look: Star".
std::string PhotoshootLayer::emailBody(const std::string& text, const std::string& name,
                                       const std::string& storeUrl) {
    std::string body = text;
    const std::string nameMark = "[%1$name]", urlMark = "[%2$url]";
    if (size_t at = body.find(nameMark); at != std::string::npos) {
        engine::log("email name is %s", name.c_str());
        body.replace(at, nameMark.size(), name);
    }
    if (size_t at = body.find(urlMark); at != std::string::npos)
        body.replace(at, urlMark.size(), "<a href=\"" + storeUrl + "\">" + storeUrl + "</a>");
    return "<p>" + body;
}

std::string PhotoshootLayer::pictureTitle(const std::string& playerName, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    // tm_year counts from 1900 and tm_mon from 0, hence the corrections: tm_year 100 and tm_mon 2
    // print as "200003". Zero padding keeps the stamp at 14 digits, so the titles of one player
    // sort by time.
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return safeFileName(playerName, "photo", kMaxNameBytes) + "_" + stamp;
}

// The total is 0 when there is no data manager, so the receipt still shows "$0".
int PhotoshootLayer::getTotalCostInt() const {
    DataManager* dm = data();
    return dm ? dm->getOutfitTotal() : 0;
}

std::string PhotoshootLayer::getTotalCostString() const {
    return totalCostText(getTotalCostInt());
}

// At least 1, even without a city or with a count of zero, because wrapIndex() divides by this
// value.
int PhotoshootLayer::backdropCount() const {
    return city && city->numPhotoBackgrounds > 0 ? city->numPhotoBackgrounds : 1;
}

int PhotoshootLayer::wrapIndex(int index) const {
    const int n = backdropCount();
    // In C++ the remainder of a negative number is negative or zero, so n is added before the
    // second remainder. With n = 4, index -1 gives -1, then 3, then 3; index 4 gives 0, then 4,
    // then 0.
    return ((index % n) + n) % n;
}

// --- building -------------------------------------------------------------------------------------

engine::RefPtr<engine::Sprite> PhotoshootLayer::makeBackdrop(int index) {
    const BackdropNames names = backdropNames(city ? city->name : "", index);
    // The sheet has to be registered before the next line can find the frame by name.
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(names.plist);
    auto sprite = engine::Sprite::createWithSpriteFrameName(names.frame);
    if (!sprite) sprite = engine::Sprite::create();  // a missing backdrop leaves the studio plain
    // The anchor is the middle of the bottom edge, so a position of (W / 2, 0) centres the
    // backdrop and stands it on the window's lower edge.
    sprite->setAnchorPoint({0.5f, 0});
    sprite->setScale(imageScale());
    return sprite;
}

// Builds the whole scene. The player and city are fetched first because the music, the backdrop
// names and the wardrobe picture depend on them; either may be null, and the code below copes with
// that.
void PhotoshootLayer::doLoadingLayer() {
    // Purged before anything is loaded, so that the pictures of this screen are not the ones
    // thrown out.
    killCaches();
    receiptTucked = false;
    DataManager* dm = data();
    player = dm ? dm->getThePlayer() : nullptr;
    city = dm ? dm->getCurrentCity() : nullptr;
    if (app() && city) app()->playMenuMusic(city->musicfile);
    backgroundIndex = 0;
    setTouchEnabled(true);

    const engine::Size win = winSize();
    const float W = win.width, H = win.height;

    const BackdropNames first = backdropNames(city ? city->name : "", 0);
    engine::log("#DBG_PHOTOSHOOT: plist is '%s'", first.plist.c_str());
    engine::log("#DBG_PHOTOSHOOT: texture is '%s'", first.texture.c_str());
    engine::log("#DBG_PHOTOSHOOT: sprite is '%s'", first.frame.c_str());
    // RGB565 takes 16 bits a pixel, half of RGBA8888, but has no alpha. It is meant for the
    // full-screen backdrops alone and must be switched back before the avatar and the buttons
    // load, since those need transparency.
    engine::Texture::setDefaultPixelFormat(engine::PixelFormat::RGB565);
    // All slots start with backdrop 0 and just the first is visible. slide() replaces the whole
    // set, so the hidden ones merely keep the slots filled.
    for (size_t i = 0; i < backgroundSprites.size(); ++i) {
        backgroundSprites[i] = makeBackdrop(0);
        backgroundSpriteIndex[i] = 0;
        backgroundSprites[i]->setPosition(0.5f * W, 0);
        backgroundSprites[i]->setVisible(i == 0);
        addChild(backgroundSprites[i], 0);
    }
    engine::Texture::setDefaultPixelFormat(engine::PixelFormat::RGBA8888);

    avatar = engine::make<PlayerAvatar>();
    avatar->init();
    avatar->setupForDressing(true);
    avatar->dressForPlayer();
    avatar->setPosition(0.27f * W, 0);
    // Drawing order of the layer: backdrops at 0 and 1, avatar and menus at 3, the help shadow at
    // 4, the help text and the picture frame at 5.
    addChild(avatar, 3);

    backItem = engine::MenuItemImage::create("UI_Back.png", "UI_Back_selected.png", "",
                                             whenControlsOn([this] { closeButtonPressed(); }));
    backItem->setTag(kBackTag);
    backItem->setAnchorPoint({0, 1});
    backItem->setPosition(conv(5), H - conv(5));
    saveItem = engine::MenuItemImage::create("photoshoot_icon_cameraroll.png",
                                             "photoshoot_icon_cameraroll_selected.png", "",
                                             whenControlsOn([this] { saveButtonPressed(); }));
    saveItem->setTag(kSaveTag);
    saveItem->setAnchorPoint({0.5f, 0});
    saveItem->setPosition(W - conv(35), conv(6));
    emailItem =
        engine::MenuItemImage::create("photoshoot_icon_email.png", "photoshoot_icon_email_selected.png", "",
                                      whenControlsOn([this] { emailButtonPressed(); }));
    emailItem->setTag(kEmailTag);
    emailItem->setAnchorPoint({0.5f, 0});
    emailItem->setPosition(W - conv(90), conv(6));

    // Created without pictures; updateWardrobeButtonTexture() supplies them from the player's body
    // type just below.
    wardrobeItem =
        engine::MenuItemImage::create("", "", "", whenControlsOn([this] { wardrobeButtonPressed(); }));
    wardrobeItem->setTag(kWardrobeTag);
    updateWardrobeButtonTexture();
    // An anchor beyond 1 pulls the button inwards from the corner by a tenth of its own size: a
    // button 100 wide ends 10 short of the window's right edge.
    wardrobeItem->setAnchorPoint({1.1f, 1.1f});
    wardrobeItem->setPosition(W, H);

    auto buttons = engine::Menu::create({backItem, saveItem, emailItem, wardrobeItem});
    buttons->setPosition(0, 0);
    addChild(buttons, 3);

    // The receipt and its pin move together as one menu.
    receiptItem = engine::MenuItemImage::create("photoshoot_receipt.png", "photoshoot_receipt.png", "",
                                                whenControlsOn([this] { receiptButtonPressed(); }));
    receiptItem->setTag(kReceiptTag);
    receiptItem->setAnchorPoint({0, 0});
    receiptItem->setPosition(0, 0);
    const engine::Size rs = receiptItem->getContentSize();
    pinItem = engine::MenuItemImage::create("photoshoot_icon_pin.png", "photoshoot_icon_pin.png", "",
                                            whenControlsOn([this] { receiptButtonPressed(); }));
    pinItem->setTag(kPinTag);
    // Placed near the receipt's top, the pin stays on screen when the receipt is tucked away and
    // can be pressed to bring it back.
    pinItem->setPosition(0.9f * rs.width, 0.9f * rs.height);
    receiptMenu = engine::Menu::create({receiptItem, pinItem});
    receiptMenu->setPosition(0, 0);
    addChild(receiptMenu, 3);
    receiptShownY = 0;
    // Tucking lowers the menu by 80% of the receipt's height. A receipt 200 high moves to y =
    // -160, which leaves its top 40 visible, with the pin's position at 180 - 160 = 20.
    receiptTuckedY = -0.8f * rs.height;
    // Read once while the screen is built; the receipt caption and the state dump share this text.
    totalCostText_ = getTotalCostString();
    // The receipt's picture doubles on the large layout; its captions with it.
    addLabel(receiptItem.get(), localised("Total_Price"), conv(18), {0, 0, 0},
             Vec2(0.5f * rs.width, 0.28f * rs.width), 1);
    addLabel(receiptItem.get(), totalCostText_, conv(24), {0, 0, 0}, Vec2(0.5f * rs.width, 0.13f * rs.width),
             1);

    const engine::Size helpBox(0.75f * W, 0.2f * H);
    helpLabel = engine::Label::create(localised("Photoshoot_Help"), "Arial-BoldMT", conv(18), helpBox,
                                      engine::TextHAlignment::Center, engine::TextVAlignment::Top);
    helpLabel->setColor({255, 255, 255});
    helpLabel->setAnchorPoint({0.5f, 1});
    // A hair below the top edge, so the first line's ascenders are not cut.
    helpLabel->setPosition(0.5f * W, H - conv(3));
    addChild(helpLabel, 5);
    helpShadow = engine::Label::create(localised("Photoshoot_Help"), "Arial-BoldMT", conv(18), helpBox,
                                       engine::TextHAlignment::Center, engine::TextVAlignment::Top);
    helpShadow->setColor({0, 0, 0});
    helpShadow->setOpacity(200);
    helpShadow->setAnchorPoint({0.5f, 1});
    // The shadow is the same text in the same box, moved slightly right and down. A change to the
    // help text, its size or its box has to be made to both labels.
    helpShadow->setPosition(0.5f * W + conv(1.5f), H - conv(3) - conv(1.5f));
    addChild(helpShadow, 4);
    helpVisible = true;

    frameSprite = engine::Sprite::create("frame.png");
    frameSprite->setPosition(0.5f * W, 0.5f * H);
    // Hidden during normal use; beginCapture() shows it for the picture and endCapture() hides it
    // again.
    frameSprite->setVisible(false);
    const engine::Size fs = frameSprite->getContentSize();
    // An empty picture has no size to divide by. Width and height are scaled separately, so the
    // frame fills any window shape: a frame 500 wide in a window 1000 wide gets a horizontal scale
    // of 2.
    if (fs.width > 0 && fs.height > 0) {
        frameSprite->setScaleX(W / fs.width);
        frameSprite->setScaleY(H / fs.height);
    }
    addChild(frameSprite, 5);
    engine::log("aspectratio: %f, scaleImg: %f", H > 0 ? W / H : 0.0f, imageScale());
    engine::log("frame size: %f, %f", fs.width, fs.height);
    engine::log("screen size: %f, %f", W, H);

    finishLoadingLayer();
}

void PhotoshootLayer::finishLoadingLayer() {
    TrendoraLayer::finishLoadingLayer();
    play(SoundCamera);
}

// Body type 0, also used without a player, gives "UI_Wardrobe_small01.png" and
// "UI_Wardrobe_small01_selected.png". The "0" is a fixed part of the name, so the scheme gives two
// digits for body types 0 to 8.
void PhotoshootLayer::updateWardrobeButtonTexture() {
    if (!wardrobeItem) return;
    const std::string stem = "UI_Wardrobe_small0" + std::to_string((player ? player->bodyType : 0) + 1);
    wardrobeItem->setNormalImageName(stem + ".png");
    wardrobeItem->setSelectedImageName(stem + "_selected.png");
}

// --- swiping --------------------------------------------------------------------------------------

void PhotoshootLayer::touchesBegan(const engine::TouchSet& touches) {
    if (!controlsOn || touches.empty()) return;
    // A value of 0 doubles as "no swipe begun", which touchesEnded() checks for.
    touchStartX = touches.anyObject()->getLocation().x;
}

// Turns a finished touch into a swipe. The start is cleared once it is used, so one touch cannot
// slide the backdrops twice.
void PhotoshootLayer::touchesEnded(const engine::TouchSet& touches) {
    if (!controlsOn || touches.empty()) return;
    if (touchStartX == 0) return;
    const float x = touches.anyObject()->getLocation().x;
    const float start = touchStartX;
    touchStartX = 0;
    // The finger has to travel further than the scaled swipe distance; a shorter move or a plain
    // tap does nothing.
    if (x > start + conv(kSwipeDistance))
        swipeRight();
    else if (x < start - conv(kSwipeDistance))
        swipeLeft();
}

// Swiping left steps the index down and wraps at the start: with four backdrops, 0 is followed by
// 3.
void PhotoshootLayer::swipeLeft() {
    slide(-1);
}

void PhotoshootLayer::swipeRight() {
    slide(+1);
}

// Replaces the backdrops with the old one, the new one and the one after that, side by side, and
// moves the row by one window width. The index changes at once, before the animation, so the state
// already names the new backdrop while it slides in.
void PhotoshootLayer::slide(int step) {
    if (!controlsOn) return;
    const float W = winSize().width;
    const int old = backgroundIndex;
    backgroundIndex = wrapIndex(backgroundIndex + step);
    // swipeLeft brings the new backdrop in from the right and the one beyond it behind; swipeRight
    // is the mirror.
    const float side = step < 0 ? 1.0f : -1.0f;
    // With four backdrops, index 0 and a step of -1, the slots show 0, 3 and 2 and start at 0.5W,
    // 1.5W and 2.5W. With a single backdrop all the slots show 0, and the slide still plays.
    const std::array<int, 3> shows{{old, backgroundIndex, wrapIndex(backgroundIndex + step)}};
    const std::array<float, 3> startX{{0.5f * W, (0.5f + side) * W, (0.5f + 2 * side) * W}};
    // The incoming backdrop is drawn above its neighbours wherever they overlap.
    const std::array<int, 3> z{{0, 1, 0}};
    // Read before the old sprites are replaced, so the new row keeps their height.
    const float y = backgroundSprites[0] ? backgroundSprites[0]->getPositionY() : 0;

    // At most three backdrops exist: the old ones go before the new sheets load.
    for (auto& sprite : backgroundSprites)
        if (sprite) sprite->removeFromParent();
    engine::Texture::setDefaultPixelFormat(engine::PixelFormat::RGB565);
    for (size_t i = 0; i < backgroundSprites.size(); ++i) {
        backgroundSprites[i] = makeBackdrop(shows[i]);
        backgroundSpriteIndex[i] = shows[i];
        backgroundSprites[i]->setPosition(startX[i], y);
        addChild(backgroundSprites[i], z[i]);
    }
    engine::Texture::setDefaultPixelFormat(engine::PixelFormat::RGBA8888);

    for (size_t i = 0; i < backgroundSprites.size(); ++i) {
        // Every slot ends one window width from its start, against the side the new backdrop came
        // from: in a left swipe the starts 0.5W, 1.5W and 2.5W end at -0.5W, 0.5W and 1.5W.
        const float rest = startX[i] - side * W;
        engine::ActionList steps;
        for (size_t k = 0; k < std::size(kWobble); ++k) {
            // For a window 1000 wide, a left swipe takes the incoming backdrop from 1500 to 470,
            // then 530, 480, 512 and finally 500. A right swipe mirrors this: from -500 to 530,
            // then 470, 520, 488 and 500.
            auto move =
                engine::MoveTo::create(kWobble[k].seconds, Vec2(rest + side * kWobble[k].offset * W, y));
            if (k == 0)
                steps.push_back(engine::EaseOut::create(move, 1.0f));
            else
                steps.push_back(engine::EaseInOut::create(move, 1.0f));
        }
        backgroundSprites[i]->runAction(engine::Sequence::createWithList(steps));
    }

    controlsOn = false;
    // The callback holds a reference, so the layer stays alive until the timer has run even if its
    // owner lets go of it.
    engine::RefPtr<PhotoshootLayer> self(this);
    runAction(engine::Sequence::create(engine::DelayTime::create(kSlideTime),
                                       engine::CallFunc::create([self] { self->swipeFinished(); })));
}

// Common end of a backdrop slide and a receipt move: it unlocks the controls, purges the caches
// now that the sheets of replaced backdrops may be unused, and sends the help text away.
void PhotoshootLayer::swipeFinished() {
    controlsOn = true;
    killCaches();
    fadeHelpText();
}

// Runs once per showing of the help. The labels move up rather than turn transparent, and they
// stay children of the layer afterwards.
void PhotoshootLayer::fadeHelpText() {
    if (!helpVisible) return;
    helpVisible = false;
    const float H = winSize().height;
    for (engine::Label* label : {helpLabel.get(), helpShadow.get()}) {
        if (!label) continue;
        // The labels hang from their top edge in a box 0.2H high, so a top at 1.2H puts the bottom
        // of the box exactly at the window's upper edge, out of sight.
        label->runAction(engine::EaseInOut::create(
            engine::MoveTo::create(kHelpMoveTime, Vec2(label->getPositionX(), 1.2f * H)), 1.0f));
    }
}

// --- receipt --------------------------------------------------------------------------------------

void PhotoshootLayer::receiptButtonPressed() {
    if (!controlsOn || !receiptMenu) return;
    play(SoundSettingsPress);
    receiptMenu->stopAllActions();
    controlsOn = false;
    // The direction follows from where the menu stands: at its shown height it is tucked, anywhere
    // below it is raised.
    const bool tuck = receiptMenu->getPositionY() >= receiptShownY;
    receiptTucked = tuck;
    const float to = tuck ? receiptTuckedY : receiptShownY;
    receiptMenu->runAction(engine::MoveTo::create(kReceiptMoveTime, Vec2(receiptMenu->getPositionX(), to)));
    engine::RefPtr<PhotoshootLayer> self(this);
    // The unlock waits as long as the move takes, so a second press cannot reverse the receipt
    // halfway.
    runAction(engine::Sequence::create(engine::DelayTime::create(kReceiptMoveTime),
                                       engine::CallFunc::create([self] { self->swipeFinished(); })));
}

// --- capture --------------------------------------------------------------------------------------

void PhotoshootLayer::saveButtonPressed() {
    if (!controlsOn) return;
    play(SoundSettingsPress);
    takeScreenshotForCameraRoll();
}

// Mailing asks for the parental gate first, while saving to the gallery goes straight to the
// capture. The shot itself is started by parentalGateSuccceded().
void PhotoshootLayer::emailButtonPressed() {
    if (!controlsOn) return;
    play(SoundSettingsPress);
    showParentalGate(GateEmailPhoto);
}

void PhotoshootLayer::parentalGateSuccceded() {
    engine::logLine("#DBG_PARENTAL: photoshootLayer parental gate succeeded");
    // Copied before the base handler runs, so nothing the base does to gateAction can change which
    // action follows.
    const int purpose = gateAction;
    TrendoraLayer::parentalGateSuccceded();
    if (purpose == GateEmailPhoto) takeScreenshotForEmail();
}

// Prepares the scene for the picture, because writePicture() draws the layer as it stands. Every
// call needs a matching endCapture(), which the two screenshot...Finished() methods make on
// success and on failure.
void PhotoshootLayer::beginCapture() {
    shotInProgress = true;
    controlsOn = false;
    // A raised receipt is part of the picture; a tucked one, the buttons and the help are not.
    for (engine::Node* n :
         {static_cast<engine::Node*>(saveItem.get()), static_cast<engine::Node*>(pinItem.get()),
          static_cast<engine::Node*>(backItem.get()), static_cast<engine::Node*>(wardrobeItem.get()),
          static_cast<engine::Node*>(emailItem.get()), static_cast<engine::Node*>(helpLabel.get()),
          static_cast<engine::Node*>(helpShadow.get())})
        if (n) n->setVisible(false);
    // The captions are children of the receipt and disappear with it.
    if (receiptTucked && receiptItem) receiptItem->setVisible(false);
    if (popup) popup->setVisible(false);
    if (frameSprite) frameSprite->setVisible(true);
}

// Undoes beginCapture() except for controlsOn, which the caller sets according to whether a popup
// follows. Showing everything again is harmless to earlier state: a tucked receipt and a dismissed
// help text are out of the way by position, not by visibility.
void PhotoshootLayer::endCapture() {
    shotInProgress = false;
    if (frameSprite) frameSprite->setVisible(false);
    for (engine::Node* n :
         {static_cast<engine::Node*>(saveItem.get()), static_cast<engine::Node*>(pinItem.get()),
          static_cast<engine::Node*>(backItem.get()), static_cast<engine::Node*>(wardrobeItem.get()),
          static_cast<engine::Node*>(emailItem.get()), static_cast<engine::Node*>(helpLabel.get()),
          static_cast<engine::Node*>(helpShadow.get()), static_cast<engine::Node*>(receiptItem.get())})
        if (n) n->setVisible(true);
    if (popup) popup->setVisible(true);
}

void PhotoshootLayer::takeScreenshotForCameraRoll() {
    // A shot already under way wins; a second request is dropped and not queued.
    if (shotInProgress) return;
    beginCapture();
    engine::RefPtr<PhotoshootLayer> self(this);
    runAction(
        engine::Sequence::create(engine::DelayTime::create(kCaptureDelay),
                                 engine::CallFunc::create([self] { self->getScreenshotForCameraRoll(); })));
}

void PhotoshootLayer::takeScreenshotForEmail() {
    if (shotInProgress) return;
    beginCapture();
    engine::RefPtr<PhotoshootLayer> self(this);
    runAction(engine::Sequence::create(engine::DelayTime::create(kCaptureDelay),
                                       engine::CallFunc::create([self] { self->getScreenshotForEmail(); })));
}

// Draws the layer into an off-screen target the size of the window and stores it as a PNG. path
// and title are meant for use only when this returns true; on failure the title may already be
// filled in.
bool PhotoshootLayer::writePicture(std::string& path, std::string& title) {
    const engine::Size win = winSize();
    auto target = engine::RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    if (!target) {
        engine::log("#DBG_PHOTOSHOOT: no render target for the picture");
        return false;
    }
    // Cleared to opaque black, so any area that no node covers comes out black.
    target->beginWithClear(0, 0, 0, 1);
    target->visitNode(this);
    target->end();

    title = pictureTitle(player ? player->name : "",
                         static_cast<std::time_t>(engine::Clock::current().nowSeconds()));
    auto& files = engine::FileUtils::getInstance();
    std::string dir = files.getWritablePath();
    // The separator is added when the folder lacks one, since the file name is simply appended.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    // Two pictures in one second keep apart: an earlier one is never overwritten.
    path = dir + title;
    // The first clash gets "-2", the next "-3". Only the path changes; the title keeps its plain
    // form.
    for (int n = 2; files.isFileExist(path) && n < 1000; ++n) path = dir + title + "-" + std::to_string(n);
    // The screen is opaque; the target's blending can leave alpha below 255 where soft shapes
    // overlap, which a gallery would show as see-through.
    engine::Image picture = target->newImage();
    // Pixels are four bytes with alpha last, so the alpha bytes are at 3, 7, 11 and so on. An
    // empty picture skips the loop and is caught by the check below.
    for (size_t i = 3; i < picture.pixels().size(); i += 4) picture.pixels()[i] = 255;
    if (picture.empty() || !engine::savePng(picture, path)) {
        engine::log("#DBG_PHOTOSHOOT: the picture could not be written to '%s'", path.c_str());
        return false;
    }
    lastPicturePath_ = path;
    return true;
}

void PhotoshootLayer::getScreenshotForCameraRoll() {
    std::string path, title;
    engine::RefPtr<PhotoshootLayer> keep(this);  // the answer may arrive before the call returns
    if (!writePicture(path, title)) {
        // A failed write takes the same way out as a failed save, so the hidden buttons come back
        // and the player sees the error popup.
        screenshotSaveFinished(false);
        return;
    }
    ImageSaveWrapperX::saveImageToGallery(path, title);
}

void PhotoshootLayer::getScreenshotForEmail() {
    std::string path, title;
    engine::RefPtr<PhotoshootLayer> keep(this);
    if (!writePicture(path, title)) {
        screenshotEmailFinished(0);
        return;
    }
    const std::string subject = localised("Photo_Email_Title");
    const std::string body =
        emailBody(localised("Photo_Email_Text"), player ? player->name : "", buildSettings().storeLinkUrl);
    // The picture could not be stored: no composer opens and no answer will come.
    if (!ImageSaveWrapperX::displayMailPopupWithImage(path, title, subject, body)) screenshotEmailFinished(0);
}

// The result is kept in lastShareSucceeded because the challenge check happens later, when the
// popup is closed.
void PhotoshootLayer::screenshotSaveFinished(bool success) {
    lastShareSucceeded = success;
    endCapture();
    controlsOn = false;  // until the result popup is closed
    if (success)
        showMessagePopup(localised("Photo_Save_Success_Title"), localised("Photo_Save_Success_Text"),
                         localised("Close"));
    else
        showLargeMessagePopup(localised("Photo_Save_Error_Title"), localised("Photo_Save_Error_Text"),
                              localised("Close"));
}

// A result of 1 shows the success popup and 0 the error popup, both with the controls locked until
// it is closed. Any other value restores the screen, leaves the controls on and counts as not
// shared.
void PhotoshootLayer::screenshotEmailFinished(int result) {
    lastShareSucceeded = result == 1;
    endCapture();
    hideLoading();
    controlsOn = true;
    // The result popup waits for its close like the save's; other answers show nothing.
    if (result == 1) {
        controlsOn = false;
        showMessagePopup(localised("Photo_Email_Success_Title"), localised("Photo_Email_Success_Text"),
                         localised("Close"));
    } else if (result == 0) {
        controlsOn = false;
        showLargeMessagePopup(localised("Photo_Email_Error_Title"), localised("Photo_Email_Error_Text"),
                              localised("Close"));
    }
}

// --- popups and the photo challenge -----------------------------------------------------------------

void PhotoshootLayer::popupCloseButtonPressed() {
    // The base handles the closed popup first, since the check at the end may open a reward popup
    // of its own.
    TrendoraLayer::popupCloseButtonPressed();
    controlsOn = true;
    checkIsChallengeComplete();
}

void PhotoshootLayer::popupConfirmButtonPressed() {
    TrendoraLayer::popupConfirmButtonPressed();
    controlsOn = true;
    checkIsChallengeComplete();
}

void PhotoshootLayer::checkIsChallengeComplete() {
    // A failed share does not use up the check, so a later successful one still counts. After the
    // first success the flag blocks repeats, and further pictures give no second reward here.
    if (!lastShareSucceeded || challengeChecked) return;
    challengeChecked = true;
    DataManager* dm = data();
    if (!dm) return;
    // The data manager decides which challenges the photographed outfit has completed; each one
    // returned gets its own reward popup, and an empty result shows nothing.
    for (const auto& challenge : dm->userPhotographedOutfit()) {
        engine::log("#DBG_CHALLENGE: photograph challenge complete, outfit %d >= %d", dm->getOutfitTotal(),
                    challenge->outfitCostToPhotograph);
        showRewardPopup(localised("ChallengeComplete_Title"),
                        localised("Challenge_Complete_PhotographOutfit"), localised("OK"), challenge->reward);
    }
}

// --- leaving --------------------------------------------------------------------------------------

void PhotoshootLayer::closeButtonPressed() {
    closeLayer();
}

void PhotoshootLayer::doBackKeyAction() {
    closeLayer();
}

// The back button and the back key both end here. Leaving goes through leaveWith(), as it does for
// the wardrobe, with a different sound and destination.
void PhotoshootLayer::closeLayer() {
    leaveWith(SoundMenuPress, [this] { exitLayer(); });
}

void PhotoshootLayer::wardrobeButtonPressed() {
    leaveWith(SoundSettingsPress, [this] { goToWardrobe(); });
}

// The app object performs the change of screen; without one the layer stays where it is.
void PhotoshootLayer::exitLayer() {
    if (app()) app()->userLeftPhotoshoot();
}

void PhotoshootLayer::goToWardrobe() {
    if (app()) app()->userTransferedFromPhotoshootToWardrobe();
}

// --- dump-state -------------------------------------------------------------------------------------

engine::ValueMap PhotoshootLayer::describePhotoshootState() const {
    // A snapshot for inspection that changes nothing. Backdrop names are worked out again from the
    // city and the stored indices, the same way makeBackdrop() does it.
    engine::ValueMap out;
    out["backgroundIndex"] = engine::Value(backgroundIndex);
    out["backgroundCount"] = engine::Value(backdropCount());
    const BackdropNames names = backdropNames(city ? city->name : "", backgroundIndex);
    out["backgroundPlist"] = engine::Value(names.plist);
    out["backgroundTexture"] = engine::Value(names.texture);
    out["backgroundFrame"] = engine::Value(names.frame);
    engine::ValueArray shown;
    for (size_t i = 0; i < backgroundSprites.size(); ++i) {
        // Empty slots and sprites no longer attached to a parent are left out, so this list can be
        // shorter than the number of slots.
        if (!backgroundSprites[i] || !backgroundSprites[i]->getParent()) continue;
        engine::ValueMap s;
        s["frame"] = engine::Value(backdropNames(city ? city->name : "", backgroundSpriteIndex[i]).frame);
        s["x"] = engine::Value(backgroundSprites[i]->getPositionX());
        s["visible"] = engine::Value(backgroundSprites[i]->isVisible());
        shown.push_back(engine::Value(std::move(s)));
    }
    out["backgroundSprites"] = engine::Value(std::move(shown));
    out["receiptTucked"] = engine::Value(receiptTucked);
    out["receiptY"] = engine::Value(receiptMenu ? receiptMenu->getPositionY() : 0.0f);
    out["helpVisible"] = engine::Value(helpVisible);
    out["shotInProgress"] = engine::Value(shotInProgress);
    out["frameVisible"] = engine::Value(frameSprite && frameSprite->isVisible());
    out["totalCost"] = engine::Value(totalCostText_);
    out["lastShareSucceeded"] = engine::Value(lastShareSucceeded);
    out["challengeChecked"] = engine::Value(challengeChecked);
    out["controlsOn"] = engine::Value(controlsOn);
    out["lastPicture"] = engine::Value(lastPicturePath_);
    return out;
}
