// The draw merger: which draws join into one submission, what flushes a pending run, and that the
// joined submission holds the same triangles.
#include <functional>
#include <string>
#include <vector>

#include "engine/DrawMerger.h"
#include "engine/DrawUtils.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "gfx_test_support.h"

using namespace engine;

namespace {

// Writes everything that reaches it as one line: "7q2" is a draw of texture 7 with two quads,
// "7t3" one with three triangles of a general list, "L" lines, "P"/"p" push/pop, "R" a read-back,
// "X7"/"U7"/"S7" destroy/update/params of texture 7, "E" the end of a frame.
class EventLog : public NullRenderer {
  public:
    // Names the draw by its shape: a quad list counts n / 4 quads, another list its indices, or
    // its vertices when there are no indices, divided by 3. A plus after the id marks additive
    // blending, so "1+q1" is one additive quad of texture 1.
    void drawTriangles(TextureId t, const Vertex* v, int n, const int* idx, int ni, BlendMode b) override {
        const bool quads = isQuadList(idx, n, ni);
        add(std::to_string(t) + (b == BlendMode::Additive ? "+" : "") + (quads ? "q" : "t") +
            std::to_string(quads ? n / 4 : (idx ? ni : n) / 3));
        // Copies the arrays, because the test looks at them after the caller's buffers may be gone
        // or reused. Each draw overwrites the one before.
        last = {t, {v, v + n}, idx ? std::vector<int>(idx, idx + ni) : std::vector<int>{}, b};
        NullRenderer::drawTriangles(t, v, n, idx, ni, b);
    }
    void drawLines(const Vec2*, int, float, Color4B) override { add("L"); }
    void pushRenderTarget(TextureId t, Color4B c) override {
        add("P");
        NullRenderer::pushRenderTarget(t, c);
    }
    void popRenderTarget() override {
        add("p");
        NullRenderer::popRenderTarget();
    }
    std::vector<uint8_t> readPixels() override {
        add("R");
        return NullRenderer::readPixels();
    }
    void destroyTexture(TextureId id) override {
        add("X" + std::to_string(id));
        NullRenderer::destroyTexture(id);
    }
    void updateTexture(TextureId id, const uint8_t*) override { add("U" + std::to_string(id)); }
    void setTextureParams(TextureId id, TextureParams p) override {
        add("S" + std::to_string(id));
        NullRenderer::setTextureParams(id, p);
    }
    void endFrame() override { add("E"); }

    void add(const std::string& e) { log += (log.empty() ? "" : " ") + e; }
    std::string log;
    gfxtest::DrawCall last;
};

void quads(Renderer& r, TextureId tex, int n, BlendMode blend = BlendMode::Alpha, float x = 0) {
    std::vector<Vertex> v;
    std::vector<int> idx;
    for (int q = 0; q < n; ++q) {
        Vertex corners[4];
        makeQuad(AffineTransform::identity(), Rect(x + 10.0f * float(q), 0, 8, 8), 0, 0, 1, 1,
                 {255, 255, 255, 255}, corners);
        // The indices go in before the corners, while v.size() is still this quad's first vertex:
        // 0 for the first quad, 4 for the second.
        for (int i = 0; i < 6; ++i) idx.push_back(int(v.size()) + kQuadIndices[i]);
        v.insert(v.end(), corners, corners + 4);
    }
    r.drawTriangles(tex, v.data(), int(v.size()), idx.data(), int(idx.size()), blend);
}

// One indexed triangle, or with `plain` the same without indices.
void triangle(Renderer& r, TextureId tex, bool plain = false, float x = 0) {
    const Vertex v[3] = {
        {x, 0, {255, 0, 0, 255}, 0, 0}, {x + 5, 0, {0, 255, 0, 255}, 1, 0}, {x, 5, {0, 0, 255, 255}, 0, 1}};
    // Not in rising order, so a merger that dropped or renumbered the indices would be noticed.
    const int idx[3] = {2, 0, 1};
    r.drawTriangles(tex, v, 3, plain ? nullptr : idx, plain ? 0 : 3, BlendMode::Alpha);
}

struct Case {
    const char* name;
    std::function<void(DrawMerger&)> draws;
    const char* reached;  // what the backend saw, the merger flushed at the end
};

}  // namespace

TEST(DrawMerger, JoinsOnlyConsecutiveDrawsOfOneTextureBlendAndShape) {
    const Vec2 line[2] = {{0, 0}, {4, 4}};
    // Each case feeds calls to the merger and lists what the backend gets. Runs join just while
    // texture, blend mode and shape stay the same, and draw order is kept: "1q1 2q1 1q1" leaves
    // the two draws of texture 1 apart, since joining them would move one across texture 2's quad.
    const Case cases[] = {
        {"one texture joins", [](DrawMerger& m) { quads(m, 1, 1), quads(m, 1, 2), quads(m, 1, 1); }, "1q4"},
        {"texture change splits", [](DrawMerger& m) { quads(m, 1, 1), quads(m, 2, 1), quads(m, 1, 1); },
         "1q1 2q1 1q1"},
        {"blend change splits",
         [](DrawMerger& m) { quads(m, 1, 1), quads(m, 1, 1, BlendMode::Additive), quads(m, 1, 1); },
         "1q1 1+q1 1q1"},
        {"quads and triangles stay apart",
         [](DrawMerger& m) { quads(m, 1, 1), triangle(m, 1), quads(m, 1, 1); }, "1q1 1t1 1q1"},
        {"triangle lists join, with and without indices",
         [](DrawMerger& m) { triangle(m, 1), triangle(m, 1, true), triangle(m, 1); }, "1t3"},
        {"untextured fills join", [](DrawMerger& m) { quads(m, 0, 1), quads(m, 0, 1); }, "0q2"},
        {"lines flush", [&](DrawMerger& m) { quads(m, 1, 1), m.drawLines(line, 2, 1, {}), quads(m, 1, 1); },
         "1q1 L 1q1"},
        {"targets flush",
         [](DrawMerger& m) {
             TextureId t = m.createRenderTarget(4, 4);
             quads(m, 1, 1), m.pushRenderTarget(t, {}), quads(m, 1, 1), m.popRenderTarget(), quads(m, 1, 1);
         },
         "1q1 P 1q1 p 1q1"},
        {"read-back flushes", [](DrawMerger& m) { quads(m, 1, 2), m.readPixels(), quads(m, 1, 1); },
         "1q2 R 1q1"},
        {"texture changes flush",
         [](DrawMerger& m) {
             const uint8_t px[4] = {};
             quads(m, 1, 1), m.updateTexture(1, px), quads(m, 1, 1), m.setTextureParams(1, {}),
                 quads(m, 1, 1);
         },
         "1q1 U1 1q1 S1 1q1"},
        {"a destroyed texture is drawn before it goes",
         [](DrawMerger& m) { quads(m, 1, 2), m.destroyTexture(1), quads(m, 2, 1); }, "1q2 X1 2q1"},
        {"the end of a frame flushes", [](DrawMerger& m) { quads(m, 1, 1), m.endFrame(); }, "1q1 E"},
        {"indices out of range go alone",
         [](DrawMerger& m) {
             const Vertex v[3] = {};
             // With three vertices the valid indices are 0 to 2. Joined behind another triangle, 3
             // would be shifted to 6 and pick up the first vertex of the draw after it, so this
             // call has to stay alone, though its texture and blend match.
             const int bad[3] = {0, 1, 3};
             triangle(m, 1), m.drawTriangles(1, v, 3, bad, 3, BlendMode::Alpha), triangle(m, 1);
         },
         "1t1 1t1 1t1"},
        {"empty draws reach nobody",
         [](DrawMerger& m) { quads(m, 1, 1), m.drawTriangles(1, nullptr, 0, nullptr, 0, BlendMode::Alpha); },
         "1q1"},
    };
    for (const Case& c : cases) {
        // A new backend and merger for each case keep the logs apart. Two textures are made
        // straight on the backend before the merger exists, and creating them isn't logged.
        EventLog backend;
        for (TextureId id = 1; id <= 2; ++id) backend.createTexture(4, 4, nullptr, {});
        DrawMerger merger(&backend);
        c.draws(merger);
        // A last run may still be pending at this point; without the flush it would be missing
        // from the log.
        merger.flush();
        EXPECT_EQ(backend.log, c.reached) << c.name;
    }
}

TEST(DrawMerger, AJoinedSubmissionHoldsEveryCallsTrianglesWithItsIndicesOffset) {
    EventLog backend;
    DrawMerger merger(&backend);
    quads(merger, 3, 1, BlendMode::Alpha, 0);
    quads(merger, 3, 2, BlendMode::Alpha, 100);
    EXPECT_EQ(backend.log, "") << "a run waits for what comes next";
    merger.flush();
    ASSERT_EQ(backend.log, "3q3");
    ASSERT_EQ(backend.last.vertices.size(), 12u);
    // The first call has 4 vertices, so the second call's indices rise by 4: its 0, 1, 2 become 4,
    // 5, 6, and its second quad, already at 4, starts at 8.
    EXPECT_EQ(backend.last.indices,
              (std::vector<int>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7, 8, 9, 10, 10, 9, 11}));
    EXPECT_FLOAT_EQ(backend.last.vertices[0].x, 0);
    EXPECT_FLOAT_EQ(backend.last.vertices[4].x, 100);
    EXPECT_FLOAT_EQ(backend.last.vertices[8].x, 110);

    backend.log.clear();
    triangle(merger, 4, false, 0);
    triangle(merger, 4, true, 50);
    merger.flush();
    ASSERT_EQ(backend.log, "4t2");
    // The call without indices is given 0, 1, 2 and shifted past the first triangle's three
    // vertices to 3, 4, 5.
    EXPECT_EQ(backend.last.indices, (std::vector<int>{2, 0, 1, 3, 4, 5}));
    EXPECT_FLOAT_EQ(backend.last.vertices[3].x, 50);
    // Two quad calls and two triangle calls came in and two joined submissions went out; flushing
    // doesn't reset the counts.
    EXPECT_EQ(merger.counts().draws, 4);
    EXPECT_EQ(merger.counts().submissions, 2);
}

class DrawMergerScene : public gfxtest::GfxTest {};

TEST_F(DrawMergerScene, ATextureFreedDuringTheFrameIsDrawnBeforeItIsDestroyed) {
    EventLog backend;
    Director::getInstance().setRenderer(&backend);
    DrawMerger merger(&backend);
    RefPtr<Texture> tex = Texture::createWithImage(Image(4, 4));
    ASSERT_TRUE(tex);
    const TextureId id = tex->textureId(merger);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(tex->textureId(backend), id) << "ids come from the renderer behind the merger";
    quads(merger, id, 1);
    tex = nullptr;  // the last reference: the texture leaves the backend now
    // Nothing here calls flush(): dropping the texture is enough to send the waiting quad on, and
    // the order shows it arrived while the texture still existed.
    EXPECT_EQ(backend.log, std::to_string(id) + "q1 X" + std::to_string(id));
    // The Director is shared and outlives this test, so it must not keep a pointer to the local
    // backend.
    Director::getInstance().setRenderer(nullptr);
}

TEST_F(DrawMergerScene, TheDirectorSubmitsSpritesOfOneSheetOnceUnlessMergingIsOff) {
    gfxtest::RecordingRenderer backend;
    auto& d = Director::getInstance();
    d.setRenderer(&backend);
    RefPtr<Texture> sheet = Texture::createWithImage(Image(16, 16));
    auto scene = make<Scene>();
    scene->init();
    for (int i = 0; i < 5; ++i) {
        // Two different areas of the sheet are used, as x is 0 or 8, so joining depends on the
        // texture and not on the rectangle.
        auto s = Sprite::createWithTexture(sheet, Rect(float(i % 2) * 8, 0, 8, 8));
        s->setPosition(Vec2(20.0f * float(i), 10));
        scene->addChild(s);
    }
    d.runWithScene(scene);
    for (bool merging : {true, false}) {
        d.setDrawMerging(merging);
        backend.calls.clear();
        d.render();
        // Five in the second pass, not six, shows that the statistics cover one render.
        EXPECT_EQ(backend.stats().drawCalls, merging ? 1 : 5);
        size_t quadsDrawn = 0;
        // Four vertices make a quad: with 20 vertices in one call or 4 in each of five, the sum is
        // 5 either way.
        for (const auto& c : backend.calls) quadsDrawn += c.vertices.size() / 4;
        EXPECT_EQ(quadsDrawn, 5u);
    }
    // The loop ends with merging off, so the check after the reset proves it was switched back on.
    d.reset();
    EXPECT_TRUE(d.isDrawMerging()) << "a reset starts with merging on";
    d.setRenderer(nullptr);
}
