// Labels: content size from the text, wrapping in a box, crisp 2x faces, rasterising only on
// change, tint and the drop shadow convention.
#include <gtest/gtest.h>

#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/NullRenderer.h"
#include "engine/Texture.h"
#include "widget_fixture.h"

using namespace engine;

namespace {

// Builds labels in the fixture's running scene and compares their sizes with what Font measures
// for the same name and size. getTexture() is the point where pending changes become pixels, so
// the tests call it after a setter and then read getRasterizeCount(). Drawing tests call draw()
// directly with the fixture's renderer and read back its counters and last vertices. Layout widths
// are in pixels while content sizes are in points, which matters as soon as the content scale
// factor is not 1.
class LabelTest : public engine::widgettest::WidgetTest {};

TEST_F(LabelTest, ASingleLineIsAsBigAsItsText) {
    RefPtr<Label> label = Label::create("Hello", "arial", 40);
    RefPtr<Font> font = Font::get("arial", 40);
    EXPECT_FLOAT_EQ(label->getContentSize().width, font->measure("Hello"));
    EXPECT_FLOAT_EQ(label->getContentSize().height, font->lineSkip());
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(label->text(), "Hello");
}

TEST_F(LabelTest, ABoxWrapsTheTextAndFixesTheWidth) {
    RefPtr<Label> label = Label::create("Hello world, hello", "arial", 40, {150, 0});
    // A box height of 0 fixes only the width; the height follows from the three wrapped lines. A
    // box with both values set, as below, gives the content size outright.
    EXPECT_EQ(label->getLineCount(), 3u);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 150);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 3.0f * Font::get("arial", 40)->lineSkip());
    RefPtr<Label> boxed = Label::create("Hi", "arial", 40, {150, 100});
    EXPECT_EQ(boxed->getContentSize(), Size(150, 100));
}

TEST_F(LabelTest, OnAHighResolutionScreenTheFaceIsTwiceAsBigButThePointSizeStays) {
    // Measured before the scale factor changes, so it holds the size at scale 1 for the comparison
    // below.
    const Size one = Label::create("Hello world", "Arial-BoldMT", 20)->getContentSize();
    Director::getInstance().setContentScaleFactor(2);
    RefPtr<Label> label = Label::create("Hello world", "Arial-BoldMT", 20);
    EXPECT_EQ(label->getLayout().width, Font::get("Arial-BoldMT", 40)->measure("Hello world"));
    // The 40 px face is laid out and halved to points. Its widths round differently from those of
    // the 20 px face, hence a tolerance of one point.
    EXPECT_NEAR(label->getContentSize().width, one.width, 1.0);
    EXPECT_NEAR(label->getContentSize().height, one.height, 1.0);
    Texture* tex = label->getTexture();
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->getPixelsWide(), label->getLayout().width);
    EXPECT_NEAR(tex->getContentSize().width, label->getContentSize().width, 0.01);
}

TEST_F(LabelTest, RasterisesAgainOnlyWhenTextFontSizeOrBoxChange) {
    RefPtr<Label> label = Label::create("100", "Arial-BoldMT", 19);
    ASSERT_TRUE(label->getTexture());
    EXPECT_EQ(label->getRasterizeCount(), 1);

    // Nothing that changes the pixels of the text: no new rasterisation.
    label->getTexture();
    // Setting the text it already has does not count as a change.
    label->setString("100");
    label->setColor({219, 82, 169});
    label->setOpacity(128);
    label->setScale(1.4f);
    label->setPosition({10, 10});
    label->getTexture();
    EXPECT_EQ(label->getRasterizeCount(), 1);

    struct Change {
        const char* what;
        std::function<void()> apply;
    } changes[] = {
        {"text", [&] { label->setString("1,000"); }},
        {"font", [&] { label->setFontName("arial"); }},
        {"size", [&] { label->setFontSize(15); }},
        {"box",
         [&] {
             label->setDimensions({100, 0});
         }},
        {"alignment", [&] { label->setHorizontalAlignment(TextHAlignment::Left); }},
    };
    // Running total: 1 from the first getTexture(), then one more for each of the five changes, so
    // 6 when the loop ends.
    int expected = 1;
    for (auto& c : changes) {
        c.apply();
        label->getTexture();
        // EXPECT_EQ evaluates its arguments once, so the increment inside it is sound.
        EXPECT_EQ(label->getRasterizeCount(), ++expected) << c.what;
    }
    // Several changes before the next draw cost one rasterisation.
    label->setString("a");
    label->setString("b");
    label->setFontSize(16);
    label->getTexture();
    // Three setters and a single getTexture() take the count from 6 to 7.
    EXPECT_EQ(label->getRasterizeCount(), expected + 1);
}

TEST_F(LabelTest, AnEmptyLabelDrawsNothing) {
    RefPtr<Label> label = Label::create("", "arial", 20);
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    // There is no bitmap for empty text, so draw() has to cope with a null texture and issue no
    // draw call.
    EXPECT_EQ(label->getTexture(), nullptr);
    label->draw(renderer, AffineTransform::identity());
    EXPECT_EQ(renderer.stats().drawCalls, 0);
}

TEST_F(LabelTest, DrawsOneQuadTintedWithTheNodeColourAndOpacity) {
    RefPtr<Label> label = Label::create("Sale", "Arial-BoldMT", 20);
    label->setColor({233, 39, 39});
    label->setOpacity(200);
    scene->addChild(label);
    label->draw(renderer, AffineTransform::identity());
    EXPECT_EQ(renderer.stats().drawCalls, 1);
    // One quad is two triangles over four shared vertices.
    EXPECT_EQ(renderer.stats().triangles, 2);
    ASSERT_EQ(renderer.lastVertices().size(), 4u);
    // The node's opacity goes into the alpha byte; red, green and blue are not multiplied by it.
    EXPECT_EQ(renderer.lastVertices()[0].color, (Color4B{233, 39, 39, 200}));
}

TEST_F(LabelTest, DropShadowIsABlackCopyBehindAndOffset) {
    RefPtr<Label> label = Label::create("Loading", "Arial-BoldMT", 20, {100, 0});
    label->setAnchorPoint({0, 0.5f});
    label->setPosition({50, 60});
    scene->addChild(label, 2);
    RefPtr<Label> shadow = Label::addDropShadow(label.get());
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->getParent(), scene.get());
    EXPECT_EQ(shadow->getString(), "Loading");
    EXPECT_EQ(shadow->getColor(), Color3B::black());
    EXPECT_EQ(shadow->getOpacity(), 200);
    // Moved 1.5 to the right and 1.5 down from (50, 60). The z order is one below the label's 2,
    // so the shadow is drawn first.
    EXPECT_EQ(shadow->getPosition(), Vec2(51.5f, 58.5f));
    EXPECT_EQ(shadow->getZOrder(), 1);
    // The offset only looks right if both copies hang from the same anchor and have the same size.
    EXPECT_EQ(shadow->getAnchorPoint(), label->getAnchorPoint());
    EXPECT_EQ(shadow->getContentSize(), label->getContentSize());
    RefPtr<Label> orphan = Label::create("x", "arial", 10);
    // The shadow is added to the label's parent, so a label without one gets no shadow.
    EXPECT_EQ(Label::addDropShadow(orphan.get()), nullptr);
}

TEST_F(LabelTest, BrokenOrHugeTextIsDrawnSafely) {
    RefPtr<Label> broken = Label::create("\xff\xfe ok \xC3", "arial", 20);
    EXPECT_GT(broken->getContentSize().width, 0);
    EXPECT_TRUE(broken->getTexture());

    // Capturing has to start before the label exists. 3000 letters of about 37.75 px come to some
    // 113,000 px, and the bitmap is cut to the side limit with a log line.
    LogCapture log;
    RefPtr<Label> huge = Label::create(std::string(3000, 'W'), "arial", 40);
    Texture* tex = huge->getTexture();
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->getPixelsWide(), Label::kMaxBitmapSide);
    EXPECT_TRUE(log.contains("#LABEL:"));
}

TEST_F(LabelTest, AnUnknownFontStillShowsText) {
    // The name is unknown, so this leans on the fallback to the regular face.
    RefPtr<Label> label = Label::create("Hi", "NoSuchFont-Bold", 20);
    EXPECT_GT(label->getContentSize().width, 0);
    EXPECT_TRUE(label->getTexture());
}

}  // namespace
