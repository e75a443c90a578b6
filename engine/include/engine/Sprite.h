#pragma once
// A textured quad: a whole picture, a rectangle of a texture, or a sprite-sheet frame.
//
// Anchor (0.5, 0.5). The content size is the frame's original (untrimmed) size, so a trimmed
// frame sits where the full picture would. A texture rectangle larger than a repeat-wrapped
// texture tiles the picture. A sprite whose picture is missing draws nothing (the miss is
// logged once, where it was asked for).
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

namespace engine {

class Sprite : public Node {
  public:
    Sprite();
    ~Sprite() override;

    static RefPtr<Sprite> create();
    // A picture file through the texture cache; the whole picture, or `rect` of it (points).
    // A file a loaded sheet declares packed shows that sheet's frame (the same pixels) instead;
    // such a sprite goes back to the loose file when given a texture rectangle.
    static RefPtr<Sprite> create(const std::string& file);
    static RefPtr<Sprite> create(const std::string& file, const Rect& rect);
    static RefPtr<Sprite> createWithSpriteFrameName(const std::string& frameName);
    static RefPtr<Sprite> createWithSpriteFrame(RefPtr<SpriteFrame> frame);
    static RefPtr<Sprite> createWithTexture(RefPtr<Texture> texture);
    static RefPtr<Sprite> createWithTexture(RefPtr<Texture> texture, const Rect& rect, bool rotated = false);

    bool initWithFile(const std::string& file);
    bool initWithSpriteFrameName(const std::string& frameName);
    bool initWithSpriteFrame(RefPtr<SpriteFrame> frame);
    bool initWithTexture(RefPtr<Texture> texture, const Rect& rect, bool rotated = false);

    // --- picture -----------------------------------------------------------------------------
    // A sprite showing a whole texture switches to the whole new texture; one showing a part
    // keeps its rectangle. Clears the frame name.
    void setTexture(RefPtr<Texture> texture);
    // Loads through the texture cache (or takes a packed frame, as create(file)); a missing file
    // keeps the current picture.
    bool setTexture(const std::string& file);
    Texture* getTexture() const { return texture_.get(); }

    // Rectangle of the texture in points (origin top-left of the texture).
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, Size untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    // Tiles what the sprite shows (a sheet frame or a whole picture) over `size` points from its
    // top-left corner: one quad per repetition with coordinates inside the frame, the same pixels
    // as a repeat-wrapped picture of its own, on a texture shared with other frames. Refused
    // (false, logged) for a rotated or trimmed frame, whose tiles would not meet. The content
    // size becomes `size`; a zero size, a new rectangle or frame ends the repeat.
    bool setRepeatedSize(Size size);
    bool isRepeated() const { return repeatSize_.width > 0 && repeatSize_.height > 0; }
    bool isTextureRectRotated() const { return rectRotated_; }

    void setSpriteFrame(RefPtr<SpriteFrame> frame);
    bool setSpriteFrame(const std::string& frameName);  // false (logged) if unknown
    void setDisplayFrame(RefPtr<SpriteFrame> frame) { setSpriteFrame(std::move(frame)); }
    // A frame describing what is shown now.
    RefPtr<SpriteFrame> displayFrame() const;
    RefPtr<SpriteFrame> getSpriteFrame() const { return displayFrame(); }
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    // For dump-tree and tap reports: the picture file or frame name asked for.
    const std::string& textureName() const { return textureName_; }
    const std::string& frameName() const { return frameName_; }
    void describe(NodeDescription& out) const override;

    // --- look --------------------------------------------------------------------------------
    void setFlipX(bool f) override { flipX_ = f; }
    void setFlipY(bool f) override { flipY_ = f; }
    void setBlendMode(BlendMode b) { blend_ = b; }
    BlendMode getBlendMode() const { return blend_; }
    // Where the quad sits inside the content box (trimming offset, flips applied).
    Vec2 getOffsetPosition() const;

    // --- drawing -----------------------------------------------------------------------------
    void draw(Renderer& renderer, const AffineTransform& transform) override;
    // Appends this sprite's triangles (content space through `transform`) for batching.
    void appendTriangles(const AffineTransform& transform, std::vector<Vertex>& vertices,
                         std::vector<int>& indices) const;
    bool hasSomethingToDraw() const { return texture_ && rect_.size.width > 0 && rect_.size.height > 0; }
    // The texture the quads sample: the sprite's own, or the upright copy of a rotated frame.
    Texture* textureToDraw() const;

  private:
    bool showPackedFrame(const std::string& file);
    bool showsWholePicture() const;

    RefPtr<Texture> texture_;
    Rect rect_;
    bool rectRotated_ = false;
    Vec2 frameOffset_;  // trimmed centre minus original centre, points, y up
    BlendMode blend_ = BlendMode::Alpha;
    std::string textureName_, frameName_;
    // Set while a packed sheet frame stands for this loose file.
    std::string packedFile_;
    Size repeatSize_;                            // points; zero when the sprite shows its rectangle once
    RefPtr<SpriteFrame> frame_;                  // the frame last set, if the rectangle still is its own
    mutable RefPtr<SpriteFrame> uprightSource_;  // a rotated rectangle set without a frame
};

}  // namespace engine
