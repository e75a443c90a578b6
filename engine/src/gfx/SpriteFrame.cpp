/*
 * Describes a sprite's cut-out from a texture, converts it from and to pixels by the texture's
 * content scale, and makes an upright copy on demand when the cut-out is stored turned.
 */
#include "engine/SpriteFrame.h"

namespace engine {

RefPtr<SpriteFrame> SpriteFrame::create(RefPtr<Texture> texture, const Rect& rect, bool rotated, Vec2 offset,
                                        Size originalSize) {
    RefPtr<SpriteFrame> f(new SpriteFrame());
    f->texture_ = std::move(texture);
    f->rect_ = rect;
    f->rotated_ = rotated;
    f->offset_ = offset;
    // An original size with a side of zero or less gives way to the cut-out's own size.
    f->originalSize_ = (originalSize.width > 0 && originalSize.height > 0) ? originalSize : rect.size;
    return f;
}

RefPtr<SpriteFrame> SpriteFrame::createWithPixels(RefPtr<Texture> texture, const Rect& rectPx, bool rotated,
                                                  Vec2 offsetPx, Size originalSizePx) {
    // Read before the texture is moved away. At scale 2 a 64x32 pixel rectangle becomes 32x16.
    const float s = texture ? texture->getContentScale() : 1.0f;
    return create(std::move(texture),
                  Rect(rectPx.origin / s, Size(rectPx.size.width / s, rectPx.size.height / s)), rotated,
                  offsetPx / s, Size(originalSizePx.width / s, originalSizePx.height / s));
}

Rect SpriteFrame::getRectInPixels() const {
    const float s = texture_ ? texture_->getContentScale() : 1.0f;
    return Rect(rect_.origin * s, rect_.size * s);
}

Texture* SpriteFrame::uprightTexture() {
    if (!rotated_ || !texture_) return nullptr;
    // The flag records the attempt, not its success, so a failed copy stays null and is not tried
    // again.
    if (!uprightTried_) {
        uprightTried_ = true;
        upright_ = texture_->createUprightCopy(getRectInPixels());
    }
    return upright_.get();
}

RefPtr<SpriteFrame> SpriteFrame::clone() const {
    RefPtr<SpriteFrame> f(new SpriteFrame(*this));
    return f;
}

}  // namespace engine
