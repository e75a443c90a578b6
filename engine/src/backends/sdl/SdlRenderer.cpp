/*
 * Draws triangles and quads through an SDL renderer into a frame texture, which endFrame scales
 * into the window. Triangles gather in one batch per texture and blend mode, while plain quads are
 * drawn at once as fills or copies; the software renderer may take those from cached scaled or
 * mirrored copies. Before a direct draw or a change of a texture's pixels, flush sends the queued
 * triangles, so they keep their order and their picture. Pushed render targets redirect the
 * drawing until they are popped.
 */
#include "backends/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/DrawUtils.h"
#include "engine/Log.h"
#include "engine/RendererFactory.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace engine {

namespace {

// SDL's video start-up allocates in libraries it loads and unloads again (input, desktop bus),
// which the leak checker then reports without a stack to blame. Those are not ours to free.
struct ThirdPartyAllocations {
#if defined(__SANITIZE_ADDRESS__)
    // Each disable needs its enable, so the pair is tied to a scope. In createWindow the object
    // stays alive until the function returns and so covers the window and renderer creation too.
    ThirdPartyAllocations() {
        __lsan_disable();
    }
    ~ThirdPartyAllocations() {
        __lsan_enable();
    }
#endif
};

// Serves for pixels and for texture coordinates alike; on a picture 1000 pixels wide, 0.001 is one
// texel.
constexpr float kEps = 1e-3f;

bool near(float a, float b) {
    return std::fabs(a - b) <= kEps;
}

bool sameColor(Color4B a, Color4B b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool isWhite(Color4B c) {
    return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
}

// The quad's edges are parallel to the target's axes.
bool isScreenAligned(const Vertex* v) {
    // Expects corners 0 and 1 on one horizontal edge and 2 and 3 on the other, with 0 and 2
    // sharing a side. Which edge is on top or on the left is not checked, so mirrored quads pass.
    return near(v[0].y, v[1].y) && near(v[2].y, v[3].y) && near(v[0].x, v[2].x) && near(v[1].x, v[3].x);
}

// ... and the picture runs along them too (u across, v down), as a plain copy can draw it.
bool isAxisAlignedQuad(const Vertex* v) {
    // A picture turned by 90 degrees passes isScreenAligned but fails here, because its u changes
    // along the vertical edges.
    return isScreenAligned(v) && near(v[0].u, v[2].u) && near(v[1].u, v[3].u) && near(v[0].v, v[1].v) &&
           near(v[2].v, v[3].v);
}

bool uvInside(const Vertex* v, int n) {
    // The tolerance makes a coordinate such as 1.0005 count as inside, so rounding noise does not
    // send a quad to the repeat split.
    for (int i = 0; i < n; ++i)
        if (v[i].u < -kEps || v[i].u > 1 + kEps || v[i].v < -kEps || v[i].v > 1 + kEps) return false;
    return true;
}

SDL_Vertex toSdl(const Vertex& v, bool clampUv) {
    SDL_Vertex s;
    s.position = {v.x, v.y};
    s.color = {v.color.r, v.color.g, v.color.b, v.color.a};
    float u = v.u, t = v.v;
    // SDL_RenderGeometry refuses a textured call with a coordinate outside 0..1, so a single
    // 1.0005 would lose the whole batch.
    if (clampUv) {
        u = std::clamp(u, 0.0f, 1.0f);
        t = std::clamp(t, 0.0f, 1.0f);
    }
    s.tex_coord = {u, t};
    return s;
}

SDL_BlendMode premultipliedBlend() {
    // The result is source + destination * (1 - source alpha), for colour and alpha alike. A
    // source of 128 with alpha 128 over 200 gives 128 + 200 * 127 / 255, about 228.
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                      SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

SDL_BlendMode sdlBlend(BlendMode b) {
    switch (b) {
        case BlendMode::Additive:
            return SDL_BLENDMODE_ADD;
        case BlendMode::PremultipliedAlpha:
            return premultipliedBlend();
        case BlendMode::Alpha:
            break;
    }
    return SDL_BLENDMODE_BLEND;
}

}  // namespace

// --- creation --------------------------------------------------------------------------------

std::unique_ptr<SdlRenderer> SdlRenderer::createHeadless(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("#ENGINE: headless renderer needs a positive size, got %dx%d", width, height);
        return nullptr;
    }
    // From here on a failed step can simply return: the destructor releases whichever parts were
    // already made.
    std::unique_ptr<SdlRenderer> r(new SdlRenderer);
    // The software renderer needs a surface; the frame itself is a target texture so it can be
    // resized without losing the textures.
    r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!r->surface_) {
        log("#ENGINE: cannot create the off-screen surface: %s", SDL_GetError());
        return nullptr;
    }
    r->renderer_ = SDL_CreateSoftwareRenderer(r->surface_);
    if (!r->renderer_) {
        log("#ENGINE: cannot create the software renderer: %s", SDL_GetError());
        return nullptr;
    }
    if (!r->createFrame(width, height)) return nullptr;
    r->software_ = true;
    return r;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createWindow(const std::string& title, int width, int height,
                                                       bool resizable, bool vsync) {
    if (width <= 0 || height <= 0) {
        log("#ENGINE: window needs a positive size, got %dx%d", width, height);
        return nullptr;
    }
    [[maybe_unused]] ThirdPartyAllocations sdlVideoStartUp;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("#ENGINE: cannot start SDL video: %s", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlRenderer> r(new SdlRenderer);
    // Set as soon as the subsystem is up, so the destructor's SDL_QuitSubSystem balances it on the
    // failure paths below as well.
    r->ownsVideo_ = true;
    Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI | (resizable ? SDL_WINDOW_RESIZABLE : 0);
    r->window_ =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!r->window_) {
        log("#ENGINE: cannot open the window: %s", SDL_GetError());
        return nullptr;
    }
    Uint32 rflags =
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    r->renderer_ = SDL_CreateRenderer(r->window_, -1, rflags);
    if (!r->renderer_) {
        log("#ENGINE: no hardware renderer (%s); drawing in software", SDL_GetError());
        r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!r->renderer_) {
        log("#ENGINE: cannot create a renderer: %s", SDL_GetError());
        return nullptr;
    }
    if (!r->createFrame(width, height)) return nullptr;
    // Asked of the driver instead of remembered from the steps above. tryFastQuad and
    // drawQuadOrBatch choose their software-only routes by this flag.
    r->software_ = r->driverName() == "software";
    return r;
}

bool SdlRenderer::createFrame(int width, int height) {
    // The new texture is made before the old one is touched, so a failure leaves the old frame in
    // use.
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!t) {
        log("#ENGINE: cannot create a %dx%d frame: %s", width, height, SDL_GetError());
        return false;
    }
    // Queued triangles may be meant for the old frame, so they are drawn before it is destroyed.
    // Its picture is not carried over to the new one.
    flush();
    if (frameTexture_) SDL_DestroyTexture(frameTexture_);
    frameTexture_ = t;
    frameW_ = width;
    frameH_ = height;
    // A pushed render target stays current; popRenderTarget binds the new frame later.
    if (targetStack_.empty()) SDL_SetRenderTarget(renderer_, frameTexture_);
    return true;
}

bool SdlRenderer::setFrameSize(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    // An unchanged size keeps the frame and its picture.
    if (width == frameW_ && height == frameH_) return true;
    return createFrame(width, height);
}

// Textures go before the renderer: SDL_DestroyRenderer frees the ones it still has, and a later
// SDL_DestroyTexture would touch freed memory. The caches are emptied here for the same reason, as
// their own destructors run only after this body.
SdlRenderer::~SdlRenderer() {
    scaled_.clear();
    flipped_.clear();
    for (auto& [id, t] : textures_)
        if (t.tex) SDL_DestroyTexture(t.tex);
    if (frameTexture_) SDL_DestroyTexture(frameTexture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string SdlRenderer::driverName() const {
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && info.name) return info.name;
    return "";
}

// --- textures --------------------------------------------------------------------------------

int SdlRenderer::targetWidth() const {
    if (!targetStack_.empty()) {
        auto it = textures_.find(targetStack_.back());
        if (it != textures_.end()) return it->second.w;
    }
    return frameW_;
}

int SdlRenderer::targetHeight() const {
    if (!targetStack_.empty()) {
        auto it = textures_.find(targetStack_.back());
        if (it != textures_.end()) return it->second.h;
    }
    return frameH_;
}

namespace {

// Pixels are converted a band of rows at a time, so no buffer of the whole picture is kept.
constexpr size_t kUploadBandBytes = size_t(256) << 10;

void rgbaToArgb(const uint8_t* rgba, uint32_t* out, size_t count, uint8_t& alphaAnd) {
    // The AND of the alphas stays 255 only while each of them is 255: a single 254 turns it into
    // 254 for good.
    uint8_t a = 255;
    for (size_t i = 0; i < count; ++i, rgba += 4) {
        out[i] = (uint32_t(rgba[3]) << 24) | (uint32_t(rgba[0]) << 16) | (uint32_t(rgba[1]) << 8) | rgba[2];
        a &= rgba[3];
    }
    alphaAnd &= a;
}

// Exact for pixels already quantised to RGB565: SDL expands the 5 and 6 bits the same way back.
void rgbaToRgb565(const uint8_t* rgba, uint16_t* out, size_t count) {
    // Keeps the top 5, 6 and 5 bits: (255, 128, 8) becomes 31 << 11 | 32 << 5 | 1, which is 64513.
    for (size_t i = 0; i < count; ++i, rgba += 4)
        out[i] = uint16_t((rgba[0] >> 3) << 11 | (rgba[1] >> 2) << 5 | (rgba[2] >> 3));
}

}  // namespace

bool SdlRenderer::upload(SDL_Texture* t, int width, int height, const uint8_t* rgba, bool rgb565,
                         bool& opaque, SdlOpaqueMask& mask) {
    const int bpp = rgb565 ? 2 : 4;
    // As many rows as fit into the band: at 1024 pixels and 4 bytes a pixel, 256 KiB hold 64 rows.
    // A row longer than that would give 0, hence the lower bound of 1. The width must be positive,
    // since it divides here.
    const int band = std::max(1, std::min(height, int(kUploadBandBytes / (size_t(width) * bpp))));
    std::vector<uint8_t> buffer(size_t(width) * size_t(band) * size_t(bpp));
    uint8_t alphaAnd = rgba ? 255 : 0;
    // A 16-bit picture is opaque throughout; one without pixels has nothing opaque.
    mask.begin(rgba && !rgb565 ? width : 0, rgba && !rgb565 ? height : 0);
    bool ok = true;
    for (int y = 0; y < height && ok; y += band) {
        int rows = std::min(band, height - y);
        size_t count = size_t(width) * size_t(rows);
        if (!rgba) {
            // Without pixels zeros are uploaded, so the texture starts transparent instead of
            // undefined.
            std::fill(buffer.begin(), buffer.end(), 0);
        } else {
            const uint8_t* from = rgba + size_t(y) * size_t(width) * 4;
            if (rgb565)
                rgbaToRgb565(from, reinterpret_cast<uint16_t*>(buffer.data()), count);
            else
                rgbaToArgb(from, reinterpret_cast<uint32_t*>(buffer.data()), count, alphaAnd);
            mask.addRows(from, y, rows);
        }
        SDL_Rect rows_{0, y, width, rows};
        ok = SDL_UpdateTexture(t, &rows_, buffer.data(), width * bpp) == 0;
    }
    if (!ok) log("#ENGINE: cannot upload a %dx%d texture: %s", width, height, SDL_GetError());
    // Called only after the last band, because whether the mask is worth keeping depends on the
    // whole picture.
    mask.end();
    opaque = rgb565 || alphaAnd == 255;
    return ok;
}

// Null stands both for id 0, which draws plain colour, and for an unknown id. drawTriangles
// therefore sorts out unknown ids itself before anything is queued.
SDL_Texture* SdlRenderer::sdlTexture(TextureId id) const {
    if (id == 0) return nullptr;
    auto it = textures_.find(id);
    return it == textures_.end() ? nullptr : it->second.tex;
}

TextureId SdlRenderer::createTexture(int width, int height, const uint8_t* rgba, TextureParams params) {
    return createStaticTexture(width, height, rgba, params, false);
}

TextureId SdlRenderer::createRgb565Texture(int width, int height, const uint8_t* rgba, TextureParams params) {
    // Without pixels there is nothing opaque to hold.
    return createStaticTexture(width, height, rgba, params, rgba != nullptr);
}

TextureId SdlRenderer::createStaticTexture(int width, int height, const uint8_t* rgba, TextureParams params,
                                           bool rgb565) {
    if (width <= 0 || height <= 0) return 0;
    SDL_Texture* t = SDL_CreateTexture(renderer_, rgb565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STATIC, width, height);
    if (!t) {
        log("#ENGINE: cannot create a %dx%d texture: %s", width, height, SDL_GetError());
        return 0;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, params.linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    // Ids count up and are not handed out again on destroy, so a stale id is simply not found
    // instead of naming a newer picture. 0 is the answer on failure.
    TextureId id = nextId_++;
    Texture& entry = textures_[id];
    entry = {t, width, height, params, false, false, rgb565 ? 2 : 4, {}};
    upload(t, width, height, rgba, rgb565, entry.opaque, entry.opaqueMask);
    return id;
}

size_t SdlRenderer::textureMemoryBytes(TextureId id) const {
    auto it = textures_.find(id);
    if (it == textures_.end()) return 0;
    const Texture& t = it->second;
    // A 1024 x 512 picture at 4 bytes a pixel takes 2 MiB, and its mask, if kept, another 16 words
    // * 512 rows * 8 bytes = 64 KiB. Cached copies are not counted.
    return size_t(t.w) * size_t(t.h) * size_t(t.bytesPerPixel) + t.opaqueMask.bytes();
}

void SdlRenderer::updateTexture(TextureId id, const uint8_t* rgba) {
    auto it = textures_.find(id);
    if (it == textures_.end() || !rgba || it->second.target) return;
    // Queued triangles were submitted with the old pixels and are drawn before the upload; copies
    // made from the old pixels are dropped after it.
    flush();
    Texture& t = it->second;
    // A texture keeps its format: with 2 bytes a pixel the new pixels are packed to RGB565 again.
    upload(t.tex, t.w, t.h, rgba, t.bytesPerPixel == 2, t.opaque, t.opaqueMask);
    forgetCopies(id);
}

void SdlRenderer::setTextureParams(TextureId id, TextureParams params) {
    auto it = textures_.find(id);
    if (it == textures_.end()) return;
    // The scale mode belongs to the texture, so triangles still queued would otherwise be drawn
    // with the new filter.
    flush();
    // The filter is part of CopyKey, so copies made with the old one would only take up room. The
    // repeat setting has no influence on a copy.
    if (it->second.params.linear != params.linear) forgetCopies(id);
    it->second.params = params;
    SDL_SetTextureScaleMode(it->second.tex, params.linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

void SdlRenderer::destroyTexture(TextureId id) {
    auto it = textures_.find(id);
    if (it == textures_.end()) return;
    // If the batch outlived its texture, flush would find none for the id and fill the triangles
    // with plain colour.
    if (batchTexture_ == id) flush();
    if (std::find(targetStack_.begin(), targetStack_.end(), id) != targetStack_.end()) {
        log("#ENGINE: render target %u destroyed while in use", id);
        // These triangles may use another texture but are aimed at the target about to go.
        flush();
        // Takes out each occurrence, as a target can be pushed more than once. The render target
        // is then set to what is now on top, before the texture is destroyed.
        targetStack_.erase(std::remove(targetStack_.begin(), targetStack_.end(), id), targetStack_.end());
        SDL_SetRenderTarget(renderer_,
                            targetStack_.empty() ? frameTexture_ : sdlTexture(targetStack_.back()));
    }
    forgetCopies(id);
    SDL_DestroyTexture(it->second.tex);
    textures_.erase(it);
}

TextureId SdlRenderer::createRenderTarget(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!t) {
        log("#ENGINE: cannot create a %dx%d render target: %s", width, height, SDL_GetError());
        return 0;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    TextureId id = nextId_++;
    // A target is entered as not opaque and with an empty mask, so copies from it are drawn with
    // blending whatever it holds.
    textures_[id] = {t, width, height, TextureParams{}, true, false, 4, {}};
    // Start transparent.
    flush();
    // Clearing needs the texture bound for a moment. The flush above keeps queued triangles out of
    // it, and the last call binds the previous target again.
    SDL_SetRenderTarget(renderer_, t);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_SetRenderTarget(renderer_, targetStack_.empty() ? frameTexture_ : sdlTexture(targetStack_.back()));
    return id;
}

void SdlRenderer::pushRenderTarget(TextureId target, Color4B clear) {
    auto it = textures_.find(target);
    if (it == textures_.end() || !it->second.target) {
        log("#ENGINE: %u is not a render target", target);
        return;
    }
    // The queued triangles belong to the target that is current until now.
    flush();
    forgetCopies(target);  // its picture is about to change
    targetStack_.push_back(target);
    SDL_SetRenderTarget(renderer_, it->second.tex);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    // Runs on every push, so what the target held before is lost.
    SDL_RenderClear(renderer_);
}

void SdlRenderer::popRenderTarget() {
    if (targetStack_.empty()) return;
    // Flushed before the pop, because the queued triangles belong to the target being left.
    flush();
    targetStack_.pop_back();
    SDL_SetRenderTarget(renderer_, targetStack_.empty() ? frameTexture_ : sdlTexture(targetStack_.back()));
}

// --- frames ----------------------------------------------------------------------------------

void SdlRenderer::beginFrame(Color4B clear) {
    stats_ = {};
    // Gives the copy caches a clock by which they tell old sightings from recent ones.
    ++frameNumber_;
    // Forgets targets still pushed from the frame before, so that drawing starts on the frame
    // itself.
    targetStack_.clear();
    SDL_SetRenderTarget(renderer_, frameTexture_);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
}

// The largest centred rectangle with the frame's proportions. A frame of 800 x 600 in an output of
// 1920 x 1080 scales by min(2.4, 1.8) = 1.8 to 1440 x 1080 at x = 240. With a window, no texture
// may be bound as target during the call, because SDL_GetRendererOutputSize would report the size
// of that texture.
SDL_Rect SdlRenderer::letterboxRect() const {
    int ow = frameW_, oh = frameH_;
    if (window_) SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    float scale = std::min(float(ow) / float(frameW_), float(oh) / float(frameH_));
    int w = int(std::lround(frameW_ * scale)), h = int(std::lround(frameH_ * scale));
    return {(ow - w) / 2, (oh - h) / 2, w, h};
}

void SdlRenderer::endFrame() {
    flush();
    // Without a window the finished frame just stays in frameTexture_, where readPixels() finds
    // it.
    if (!window_) return;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_Rect dst = letterboxRect();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // Clears the whole output, which gives the black bars beside the frame.
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, frameTexture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
    // Binds the frame again, so that readPixels() after endFrame reads it and not the window.
    SDL_SetRenderTarget(renderer_, frameTexture_);
}

// Goes from window units to output pixels, which differ on high-DPI screens, and from there into
// the frame. With a 960 x 540 window, a 1920 x 1080 output and an 800 x 600 frame, (480, 270)
// becomes pixel (960, 540) and then ((960 - 240) * 800 / 1440, 540 * 600 / 1080) = (400, 300). A
// point on a black bar lands outside the frame: x = 0 gives about -133.
Vec2 SdlRenderer::windowToFrame(Vec2 p) const {
    if (!window_) return p;
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    // The window's output size can only be asked for with no texture bound, so the target is taken
    // off for the queries and put back.
    SDL_Texture* current = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    SDL_Rect box = letterboxRect();
    SDL_SetRenderTarget(renderer_, current);
    if (ww <= 0 || wh <= 0 || box.w <= 0 || box.h <= 0) return p;
    float px = p.x * float(ow) / float(ww), py = p.y * float(oh) / float(wh);
    return {(px - box.x) * float(frameW_) / float(box.w), (py - box.y) * float(frameH_) / float(box.h)};
}

// Reads the current target, which is a pushed one if there is any, as bytes in R, G, B, A order. A
// failed read returns a buffer of the same size filled with zeros.
std::vector<uint8_t> SdlRenderer::readPixels() {
    flush();
    int w = targetWidth(), h = targetHeight();
    std::vector<uint8_t> out(size_t(w) * size_t(h) * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), w * 4) != 0) {
        log("#ENGINE: reading pixels failed: %s", SDL_GetError());
        std::fill(out.begin(), out.end(), 0);
    }
    return out;
}

// --- drawing ---------------------------------------------------------------------------------

void SdlRenderer::applyBlend(SDL_Texture* t, BlendMode blend) {
    SDL_BlendMode mode = sdlBlend(blend);
    if (t) {
        // A renderer may not support the composed premultiplied mode; the call then fails and
        // ordinary alpha blending is used instead.
        if (SDL_SetTextureBlendMode(t, mode) != 0) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    } else if (SDL_SetRenderDrawBlendMode(renderer_, mode) != 0) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
}

void SdlRenderer::flush() {
    if (batchIndices_.empty()) {
        // Vertices can be queued without an index, for instance when all indices of a call were
        // out of range. They are dropped here so that they do not pile up.
        batchVertices_.clear();
        return;
    }
    SDL_Texture* t = sdlTexture(batchTexture_);
    // For textured triangles SDL takes the blend mode from the texture, for plain ones from the
    // renderer's draw state. applyBlend sets whichever of the two counts for t.
    applyBlend(t, batchBlend_);
    SDL_RenderGeometry(renderer_, t, batchVertices_.data(), int(batchVertices_.size()), batchIndices_.data(),
                       int(batchIndices_.size()));
    ++stats_.geometryCalls;
    stats_.triangles += int(batchIndices_.size()) / 3;
    if (t) {
        // The software renderer leaves the last vertex colour on the texture as its colour and
        // alpha modulation; a later plain copy of the same texture would come out tinted.
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
    }
    batchVertices_.clear();
    batchIndices_.clear();
}

void SdlRenderer::appendBatch(TextureId texture, BlendMode blend, const Vertex* vertices, int vertexCount,
                              const int* indices, int indexCount, bool clampUv) {
    // One SDL_RenderGeometry call takes one texture and one blend mode, so a change of either
    // sends what is queued and starts a new batch.
    if (batchTexture_ != texture || batchBlend_ != blend) {
        flush();
        batchTexture_ = texture;
        batchBlend_ = blend;
    }
    // Indices count from the caller's first vertex and have to be shifted: with 4 vertices already
    // queued, index 2 becomes 6.
    int base = int(batchVertices_.size());
    for (int i = 0; i < vertexCount; ++i) batchVertices_.push_back(toSdl(vertices[i], clampUv));
    if (indices) {
        for (int i = 0; i < indexCount; ++i)
            if (indices[i] >= 0 && indices[i] < vertexCount) batchIndices_.push_back(base + indices[i]);
    } else {
        // Without indices, each three vertices in a row form a triangle; one or two left over at
        // the end are not drawn.
        for (int i = 0; i + 2 < vertexCount; i += 3) {
            batchIndices_.push_back(base + i);
            batchIndices_.push_back(base + i + 1);
            batchIndices_.push_back(base + i + 2);
        }
    }
}

// Draws the quad at once as a fill or a copy where that is possible. True means the quad is dealt
// with, also when there was nothing to draw. False means nothing was drawn or flushed yet, and the
// caller has to send it through geometry.
bool SdlRenderer::tryFastQuad(TextureId texture, const Texture* tex, const Vertex* v, BlendMode blend) {
    Color4B c = v[0].color;
    if (!sameColor(c, v[1].color) || !sameColor(c, v[2].color) || !sameColor(c, v[3].color)) return false;
    if (!isAxisAlignedQuad(v)) return false;
    float x0 = std::min(v[0].x, v[1].x), x1 = std::max(v[0].x, v[1].x);
    float y0 = std::min(v[0].y, v[2].y), y1 = std::max(v[0].y, v[2].y);
    SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
    if (dst.w <= 0 || dst.h <= 0) return true;  // nothing to draw
    if (!tex) {
        if (texture != 0) return true;  // unknown texture: skip quietly
        // The fill is drawn directly, so the queued triangles must go first to end up beneath it.
        flush();
        // An opaque fill needs no blending, which the software renderer does per pixel.
        if (c.a == 255 && blend != BlendMode::Additive)
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        else
            applyBlend(nullptr, blend);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer_, &dst);
        ++stats_.fastQuads;
        return true;
    }
    // Tinted textured quads go through geometry, which the software renderer modulates per
    // pixel; a plain copy is several times cheaper.
    if (!isWhite(c)) return false;
    float u0 = std::min(v[0].u, v[1].u), u1 = std::max(v[0].u, v[1].u);
    float t0 = std::min(v[0].v, v[2].v), t1 = std::max(v[0].v, v[2].v);
    // Both edges are rounded and the size is their difference, so neighbouring parts of a sheet
    // meet without a gap or an overlap. At a width of 100, u from 0.104 to 0.256 gives edges 10
    // and 26 and a width of 16, where rounding 15.2 by itself would give 15.
    SDL_Rect src{int(std::lround(u0 * tex->w)), int(std::lround(t0 * tex->h)), 0, 0};
    src.w = int(std::lround(u1 * tex->w)) - src.x;
    src.h = int(std::lround(t1 * tex->h)) - src.y;
    // A part that rounds to less than one texel cannot be copied; geometry can still sample it.
    if (src.w <= 0 || src.h <= 0) return false;
    // Mirrored when position and picture run in opposite directions between the same two corners.
    // If both run backwards the two cancel out and a plain copy is right.
    bool flipH = (v[1].x < v[0].x) != (v[1].u < v[0].u);
    bool flipV = (v[2].y < v[0].y) != (v[2].v < v[0].v);
    flush();
    // An opaque picture (or an opaque part of a sheet) drawn "over" replaces what is under it:
    // the same pixels without the per-pixel blend (additive still adds).
    const bool unblended = opaqueUnblended_ && blend != BlendMode::Additive &&
                           (tex->opaque || tex->opaqueMask.covers(src.x, src.y, src.w, src.h));
    // The blend mode stays on a texture after a draw, so it is set anew before each copy: an
    // earlier unblended copy may have left it at NONE. The count grows by 1 only for an unblended
    // draw.
    auto blendFor = [&](SDL_Texture* t) {
        if (unblended)
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        else
            applyBlend(t, blend);
        stats_.unblendedCopies += unblended;
    };
    if (software_) {
        // The software renderer queues the destination truncated to whole pixels.
        int dx = int(dst.x), dy = int(dst.y), dw = int(dst.w), dh = int(dst.h);
        // Compares whole pixels: a 32 pixel part drawn 32.6 wide is truncated to 32 and counts as
        // unscaled.
        bool scaled = dw != src.w || dh != src.h;
        // Nearest scaling inside the target is done by SDL's blitter while blending, which rounds
        // the blend differently from a 1:1 copy; past the edge SDL itself scales apart first.
        bool pastEdge = dx < 0 || dy < 0 || dx + dw > targetWidth() || dy + dh > targetHeight();
        // Leaves out only nearest scaling that lies wholly inside the target, where a cached copy
        // could give slightly different pixels than the direct draw.
        bool cacheable = !scaled || tex->params.linear || pastEdge;
        // Holds the destination's size but not its position, so a sprite that only moves keeps
        // using the same copy.
        CopyKey key{texture, src.x, src.y, src.w, src.h, dw, dh, tex->params.linear, flipH, flipV};
        // Mirrored copies go to flipped_ even when they are scaled as well. A plain 1:1 copy gets
        // no cache, as a stored one would save nothing.
        SdlCopyCache* cache = flipH || flipV ? &flipped_ : scaled ? &scaled_ : nullptr;
        if (cache && cacheable && dw > 0 && dh > 0) {
            // Null means too large, not yet met often enough or not creatable; the quad is then
            // drawn directly below.
            if (SDL_Texture* copy = cachedCopy(*cache, key, *tex, src)) {
                blendFor(copy);
                // Takes the truncated size, which is exactly the copy's own, so the copy is not
                // scaled a second time.
                SDL_FRect at{dst.x, dst.y, float(dw), float(dh)};
                SDL_RenderCopyF(renderer_, copy, nullptr, &at);
                ++stats_.fastQuads;
                ++(cache == &flipped_ ? stats_.cachedFlippedCopies : stats_.cachedScaledCopies);
                return true;
            }
        }
    }
    // Has to come after the attempt above, because cachedCopy changes the blend mode of the source
    // texture.
    blendFor(tex->tex);
    if (!flipH && !flipV) {
        SDL_RenderCopyF(renderer_, tex->tex, &src, &dst);
    } else {
        int flip = (flipH ? SDL_FLIP_HORIZONTAL : 0) | (flipV ? SDL_FLIP_VERTICAL : 0);
        SDL_RenderCopyExF(renderer_, tex->tex, &src, &dst, 0, nullptr, SDL_RendererFlip(flip));
    }
    ++stats_.fastQuads;
    return true;
}

void SdlRenderer::drawRepeatQuad(TextureId texture, const Texture& tex, const Vertex* v, BlendMode blend) {
    // SDL has no wrap mode: cut the quad at whole texture repeats. Positions are affine in
    // (u, v) across a quad, so each piece's corners are exact.
    float ua = v[0].u, ub = v[1].u;  // left / right edge
    float va = v[2].v, vb = v[0].v;  // top / bottom edge
    // Both differences are divisors below, so a quad showing next to no width or height of the
    // picture is left out.
    if (near(ua, ub) || near(va, vb)) return;
    Vec2 origin(v[2].x, v[2].y);                                            // (ua, va)
    // With the quad 200 pixels wide and u running from 0 to 4, du is 50 pixels to the right for
    // each repeat.
    Vec2 du((v[3].x - v[2].x) / (ub - ua), (v[3].y - v[2].y) / (ub - ua));  // per unit u
    Vec2 dv((v[0].x - v[2].x) / (vb - va), (v[0].y - v[2].y) / (vb - va));  // per unit v
    // Neighbouring pieces pass the same u or v for the edge they share and so get the same
    // position for it.
    auto at = [&](float u, float t) { return origin + du * (u - ua) + dv * (t - va); };
    float uLo = std::min(ua, ub), uHi = std::max(ua, ub);
    float vLo = std::min(va, vb), vHi = std::max(va, vb);
    // Guard against absurd repeat counts.
    if ((uHi - uLo) * (vHi - vLo) > 65536) {
        log("#ENGINE: repeat quad with %.0f tiles skipped", double((uHi - uLo) * (vHi - vLo)));
        return;
    }
    Color4B c = v[0].color;
    // Steps through the whole repeats the quad touches. For u from 0.5 to 2.25 the pieces are 0.5
    // to 1, 1 to 2 and 2 to 2.25.
    for (float cu = std::floor(uLo); cu < uHi - kEps; cu += 1) {
        float su0 = std::max(uLo, cu), su1 = std::min(uHi, cu + 1);
        // Skips slivers that rounding leaves at a repeat boundary.
        if (su1 - su0 <= kEps) continue;
        for (float cv = std::floor(vLo); cv < vHi - kEps; cv += 1) {
            float sv0 = std::max(vLo, cv), sv1 = std::min(vHi, cv + 1);
            if (sv1 - sv0 <= kEps) continue;
            // Keep the quad's own orientation: left edge at ua's side, top at va's side.
            float l = ua < ub ? su0 : su1, r = ua < ub ? su1 : su0;
            float t = va < vb ? sv0 : sv1, b = va < vb ? sv1 : sv0;
            Vec2 bl = at(l, b), br = at(r, b), tl = at(l, t), tr = at(r, t);
            // Subtracting the repeat's number brings the coordinates back into 0..1: the piece
            // from 2 to 2.25 samples 0 to 0.25. The corners keep the order of the quad passed in,
            // which the helpers below rely on.
            Vertex q[4] = {{bl.x, bl.y, c, l - cu, b - cv},
                           {br.x, br.y, c, r - cu, b - cv},
                           {tl.x, tl.y, c, l - cu, t - cv},
                           {tr.x, tr.y, c, r - cu, t - cv}};
            drawQuadOrBatch(texture, &tex, q, blend);
        }
    }
}

void SdlRenderer::drawQuadOrBatch(TextureId texture, const Texture* tex, const Vertex* v, BlendMode blend) {
    if (tryFastQuad(texture, tex, v, blend)) return;
    if (software_ && tex && isScreenAligned(v) && !isAxisAlignedQuad(v)) {
        // SDL's software geometry takes two triangles forming an upright rectangle for a copy
        // and loses a quarter turn of the picture (a rotated sprite-sheet frame). One triangle
        // per call is never taken for a rectangle.
        flush();
        for (int t = 0; t < 2; ++t) {
            // Passes all four corners but only three of the six indices; the fourth corner is
            // queued without being used.
            appendBatch(texture, blend, v, 4, kQuadIndices + 3 * t, 3, true);
            flush();
        }
        return;
    }
    // Turned, tinted or unevenly coloured quads end up here and join the batch, so many of them
    // with one texture cost a single call.
    appendBatch(texture, blend, v, 4, kQuadIndices, 6, true);
}

void SdlRenderer::drawTriangles(TextureId texture, const Vertex* vertices, int vertexCount,
                                const int* indices, int indexCount, BlendMode blend) {
    // Counts calls, including those that end up drawing nothing.
    ++stats_.submissions;
    if (!vertices || vertexCount <= 0) return;
    const Texture* tex = nullptr;
    if (texture != 0) {
        auto it = textures_.find(texture);
        if (it == textures_.end()) return;  // a texture already freed: draw nothing
        // Points into textures_, so nothing on the drawing path below may remove entries from it.
        // The cached copies are kept apart, in their own lists.
        tex = &it->second;
    }
    // Quads in the standard layout (one or many) get the fast path or the repeat split.
    if (isQuadList(indices, vertexCount, indexCount)) {
        for (int q = 0; q < vertexCount / 4; ++q) {
            const Vertex* v = vertices + q * 4;
            // The repeat split is taken only if the coordinates really leave 0..1; a repeating
            // texture shown once can use the plain copy.
            if (tex && tex->params.repeat && !uvInside(v, 4) && isAxisAlignedQuad(v))
                drawRepeatQuad(texture, *tex, v, blend);
            else
                drawQuadOrBatch(texture, tex, v, blend);
        }
        return;
    }
    // Other triangle lists keep their own shape and are only batched.
    appendBatch(texture, blend, vertices, vertexCount, indices, indexCount, true);
}

void SdlRenderer::drawLines(const Vec2* p, int count, float widthPx, Color4B color) {
    ++stats_.submissions;
    if (!p || count < 2) return;
    // Lines up to 1.5 pixels are left to SDL's own line drawing, which goes straight to the
    // renderer; hence the flush before it.
    if (widthPx <= 1.5f) {
        flush();
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        static_assert(sizeof(SDL_FPoint) == sizeof(Vec2), "Vec2 and SDL_FPoint share a layout");
        SDL_RenderDrawLinesF(renderer_, reinterpret_cast<const SDL_FPoint*>(p), count);
        return;
    }
    // Thick lines: one quad per segment, stretched by half the width at both ends so the joints
    // of a polyline have no gaps.
    float h = widthPx * 0.5f;
    for (int i = 0; i + 1 < count; ++i) {
        Vec2 a = p[i], b = p[i + 1];
        Vec2 d = b - a;
        float len = d.length();
        // Two equal points have no direction, and dividing by the length would give NaN.
        if (len <= 0) continue;
        Vec2 dir = d / len;
        // n is half the width across the segment, e half the width along it. From (0, 0) to (10,
        // 0) at width 4, n is (0, 2) and e is (2, 0), so the quad spans -2 to 12 in x and -2 to 2
        // in y.
        Vec2 n(-dir.y * h, dir.x * h);
        Vec2 e = dir * h;
        Vec2 a0 = a - e - n, a1 = a - e + n, b0 = b + e - n, b1 = b + e + n;
        // The corners follow the order kQuadIndices is used with elsewhere: two along one long
        // edge, then two along the other. Texture 0 makes the coordinates meaningless.
        Vertex q[4] = {{a0.x, a0.y, color, 0, 0},
                       {b0.x, b0.y, color, 0, 0},
                       {a1.x, a1.y, color, 0, 0},
                       {b1.x, b1.y, color, 0, 0}};
        appendBatch(0, BlendMode::Alpha, q, 4, kQuadIndices, 6, false);
    }
}

// --- cached copies ---------------------------------------------------------------------------

void SdlRenderer::setScaledCopyCacheLimit(size_t bytes) {
    // Concerns the scaled copies only; mirrored ones live in flipped_ under a limit of their own.
    scaled_.setLimit(bytes);
}

// To be called when a texture's pixels or filter change or it goes away, since both caches may
// hold copies of its old picture.
void SdlRenderer::forgetCopies(TextureId id) {
    scaled_.forget(id);
    flipped_.forget(id);
}

SDL_Texture* SdlRenderer::cachedCopy(SdlCopyCache& cache, const CopyKey& key, const Texture& tex,
                                     const SDL_Rect& src) {
    size_t bytes = size_t(key.dw) * size_t(key.dh) * 4;
    // Asked first, so a copy larger than the whole limit neither leaves a sighting behind nor
    // pushes everything else out. For 100 x 50 pixels, bytes is 20000.
    if (!cache.fits(bytes)) return nullptr;
    if (SDL_Texture* hit = cache.find(key)) return hit;
    // Reached only on a cache miss. Until the key has been met before, the caller draws directly
    // and no texture is made.
    if (!cache.metBefore(key, frameNumber_)) return nullptr;

    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, key.dw, key.dh);
    if (!t) return nullptr;
    // The scale or mirror SDL would do on the draw, done once: the source copied unblended into
    // a target of the destination's size (SDL's own intermediate step for such a copy).
    SDL_Texture* current = SDL_GetRenderTarget(renderer_);
    SDL_Rect whole{0, 0, key.dw, key.dh};
    int flip = (key.flipH ? SDL_FLIP_HORIZONTAL : 0) | (key.flipV ? SDL_FLIP_VERTICAL : 0);
    // Each step runs only if the one before worked. Without blending, the source's alpha is
    // written as it is instead of being mixed with the undefined content of the new texture.
    bool ok = SDL_SetRenderTarget(renderer_, t) == 0 &&
              SDL_SetTextureBlendMode(tex.tex, SDL_BLENDMODE_NONE) == 0 &&
              (flip ? SDL_RenderCopyEx(renderer_, tex.tex, &src, &whole, 0, nullptr, SDL_RendererFlip(flip))
                    : SDL_RenderCopy(renderer_, tex.tex, &src, &whole)) == 0;
    SDL_SetRenderTarget(renderer_, current);  // runs the copy
    // Undoes the NONE from above even after a failure; the caller then sets the mode its own draw
    // needs.
    SDL_SetTextureBlendMode(tex.tex, SDL_BLENDMODE_BLEND);
    if (!ok) {
        log("#ENGINE: cannot make a %dx%d copy: %s", key.dw, key.dh, SDL_GetError());
        // The cache has not taken the texture yet, so it must be freed here.
        SDL_DestroyTexture(t);
        return nullptr;
    }
    // The cache owns t from here on. Making room may destroy older copies, so a pointer from an
    // earlier call must not be kept.
    cache.add(key, t, bytes);
    return t;
}

std::unique_ptr<Renderer> createHeadlessRenderer(int width, int height) {
    return SdlRenderer::createHeadless(width, height);
}

bool displayAvailable(std::string& why) {
    // A variable that is set but empty counts as unset.
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    // SDL_VIDEODRIVER is enough by itself, since it can name a driver that needs no display, such
    // as dummy. why is written only when the answer is false.
    if (set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY")) return true;
    why = "no display found (DISPLAY and WAYLAND_DISPLAY are unset)";
    return false;
}

std::unique_ptr<Renderer> createWindowRenderer(const std::string& title, int width, int height,
                                               bool resizable, bool vsync) {
    return SdlRenderer::createWindow(title, width, height, resizable, vsync);
}

}  // namespace engine
