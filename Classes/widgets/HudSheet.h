#pragma once
// The sheet that holds the street HUD's and the money display's pictures: copies of the loose
// files, declared packed, so that the pictures share one texture and their draws merge.
#include "data/ItemPictures.h"

class HudSheet {
  public:
    static constexpr const char* kPlist = ItemPictures::kHudSheet;
    static constexpr const char* kTexture = ItemPictures::kHudTexture;

    // Loads the sheet's frames; nothing to do while they are loaded. The screen purges drop
    // them, so a screen that keeps a HUD calls this again before it makes HUD pictures.
    static bool load();
    // Loads the frames only while the sheet's texture is still in memory (a HUD lives under
    // this screen), so that a screen showing one of its pictures never decodes it on its own.
    static bool loadIfInMemory();
};
