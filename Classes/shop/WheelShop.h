#pragma once
// The daily wheel (Lucky Wheel, Wheel of Rio): one spin every 86400 s on the saved
// lastSpinTime, spent when the spin starts. The wheel slows by fixed steps each frame, snaps to
// one of its 15 segments of 24 degrees, and the item of that segment (or, when it is owned, a
// random one not owned) slides in on a prize panel for purchase at its price. Both wheel shops
// share one wheel picture: each item's shop picture is drawn onto its segment when the shop
// opens, so the pointer stops on the item offered.
#include <optional>
#include <string>

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "shop/SpecialShop.h"

class Item;

class WheelShop : public SpecialShop {
  public:
    static constexpr int kSegments = 15;
    static constexpr float kSegmentDegrees = 24.0f;
    static constexpr float kStartRotation = 12.0f;
    // Tags for tests and scripts.
    static constexpr int kSpinTag = 9101;
    static constexpr int kPrizeTargetTag = 9102;
    static constexpr int kPrizeCartTag = 9103;

    explicit WheelShop(ShopWindowLayer& window);
    ~WheelShop() override;

    void setup() override { setupForDailyWheel(); }
    void touchEnded(engine::Vec2 at) override;
    void describeState(engine::ValueMap& state) const override;

    void setupForDailyWheel();
    void spinButtonPressed();
    // True when a spin started.
    bool tryWheelSpin();
    void wheelTick(float dt);
    void showPickedItem();
    void wheelBuyButtonPressed();
    void buyWheelItem();

    // The turn that ends at rotation r: the degrees to the nearest segment edge under the
    // pointer (within +-12), and the segment under the pointer at rotation r.
    static int snapAngleForRotation(float rotation);
    static int segmentIndexForRotation(float rotation);
    // The start velocity for a variance of 0..8999: 18 to 26.999 degrees a frame.
    static float startVelocityForVariance(float variance);

    // A playthrough pins the next spin's variance (otherwise a random draw of 0..8999).
    std::optional<int> pinnedVariance;

    engine::RefPtr<engine::Layer> wheelGroup;
    engine::RefPtr<engine::Sprite> wheelSprite;
    engine::RefPtr<engine::Sprite> wheelPointer;
    engine::RefPtr<engine::Layer> prizePanel;
    engine::RefPtr<engine::Sprite> prizeFrame;
    engine::RefPtr<engine::Sprite> prizeSprite;
    engine::RefPtr<engine::Label> prizePriceLabel;
    engine::RefPtr<engine::Label> prizePriceShadow;
    engine::RefPtr<engine::Menu> spinMenu;
    engine::RefPtr<engine::Menu> prizeTargetMenu;
    engine::RefPtr<engine::Menu> prizeCartMenu;
    // The item pictures on the wheel's segments, by item index (null where none could be drawn).
    std::vector<engine::RefPtr<engine::Sprite>> segmentSprites;
    float wheelVelocity = 0;
    float pointerTravel = 0;
    int32_t wheelChosenIndex = -1;
    bool wheelSpun = false;
    bool prizeShown = false;
    // The shop lists the 15 items its wheel has segments for; otherwise it opens but never spins.
    bool wheelUsable = false;

  private:
    void addSegmentPictures();
    engine::RefPtr<engine::Sprite> loadShopPicture(const Item& item, const char* plistLog,
                                                   const char* textureLog, engine::Node* batchParent,
                                                   int batchDepth);
    void finishSpin();
    void chooseReplacementForOwnedPrize();
};
