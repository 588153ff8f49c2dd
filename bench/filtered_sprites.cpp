// 1,000 sprites drawn through one shared brightness filter against 1,000
// plain sprites of the same texture, each a whole frame on the offscreen GL
// context. Prints the ratio (goal <= 1.5x) and the draw calls per frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/renderer/Renderer.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"
#include "extras/filters/ColourFilters.h"
#include "extras/filters/FilteredSprite.h"
#include "offscreen_bench.h"

namespace {

constexpr int kCount = 1000;
using offscreen_bench::director;
using offscreen_bench::g_haveGL;

engine::Texture2D* cardTexture() {
    std::vector<unsigned char> rgba(16 * 24 * 4, 180);
    auto* image = new engine::Image();
    image->initWithRawData(rgba.data(), rgba.size(), 16, 24, 8);
    auto* texture = new engine::Texture2D();
    texture->initWithImage(image);
    image->release();
    texture->autorelease();
    return texture;
}

void run(benchmark::State& state, bool filtered) {
    engine::Director* d = director();
    if (!g_haveGL) {
        state.SkipWithError("no offscreen GL");
        return;
    }
    engine::Scene* scene = engine::Scene::create();
    engine::Texture2D* texture = cardTexture();
    engine::extension::BrightnessFilter* filter = engine::extension::BrightnessFilter::create(0.2f);
    for (int i = 0; i < kCount; ++i) {
        engine::Sprite* sprite = nullptr;
        if (filtered) {
            auto* one = engine::extension::FilteredSpriteWithOne::createWithTexture(texture);
            one->setFilter(filter);
            sprite = one;
        } else {
            sprite = engine::Sprite::createWithTexture(texture);
        }
        sprite->setPosition(static_cast<float>(10 + (i % 40) * 11), static_cast<float>(10 + (i / 40) * 12));
        scene->addChild(sprite);
    }
    d->runWithScene(scene);
    d->mainLoop(0.0f);
    for (auto _ : state)
        d->mainLoop(0.0f);
    state.counters["draw calls"] = static_cast<double>(d->getRenderer()->getDrawnBatches());
    d->popToRootScene();
    d->mainLoop(0.0f);
    engine::Director::destroyInstance();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

void BM_SpritesSharingABrightnessFilter(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_SpritesSharingABrightnessFilter)->Unit(benchmark::kMicrosecond);

void BM_PlainSprites(benchmark::State& state) { run(state, false); }
BENCHMARK(BM_PlainSprites)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return offscreen_bench::runWithRatios(argc, argv,
                                          {{"filtered sprites / plain sprites (goal <= 1.5x)",
                                            "BM_SpritesSharingABrightnessFilter", "BM_PlainSprites"}});
}
