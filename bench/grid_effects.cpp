// 20 cards, each in a grid node running a wave effect on a 20 x 15 grid
// over the card's rectangle, against the same 20 cards without grids, each a
// whole frame on the offscreen GL context. Prints the ratio (goal <= 3x).
// For information also the same grids left to cover the whole window (as
// they do unless given a rectangle): twenty window-sized textures a frame.
#include <benchmark/benchmark.h>

#include "engine/2d/Layer.h"
#include "engine/2d/Scene.h"
#include "engine/base/Scheduler.h"
#include "engine/grids/ActionGrid.h"
#include "engine/grids/Grid.h"
#include "engine/grids/NodeGrid.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture2D.h"
#include "offscreen_bench.h"

namespace {

constexpr int kCards = 20;
constexpr float kCardW = 64, kCardH = 48;
using offscreen_bench::director;
using offscreen_bench::g_haveGL;

enum class Grids { NONE, ON_CARDS, WINDOW_WIDE };

void run(benchmark::State& state, Grids grids) {
    director();
    if (!g_haveGL) {
        state.SkipWithError("no offscreen GL");
        return;
    }
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(engine::Color4B(20, 100, 45, 255)));
    engine::Texture2D* texture = offscreen_bench::greyTexture(static_cast<int>(kCardW), static_cast<int>(kCardH), 200);
    for (int i = 0; i < kCards; ++i) {
        const float x = 20 + static_cast<float>(i % 5) * 90, y = 20 + static_cast<float>(i / 5) * 75;
        engine::Sprite* card = engine::Sprite::createWithTexture(texture);
        card->setAnchorPoint(engine::Vec2(0, 0));
        card->setPosition(x, y);
        if (grids == Grids::NONE) {
            scene->addChild(card);
            continue;
        }
        engine::NodeGrid* node = engine::NodeGrid::create();
        if (grids == Grids::ON_CARDS)
            node->setGridRect(engine::Rect(x, y, kCardW, kCardH));
        node->addChild(card);
        scene->addChild(node);
        node->runAction(engine::RepeatForever::create(engine::Waves3D::create(1, engine::Size(20, 15), 2, 8)));
    }
    // The waves move: each frame steps the effects by a 60th of a second.
    offscreen_bench::runFrames(state, scene,
                               [](int) { engine::Director::getInstance()->getScheduler()->update(1.0f / 60.0f); });
}

void BM_CardsWithWaveGrids(benchmark::State& state) { run(state, Grids::ON_CARDS); }
BENCHMARK(BM_CardsWithWaveGrids)->Unit(benchmark::kMicrosecond);

void BM_PlainCards(benchmark::State& state) { run(state, Grids::NONE); }
BENCHMARK(BM_PlainCards)->Unit(benchmark::kMicrosecond);

void BM_CardsWithWindowWideWaveGrids(benchmark::State& state) { run(state, Grids::WINDOW_WIDE); }
BENCHMARK(BM_CardsWithWindowWideWaveGrids)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return offscreen_bench::runWithRatios(
        argc, argv,
        {{"cards with 20x15 wave grids / plain cards (goal <= 3x)", "BM_CardsWithWaveGrids", "BM_PlainCards"},
         {"cards with window-wide wave grids / plain cards (for information)", "BM_CardsWithWindowWideWaveGrids",
          "BM_PlainCards"}});
}
