#pragma once
// One picture inside a texture: its rectangle (points, origin top-left of the texture), whether
// it is stored turned a quarter turn clockwise, and the trimming information (the original
// untrimmed size and the offset of the trimmed rectangle's centre from the original centre,
// x right and y up).
#include <string>

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Texture.h"

namespace engine {

class SpriteFrame : public Ref {
  public:
    // `originalSize` zero means untrimmed (the rectangle's size).
    static RefPtr<SpriteFrame> create(RefPtr<Texture> texture, const Rect& rect, bool rotated = false,
                                      Vec2 offset = {}, Size originalSize = {});
    // The same, with the rectangle, offset and size given in texture pixels.
    static RefPtr<SpriteFrame> createWithPixels(RefPtr<Texture> texture, const Rect& rectPx, bool rotated,
                                                Vec2 offsetPx, Size originalSizePx);

    Texture* getTexture() const { return texture_.get(); }
    const RefPtr<Texture>& getTextureRef() const { return texture_; }
    void setTexture(RefPtr<Texture> t) {
        texture_ = std::move(t);
        dropUpright();
    }

    // Unrotated size: for a rotated frame the texture area is rect.height wide, rect.width high.
    const Rect& getRect() const { return rect_; }
    void setRect(const Rect& r) {
        rect_ = r;
        dropUpright();
    }
    Rect getRectInPixels() const;
    bool isRotated() const { return rotated_; }
    void setRotated(bool r) {
        rotated_ = r;
        dropUpright();
    }
    Vec2 getOffset() const { return offset_; }
    void setOffset(Vec2 o) { offset_ = o; }
    Size getOriginalSize() const { return originalSize_; }
    void setOriginalSize(Size s) { originalSize_ = s; }

    // The name the frame cache knows it by ("" if none) — for dumps and tap reports.
    const std::string& getName() const { return name_; }
    void setName(const std::string& n) { name_ = n; }

    RefPtr<SpriteFrame> clone() const;

    // For a rotated frame: its picture turned upright in a texture of its own, made on first
    // use. Software rasterisers copy axis-aligned quads without turning them, so rotated frames
    // are drawn from this copy everywhere (the same pixels on every backend).
    Texture* uprightTexture();

  private:
    SpriteFrame() = default;
    void dropUpright() {
        upright_ = nullptr;
        uprightTried_ = false;
    }
    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    std::string name_;
    RefPtr<Texture> upright_;
    bool uprightTried_ = false;
};

}  // namespace engine
