/*
 * Shows a rectangle of a texture as a node, turning it into coloured triangles for the renderer.
 * Loading by file name first looks for a packed frame standing for that file and falls back to the
 * loose texture; both paths end in setTextureRect, which fixes the rectangle, rotation and content
 * size. Drawing reads that state: draw picks the texture, then appendTriangles emits one quad, or
 * one per tile for repeats. Rectangles, offsets and content sizes are in points with content y
 * running up, while tiling works in texture pixels with y running down.
 */
#include "engine/Sprite.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace engine {
namespace {

// Beyond this many tiles a repeat rectangle is drawn as one quad and left to the backend.
constexpr long kMaxTiles = 4096;

// Appends four corners and two triangles. Indices are offset by the vertices already in v, so many
// quads can share one buffer: with 8 vertices present, the new quad uses 8, 9, 10 and 10, 9, 11.
void emitQuad(const AffineTransform& t, float lx0, float ly0, float lx1, float ly1, Vec2 uvBL, Vec2 uvBR,
              Vec2 uvTL, Vec2 uvTR, Color4B c, std::vector<Vertex>& v, std::vector<int>& idx) {
    const int base = static_cast<int>(v.size());
    auto put = [&](float x, float y, Vec2 uv) {
        Vec2 p = t.apply(Vec2(x, y));
        v.push_back(Vertex{p.x, p.y, c, uv.x, uv.y});
    };
    put(lx0, ly0, uvBL);
    put(lx1, ly0, uvBR);
    put(lx0, ly1, uvTL);
    put(lx1, ly1, uvTR);
    for (int i : {0, 1, 2, 2, 1, 3}) idx.push_back(base + i);
}

// Cuts [start, start + length) at multiples of `period`: pieces of (from, to) in absolute units.
void splitAtPeriod(float start, float length, float period, std::vector<std::pair<float, float>>& out) {
    // With start -10, length 30 and period 16 the pieces are (-10, 0), (0, 16) and (16, 20):
    // floor, unlike truncation, also finds the right boundary for negative starts.
    out.clear();
    float a = start;
    const float end = start + length;
    // The tolerance drops a sliver that rounding could leave just before the end.
    while (a < end - 1e-4f) {
        // The small addition counts a position a hair below a multiple as having reached it;
        // otherwise the next piece would be almost empty.
        float next = (std::floor(a / period + 1e-5f) + 1) * period;
        float b = std::min(next, end);
        out.emplace_back(a, b);
        a = b;
    }
}

// One quad per repetition of a period of texture pixels, each with coordinates inside it. The
// quad (x0, y0)-(x1, y1) in content space shows the virtual texture span starting at `start`,
// `length` long, in which the period (texture pixels `origin` to `origin + period`) repeats.
struct Tiling {
    float originX, originY, periodX, periodY;  // texture pixels
    // The start may be negative or lie past the first period; pieces are folded back into the
    // period when they are emitted.
    float startX, startY, lengthX, lengthY;    // texture pixels of the virtual span
    float scale, texW, texH;                   // pixels per point, texture size in pixels
};

// Cuts both axes separately and emits a quad for every row and column pair. Flipping mirrors each
// piece's position within the whole quad and also swaps its texture coordinates, so the tiled
// picture flips as a unit, cut tiles included.
void emitTiles(const AffineTransform& t, const Tiling& g, float x0, float y0, float x1, float y1, bool flipX,
               bool flipY, Color4B c, std::vector<Vertex>& v, std::vector<int>& idx) {
    static thread_local std::vector<std::pair<float, float>> xs, ys;
    splitAtPeriod(g.startX, g.lengthX, g.periodX, xs);
    splitAtPeriod(g.startY, g.lengthY, g.periodY, ys);
    const float s = g.scale;
    for (auto [ya, yb] : ys) {
        // Both edges subtract the period index of the piece's start. With period 16, piece 16 to
        // 32 becomes 0 to 16; folding the end by its own index would turn 16 into 0 and collapse
        // the quad.
        const float k = std::floor(ya / g.periodY + 1e-5f);
        const float top = (g.originY + ya - k * g.periodY) / g.texH;
        const float bottom = (g.originY + yb - k * g.periodY) / g.texH;
        // Texture rows ya..yb map to content y from the top of the quad downwards.
        float ly1 = y1 - (ya - g.startY) / s, ly0 = y1 - (yb - g.startY) / s;
        if (flipY) {
            // Mirrored about the middle of the quad: in a quad from 0 to 20, a piece at 0 to 4
            // moves to 16 to 20. The old upper edge gives the new lower one, so ly0 stays below
            // ly1.
            float a = y0 + y1 - ly1, b = y0 + y1 - ly0;
            ly0 = a;
            ly1 = b;
        }
        for (auto [xa, xb] : xs) {
            const float kx = std::floor(xa / g.periodX + 1e-5f);
            float left = (g.originX + xa - kx * g.periodX) / g.texW;
            float right = (g.originX + xb - kx * g.periodX) / g.texW;
            float lx0 = x0 + (xa - g.startX) / s, lx1 = x0 + (xb - g.startX) / s;
            if (flipX) {
                float a = x0 + x1 - lx1, b = x0 + x1 - lx0;
                lx0 = a;
                lx1 = b;
                std::swap(left, right);
            }
            // Copies, because top and bottom serve every column of this row and a swap in place
            // would alternate from tile to tile.
            float tp = top, bt = bottom;
            if (flipY) std::swap(tp, bt);
            emitQuad(t, lx0, ly0, lx1, ly1, {left, bt}, {right, bt}, {left, tp}, {right, tp}, c, v, idx);
        }
    }
}

}  // namespace

Sprite::Sprite() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}
Sprite::~Sprite() = default;

RefPtr<Sprite> Sprite::create() {
    return make<Sprite>();
}

// Returns a sprite even when the picture cannot be loaded; textureName_ still holds the requested
// file then.
RefPtr<Sprite> Sprite::create(const std::string& file) {
    RefPtr<Sprite> s = make<Sprite>();
    s->initWithFile(file);
    return s;
}

// Goes straight to the loose texture, since the rectangle is measured in that picture and not in a
// packed sheet.
RefPtr<Sprite> Sprite::create(const std::string& file, const Rect& rect) {
    RefPtr<Sprite> s = make<Sprite>();
    s->textureName_ = file;
    RefPtr<Texture> t = TextureCache::getInstance().addImage(file);
    if (t) s->initWithTexture(t, rect);
    // Set again because initWithTexture replaces the name with the texture's own path.
    s->textureName_ = file;
    return s;
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName) {
    RefPtr<Sprite> s = make<Sprite>();
    s->initWithSpriteFrameName(frameName);
    return s;
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(RefPtr<SpriteFrame> frame) {
    RefPtr<Sprite> s = make<Sprite>();
    s->initWithSpriteFrame(std::move(frame));
    return s;
}

RefPtr<Sprite> Sprite::createWithTexture(RefPtr<Texture> texture) {
    RefPtr<Sprite> s = make<Sprite>();
    if (texture) s->initWithTexture(texture, Rect(Vec2(), texture->getContentSize()));
    return s;
}

RefPtr<Sprite> Sprite::createWithTexture(RefPtr<Texture> texture, const Rect& rect, bool rotated) {
    RefPtr<Sprite> s = make<Sprite>();
    s->initWithTexture(std::move(texture), rect, rotated);
    return s;
}

// Returns false with the sprite untouched when no packed frame stands for the file, so callers can
// go on to load the loose picture.
bool Sprite::showPackedFrame(const std::string& file) {
    SpriteFrame* f = SpriteFrameCache::getInstance().packedFrameForFile(file);
    if (!f) return false;
    setSpriteFrame(RefPtr<SpriteFrame>(f));
    // Inspectors and tap reports name what was asked for: the file.
    textureName_ = file;
    frameName_.clear();
    // Must follow setSpriteFrame: with packedFile_ already set, the setTextureRect call inside it
    // would discard the frame and load the loose picture.
    packedFile_ = file;
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    if (showPackedFrame(file)) return true;
    RefPtr<Texture> t = TextureCache::getInstance().addImage(file);
    textureName_ = file;
    if (!t) return false;
    initWithTexture(t, Rect(Vec2(), t->getContentSize()));
    textureName_ = file;
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
    // Recorded before the lookup so that a sprite whose frame is missing still carries the
    // requested name. The second assignment below is needed because setSpriteFrame stores the
    // frame's own name.
    frameName_ = frameName;
    SpriteFrame* f = SpriteFrameCache::getInstance().spriteFrameByName(frameName);
    if (!f) return false;
    setSpriteFrame(RefPtr<SpriteFrame>(f));
    frameName_ = frameName;
    return true;
}

bool Sprite::initWithSpriteFrame(RefPtr<SpriteFrame> frame) {
    if (!frame) return false;
    setSpriteFrame(std::move(frame));
    return true;
}

// A null texture still sets the rectangle and content size, but the result is false. packedFile_
// has to be cleared before setTextureRect runs, or that call would replace the texture given here.
bool Sprite::initWithTexture(RefPtr<Texture> texture, const Rect& rect, bool rotated) {
    packedFile_.clear();
    texture_ = std::move(texture);
    textureName_ = texture_ ? texture_->getPath() : "";
    frameName_.clear();
    frame_ = nullptr;
    frameOffset_ = Vec2();
    setTextureRect(rect, rotated, rect.size);
    return texture_ != nullptr;
}

// A packed frame stands for a whole loose picture.
bool Sprite::showsWholePicture() const {
    return !texture_ || (!packedFile_.empty() && frame_) ||
           (rect_.origin == Vec2() && rect_.size == texture_->getContentSize() && !rectRotated_);
}

void Sprite::setTexture(RefPtr<Texture> texture) {
    // Asked before texture_ changes, because the answer compares the rectangle with the old
    // texture's size. A sprite showing the whole picture adopts the new size; one showing a part
    // keeps its rectangle and content size.
    const bool wholePicture = showsWholePicture();
    packedFile_.clear();
    texture_ = std::move(texture);
    textureName_ = texture_ ? texture_->getPath() : "";
    frameName_.clear();
    frame_ = nullptr;
    if (texture_ && wholePicture) {
        frameOffset_ = Vec2();
        setTextureRect(Rect(Vec2(), texture_->getContentSize()));
    }
}

bool Sprite::setTexture(const std::string& file) {
    // A packed frame brings its own rectangle, so it is used only where no chosen part would be
    // lost. If neither source has the file, the sprite keeps what it showed.
    if (showsWholePicture() && showPackedFrame(file)) return true;
    RefPtr<Texture> t = TextureCache::getInstance().addImage(file);
    if (!t) return false;
    setTexture(t);
    textureName_ = file;
    return true;
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, Size untrimmedSize) {
    // Any new rectangle ends a repeat, as the repeated size was checked against the old one.
    repeatSize_ = Size();
    if (!packedFile_.empty()) {
        // The caller means a rectangle of the loose picture, so show that.
        const std::string file = std::move(packedFile_);
        // A moved-from string has unspecified contents, so it is emptied explicitly; the emptiness
        // of packedFile_ is what marks a sprite as not packed.
        packedFile_.clear();
        texture_ = TextureCache::getInstance().addImage(file);
        frame_ = nullptr;
        frameOffset_ = Vec2();
        textureName_ = file;
    }
    rect_ = rect;
    rectRotated_ = rotated;
    // The frame is kept only while it still describes what is shown. setSpriteFrame stores its
    // frame before calling here with the same rectangle and rotation, so that frame survives.
    if (frame_ && !(frame_->getRect() == rect && frame_->isRotated() == rotated)) {
        frame_ = nullptr;
    }
    setContentSize(untrimmedSize);
}

// Fills the given size with copies of the current rectangle. A refusal returns false and changes
// nothing; a zero or negative size ends the repeat and restores the content size to one tile.
bool Sprite::setRepeatedSize(Size size) {
    if (size.width <= 0 || size.height <= 0) {
        if (isRepeated()) {
            repeatSize_ = Size();
            setContentSize(rect_.size);
        }
        return true;
    }
    // While repeating, the content size differs from the rectangle anyway, so the trim test counts
    // only when a repeat begins.
    const bool trimmed = !(frameOffset_ == Vec2()) || !(contentSize_ == rect_.size);
    if (!texture_ || rectRotated_ || (!isRepeated() && trimmed)) {
        log("#SPRITE: %s cannot repeat: %s", textureName_.c_str(),
            !texture_      ? "no picture"
            : rectRotated_ ? "its frame is rotated"
                           : "its frame is trimmed");
        return false;
    }
    // Partial tiles count as whole: 100x50 filled with 32x32 gives 4 * 2 = 8. Doubles keep huge
    // sizes from overflowing an integer.
    const double tiles =
        std::ceil(double(size.width) / rect_.size.width) * std::ceil(double(size.height) / rect_.size.height);
    // Written as a negation so that NaN is refused too, as is the infinity from a zero-sized
    // rectangle.
    if (!(tiles <= double(kMaxTiles))) {
        log("#SPRITE: %s cannot repeat %.0f times", textureName_.c_str(), tiles);
        return false;
    }
    repeatSize_ = size;
    setContentSize(size);
    return true;
}

// The frame's texture, offset and frame_ are in place before setTextureRect, which compares
// against frame_ and takes the untrimmed size as content size. A null frame is ignored.
void Sprite::setSpriteFrame(RefPtr<SpriteFrame> frame) {
    if (!frame) return;
    packedFile_.clear();
    texture_ = frame->getTextureRef();
    textureName_ = texture_ ? texture_->getPath() : "";
    frameName_ = frame->getName();
    frameOffset_ = frame->getOffset();
    frame_ = frame;
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

bool Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* f = SpriteFrameCache::getInstance().spriteFrameByName(frameName);
    if (!f) return false;
    setSpriteFrame(RefPtr<SpriteFrame>(f));
    frameName_ = frameName;
    return true;
}

// Without a kept frame, each call builds a new one from the current state and does not store it.
RefPtr<SpriteFrame> Sprite::displayFrame() const {
    if (frame_) return frame_;
    RefPtr<SpriteFrame> f = SpriteFrame::create(texture_, rect_, rectRotated_, frameOffset_, contentSize_);
    f->setName(frameName_);
    return f;
}

// Compares by value, so a different frame object with the same texture, rectangle, rotation and
// offset also matches.
bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    if (!frame) return false;
    return frame->getTexture() == texture_.get() && frame->getRect() == rect_ &&
           frame->isRotated() == rectRotated_ && frame->getOffset() == frameOffset_;
}

// Sprite::describe lives with the other node descriptions (NodeDescriptions.cpp).

Vec2 Sprite::getOffsetPosition() const {
    // The frame offset runs between centres; this converts it to the lower left corner of the
    // trimmed part. Content width 100, part width 60 and offset 5 give 5 + 20 = 25, and flipped
    // 100 - 25 - 60 = 15.
    Vec2 off(frameOffset_.x + (contentSize_.width - rect_.size.width) * 0.5f,
             frameOffset_.y + (contentSize_.height - rect_.size.height) * 0.5f);
    if (flipX_) off.x = contentSize_.width - off.x - rect_.size.width;
    if (flipY_) off.y = contentSize_.height - off.y - rect_.size.height;
    return off;
}

// Chooses between the sheet and an upright copy of a rotated picture. draw binds this result and
// appendTriangles computes coordinates for the same choice, so the two must agree.
Texture* Sprite::textureToDraw() const {
    if (!texture_ || !rectRotated_) return texture_.get();
    if (frame_) {
        if (Texture* up = frame_->uprightTexture()) return up;
        return texture_.get();
    }
    // Without a frame, a private one is kept as the source of the upright copy and rebuilt only
    // when the texture or rectangle changes.
    if (!uprightSource_ || uprightSource_->getTexture() != texture_.get() ||
        !(uprightSource_->getRect() == rect_)) {
        uprightSource_ = SpriteFrame::create(texture_, rect_, true);
    }
    Texture* up = uprightSource_->uprightTexture();
    return up ? up : texture_.get();
}

void Sprite::appendTriangles(const AffineTransform& t, std::vector<Vertex>& v, std::vector<int>& idx) const {
    if (!hasSomethingToDraw()) return;
    const Color4B c{displayedColor_.r, displayedColor_.g, displayedColor_.b, displayedOpacity_};
    if (isRepeated()) {
        const float s = texture_->getContentScale();
        // The rectangle is both origin and period, and the span starts at 0, so the first full
        // tile sits at the top left, or at the mirrored corner when flipped.
        const Tiling g{rect_.origin.x * s,
                       rect_.origin.y * s,
                       rect_.size.width * s,
                       rect_.size.height * s,
                       0,
                       0,
                       repeatSize_.width * s,
                       repeatSize_.height * s,
                       s,
                       static_cast<float>(texture_->getPixelsWide()),
                       static_cast<float>(texture_->getPixelsHigh())};
        emitTiles(t, g, 0, 0, repeatSize_.width, repeatSize_.height, flipX_, flipY_, c, v, idx);
        return;
    }
    if (rectRotated_) {
        Texture* drawn = textureToDraw();
        if (drawn != texture_.get()) {
            // The upright copy holds exactly this picture.
            const Vec2 off = getOffsetPosition();
            float left = 0, right = 1, top = 0, bottom = 1;
            if (flipX_) std::swap(left, right);
            if (flipY_) std::swap(top, bottom);
            emitQuad(t, off.x, off.y, off.x + rect_.size.width, off.y + rect_.size.height, {left, bottom},
                     {right, bottom}, {left, top}, {right, top}, c, v, idx);
            return;
        }
    }
    const float s = texture_->getContentScale();
    const float W = static_cast<float>(texture_->getPixelsWide());
    const float H = static_cast<float>(texture_->getPixelsHigh());
    const float rx = rect_.origin.x * s, ry = rect_.origin.y * s;
    const float rw = rect_.size.width * s, rh = rect_.size.height * s;
    const Vec2 off = getOffsetPosition();
    const float x0 = off.x, y0 = off.y, x1 = off.x + rect_.size.width, y1 = off.y + rect_.size.height;

    if (rectRotated_) {
        // On the sheet the picture lies on its side, with width and height exchanged: a 60x20
        // picture at (100, 40) covers x 100 to 120 and y 40 to 100. Its x axis runs down the
        // texture and its y axis to the right, so flipX swaps top and bottom.
        float left = rx / W, right = (rx + rh) / W, top = ry / H, bottom = (ry + rw) / H;
        if (flipX_) std::swap(top, bottom);
        if (flipY_) std::swap(left, right);
        emitQuad(t, x0, y0, x1, y1, {left, top}, {left, bottom}, {right, top}, {right, bottom}, c, v, idx);
        return;
    }

    const bool tiles =
        texture_->isRepeat() && (rx < 0 || ry < 0 || rx + rw > W + 0.01f || ry + rh > H + 0.01f);
    // The extra one covers a span starting inside a tile: a width of exactly W starting at W / 2
    // touches two columns.
    const long tileCount =
        tiles ? static_cast<long>(std::ceil(rw / W) + 1) * static_cast<long>(std::ceil(rh / H) + 1) : 1;
    if (!tiles || tileCount > kMaxTiles) {
        // Over the tile limit, these coordinates run outside 0 to 1 and the repetition is left to
        // the texture's sampling.
        float left = rx / W, right = (rx + rw) / W, top = ry / H, bottom = (ry + rh) / H;
        if (flipX_) std::swap(left, right);
        if (flipY_) std::swap(top, bottom);
        emitQuad(t, x0, y0, x1, y1, {left, bottom}, {right, bottom}, {left, top}, {right, top}, c, v, idx);
        return;
    }

    // One quad per repetition, each with coordinates inside the picture, so any backend tiles
    // the same way. Texture y runs down; content y runs up.
    emitTiles(t, Tiling{0, 0, W, H, rx, ry, rw, rh, s, W, H}, x0, y0, x1, y1, flipX_, flipY_, c, v, idx);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform) {
    if (!hasSomethingToDraw()) return;
    const TextureId id = textureToDraw()->textureId(renderer);
    if (!id) return;
    // Kept between calls to reuse their capacity, hence the clearing before each use. The corners
    // are already transformed when they reach the renderer.
    static thread_local std::vector<Vertex> vertices;
    static thread_local std::vector<int> indices;
    vertices.clear();
    indices.clear();
    appendTriangles(transform, vertices, indices);
    if (vertices.empty()) return;
    renderer.drawTriangles(id, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()), blend_);
}

}  // namespace engine
