#pragma once
// Shared by the benchmarks that draw whole frames on the offscreen GL
// context: the one view with a fresh director per benchmark, a frame loop,
// plain textures, and a reporter that prints ratios of the benchmarks' wall-clock times (GL work happens on
// the driver's threads, so CPU time would miss it).
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "bench_times.h"

#include "engine/2d/Scene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"

namespace offscreen_bench {

inline bool g_haveGL = false;

// The director on the one 480 x 320 offscreen view; g_haveGL says whether GL is there.
inline engine::Director* director() {
    static engine::GLViewImpl* view = [] {
        setenv("VARNOKT_HEADLESS", "1", 1);
        engine::GLViewImpl* made = engine::GLViewImpl::createWithRect("bench", engine::Rect(0, 0, 480, 320), 1.0f);
        made->retain();
        g_haveGL = made->getBackend() == engine::GLViewImpl::Backend::Offscreen;
        return made;
    }();
    engine::Director* d = engine::Director::getInstance();
    if (d->getOpenGLView() != view) {
        d->setOpenGLView(view);
        view->setDesignResolutionSize(480, 320, engine::ResolutionPolicy::EXACT_FIT);
    }
    return d;
}

// A texture of one grey level, autoreleased.
inline engine::Texture2D* greyTexture(int width, int height, unsigned char level) {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * height * 4, level);
    auto* image = new engine::Image();
    image->initWithRawData(rgba.data(), rgba.size(), width, height, 8);
    auto* texture = new engine::Texture2D();
    texture->initWithImage(image);
    image->release();
    texture->autorelease();
    return texture;
}

// Runs the scene frame after frame; change(frame) edits it before each.
// Counts the draw calls of a frame; the director goes afterwards.
template <class Change>
void runFrames(benchmark::State& state, engine::Scene* scene, Change change) {
    engine::Director* d = director();
    if (!g_haveGL) {
        state.SkipWithError("no offscreen GL");
        return;
    }
    d->runWithScene(scene);
    d->mainLoop(0.0f);
    int frame = 0;
    for (auto _ : state) {
        change(++frame);
        d->mainLoop(0.0f);
    }
    state.counters["draw calls"] = static_cast<double>(d->getRenderer()->getDrawnBatches());
    d->popToRootScene();
    d->mainLoop(0.0f);
    engine::Director::destroyInstance();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

inline void runFrames(benchmark::State& state, engine::Scene* scene) {
    runFrames(state, scene, [](int) {});
}

struct Ratio {
    const char* label;
    const char* numerator; // benchmark names
    const char* denominator;
};

// Prints "ratio <label>: <x>x" of the wall-clock times after the table.
class RatioReporter : public bench_times::TimesReporter {
public:
    explicit RatioReporter(std::vector<Ratio> ratios) : _ratios(std::move(ratios)) {}

    void Finalize() override {
        TimesReporter::Finalize();
        for (const Ratio& r : _ratios) {
            const double denominator = of(r.denominator).real;
            if (ran(r.numerator) && denominator > 0)
                std::printf("ratio %s: %.2fx\n", r.label, of(r.numerator).real / denominator);
        }
    }

private:
    std::vector<Ratio> _ratios;
};

// The benchmark program's main: runs what was asked, then prints the ratios.
inline int runWithRatios(int argc, char** argv, std::vector<Ratio> ratios) {
    RatioReporter reporter(std::move(ratios));
    bench_times::runBenchmarks(argc, argv, reporter);
    return 0;
}

} // namespace offscreen_bench
