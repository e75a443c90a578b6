#pragma once
// The SDL2 renderer: a window (hardware renderer where there is one, else software) or a headless
// off-screen software surface. Both draw the frame into an image of the frame size, so the pixels
// are the same either way; a window shows that image letterboxed.
//
// Quads that are axis-aligned and of one colour take SDL_RenderCopy / SDL_RenderFillRect; the rest
// is batched by texture and blend mode into SDL_RenderGeometry.
//
// SDL's software renderer rescales a scaled copy on every draw (into a temporary surface of the
// destination's size when it runs past the target's edge or blends), and mirrors a flipped one
// through a temporary surface too. Here a copy drawn again at the same size and mirroring is made
// once into a cached texture by the same SDL code and then drawn 1:1, so the pixels are the same
// and only the first draw pays. Opaque pictures (every alpha 255, found when they are uploaded),
// and copies from wholly opaque parts of other pictures, are copied without blending,
// which gives the same pixels at a fraction of the cost; opaque RGB565 pictures are stored in
// 16 bits.
#include <SDL.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "backends/sdl/SdlCopyCache.h"
#include "backends/sdl/SdlOpaqueMask.h"
#include "engine/Renderer.h"

namespace engine {

class SdlRenderer : public Renderer {
  public:
    // An off-screen software surface of width x height pixels. Null (logged) on failure.
    static std::unique_ptr<SdlRenderer> createHeadless(int width, int height);
    // A window showing a width x height frame. Initialises SDL video. Null (logged) on failure.
    static std::unique_ptr<SdlRenderer> createWindow(const std::string& title, int width, int height,
                                                     bool resizable = true, bool vsync = true);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    int targetWidth() const override;
    int targetHeight() const override;
    TextureId createTexture(int width, int height, const uint8_t* rgba, TextureParams params) override;
    TextureId createRgb565Texture(int width, int height, const uint8_t* rgba, TextureParams params) override;
    size_t textureMemoryBytes(TextureId id) const override;
    void updateTexture(TextureId id, const uint8_t* rgba) override;
    void setTextureParams(TextureId id, TextureParams params) override;
    void destroyTexture(TextureId id) override;
    void beginFrame(Color4B clear) override;
    void drawTriangles(TextureId texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount, BlendMode blend) override;
    void drawLines(const Vec2* pointsPx, int count, float widthPx, Color4B color) override;
    void endFrame() override;
    TextureId createRenderTarget(int width, int height) override;
    void pushRenderTarget(TextureId target, Color4B clear) override;
    void popRenderTarget() override;
    std::vector<uint8_t> readPixels() override;
    bool hasWindow() const override { return window_ != nullptr; }
    bool resizeFrame(int width, int height) override { return setFrameSize(width, height); }
    std::string backendName() const override { return "sdl-" + driverName(); }
    FrameStats frameStats() const override { return stats_; }
    void setScaledCopyCacheLimit(size_t bytes) override;
    ScaledCopyCacheStats scaledCopyCacheStats() const override { return scaled_.stats(); }
    void setOpaqueCopiesUnblended(bool on) override { opaqueUnblended_ = on; }
    void setFlippedCopyCacheLimit(size_t bytes) override { flipped_.setLimit(bytes); }
    ScaledCopyCacheStats flippedCopyCacheStats() const override { return flipped_.stats(); }
    static constexpr size_t kDefaultScaledCopyCacheLimit = size_t(32) << 20;
    static constexpr size_t kDefaultFlippedCopyCacheLimit = size_t(8) << 20;

    // Frame size in pixels (what the game draws into).
    int frameWidth() const { return frameW_; }
    int frameHeight() const { return frameH_; }
    // Changes the frame size (the window keeps its own size and letterboxes).
    bool setFrameSize(int width, int height);
    // A position in window coordinates (as SDL mouse and touch events report them) to frame
    // pixels, through the letterbox. Positions in the black bars land outside 0..frame size.
    Vec2 windowToFrame(Vec2 windowPos) const override;

    SDL_Window* window() const { return window_; }
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    // The name of the SDL render driver in use ("software", "opengl", ...).
    std::string driverName() const;

  private:
    SdlRenderer() = default;
    struct Texture {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        TextureParams params;
        bool target = false;
        bool opaque = false;  // every pixel's alpha is 255
        int bytesPerPixel = 4;
        SdlOpaqueMask opaqueMask;  // for a picture opaque only in parts
    };

    bool createFrame(int width, int height);
    TextureId createStaticTexture(int width, int height, const uint8_t* rgba, TextureParams params,
                                  bool rgb565);
    bool upload(SDL_Texture* t, int width, int height, const uint8_t* rgba, bool rgb565, bool& opaque,
                SdlOpaqueMask& mask);
    SDL_Texture* cachedCopy(SdlCopyCache& cache, const CopyKey& key, const Texture& tex, const SDL_Rect& src);
    void forgetCopies(TextureId id);
    SDL_Texture* sdlTexture(TextureId id) const;
    void flush();
    bool tryFastQuad(TextureId texture, const Texture* tex, const Vertex* v, BlendMode blend);
    void drawRepeatQuad(TextureId texture, const Texture& tex, const Vertex* v, BlendMode blend);
    void drawQuadOrBatch(TextureId texture, const Texture* tex, const Vertex* v, BlendMode blend);
    void appendBatch(TextureId texture, BlendMode blend, const Vertex* vertices, int vertexCount,
                     const int* indices, int indexCount, bool clampUv);
    void applyBlend(SDL_Texture* t, BlendMode blend);
    SDL_Rect letterboxRect() const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;       // headless frame
    SDL_Texture* frameTexture_ = nullptr;  // window frame
    bool ownsVideo_ = false;
    bool software_ = false;  // SDL's software renderer (headless, or a window without a GPU)
    int frameW_ = 0, frameH_ = 0;

    std::unordered_map<TextureId, Texture> textures_;
    TextureId nextId_ = 1;
    std::vector<TextureId> targetStack_;

    // The pending batch.
    std::vector<SDL_Vertex> batchVertices_;
    std::vector<int> batchIndices_;
    TextureId batchTexture_ = 0;
    BlendMode batchBlend_ = BlendMode::Alpha;
    FrameStats stats_;
    uint64_t frameNumber_ = 0;
    bool opaqueUnblended_ = true;

    SdlCopyCache scaled_{kDefaultScaledCopyCacheLimit};
    SdlCopyCache flipped_{kDefaultFlippedCopyCacheLimit};
};

}  // namespace engine
