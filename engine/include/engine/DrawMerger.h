#pragma once
// Sits between the scene graph and a renderer and joins consecutive triangle draws of one texture
// and blend mode into one submission. Quad lists (makeQuad's layout, drawn with kQuadIndices) join
// only quad lists and other triangle lists only each other, so the backend sees the same shapes
// and draws the same pixels. Anything else that reaches the renderer sends the pending run first.
//
// A texture destroyed, updated or re-parameterised behind the merger's back (a Texture dying
// during a draw) must not leave a pending run pointing at it: such paths call flushPending().
#include <vector>

#include "engine/Renderer.h"

namespace engine {

class DrawMerger : public Renderer {
  public:
    explicit DrawMerger(Renderer* target = nullptr) : target_(target) {}
    ~DrawMerger() override;
    DrawMerger(const DrawMerger&) = delete;
    DrawMerger& operator=(const DrawMerger&) = delete;

    // Sends what is pending to the old target first.
    void setTarget(Renderer* target);
    Renderer* target() const { return target_; }

    // Submits the pending run, if any.
    void flush();
    // Flushes whichever merger holds a pending run (at most one does at a time).
    static void flushPending();

    // What the merger saw and passed on since it was made (or reset).
    struct Counts {
        int draws = 0;        // drawTriangles calls it was given
        int submissions = 0;  // drawTriangles calls it made on the target
    };
    const Counts& counts() const { return counts_; }
    void resetCounts() { counts_ = {}; }

    Renderer* uploadRenderer() override { return target_ ? target_->uploadRenderer() : this; }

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
    bool hasWindow() const override;
    bool resizeFrame(int width, int height) override;
    Vec2 windowToFrame(Vec2 windowPos) const override;
    std::string backendName() const override;
    void setScaledCopyCacheLimit(size_t bytes) override;
    ScaledCopyCacheStats scaledCopyCacheStats() const override;
    void setOpaqueCopiesUnblended(bool on) override;
    void setFlippedCopyCacheLimit(size_t bytes) override;
    ScaledCopyCacheStats flippedCopyCacheStats() const override;
    FrameStats frameStats() const override;

  private:
    enum class Shape { Quads, Triangles };
    void append(const Vertex* vertices, int vertexCount, const int* indices, int indexCount);
    void take();

    Renderer* target_;
    bool pending_ = false;
    TextureId texture_ = 0;
    BlendMode blend_ = BlendMode::Alpha;
    Shape shape_ = Shape::Quads;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    Counts counts_;
};

}  // namespace engine
