#pragma once
// The device keys (back, menu). Every registered delegate hears each press, the most recently
// registered first; a delegate may unregister itself or others during the call.
#include <cstddef>
#include <vector>

namespace engine {

class KeypadDelegate {
  public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

class KeypadDispatcher {
  public:
    // Registering twice is harmless (one entry).
    void addDelegate(KeypadDelegate* d);
    void removeDelegate(KeypadDelegate* d);
    void removeAllDelegates();
    bool isRegistered(const KeypadDelegate* d) const;
    size_t delegateCount() const;

    void dispatchBackClicked();
    void dispatchMenuClicked();

  private:
    void dispatch(void (KeypadDelegate::*key)());
    void compact();

    std::vector<KeypadDelegate*> delegates_;  // nulls are removals pending during dispatch
    int depth_ = 0;
};

}  // namespace engine
