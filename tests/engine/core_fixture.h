#pragma once
// Every core test starts from a fresh director with a running 480x320 scene.
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Scene.h"

namespace engine::testing {

class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Director& d = Director::getInstance();
        d.reset();
        d.setFrameSizeInPixels({480, 320});
        scene = make<Scene>();
        d.runWithScene(scene);
    }
    void TearDown() override {
        Director::getInstance().reset();
        scene = nullptr;
    }
    // Advances the director `n` frames of dt each.
    static void tick(float dt, int n = 1) {
        for (int i = 0; i < n; ++i) Director::getInstance().tick(dt);
    }
    RefPtr<Scene> scene;
};

inline void expectNear(Vec2 a, Vec2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

}  // namespace engine::testing
