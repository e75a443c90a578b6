#pragma once
// Where the runner's frames go: an off-screen target (headless) or a window. Owns the renderer.
#include <SDL.h>

#include <memory>
#include <string>

#include "engine/Geometry.h"
#include "engine/Renderer.h"

namespace app {

class Surface {
public:
    virtual ~Surface() = default;
    virtual engine::Renderer& renderer() = 0;
    // The size of the drawing target in pixels changed (high-resolution mode switched).
    virtual void resizeTarget(int widthPx, int heightPx) = 0;
    // The window, or null when headless.
    virtual SDL_Window* window() { return nullptr; }
    // The letterboxed rectangle the picture fills, in window coordinates (as mouse events report).
    virtual engine::Rect viewport() const { return engine::Rect(); }
    virtual void toggleFullscreen() {}
};

// Off-screen drawing of `widthPx` x `heightPx`.
std::unique_ptr<Surface> createHeadlessSurface(int widthPx, int heightPx, std::string& error);
// A resizable window of the given size in window coordinates, drawing a target of the given pixels.
std::unique_ptr<Surface> createWindowSurface(const std::string& title, int windowW, int windowH, int widthPx,
                                             int heightPx, std::string& error);

// Saves RGBA8888 rows (top first) as a PNG file; "" on success, else the reason.
std::string savePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace app
