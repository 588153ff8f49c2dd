// Start-up cost of the script host: a fresh state with every module of the
// program (registrars, then openers), against the raw cost of registering the
// same number of classes and functions with bare lua_pushcfunction and
// lua_setfield into a fresh state, measured in one run. The counts and names
// are taken from the registered classes themselves, so the baseline grows
// with each module that lands.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <lua.hpp>

#include "bench_times.h"
#include "engine/base/AutoreleasePool.h"
#include "scripting/LuaStack.h"
#include "shell/ScriptModules.h"

namespace {

struct ClassNames {
    std::string name;
    std::vector<std::string> functions;
};

// The class tables (".isclass") under the module tables of the globals,
// each with the C functions of its metatable.
std::vector<ClassNames> registeredClasses(lua_State* L) {
    std::vector<ClassNames> classes;
    std::set<const void*> seen;
    std::vector<std::pair<int, int>> pending; // (registry ref of a table, depth)
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    pending.push_back({luaL_ref(L, LUA_REGISTRYINDEX), 0});
    while (!pending.empty()) {
        const auto [ref, depth] = pending.back();
        pending.pop_back();
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        luaL_unref(L, LUA_REGISTRYINDEX, ref);
        const int table = lua_gettop(L);
        lua_pushnil(L);
        while (lua_next(L, table) != 0) {
            if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1) && seen.insert(lua_topointer(L, -1)).second) {
                lua_getfield(L, -1, ".isclass");
                const bool isClass = !lua_isnil(L, -1);
                lua_pop(L, 1);
                if (isClass && lua_getmetatable(L, -1)) {
                    ClassNames entry{lua_tostring(L, -3), {}};
                    lua_pushnil(L);
                    while (lua_next(L, -2) != 0) {
                        if (lua_type(L, -2) == LUA_TSTRING && lua_iscfunction(L, -1))
                            entry.functions.push_back(lua_tostring(L, -2));
                        lua_pop(L, 1);
                    }
                    lua_pop(L, 1);
                    classes.push_back(std::move(entry));
                } else if (!isClass && depth < 3) {
                    lua_pushvalue(L, -1);
                    pending.push_back({luaL_ref(L, LUA_REGISTRYINDEX), depth + 1});
                }
            }
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    return classes;
}

int nothing(lua_State*) { return 0; }

LuaStack* startHost() {
    const ScriptModules& modules = programScriptModules();
    LuaStack* stack = LuaStack::create(modules.registrars);
    stack->retain();
    lua_State* L = stack->getLuaState();
    for (LuaModuleFunction opener : modules.openers)
        opener(L);
    lua_settop(L, 0);
    return stack;
}

const std::vector<ClassNames>& classes() {
    static const std::vector<ClassNames> names = [] {
        LuaStack* stack = startHost();
        std::vector<ClassNames> found = registeredClasses(stack->getLuaState());
        std::size_t functions = 0;
        for (const ClassNames& entry : found)
            functions += entry.functions.size();
        std::printf("start-up: %zu classes, %zu functions\n", found.size(), functions);
        stack->release();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        return found;
    }();
    return names;
}

void BM_StartHostWithEveryModule(benchmark::State& state) {
    classes();
    for (auto _ : state) {
        LuaStack* stack = startHost();
        benchmark::DoNotOptimize(stack->getLuaState());
        stack->release();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
}
// The fastest of several short runs, taken in random turns.
BENCHMARK(BM_StartHostWithEveryModule)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->MinTime(0.05)
    ->ComputeStatistics("min", bench_times::fastest)
    ->ReportAggregatesOnly(true);

void BM_BareRegistration(benchmark::State& state) {
    const std::vector<ClassNames>& names = classes();
    for (auto _ : state) {
        lua_State* L = luaL_newstate();
        luaL_openlibs(L);
        lua_newtable(L);
        for (const ClassNames& entry : names) {
            lua_newtable(L);
            for (const std::string& function : entry.functions) {
                lua_pushcfunction(L, nothing);
                lua_setfield(L, -2, function.c_str());
            }
            lua_setfield(L, -2, entry.name.c_str());
        }
        lua_setglobal(L, "bare");
        benchmark::DoNotOptimize(L);
        lua_close(L);
    }
}
BENCHMARK(BM_BareRegistration)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->MinTime(0.05)
    ->ComputeStatistics("min", bench_times::fastest)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    bench_times::TimesReporter reporter("min");
    bench_times::runBenchmarks(argc, argv, reporter, true);
    bench_times::printCpuRatio(reporter, "start-up with every module / bare registration",
                               "BM_StartHostWithEveryModule", "BM_BareRegistration");
    return 0;
}
