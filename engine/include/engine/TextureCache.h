#pragma once
// The shared texture cache: one texture per resolved file path.
//
// addImage resolves a resource name through FileUtils, loads the picture once and answers the
// same texture for every later request. A missing or broken file is logged (missing files with
// the "#MISSING_RESOURCE:" prefix) and answers null. The director's purge (memory warnings,
// the game's cache purge) removes the textures that nothing but the cache holds.
#include <cstddef>
#include <functional>
#include <map>
#include <string>

#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/Texture.h"

namespace engine {

class TextureCache {
  public:
    static TextureCache& getInstance();

    // Loads (or finds) the picture named `name`: a resource name or an absolute path.
    RefPtr<Texture> addImage(const std::string& name);
    // Same, stored in `format` instead of the default pixel format (32-bit sources only).
    RefPtr<Texture> addImage(const std::string& name, PixelFormat format);
    // Adds a texture made from pixels under `key` (replacing any texture of that key).
    RefPtr<Texture> addImage(Image image, const std::string& key);

    // The cached texture for a name or full path, without loading; null if not cached.
    Texture* textureForKey(const std::string& name) const;

    void removeTexture(Texture* texture);
    void removeTextureForKey(const std::string& name);
    // Drops every texture only the cache holds (reference count 1).
    void removeUnusedTextures();
    void removeAllTextures();

    // Called with the full path each time a picture is read from its file and decoded (tests
    // follow what is decoded when); an empty function stops it.
    void setDecodeObserver(std::function<void(const std::string& fullPath)> observer) {
        decodeObserver_ = std::move(observer);
    }

    size_t count() const { return textures_.size(); }
    size_t totalMemoryBytes() const;
    // One line per texture plus a total, also written to the log.
    std::string dumpCachedTextureInfo() const;

  private:
    TextureCache();
    ~TextureCache();
    std::string keyFor(const std::string& name) const;
    void hookPurge();

    int purgeId_ = 0;
    std::function<void(const std::string&)> decodeObserver_;

    std::map<std::string, RefPtr<Texture>> textures_;  // by full path
};

}  // namespace engine
