// The widgets drawn through the headless software renderer: tinted text, a button with a caption,
// a text field's placeholder and a particle stream land where they should. The frame is saved
// as build/screens/widgets.png for a look.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/Image.h"
#include "engine/ImageCodecs.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/NodeDescription.h"
#include "engine/ParticleSystem.h"
#include "engine/RendererFactory.h"
#include "engine/Sprite.h"
#include "engine/TextField.h"
#include "engine/Texture.h"
#include "widget_fixture.h"

using namespace engine;

namespace {

// A soft round dot, the kind of picture particles use.
RefPtr<Texture> dotTexture(int size) {
    Image img(size, size);
    const float r = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The half pixel measures from pixel centres. The distance is 0 in the middle and 1 at
            // the rim, and the corners go beyond it, hence the clamp below. At size 16, pixel (8,
            // 8) has d = 0.088 and alpha 232, while corner (0, 0) has d = 1.33 and alpha 0.
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
            const auto a = static_cast<uint32_t>(std::clamp(1.0f - d, 0.0f, 1.0f) * 255);
            // White with only the alpha varying, so the particle's own colour decides the tint.
            img.setPixel(x, y, 0xffffff00u | a);
        }
    return Texture::createWithImage(std::move(img), "", 1);
}

// Colours are packed as red, green, blue, alpha from the top byte down: 0xf218a0ff is (242, 24,
// 160) and opaque, the colour the button check looks for.
RefPtr<Texture> solidTexture(int w, int h, uint32_t rgba) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, rgba);
    return Texture::createWithImage(std::move(img), "", 1);
}

class WidgetRenderTest : public engine::widgettest::WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // `countNear` and the size check on the pixels rely on 480 by 320.
        frame = createHeadlessRenderer(480, 320);
        ASSERT_TRUE(frame);
        // The Director gets a bare pointer while the fixture keeps ownership, so it has to be
        // taken back before `frame` is reset.
        Director::getInstance().setRenderer(frame.get());
    }
    void TearDown() override {
        WidgetTest::TearDown();  // every node goes while the renderer still exists
        Director::getInstance().setRenderer(nullptr);
        // Textures uploaded to this renderer mean nothing to the next one, so they are forgotten
        // before it is destroyed.
        Texture::forgetUploadedTextures();
        frame.reset();
    }
    // Pixels whose colour is within `tol` of `c`, inside a rectangle of window points.
    int countNear(const std::vector<uint8_t>& px, Rect points, Color3B c, int tol) const {
        int n = 0;
        // Points count up from the bottom and pixel rows down from the top, so the rectangle is
        // flipped: points 200 to 240 become rows 80 to 119.
        for (int y = static_cast<int>(320 - points.maxY()); y < static_cast<int>(320 - points.minY()); ++y)
            for (int x = static_cast<int>(points.minX()); x < static_cast<int>(points.maxX()); ++x) {
                // A label's box may reach past the window; skipping those pixels keeps the index
                // inside the buffer.
                if (x < 0 || y < 0 || x >= 480 || y >= 320) continue;
                const uint8_t* p = &px[(static_cast<size_t>(y) * 480 + x) * 4];
                if (std::abs(p[0] - c.r) <= tol && std::abs(p[1] - c.g) <= tol && std::abs(p[2] - c.b) <= tol)
                    ++n;
            }
        return n;
    }
    std::unique_ptr<Renderer> frame;
};

TEST_F(WidgetRenderTest, DrawsTextButtonsFieldsAndParticles) {
    scene->addChild(make<LayerColor>(Color4B{70, 60, 110, 255}), -1);

    RefPtr<Label> title = Label::create("Trendora World", "Arial-BoldMT", 28);
    title->setPosition({240, 290});
    scene->addChild(title, 2);
    Label::addDropShadow(title.get());

    RefPtr<Label> sale =
        Label::create("Half price today in every shop of the street!", "arial", 16, {220, 0});
    sale->setColor({233, 39, 39});
    sale->setPosition({130, 220});
    scene->addChild(sale, 2);

    RefPtr<MenuItemSprite> button =
        MenuItemSprite::create(Sprite::createWithTexture(solidTexture(120, 40, 0xf218a0ffu)),
                               Sprite::createWithTexture(solidTexture(120, 40, 0x901060ffu)));
    RefPtr<Label> caption = Label::create("OK", "Arial-BoldMT", 20);
    // Children are placed from the button's lower left corner, so (60, 20) is the middle of the
    // 120 by 40 picture. With the menu at (360, 220), the button covers 300 to 420 by 200 to 240,
    // the rectangle counted below.
    caption->setPosition({60, 20});
    button->addChild(caption, 1);
    RefPtr<Menu> menu = Menu::create({button});
    menu->setPosition({360, 220});
    scene->addChild(menu, 2);

    RefPtr<TextField> name = TextField::create("Name", "arial", 20, {160, 0});
    name->setPosition({360, 140});
    scene->addChild(name, 2);

    RefPtr<ParticleSystem> hearts = ParticleSystem::create(250);
    hearts->setTexture(dotTexture(16));
    hearts->setEmissionRate(40);
    hearts->setLife(2.6f);
    // The two minus signs cancel: -90 points down, and the negative speed sends the particles the
    // other way, upwards at 60 points per second.
    hearts->setSpeed(-60);
    hearts->setAngle(-90);
    hearts->setPosVar({30, 0});
    hearts->setStartSize(14);
    hearts->setStartColor({0.9f, 0.6f, 0.6f, 1});
    hearts->setEndColor({0.9f, 0.6f, 0.6f, 1});
    hearts->setPosition({120, 10});
    hearts->setRandomSeed(3);
    scene->addChild(hearts, 3);

    // 1.5 s gives about 60 particles, the oldest some 90 points above the emitter and none at the
    // end of its 2.6 s life, so the counted rectangle is well filled.
    tick(1.0f / 60, 90);
    Director::getInstance().render();
    std::vector<uint8_t> px = frame->readPixels();
    ASSERT_EQ(px.size(), 480u * 320 * 4);

    Image shot;
    ASSERT_TRUE(shot.assign(480, 320, px));
    std::filesystem::create_directories(std::string(TRENDORA_BUILD_DIR) + "/screens");
    // Saved ahead of the colour checks, so the picture is there to look at when one of them fails.
    savePng(shot, std::string(TRENDORA_BUILD_DIR) + "/screens/widgets.png");

    EXPECT_GT(countNear(px, title->getBoundingBox(), {255, 255, 255}, 10), 150) << "white title glyphs";
    EXPECT_GT(countNear(px, sale->getBoundingBox(), {233, 39, 39}, 12), 100) << "red tinted body text";
    EXPECT_GT(sale->getLineCount(), 1u);
    // The picture has 120 x 40 = 4800 pixels; the bound of 3000 leaves room for the caption drawn
    // over it.
    EXPECT_GT(countNear(px, Rect(300, 200, 120, 40), {242, 24, 160}, 4), 3000) << "button picture";
    EXPECT_GT(countNear(px, Rect(300, 200, 120, 40), {255, 255, 255}, 10), 30) << "button caption";
    EXPECT_GT(countNear(px, name->getBoundingBox(), {166, 166, 166}, 12), 20) << "grey placeholder";
    // 0.9 and 0.6 of 255 are about 230 and 153. The tolerance is wide because the soft dots blend
    // with the background.
    EXPECT_GT(countNear(px, Rect(60, 10, 120, 160), {230, 153, 153}, 25), 100) << "rising hearts";

    NodeDescription d;
    title->describe(d);
    EXPECT_EQ(d.text, "Trendora World");
}

}  // namespace
