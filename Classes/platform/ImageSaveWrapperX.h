#pragma once
// Photo storage and e-mail through the game's host activity.
#include <string>

#include "platform/ImageSaveWrapperXDelegate.h"

class ImageSaveWrapperX {
  public:
    static ImageSaveWrapperX* sharedInstance();

    void setDelegate(ImageSaveWrapperXDelegate* delegate) { delegate_ = delegate; }
    ImageSaveWrapperXDelegate* getDelegate() const { return delegate_; }

    // Answers the stored path, "" on failure. The host takes the file path only.
    static std::string storeScreenshot(const std::string& filePath, const std::string& name);
    // Stores the picture and tells the delegate whether it was stored.
    static void saveImageToGallery(const std::string& filePath, const std::string& name);
    // Stores the picture and opens the e-mail composer with it; the delegate hears 1 or 0. When
    // the picture cannot be stored nothing more happens and the answer is false, so the caller
    // is not left waiting for a result that never comes.
    static bool displayMailPopupWithImage(const std::string& filePath, const std::string& name,
                                          const std::string& subject, const std::string& body);

  private:
    ImageSaveWrapperX() = default;
    ImageSaveWrapperXDelegate* delegate_ = nullptr;
};
