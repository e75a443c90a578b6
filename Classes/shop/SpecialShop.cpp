#include "shop/SpecialShop.h"

#include <algorithm>

#include "app/GameApp.h"
#include "engine/Director.h"
#include "engine/SceneInspector.h"
#include "engine/Sprite.h"

engine::RefPtr<engine::MenuItemImage> SpecialShop::makeArrow(bool pointsRight,
                                                             engine::MenuItem::Callback callback) {
    auto arrow =
        engine::MenuItemImage::create("UI_Back.png", "UI_Back_selected.png", "", std::move(callback));
    arrow->setColor(engine::Color3B{153, 223, 249});
    arrow->setScale(0.8f);
    // The pictures turn, not the button: its touch box stays where it is.
    for (engine::Node* picture : {arrow->getNormalImage(), arrow->getSelectedImage()})
        if (auto* sprite = dynamic_cast<engine::Sprite*>(picture)) {
            sprite->setFlipX(pointsRight);
            sprite->setColor(engine::Color3B{153, 223, 249});
        }
    return arrow;
}

engine::RefPtr<engine::Label> SpecialShop::addShadowedLabel(engine::Node* parent, const std::string& text,
                                                            float size, engine::Vec2 pos, engine::Vec2 anchor,
                                                            int depth,
                                                            engine::RefPtr<engine::Label>* shadowOut) {
    auto label = engine::Label::create(text, "Arial-BoldMT", GameApp::convertToiPadFloat(size));
    label->setColor(engine::Color3B::white());
    label->setAnchorPoint(anchor);
    label->setPosition(pos);
    parent->addChild(label, depth);
    const float d = GameApp::convertToiPadFloat(1.5f);
    auto shadow = engine::Label::addDropShadow(label.get(), {d, -d});
    if (shadowOut) *shadowOut = shadow;
    return label;
}

void SpecialShop::keepInWindow(engine::Node* node, engine::Node* moved) {
    if (!node || !moved || !moved->getParent()) return;
    engine::Size w = engine::Director::getInstance().getWinSize();
    engine::Rect box = engine::SceneInspector::worldBoundingBox(*node);
    float dx = 0, dy = 0;
    if (box.maxX() > w.width) dx = w.width - box.maxX();
    if (box.minX() + dx < 0) dx = -box.minX();
    if (box.maxY() > w.height) dy = w.height - box.maxY();
    if (box.minY() + dy < 0) dy = -box.minY();
    if (dx == 0 && dy == 0) return;
    // The move in window points, taken into the parent's space.
    engine::Node* parent = moved->getParent();
    engine::Vec2 here = parent->convertToWorldSpace(moved->getPosition());
    moved->setPosition(parent->convertToNodeSpace(here + engine::Vec2(dx, dy)));
}
