// PNG (and anything else SDL_image reads) decoded into the engine's RGBA8888 Image.
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/ImageCodecs.h"
#include "engine/Log.h"

namespace engine {

// Returns an empty Image on failure, after a log line. Each of the two surfaces is freed as soon
// as its pixels have been taken over.
Image decodePng(const uint8_t* data, size_t size, const std::string& name) {
    static const bool initialised = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    (void)initialised;
    // SDL_RWFromConstMem takes the size as an int, hence the upper bound.
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) {
        log("#IMAGE: %s: empty picture file", name.c_str());
        return Image();
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    // The 1 makes IMG_Load_RW close rw, also when decoding fails.
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) {
        log("#IMAGE: %s: cannot decode picture (%s)", name.c_str(), IMG_GetError());
        return Image();
    }
    // RGBA32 means the bytes R, G, B, A in memory order on either endianness.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        log("#IMAGE: %s: cannot convert picture (%s)", name.c_str(), SDL_GetError());
        return Image();
    }
    Image image;
    if (rgba->w > 0 && rgba->h > 0 && rgba->w <= kMaxImageDimension && rgba->h <= kMaxImageDimension) {
        image = Image(rgba->w, rgba->h);
        SDL_LockSurface(rgba);
        const size_t row = static_cast<size_t>(rgba->w) * 4;
        for (int y = 0; y < rgba->h; ++y) {
            // Copied row by row, since the pitch of a surface may be larger than its width times
            // 4.
            std::memcpy(image.data() + y * row, static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                        row);
        }
        SDL_UnlockSurface(rgba);
    } else {
        log("#IMAGE: %s: unsupported picture size %dx%d", name.c_str(), rgba->w, rgba->h);
    }
    SDL_FreeSurface(rgba);
    return image;
}

}  // namespace engine
