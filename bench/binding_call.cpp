// Cost of one generated binding call from a script. Three loops of the same
// work (take the object, read one int32, call the engine's setTag):
//   derived: `layer:setTag(i)` on a cc.LayerColor (LayerColor -> Layer -> Node),
//   base:    `node:setTag(i)` on a cc.Node,
//   bare:    `f(node, i)` with f a plain lua_CFunction doing the same reads.
// Prints derived/base (goal <= 1.3) and derived/bare (goal <= 2.0).

#include <benchmark/benchmark.h>

#include <cstdio>

#include <lua.hpp>

#include "bench_times.h"
#include "core_script_state.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Node.h"
#include "scripting/conversions/LuaBasicConversions.h"
#include "scripting/tolua/tolua.h"

namespace {

constexpr int kCallsPerLoop = 1000;

// What a binding does without the class lookup and the self check.
int bareSetTag(lua_State* L) {
    auto* node = static_cast<engine::Node*>(tolua_tousertype(L, 1, nullptr));
    int tag = 0;
    if (!luaval_to_int32(L, 2, &tag, "bare"))
        return luaL_error(L, "bad tag");
    node->setTag(tag);
    lua_settop(L, 1);
    return 1;
}

struct ScriptState : CoreScriptState {
    ScriptState() {
        lua_register(lua(), "bareSetTag", bareSetTag);
        run("layer = cc.LayerColor:create()\n"
            "node = cc.Node:create()\n"
            "function derivedLoop(n) local o = layer for i = 1, n do o:setTag(i) end end\n"
            "function baseLoop(n) local o = node for i = 1, n do o:setTag(i) end end\n"
            "function bareLoop(n) local o, f = node, bareSetTag for i = 1, n do f(o, i) end end\n");
    }
};

ScriptState& state() {
    static ScriptState instance;
    return instance;
}

void runLoop(benchmark::State& st, const char* loop) {
    for (auto _ : st)
        state().callLoop(loop, kCallsPerLoop);
    st.SetItemsProcessed(st.iterations() * kCallsPerLoop);
}

void BM_DerivedClassCall(benchmark::State& st) { runLoop(st, "derivedLoop"); }
void BM_BaseClassCall(benchmark::State& st) { runLoop(st, "baseLoop"); }
void BM_BareFunctionCall(benchmark::State& st) { runLoop(st, "bareLoop"); }

// The fastest of several short runs: the machine this runs on is shared, and
// load only ever adds time.
BENCHMARK(BM_DerivedClassCall)->Apply(bench_times::fastestOfShortRuns);
BENCHMARK(BM_BaseClassCall)->Apply(bench_times::fastestOfShortRuns);
BENCHMARK(BM_BareFunctionCall)->Apply(bench_times::fastestOfShortRuns);

} // namespace

int main(int argc, char** argv) {
    // The fastest of the repetitions stands for each benchmark.
    bench_times::TimesReporter reporter("min");
    bench_times::runBenchmarks(argc, argv, reporter, true);
    const double derived = reporter.of("BM_DerivedClassCall").cpu;
    const double base = reporter.of("BM_BaseClassCall").cpu;
    const double bare = reporter.of("BM_BareFunctionCall").cpu;
    if (base > 0 && bare > 0) {
        std::printf("derived/base = %.2f (goal <= 1.3)\n", derived / base);
        std::printf("derived/bare = %.2f (goal <= 2.0)\n", derived / bare);
    }
    return 0;
}
