/*
 * Keeps textures in a list ordered by last use, with a hash index from key to list node, so a
 * lookup, a move to the front and a removal need no walk. find and add put an entry at the front,
 * evict takes from the back, and removals go through drop, which keeps the list, the index, the
 * count per texture and the byte total in step.
 */
#include "backends/sdl/SdlCopyCache.h"

#include <iterator>

namespace engine {

size_t SdlCopyCache::KeyHash::operator()(const CopyKey& k) const {
    size_t h = k.texture;
    for (int v : {k.sx, k.sy, k.sw, k.sh, k.dw, k.dh, int(k.linear) | int(k.flipH) << 1 | int(k.flipV) << 2})
        h = h * 1000003u ^ size_t(uint32_t(v));
    return h;
}

SDL_Texture* SdlCopyCache::find(const CopyKey& key) {
    auto hit = index_.find(key);
    if (hit == index_.end()) return nullptr;
    lru_.splice(lru_.begin(), lru_, hit->second);
    return hit->second->tex;
}

bool SdlCopyCache::metBefore(const CopyKey& key, uint64_t frame) {
    auto [seen, firstTime] = seen_.try_emplace(key, frame);
    if (!firstTime) {
        // Dropping the sighting means a copy that is evicted later has to be met twice again
        // before it is rebuilt.
        seen_.erase(seen);
        return true;
    }
    if (seen_.size() > 512) {
        // Forget what was met only long ago; if everything is recent, start over.
        std::erase_if(seen_, [&](const auto& e) { return e.second + 4 < frame; });
        if (seen_.size() > 512) seen_.clear();
    }
    return false;
}

void SdlCopyCache::add(const CopyKey& key, SDL_Texture* copy, size_t bytes) {
    evict(bytes);
    lru_.push_front({key, copy, bytes});
    index_[key] = lru_.begin();
    ++perTexture_[key.texture];
    bytes_ += bytes;
}

void SdlCopyCache::drop(List::iterator it) {
    auto per = perTexture_.find(it->key.texture);
    if (per != perTexture_.end() && --per->second <= 0) perTexture_.erase(per);
    bytes_ -= it->bytes;
    // The key is read from the node itself, so the node has to be erased last.
    index_.erase(it->key);
    SDL_DestroyTexture(it->tex);
    lru_.erase(it);
}

void SdlCopyCache::forget(TextureId texture) {
    if (!perTexture_.count(texture)) return;
    for (auto it = lru_.begin(); it != lru_.end();) {
        auto next = std::next(it);
        if (it->key.texture == texture) drop(it);
        it = next;
    }
}

// A request above the limit empties the list and still returns, so callers ask fits() first.
void SdlCopyCache::evict(size_t needed) {
    while (!lru_.empty() && bytes_ + needed > limit_) drop(std::prev(lru_.end()));
}

void SdlCopyCache::setLimit(size_t bytes) {
    limit_ = bytes;
    evict(0);
    if (bytes == 0) seen_.clear();
}

void SdlCopyCache::clear() {
    while (!lru_.empty()) drop(lru_.begin());
    seen_.clear();
}

}  // namespace engine
