/*
 * Receives the outcomes that FacebookWrapperX picks by request id, each with a success flag.
 */
#pragma once
// Social-network answers. Every operation does nothing unless overridden.
class FacebookWrapperXDelegate {
  public:
    virtual ~FacebookWrapperXDelegate() = default;
    virtual void destroy() {}
    virtual void keep() {}
    virtual void fbDidLogin(bool ok) { (void)ok; }
    virtual void fbDidLogout(bool ok) { (void)ok; }
    // The name is "" after a failure, and also after a success in which no name was found; it is
    // borrowed for the call.
    virtual void fbDidGetUserName(bool ok, const char* name) { (void)ok, (void)name; }
    virtual void fbDidPublishImage(bool ok) { (void)ok; }
    virtual void fbDidPublishMessage(bool ok) { (void)ok; }
};
