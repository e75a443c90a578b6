/*
 * Builds and runs the popup box shown over a screen, from plain messages and confirmations to a
 * countdown, shop offers and a loading notice. A table maps a kind to its builder; the builder
 * puts the box in place first and then fills it, because text, pictures and buttons are placed
 * relative to the box. The parts leave marks for each other (title, picture floor, list of
 * buttons), which body texts use to keep clear of their neighbours, so the order of calls inside a
 * builder matters. A button press stops the popup's timers and hands the answer to the owner, and
 * hiding the popup cuts that link.
 */
#include "app/MessagePopup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "app/Common.h"
#include "app/GameApp.h"
#include "app/ScreenAccess.h"
#include "app/TextFitting.h"
#include "app/TrendoraLayer.h"
#include "data/Job.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Clock.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "platform/UtilityHandler.h"

using namespace screen_access;

using engine::Label;
using engine::Menu;
using engine::MenuItem;
using engine::MenuItemSprite;
using engine::Node;
using engine::Rect;
using engine::RefPtr;
using engine::Size;
using engine::Sprite;
using engine::Vec2;

namespace {

const engine::Color3B kWhite{255, 255, 255};
const engine::Color3B kBlack{0, 0, 0};
const engine::Color3B kMoneyPink{219, 82, 169};
const engine::Color3B kDisabledGrey{100, 100, 100};

// Timer keys: the countdown and the delayed Back button are scheduled under different names, so
// neither replaces the other.
const char* const kTickKey = "messagePopupTick";
const char* const kDelayedMenuKey = "messagePopupDelayedMenu";
// In memory this is four characters, backslash, n, backslash, n, as the texts carry it, and not
// two real line feeds. splitAtEscapedBlankLine skips exactly these four.
const char* const kEscapedBlankLine = "\\n\\n";

// Right and down, since y grows upwards here; conv keeps the offset in proportion to the layout.
Vec2 shadowOffset() {
    return Vec2(conv(1.5f), conv(-1.5f));
}

// Spanish, Russian, Dutch, Portuguese, Polish: long product names and prices.
bool isLongTextLanguage(int language) {
    return language == 5 || language == 6 || language == 7 || language == 8 || language == 10;
}

// Returns a plain pointer: after addChild the parent keeps the label alive, so the result is good
// only while the label stays in the tree.
Label* addShadowedLabel(Node* parent, RefPtr<Label> label, int depth) {
    parent->addChild(label, depth);
    Label::addDropShadow(label.get(), shadowOffset());
    return label.get();
}

// Escaped line breaks that no rule splits on are shown as line breaks, never as backslashes.
std::string withLineBreaks(std::string text) {
    // Each pair of characters shrinks to one, so the search can go on at k + 1 without skipping a
    // break that follows directly: two escaped breaks in a row become two line feeds.
    for (size_t k = text.find("\\n"); k != std::string::npos; k = text.find("\\n", k + 1))
        text.replace(k, 2, "\n");
    return text;
}

// A node's box in the coordinates of `space` (one of its ancestors).
Rect screenBoxIn(Node* space, Node* n) {
    // Two opposite corners go through world space, so scaling between the node and `space` is
    // included. min and abs keep the size positive if the corners come out swapped.
    Size s = n->getContentSize();
    Vec2 a = space->convertToNodeSpace(n->convertToWorldSpace(Vec2(0, 0)));
    Vec2 b = space->convertToNodeSpace(n->convertToWorldSpace(Vec2(s.width, s.height)));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// Width of a text set on one line.
float textWidth(const std::string& text, const std::string& font, float size) {
    // Without a box the label does not wrap, so its content width is the width of the whole text.
    // A label is built for every call, which suits layout code but not code run every frame.
    return Label::create(text, font, size)->getContentSize().width;
}

// Pads to two digits but never cuts: 7 gives "07", 100 gives "100". Callers pass no negative
// values.
std::string twoDigits(int64_t v) {
    std::string s = std::to_string(v);
    return v <= 9 ? "0" + s : s;
}

}  // namespace

MessagePopup::MessagePopup() = default;

MessagePopup::~MessagePopup() {
    owner = nullptr;
}

// Only records who gets the answers; the popup stays empty until build is called. On failure of
// the base class the owner is left unset.
bool MessagePopup::init(TrendoraLayer* popupOwner) {
    if (!engine::Layer::init()) return false;
    owner = popupOwner;
    return true;
}

// --- pure rules ---------------------------------------------------------------------------------

std::string MessagePopup::countdownText(int64_t r) {
    // An end time already passed shows as zero, so a countdown that keeps ticking after its end
    // never shows negative parts.
    if (r < 0) return "00:00:00";
    int64_t hours = r / 3600;
    // Whole minutes less those already counted as hours: for 3725 seconds, hours is 1, minutes is
    // 62 - 60 = 2 and seconds is 5, giving "01:02:05". Hours are not folded into days, so 100
    // hours gives "100:00:00".
    int64_t minutes = r / 60 - hours * 60;
    int64_t seconds = r % 60;
    return twoDigits(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(seconds);
}

// Splits at the first escaped blank line only; later ones stay in `second` and become real line
// breaks in addBody. Without one it returns false and leaves both outputs untouched.
bool MessagePopup::splitAtEscapedBlankLine(const std::string& text, std::string& first, std::string& second) {
    size_t k = text.find(kEscapedBlankLine);
    if (k == std::string::npos) return false;
    first = text.substr(0, k);
    second = text.substr(k + 4);
    return true;
}

std::string MessagePopup::shiftLengthText(int32_t d) {
    // Durations come from saved rows; a negative one shows as nothing rather than nonsense.
    if (d < 0) d = 0;
    // 5400 seconds gives h = 1, m = 90 % 60 = 30 and s = 0, so the text is "1", the word for Hour,
    // "30" and the word for Mins. Parts that are zero are left out, and a length of zero gives an
    // empty string.
    int h = d / 3600, m = (d / 60) % 60, s = d % 60;
    auto text = [](const char* key) -> std::string {
        GameApp* a = app();
        return a ? a->getLocalisedString(key) : key;
    };
    std::string out;
    if (h > 0) out += std::to_string(h) + " " + text(h == 1 ? "Hour" : "Hours");
    if (m > 0) out += std::string(h > 0 ? " " : "") + std::to_string(m) + " " + text("Mins");
    if (s > 0) out += " " + std::to_string(s) + " secs";
    return out;
}

// --- shared parts -------------------------------------------------------------------------------

void MessagePopup::addDimmer() {
    // Sits at depth 0, below the box at depth 1, and is scaled by the app's image scale, or left
    // at 1 when there is no app.
    Size w = winSize();
    auto dim = Sprite::create("UI_dim.png");
    dim->setPosition(w.width / 2, w.height / 2);
    dim->setScale(app() ? app()->imageScale : 1.0f);
    addChild(dim, 0);
}

// Has to run before the other parts are added: titles, bodies and buttons read box_ for their
// parent, their size or their position.
Sprite* MessagePopup::addBox(const std::string& picture, Vec2 where) {
    box_ = Sprite::create(picture);
    box_->setPosition(where);
    addChild(box_, 1, kBoxTag);
    return box_.get();
}

Label* MessagePopup::addTitle(const std::string& text, float boxWidthFraction, Vec2 where, float size) {
    Size bs = box_->getContentSize();
    // Height 0 leaves the label free to grow with its lines, so a long title wraps inside the
    // given share of the box's width.
    auto title = Label::create(text, "Arial-BoldMT", conv(size), Size(boxWidthFraction * bs.width, 0));
    title->setColor(kWhite);
    title->setPosition(at(box_.get(), where.x, where.y));
    // Remembering the title is what switches on the overlap checks in addBody. A body added before
    // the title, or in a popup whose heading is a plain label, is not held below anything.
    title_ = title.get();
    return addShadowedLabel(box_.get(), title, 2);
}

void MessagePopup::keepBelowTitle(Label* body) const {
    // A text that wraps to more lines than the layout expects grows upwards from its place;
    // it must never climb over the title.
    if (!title_) return;
    // Lower edge of the title for whatever anchor it has: position minus the part of its height
    // that lies below the anchor. At y 200 with height 40 and anchor 0.5 that is 180.
    float titleBottom =
        title_->getPosition().y - title_->getContentSize().height * title_->getAnchorPoint().y;
    // Line boxes carry the fonts' leading: a few points of box overlap leave the glyphs apart.
    float top = body->getPosition().y + body->getContentSize().height * (1.0f - body->getAnchorPoint().y);
    // An overlap of up to 3 points is tolerated; beyond that the body moves down until its top is
    // 2 points below the title's edge. With the edge at 180 and a body top at 190, the body drops
    // by 190 - 178 = 12.
    if (top <= titleBottom + conv(3)) return;
    float wanted = titleBottom - conv(2);
    body->setPositionY(body->getPosition().y - (top - wanted));
}

// Call this after the pictures are added and before addBody, which reads the result while placing
// the text. Null entries, meaning pictures that were left out, are skipped; if none remains the
// floor stays -1, which stands for "no pictures".
void MessagePopup::setBodyFloor(std::initializer_list<Sprite*> pictures) {
    // A text resting on a picture keeps a clear gap above it.
    bodyFloor_ = -1;
    // The highest picture decides: with two stacked pictures the text has to clear the upper one.
    for (Sprite* p : pictures)
        if (p) bodyFloor_ = std::max(bodyFloor_, p->getBoundingBox().maxY() + conv(kBodyGap));
}

void MessagePopup::keepAbovePictures(Label* body) const {
    // Announcement pictures sit under the text; a text that wraps further rises instead of
    // running behind them.
    if (bodyFloor_ < 0) return;
    // Lower edge of the text. If it already clears the floor the text stays where the layout put
    // it, even when it is not centred in the room.
    float bottom = body->getPosition().y - body->getContentSize().height * body->getAnchorPoint().y;
    if (bottom >= bodyFloor_) return;
    float rise = bodyFloor_ - bottom;
    // Under a title the risen text takes the middle of the room between the two, not the
    // picture's edge with the room left empty above it.
    if (title_) {
        float titleBottom =
            title_->getPosition().y - title_->getContentSize().height * title_->getAnchorPoint().y;
        // Example: floor 100, title edge 200, text height 60, text bottom 80. The rise is 20 to
        // reach the floor, spare is 200 - 100 - 60 = 40, and half of it makes the rise 40: the
        // text then spans 120 to 180 with 20 free on either side. With no spare room it rests on
        // the floor and keepBelowTitle decides the rest.
        float spare = titleBottom - bodyFloor_ - body->getContentSize().height;
        if (spare > 0) rise += 0.5f * spare;
    }
    body->setPositionY(body->getPosition().y + rise);
}

Label* MessagePopup::addBody(const std::string& text, Size labelBox, Vec2 anchor, Vec2 where, int depth,
                             float size, const std::string& font) {
    // Bodies wrap across the panel, never past its frame nor in a narrow column of its middle.
    const float boxWidth = box_->getContentSize().width;
    // The width a builder asks for is only a wish: on a box 300 wide a request for 180 becomes 252
    // and one for 295 becomes 270. To change how wide bodies run, change these bounds, not the
    // callers.
    labelBox.width = std::clamp(labelBox.width, 0.84f * boxWidth, 0.9f * boxWidth);
    const std::string wrapped = withLineBreaks(text);
    auto body = Label::create(wrapped, font, conv(size), labelBox);
    balanceLines(body.get());
    // Between a title and the pictures under it a long translation would climb over the title:
    // it gets a smaller size, down to three quarters of the layout's, until it fits the room.
    if (title_ && bodyFloor_ >= 0) {
        const float titleBottom =
            title_->getPosition().y - title_->getContentSize().height * title_->getAnchorPoint().y;
        const float room = titleBottom - bodyFloor_;
        // For size 14 the tries run 13.5, 13 and so on down to 10.5, stopping at the first that
        // fits. Each try is a new label balanced again, because a smaller size may give fewer
        // lines. If even the last is too tall, it is used as it is.
        for (float s = size - 0.5f; s >= 0.75f * size && body->getContentSize().height > room; s -= 0.5f) {
            body = Label::create(wrapped, font, conv(s), labelBox);
            balanceLines(body.get());
        }
    }
    body->setColor(kWhite);
    body->setAnchorPoint(anchor);
    body->setPosition(at(box_.get(), where.x, where.y));
    // Runs after anchor and position are set, as both checks compute edges from them. The title
    // check comes last, so where the room is too small for both, keeping off the title wins over
    // keeping off the pictures.
    keepAbovePictures(body.get());
    keepBelowTitle(body.get());
    box_->addChild(body, depth);
    // The shadow is made once the text has its final place, and is stored beside it because
    // centreLoneBodyAboveTheFloor must resize both alike. The number of entries also tells that
    // step whether the text is alone.
    bodies_.push_back({body.get(), Label::addDropShadow(body.get(), shadowOffset()).get()});
    return body.get();
}

void MessagePopup::balanceLines(Label* body) {
    // The narrowest box that keeps the line count the full width gives: the lines come out even
    // and no word is left alone on the last one.
    const Size full = body->getDimensions();
    // The line count at full width is the target. A single line has nothing to even out, and a
    // label without a set width has no range to search.
    const size_t lines = body->getLineCount();
    if (lines < 2 || full.width <= 0) return;
    // Binary search between a width known to fit and the width that would need perfectly filled
    // lines. For two lines at 180 it starts with 90 and 180 and tries 135: a third line makes 135
    // the lower bound, otherwise it becomes the new fitting width. It ends when the two are within
    // one point.
    float fits = full.width, tooNarrow = full.width / static_cast<float>(lines);
    while (fits - tooNarrow > conv(1)) {
        const float mid = 0.5f * (fits + tooNarrow);
        body->setDimensions(Size(mid, full.height));
        (body->getLineCount() > lines ? tooNarrow : fits) = mid;
    }
    // The last width tried may have been one that was too narrow, so the best fitting one is set
    // again.
    body->setDimensions(Size(fits, full.height));
}

// Collects buttons and pictures as things a lone text must stay above. Sprites added directly to
// the box, such as coins or the spinner, are not counted.
void MessagePopup::addFloorItem(Node* item) {
    if (item) floorItems_.push_back(item);
}

void MessagePopup::centreLoneBodyAboveTheFloor() {
    // A single text hung from its top would leave the panel's lower part empty: its box reaches
    // down to the buttons or pictures under it and the text sits in the middle of that room.
    if (bodies_.size() != 1 || !box_) return;
    Label* body = bodies_.front().first;
    // Only a text anchored at its top edge can have its box extended downwards without moving.
    // Texts anchored at their middle are already placed by their centre and stay as they are.
    if (body->getAnchorPoint().y < 1.0f) return;
    const float top = body->getPositionY();
    // Starts at the box's lower edge and rises to the highest item lying wholly under the text's
    // top. Items reaching above that line are beside or over the text and do not limit it.
    float floor = 0;
    for (Node* item : floorItems_) {
        Rect r = screenBoxIn(box_.get(), item);
        if (r.maxY() <= top) floor = std::max(floor, r.maxY());
    }
    // Top 210 with a button reaching up to 60 leaves 150 less the gap. If the text already fills
    // that or more, its box is left alone, since a smaller box could not hold it.
    const float room = top - floor - conv(kBodyGap);
    if (room <= body->getContentSize().height) return;
    for (Label* l : {body, bodies_.front().second}) {
        if (!l) continue;
        // Text and shadow get the same height and alignment; changing one alone would pull the
        // shadow away from its letters.
        l->setDimensions(Size(l->getDimensions().width, room));
        l->setVerticalAlignment(engine::TextVAlignment::Center);
    }
}

MenuItem* MessagePopup::addButton(const std::string& caption, Vec2 where, bool flipped, int tag,
                                  void (MessagePopup::*handler)(Node*), Node* parent, int depth,
                                  const std::string& normal, const std::string& selected, float captionSize) {
    // Without a parent given, the button goes on the box.
    if (!parent) parent = box_.get();
    auto normalPicture = Sprite::create(normal);
    auto selectedPicture = Sprite::create(selected);
    // Only the pictures are mirrored. The caption is a separate child added later, so it still
    // reads normally.
    normalPicture->setFlipX(flipped);
    selectedPicture->setFlipX(flipped);
    auto item = MenuItemSprite::create(normalPicture, selectedPicture);
    item->setTag(tag);
    // The menu item owns this callback and the callback holds the popup by plain pointer, so it
    // does not keep the popup alive. The handlers take their own reference when they run.
    item->setCallback([this, handler](MenuItem* sender) { (this->*handler)(sender); });
    if (!caption.empty()) {
        Size is = item->getContentSize();
        auto label = Label::create(caption, "Arial-BoldMT", conv(captionSize));
        label->setColor(kWhite);
        label->setPosition(is.width / 2, is.height / 2);
        addShadowedLabel(item.get(), label, 1);
    }
    auto menu = Menu::create({item});
    // Each button has a menu of its own, and it is the menu that is positioned; the item stays at
    // the menu's origin. buildLoading relies on this when it takes the item's parent to hide the
    // whole button.
    menu->setPosition(at(parent, where.x, where.y));
    parent->addChild(menu, depth);
    // Recorded after the menu is in the tree, so that centreLoneBodyAboveTheFloor can later
    // convert the item's corners through its parents.
    addFloorItem(item.get());
    return item.get();
}

Sprite* MessagePopup::addPicture(const std::string& file, Node* parent, Vec2 anchor, Vec2 where, int depth) {
    // Null means "no picture", for an empty name as well as for a file that gives no texture.
    // Callers must expect it: setBodyFloor skips nulls and buildLargeTime places its countdown on
    // the box instead.
    if (file.empty()) return nullptr;
    auto picture = Sprite::create(file);
    if (!picture->getTexture()) return nullptr;  // missing pictures are left out
    picture->setAnchorPoint(anchor);
    picture->setPosition(at(parent, where.x, where.y));
    parent->addChild(picture, depth);
    addFloorItem(picture.get());
    return picture.get();
}

void MessagePopup::addBodyWithTwoLineRule(const std::string& text, float width, Vec2 whole, Vec2 first,
                                          Vec2 second, Vec2 wholeAnchor, Vec2 firstAnchor,
                                          Vec2 secondAnchor) {
    std::string line1, line2;
    Size labelBox = convSize(width, 0);
    // Three places and anchors are passed, but only one set is used: the whole text goes to
    // `whole`, or the two halves go to `first` and `second`. Text without the escaped blank line
    // therefore counts as a single body and may be centred later.
    if (!splitAtEscapedBlankLine(text, line1, line2)) {
        addBody(text, labelBox, wholeAnchor, whole);
        return;
    }
    engine::log("#MESSAGE_POPUP: index:%d", static_cast<int>(text.find(kEscapedBlankLine)));
    engine::log("#MESSAGE_POPUP: fullString:'%s'", text.c_str());
    engine::log("#MESSAGE_POPUP: firstLine:'%s'", line1.c_str());
    engine::log("#MESSAGE_POPUP: secondLine:'%s'", line2.c_str());
    addBody(line1, labelBox, firstAnchor, first, 1);
    addBody(line2, labelBox, secondAnchor, second, 2);
}

// --- creation -----------------------------------------------------------------------------------

void MessagePopup::buildMessage(const Content& c) {
    const std::string& title = c.title;
    const std::string& text = c.text;
    const std::string& button = c.button;
    Size w = winSize();
    addDimmer();
    addBox("UI_popup.png", Vec2(w.width / 2, w.height / 2));
    addTitle(title, 0.86f, Vec2(0.5f, 0.83f));
    // The whole text hangs from 0.7 by its top edge, which lets the final step centre it above the
    // button. Split text has its first part centred at 0.75 and its second hung from 0.5.
    addBodyWithTwoLineRule(text, 180, Vec2(0.5f, 0.7f), Vec2(0.5f, 0.75f), Vec2(0.5f, 0.5f), Vec2(0.5f, 1.0f),
                           Vec2(0.5f, 0.5f), Vec2(0.5f, 1.0f));
    addButton(button, Vec2(0.5f, 0.18f), false, kCloseTag, &MessagePopup::closeButtonPressed);
}

void MessagePopup::buildLargeMessage(const Content& c) {
    const std::string& title = c.title;
    const std::string& text = c.text;
    const std::string& button = c.button;
    Size w = winSize();
    addDimmer();
    addBox("UI_locked_box.png", Vec2(w.width / 2, w.height / 2));
    addTitle(title, 0.9f, Vec2(0.5f, 0.88f));
    // Anchored by its top at 0.75, so a short text is later centred between that line and the
    // button.
    addBody(text, convSize(180, 0), Vec2(0.5f, 1.0f), Vec2(0.5f, 0.75f));
    addButton(button, Vec2(0.5f, 0.14f), false, kCloseTag, &MessagePopup::closeButtonPressed);
}

void MessagePopup::buildLargeSprite(const Content& c) {
    const std::string& title = c.title;
    const std::string& text = c.text;
    const std::string& button = c.button;
    const std::string& pictureFile = c.pictureA;
    Size w = winSize();
    addDimmer();
    addBox("UI_locked_box.png", Vec2(w.width / 2, w.height / 2));
    addTitle(title, 0.9f, Vec2(0.5f, 0.88f));
    addBody(text, convSize(190, 0), Vec2(0.5f, 0.5f), Vec2(0.5f, 0.65f));
    // The picture stands on its lower edge at 0.2, just above the button, while the text is placed
    // by its middle at 0.65. No floor is set here, so a tall picture does not push the text up.
    addPicture(pictureFile, box_.get(), Vec2(0.5f, 0.0f), Vec2(0.5f, 0.2f), 2);
    addButton(button, Vec2(0.5f, 0.12f), false, kCloseTag, &MessagePopup::closeButtonPressed);
}

void MessagePopup::buildLargeConfirm(const Content& c) {
    const std::string& title = c.title;
    const std::string& text = c.text;
    const std::string& confirmText = c.confirmButton;
    const std::string& closeText = c.button;
    Size w = winSize();
    addDimmer();
    addBox("UI_locked_box.png", Vec2(w.width / 2, w.height / 2));
    addTitle(title, 0.9f, Vec2(0.5f, 0.88f));
    // The German leave-without-the-free-item question is too long for size 14.
    float size = 14.0f;
    // The comparison is with the localised string itself, so other questions shown in the same
    // language keep size 14.
    if (deviceLanguage() == 4 && text == localised("Bogof_Exit_Text")) size = 12.5f;
    addBody(text, Size(0.9f * box_->getContentSize().width, 0), Vec2(0.5f, 0.5f), Vec2(0.5f, 0.6f), 2, size);
    addButton(confirmText, Vec2(0.5f, 0.27f), true, kConfirmTag, &MessagePopup::confirmButtonPressed);
    addButton(closeText, Vec2(0.5f, 0.12f), false, kCloseTag, &MessagePopup::closeButtonPressed);
}

void MessagePopup::buildLargeTime(const Content& c) {
    const std::string& title = c.title;
    const std::string& text = c.text;
    const std::string& closeText = c.button;
    const std::string& confirmText = c.confirmButton;
    int32_t endTime = c.endTime;
    Size w = winSize();
    // An empty confirm caption means a popup with the close button only.
    bool withConfirm = !confirmText.empty();
    addDimmer();
    addBox("UI_locked_box.png", Vec2(w.width / 2, w.height / 2));
    addTitle(title, 0.9f, Vec2(0.5f, 0.88f));
    addBody(text, convSize(170, 0), Vec2(0.5f, 0.5f), Vec2(0.5f, 0.7f));

    // With a confirm button at 0.25 the picture moves up from 0.3 to 0.4 to leave it room.
    float pictureY = withConfirm ? 0.4f : 0.3f;
    timeLabel = Label::create("", "Arial-BoldMT", conv(20));
    timeLabel->setColor(kMoneyPink);
    if (Sprite* work = addPicture("UI_work.png", box_.get(), Vec2(0.5f, 0.0f), Vec2(0.5f, pictureY), 2)) {
        timeLabel->setPosition(at(work, 0.6f, 0.5f));
        work->addChild(timeLabel, 1);
    } else {
        // Without its picture the countdown still shows where the picture's middle would be.
        timeLabel->setPosition(at(box_.get(), 0.5f, pictureY + 0.1f));
        box_->addChild(timeLabel, 2);
    }
    addButton(closeText, Vec2(0.5f, 0.12f), false, kCloseTag, &MessagePopup::closeButtonPressed);
    if (withConfirm)
        addButton(confirmText, Vec2(0.5f, 0.25f), false, kConfirmTag, &MessagePopup::confirmButtonPressed);

    countdownEnd = endTime;
    // Fills the label at once; the first scheduled tick comes only after half a second and the
    // label would be blank until then. countdownEnd must be set before this call.
    updateTimeLabel();
    // Ticking twice a second keeps a change of second from showing more than about half a second
    // late. The timer runs on past the end, showing zeros, until an answer or hide stops it.
    schedule([this](float dt) { tick(dt); }, kTickKey, 0.5f);
}

void MessagePopup::buildQuitConfirm(const Content& c) {
    (void)c;
    // Takes nothing from the content: all captions are fixed localised strings. Its buttons use
    // the quit handlers, so the owner gets different calls than for an ordinary close or confirm.
    Size w = winSize();
    addDimmer();
    addBox("UI_popup.png", Vec2(w.width / 2, w.height / 2));
    addTitle(localised("Close"), 0.9f, Vec2(0.5f, 0.87f));
    addBody(localised("Bogof_Exit_Title"), convSize(180, 0), Vec2(0.5f, 0.5f), Vec2(0.5f, 0.65f));
    addButton(localised("No"), Vec2(0.5f, 0.175f), false, kCloseTag, &MessagePopup::quitCancelButtonPressed);
    addButton(localised("Yes"), Vec2(0.5f, 0.3625f), true, kConfirmTag,
              &MessagePopup::quitConfirmButtonPressed);
}

void MessagePopup::buildReward(const Content& c) {
    const std::string& title = c.title;
    const std::string& text = c.text;
    const std::string& button = c.button;
    int amount = c.amount;
    engine::logLine("CREATE REWARD POPUP");
    Size w = winSize();
    addDimmer();
    addBox("UI_locked_box.png", Vec2(w.width / 2, w.height / 2));
    addTitle(title, 0.9f, Vec2(0.5f, 0.88f));
    addBodyWithTwoLineRule(text, 190, Vec2(0.5f, 0.6f), Vec2(0.5f, 0.7f), Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f),
                           Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f));
    auto coins = Sprite::create("shop_coins.png");
    Vec2 coinAt = at(box_.get(), 0.37f, 0.3f);
    coins->setPosition(coinAt);
    box_->addChild(coins, 0);
    auto amountLabel = Label::create(GameApp::addCommaToNumberString(amount), "Arial-BoldMT", conv(20),
                                     convSize(100, 0), engine::TextHAlignment::Left);
    amountLabel->setColor(kWhite);
    amountLabel->setAnchorPoint({0.0f, 0.5f});
    // Measured from the middle of the coins: with a picture 40 wide centred at 100 its right edge
    // is at 120 and the number starts at 136. The left-centre anchor makes longer amounts grow to
    // the right, away from the coins.
    amountLabel->setPosition(coinAt.x + 0.9f * coins->getContentSize().width, coinAt.y);
    box_->addChild(amountLabel, 900);
    addButton(button, Vec2(0.5f, 0.14f), false, kCloseTag, &MessagePopup::closeButtonPressed);
}

// The two new-shops popups differ only in where things sit; "onlyA" positions apply when the
// city opens a single shop.
struct MessagePopup::NewShopsLayout {
    const char* box;
    float titleY;
    float pictureAOnlyY, pictureAPairY, pictureBY;
    float bodyBoxFraction;  // body width as a fraction of the box, or 0 to use bodyWidth
    float bodyWidth;        // in 480-wide points
    float bodyOnlyY, bodyPairY;
    float bodySize;
};

void MessagePopup::buildNewShops(const Content& c) {
    // Values are matched to the struct's fields by position, so a field added or moved there has
    // to be added or moved in both layouts. Here the body takes 0.9 of the box's width, and
    // bodyWidth is unused.
    static const NewShopsLayout layout{
        "UI_locked_box.png", 0.88f, 0.25f, 0.17f, 0.35f, 0.9f, 0, 0.65f, 0.7f, 14.0f};
    buildNewShopsWith(c, layout);
}

void MessagePopup::buildLargeNewShops(const Content& c) {
    // The fraction is 0 here, which selects the width of 295 points instead.
    static const NewShopsLayout layout{
        "UI_Intro_Tall.png", 0.91f, 0.25f, 0.23f, 0.43f, 0, 295, 0.65f, 0.72f, 13.0f};
    buildNewShopsWith(c, layout);
}

void MessagePopup::buildNewShopsWith(const Content& c, const NewShopsLayout& layout) {
    Size w = winSize();
    // The missing second name, not a missing file, selects the single-shop layout.
    bool onlyA = c.pictureB.empty();
    addDimmer();
    addBox(layout.box, Vec2(w.width / 2, w.height / 2));
    addTitle(c.title, 0.9f, Vec2(0.5f, layout.titleY));
    // The pictures are added before the body so that addBody knows the floor while it chooses the
    // text size and position. For an empty second name addPicture returns null and the floor comes
    // from the first picture alone.
    setBodyFloor({addPicture(c.pictureA, box_.get(), Vec2(0.5f, 0.0f),
                             Vec2(0.5f, onlyA ? layout.pictureAOnlyY : layout.pictureAPairY), 2),
                  addPicture(c.pictureB, box_.get(), Vec2(0.5f, 0.0f), Vec2(0.5f, layout.pictureBY), 2)});
    Size bodyBox = layout.bodyBoxFraction > 0 ? Size(layout.bodyBoxFraction * box_->getContentSize().width, 0)
                                              : convSize(layout.bodyWidth, 0);
    addBody(c.text, bodyBox, Vec2(0.5f, 0.5f), Vec2(0.5f, onlyA ? layout.bodyOnlyY : layout.bodyPairY), 2,
            layout.bodySize);
    addButton(c.button, Vec2(0.5f, 0.12f), false, kCloseTag, &MessagePopup::closeButtonPressed);
}

void MessagePopup::buildStopWorking(const Content& c) {
    const Job* job = c.job;
    Size w = winSize();
    addDimmer();
    addBox("UI_locked_box.png", Vec2(w.width / 2, w.height / 2));
    Size bs = box_->getContentSize();
    int language = deviceLanguage();

    std::string question = localised("stop_shift_text");
    const std::string placeholder = "[%job]";
    size_t p = question.find(placeholder);
    // Only the first placeholder is replaced. Without a job the name becomes empty, and without a
    // placeholder the text is shown unchanged and the omission logged.
    if (p != std::string::npos)
        question.replace(p, placeholder.size(), job ? job->shopName : std::string());
    else
        engine::logLine("#MESSAGE_POPUP: 'stop_shift_text' has no [%job] placeholder");
    // The mark is added here, so the localised string must not end with one.
    question += "?";
    auto questionLabel =
        Label::create(question, "Arial-BoldMT", conv(language == 4 || language == 11 ? 16 : 18),
                      Size(0.86f * bs.width, 0.4f * bs.height), engine::TextHAlignment::Center,
                      engine::TextVAlignment::Center);
    questionLabel->setPosition(at(box_.get(), 0.5f, 0.75f));
    addShadowedLabel(box_.get(), questionLabel, 2);

    // Caption and value share a line: the caption starts where its box starts, the value ends
    // where its box ends. A value too long for the space between is moved right, never over
    // the caption.
    auto row = [&](const char* captionKey, const std::string& value, float y) {
        std::string captionText = localised(captionKey);
        Size rowBox = convSize(240, 40);
        auto caption = Label::create(captionText, "Arial-BoldMT", conv(16), rowBox,
                                     engine::TextHAlignment::Left, engine::TextVAlignment::Center);
        caption->setPosition(at(box_.get(), 0.675f, y));
        addShadowedLabel(box_.get(), caption, 2);
        // The caption's box is far wider than its words, so the end of the words is computed: left
        // edge of the box plus the measured text width. The value must stay clear of this point,
        // not of the box.
        float captionEnd =
            caption->getPosition().x - rowBox.width / 2 + textWidth(captionText, "Arial-BoldMT", conv(16));
        float gap = conv(10);
        float rightLimit = bs.width - conv(14);  // inside the frame
        float valueSize = conv(16);
        float width = textWidth(value, "Arial-BoldMT", valueSize);
        float room = rightLimit - (captionEnd + gap);
        if (width > room && room > 0) {
            // Shrinks in proportion: a value 125 wide in a room of 100 goes from size 16 to 12.8.
            // It is then measured again, because the steps below need the real width.
            valueSize *= room / width;
            width = textWidth(value, "Arial-BoldMT", valueSize);
        }
        auto valueLabel = Label::create(value, "Arial-BoldMT", valueSize, rowBox,
                                        engine::TextHAlignment::Right, engine::TextVAlignment::Center);
        Vec2 valueAt = at(box_.get(), 0.325f, y);
        // The value is right-aligned, so its words start at the right edge of its box less their
        // width. If that is too far left, the whole box moves right by the shortfall, and the next
        // line stops it at the frame.
        float valueStart = valueAt.x + rowBox.width / 2 - width;
        if (valueStart < captionEnd + gap) valueAt.x += captionEnd + gap - valueStart;
        if (valueAt.x + rowBox.width / 2 > rightLimit) valueAt.x = rightLimit - rowBox.width / 2;
        valueLabel->setPosition(valueAt);
        addShadowedLabel(box_.get(), valueLabel, 2);
    };
    row("Wage", job ? std::to_string(job->wage) : "0", 0.54f);
    auto coins = Sprite::create("shop_coins.png");
    coins->setPosition(at(box_.get(), 0.68f, 0.6f));
    box_->addChild(coins, 0);
    // The shift's length is the difference between the job's two times; without a job the value
    // stays empty.
    row("Shift", job ? shiftLengthText(job->endTime - job->startTime) : "", 0.4f);

    addButton(localised("No"), Vec2(0.5f, 0.12f), false, kCloseTag, &MessagePopup::closeButtonPressed);
    addButton(localised("Yes"), Vec2(0.5f, 0.25f), false, kConfirmTag, &MessagePopup::confirmButtonPressed);
}

void MessagePopup::buildLoading(const Content& c) {
    const std::string& title = c.title;
    const std::string& text = c.text;
    bool withCloseButton = c.withCloseButton;
    Size w = winSize();
    addDimmer();
    addBox("UI_locked_box.png", Vec2(w.width / 2, w.height / 2));
    addTitle(title, 0.9f, Vec2(0.5f, 0.88f));
    addBody(text, convSize(180, 0), Vec2(0.5f, 0.5f), Vec2(0.5f, 0.6f));

    auto spinner = Sprite::create("UI_spinner.png");
    spinner->setPosition(at(box_.get(), 0.5f, 0.27f));
    box_->addChild(spinner, 3);
    Sprite* turning = spinner.get();
    // A step of 45 degrees every tenth of a second gives a full turn in eight steps, 0.8 seconds.
    // The lambda keeps a plain pointer because the action runs on that same sprite, which should
    // not hold a reference to itself.
    spinner->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(0.1f),
        engine::CallFunc::create([turning] { turning->setRotation(turning->getRotation() - 45.0f); }))));

    if (!withCloseButton) return;
    MenuItem* back = addButton(localised("Back"), Vec2(0.5f, 0.12f), false, kCloseTag,
                               &MessagePopup::closeButtonPressed, nullptr, 3);
    // The cast holds because addButton puts each item directly into its own menu. Hiding and
    // disabling that menu, not just the item, keeps the unseen button from taking touches.
    delayedMenu = RefPtr<Menu>(static_cast<Menu*>(back->getParent()));
    // Lets the grey set on the menu reach the button inside it, and later the white from
    // enableDelayedMenu.
    delayedMenu->setCascadeColorEnabled(true);
    delayedMenu->setColor(kDisabledGrey);
    delayedMenu->setVisible(false);
    delayedMenu->setEnabled(false);
    // The way out appears after ten seconds of waiting. An answer or hide before then cancels it
    // through stopScheduled.
    schedule([this](float) { enableDelayedMenu(); }, kDelayedMenuKey, 10.0f);
}

void MessagePopup::buildPackButton(int index, const PackOffer& offer, Node* frame, Vec2 where,
                                   const std::string& picture, Vec2 coinAt, Vec2 tagAt) {
    int language = deviceLanguage();
    auto item = MenuItemSprite::create(Sprite::create(picture));
    // The tag carries the pack's index to confirmButtonPressed, which subtracts the base again, so
    // the indexes in use have to stay within kPackTagBase to kPackTagLast.
    item->setTag(kPackTagBase + index);
    item->setCallback([this](MenuItem* sender) { confirmButtonPressed(sender); });
    Node* button = item.get();
    Size bs = button->getContentSize();

    auto coins = Sprite::create("shop_coins.png");
    Vec2 coinPos = at(button, coinAt.x, coinAt.y);
    coins->setPosition(coinPos);
    button->addChild(coins, 1);

    int reward = offer.reward;
    engine::log("#DBG_IAP: iap reward is %d", reward);
    // A reward of zero or less leaves the number blank while the coins stay.
    auto amount = Label::create(reward > 0 ? GameApp::addCommaToNumberString(reward) : "", "Arial-BoldMT",
                                conv(16), convSize(100, 0), engine::TextHAlignment::Left);
    amount->setColor(kBlack);
    amount->setAnchorPoint({0.0f, 0.5f});
    amount->setPosition(coinPos.x + 0.95f * coins->getContentSize().width, coinPos.y);
    button->addChild(amount, 2);

    std::string price = offer.localPrice;
    engine::log("#DBG_IAP: iap local price is '%s'", price.c_str());
    // "na" counts as no price, and then the card shows no price tag at all.
    if (price == "na") price.clear();
    if (!price.empty()) {
        auto priceTag = Sprite::create("iap_price_tag.png");
        float tagX = isLongTextLanguage(language) && tagAt.x > 0.5f ? 0.28f : tagAt.x;
        // The tag stays on its card, clear of the card's border.
        Size ts = priceTag->getContentSize();
        Vec2 tagPos = at(button, tagX, tagAt.y);
        float margin = conv(4);
        // On a card 100 wide with a tag 60 wide and a margin of 4 the centre may lie between 34
        // and 66, so a wish for 72 becomes 66. The std::max keeps the upper bound from falling
        // below the lower one when the tag is wider than the card, which std::clamp does not
        // allow.
        tagPos.x = std::clamp(tagPos.x, ts.width / 2 + margin,
                              std::max(ts.width / 2 + margin, bs.width - ts.width / 2 - margin));
        tagPos.y = std::clamp(tagPos.y, ts.height / 2 + margin,
                              std::max(ts.height / 2 + margin, bs.height - ts.height / 2 - margin));
        priceTag->setPosition(tagPos);
        button->addChild(priceTag, 1);
        auto priceLabel = Label::create(price, "Arial-BoldMT", conv(16));
        // A long price shrinks into the tag's room right of its hole.
        fitLabelFontSize(priceLabel.get(), conv(16), 0.72f * ts.width);
        priceLabel->setColor(kWhite);
        priceLabel->setPosition(at(priceTag.get(), 0.6f, 0.5f));
        addShadowedLabel(priceTag.get(), priceLabel, 2);
    }

    // Without a frame, `where` is taken as a ready position instead of as fractions, and the menu
    // becomes the popup's last child. buildIAPPrompt depends on that to find it. The product name
    // is skipped on this path.
    if (!frame) {
        auto menu = Menu::create({item});
        menu->setPosition(where);
        addChild(menu, 3);
        return;
    }
    if (tagAt.y < 0.2f) {
        // The single offer shows no product name.
    } else {
        // The keys count from 1: index 0 reads IAP_ProductName1. An empty translation adds no
        // label.
        std::string key = "IAP_ProductName" + std::to_string(index + 1);
        engine::log("#DBG_IAP: product title stream is '%s'", key.c_str());
        std::string name = localised(key);
        engine::log("#DBG_IAP: product title is '%s'", name.c_str());
        if (!name.empty()) {
            RefPtr<Label> nameLabel =
                isLongTextLanguage(language)
                    ? Label::create(name, "Arial-BoldMT", conv(13), Size(0.9f * bs.width, 0))
                    : Label::create(name, "Arial-BoldMT", conv(16));
            // Here the name stays on one line and shrinks to the card, while the long-text
            // languages get a smaller size that may wrap.
            if (!isLongTextLanguage(language)) fitLabelFontSize(nameLabel.get(), conv(16), 0.84f * bs.width);
            nameLabel->setColor(kWhite);
            nameLabel->setPosition(at(button, 0.5f, 0.11f));
            addShadowedLabel(button, nameLabel, 2);
        }
    }
    auto menu = Menu::create({item});
    menu->setPosition(at(frame, where.x, where.y));
    frame->addChild(menu, 3);
}

void MessagePopup::addBackButton() {
    Size w = winSize();
    auto item = MenuItemSprite::create(Sprite::create("UI_Back.png"), Sprite::create("UI_Back_selected.png"));
    item->setTag(kCloseTag);
    // Anchored at its top left corner, so the offsets below are the distances from the window's
    // left and top edges.
    item->setAnchorPoint({0.0f, 1.0f});
    item->setCallback([this](MenuItem* sender) { closeButtonPressed(sender); });
    auto menu = Menu::create({item});
    menu->setPosition(conv(5), w.height - conv(10));
    addChild(menu, 10);
}

void MessagePopup::buildIAPPrompt(const Content& c) {
    int n = c.offer;
    const std::vector<PackOffer>& packs = c.packs;
    auto offerAt = [&packs](int i) {
        // An index past the end gives a default offer, so the page always shows its three cards,
        // however few packs were passed.
        return i < static_cast<int>(packs.size()) ? packs[static_cast<size_t>(i)] : PackOffer{};
    };
    Size w = winSize();

    // Offer 0 is the full page with three cards and the video button; other numbers show a single
    // pack in a popup box.
    if (n == 0) {
        auto background = Sprite::create("iap_background.png");
        if (engine::Texture* t = background->getTexture()) {
            // Repeat is switched on before the rectangle is set to the window's size, so a window
            // larger than the picture is tiled rather than showing stretched edges.
            t->setAntiAliasTexParameters();
            t->setRepeat(true);
        }
        background->setTextureRect(engine::Rect(0, 0, w.width, w.height));
        background->setAnchorPoint({0.0f, 0.0f});
        background->setPosition(0, 0);
        addChild(background, 0);

        addBox("iap_border.png", Vec2(w.width * 0.5f, w.height * 0.49f));
        Size fs = box_->getContentSize();
        std::string titleKey = "IAP_Prompt_Title_" + std::to_string(n);
        auto title = Label::create(localised(titleKey), "Arial-BoldMT", conv(25), convSize(400, 0));
        title->setColor(kWhite);
        title->setPosition(at(box_.get(), 0.5f, 0.93f));
        title_ = title.get();
        addShadowedLabel(box_.get(), title, 2);
        // One line that shrinks to the frame: wrapped, it would climb into the title.
        auto bulk = Label::create(localised("IAP_Prompt_BulkBuyText"), "Arial-BoldMT", conv(18));
        fitLabelFontSize(bulk.get(), conv(18), 0.9f * fs.width);
        bulk->setColor(kWhite);
        bulk->setPosition(at(box_.get(), 0.5f, 0.82f));
        addShadowedLabel(box_.get(), bulk, 2);

        const char* pictures[3] = {"iap_small_button.png", "iap_medium_button.png", "iap_large_button.png"};
        const float xs[3] = {0.18f, 0.5f, 0.82f};
        for (int i = 0; i < 3; ++i)
            buildPackButton(i, offerAt(i), box_.get(), Vec2(xs[i], 0.4f), pictures[i], Vec2(0.13f, 0.9f),
                            Vec2(0.72f, 0.24f));

        // The video button lives on the background, below the frame.
        auto video = MenuItemSprite::create(Sprite::create("UI_Button_Long.png"),
                                            Sprite::create("UI_Button_Long_selected.png"));
        video->setCallback([this](MenuItem* sender) { adColonyButtonPressed(sender); });
        Size vs = video->getContentSize();
        auto caption = Label::create(localised("Ad_Colony_Show_Video"), "Arial-BoldMT", conv(20));
        caption->setColor(kWhite);
        caption->setPosition(vs.width / 2, vs.height / 2);
        addShadowedLabel(video.get(), caption, 1);
        // On a short window the frame would reach down over the button: it shrinks from its
        // top edge until its bottom clears the button.
        float videoY = 0.08f * w.height;
        // Example with a point equal to one unit: window 320 high, frame 300 high, button 40 high.
        // The frame's top is 306.8 and the button's cleared top 47.6, so room is 259.2, the scale
        // 0.864 and the new centre 177.2. The top edge stays put and the bottom lands on 47.6. The
        // cards are children of the frame and shrink with it.
        float frameTop = box_->getPositionY() + fs.height / 2;
        float room = frameTop - (videoY + vs.height / 2 + conv(2));
        if (room < fs.height && room > 0) {
            box_->setScale(room / fs.height);
            box_->setPositionY(frameTop - room / 2);
        }
        auto videoMenu = Menu::create({video});
        videoMenu->setPosition(0.5f * w.width, videoY);
        addChild(videoMenu, 10);
        addBackButton();
        return;
    }

    addDimmer();
    addBox("UI_locked_box.png", Vec2(w.width * 0.5f, w.height * 0.52f));
    std::string titleKey =
        n == 3 ? std::string("Item_Buy_No_Cash_Title") : "IAP_Prompt_Title_" + std::to_string(n);
    addTitle(localised(titleKey), 0.9f, Vec2(0.5f, 0.88f));
    // The position is computed in the box's coordinates although the menu is first added to the
    // popup, so it is right only after the move below.
    buildPackButton(0, offerAt(0), nullptr, at(box_.get(), 0.5f, 0.5f), "iap_popup_button.png",
                    Vec2(0.13f, 0.87f), Vec2(0.7f, 0.08f));
    // The offer's menu belongs on the box, like every other button.
    if (Node* offerMenu = getChildren().empty() ? nullptr : getChildren().back().get()) {
        // Holds the menu while it has no parent; without this reference removeChild could destroy
        // it. The menu was found as the last child, so nothing may be added to the popup between
        // building the offer and this move.
        RefPtr<Node> keep(offerMenu);
        removeChild(offerMenu, false);
        box_->addChild(keep, 3);
    }
    int language = deviceLanguage();
    float moreSize = language == 6 ? 13.0f : language == 11 ? 12.0f : 16.0f;
    // Goes through confirmButtonPressed, where its tag turns the press into a request for the
    // three-card page.
    addButton(localised("IAP_Prompt_MoreOptions"), Vec2(0.5f, 0.15f), false, kMoreOptionsTag,
              &MessagePopup::confirmButtonPressed, nullptr, 3, "UI_Button_floating.png",
              "UI_Button_floating_selected.png", moreSize);
    addBackButton();
    auto girlLeft = Sprite::create("settings_girl_02.png");
    girlLeft->setAnchorPoint({0.5f, 0.0f});
    girlLeft->setPosition(w.width * 0.267f, 0);
    addChild(girlLeft, 10);
    auto girlRight = Sprite::create("settings_girl_01.png");
    girlRight->setAnchorPoint({0.5f, 0.0f});
    girlRight->setPosition(w.width * 0.733f, 0);
    addChild(girlRight, 10);
}

// --- running ------------------------------------------------------------------------------------

void MessagePopup::tick(float dt) {
    (void)dt;
    updateTimeLabel();
}

void MessagePopup::updateTimeLabel() {
    if (!timeLabel) return;
    // Widened to 64 bits before the subtraction, so a far-off or negative end time cannot overflow
    // 32 bits.
    int64_t r = static_cast<int64_t>(countdownEnd) - engine::Clock::current().nowSeconds();
    timeLabel->setString(countdownText(r));
}

void MessagePopup::enableDelayedMenu() {
    if (!delayedMenu) return;
    delayedMenu->setEnabled(true);
    delayedMenu->setVisible(true);
    delayedMenu->setColor(kWhite);
}

void MessagePopup::stopScheduled() {
    // Cancels the countdown and the delayed Back button together. Each answer does this first, so
    // no timer fires while the owner is reacting.
    unscheduleAllCallbacks();
}

void MessagePopup::hide() {
    stopScheduled();
    // Cleared first: a press that still arrives after this finds no owner and has nobody to answer
    // to.
    owner = nullptr;
    timeLabel = nullptr;
    delayedMenu = nullptr;
    box_ = nullptr;
    // A plain pointer to a label inside the box, so it is reset before the children are removed.
    title_ = nullptr;
    removeAllChildren(false);
}

// --- answers ------------------------------------------------------------------------------------

void MessagePopup::closeButtonPressed(Node* sender) {
    (void)sender;
    RefPtr<MessagePopup> self(this);  // the owner's answer removes this popup
    // Close reports no tag; what closing means for the popup on screen is left to the owner.
    stopScheduled();
    if (owner) owner->popupCloseButtonPressed();
}

void MessagePopup::confirmButtonPressed(Node* sender) {
    RefPtr<MessagePopup> self(this);
    stopScheduled();
    // Read once into a local, since the calls below may make the owner replace this popup and hide
    // clears the field.
    TrendoraLayer* to = owner;
    if (!to) return;
    // A press without a sender counts as tag 0. A tag that is neither "more options" nor in the
    // pack range ends as a plain confirm.
    int t = sender ? sender->getTag() : 0;
    if (t == kMoreOptionsTag) {
        to->showIAPPromptPopup(0);
        return;
    }
    if (t >= kPackTagBase && t <= kPackTagLast) {
        // Back to a zero-based index: the third card carries kPackTagBase + 2 and reports 2.
        to->popupPackChosen(t - kPackTagBase);
        return;
    }
    to->popupConfirmButtonPressed();
}

void MessagePopup::quitConfirmButtonPressed(Node* sender) {
    (void)sender;
    RefPtr<MessagePopup> self(this);
    stopScheduled();
    // The quit request goes out before the owner is told, so the owner's reaction must not be
    // needed for quitting.
    UtilityHandler::quitGame();
    if (owner) owner->quitConfirmButtonPressed();
}

void MessagePopup::quitCancelButtonPressed(Node* sender) {
    (void)sender;
    RefPtr<MessagePopup> self(this);
    stopScheduled();
    // A separate answer from popupCloseButtonPressed, so the owner can tell a cancelled quit from
    // an ordinary close.
    if (owner) owner->quitCloseButtonPressed();
}

void MessagePopup::adColonyButtonPressed(Node* sender) {
    (void)sender;
    RefPtr<MessagePopup> self(this);
    stopScheduled();
    // True ends the handling here and leaves the popup up. Otherwise the owner is asked to show a
    // message with the no-internet text.
    if (GameApp::userChoseShowAdColonyVideo()) return;
    if (!owner) return;
    std::string title = localised("Aarki_Fail_Title");
    std::string text = localised("No_Internet");
    std::string ok = localised("OK");
    owner->showLargeMessagePopup(title, text, ok);
}

const MessagePopup::KindEntry* MessagePopup::entryFor(Kind kind) {
    // Every kind the screens can show: its name (dump-state, the scene inspector), its builder,
    // and whether the screen under it waits for its answer.
    static const KindEntry kinds[] = {
        {Kind::Message, "Message", &MessagePopup::buildMessage, false},
        {Kind::LargeMessage, "LargeMessage", &MessagePopup::buildLargeMessage, false},
        {Kind::LargeSprite, "LargeSprite", &MessagePopup::buildLargeSprite, false},
        {Kind::LargeConfirm, "LargeConfirm", &MessagePopup::buildLargeConfirm, false},
        {Kind::LargeTime, "LargeTime", &MessagePopup::buildLargeTime, false},
        {Kind::QuitConfirm, "QuitConfirm", &MessagePopup::buildQuitConfirm, true},
        {Kind::Reward, "Reward", &MessagePopup::buildReward, true},
        {Kind::NewShops, "NewShops", &MessagePopup::buildNewShops, false},
        {Kind::LargeNewShops, "LargeNewShops", &MessagePopup::buildLargeNewShops, false},
        {Kind::StopWorking, "StopWorking", &MessagePopup::buildStopWorking, false},
        {Kind::Loading, "Loading", &MessagePopup::buildLoading, false},
        {Kind::IAPPrompt, "IAPPrompt", &MessagePopup::buildIAPPrompt, true},
    };
    // A kind without a row gives null: build then logs and shows nothing, kindName says "None" and
    // holdsInput is false. A new kind therefore needs its row as well as its enum value.
    for (const KindEntry& entry : kinds)
        if (entry.kind == kind) return &entry;
    return nullptr;
}

void MessagePopup::build(Kind kind, const Content& content) {
    const KindEntry* entry = entryFor(kind);
    if (!entry) {
        engine::log("#MESSAGE_POPUP: no popup of kind %d", static_cast<int>(kind));
        return;
    }
    // Set only for a known kind, so a failed build leaves the previous value in place.
    kind_ = kind;
    (this->*entry->build)(content);
    // Has to follow the builder, because the room under the text is known only when all buttons
    // and pictures are in the box.
    centreLoneBodyAboveTheFloor();
}

bool MessagePopup::holdsInput(Kind kind) {
    const KindEntry* entry = entryFor(kind);
    // An unknown kind never blocks the screen under it.
    return entry && entry->holdsInput;
}

const char* MessagePopup::kindName(Kind kind) {
    const KindEntry* entry = entryFor(kind);
    return entry ? entry->name : "None";
}
