#pragma once
// The T-shirt designer: one of four cuts, one of 25 printed designs and a colour picked by
// touching a colour wheel, bought at one price (DataManager::kTShirtPrice) as the cut's item carrying the
// design as its style and the colour packed 0xRRGGBB. Three boxes: the design with its arrows on the left,
// the wheel in the middle, the tinted shirt with the design on it, its arrows, price and cart on the right.
//
// The colour under a finger is read from a copy of the wheel's pixels, captured once per visit
// from an off-screen render of the wheel sprite alone where it stands on the screen (rows from
// the top, everything outside the wheel transparent black), and released with the shop.
#include <cstdint>
#include <string>

#include "data/Purchase.h"
#include "engine/Geometry.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "shop/SpecialShop.h"

class ParticleShop;

class TShirtDesigner : public SpecialShop {
  public:
    // Tags of the arrows and the cart, for tests and scripts.
    static constexpr int kDesignLeftTag = 4101;
    static constexpr int kDesignRightTag = 4102;
    static constexpr int kCutLeftTag = 4103;
    static constexpr int kCutRightTag = 4104;
    static constexpr int kCartTag = 4105;

    explicit TShirtDesigner(ShopWindowLayer& window);
    ~TShirtDesigner() override;

    void setup() override { setupForTeeShirt(); }
    void touchMoved(engine::Vec2 at) override { getColourForLocation(at); }
    void touchEnded(engine::Vec2 at) override { getColourForLocation(at); }
    // Under "designer".
    void describeState(engine::ValueMap& state) const override;

    void setupForTeeShirt();
    void tshirtLogoLeftButtonPressed();
    void tshirtLogoRightButtonPressed();
    void tshirtTypeLeftButtonPressed();
    void tshirtTypeRightButtonPressed();
    void teeShirtBuyButtonPressed();
    void tshirtLogoLeft();
    void tshirtLogoRight();
    void tshirtStyleLeft();
    void tshirtStyleRight();
    // Takes the colour under `point` (window points, origin bottom-left); black, transparent and
    // outside the captured image change nothing.
    void getColourForLocation(engine::Vec2 point);
    void buyTShirtItem();

    // The index one step from `index` in a ring of `count`.
    static int stepAround(int index, int step, int count);
    // The byte offset / 4 of the pixel under a window point in a capture `imageWidth` x
    // `imageHeight` pixels of a window `winHeight` points high at `csf` pixels a point (row 0 the
    // top row); -1 outside the capture.
    static int pixelIndexFor(engine::Vec2 point, float winHeight, float csf, int imageWidth, int imageHeight);
    static int32_t packColour(engine::Color3B colour);

    // --- state (read by tests and the report) ------------------------------------------------
    int32_t cutIndex = 0;
    int32_t designIndex = 0;
    engine::Color3B shirtColour = engine::Color3B::white();
    engine::Image paletteImage;
    int32_t paletteScanLineWidth = 0;
    // Everything the shop adds to the window, below the frame's buttons.
    engine::RefPtr<engine::Node> room;
    engine::RefPtr<engine::Sprite> colourWheel;
    engine::RefPtr<engine::Sprite> designPreview;
    engine::RefPtr<engine::Sprite> shirtPreview;
    engine::RefPtr<engine::Sprite> shirtDesignPreview;
    engine::RefPtr<engine::Label> priceLabel;
    engine::RefPtr<ParticleShop> teeShirtSparkle;

  private:
    void capturePalette();
    void showDesign();
    // The one purchase call: the cut, the design as its style, the packed colour.
    PurchaseOutcome purchase(int32_t packedColour);
    engine::RefPtr<engine::Menu> addArrow(engine::Sprite* box, float fx, bool pointsRight, int tag,
                                          void (TShirtDesigner::*handler)());
    int sparkleIndex_ = -1;  // in the window's buyParticles
};
