/*
 * Loads the HUD sheet's frames, either on demand or just when the texture cache already holds
 * their texture.
 */
#include "widgets/HudSheet.h"

#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

bool HudSheet::load() {
    return engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kPlist);
}

bool HudSheet::loadIfInMemory() {
    engine::Texture* inMemory = engine::TextureCache::getInstance().textureForKey(kTexture);
    return inMemory && load();
}
