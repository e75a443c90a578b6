/*
 * Builds a room where the player steps through shirt cuts and printed designs, picks a colour by
 * touch and buys the result. Setup places the pictures and then renders the colour wheel off
 * screen, so that a touch can be looked up as a pixel of that copy. Arrows change cutIndex and
 * designIndex, touches change shirtColour, and the previews follow at once. Buying reads those
 * three values and leaves it to the window to refuse or celebrate the purchase.
 */
#include "shop/TShirtDesigner.h"

#include "app/Common.h"
#include "app/GameApp.h"
#include "app/ScreenAccess.h"
#include "data/DataManager.h"
#include "data/ItemPictures.h"
#include "data/Player.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/RenderTexture.h"
#include "shop/ShopDressing.h"
#include "shop/ShopWindowLayer.h"
#include "widgets/ParticleShop.h"

using namespace screen_access;

TShirtDesigner::TShirtDesigner(ShopWindowLayer& w) : SpecialShop(w) {}

TShirtDesigner::~TShirtDesigner() {
    // The wheel's pixels belong to this visit only.
    paletteImage = engine::Image();
    paletteScanLineWidth = 0;
}

// The remainder keeps the sign of the dividend, so a step back from 0 has to be lifted by count:
// with 4 entries, 0 - 1 gives -1 and then 3, while 3 + 1 gives 0. An empty ring answers 0, which
// also avoids dividing by zero.
int TShirtDesigner::stepAround(int index, int step, int count) {
    if (count <= 0) return 0;
    int next = (index + step) % count;
    return next < 0 ? next + count : next;
}

// Window points count up from the bottom and image rows down from the top, so the row is flipped.
// With a window 320 points high, csf 2 and a 960 x 640 capture, point (100, 300) becomes (200,
// 600) in pixels, column 200 and row 640 - 600 = 40, giving 40 * 960 + 200 = 38600. A point at y 0
// gives row 640, past the last row, and so -1.
int TShirtDesigner::pixelIndexFor(engine::Vec2 point, float winHeight, float csf, int imageWidth,
                                  int imageHeight) {
    const float x = point.x * csf, y = point.y * csf;
    // Tested before the casts, because a cast truncates toward zero and would turn -0.5 into
    // column 0.
    if (x < 0 || y < 0) return -1;
    const int col = static_cast<int>(x);
    const int row = static_cast<int>(winHeight * csf - y);
    if (col >= imageWidth || row < 0 || row >= imageHeight) return -1;
    return row * imageWidth + col;
}

// Red takes the highest of three bytes: (255, 128, 0) gives 16711680 + 32768 + 0 = 16744448, which
// is 0xFF8000.
int32_t TShirtDesigner::packColour(engine::Color3B c) {
    return c.r * 65536 + c.g * 256 + c.b;
}

// --- the screen -----------------------------------------------------------------------------------

engine::RefPtr<engine::Menu> TShirtDesigner::addArrow(engine::Sprite* box, float fx, bool pointsRight,
                                                      int tag, void (TShirtDesigner::*handler)()) {
    // The callback binds the member pointer to this designer, so the button must not be pressed
    // after the designer is gone. The tag goes on the arrow, not on its menu.
    auto arrow = ShopDressing::arrowButton(pointsRight,
                                           window.whenControlsOn([this, handler] { (this->*handler)(); }));
    arrow->setTag(tag);
    auto menu = engine::Menu::create({arrow});
    menu->setPosition(ShopDressing::at(box, fx, 0.14f));
    box->addChild(menu, 3);
    return menu;
}

// The order matters: the wheel needs its picture and position before capturePalette() renders it,
// and the shirt must exist before it is tinted. The room node is not moved, so positions of its
// direct children are window positions and the captured wheel lines up with the touches.
void TShirtDesigner::setupForTeeShirt() {
    engine::log("#SHOP_WNDW_DB: setting up for t-shirt");
    engine::Size w = engine::Director::getInstance().getWinSize();
    room = engine::make<engine::Node>();
    window.addChild(room, 1);
    const float imageScale = app() ? app()->imageScale : 1.0f;

    auto background = ShopDressing::pictureOrEmpty("tshirt_background.png");
    background->setAnchorPoint({0.5f, 1});
    background->setPosition(w.width * 0.5f, w.height);
    background->setScale(imageScale);
    room->addChild(background, 0);

    auto centre = ShopDressing::pictureOrEmpty("tshirt_box.png");
    centre->setPosition(w.width * 0.5f, w.height * 0.5f);
    room->addChild(centre, 1);
    const float boxWidth = centre->getContentSize().width;
    auto left = ShopDressing::pictureOrEmpty("tshirt_box.png");
    left->setPosition(centre->getPositionX() - 1.075f * boxWidth, w.height * 0.5f);
    room->addChild(left, 1);
    auto right = ShopDressing::pictureOrEmpty("tshirt_box.png");
    right->setPosition(centre->getPositionX() + 1.075f * boxWidth, w.height * 0.5f);
    room->addChild(right, 1);
    for (engine::Sprite* box : {left.get(), right.get()}) {
        auto overlay = ShopDressing::pictureOrEmpty("tshirt_box_overlay.png");
        engine::Size bs = box->getContentSize();
        overlay->setPosition(0.5f * bs.width, 0.5f * bs.height + conv(16));
        box->addChild(overlay, 1);
    }

    auto ring = ShopDressing::pictureOrEmpty("tshirt_colours_circle.png");
    ring->setPosition(w.width * 0.5f, w.height * 0.5f);
    room->addChild(ring, 2);
    colourWheel = ShopDressing::pictureOrEmpty("tshirt_colours.png");
    colourWheel->setPosition(w.width * 0.5f, w.height * 0.5f);
    room->addChild(colourWheel, 3);

    addArrow(left.get(), 0.25f, false, kDesignLeftTag, &TShirtDesigner::tshirtLogoLeftButtonPressed);
    addArrow(left.get(), 0.82f, true, kDesignRightTag, &TShirtDesigner::tshirtLogoRightButtonPressed);
    addArrow(right.get(), 0.25f, false, kCutLeftTag, &TShirtDesigner::tshirtTypeLeftButtonPressed);
    addArrow(right.get(), 0.82f, true, kCutRightTag, &TShirtDesigner::tshirtTypeRightButtonPressed);

    engine::Size ls = left->getContentSize(), rs = right->getContentSize();
    designPreview = ShopDressing::pictureOrEmpty(ItemPictures::tshirtDesignPicture(0, true));
    designPreview->setPosition(0.5f * ls.width - conv(12), 0.5f * ls.height - conv(62));
    left->addChild(designPreview, 2);
    const engine::Vec2 shirtAt(0.5f * rs.width - conv(11), 0.5f * rs.height - conv(58));
    shirtPreview = ShopDressing::pictureOrEmpty(ItemPictures::tshirtCutShopPicture(0));
    shirtPreview->setPosition(shirtAt);
    right->addChild(shirtPreview, 2);
    // Added after the shirt at the same depth and position, so it is drawn over it. As a sprite of
    // its own it keeps its colours when the shirt is tinted.
    shirtDesignPreview = ShopDressing::pictureOrEmpty(ItemPictures::tshirtDesignPicture(0, true));
    shirtDesignPreview->setPosition(shirtAt);
    right->addChild(shirtDesignPreview, 2);

    auto cart = engine::MenuItemImage::create("shop_cart.png", "shop_cart_selected.png", "",
                                              window.whenControlsOn([this] { teeShirtBuyButtonPressed(); }));
    cart->setTag(kCartTag);
    auto cartMenu = engine::Menu::create({cart});
    cartMenu->setPosition(ShopDressing::at(right.get(), 0.885f, 0.98f));
    right->addChild(cartMenu, 3);
    // On the corner of the box, which on a 3:2 window is the edge of the window.
    ShopDressing::keepInWindow(cart.get(), cartMenu.get());
    priceLabel = ShopDressing::addShadowedLabel(right.get(), std::to_string(DataManager::kTShirtPrice), 20,
                                                ShopDressing::at(right.get(), 0.48f, 0.13f), {0, 0.5f}, 2);
    auto coins = ShopDressing::pictureOrEmpty("shop_coins.png");
    coins->setPosition(ShopDressing::at(right.get(), 0.4f, 0.13f));
    right->addChild(coins, 1);
    teeShirtSparkle = ParticleShop::node();
    teeShirtSparkle->setTextureFile("shop_star.png");
    teeShirtSparkle->setPosition(ShopDressing::at(right.get(), 0.5f, 0.6f));
    teeShirtSparkle->stopSystem();
    right->addChild(teeShirtSparkle, 2);
    // Taken before the push, so it is the index the sparkle is about to get, 0 for an empty list.
    // buyTShirtItem() passes it to celebratePurchase().
    sparkleIndex_ = static_cast<int>(window.buyParticles.size());
    window.buyParticles.push_back(teeShirtSparkle);

    capturePalette();

    // White leaves the picture's own colours unchanged, and it is the colour bought if the player
    // never touches the wheel.
    shirtColour = engine::Color3B::white();
    shirtPreview->setColor(shirtColour);
    designIndex = 0;
    cutIndex = 0;
    window.bogofOffered = false;
    window.bogofActive = false;
    window.setTouchMode(engine::TouchMode::OneByOne);
    window.setTouchEnabled(true);
}

void TShirtDesigner::capturePalette() {
    auto& director = engine::Director::getInstance();
    engine::Size w = director.getWinSize();
    const float csf = director.getContentScaleFactor();
    // The window in points: the target is (int)(winW x csf) by (int)(winH x csf) pixels.
    auto target = engine::RenderTexture::create(static_cast<int>(w.width), static_cast<int>(w.height));
    // Without a target the palette stays empty with a line width of 0, so pixelIndexFor() finds no
    // pixel and touches leave the colour as it is. The arrows and the cart do not depend on the
    // capture.
    if (!target) {
        engine::log("#TSHIRT_SHOP: TEXTURE SUCCESS %d, image data length: %d", 0, 0);
        return;
    }
    // Cleared to zero because getColourForLocation() takes a black pixel to mean that no colour
    // was touched.
    target->beginWithClear(0, 0, 0, 0);
    // The wheel alone, where it stands on the screen.
    target->visitNode(colourWheel.get());
    target->end();
    paletteImage = target->newImage();
    engine::Size bkrd = colourWheel->getContentSize();
    engine::log("#TSHIRT_SHOP: TEXTURE SUCCESS %d, image data length: %d", paletteImage.empty() ? 0 : 1,
                static_cast<int>(paletteImage.byteSize()));
    engine::log("#TSHIRT_SHOP: pImage size %d x %d, bkrdSize is %f x %f,  csf:%.2f", paletteImage.width(),
                paletteImage.height(), bkrd.width, bkrd.height, csf);
    paletteScanLineWidth = paletteImage.width();
}

// --- arrows ----------------------------------------------------------------------------------------

void TShirtDesigner::tshirtLogoLeftButtonPressed() {
    // Checked again although addArrow() wraps the handler in whenControlsOn(), since this method
    // is public and can be called directly. tshirtLogoLeft() itself steps without a check.
    if (window.getControlsOn()) tshirtLogoLeft();
}
void TShirtDesigner::tshirtLogoRightButtonPressed() {
    if (window.getControlsOn()) tshirtLogoRight();
}
void TShirtDesigner::tshirtTypeLeftButtonPressed() {
    if (window.getControlsOn()) tshirtStyleLeft();
}
void TShirtDesigner::tshirtTypeRightButtonPressed() {
    if (window.getControlsOn()) tshirtStyleRight();
}

void TShirtDesigner::tshirtLogoLeft() {
    designIndex = stepAround(designIndex, -1, ItemPictures::kTShirtDesigns);
    showDesign();
}

void TShirtDesigner::tshirtLogoRight() {
    designIndex = stepAround(designIndex, 1, ItemPictures::kTShirtDesigns);
    showDesign();
}

// The design appears twice, alone in the left box and on the shirt, so both sprites take the same
// file. The cache call comes after both have changed to the new picture.
void TShirtDesigner::showDesign() {
    const std::string file = ItemPictures::tshirtDesignPicture(designIndex, true);
    if (designPreview) designPreview->setTexture(file);
    if (shirtDesignPreview) shirtDesignPreview->setTexture(file);
    if (app()) app()->killAllCache();
}

// The tint belongs to the sprite, so it is not set again for the new picture, and the print is a
// separate sprite that needs no update.
void TShirtDesigner::tshirtStyleLeft() {
    cutIndex = stepAround(cutIndex, -1, ItemPictures::kTShirtCuts);
    if (shirtPreview) shirtPreview->setTexture(ItemPictures::tshirtCutShopPicture(cutIndex));
}

void TShirtDesigner::tshirtStyleRight() {
    cutIndex = stepAround(cutIndex, 1, ItemPictures::kTShirtCuts);
    if (shirtPreview) shirtPreview->setTexture(ItemPictures::tshirtCutShopPicture(cutIndex));
}

// --- the colour wheel -------------------------------------------------------------------------------

void TShirtDesigner::getColourForLocation(engine::Vec2 point) {
    auto& director = engine::Director::getInstance();
    engine::Size w = director.getWinSize();
    const float csf = director.getContentScaleFactor();
    engine::log("\n\n#TSHIRT_SHOP for location (%f, %f)", point.x, point.y);
    engine::log("First screen size %f x %f", w.width, w.height);
    engine::log("Actual screen size %f x %f (csf:%.2f)", w.width * csf, w.height * csf, csf);
    engine::log("Actual Location (%f, %f)", point.x * csf, point.y * csf);
    const int index = pixelIndexFor(point, w.height, csf, paletteScanLineWidth, paletteImage.height());
    const int col = static_cast<int>(point.x * csf), row = static_cast<int>(w.height * csf - point.y * csf);
    engine::log("imageCol:%d, imageRow:%d, scanLineWidth:%d, pixelIndex:%d", col, row, paletteScanLineWidth,
                index);
    if (index < 0) return;
    // A pixel takes four bytes, the first three being red, green and blue: index 38600 starts at
    // byte 154400. The index is widened first, so the multiplication is done in size_t rather than
    // int.
    const uint8_t* p = paletteImage.data() + static_cast<size_t>(index) * 4;
    // The area around the wheel was cleared to zero, so a finger sliding off the wheel keeps the
    // last colour. Alpha is not looked at, which means that pure black cannot be picked.
    if (p[0] == 0 && p[1] == 0 && p[2] == 0) return;
    shirtColour = engine::Color3B{p[0], p[1], p[2]};
    if (shirtPreview) shirtPreview->setColor(shirtColour);
}

// --- buying -------------------------------------------------------------------------------------------

void TShirtDesigner::teeShirtBuyButtonPressed() {
    if (window.getControlsOn()) buyTShirtItem();
}

PurchaseOutcome TShirtDesigner::purchase(int32_t packedColour) {
    DataManager* dm = data();
    return dm ? dm->buyTShirt(cutIndex, designIndex, packedColour) : PurchaseOutcome{};
}

void TShirtDesigner::buyTShirtItem() {
    engine::log("\n\n#SHOP_WNDW_DB: buying tshirt. Colour: %d %d %d", shirtColour.r, shirtColour.g,
                shirtColour.b);
    ShopWindowLayer* shopWindow = &window;
    // Comes before purchase(), so nothing is bought when the window answers that the player is
    // working.
    if (shopWindow->checkIfWorking()) return;
    const PurchaseOutcome outcome = purchase(packColour(shirtColour));
    engine::log("#SHOP_WNDW_DB: buy ok? %d", outcome.legacyCode());
    if (shopWindow->refusePurchase(outcome)) return;
    shopWindow->celebratePurchase(sparkleIndex_);
}

// --- report -------------------------------------------------------------------------------------------

void TShirtDesigner::describeState(engine::ValueMap& state) const {
    engine::ValueMap m;
    m["cut"] = cutIndex;
    m["design"] = designIndex;
    m["colour"] = packColour(shirtColour);
    m["colourRGB"] = engine::ValueArray{engine::Value(static_cast<int>(shirtColour.r)),
                                        engine::Value(static_cast<int>(shirtColour.g)),
                                        engine::Value(static_cast<int>(shirtColour.b))};
    m["price"] = priceLabel ? priceLabel->getString() : std::string();
    m["designPreview"] = designPreview ? designPreview->textureName() : std::string();
    m["shirtPreview"] = shirtPreview ? shirtPreview->textureName() : std::string();
    m["shirtDesignPreview"] = shirtDesignPreview ? shirtDesignPreview->textureName() : std::string();
    // Read from the sprite rather than from shirtColour, so the report holds both the colour that
    // would be bought and the tint on the screen.
    if (shirtPreview) {
        engine::Color3B tint = shirtPreview->getColor();
        m["shirtTint"] = packColour(tint);
    }
    m["paletteSize"] = std::to_string(paletteImage.width()) + "x" + std::to_string(paletteImage.height());
    state["designer"] = std::move(m);
}
