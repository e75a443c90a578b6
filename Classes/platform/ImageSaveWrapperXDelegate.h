#pragma once
// Results of storing and e-mailing a photo. Every operation does nothing unless overridden.
class ImageSaveWrapperXDelegate {
  public:
    virtual ~ImageSaveWrapperXDelegate() = default;
    virtual void destroy() {}
    virtual void keep() {}
    virtual void screenshotEmailFinished(int sent) { (void)sent; }
    virtual void screenshotSaveFinished(bool saved) { (void)saved; }
};
