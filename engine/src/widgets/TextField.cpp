/*
 * Turns a label into a single line of editable text with a placeholder and a blinking caret. The
 * typed text lives in input_, and each change to it ends in a relayout; while it is empty the
 * placeholder colour is used. Input passes through insertText and deleteBackward, where the
 * delegate may refuse it by returning true. Attaching to the keyboard starts the caret's blink
 * timer and detaching stops it.
 */
#include "engine/TextField.h"

#include <algorithm>

#include "engine/DrawUtils.h"

namespace engine {

namespace {
// Keeps what a single line can show: control characters (tabs, stray returns) are dropped.
std::string printable(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    // Works byte by byte, yet keeps UTF-8 whole, as the bytes of longer characters are 0x80 or
    // above. Without the cast a signed char would make them negative and drop them.
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) out.push_back(c);
    return out;
}
}  // namespace

TextField::TextField() = default;

TextField::~TextField() {
    TextInputManager::getInstance().forget(this);
}

RefPtr<TextField> TextField::create(const std::string& placeholder, const std::string& fontName,
                                    float fontSize, Size dimensions, TextHAlignment hAlign,
                                    TextVAlignment vAlign) {
    RefPtr<TextField> field(new TextField());
    if (!field->initWithPlaceholder(placeholder, fontName, fontSize, dimensions, hAlign, vAlign))
        return nullptr;
    return field;
}

bool TextField::initWithPlaceholder(const std::string& placeholder, const std::string& fontName,
                                    float fontSize, Size dimensions, TextHAlignment hAlign,
                                    TextVAlignment vAlign) {
    // Set before the label is initialised with an empty text, the state in which the placeholder
    // matters.
    placeholder_ = placeholder;
    return initWithString("", fontName, fontSize, dimensions, hAlign, vAlign);
}

// Filters like typed input but does not ask the delegate. A newline is simply dropped here: "ab",
// newline, "cd" becomes "abcd".
void TextField::setString(const std::string& text) {
    std::string clean = printable(text);
    if (clean == input_) return;
    input_ = std::move(clean);
    relayout();
}

size_t TextField::getCharCount() const {
    return utf8Length(input_);
}

void TextField::setPlaceholder(const std::string& text) {
    if (text == placeholder_) return;
    placeholder_ = text;
    // With typed text present the placeholder is not in use, so no new layout is needed.
    if (input_.empty()) relayout();
}

Color3B TextField::displayedTextColor() const {
    return input_.empty() ? placeholderColor_ : Label::displayedTextColor();
}

void TextField::insertText(const std::string& utf8) {
    RefPtr<Node> keep(this);  // a delegate may remove the field
    const size_t newline = utf8.find('\n');
    // Text after the first newline is discarded: "ab", newline, "cd" inserts "ab" and then acts as
    // Return. Without a newline, substr takes the whole string.
    const std::string text = printable(std::string_view(utf8).substr(0, newline));
    if (!text.empty()) {
        // A refusal here also skips the Return that may follow in the same input.
        if (delegate_ && delegate_->onTextFieldInsertText(this, text.data(), text.size())) return;
        input_ += text;
        relayout();
    }
    if (newline == std::string::npos) return;
    // Return: the delegate may keep the keyboard open by refusing.
    if (delegate_ && delegate_->onTextFieldInsertText(this, "\n", 1)) return;
    detachWithIME();
}

void TextField::deleteBackward() {
    if (input_.empty()) return;
    RefPtr<Node> keep(this);
    // A byte offset, so a character of several bytes goes as a whole: in "café", five bytes long,
    // it is 3.
    const size_t start = utf8LastCharStart(input_);
    // A copy, so the bytes handed to the delegate stay valid even if it changes input_ during the
    // call.
    const std::string removed = input_.substr(start);
    if (delegate_ && delegate_->onTextFieldDeleteBackward(this, removed.data(), removed.size())) return;
    // Erasing from past the end would throw std::out_of_range; an offset equal to the size erases
    // nothing.
    if (start > input_.size()) return;  // the delegate shortened the text itself
    input_.erase(start);
    relayout();
}

bool TextField::canAttachWithIME() {
    // True from the delegate means refusal; without a delegate the answer is yes.
    return !(delegate_ && delegate_->onTextFieldAttachWithIME(this));
}

bool TextField::canDetachWithIME() {
    return !(delegate_ && delegate_->onTextFieldDetachWithIME(this));
}

void TextField::didAttachWithIME() {
    caretLit_ = true;
    // The caret starts lit and flips at each interval. The callback uses this field, so
    // didDetachWithIME must cancel it under the same key.
    schedule([this](float) { caretLit_ = !caretLit_; }, "caret", kCaretBlinkSeconds);
}

void TextField::didDetachWithIME() {
    unschedule("caret");
    caretLit_ = false;
}

Rect TextField::caretRect() const {
    const float scale = getRenderScale();
    const Font* font = getFont();
    const float h = font ? static_cast<float>(font->height()) / scale : getFontSize();
    // A twelfth of the font size, so size 24 gives 2, but at least 1 so that small text keeps a
    // visible caret.
    const float w = std::max(1.0f, getFontSize() / 12.0f);
    const TextLayout& layout = getLayout();
    const float boxW = getContentSize().width;
    float x = 0, top = getContentSize().height;
    if (input_.empty() || layout.lines.empty()) {
        // Where the first typed character will appear.
        const TextHAlignment a = getHorizontalAlignment();
        x = a == TextHAlignment::Center ? boxW / 2 : a == TextHAlignment::Right ? boxW : 0;
        if (!layout.lines.empty()) top -= layout.lines.front().y / scale;
    } else {
        const TextLine& last = layout.lines.back();
        x = (last.x + last.width) / scale;
        // Layout values are scaled and count down from the top, while the node's y goes up. With
        // height 40, scale 2 and a line at 10, the top is 40 - 5 = 35.
        top -= last.y / scale;
    }
    return Rect(x, top - h, w, h);
}

void TextField::draw(Renderer& renderer, const AffineTransform& transform) {
    Label::draw(renderer, transform);
    if (!isCaretShown()) return;
    // Asks Label directly, because this class's own version would give the placeholder colour
    // while the field is empty.
    const Color3B c = Label::displayedTextColor();
    fillRect(renderer, transform, caretRect(), Color4B{c.r, c.g, c.b, getDisplayedOpacity()});
}

void TextField::onExit() {
    // A field leaving the screen takes the keyboard with it.
    if (isAttachedWithIME()) {
        TextInputManager::getInstance().forget(this);
        // Stops the blink timer and puts the caret out before the label leaves the stage.
        didDetachWithIME();
    }
    Label::onExit();
}

}  // namespace engine
