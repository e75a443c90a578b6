/*
 * Keeps one shared texture per key, normally the full path of the picture file, so that repeated
 * requests do not decode it again. A lookup tries the name as given and then the path FileUtils
 * resolves it to; a miss loads, picks a storage format, creates the texture and stores it. The map
 * holds a reference to each texture, which the purge uses to tell unused ones from those still
 * held elsewhere.
 */
#include "engine/TextureCache.h"

#include <cstdio>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "gfx/GfxInternal.h"

namespace engine {

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

TextureCache::TextureCache() {
    hookPurge();
}

// (Re-)registers with the director's purge; called whenever the cache stops being empty, so a
// director reset between tests or sessions does not leave the cache unreachable.
void TextureCache::hookPurge() {
    Director& d = Director::getInstance();
    // The earlier registration goes first, so hooking again does not leave two callbacks.
    if (purgeId_) d.removePurgeCallback(purgeId_);
    purgeId_ = d.addPurgeCallback([this] { removeUnusedTextures(); });
}

// At exit the renderer may already be gone; its textures die with it.
TextureCache::~TextureCache() {
    Texture::forgetUploadedTextures();
}

std::string TextureCache::keyFor(const std::string& name) const {
    if (name.empty()) return "";
    // A name that is itself a key is returned as it is, which also covers pictures stored under a
    // made-up key.
    if (textures_.count(name)) return name;
    return FileUtils::getInstance().fullPathForFilename(name);
}

RefPtr<Texture> TextureCache::addImage(const std::string& name) {
    return addImage(name, Texture::defaultPixelFormat());
}

RefPtr<Texture> TextureCache::addImage(const std::string& name, PixelFormat format) {
    if (name.empty()) {
        logMissingResource("(empty picture name)");
        return nullptr;
    }
    // The format is not part of the key: a later request with another format gets the texture
    // already stored.
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    const std::string fullPath = FileUtils::getInstance().fullPathForFilename(name);
    if (fullPath.empty()) {
        logMissingResource(name, "picture");
        return nullptr;
    }
    // Different names that resolve to the same file meet here and share one texture.
    if (auto it = textures_.find(fullPath); it != textures_.end()) return it->second;
    Image image = gfx::loadImageFile(fullPath);
    // Told of each attempt, also when decoding gave nothing.
    if (decodeObserver_) decodeObserver_(fullPath);
    if (image.empty()) {
        log("#TEXTURE: cannot load picture %s", name.c_str());
        return nullptr;
    }
    const PixelFormat stored = gfx::storageFormatFor(image, format);
    RefPtr<Texture> texture = Texture::createWithImage(std::move(image), stored, fullPath);
    if (!texture) return nullptr;
    // Has to be tested before the insertion below, which ends the empty state.
    if (textures_.empty()) hookPurge();
    textures_[fullPath] = texture;
    return texture;
}

RefPtr<Texture> TextureCache::addImage(Image image, const std::string& key) {
    RefPtr<Texture> texture = Texture::createWithImage(std::move(image), key);
    // An empty key gives a texture the cache does not hold. A key already in use is overwritten
    // below; holders of the older texture keep it.
    if (!texture || key.empty()) return texture;
    if (textures_.empty()) hookPurge();
    textures_[key] = texture;
    return texture;
}

// Looks up without loading. The pointer is borrowed, so a caller that keeps it needs a reference
// of its own.
Texture* TextureCache::textureForKey(const std::string& name) const {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second.get();
    const std::string fullPath = FileUtils::getInstance().fullPathForFilename(name);
    if (auto it = textures_.find(fullPath); it != textures_.end()) return it->second.get();
    return nullptr;
}

void TextureCache::removeTexture(Texture* texture) {
    if (!texture) return;
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second.get() == texture) {
            textures_.erase(it);
            // Leaves at once, because erase() has made the iterator invalid.
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& name) {
    if (textures_.erase(name)) return;
    const std::string fullPath = FileUtils::getInstance().fullPathForFilename(name);
    if (!fullPath.empty()) textures_.erase(fullPath);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 means the map's own reference is the last one.
        if (it->second->referenceCount() == 1) {
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    // Drops the cache's references; textures held elsewhere live on, and asking for their files
    // again makes new ones.
    textures_.clear();
}

size_t TextureCache::totalMemoryBytes() const {
    size_t total = 0;
    for (auto& [key, texture] : textures_) total += texture->getMemoryBytes();
    return total;
}

std::string TextureCache::dumpCachedTextureInfo() const {
    std::string out;
    for (auto& [key, texture] : textures_) {
        std::string line =
            "#TEXTURE: " + texture->description() + " refs=" + std::to_string(texture->referenceCount() - 1);
        log("%s", line.c_str());
        out += line + "\n";
    }
    char total[160];
    std::snprintf(total, sizeof total, "#TEXTURE: %zu textures, %.2f MB", textures_.size(),
                  totalMemoryBytes() / (1024.0 * 1024.0));
    log("%s", total);
    out += total;
    out += "\n";
    return out;
}

}  // namespace engine
