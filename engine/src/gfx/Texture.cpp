/*
 * Turns decoded pictures and render targets into renderer textures, and makes them again when
 * drawing moves to another renderer. Each texture records the epoch and renderer it was uploaded
 * under, and its id counts while that epoch equals the file-wide one. Drawing goes through
 * textureId(), which notices a new renderer and uploads from kept pixels or, failing those, from
 * the file at path_. CPU pixels are dropped after a successful upload unless keepPixels_ is set.
 * Changing or destroying an uploaded texture first flushes DrawMerger, because queued draws may
 * still refer to it.
 */
#include "engine/Texture.h"

#include <cmath>
#include <cstdio>

#include "engine/Director.h"
#include "engine/DrawMerger.h"
#include "engine/FileUtils.h"
#include "engine/ImageCodecs.h"
#include "engine/Log.h"
#include "gfx/GfxInternal.h"

namespace engine {
namespace {
PixelFormat gDefaultFormat = PixelFormat::RGBA8888;
// Ids are only valid on the renderer they were made on. Every change of renderer (or an
// explicit forget) starts a new epoch; ids of older epochs are never passed to any renderer.
Renderer* gUploadRenderer = nullptr;
uint64_t gEpoch = 1;
size_t gLive = 0;

// Raising the epoch outdates the ids of the textures at one stroke, without visiting them. Going
// from A to B and back to A gives, say, epochs 2, 3 and 4, so ids from A's first spell stay
// outdated.
void switchRenderer(Renderer* r) {
    if (r != gUploadRenderer) {
        gUploadRenderer = r;
        ++gEpoch;
    }
}

}  // namespace

namespace gfx {
float directorContentScale() {
    float f = Director::getInstance().getContentScaleFactor();
    return f > 0 ? f : 1.0f;
}
Renderer* directorRenderer() {
    return Director::getInstance().getRenderer();
}

PixelFormat storageFormatFor(const Image& image, PixelFormat requested) {
    // Only 32-bit sources are narrowed; a 16- or 8-bit file already is what it was authored as.
    if (image.sourceFormat() != PixelFormat::RGBA8888) return image.sourceFormat();
    // An explicit narrower request skips the backdrop test and is kept as asked.
    if (requested == PixelFormat::RGBA8888 && isFullScreenOpaque(image)) return PixelFormat::RGB565;
    return requested;
}

// A backdrop covering the frame with no transparency: RGB565 halves it, and on this flat-coloured
// art the rounding (at most a few levels a channel) does not show.
bool isFullScreenOpaque(const Image& image) {
    Size frame = Director::getInstance().getWinSizeInPixels();
    // A frame 1000x600 pixels needs a picture of at least 900x540. Without the test for a zero
    // width, the width comparison would pass for any picture before the window has a size.
    if (frame.width <= 0 || image.width() < frame.width * 0.9f || image.height() < frame.height * 0.9f)
        return false;
    const uint8_t* p = image.data();
    // Index 3 is the alpha byte of the first four-byte pixel; the first value below 255 ends the
    // scan.
    for (size_t i = 3; i < image.byteSize(); i += 4)
        if (p[i] != 255) return false;
    return true;
}

Image loadImageFile(const std::string& fullPath) {
    std::vector<uint8_t> bytes = FileUtils::getInstance().getFileData(fullPath);
    // An unreadable or empty file gives an empty Image, which callers must test for.
    if (bytes.empty()) return Image();
    return decodeImage(bytes.data(), bytes.size(), fullPath);
}
}  // namespace gfx

void Texture::setDefaultPixelFormat(PixelFormat format) {
    gDefaultFormat = format;
}
PixelFormat Texture::defaultPixelFormat() {
    return gDefaultFormat;
}

RefPtr<Texture> Texture::createWithImage(Image image, const std::string& path, float contentScale) {
    // Worked out in its own statement because the next one moves image away; inside a single call
    // the order of evaluating arguments is not fixed.
    PixelFormat format = gfx::storageFormatFor(image, gDefaultFormat);
    return createWithImage(std::move(image), format, path, contentScale);
}

RefPtr<Texture> Texture::createWithImage(Image image, PixelFormat format, const std::string& path,
                                         float contentScale) {
    if (image.empty()) return nullptr;
    RefPtr<Texture> t(new Texture());
    // Must be read before unpremultiply(), so the texture remembers how its source came.
    t->sourcePremultiplied_ = image.premultipliedAlpha();
    image.unpremultiply();
    // A picture already in the format holds only values the format can represent.
    if (format != PixelFormat::RGBA8888 && image.sourceFormat() != format) image.quantise(format);
    t->format_ = format;
    t->pixelsWide_ = image.width();
    t->pixelsHigh_ = image.height();
    t->contentScale_ = contentScale > 0 ? contentScale : gfx::directorContentScale();
    t->path_ = path;
    t->image_ = std::move(image);
    // With no renderer yet, the texture keeps its pixels and textureId() uploads them at the first
    // draw.
    if (Renderer* r = gfx::directorRenderer()) t->upload(*r);
    return t;
}

RefPtr<Texture> Texture::createRenderTarget(int pixelsWide, int pixelsHigh, float contentScale) {
    Renderer* r = gfx::directorRenderer();
    // A render target has no pixels to upload later, so it needs a renderer at once. After a
    // change of renderer, upload() makes a fresh target and does not carry over what was drawn.
    if (!r || pixelsWide <= 0 || pixelsHigh <= 0) return nullptr;
    RefPtr<Texture> t(new Texture());
    t->renderTarget_ = true;
    t->pixelsWide_ = pixelsWide;
    t->pixelsHigh_ = pixelsHigh;
    t->contentScale_ = contentScale > 0 ? contentScale : gfx::directorContentScale();
    t->upload(*r);
    if (!t->id_) return nullptr;
    return t;
}

Texture::Texture() {
    ++gLive;
}

Texture::~Texture() {
    --gLive;
    // An id from an older epoch is just dropped: its renderer may be gone, or the number may mean
    // something else by now.
    if (id_ && epoch_ == gEpoch && renderer_ == gUploadRenderer && renderer_) {
        // A draw of this texture may still wait in a merger.
        DrawMerger::flushPending();
        renderer_->destroyTexture(id_);
    }
}

size_t Texture::liveCount() {
    return gLive;
}

size_t Texture::getMemoryBytes() const {
    // The renderer's own figure wins; 0 from it falls through to an estimate from size and format.
    // For example, 256x256 at 16 bits is 131072 bytes. The casts come before the product so that
    // it cannot overflow int.
    if (id_ && epoch_ == gEpoch && renderer_)
        if (size_t held = renderer_->textureMemoryBytes(id_)) return held;
    return static_cast<size_t>(pixelsWide_) * static_cast<size_t>(pixelsHigh_) *
           static_cast<size_t>(bitsPerPixel(format_)) / 8;
}

void Texture::setTexParameters(TextureParams params) {
    // Stored even without a live id, because upload() applies params_ when it makes the texture.
    params_ = params;
    if (id_ && epoch_ == gEpoch && renderer_) {
        DrawMerger::flushPending();
        renderer_->setTextureParams(id_, params_);
    }
}
void Texture::setAntiAliasTexParameters() {
    TextureParams p = params_;
    p.linear = true;
    setTexParameters(p);
}
void Texture::setAliasTexParameters() {
    TextureParams p = params_;
    p.linear = false;
    setTexParameters(p);
}
void Texture::setRepeat(bool repeat) {
    TextureParams p = params_;
    p.repeat = repeat;
    setTexParameters(p);
}

TextureId Texture::currentTextureId() const {
    // Unlike textureId(), this does not upload; an outdated id reads as 0.
    return epoch_ == gEpoch ? id_ : 0;
}

TextureId Texture::textureId(Renderer& drawingRenderer) {
    Renderer& renderer = *drawingRenderer.uploadRenderer();
    // The switch has to come before the epoch test, or an id made on the previous renderer would
    // still look current.
    switchRenderer(&renderer);
    if (id_ && epoch_ == gEpoch) return id_;
    id_ = 0;
    upload(renderer);
    return id_;
}

bool Texture::ensurePixels() {
    if (!image_.empty()) return true;
    if (path_.empty() || renderTarget_) return false;
    Image reloaded = gfx::loadImageFile(path_);
    // The reloaded file must have the recorded size, since upload() passes pixelsWide_ and
    // pixelsHigh_ along with its data.
    if (reloaded.empty() || reloaded.width() != pixelsWide_ || reloaded.height() != pixelsHigh_) {
        log("#TEXTURE: cannot reload %s after the renderer changed", path_.c_str());
        return false;
    }
    reloaded.unpremultiply();
    reloaded.quantise(format_);
    image_ = std::move(reloaded);
    return true;
}

void Texture::upload(Renderer& renderer) {
    switchRenderer(&renderer);
    // Stamped after switchRenderer(), which may raise the epoch, and even if creation then fails.
    // A failed upload leaves id_ at 0, so the next textureId() tries again.
    epoch_ = gEpoch;
    renderer_ = &renderer;
    if (renderTarget_) {
        id_ = renderer.createRenderTarget(pixelsWide_, pixelsHigh_);
        if (id_) renderer.setTextureParams(id_, params_);
        return;
    }
    if (!ensurePixels()) {
        id_ = 0;
        return;
    }
    // RGB565 pictures are quantised to it and opaque, so a 16-bit texture holds them exactly.
    id_ = format_ == PixelFormat::RGB565
              ? renderer.createRgb565Texture(pixelsWide_, pixelsHigh_, image_.data(), params_)
              : renderer.createTexture(pixelsWide_, pixelsHigh_, image_.data(), params_);
    // After a failed upload the pixels stay for the next attempt.
    if (id_ && !keepPixels_) image_ = Image();
}

bool Texture::updateWithImage(const Image& image) {
    if (image.width() != pixelsWide_ || image.height() != pixelsHigh_ || renderTarget_) return false;
    Image copy = image;
    // The copy gets the same conversion as the first picture, so the stored format stays true.
    copy.unpremultiply();
    copy.quantise(format_);
    if (id_ && epoch_ == gEpoch && renderer_) {
        DrawMerger::flushPending();
        renderer_->updateTexture(id_, copy.data());
        if (keepPixels_) image_ = std::move(copy);
    } else {
        // Nothing is uploaded at present, so the next upload() will send these pixels.
        image_ = std::move(copy);
    }
    return true;
}

void Texture::releasePixels() {
    if (!keepPixels_ && id_ && epoch_ == gEpoch) image_ = Image();
}

RefPtr<Texture> Texture::createUprightCopy(const Rect& rectPx) {
    // Remembers whether the pixels were already here, so that a reload made just for this copy is
    // released again below.
    const bool had = hasPixels();
    if (!ensurePixels()) return nullptr;
    // The stored area is h pixels wide and w high; upright (x, y) sits at (x0 + h-1-y, y0 + x).
    const int x0 = static_cast<int>(std::lround(rectPx.origin.x)),
              y0 = static_cast<int>(std::lround(rectPx.origin.y));
    // The rect's size is the upright one. With w = 2, h = 3 and origin (0, 0), upright (0, 0)
    // reads stored (2, 0) and upright (1, 2) reads stored (0, 1).
    const int w = static_cast<int>(std::lround(rectPx.size.width)),
              h = static_cast<int>(std::lround(rectPx.size.height));
    if (w <= 0 || h <= 0) return nullptr;
    Image upright(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) upright.setPixel(x, y, image_.pixelAt(x0 + (h - 1 - y), y0 + x));
    // Marks the values as already fitting format_, so createWithImage() does not quantise them
    // again.
    upright.setSourceFormat(format_);
    if (!had) releasePixels();
    RefPtr<Texture> t = createWithImage(std::move(upright), format_, "", contentScale_);
    if (t) t->setTexParameters(params_);
    return t;
}

// Defined here because only textures care: ids on a dying renderer must never be used again.
Renderer::~Renderer() {
    // If another renderer has taken over, this one's ids already belong to an older epoch.
    if (gUploadRenderer == this) Texture::forgetUploadedTextures();
}

void Texture::forgetUploadedTextures() {
    // Cleared so that a new renderer placed at the same address still counts as a change.
    gUploadRenderer = nullptr;
    ++gEpoch;
}

std::string Texture::description() const {
    char buf[512];
    // snprintf cuts the text at the buffer's size, so a very long path may cost the fields after
    // it.
    std::snprintf(buf, sizeof buf, "\"%s\" %dx%d px, %.1fx%.1f pt, %s, %zu KB%s%s",
                  path_.empty() ? (renderTarget_ ? "<render target>" : "<generated>") : path_.c_str(),
                  pixelsWide_, pixelsHigh_, getContentSize().width, getContentSize().height,
                  pixelFormatName(format_), getMemoryBytes() / 1024, params_.repeat ? ", repeat" : "",
                  params_.linear ? "" : ", nearest");
    return buf;
}

}  // namespace engine
