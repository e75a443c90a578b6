#pragma once
// A layer filled with one colour (dimmers, backgrounds). Opacity is the fill's alpha.
#include "engine/Layer.h"

namespace engine {

class LayerColor : public Layer {
  public:
    LayerColor();
    // Window-sized.
    explicit LayerColor(Color4B color);
    LayerColor(Color4B color, float width, float height);

    void changeWidth(float w);
    void changeHeight(float h);
    void changeWidthAndHeight(float w, float h);

    void draw(Renderer& renderer, const AffineTransform& transform) override;
};

}  // namespace engine
