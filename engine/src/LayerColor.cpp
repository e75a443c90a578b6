/*
 * Fills a node's content rectangle with one colour, whose RGB and alpha parts are kept as the
 * node's colour and opacity so that both can cascade.
 */
#include "engine/LayerColor.h"

#include "engine/Director.h"
#include "engine/DrawUtils.h"

namespace engine {

LayerColor::LayerColor() : LayerColor(Color4B{0, 0, 0, 0}) {}

LayerColor::LayerColor(Color4B color) {
    Size s = Director::getInstance().getWinSize();
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    setContentSize(s);
}

LayerColor::LayerColor(Color4B color, float width, float height) : LayerColor(color) {
    // Replaces the window size that the delegated constructor has just set.
    setContentSize({width, height});
}

void LayerColor::changeWidth(float w) {
    setContentSize({w, contentSize_.height});
}
void LayerColor::changeHeight(float h) {
    setContentSize({contentSize_.width, h});
}
void LayerColor::changeWidthAndHeight(float w, float h) {
    setContentSize({w, h});
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& transform) {
    // Tests the cascaded opacity, so a transparent parent can also suppress the fill; the default
    // colour has alpha 0.
    if (displayedOpacity_ == 0) return;
    fillRect(renderer, transform, Rect(0, 0, contentSize_.width, contentSize_.height),
             {displayedColor_.r, displayedColor_.g, displayedColor_.b, displayedOpacity_});
}

}  // namespace engine
