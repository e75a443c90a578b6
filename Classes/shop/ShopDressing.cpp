/*
 * Builds the stock parts of a shop room: shadowed labels, a window-filling background, the sign,
 * the lights and the arrow buttons. The functions keep no state of their own between calls; they
 * place things from the window or parent size and pass design units through
 * GameApp::convertToiPadFloat. A background that cannot be loaded comes back as null, a sign or
 * light is left out, and pictureOrEmpty gives an empty sprite instead.
 */
#include "shop/ShopDressing.h"

#include <algorithm>

#include "app/GameApp.h"
#include "data/ItemPictures.h"
#include "data/Shop.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SceneInspector.h"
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
    // The shadow is a label with its own text, so a caller that changes the wording later needs
    // this pointer to change both.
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
    // Without a texture the picture counts as window-sized: both ratios below are then 1 and the
    // middle crop starts at 0.
    engine::Size picture = win;
    if (auto* tex = sprite->getTexture()) {
        engine::TextureParams params = tex->getTexParameters();
        params.repeat = true;
        params.linear = true;
        tex->setTexParameters(params);
        picture = tex->getContentSize();
    }
    // The largest of the asked scale and the two ratios wins, so neither side falls short. A 1000
    // x 500 picture in a 1000 x 600 window, asked at 1, gets max(1, 1, 1.2) = 1.2.
    if (picture.width > 0 && picture.height > 0)
        scale = std::max({scale, win.width / picture.width, win.height / picture.height});
    if (scale <= 0) scale = 1.0f;
    engine::Size shown(win.width / scale, win.height / scale);
    // The rectangle is in picture units, before scaling. In the same example 833 x 500 of the
    // picture is shown, starting (1000 - 833) / 2 = 83 from the left and 0 from the top.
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
        // Lights 2 and 3 stand in the right half, so they mirror the two on the left.
        light->setFlipX(k >= 2);
        room->addChild(light, 0);
    }
}

engine::RefPtr<engine::MenuItemImage> ShopDressing::arrowButton(bool pointsRight,
                                                                engine::MenuItem::Callback callback) {
    const engine::Color3B tint{153, 223, 249};
    auto arrow =
        engine::MenuItemImage::create("UI_Back.png", "UI_Back_selected.png", "", std::move(callback));
    arrow->setColor(tint);
    arrow->setScale(0.8f);
    for (engine::Node* picture : {arrow->getNormalImage(), arrow->getSelectedImage()})
        if (auto* sprite = dynamic_cast<engine::Sprite*>(picture)) {
            sprite->setFlipX(pointsRight);
            sprite->setColor(tint);
        }
    return arrow;
}

void ShopDressing::keepInWindow(engine::Node* node, engine::Node* moved) {
    if (!node || !moved || !moved->getParent()) return;
    engine::Size w = engine::Director::getInstance().getWinSize();
    engine::Rect box = engine::SceneInspector::worldBoundingBox(*node);
    float dx = 0, dy = 0;
    if (box.maxX() > w.width) dx = w.width - box.maxX();
    // The left edge is tested after the shift for the right one, so a box wider than the window
    // ends flush left. In a 480-wide window a box from 470 to 500 gets dx = -20; one from -30 to
    // 500 gets -20 first, then 30, and starts at 0.
    if (box.minX() + dx < 0) dx = -box.minX();
    if (box.maxY() > w.height) dy = w.height - box.maxY();
    // The same order makes the bottom edge win for a box taller than the window.
    if (box.minY() + dy < 0) dy = -box.minY();
    if (dx == 0 && dy == 0) return;
    // The move in window points, taken into the parent's space.
    engine::Node* parent = moved->getParent();
    engine::Vec2 here = parent->convertToWorldSpace(moved->getPosition());
    moved->setPosition(parent->convertToNodeSpace(here + engine::Vec2(dx, dy)));
}

engine::RefPtr<engine::Sprite> ShopDressing::pictureOrEmpty(const std::string& file) {
    if (auto sprite = engine::Sprite::create(file)) return sprite;
    engine::log("#SHOP_WNDW_DB: missing picture %s", file.c_str());
    return engine::Sprite::create();
}
