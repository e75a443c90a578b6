// Per-frame costs of the scene graph itself (no pixels): visiting a tree, stepping actions and
// running scheduled callbacks, as the street does every frame.
#include <benchmark/benchmark.h>

#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/NullRenderer.h"
#include "engine/Scene.h"

using namespace engine;

namespace {

// 40 groups of 50 leaves, each leaf drawing nothing.
RefPtr<Scene> makeTree(int groups, int leaves) {
    auto scene = make<Scene>();
    for (int g = 0; g < groups; ++g) {
        auto group = make<Node>();
        group->setPosition(float(g * 10), 5);
        for (int l = 0; l < leaves; ++l) {
            auto leaf = make<Node>();
            leaf->setPosition(float(l), float(g));
            // Rotations run from 0 to 6 degrees, so six leaves in seven carry a real rotation in
            // their transform.
            leaf->setRotation(float(l % 7));
            // The second argument cycles 0, 1, 2, so the leaves do not arrive sorted by it.
            group->addChild(leaf, l % 3);
        }
        scene->addChild(group);
    }
    return scene;
}

void BM_VisitTwoThousandNodes(benchmark::State& state) {
    Director& d = Director::getInstance();
    // The Director is shared by the whole process, so each benchmark resets it before reading or
    // using its state.
    d.reset();
    NullRenderer r(960, 640);
    auto scene = makeTree(40, 50);
    AffineTransform base = d.pointsToPixels();
    // Nothing moves between visits, which makes this the baseline for BM_VisitMovingNodes.
    for (auto _ : state) scene->visit(r, base);
    // 40 groups plus 40 * 50 leaves; the scene node itself is not counted.
    state.SetItemsProcessed(state.iterations() * 2040);
}

void BM_VisitMovingNodes(benchmark::State& state) {
    // Every leaf moves every frame: all transforms are recomputed.
    Director& d = Director::getInstance();
    d.reset();
    NullRenderer r(960, 640);
    auto scene = makeTree(40, 50);
    AffineTransform base = d.pointsToPixels();
    float x = 0;
    for (auto _ : state) {
        // A new value each time, so no leaf is set to the position it already has.
        x += 1;
        // These 2000 setter calls are timed along with the visit. The groups stay where they are.
        for (auto& g : scene->getChildren())
            for (auto& leaf : g->getChildren()) leaf->setPositionX(x);
        scene->visit(r, base);
    }
    state.SetItemsProcessed(state.iterations() * 2040);
}

void BM_ThousandRunningActions(benchmark::State& state) {
    Director& d = Director::getInstance();
    d.reset();
    auto scene = make<Scene>();
    d.runWithScene(scene);
    for (int i = 0; i < 1000; ++i) {
        auto n = make<Node>();
        scene->addChild(n);
        // Out 10 and back 10 over two seconds, or 120 ticks; repeating forever keeps all 1000
        // actions running however many iterations are chosen.
        n->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(1.0f, Vec2(10, 0)), MoveBy::create(1.0f, Vec2(-10, 0)))));
    }
    for (auto _ : state) d.tick(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * 1000);
    // Unlike the visit benchmarks, this one gave the Director a running scene, so it resets again
    // on the way out.
    d.reset();
}

void BM_ThousandScheduledCallbacks(benchmark::State& state) {
    Director& d = Director::getInstance();
    d.reset();
    auto scene = make<Scene>();
    d.runWithScene(scene);
    int sink = 0;
    for (int i = 0; i < 1000; ++i) {
        auto n = make<Node>();
        scene->addChild(n);
        // Odd nodes use interval 0 and even ones 0.5 s, which is 30 ticks at this step. The
        // callbacks hold a reference to the local sink, so none may run after this function
        // returns.
        n->schedule([&sink](float) { ++sink; }, "t", (i % 2) ? 0.0f : 0.5f);
    }
    for (auto _ : state) d.tick(1.0f / 60.0f);
    benchmark::DoNotOptimize(sink);
    // Counts scheduled entries, not calls: the 0.5 s callbacks are not due on every tick.
    state.SetItemsProcessed(state.iterations() * 1000);
    d.reset();
}

}  // namespace

BENCHMARK(BM_VisitTwoThousandNodes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VisitMovingNodes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThousandRunningActions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThousandScheduledCallbacks)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
