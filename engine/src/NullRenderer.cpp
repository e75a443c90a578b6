/*
 * Stands in for a real renderer without drawing: it records texture sizes, counts draw work and
 * keeps the vertices of the latest triangle call. The texture table gives the memory figures and,
 * together with the stack of render targets, the current output size. Pixel data passed in is
 * ignored, and reading back gives zeros.
 */
#include "engine/NullRenderer.h"

namespace engine {

int NullRenderer::targetWidth() const {
    if (!targets_.empty()) {
        auto it = textures_.find(targets_.back());
        // The innermost pushed target decides the size; an id missing from the table falls back to
        // the renderer's own width.
        if (it != textures_.end()) return it->second.w;
    }
    return width_;
}

int NullRenderer::targetHeight() const {
    if (!targets_.empty()) {
        auto it = textures_.find(targets_.back());
        if (it != textures_.end()) return it->second.h;
    }
    return height_;
}

TextureId NullRenderer::createTexture(int width, int height, const uint8_t*, TextureParams params) {
    if (width <= 0 || height <= 0) return 0;
    TextureId id = nextId_++;
    // Four bytes per pixel is the default, which createRgb565Texture() lowers to 2 afterwards.
    textures_[id] = {width, height, params, 4};
    stats_.liveTextures = static_cast<int>(textures_.size());
    return id;
}

TextureId NullRenderer::createRgb565Texture(int width, int height, const uint8_t* rgba,
                                            TextureParams params) {
    TextureId id = createTexture(width, height, rgba, params);
    if (auto it = textures_.find(id); it != textures_.end()) it->second.bytesPerPixel = 2;
    return id;
}

size_t NullRenderer::textureMemoryBytes(TextureId id) const {
    auto it = textures_.find(id);
    if (it == textures_.end()) return 0;
    // Widened before multiplying to avoid int overflow; a 100 x 50 texture takes 20000 bytes, or
    // 10000 as RGB565.
    return size_t(it->second.w) * size_t(it->second.h) * size_t(it->second.bytesPerPixel);
}

void NullRenderer::updateTexture(TextureId, const uint8_t*) {}

void NullRenderer::setTextureParams(TextureId id, TextureParams params) {
    auto it = textures_.find(id);
    if (it != textures_.end()) it->second.params = params;
}

void NullRenderer::destroyTexture(TextureId id) {
    textures_.erase(id);
    stats_.liveTextures = static_cast<int>(textures_.size());
}

void NullRenderer::beginFrame(Color4B) {
    // These two outlast the per-frame reset: the textures still exist, and the frame count runs
    // on.
    int live = stats_.liveTextures, frames = stats_.frames;
    stats_ = {};
    stats_.liveTextures = live;
    stats_.frames = frames + 1;
}

void NullRenderer::drawTriangles(TextureId, const Vertex* vertices, int vertexCount, const int*,
                                 int indexCount, BlendMode) {
    ++stats_.drawCalls;
    // Indexed calls count by indices, so a quad with 4 vertices and 6 indices makes 2 triangles;
    // without indices the vertices count.
    stats_.triangles += (indexCount > 0 ? indexCount : vertexCount) / 3;
    lastVertices_.assign(vertices, vertices + vertexCount);
}

void NullRenderer::drawLines(const Vec2*, int count, float, Color4B) {
    // The points form a connected line: 5 points make 4 segments, and fewer than 2 make none.
    stats_.lines += count > 1 ? count - 1 : 0;
}

void NullRenderer::endFrame() {}

TextureId NullRenderer::createRenderTarget(int width, int height) {
    return createTexture(width, height, nullptr, {});
}

void NullRenderer::pushRenderTarget(TextureId target, Color4B) {
    targets_.push_back(target);
}

void NullRenderer::popRenderTarget() {
    // A pop without a matching push is ignored.
    if (!targets_.empty()) targets_.pop_back();
}

std::vector<uint8_t> NullRenderer::readPixels() {
    // Four zero bytes per pixel, sized to the current target, so callers get a buffer of the
    // expected length.
    return std::vector<uint8_t>(size_t(targetWidth()) * size_t(targetHeight()) * 4, 0);
}

}  // namespace engine
