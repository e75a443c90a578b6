/*
 * Lets one object hear the store's answers. The text pointers belong to the caller's strings, so
 * an override that needs them later must copy them.
 */
#pragma once
// Store answers. Every operation does nothing unless overridden.
class IAPWrapperXDelegate {
  public:
    virtual ~IAPWrapperXDelegate() = default;
    virtual void destroy() {}
    virtual void keep() {}
    virtual void iapGotResponse(const char* productId, const char* notificationId, int state) {
        (void)productId, (void)notificationId, (void)state;
    }
    virtual void iapGotItemData(const char* productId, const char* priceText, int index) {
        (void)productId, (void)priceText, (void)index;
    }
};
