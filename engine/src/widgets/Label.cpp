/*
 * Draws a string as one textured quad, doing the work in two stages. Any change of text, font,
 * size, box or alignment runs relayout(), which measures the text and sets the content size at
 * once. The bitmap is left dirty until getTexture() needs it, so several changes between two draws
 * cost one rasterisation. Layout works in pixels and the node in points, with scale_ converting
 * between them.
 */
#include "engine/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/DrawUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/NodeDescription.h"
#include "engine/Texture.h"

namespace engine {

Label::Label() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}
Label::~Label() = default;

RefPtr<Label> Label::create(const std::string& text, const std::string& fontName, float fontSize,
                            Size dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    RefPtr<Label> label(new Label());
    if (!label->initWithString(text, fontName, fontSize, dimensions, hAlign, vAlign)) return nullptr;
    return label;
}

bool Label::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                           Size dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    if (!Node::init()) return false;
    text_ = text;
    fontName_ = fontName;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    relayout();
    return true;
}

void Label::setString(const std::string& text) {
    // Setting the same value again returns early, which spares both the layout and a new bitmap;
    // the other setters do likewise.
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setFontName(const std::string& name) {
    if (name == fontName_) return;
    fontName_ = name;
    relayout();
}

void Label::setFontSize(float points) {
    if (points == fontSize_) return;
    fontSize_ = points;
    relayout();
}

void Label::setDimensions(Size box) {
    if (box == dimensions_) return;
    dimensions_ = box;
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment a) {
    if (a == hAlign_) return;
    hAlign_ = a;
    relayout();
}

void Label::setVerticalAlignment(TextVAlignment a) {
    if (a == vAlign_) return;
    vAlign_ = a;
    relayout();
}

void Label::relayout() {
    ++layoutCount_;
    // Remembered so that getTexture() can tell when the director's scale has changed since this
    // layout.
    scale_ = Director::getInstance().getContentScaleFactor();
    if (scale_ <= 0) scale_ = 1;
    // Size 12 at scale 2 asks for a 24-pixel font; the lower bound of 1 keeps tiny or zero sizes
    // from asking for none.
    const int px = std::max(1, static_cast<int>(std::lround(fontSize_ * scale_)));
    // The font is fetched again only if its pixel size or file differs, so a mere text change
    // keeps it.
    if (!font_ || font_->pixelSize() != px || font_->file() != fontFileForName(fontName_))
        font_ = Font::get(fontName_, px);
    rasterDirty_ = true;
    if (!font_) {
        layout_ = TextLayout{};
        // Without a font the label takes the size of its box, and getTexture() gives null.
        setContentSize(dimensions_);
        return;
    }
    TextLayoutRequest req;
    req.text = displayedString();
    // 0 stands for no fixed width: the size then comes from the measured text below. A box 100
    // points wide at scale 2 gives 200 pixels.
    req.boxWidth = dimensions_.width > 0 ? static_cast<int>(std::lround(dimensions_.width * scale_)) : 0;
    req.boxHeight = dimensions_.height > 0 ? static_cast<int>(std::lround(dimensions_.height * scale_)) : 0;
    req.hAlign = hAlign_;
    req.vAlign = vAlign_;
    layout_ = layoutText(*font_, req);
    Size size(layout_.width / scale_, layout_.height / scale_);
    // A fixed side keeps exactly the size asked for, whatever the text measured.
    if (dimensions_.width > 0) size.width = dimensions_.width;
    if (dimensions_.height > 0) size.height = dimensions_.height;
    setContentSize(size);
}

void Label::rasterize() {
    // Cleared before anything can fail, so a label with no bitmap is not tried again on each draw
    // but waits for the next relayout().
    rasterDirty_ = false;
    texture_ = nullptr;
    if (!font_ || layout_.lines.empty() || layout_.width <= 0 || layout_.height <= 0) return;
    ++rasterizeCount_;
    // Clipping works on a copy; layout_ and the content size keep the full measurements.
    TextLayout clipped = layout_;
    if (clipped.width > kMaxBitmapSide || clipped.height > kMaxBitmapSide) {
        log("#LABEL: text of %dx%d pixels is larger than a texture can be; clipped to %d (\"%.40s\")",
            clipped.width, clipped.height, kMaxBitmapSide, displayedString().c_str());
        clipped.width = std::min(clipped.width, kMaxBitmapSide);
        clipped.height = std::min(clipped.height, kMaxBitmapSide);
    }
    Image image;
    if (!image.assign(clipped.width, clipped.height, rasterizeText(*font_, clipped))) return;
    texture_ = Texture::createWithImage(std::move(image), "", scale_);
}

Texture* Label::getTexture() {
    // Must come before the dirty test, since relayout() is what marks the bitmap for redrawing at
    // the new scale.
    if (scale_ != Director::getInstance().getContentScaleFactor()) relayout();
    if (rasterDirty_) rasterize();
    return texture_.get();
}

void Label::draw(Renderer& renderer, const AffineTransform& transform) {
    Texture* tex = getTexture();
    if (!tex) return;
    const TextureId id = tex->textureId(renderer);
    if (!id) return;
    const Color3B c = displayedTextColor();
    // Colour and opacity travel with the vertices, so changing them needs no new bitmap.
    const Color4B color{c.r, c.g, c.b, getDisplayedOpacity()};
    // The bitmap may be a fraction of a point larger than the box; draw it at its own size,
    // from the top of the content so text hangs where the layout put it.
    const float w = tex->getPixelsWide() / scale_, h = tex->getPixelsHigh() / scale_;
    // With a content height of 20 and a bitmap of 41 pixels at scale 2, h is 20.5 and the quad
    // starts at y = -0.5, leaving its top edge at 20.
    const Rect local(0, getContentSize().height - h, w, h);
    Vertex quad[4];
    makeQuad(transform, local, 0, 0, 1, 1, color, quad);
    renderer.drawTriangles(id, quad, 4, kQuadIndices, 6, BlendMode::Alpha);
}

void Label::describe(NodeDescription& out) const {
    Node::describe(out);
    out.text = text();
}

RefPtr<Label> Label::addDropShadow(Label* label, Vec2 offset) {
    // The shadow becomes a sibling of the label, so the label must already have a parent.
    if (!label || !label->getParent()) return nullptr;
    // A one-time copy: later changes to the label's text, position or colour do not reach the
    // shadow.
    RefPtr<Label> shadow =
        create(label->getString(), label->getFontName(), label->getFontSize(), label->getDimensions(),
               label->getHorizontalAlignment(), label->getVerticalAlignment());
    if (!shadow) return nullptr;
    shadow->setAnchorPoint(label->getAnchorPoint());
    shadow->setPosition(label->getPosition() + offset);
    shadow->setScaleX(label->getScaleX());
    shadow->setScaleY(label->getScaleY());
    shadow->setRotation(label->getRotation());
    shadow->setColor(Color3B::black());
    shadow->setOpacity(200);
    // One z-order below the label, so the shadow is drawn behind it.
    label->getParent()->addChild(shadow, label->getZOrder() - 1);
    return shadow;
}

}  // namespace engine
