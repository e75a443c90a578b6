/*
 * Passes back and menu key presses to the registered delegates. Handlers may add or remove
 * delegates during a press: removal only nulls the slot, and the null entries are erased once the
 * outermost dispatch has ended, so the indices of running loops stay valid.
 */
#include "engine/KeypadDispatcher.h"

#include <algorithm>

namespace engine {

void KeypadDispatcher::addDelegate(KeypadDelegate* d) {
    if (!d || isRegistered(d)) return;
    delegates_.push_back(d);
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* d) {
    for (auto& p : delegates_)
        if (p == d) p = nullptr;
    if (depth_ == 0) compact();
}

void KeypadDispatcher::removeAllDelegates() {
    for (auto& p : delegates_) p = nullptr;
    if (depth_ == 0) compact();
}

bool KeypadDispatcher::isRegistered(const KeypadDelegate* d) const {
    return d && std::find(delegates_.begin(), delegates_.end(), d) != delegates_.end();
}

size_t KeypadDispatcher::delegateCount() const {
    // Slots nulled during a running dispatch don't count.
    return static_cast<size_t>(
        std::count_if(delegates_.begin(), delegates_.end(), [](auto* p) { return p; }));
}

void KeypadDispatcher::compact() {
    delegates_.erase(std::remove(delegates_.begin(), delegates_.end(), nullptr), delegates_.end());
}

void KeypadDispatcher::dispatch(void (KeypadDelegate::*key)()) {
    ++depth_;
    // Newest first; delegates added during the press hear the next one.
    for (size_t i = delegates_.size(); i-- > 0;) {
        // Read afresh at each step, as an earlier handler may have nulled this slot or made the
        // vector reallocate.
        KeypadDelegate* d = delegates_[i];
        if (d) (d->*key)();
    }
    if (--depth_ == 0) compact();
}

void KeypadDispatcher::dispatchBackClicked() {
    dispatch(&KeypadDelegate::keyBackClicked);
}
void KeypadDispatcher::dispatchMenuClicked() {
    dispatch(&KeypadDelegate::keyMenuClicked);
}

}  // namespace engine
