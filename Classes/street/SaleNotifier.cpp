/*
 * Drops a sale box from the top of the screen with a countdown and an arrow that keeps pointing at
 * the shop. showNotifierForShop rebuilds the pieces and slides the layer in, update then follows
 * the shop and refreshes the time, and hideNotifier slides it out. shop_ is the switch between
 * them: while it is null, update does nothing.
 */
#include "street/SaleNotifier.h"

#include <algorithm>
#include <cmath>

#include "app/GameApp.h"
#include "app/ScreenAccess.h"
#include "data/Shop.h"
#include "engine/ActionEase.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "street/StreetLayer.h"
#include "widgets/HudSheet.h"

using namespace screen_access;

namespace {
constexpr float kPi = 3.14159265358979f;
}  // namespace

bool SaleNotifier::init(StreetLayer* street) {
    if (!engine::Layer::init()) return false;
    street_ = street;
    // Hidden above the screen until the first sale.
    setPositionY(0.3f * winSize().height);
    return true;
}

// Degrees away from straight down, seen from the top centre of the screen; a shop to the left
// gives a positive angle. With w 480 and h 320, a shop at (80, 160) is 160 left and 160 below, so
// the result is 45.
float SaleNotifier::arrowAngle(engine::Vec2 shop, float w, float h) {
    engine::Vec2 o(w / 2, h);
    return std::atan2(o.x - shop.x, o.y - shop.y) * 180.0f / kPi;
}

// Shifts the arrow's base towards the shop's side, but never more than 7% of the width from the
// centre, which keeps it near the box. It also rises slightly as the angle grows: 45 degrees adds
// conv(2.25).
engine::Vec2 SaleNotifier::arrowPosition(float angle, float w, float h) {
    float x = std::clamp(w / 2 + conv(-0.75f * angle), 0.43f * w, 0.57f * w);
    return {x, 0.91f * h + conv(0.05f * std::fabs(angle))};
}

void SaleNotifier::showNotifierForShop(Shop* shop, long endTime) {
    // Clears the previous sale's pieces, since everything below is created afresh on each call.
    removeAllChildren();
    // Its pictures share the HUD's sheet (a purge may have dropped its frames since).
    HudSheet::load();
    shop_ = shop;
    endTime_ = endTime;
    engine::Size W = winSize();

    auto box = engine::Sprite::create("shop_sale_box.png");
    if (!box) box = engine::Sprite::create();
    box->setAnchorPoint({0.5f, 1});
    box->setPosition(W.width / 2, W.height);
    addChild(box, 10);
    auto banner = engine::Sprite::create("shop_sale_banner.png");
    if (banner) {
        banner->setAnchorPoint({0.5f, 1});
        banner->setPosition(W.width / 2, W.height);
        addChild(banner, 20);
    }
    engine::Size B = box->getContentSize();
    if (shop) {
        if (auto logo = engine::Sprite::create("sale_logo_" + shop->graphic)) {
            logo->setPosition(0.5f * B.width, 0.8f * B.height);
            box->addChild(logo, 0);
        }
    }
    timeLabel_ = engine::Label::create("", "Arial-BoldMT", conv(24));
    timeLabel_->setColor({255, 255, 255});
    timeLabel_->setPosition(0.6f * B.width, 0.32f * B.height);
    box->addChild(timeLabel_, 5);
    timeShadow_ = engine::Label::create("", "Arial-BoldMT", conv(24));
    timeShadow_->setColor({0, 0, 0});
    timeShadow_->setOpacity(200);
    timeShadow_->setPosition(timeLabel_->getPositionX() + conv(1.5f),
                             timeLabel_->getPositionY() - conv(1.5f));
    box->addChild(timeShadow_, 4);

    arrow_ = engine::Sprite::create("shop_sale_arrow.png");
    if (!arrow_) arrow_ = engine::Sprite::create();
    arrow_->setAnchorPoint({0.5f, 1});
    arrow_->setPosition(W.width / 2, 0.91f * W.height);
    addChild(arrow_, 0);

    // Starts from the hidden height even if an earlier box is still showing, and stops that box's
    // slide so that two moves never compete.
    setPositionY(0.3f * W.height);
    stopAllActions();
    auto slide = engine::EaseOut::create(
        engine::MoveTo::create(0.8f, engine::Vec2(getPositionX(), -0.02f * W.height)), 0.8f);
    slide->setTag(kSlideTag);
    runAction(slide);
    // The labels start empty, so their first text comes after one full interval.
    refreshCountdown_ = kRefreshInterval;
}

void SaleNotifier::hideNotifier() {
    // Cleared first, so update stops at once, while the pieces stay and slide out showing their
    // last time and arrow angle.
    shop_ = nullptr;
    stopAllActions();
    auto slide = engine::EaseOut::create(
        engine::MoveTo::create(0.8f, engine::Vec2(getPositionX(), 0.3f * winSize().height)), 0.8f);
    slide->setTag(kSlideTag);
    runAction(slide);
}

void SaleNotifier::update(float dt) {
    if (!shop_) return;
    engine::Size W = winSize();
    // Asked for on each update because the shop's place on the screen can change while the box is
    // showing.
    shopPosition_ = street_ ? street_->getRelativePositionOfShop(shop_.get()) : engine::Vec2();
    float angle = arrowAngle(shopPosition_, W.width, W.height);
    if (arrow_) {
        arrow_->setRotation(angle);
        arrow_->setPosition(arrowPosition(angle, W.width, W.height));
    }
    refreshCountdown_ -= dt;
    if (refreshCountdown_ <= 0) {
        std::string text = GameApp::getTimeTextString(endTime_);
        // An empty text leaves the last time standing instead of blanking both labels.
        if (!text.empty()) {
            timeLabel_->setString(text);
            timeShadow_->setString(text);
        }
        refreshCountdown_ = kRefreshInterval;
    }
}
