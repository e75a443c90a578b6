#pragma once
// Keyboard text entry. A text field is a TextInput; attaching it gives it the keyboard focus
// (one at a time), and the platform then delivers typed text and backspaces to it instead of
// treating Backspace as the back key. The desktop runner starts SDL text input while a field is
// attached; a phone host would show its on-screen keyboard.
#include <functional>
#include <string>

namespace engine {

class TextInput {
  public:
    virtual ~TextInput();

    // Typed or pasted UTF-8 text; "\n" when Return is pressed.
    virtual void insertText(const std::string& utf8) = 0;
    // Backspace: remove the character (code point) before the caret.
    virtual void deleteBackward() = 0;

    // Refusing keeps the current focus.
    virtual bool canAttachWithIME() { return true; }
    virtual bool canDetachWithIME() { return true; }
    virtual void didAttachWithIME() {}
    virtual void didDetachWithIME() {}

    bool attachWithIME();
    bool detachWithIME();
    bool isAttachedWithIME() const;
};

class TextInputManager {
  public:
    static TextInputManager& getInstance();

    // Gives `input` the focus (detaching the previous one). False when either side refuses.
    bool attach(TextInput* input);
    bool detach(TextInput* input);
    // Drops the focus without asking (the field is being destroyed).
    void forget(TextInput* input);
    TextInput* focused() const { return focused_; }
    bool hasFocus() const { return focused_ != nullptr; }

    // Platform side: deliver keyboard input to the focused field. False when none has focus.
    bool insertText(const std::string& utf8);
    bool deleteBackward();

    // Called with true/false as a field gains or loses the focus (the runner starts or stops
    // platform text input here).
    void setFocusListener(std::function<void(bool)> listener) { listener_ = std::move(listener); }

  private:
    TextInputManager() = default;
    TextInput* focused_ = nullptr;
    std::function<void(bool)> listener_;
};

}  // namespace engine
