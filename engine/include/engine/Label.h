#pragma once
// A TrueType text node.
//
// The text is laid out at once whenever text, font, size or box change (so the content size is
// always current), and rasterised lazily, on the next draw or getTexture(), only after such a
// change. Glyphs are white; the node's colour tints them and its opacity fades them.
// Faces are rasterised at font size x content scale factor, so 2x screens get crisp text.
//
// Box ("dimensions"): width 0 = one line per "\n", as wide as the text; a width wraps the text
// at spaces to fit (words wider than the box are cut). Height 0 = as tall as the lines; a height
// fixes the box and the text is aligned (and clipped) in it. Default anchor: the centre.
//
// Convention in the game: white "Arial-BoldMT" (body "arial") text with a drop shadow, a black
// copy at opacity 200 one depth below, shifted by (+1.5, -1.5); see addDropShadow().
#include <string>

#include "engine/Font.h"
#include "engine/Node.h"

namespace engine {

class Texture;

class Label : public Node {
  public:
    Label();
    ~Label() override;

    static RefPtr<Label> create(const std::string& text, const std::string& fontName, float fontSize,
                                Size dimensions = {}, TextHAlignment hAlign = TextHAlignment::Center,
                                TextVAlignment vAlign = TextVAlignment::Top);
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        Size dimensions = {}, TextHAlignment hAlign = TextHAlignment::Center,
                        TextVAlignment vAlign = TextVAlignment::Top);

    virtual void setString(const std::string& text);
    virtual const std::string& getString() const { return text_; }
    // What dump-tree and tap-node report.
    virtual const std::string& text() const { return getString(); }

    void setFontName(const std::string& name);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float points);
    float getFontSize() const { return fontSize_; }
    void setDimensions(Size box);
    Size getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextHAlignment a);
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    void setVerticalAlignment(TextVAlignment a);
    TextVAlignment getVerticalAlignment() const { return vAlign_; }

    // Lines as laid out (pixels of the face; divide by getRenderScale() for points).
    const TextLayout& getLayout() const { return layout_; }
    float getRenderScale() const { return scale_; }
    Font* getFont() const { return font_.get(); }
    size_t getLineCount() const { return layout_.lines.size(); }

    // The rasterised text (rasterising first if needed); null while the text is empty.
    Texture* getTexture();
    // How many times the text was rasterised / laid out (tests hold us to "only on change").
    int getRasterizeCount() const { return rasterizeCount_; }
    int getLayoutCount() const { return layoutCount_; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;
    // Bitmaps larger than this on a side are clipped (and logged): no texture can be bigger.
    static constexpr int kMaxBitmapSide = 4096;
    // Reports the text to tap-node and dump-tree.
    void describe(NodeDescription& out) const override;

    // The game's drop shadow: a black copy of `label` at opacity 200, shifted by `offset`
    // (+1.5, -1.5 design points by default), added to the label's parent one depth below it.
    // The label must already have a parent. Returns the shadow (null without a parent).
    static RefPtr<Label> addDropShadow(Label* label, Vec2 offset = Vec2(1.5f, -1.5f));

  protected:
    // The string actually drawn (a text field shows its placeholder when empty).
    virtual const std::string& displayedString() const { return text_; }
    // The tint the glyphs are drawn with.
    virtual Color3B displayedTextColor() const { return getDisplayedColor(); }
    // Lays out again; call after what displayedString() answers changed.
    void relayout();

  private:
    void rasterize();

    std::string text_;
    std::string fontName_ = "arial";
    float fontSize_ = 12;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::Center;
    TextVAlignment vAlign_ = TextVAlignment::Top;

    RefPtr<Font> font_;
    TextLayout layout_;
    float scale_ = 1;
    bool rasterDirty_ = true;
    RefPtr<Texture> texture_;
    int rasterizeCount_ = 0;
    int layoutCount_ = 0;
};

}  // namespace engine
