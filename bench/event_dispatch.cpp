// Cost of delivering an engine event to a script handler (handler look-up,
// argument push, protected call under the error handler, stack cleanup),
// against a bare lua_pcall of the same function, measured in one run.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include "bench_times.h"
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
        // Scripts define their error handler; the dispatch path passes the caller
        // that finds it when an error happens.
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
// The fastest of several short runs, taken in random turns.
BENCHMARK(BM_EngineEventToScript)->Apply(bench_times::fastestOfShortRuns);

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
BENCHMARK(BM_BareLuaPcall)->Apply(bench_times::fastestOfShortRuns);

} // namespace

int main(int argc, char** argv) {
    bench_times::TimesReporter reporter("min");
    bench_times::runBenchmarks(argc, argv, reporter, true);
    bench_times::printCpuRatio(reporter, "engine event / bare lua_pcall", "BM_EngineEventToScript", "BM_BareLuaPcall");
    return 0;
}
