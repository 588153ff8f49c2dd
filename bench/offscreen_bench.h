#pragma once
// Shared by the benchmarks that draw whole frames on the offscreen GL
// context: the one view with a fresh director per benchmark, and a reporter
// that prints ratios of the benchmarks' wall-clock times (GL work happens on
// the driver's threads, so CPU time would miss it).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/platform/GLViewImpl.h"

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

struct Ratio {
    const char* label;
    const char* numerator;   // benchmark names
    const char* denominator;
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<Ratio> ratios) : _ratios(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                _times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const Ratio& r : _ratios) {
            auto a = _times.find(r.numerator), b = _times.find(r.denominator);
            if (a != _times.end() && b != _times.end() && b->second > 0)
                std::printf("ratio %s: %.2fx\n", r.label, a->second / b->second);
        }
    }

private:
    std::vector<Ratio> _ratios;
    std::map<std::string, double> _times;
};

// The benchmark program's main: runs what was asked, then prints the ratios.
inline int runWithRatios(int argc, char** argv, std::vector<Ratio> ratios) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace offscreen_bench
