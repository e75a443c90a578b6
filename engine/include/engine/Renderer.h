#pragma once
// The one drawing interface. Nodes hand it textured, tinted triangles in window pixels;
// a backend (SDL window, headless software surface, or the null renderer in logic tests)
// puts them on screen.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace engine {

// A texture living in the backend. 0 is "no texture" (solid colour).
using TextureId = uint32_t;

struct Vertex {
    float x, y;     // window pixels, origin top-left (the renderer flips from points)
    Color4B color;  // tint and opacity; premultiplied as the blend mode needs
    float u, v;     // texture coordinates 0..1 (may exceed 1 on repeat-wrapped textures)
};

enum class BlendMode { Alpha, PremultipliedAlpha, Additive };

struct TextureParams {
    bool linear = true;   // filtering
    bool repeat = false;  // wrap coordinates beyond 0..1
};

class Renderer {
  public:
    // Textures uploaded to a renderer being destroyed forget their ids (they reload on the next).
    virtual ~Renderer();

    // Size of the current target in pixels.
    virtual int targetWidth() const = 0;
    virtual int targetHeight() const = 0;

    // Pixels are tightly packed RGBA8888 rows, top row first.
    virtual TextureId createTexture(int width, int height, const uint8_t* rgba, TextureParams params) = 0;
    // The same for an opaque picture whose pixels RGB565 holds exactly (quantised to it): a
    // backend that can store it in 16 bits does. The default stores it like any other.
    virtual TextureId createRgb565Texture(int width, int height, const uint8_t* rgba, TextureParams params) {
        return createTexture(width, height, rgba, params);
    }
    // What the backend holds for a texture, in bytes; 0 when it cannot tell.
    virtual size_t textureMemoryBytes(TextureId id) const {
        (void)id;
        return 0;
    }
    virtual void updateTexture(TextureId id, const uint8_t* rgba) = 0;
    virtual void setTextureParams(TextureId id, TextureParams params) = 0;
    virtual void destroyTexture(TextureId id) = 0;

    virtual void beginFrame(Color4B clear) = 0;
    // Triangles (3 vertices each, or indexed). Untinted axis-aligned quads take the fast path.
    virtual void drawTriangles(TextureId texture, const Vertex* vertices, int vertexCount, const int* indices,
                               int indexCount, BlendMode blend) = 0;
    // A polyline through `count` points (count - 1 segments); wide lines are drawn as quads.
    virtual void drawLines(const Vec2* pointsPx, int count, float widthPx, Color4B color) = 0;
    virtual void endFrame() = 0;  // presents to the window, if there is one

    // Off-screen targets for render-to-texture. Returns 0 on failure.
    virtual TextureId createRenderTarget(int width, int height) = 0;
    virtual void pushRenderTarget(TextureId target, Color4B clear) = 0;
    virtual void popRenderTarget() = 0;
    // RGBA8888 rows top first, of the current target.
    virtual std::vector<uint8_t> readPixels() = 0;

    virtual bool hasWindow() const = 0;

    // The renderer whose texture ids these are: itself, or for a layer in front of a renderer
    // (the draw merger) the one behind it.
    virtual Renderer* uploadRenderer() { return this; }

    // --- optional; backends without a window keep the defaults ---------------------------------
    // Changes the size of the frame the game draws into (textures survive). False if unsupported.
    virtual bool resizeFrame(int width, int height) {
        (void)width;
        (void)height;
        return false;
    }
    // A window position (as the platform reports pointer events) to frame pixels, through any
    // letterbox. Without a window, the identity.
    virtual Vec2 windowToFrame(Vec2 windowPos) const { return windowPos; }
    virtual std::string backendName() const { return "none"; }

    // Scaled copies of textures kept ready, for backends that pay for scaling on every draw (the
    // software renderer). `bytes` caps the memory they hold; 0 turns the cache off and frees it.
    virtual void setScaledCopyCacheLimit(size_t bytes) { (void)bytes; }
    struct ScaledCopyCacheStats {
        size_t entries = 0;
        size_t bytes = 0;
        size_t limit = 0;
    };
    virtual ScaledCopyCacheStats scaledCopyCacheStats() const { return {}; }
    // Opaque pictures copied without blending (the same pixels, cheaper in software); off only to
    // compare against.
    virtual void setOpaqueCopiesUnblended(bool on) { (void)on; }
    // The same as the scaled copies for mirrored ones (walkers and cars facing the other way).
    virtual void setFlippedCopyCacheLimit(size_t bytes) { (void)bytes; }
    virtual ScaledCopyCacheStats flippedCopyCacheStats() const { return {}; }

    // What the current frame cost so far (reset by beginFrame).
    struct FrameStats {
        int fastQuads = 0;            // quads that took the plain-copy path
        int geometryCalls = 0;        // batched triangle submissions
        int triangles = 0;            // triangles in those submissions
        int cachedScaledCopies = 0;   // fast quads drawn from an already scaled copy
        int cachedFlippedCopies = 0;  // fast quads drawn from an already mirrored copy
        int unblendedCopies = 0;      // fast quads of opaque pictures copied without blending
        int submissions = 0;          // drawTriangles and drawLines calls the engine made
    };
    virtual FrameStats frameStats() const { return {}; }
};

}  // namespace engine
