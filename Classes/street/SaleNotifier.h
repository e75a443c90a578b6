#pragma once
// The sale banner: while a shop of the street is on sale it hangs at the top of the screen with
// the shop's logo and a countdown, and an arrow under it swings towards the shop front as the
// street scrolls. It slides down when a sale starts and back up when it ends.
#include <string>

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

class Shop;
class StreetLayer;

class SaleNotifier : public engine::Layer {
  public:
    static constexpr float kRefreshInterval = 0.25f;
    static constexpr int kSlideTag = 0x5a1e;

    using engine::Layer::init;
    bool init(StreetLayer* street);
    void showNotifierForShop(Shop* shop, long endTime);
    void hideNotifier();
    void update(float dt) override;

    // The arrow's turn (degrees, clockwise) and position for a shop front at `shop` in a window
    // of w x h points.
    static float arrowAngle(engine::Vec2 shop, float w, float h);
    static engine::Vec2 arrowPosition(float angle, float w, float h);

    Shop* getShop() const { return shop_.get(); }
    engine::Sprite* getArrow() const { return arrow_.get(); }
    engine::Label* getTimeLabel() const { return timeLabel_.get(); }
    long getEndTime() const { return endTime_; }

  private:
    StreetLayer* street_ = nullptr;  // owns this notifier
    engine::RefPtr<Shop> shop_;
    engine::Vec2 shopPosition_;
    engine::RefPtr<engine::Sprite> arrow_;
    engine::RefPtr<engine::Label> timeLabel_;
    engine::RefPtr<engine::Label> timeShadow_;
    long endTime_ = 0;
    float refreshCountdown_ = 0;
};
