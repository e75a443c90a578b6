// Frames per second of a busy street-sized scene: 300 sprites drawn from 10 sprite sheets, 7
// frame-animated walkers, a 250-particle snow fall and 10 labels (one of them counting, as the
// money display does). Measured as update only (actions, animations, particles, schedulers) and
// as update + render into the headless software frame of 960x640 pixels (480x320 points at 2x).
// Arg 0: sprites added straight to the scene; arg 1: the static sprites in one batch node per
// sheet.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/ActionInterval.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/ImageCodecs.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/ParticleSnow.h"
#include "engine/Plist.h"
#include "engine/RendererFactory.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

const char* const kSheets[] = {"ParisStreet", "NewyorkStreet", "HawaiiStreet",    "MilanStreet",
                               "TokyoStreet", "RioStreet",     "HollywoodStreet", "XmasStreet",
                               "Paris_npc01", "Hawaii_npc01"};

// Frame names of a sheet, in file order.
std::vector<std::string> frameNames(const std::string& plist) {
    std::vector<std::string> names;
    Value sheet(Plist::dictionaryFromFile(plist));
    for (const auto& [name, _] : sheet["frames"].asDictionary()) names.push_back(name);
    return names;
}

// A small deterministic generator, so every run builds the same scene.
struct Lcg {
    uint32_t s = 12345;
    float next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / 16777216.0f;
    }
};

class BusyScene {
  public:
    explicit BusyScene(bool batched) {
        setLogToStderr(false);
        FileUtils::getInstance().setSearchPaths({std::string(TRENDORA_BUILD_DIR) + "/assets"});
        Director& d = Director::getInstance();
        d.reset();
        renderer_ = createHeadlessRenderer(960, 640);
        if (!renderer_) return;
        d.setRenderer(renderer_.get());
        d.setFrameSizeInPixels(Size(960, 640));
        d.setContentScaleFactor(2);
        scene_ = make<Scene>();
        scene_->init();
        Size win = d.getWinSize();
        Lcg rng;

        auto& cache = SpriteFrameCache::getInstance();
        int sprites = 0;
        for (const char* sheet : kSheets) {
            std::string plist = std::string(sheet) + "_Texturedata.plist";
            if (!cache.addSpriteFramesWithFile(plist)) return;
            auto names = frameNames(plist);
            if (names.empty()) return;
            Node* parent = scene_.get();
            if (batched) {
                auto batch = SpriteBatchNode::createWithTexture(
                    RefPtr<Texture>(cache.spriteFrameByName(names[0])->getTexture()), 40);
                scene_->addChild(batch, 1);
                parent = batch.get();
            }
            for (int i = 0; i < 30; ++i, ++sprites) {
                auto s = Sprite::createWithSpriteFrameName(names[static_cast<size_t>(i) % names.size()]);
                if (!s) return;
                s->setPosition(Vec2(rng.next() * win.width, rng.next() * win.height));
                s->setScale(0.15f + rng.next() * 0.2f);
                if (i % 3 == 0)  // a third drift back and forth, as street layers scroll
                    s->runAction(RepeatForever::create(Sequence::create(MoveBy::create(2.0f, Vec2(40, 0)),
                                                                        MoveBy::create(2.0f, Vec2(-40, 0)))));
                parent->addChild(s, i % 5);
            }
        }
        spriteCount_ = sprites;

        // Seven walkers, each animating through her sheet's eight frames while she walks.
        for (int w = 0; w < 7; ++w) {
            const char* npc = w % 2 ? "Hawaii_npc01" : "Paris_npc01";
            std::vector<std::string> walk;
            for (int f = 1; f <= 8; ++f) walk.push_back(std::string(npc) + "_0" + std::to_string(f) + ".png");
            auto s = Sprite::createWithSpriteFrameName(walk[0]);
            if (!s) return;
            s->setPosition(Vec2(40.0f + 60.0f * static_cast<float>(w), 30));
            s->runAction(
                RepeatForever::create(Animate::create(Animation::createWithSpriteFrameNames(walk, 0.125f))));
            s->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(5.0f, Vec2(120, 0)), MoveBy::create(5.0f, Vec2(-120, 0)))));
            scene_->addChild(s, 6);
        }

        snow_ = ParticleSnow::create(250);
        snow_->setPosition(Vec2(win.width / 2, win.height + 10));
        snow_->setEmissionRate(60);
        scene_->addChild(snow_, 7);

        for (int l = 0; l < 10; ++l) {
            auto label = Label::create("Shop " + std::to_string(l + 1), l % 2 ? "arial" : "Arial-BoldMT", 14);
            label->setPosition(Vec2(50.0f + 40.0f * static_cast<float>(l),
                                    win.height - 20.0f - 12.0f * static_cast<float>(l % 3)));
            scene_->addChild(label, 8);
            labels_.push_back(label);
        }
        d.runWithScene(scene_);
        // Ten seconds in: the snow is at its full count and every texture is uploaded.
        for (int i = 0; i < 600; ++i) frame(true);
        ok_ = snow_->getParticleCount() >= 200;
        // TRENDORA_BENCH_SHOT=FILE.png saves the scene as measured, to look at.
        if (const char* shot = std::getenv("TRENDORA_BENCH_SHOT")) {
            Image image;
            if (image.assign(renderer_->targetWidth(), renderer_->targetHeight(), renderer_->readPixels()))
                savePng(image, shot);
        }
    }
    ~BusyScene() {
        Director& d = Director::getInstance();
        d.reset();
        SpriteFrameCache::getInstance().removeSpriteFrames();
        d.setRenderer(nullptr);
        setLogToStderr(true);
    }

    bool ok() const { return ok_; }
    int sprites() const { return spriteCount_; }
    unsigned particles() const { return snow_ ? snow_->getParticleCount() : 0; }

    void frame(bool render) {
        Director& d = Director::getInstance();
        d.tick(kDt);
        money_ += 7;
        labels_[0]->setString("$" + std::to_string(money_));
        if (render) d.render();
    }

  private:
    std::unique_ptr<Renderer> renderer_;
    RefPtr<Scene> scene_;
    RefPtr<ParticleSystem> snow_;
    std::vector<RefPtr<Label>> labels_;
    int spriteCount_ = 0;
    int money_ = 1000;
    bool ok_ = false;
};

void run(benchmark::State& state, bool render) {
    BusyScene busy(state.range(0) != 0);
    if (!busy.ok()) {
        state.SkipWithError("the busy scene could not be built (are the assets generated in build/assets?)");
        return;
    }
    for (auto _ : state) busy.frame(render);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["sprites"] = busy.sprites() + 7;
    state.counters["particles"] = busy.particles();
    state.SetLabel(state.range(0) ? "batched" : "plain");
}

void BM_BusySceneUpdate(benchmark::State& state) {
    run(state, false);
}
void BM_BusySceneUpdateAndRender(benchmark::State& state) {
    run(state, true);
}

}  // namespace

BENCHMARK(BM_BusySceneUpdate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BusySceneUpdateAndRender)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
