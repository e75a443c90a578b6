/*
 * Supplies a surface whose frames go to a null renderer held by value, refuses to open a window,
 * and writes RGBA frames out as PNG files through SDL_image.
 */
#include "Surface.h"

#include <SDL_image.h>

#include "engine/NullRenderer.h"

namespace app {
namespace {

class HeadlessSurface : public Surface {
public:
    HeadlessSurface(int w, int h) : renderer_(w, h) {}
    engine::Renderer& renderer() override { return renderer_; }
    // Assigns into the same member, so a reference taken earlier from renderer() stays valid after
    // a resize.
    void resizeTarget(int w, int h) override { renderer_ = engine::NullRenderer(w, h); }

private:
    engine::NullRenderer renderer_;
};

}  // namespace

std::unique_ptr<Surface> createHeadlessSurface(int widthPx, int heightPx, std::string&) {
    return std::make_unique<HeadlessSurface>(widthPx, heightPx);
}

std::unique_ptr<Surface> createWindowSurface(const std::string&, int, int, int, int, std::string& error) {
    error = "windowed mode needs the SDL renderer";
    return nullptr;
}

std::string savePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    // The cast makes the product size_t rather than int; a 960x640 frame needs 2,457,600 bytes.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4)
        return "nothing to save (the frame is " + std::to_string(width) + "x" + std::to_string(height) + ")";
    // SDL borrows these pixels without copying them, so rgba must outlive the surface.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                        width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return std::string("cannot wrap the frame: ") + SDL_GetError();
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) return "cannot write " + path + ": " + IMG_GetError();
    return "";
}

}  // namespace app
