#pragma once
// A renderer that draws nothing but counts what it was given (logic tests, benchmarks of the
// scene graph). readPixels answers a cleared buffer of the target size.
#include <unordered_map>

#include "engine/Renderer.h"

namespace engine {

class NullRenderer : public Renderer {
  public:
    NullRenderer(int width = 960, int height = 640) : width_(width), height_(height) {}

    int targetWidth() const override;
    int targetHeight() const override;
    TextureId createTexture(int width, int height, const uint8_t* rgba, TextureParams params) override;
    // Counted as 16-bit, as a backend storing it so would.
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
    bool hasWindow() const override { return false; }

    // What was drawn since the last beginFrame.
    struct Stats {
        int frames = 0;
        int drawCalls = 0;
        int triangles = 0;
        int lines = 0;
        int liveTextures = 0;
    };
    const Stats& stats() const { return stats_; }
    // The last vertices drawn (for tests that check geometry).
    const std::vector<Vertex>& lastVertices() const { return lastVertices_; }

  private:
    struct Tex {
        int w, h;
        TextureParams params;
        int bytesPerPixel = 4;
    };
    int width_, height_;
    std::unordered_map<TextureId, Tex> textures_;
    std::vector<TextureId> targets_;
    TextureId nextId_ = 1;
    Stats stats_;
    std::vector<Vertex> lastVertices_;
};

}  // namespace engine
