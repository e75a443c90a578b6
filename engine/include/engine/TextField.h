#pragma once
// A single-line text input on a label. It shows its placeholder (in the placeholder colour)
// while empty. Typed text arrives through the keyboard focus (TextInput): attachWithIME() opens
// the keyboard for this field, detachWithIME() closes it; Return ("\n") closes it too.
//
// The delegate is asked before every change and may refuse it by answering true:
//   onTextFieldInsertText(field, text, len)     before text is appended (also "\n" for Return)
//   onTextFieldDeleteBackward(field, text, len)  before the last character is removed
//   onTextFieldAttachWithIME / DetachWithIME     before the keyboard opens / closes
// A delegate may change the field (setString) from inside these calls.
// While the field has the keyboard a caret blinks after the text (setCaretEnabled to hide it).
#include <cstddef>
#include <string>

#include "engine/Label.h"
#include "engine/TextInput.h"

namespace engine {

class TextField;

class TextFieldDelegate {
  public:
    virtual ~TextFieldDelegate() = default;
    virtual bool onTextFieldAttachWithIME(TextField* field) {
        (void)field;
        return false;
    }
    virtual bool onTextFieldDetachWithIME(TextField* field) {
        (void)field;
        return false;
    }
    virtual bool onTextFieldInsertText(TextField* field, const char* text, size_t len) {
        (void)field, (void)text, (void)len;
        return false;
    }
    virtual bool onTextFieldDeleteBackward(TextField* field, const char* text, size_t len) {
        (void)field, (void)text, (void)len;
        return false;
    }
};

class TextField : public Label, public TextInput {
  public:
    TextField();
    ~TextField() override;

    static RefPtr<TextField> create(const std::string& placeholder, const std::string& fontName,
                                    float fontSize, Size dimensions = {},
                                    TextHAlignment hAlign = TextHAlignment::Center,
                                    TextVAlignment vAlign = TextVAlignment::Top);
    bool initWithPlaceholder(const std::string& placeholder, const std::string& fontName, float fontSize,
                             Size dimensions, TextHAlignment hAlign, TextVAlignment vAlign);

    void setDelegate(TextFieldDelegate* delegate) { delegate_ = delegate; }  // not owned
    TextFieldDelegate* getDelegate() const { return delegate_; }

    // The typed text (not the placeholder). Setting it asks no delegate.
    void setString(const std::string& text) override;
    const std::string& getString() const override { return input_; }
    size_t getCharCount() const;
    // What the field shows (the placeholder while empty), for dump-tree and tap-node.
    const std::string& text() const override { return displayedString(); }

    void setPlaceholder(const std::string& text);
    const std::string& getPlaceholder() const { return placeholder_; }
    void setPlaceholderColor(Color3B c) { placeholderColor_ = c; }
    Color3B getPlaceholderColor() const { return placeholderColor_; }

    void setCaretEnabled(bool on) { caretEnabled_ = on; }
    bool isCaretEnabled() const { return caretEnabled_; }
    // Whether the caret is drawn right now (attached, enabled, in the lit half of its blink).
    bool isCaretShown() const { return caretEnabled_ && caretLit_ && isAttachedWithIME(); }
    // The caret's rectangle in the field's content space.
    Rect caretRect() const;

    // TextInput
    void insertText(const std::string& utf8) override;
    void deleteBackward() override;
    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    void didAttachWithIME() override;
    void didDetachWithIME() override;

    void draw(Renderer& renderer, const AffineTransform& transform) override;
    void onExit() override;

    static constexpr float kCaretBlinkSeconds = 0.5f;

  protected:
    const std::string& displayedString() const override { return input_.empty() ? placeholder_ : input_; }
    Color3B displayedTextColor() const override;

  private:
    TextFieldDelegate* delegate_ = nullptr;
    std::string input_;
    std::string placeholder_;
    Color3B placeholderColor_{166, 166, 166};
    bool caretEnabled_ = true;
    bool caretLit_ = false;
};

}  // namespace engine
