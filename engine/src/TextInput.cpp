/*
 * Keeps at most one text input focused and sends inserted text and backward deletes to it; without
 * a focused input those calls return false. Each TextInput goes through the one shared manager,
 * whose listener hears true after an attach and false once nothing is focused any more.
 */
#include "engine/TextInput.h"

namespace engine {

TextInput::~TextInput() {
    TextInputManager::getInstance().forget(this);
}

bool TextInput::attachWithIME() {
    return TextInputManager::getInstance().attach(this);
}
bool TextInput::detachWithIME() {
    return TextInputManager::getInstance().detach(this);
}
bool TextInput::isAttachedWithIME() const {
    return TextInputManager::getInstance().focused() == this;
}

TextInputManager& TextInputManager::getInstance() {
    static TextInputManager instance;
    return instance;
}

bool TextInputManager::attach(TextInput* input) {
    if (!input) return false;
    if (focused_ == input) return true;
    // Both inputs are asked before anything changes, so a refusal leaves the focus as it was. When
    // focus moves from one input to another, the listener gets only the final true.
    if (!input->canAttachWithIME()) return false;
    if (focused_) {
        if (!focused_->canDetachWithIME()) return false;
        TextInput* old = focused_;
        focused_ = nullptr;
        old->didDetachWithIME();
    }
    focused_ = input;
    input->didAttachWithIME();
    if (listener_) listener_(true);
    return true;
}

bool TextInputManager::detach(TextInput* input) {
    if (!input || focused_ != input) return false;
    if (!input->canDetachWithIME()) return false;
    focused_ = nullptr;
    input->didDetachWithIME();
    if (listener_) listener_(false);
    return true;
}

// Runs from the TextInput destructor, when overrides in derived classes are already gone, so it
// calls neither canDetachWithIME nor didDetachWithIME.
void TextInputManager::forget(TextInput* input) {
    if (focused_ != input || !input) return;
    focused_ = nullptr;
    if (listener_) listener_(false);
}

bool TextInputManager::insertText(const std::string& utf8) {
    if (!focused_) return false;
    focused_->insertText(utf8);
    return true;
}

bool TextInputManager::deleteBackward() {
    if (!focused_) return false;
    focused_->deleteBackward();
    return true;
}

}  // namespace engine
