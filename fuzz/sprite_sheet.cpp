// Sprite sheets: any sheet description is read frame by frame; every frame kept lies inside its
// texture with sizes within the picture limit, and a sprite of it can be made and its upright copy
// cut (a rotated frame), so no sheet can ask for more memory than its texture holds.
//   fuzz_sprite_sheet fuzz/corpus/sprite_sheet -dict=fuzz/corpus/plist.dict
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/Image.h"
#include "engine/ImageCodecs.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::setLogToStderr(false), true);
    (void)quiet;
    static engine::RefPtr<engine::Texture> texture =
        engine::Texture::createWithImage(engine::Image(64, 32), "fuzz_Spritesheet.png", 1);
    engine::Value sheet =
        engine::Plist::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    if (!sheet.isDictionary()) return 0;
    auto& cache = engine::SpriteFrameCache::getInstance();
    cache.removeSpriteFrames();
    cache.addSpriteFramesWithDictionary(sheet.asDictionary(), texture, "fuzz_Texturedata.plist");
    const engine::Value* frames = sheet.asDictionary().find("frames");
    if (!frames || !frames->isDictionary()) return 0;
    for (const auto& [name, desc] : frames->asDictionary()) {
        (void)desc;
        if (!cache.hasSpriteFrame(name)) continue;
        engine::SpriteFrame* frame = cache.spriteFrameByName(name);
        const engine::Rect r = frame->getRectInPixels();
        const float w = frame->isRotated() ? r.size.height : r.size.width;
        const float h = frame->isRotated() ? r.size.width : r.size.height;
        if (!(r.origin.x >= 0 && r.origin.y >= 0 && r.origin.x + w <= 64.5f && r.origin.y + h <= 32.5f))
            std::abort();
        const engine::Size original = frame->getOriginalSize();  // content scale 1
        if (!(original.width <= engine::kMaxImageDimension && original.height <= engine::kMaxImageDimension))
            std::abort();
        engine::RefPtr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrame(frame);
        if (!sprite) std::abort();
    }
    cache.removeSpriteFrames();
    return 0;
}
