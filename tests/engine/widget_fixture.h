#pragma once
// Widget tests run in a fresh director with a running 480 x 320 scene, and talk to the widgets
// the way a player does: touches through the director's dispatcher, time through tick(dt).
#include <gtest/gtest.h>

#include <vector>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/NullRenderer.h"
#include "engine/Scene.h"

namespace engine::widgettest {

class WidgetTest : public ::testing::Test {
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
    static void tick(float dt, int n = 1) {
        for (int i = 0; i < n; ++i) Director::getInstance().tick(dt);
    }
    static void down(Vec2 p, int id = 1) { Director::getInstance().dispatchTouchesBegan({{id, p}}); }
    static void move(Vec2 p, int id = 1) { Director::getInstance().dispatchTouchesMoved({{id, p}}); }
    static void up(Vec2 p, int id = 1) { Director::getInstance().dispatchTouchesEnded({{id, p}}); }
    static void tap(Vec2 p, int id = 1) {
        down(p, id);
        up(p, id);
    }
    // A finger dragged from a to b in `steps` moves, then lifted at b.
    static void drag(Vec2 a, Vec2 b, int steps = 4) {
        down(a);
        for (int i = 1; i <= steps; ++i) move(a + (b - a) * (static_cast<float>(i) / steps));
        up(b);
    }
    // Declared first so it outlives every node (and texture) the test made.
    NullRenderer renderer{480, 320};
    RefPtr<Scene> scene;
};

// A full-screen layer behind everything that records the touches that reach it.
class RecordingLayer : public Layer {
  public:
    RecordingLayer() {
        setTouchMode(TouchMode::OneByOne);
        setSwallowsTouches(false);
        setTouchEnabled(true);
    }
    bool touchBegan(Touch*) override {
        ++began;
        return true;
    }
    void touchMoved(Touch*) override { ++moved; }
    void touchEnded(Touch*) override { ++ended; }
    void touchCancelled(Touch*) override { ++cancelled; }
    int began = 0, moved = 0, ended = 0, cancelled = 0;
};

}  // namespace engine::widgettest
