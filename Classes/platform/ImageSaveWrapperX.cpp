/*
 * Stores a picture through the host and, for e-mail, hands the stored path on to a second host
 * call. Both delegate-reporting operations go through storeScreenshot first, and an empty path
 * from it counts as failure.
 */
#include "platform/ImageSaveWrapperX.h"

#include "engine/Log.h"
#include "platform/HostCall.h"

namespace hm = host_methods;

ImageSaveWrapperX* ImageSaveWrapperX::sharedInstance() {
    static ImageSaveWrapperX instance;
    return &instance;
}

std::string ImageSaveWrapperX::storeScreenshot(const std::string& filePath, const std::string&) {
    engine::logLine("#DBG_SCREENSHOT: cpp store Screenshot:");
    std::string stored = hostCallString(hm::storeScreenshot, {filePath});
    engine::log("#DBG_SCREENSHOT: cpp stored path is '%s'", stored.c_str());
    return stored;
}

void ImageSaveWrapperX::saveImageToGallery(const std::string& filePath, const std::string& name) {
    engine::logLine("#DBG_SCREENSHOT: cpp save Screenshot:");
    std::string stored = storeScreenshot(filePath, name);
    // The delegate is optional; without one the picture is still stored but the result goes
    // unreported.
    if (auto* d = sharedInstance()->delegate_) d->screenshotSaveFinished(!stored.empty());
}

bool ImageSaveWrapperX::displayMailPopupWithImage(const std::string& filePath, const std::string& name,
                                                  const std::string& subject, const std::string& body) {
    engine::log("#DBG_SCREENSHOT: cpp display mail popup. File path is '%s", filePath.c_str());
    std::string stored = storeScreenshot(filePath, name);
    if (stored.empty()) return false;
    bool sent = hostCallBool(hm::sendEmailWithFile, {stored, subject, body});
    engine::log("#DBG_SCREENSHOT: cpp email sent? %d", sent ? 1 : 0);
    if (auto* d = sharedInstance()->delegate_) d->screenshotEmailFinished(sent ? 1 : 0);
    // True means the delegate, if set, has been told the result, even when that result was 0.
    return true;
}
