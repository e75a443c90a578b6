#include "engine/RenderTexture.h"

#include <cmath>

#include "engine/Director.h"
#include "engine/DrawMerger.h"
#include "engine/FileUtils.h"
#include "engine/ImageCodecs.h"
#include "engine/Log.h"
#include "gfx/GfxInternal.h"

namespace engine {

RefPtr<RenderTexture> RenderTexture::create(int widthPoints, int heightPoints) {
    const float scale = gfx::directorContentScale();
    const int w = static_cast<int>(widthPoints * scale), h = static_cast<int>(heightPoints * scale);
    if (w <= 0 || h <= 0 || w > kMaxImageDimension || h > kMaxImageDimension) {
        log("#RENDER_TEXTURE: unusable size %dx%d", widthPoints, heightPoints);
        return nullptr;
    }
    RefPtr<Texture> texture = Texture::createRenderTarget(w, h, scale);
    if (!texture) {
        log("#RENDER_TEXTURE: no renderer to create a %dx%d target", w, h);
        return nullptr;
    }
    RefPtr<RenderTexture> rt = make<RenderTexture>();
    rt->target_ = texture;
    // What the node and getTexture() show: the read-back pixels in straight alpha, so they blend
    // like any picture on every backend (the target itself holds premultiplied colour).
    rt->texture_ = Texture::createWithImage(Image(w, h), PixelFormat::RGBA8888, "", scale);
    if (!rt->texture_) return nullptr;
    rt->pixelsWide_ = w;
    rt->pixelsHigh_ = h;
    rt->scale_ = scale;
    rt->pixels_ = Image(w, h);
    rt->setContentSize(Size(w / scale, h / scale));
    rt->setAnchorPoint(Vec2(0.5f, 0.5f));
    rt->sprite_ = Sprite::createWithTexture(rt->texture_);
    rt->sprite_->setPosition(Vec2(w / scale * 0.5f, h / scale * 0.5f));
    rt->addChild(rt->sprite_);
    return rt;
}

AffineTransform RenderTexture::pointsToPixels() const {
    AffineTransform t;
    t.a = scale_;
    t.d = -scale_;
    t.ty = static_cast<float>(pixelsHigh_);
    return t;
}

bool RenderTexture::start(Color4B clear, bool restore) {
    if (drawing_) {
        log("#RENDER_TEXTURE: begin while already drawing");
        return false;
    }
    // Draws still waiting for the frame must not land in this target.
    DrawMerger::flushPending();
    renderer_ = gfx::directorRenderer();
    if (!renderer_) {
        log("#RENDER_TEXTURE: no renderer");
        return false;
    }
    const TextureId id = target_->textureId(*renderer_);
    if (!id) return false;
    // Stored premultiplied, as everything drawn over it will be.
    auto pre = [&](uint8_t c) { return static_cast<uint8_t>((c * clear.a + 127) / 255); };
    renderer_->pushRenderTarget(id, Color4B{pre(clear.r), pre(clear.g), pre(clear.b), clear.a});
    drawing_ = true;
    // Targets are cleared when pushed; put back what the texture showed at the last end().
    if (restore) {
        RefPtr<Sprite> s = Sprite::createWithTexture(texture_);
        s->setAnchorPoint(Vec2());
        s->visit(*renderer_, pointsToPixels());
    }
    return true;
}

void RenderTexture::begin() {
    start(Color4B{0, 0, 0, 0}, true);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    beginWithClear(Color4F{r, g, b, a}.toBytes());
}

void RenderTexture::beginWithClear(Color4B clear) {
    start(clear, false);
}

void RenderTexture::visitNode(Node* node) {
    if (!node) return;
    AffineTransform parentWorld =
        node->getParent() ? node->getParent()->nodeToWorldTransform() : AffineTransform::identity();
    visitNode(node, parentWorld);
}

void RenderTexture::visitNode(Node* node, const AffineTransform& pointsTransform) {
    if (!node || !drawing_) return;
    if (!Director::getInstance().isDrawMerging()) {
        node->visit(*renderer_, pointsToPixels().concat(pointsTransform));
        return;
    }
    DrawMerger merger(renderer_);
    node->visit(merger, pointsToPixels().concat(pointsTransform));
    merger.flush();
}

void RenderTexture::end() {
    if (!drawing_) return;
    DrawMerger::flushPending();
    std::vector<uint8_t> rgba = renderer_->readPixels();
    if (!pixels_.assign(pixelsWide_, pixelsHigh_, std::move(rgba))) {
        log("#RENDER_TEXTURE: read-back gave the wrong size for %dx%d", pixelsWide_, pixelsHigh_);
        pixels_ = Image(pixelsWide_, pixelsHigh_);
    }
    // Drawing "over" into a transparent target leaves premultiplied colour in it; hand out
    // straight alpha like every other picture.
    pixels_.setPremultipliedAlpha(true);
    pixels_.unpremultiply();
    renderer_->popRenderTarget();
    texture_->updateWithImage(pixels_);
    drawing_ = false;
}

void RenderTexture::clear(Color4B colour) {
    beginWithClear(colour);
    end();
}

bool RenderTexture::saveToFile(const std::string& path) const {
    std::string target = path;
    if (path.empty() || path[0] != '/') {
        // A relative name stays inside the data directory: "../x" or "" would write elsewhere.
        const std::string inside = FileUtils::sanitizeRelativeName(path);
        if (inside.empty()) {
            log("#RENDER_TEXTURE: refused to save to \"%s\": a relative name must stay inside the data "
                "directory",
                path.c_str());
            return false;
        }
        target = FileUtils::getInstance().getWritablePath() + inside;
    }
    return savePng(pixels_, target);
}

}  // namespace engine
