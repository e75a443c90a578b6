/*
 * Receives the ad answers that AdColonyWrapperX forwards from the host, with the zone id as a C
 * string borrowed for the length of the call.
 */
#pragma once
// Video advertising answers. Every operation does nothing unless overridden.
class AdColonyWrapperXDelegate {
  public:
    // Virtual so that deleting through this base runs the subclass's destructor.
    virtual ~AdColonyWrapperXDelegate() = default;
    virtual void destroy() {}
    virtual void keep() {}
    virtual void adStarted(const char* zoneId) { (void)zoneId; }
    virtual void adAttemptFinished(bool shown, const char* zoneId) { (void)shown, (void)zoneId; }
    virtual void adFinished(bool shown, const char* zoneId) { (void)shown, (void)zoneId; }
    virtual void videoAdFinished(bool shown, const char* zoneId, int amount) {
        (void)shown, (void)zoneId, (void)amount;
    }
};
