// A frame of 10,000 moving 8 px sprites (the CPU, not the rasteriser, is the
// limit) against a plain loop that writes the same 10,000 quads into one
// vertex buffer and draws them in one call with the same program, texture
// and frame begin and end, each on the offscreen GL context. Prints the
// ratio of this thread's CPU time (goal <= 1.5x) and the draw calls per frame.
#include <benchmark/benchmark.h>

#include <GL/glew.h>
#include <sched.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <memory>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture2D.h"
#include "offscreen_bench.h"
#include "plain_quad_draw.h"

namespace {

constexpr int kSmallSprites = 10000;
constexpr float kSmallSpriteSide = 8.0f;

// Pixels of the frame that are not black: the two benchmarks must draw the same picture.
double smallSpritesLitPixels() {
    std::vector<unsigned char> rgba(480u * 320u * 4u);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 480, 320, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    double lit = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        lit += rgba[i] != 0 ? 1 : 0;
    return lit;
}

// Where sprite i stands in frame: a grid over the 480 x 320 view, every
// sprite drifting a little each frame.
void smallSpritePosition(int i, int frame, float* x, float* y) {
    const int drift = frame % 16;
    *x = static_cast<float>(4 + (i % 100) * 4.7f + drift);
    *y = static_cast<float>(4 + (i / 100) * 3.0f + (drift & 7));
}

void BM_MovingSmallSprites(benchmark::State& state) {
    offscreen_bench::director();
    if (!offscreen_bench::g_haveGL) {
        state.SkipWithError("no offscreen GL");
        return;
    }
    engine::Scene* scene = engine::Scene::create();
    engine::Texture2D* texture = offscreen_bench::greyTexture(8, 8, 200);
    std::vector<engine::Sprite*> sprites;
    sprites.reserve(kSmallSprites);
    for (int i = 0; i < kSmallSprites; ++i) {
        engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
        float x, y;
        smallSpritePosition(i, 0, &x, &y);
        sprite->setPosition(x, y);
        scene->addChild(sprite);
        sprites.push_back(sprite);
    }
    offscreen_bench::runFrames(state, scene, [&](int frame) {
        for (int i = 0; i < kSmallSprites; ++i) {
            float x, y;
            smallSpritePosition(i, frame, &x, &y);
            sprites[static_cast<std::size_t>(i)]->setPosition(x, y);
        }
        if (frame == 1)
            state.counters["lit pixels"] = smallSpritesLitPixels();
    });
}
BENCHMARK(BM_MovingSmallSprites)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", bench_times::fastest)
    ->ReportAggregatesOnly(true);

// The same quads (anchor in the middle, texture corners, white), written
// straight into one buffer and drawn in one call.
void BM_PlainQuadLoop(benchmark::State& state) {
    engine::Director* d = offscreen_bench::director();
    if (!offscreen_bench::g_haveGL) {
        state.SkipWithError("no offscreen GL");
        return;
    }
    engine::Texture2D* texture = offscreen_bench::greyTexture(8, 8, 200);
    texture->retain();
    engine::GLProgramState* program = engine::GLProgramState::getOrCreateWithGLProgramName(
        engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    auto drawer = std::make_unique<offscreen_bench::PlainQuadDraw>(kSmallSprites);
    std::vector<engine::V3F_C4B_T2F_Quad> quads(kSmallSprites);
    const engine::Color4B white(255, 255, 255, 255);
    engine::GLViewImpl* view = static_cast<engine::GLViewImpl*>(d->getOpenGLView());
    int frame = 0;
    const float half = kSmallSpriteSide / 2;
    for (auto _ : state) {
        ++frame;
        view->clearFrame(d->getClearColor());
        d->setViewport();
        d->setProjection(d->getProjection());
        for (int i = 0; i < kSmallSprites; ++i) {
            float x, y;
            smallSpritePosition(i, frame, &x, &y);
            engine::V3F_C4B_T2F_Quad& q = quads[static_cast<std::size_t>(i)];
            q.bl.vertices = engine::Vec3(x - half, y - half, 0);
            q.br.vertices = engine::Vec3(x + half, y - half, 0);
            q.tl.vertices = engine::Vec3(x - half, y + half, 0);
            q.tr.vertices = engine::Vec3(x + half, y + half, 0);
            q.bl.colors = q.br.colors = q.tl.colors = q.tr.colors = white;
            q.bl.texCoords = {0, 1};
            q.br.texCoords = {1, 1};
            q.tl.texCoords = {0, 0};
            q.tr.texCoords = {1, 0};
        }
        drawer->draw(program, texture->getName(), GL_ONE, quads);
        if (frame == 1)
            state.counters["lit pixels"] = smallSpritesLitPixels();
        view->swapBuffers();
    }
    drawer.reset();
    texture->release();
    engine::Director::destroyInstance();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}
BENCHMARK(BM_PlainQuadLoop)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", bench_times::fastest)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    // With one CPU llvmpipe rasterises on the calling thread, which would add
    // the same rasterisation to both CPU times: keep it on a thread of its own.
    cpu_set_t cpus;
    if (!std::getenv("LP_NUM_THREADS") && sched_getaffinity(0, sizeof cpus, &cpus) == 0)
        setenv("LP_NUM_THREADS", std::to_string(std::max(1, CPU_COUNT(&cpus))).c_str(), 1);
    bench_times::TimesReporter reporter("min");
    bench_times::runBenchmarks(argc, argv, reporter, true);
    bench_times::printCpuRatio(reporter, "10,000 moving 8 px sprites / plain quad loop (goal <= 1.5x)",
                               "BM_MovingSmallSprites", "BM_PlainQuadLoop");
    return 0;
}
