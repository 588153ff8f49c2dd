// Cost of delivering an engine event to a script handler (handler look-up,
// argument push, protected call under the error handler, stack cleanup),
// against a bare lua_pcall of the same function, measured in one run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <lua.hpp>

#include "engine/base/Ref.h"
#include "engine/base/ScriptSupport.h"
#include "scripting/LuaEngine.h"
#include "scripting/ScriptHandlerMgr.h"
#include "scripting/tolua/tolua_fix.h"

namespace {

class BenchNode : public engine::Ref {};

const char* kHandlerSource = "local n = 0 return function(action) if action == 'enter' then n = n + 1 end return n end";

struct Setup {
    LuaEngine* engine = LuaEngine::getInstance();
    lua_State* L = engine->getLuaStack()->getLuaState();
    BenchNode* node = new BenchNode();
    int handler = 0;

    Setup() {
        luaL_dostring(L, kHandlerSource);
        handler = toluafix_ref_function(L, lua_gettop(L), 0);
        lua_settop(L, 0);
        ScriptHandlerMgr::getInstance()->addObjectHandler(node, handler, ScriptHandlerMgr::HandlerType::NODE_EVENT);
        // Scripts define their error handler; the dispatch path installs it per call.
        luaL_dostring(L, "function __G__ERROR_TRACKBACK__(m) return m end");
        lua_settop(L, 0);
    }
};

Setup& setup() {
    static Setup instance;
    return instance;
}

void BM_EngineEventToScript(benchmark::State& state) {
    Setup& s = setup();
    int action = engine::NODE_ON_ENTER;
    engine::ObjectEventData data(s.node, &action);
    engine::ScriptEvent event(engine::SCRIPT_EVENT_NODE, &data);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.engine->sendEvent(&event));
}
BENCHMARK(BM_EngineEventToScript);

void BM_BareLuaPcall(benchmark::State& state) {
    Setup& s = setup();
    lua_State* L = s.L;
    toluafix_get_function_by_refid(L, s.handler);
    int function = lua_gettop(L);
    for (auto _ : state) {
        lua_pushvalue(L, function);
        lua_pushliteral(L, "enter");
        lua_pcall(L, 1, 1, 0);
        benchmark::DoNotOptimize(lua_tointeger(L, -1));
        lua_pop(L, 1);
    }
    lua_settop(L, 0);
}
BENCHMARK(BM_BareLuaPcall);

// Collects the per-iteration times to print the ratio after the run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With --benchmark_repetitions the median comes last and counts.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median)
                continue;
            double perIteration = run.GetAdjustedCPUTime(); // the wall clock also counts waits for a shared CPU
            if (run.benchmark_name().find("BM_EngineEventToScript") == 0)
                _event = perIteration;
            else if (run.benchmark_name().find("BM_BareLuaPcall") == 0)
                _bare = perIteration;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (_event > 0 && _bare > 0)
            std::printf("ratio engine event / bare lua_pcall: %.2fx\n", _event / _bare);
    }

private:
    double _event = 0;
    double _bare = 0;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
