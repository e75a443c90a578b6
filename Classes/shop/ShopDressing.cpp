#include "shop/ShopDressing.h"

#include <algorithm>

#include "app/GameApp.h"
#include "data/ItemPictures.h"
#include "data/Shop.h"
#include "engine/Texture.h"

engine::Vec2 ShopDressing::at(engine::Node* parent, float fx, float fy) {
    engine::Size s = parent->getContentSize();
    return engine::Vec2(fx * s.width, fy * s.height);
}

engine::RefPtr<engine::Label> ShopDressing::addShadowedLabel(engine::Node* parent, const std::string& text,
                                                             float size, engine::Vec2 pos,
                                                             engine::Vec2 anchor, int depth,
                                                             engine::RefPtr<engine::Label>* shadowOut) {
    auto label = engine::Label::create(text, "Arial-BoldMT", GameApp::convertToiPadFloat(size));
    label->setColor(engine::Color3B::white());
    label->setAnchorPoint(anchor);
    label->setPosition(pos);
    parent->addChild(label, depth);
    float d = GameApp::convertToiPadFloat(1.5f);
    auto shadow = engine::Label::addDropShadow(label.get(), {d, -d});
    if (shadowOut) *shadowOut = shadow;
    return label;
}

// The pictures are drawn for the 3:2 design window, so on the large layout (2x art shown at
// 1x) the picture is smaller than the window: it is enlarged to cover it rather than repeated,
// which would show a seam of the picture's top across the floor. The middle of the picture shows.
engine::RefPtr<engine::Sprite> ShopDressing::tiledBackground(const std::string& file, engine::Size win,
                                                             float scale) {
    auto sprite = engine::Sprite::create(file);
    if (!sprite) return nullptr;
    engine::Size picture = win;
    if (auto* tex = sprite->getTexture()) {
        engine::TextureParams params = tex->getTexParameters();
        params.repeat = true;
        params.linear = true;
        tex->setTexParameters(params);
        picture = tex->getContentSize();
    }
    if (picture.width > 0 && picture.height > 0)
        scale = std::max({scale, win.width / picture.width, win.height / picture.height});
    if (scale <= 0) scale = 1.0f;
    engine::Size shown(win.width / scale, win.height / scale);
    sprite->setTextureRect(engine::Rect(std::max(0.0f, (picture.width - shown.width) / 2),
                                        std::max(0.0f, (picture.height - shown.height) / 2), shown.width,
                                        shown.height));
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(0, 0);
    sprite->setScale(scale);
    return sprite;
}

void ShopDressing::addSign(engine::Node* room, const Shop& shop, engine::Size win) {
    if (auto sign = engine::Sprite::create(ItemPictures::shopLogo(shop.graphic))) {
        sign->setPosition(win.width * 0.5f, win.height - GameApp::convertToiPadFloat(28));
        room->addChild(sign, 90);
    }
}

void ShopDressing::addLights(engine::Node* room, engine::Size win, float firstX) {
    const float xs[4] = {firstX, 0.333f, 0.7916f, 0.666f};
    for (int k = 0; k < 4; ++k) {
        auto light = engine::Sprite::create("shop_light.png");
        if (!light) continue;
        light->setAnchorPoint({0.5f, 0});
        light->setPosition(win.width * xs[k], 0);
        light->setFlipY(true);
        light->setFlipX(k >= 2);
        room->addChild(light, 0);
    }
}
