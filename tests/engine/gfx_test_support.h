#pragma once
// Shared by the graphics tests: a renderer that records what it was asked to draw, a scratch
// directory, a guard that points the resource search at the graphics fixtures, and a small
// headless frame to compare the pixels of copies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/DrawUtils.h"
#include "engine/FileUtils.h"
#include "engine/NullRenderer.h"
#include "engine/RendererFactory.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

namespace gfxtest {

struct DrawCall {
    engine::TextureId texture;
    std::vector<engine::Vertex> vertices;
    std::vector<int> indices;
    engine::BlendMode blend;
};
struct LineCall {
    std::vector<engine::Vec2> points;
    float width;
    engine::Color4B color;
};

class RecordingRenderer : public engine::NullRenderer {
  public:
    using NullRenderer::NullRenderer;
    engine::TextureId createTexture(int w, int h, const uint8_t* rgba, engine::TextureParams p) override {
        ++created;
        if (rgba) lastUpload.assign(rgba, rgba + size_t(w) * size_t(h) * 4);
        lastParams = p;
        return NullRenderer::createTexture(w, h, rgba, p);
    }
    void setTextureParams(engine::TextureId id, engine::TextureParams p) override {
        lastParams = p;
        NullRenderer::setTextureParams(id, p);
    }
    void destroyTexture(engine::TextureId id) override {
        ++destroyed;
        NullRenderer::destroyTexture(id);
    }
    void drawTriangles(engine::TextureId t, const engine::Vertex* v, int n, const int* idx, int ni,
                       engine::BlendMode b) override {
        calls.push_back({t, {v, v + n}, idx ? std::vector<int>(idx, idx + ni) : std::vector<int>{}, b});
        NullRenderer::drawTriangles(t, v, n, idx, ni, b);
    }
    void drawLines(const engine::Vec2* p, int n, float w, engine::Color4B c) override {
        lines.push_back({{p, p + n}, w, c});
        NullRenderer::drawLines(p, n, w, c);
    }
    int created = 0, destroyed = 0;
    std::vector<uint8_t> lastUpload;
    engine::TextureParams lastParams;
    std::vector<DrawCall> calls;
    std::vector<LineCall> lines;
};

inline std::string fixtures() {
    return std::string(TRENDORA_FIXTURES) + "/engine/gfx";
}

// A fresh directory under the build tree, removed at the end. A parameterised case's name holds a
// '/', which would leave the directory above behind: one level is used instead.
class ScratchDir {
  public:
    explicit ScratchDir(std::string name) {
        std::replace(name.begin(), name.end(), '/', '_');
        path_ = std::filesystem::path(TRENDORA_BUILD_DIR) / "test-scratch" / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string path() const { return path_.string(); }
    std::string file(const std::string& n) const { return (path_ / n).string(); }

  private:
    std::filesystem::path path_;
};

// Each graphics test starts from empty caches, no renderer and the fixtures on the search path.
class GfxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedPaths_ = engine::FileUtils::getInstance().getSearchPaths();
        engine::FileUtils::getInstance().setSearchPaths({fixtures()});
        engine::FileUtils::getInstance().purgeCachedEntries();
        resetGraphics();
    }
    void TearDown() override {
        resetGraphics();
        engine::FileUtils::getInstance().setSearchPaths(savedPaths_);
        engine::FileUtils::getInstance().purgeCachedEntries();
    }
    static void resetGraphics() {
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::Director::getInstance().setRenderer(nullptr);
        engine::Director::getInstance().setContentScaleFactor(1);
        engine::Texture::forgetUploadedTextures();
        engine::Texture::setDefaultPixelFormat(engine::PixelFormat::RGBA8888);
    }

  private:
    std::vector<std::string> savedPaths_;
};

// One copy of (a part of) a picture, as a sprite makes it.
struct QuadCopy {
    float x, y, w, h;                      // destination, pixels from the top-left
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // part of the picture; u0 > u1 mirrors
    engine::BlendMode blend = engine::BlendMode::Alpha;
    engine::Color4B color{255, 255, 255, 255};
    float turn = 0;  // degrees
};

// A 96 x 64 frame on the headless software renderer, for comparing the pixels two ways of
// drawing give.
class FrameTest : public ::testing::Test {
  protected:
    static constexpr int kW = 96, kH = 64;

    void SetUp() override {
        r = engine::createHeadlessRenderer(kW, kH);
        ASSERT_TRUE(r);
    }
    void draw(engine::TextureId tex, const QuadCopy& c) {
        engine::Vertex v[4];
        engine::AffineTransform t{1, 0, 0, -1, c.x, c.y + c.h};
        if (c.turn != 0) {
            float rad = c.turn * 3.14159265f / 180;
            t = t.concat({std::cos(rad), -std::sin(rad), std::sin(rad), std::cos(rad), 0, 0});
        }
        engine::makeQuad(t, engine::Rect(0, 0, c.w, c.h), c.u0, c.v0, c.u1, c.v1, c.color, v);
        r->drawTriangles(tex, v, 4, engine::kQuadIndices, 6, c.blend);
    }
    // The first differing pixel of two frames, for a readable failure; "" when they are equal.
    static std::string firstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        if (a.size() != b.size()) return "sizes differ";
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i]) {
                size_t p = i / 4;
                return "pixel (" + std::to_string(p % kW) + "," + std::to_string(p / kW) + ") channel " +
                       std::to_string(i % 4) + ": " + std::to_string(a[i]) + " vs " + std::to_string(b[i]);
            }
        return "";
    }

    std::unique_ptr<engine::Renderer> r;
};

// A way of taking sprite frames out of the cache, as a named case.
struct Removal {
    const char* name;
    std::function<void()> remove;
};
inline void PrintTo(const Removal& r, std::ostream* os) {
    *os << r.name;
}

}  // namespace gfxtest
