// 1,000 sprites drawn through one shared brightness filter against 1,000
// plain sprites of the same texture, each a whole frame on the offscreen GL
// context. Prints the ratio (goal <= 1.5x) and the draw calls per frame.
#include <benchmark/benchmark.h>

#include "engine/2d/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture2D.h"
#include "extras/filters/ColourFilters.h"
#include "extras/filters/FilteredSprite.h"
#include "offscreen_bench.h"

namespace {

// Both benchmarks build the same grid of sprites through run and differ only in whether each
// sprite carries a filter. run makes the scene, then hands it to the offscreen helper, which times
// the frames. main names the filtered run as numerator and the plain one as denominator.
constexpr int kCount = 1000;
using offscreen_bench::director;
using offscreen_bench::g_haveGL;

void run(benchmark::State& state, bool filtered) {
    director();
    if (!g_haveGL) {
        state.SkipWithError("no offscreen GL");
        return;
    }
    engine::Scene* scene = engine::Scene::create();
    engine::Texture2D* texture = offscreen_bench::greyTexture(16, 24, 180);
    // Made once, outside the loop, so all filtered sprites hold the same filter object.
    engine::extension::BrightnessFilter* filter = engine::extension::BrightnessFilter::create(0.2f);
    for (int i = 0; i < kCount; ++i) {
        // The base pointer lets both kinds share the placing code below.
        engine::Sprite* sprite = nullptr;
        if (filtered) {
            auto* one = engine::extension::FilteredSpriteWithOne::createWithTexture(texture);
            one->setFilter(filter);
            sprite = one;
        } else {
            sprite = engine::Sprite::createWithTexture(texture);
        }
        // Forty columns and 25 rows; the last sprite, 999, lands at (439, 298).
        sprite->setPosition(static_cast<float>(10 + (i % 40) * 11), static_cast<float>(10 + (i / 40) * 12));
        scene->addChild(sprite);
    }
    offscreen_bench::runFrames(state, scene);
}

void BM_SpritesSharingABrightnessFilter(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_SpritesSharingABrightnessFilter)->Unit(benchmark::kMicrosecond);

void BM_PlainSprites(benchmark::State& state) { run(state, false); }
BENCHMARK(BM_PlainSprites)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return offscreen_bench::runWithRatios(
        argc, argv,
        {{"filtered sprites / plain sprites (goal <= 1.5x)", "BM_SpritesSharingABrightnessFilter", "BM_PlainSprites"}});
}
