/*
 * Joins consecutive triangle draws that share texture, blend mode and shape into one call on a
 * target renderer. drawTriangles() collects vertices and rebased indices in a pending run, and
 * flush() submits it. Calls that draw or change target state flush first, so the target sees
 * everything in the order it was issued. A file-wide pointer names the merger with a pending run,
 * so at most one has a run waiting at a time.
 */
#include "engine/DrawMerger.h"

#include "engine/DrawUtils.h"

namespace engine {

namespace {
// The one merger holding a pending run, so that a texture changed behind it can flush it first.
DrawMerger* gPending = nullptr;

// Triangle lists the backend draws exactly as the same triangles appended to another list:
// whole triangles of vertices inside the call. Anything odder goes through on its own. Joined,
// such lists never read as a quad list: a quad's six indices would have to come from two calls
// and name vertices of both, or every call would have been a quad list itself.
bool joinable(const Vertex* vertices, int vertexCount, const int* indices, int indexCount) {
    if (!vertices || vertexCount < 3) return false;
    if (!indices) return true;
    if (indexCount <= 0 || indexCount % 3 != 0) return false;
    // Indices are shifted when joined, so one outside its own call would land on a vertex of
    // another call instead.
    for (int i = 0; i < indexCount; ++i)
        if (indices[i] < 0 || indices[i] >= vertexCount) return false;
    return true;
}
}  // namespace

DrawMerger::~DrawMerger() {
    // The target may already be gone; whoever drew through the merger flushed it.
    if (gPending == this) gPending = nullptr;
}

// The waiting run was meant for the old target and is sent there before the switch. Setting the
// same target again leaves the run open.
void DrawMerger::setTarget(Renderer* target) {
    if (target == target_) return;
    flush();
    target_ = target;
}

// For code that alters textures without going through a merger: triangles already queued are
// submitted before the change.
void DrawMerger::flushPending() {
    if (gPending) gPending->flush();
}

void DrawMerger::flush() {
    if (!pending_) return;
    // The pending marks are cleared before the target is called, so a flush arriving from inside
    // that call returns at once instead of submitting the run twice. target_ cannot be null here:
    // a run starts only with a target, and setTarget() flushes before replacing it.
    pending_ = false;
    if (gPending == this) gPending = nullptr;
    target_->drawTriangles(texture_, vertices_.data(), int(vertices_.size()), indices_.data(),
                           int(indices_.size()), blend_);
    ++counts_.submissions;
    vertices_.clear();
    indices_.clear();
}

void DrawMerger::append(const Vertex* vertices, int vertexCount, const int* indices, int indexCount) {
    // Indices count from the start of their own call. After a first call with 4 vertices, indices
    // 0, 1, 2 of the next are stored as 4, 5, 6.
    const int base = int(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    if (indices) {
        for (int i = 0; i < indexCount; ++i) indices_.push_back(base + indices[i]);
    } else {
        // Without indices, each three vertices in order form a triangle. Seven vertices give two
        // triangles, and the seventh is stored but not referenced.
        for (int i = 0; i + 2 < vertexCount; i += 3)
            for (int k = 0; k < 3; ++k) indices_.push_back(base + i + k);
    }
}

void DrawMerger::take() {
    // Another merger's run was issued earlier, so it has to be drawn before this one begins.
    if (gPending && gPending != this) gPending->flush();
    gPending = this;
    pending_ = true;
}

void DrawMerger::drawTriangles(TextureId texture, const Vertex* vertices, int vertexCount, const int* indices,
                               int indexCount, BlendMode blend) {
    // Counts the calls received, including those dropped just below, while `submissions` counts
    // the triangle calls passed to the target.
    ++counts_.draws;
    if (!target_ || !vertices || vertexCount <= 0) return;  // nothing the backend would draw
    Shape shape = Shape::Quads;
    if (!isQuadList(indices, vertexCount, indexCount)) {
        if (!joinable(vertices, vertexCount, indices, indexCount)) {
            // The waiting run goes first, or this call would be drawn beneath triangles issued
            // before it.
            flush();
            target_->drawTriangles(texture, vertices, vertexCount, indices, indexCount, blend);
            ++counts_.submissions;
            return;
        }
        shape = Shape::Triangles;
    }
    // Quad lists and other triangle lists are kept in separate runs, so a run of quads stays a
    // quad list throughout.
    if (pending_ && (texture != texture_ || blend != blend_ || shape != shape_)) flush();
    if (!pending_) {
        texture_ = texture;
        blend_ = blend;
        shape_ = shape;
        take();
    }
    append(vertices, vertexCount, indices, indexCount);
}

// --- everything else goes to the target after the pending run ----------------------------------

int DrawMerger::targetWidth() const {
    // The const queries here do not flush, and they answer with a neutral value while there is no
    // target.
    return target_ ? target_->targetWidth() : 0;
}
int DrawMerger::targetHeight() const {
    return target_ ? target_->targetHeight() : 0;
}
TextureId DrawMerger::createTexture(int width, int height, const uint8_t* rgba, TextureParams params) {
    flush();
    return target_ ? target_->createTexture(width, height, rgba, params) : 0;
}
TextureId DrawMerger::createRgb565Texture(int width, int height, const uint8_t* rgba, TextureParams params) {
    flush();
    return target_ ? target_->createRgb565Texture(width, height, rgba, params) : 0;
}
size_t DrawMerger::textureMemoryBytes(TextureId id) const {
    return target_ ? target_->textureMemoryBytes(id) : 0;
}
// Queued triangles must be drawn with the old pixels, so they leave before the texture changes.
void DrawMerger::updateTexture(TextureId id, const uint8_t* rgba) {
    flush();
    if (target_) target_->updateTexture(id, rgba);
}
void DrawMerger::setTextureParams(TextureId id, TextureParams params) {
    flush();
    if (target_) target_->setTextureParams(id, params);
}
// A queued run may still name this texture, so it is submitted while the id is valid.
void DrawMerger::destroyTexture(TextureId id) {
    flush();
    if (target_) target_->destroyTexture(id);
}
void DrawMerger::beginFrame(Color4B clear) {
    flush();
    if (target_) target_->beginFrame(clear);
}
void DrawMerger::drawLines(const Vec2* pointsPx, int count, float widthPx, Color4B color) {
    flush();
    if (target_) target_->drawLines(pointsPx, count, widthPx, color);
}
void DrawMerger::endFrame() {
    flush();
    if (target_) target_->endFrame();
}
TextureId DrawMerger::createRenderTarget(int width, int height) {
    flush();
    return target_ ? target_->createRenderTarget(width, height) : 0;
}
// Queued triangles belong to the surface in use when they were issued; popRenderTarget() flushes
// for the same reason.
void DrawMerger::pushRenderTarget(TextureId target, Color4B clear) {
    flush();
    if (target_) target_->pushRenderTarget(target, clear);
}
void DrawMerger::popRenderTarget() {
    flush();
    if (target_) target_->popRenderTarget();
}
// Flushed first so that the pixels read back include the draws still waiting.
std::vector<uint8_t> DrawMerger::readPixels() {
    flush();
    return target_ ? target_->readPixels() : std::vector<uint8_t>{};
}
bool DrawMerger::hasWindow() const {
    return target_ && target_->hasWindow();
}
bool DrawMerger::resizeFrame(int width, int height) {
    flush();
    return target_ && target_->resizeFrame(width, height);
}
Vec2 DrawMerger::windowToFrame(Vec2 windowPos) const {
    return target_ ? target_->windowToFrame(windowPos) : windowPos;
}
std::string DrawMerger::backendName() const {
    return target_ ? target_->backendName() : "none";
}
void DrawMerger::setScaledCopyCacheLimit(size_t bytes) {
    flush();
    if (target_) target_->setScaledCopyCacheLimit(bytes);
}
Renderer::ScaledCopyCacheStats DrawMerger::scaledCopyCacheStats() const {
    return target_ ? target_->scaledCopyCacheStats() : ScaledCopyCacheStats{};
}
void DrawMerger::setOpaqueCopiesUnblended(bool on) {
    flush();
    if (target_) target_->setOpaqueCopiesUnblended(on);
}
void DrawMerger::setFlippedCopyCacheLimit(size_t bytes) {
    flush();
    if (target_) target_->setFlippedCopyCacheLimit(bytes);
}
Renderer::ScaledCopyCacheStats DrawMerger::flippedCopyCacheStats() const {
    return target_ ? target_->flippedCopyCacheStats() : ScaledCopyCacheStats{};
}
// Triangles still waiting in the run have not reached the target, so its figures do not include
// them.
Renderer::FrameStats DrawMerger::frameStats() const {
    return target_ ? target_->frameStats() : FrameStats{};
}

}  // namespace engine
