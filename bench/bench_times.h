#pragma once
// Shared by the benchmark programs that print ratios after their table: a
// console reporter that also keeps each benchmark's time per iteration (wall
// clock and this thread's CPU, in the benchmark's own unit), and a main that
// runs what was asked with it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench_times {

// A "min" statistic for ComputeStatistics: the fastest of several short
// repetitions stands for a benchmark, as the machine is shared and load only
// adds time.
inline double fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

// BENCHMARK(...)->Apply(fastestOfShortRuns): 15 short runs, only the
// fastest reported (as statistic "min").
inline void fastestOfShortRuns(benchmark::internal::Benchmark* b) {
    b->Repetitions(15)->MinTime(0.05)->ComputeStatistics("min", fastest)->ReportAggregatesOnly(true);
}

struct Times {
    double real = 0; // 0: the benchmark did not run, or failed
    double cpu = 0;
};

// Keyed by the benchmark's function name. With repetitions, the statistic
// named (such as "median" or "min") stands for the benchmark.
class TimesReporter : public benchmark::ConsoleReporter {
public:
    explicit TimesReporter(std::string statistic = "median") : _statistic(std::move(statistic)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == _statistic)
                _times[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
        }
    }

    Times of(const std::string& name) const {
        auto found = _times.find(name);
        return found == _times.end() ? Times{} : found->second;
    }
    bool ran(const std::string& name) const { return _times.count(name) != 0; }

private:
    std::string _statistic;
    std::map<std::string, Times> _times;
};

// Prints "ratio <label>: <x>x" of two benchmarks' CPU times (the wall clock
// also counts waits for a shared CPU), when both ran.
inline void printCpuRatio(const TimesReporter& reporter, const char* label, const std::string& numerator,
                          const std::string& denominator) {
    const double top = reporter.of(numerator).cpu;
    const double bottom = reporter.of(denominator).cpu;
    if (top > 0 && bottom > 0)
        std::printf("ratio %s: %.2fx\n", label, top / bottom);
}

// Runs the benchmarks asked for on the command line through the reporter.
// interleave: the repetitions of all benchmarks in random turns, so a change
// in the machine's load during the run hits each of them alike.
inline void runBenchmarks(int argc, char** argv, TimesReporter& reporter, bool interleave = false) {
    std::vector<char*> args(argv, argv + argc);
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    if (interleave)
        args.insert(args.begin() + 1, interleaving);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

} // namespace bench_times
