#pragma once
// The shared sprite-frame cache, fed by sprite-sheet property lists.
//
// A sheet is a dictionary with "frames" (name -> frame description) and "metadata" (format,
// textureFileName / realTextureFileName). Formats:
//   0  x, y, width, height, offsetX, offsetY, originalWidth, originalHeight (numbers)
//   1  frame "{{x,y},{w,h}}", offset "{x,y}", sourceSize "{w,h}"
//   2  as 1, plus rotated (bool) and sourceColorRect
//   3  textureRect, textureRotated, spriteOffset, spriteSize, spriteSourceSize, aliases
// All numbers are texture pixels. A rotated frame is stored turned 90 degrees clockwise, its
// rectangle giving the upright size. The texture file is looked up next to the plist first.
// metadata.packedFiles (array of frame names) declares frames that are exact copies of the loose
// picture files of the same name: while the sheet is loaded, Sprite::create(file) and
// Sprite::setTexture(file) show the frame instead of loading the file.
#include <map>
#include <set>
#include <string>

#include "engine/Ref.h"
#include "engine/SpriteFrame.h"
#include "engine/Value.h"

namespace engine {

class SpriteFrameCache {
  public:
    static SpriteFrameCache& getInstance();

    // Answers false (and logs, naming the file) when the plist or its texture cannot be used.
    // Loading a plist already loaded does nothing.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, RefPtr<Texture> texture);
    // From an already parsed sheet dictionary; `sourceName` names it in log lines.
    bool addSpriteFramesWithDictionary(const ValueMap& sheet, RefPtr<Texture> texture,
                                       const std::string& sourceName);

    void addSpriteFrame(RefPtr<SpriteFrame> frame, const std::string& name);

    // Null (and a "#MISSING_RESOURCE:" line naming the frame) when unknown.
    SpriteFrame* spriteFrameByName(const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) { return spriteFrameByName(name); }
    // The quiet lookup, for optional pictures.
    bool hasSpriteFrame(const std::string& name) const;
    // The frame holding the picture of file `file` while a loaded sheet lists it in packedFiles;
    // null (quietly) otherwise, and once the sheet's frame is removed.
    SpriteFrame* packedFrameForFile(const std::string& file) const;

    // A sheet that loses a frame (any removal, another sheet or addSpriteFrame taking its name)
    // counts as not loaded, so loading it again restores it.
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromTexture(Texture* texture);
    // Drops frames no sprite or animation holds.
    void removeUnusedSpriteFrames();
    // Drops everything (sprites keep the frames they show).
    void removeSpriteFrames();

    size_t count() const { return frames_.size(); }

  private:
    SpriteFrameCache();
    enum class SheetFile { Failed, AlreadyLoaded, Read };
    // Finds and reads `plist` unless it is loaded already; a failure is logged, naming the file.
    SheetFile readSheetFile(const std::string& plist, std::string& fullPath, ValueMap& sheet) const;
    std::string resolveAlias(const std::string& name) const;
    void hookPurge();
    void recordPackedFiles(const ValueMap& sheet, const std::string& sourceName);
    void forgetPackedFilesOf(const std::string& sourceName);
    bool isLoaded(const std::string& sourceName) const;
    void disown(const std::string& name, const std::string& newOwner);
    void eraseFrame(const std::string& name);
    void forgetWhatFramesLeft();

    int purgeId_ = 0;

    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    std::map<std::string, std::string> aliases_;                 // alias -> frame name
    std::map<std::string, std::set<std::string>> framesOfFile_;  // plist full path -> frame names
    std::set<std::string> staleFiles_;                // sheets that lost a frame, read again when asked for
    std::map<std::string, std::string> packedFiles_;  // file name -> plist full path
};

}  // namespace engine
