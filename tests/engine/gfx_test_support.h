#pragma once
// Shared by the graphics tests: a renderer that records what it was asked to draw, a scratch
// directory, and a guard that points the resource search at the graphics fixtures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/NullRenderer.h"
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

// A fresh directory under the build tree, removed at the end.
class ScratchDir {
  public:
    explicit ScratchDir(const std::string& name) {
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

}  // namespace gfxtest
