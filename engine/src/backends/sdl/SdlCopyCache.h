#pragma once
// Ready-made copies of parts of textures for SDL's software renderer, which otherwise redoes a
// scale or a mirror on every draw. A copy is known by its source texture, the part drawn, the
// destination size in whole pixels, the filter and the mirroring. Byte-bounded, least recently
// drawn goes first; only a copy met on two frames is built, so a size animating every frame does
// not churn it.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

#include "engine/Renderer.h"

namespace engine {

struct CopyKey {
    TextureId texture = 0;
    int sx = 0, sy = 0, sw = 0, sh = 0;
    int dw = 0, dh = 0;
    bool linear = true;
    bool flipH = false, flipV = false;
    bool operator==(const CopyKey&) const = default;
};

class SdlCopyCache {
  public:
    explicit SdlCopyCache(size_t limit) : limit_(limit) {}
    ~SdlCopyCache() { clear(); }
    SdlCopyCache(const SdlCopyCache&) = delete;
    SdlCopyCache& operator=(const SdlCopyCache&) = delete;

    // The copy for `key`, now the most recently drawn; null if there is none.
    SDL_Texture* find(const CopyKey& key);
    // True when `key` was met on an earlier frame (and forgets that sighting): time to build it.
    bool metBefore(const CopyKey& key, uint64_t frame);
    // Takes ownership of `copy`, making room first.
    void add(const CopyKey& key, SDL_Texture* copy, size_t bytes);
    bool fits(size_t bytes) const { return bytes <= limit_; }
    void forget(TextureId texture);
    void setLimit(size_t bytes);
    void clear();
    Renderer::ScaledCopyCacheStats stats() const { return {lru_.size(), bytes_, limit_}; }

  private:
    struct KeyHash {
        size_t operator()(const CopyKey& k) const;
    };
    struct Entry {
        CopyKey key;
        SDL_Texture* tex = nullptr;
        size_t bytes = 0;
    };
    using List = std::list<Entry>;  // most recently drawn first
    void evict(size_t needed);
    void drop(List::iterator it);

    List lru_;
    std::unordered_map<CopyKey, List::iterator, KeyHash> index_;
    std::unordered_map<TextureId, int> perTexture_;
    std::unordered_map<CopyKey, uint64_t, KeyHash> seen_;
    size_t bytes_ = 0;
    size_t limit_;
};

}  // namespace engine
