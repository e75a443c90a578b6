// Widget costs per frame: a full 250-particle system (the character-creation hearts' cap),
// text layout, and label updates that change nothing.
#include <benchmark/benchmark.h>

#include "engine/Director.h"
#include "engine/Font.h"
#include "engine/Label.h"
#include "engine/NullRenderer.h"
#include "engine/ParticleSystem.h"

using namespace engine;

namespace {

// Builds the system already at its cap, so the benchmark measures a steady load and not the
// filling up.
RefPtr<ParticleSystem> hearts() {
    RefPtr<ParticleSystem> p = ParticleSystem::create(250);
    p->setEmissionRate(1000);
    p->setLife(2.6f);
    p->setLifeVar(0.2f);
    // Speed and angle are both negative, so particles travel opposite to the -90 degree direction,
    // that is along +90.
    p->setSpeed(-90);
    p->setAngle(-90);
    p->setAngleVar(5);
    p->setRadialAccelVar(1);
    p->setTangentialAccelVar(1);
    p->setPosVar({30, 0});
    p->setStartSize(12);
    p->setStartColor({0.9f, 0.6f, 0.6f, 1});
    p->setStartColorVar({0.2f, 0.2f, 0.2f, 0});
    p->setEndColor({0.9f, 0.6f, 0.6f, 1});
    p->setStartSpinVar(90);
    // A fixed seed makes each run simulate the same particles.
    p->setRandomSeed(1);
    // Half a second at 1000 per second asks for 500 particles, twice the cap of 250, and the
    // shortest life is about 2.4 seconds, so none has expired yet.
    p->update(0.5f);  // full
    return p;
}

void BM_Particles250UpdateAndDraw(benchmark::State& state) {
    RefPtr<ParticleSystem> p = hearts();
    NullRenderer renderer(960, 640);
    const AffineTransform t = Director::getInstance().pointsToPixels();
    for (auto _ : state) {
        // Each step can emit about 16 particles, well above the four or five that expire, so the
        // system stays full.
        p->update(1.0f / 60);
        p->draw(renderer, t);
        benchmark::DoNotOptimize(p->getParticleCount());
    }
    state.counters["particles"] = p->getParticleCount();
}
BENCHMARK(BM_Particles250UpdateAndDraw);

void BM_LayoutWrappedParagraph(benchmark::State& state) {
    RefPtr<Font> font = Font::get("arial", 14);
    const char* text =
        "You have found a voucher! Buy one item in this shop and get a second one free. "
        "The offer ends when you leave the shop.";
    for (auto _ : state) {
        // Calls the layout directly instead of going through a Label, so no text texture is
        // involved.
        TextLayout l = layoutText(*font, {text, 180, 0, TextHAlignment::Center, TextVAlignment::Top});
        benchmark::DoNotOptimize(l.lines.size());
    }
}
BENCHMARK(BM_LayoutWrappedParagraph);

void BM_LabelSetSameString(benchmark::State& state) {
    RefPtr<Label> label = Label::create("12,345", "Arial-BoldMT", 19);
    // Fetched once before timing, so the first rendering of the text is not charged to the loop.
    label->getTexture();
    for (auto _ : state) {
        label->setString("12,345");
        benchmark::DoNotOptimize(label->getTexture());
    }
}
BENCHMARK(BM_LabelSetSameString);

void BM_LabelNewMoneyText(benchmark::State& state) {
    RefPtr<Label> label = Label::create("0", "Arial-BoldMT", 19);
    int money = 0;
    for (auto _ : state) {
        // The text differs from the previous iteration's, apart from the first, which repeats the
        // starting "0". The remainder keeps it to five digits, going from 99999 back to 0.
        label->setString(std::to_string(money++ % 100000));
        benchmark::DoNotOptimize(label->getTexture());
    }
}
BENCHMARK(BM_LabelNewMoneyText);

}  // namespace

BENCHMARK_MAIN();
