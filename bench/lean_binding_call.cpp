// Cost of the two commonest bound calls, `node:setPosition(x, y)` and
// `node:getPositionX()`, against a minimal hand-written binding of the same
// engine functions: a box holding a flat type id next to the object, a
// metatable whose __index is the method table, the id compared and two
// numbers read with luaL_checknumber. Both are reached the same way from a
// script (a method call on the object) in loops of 1,000 calls.
// Prints ours / lean for each call (goal <= 1.1).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>

#include <lua.hpp>

#include "bench_times.h"
#include "core_script_state.h"
#include "engine/2d/Node.h"

namespace {

constexpr int kLeanCallsPerLoop = 1000;
constexpr std::uint32_t kLeanNodeTypeId = 17;

struct LeanNodeBox {
    std::uint32_t typeId;
    engine::Node* node;
};

engine::Node* leanCheckNode(lua_State* L) {
    auto* box = static_cast<LeanNodeBox*>(lua_touserdata(L, 1));
    if (!box || box->typeId != kLeanNodeTypeId)
        luaL_typerror(L, 1, "Node");
    return box->node;
}

int leanSetPosition(lua_State* L) {
    engine::Node* node = leanCheckNode(L);
    const auto x = static_cast<float>(luaL_checknumber(L, 2));
    const auto y = static_cast<float>(luaL_checknumber(L, 3));
    node->setPosition(x, y);
    return 0;
}

int leanGetPositionX(lua_State* L) {
    lua_pushnumber(L, leanCheckNode(L)->getPositionX());
    return 1;
}

// Pushes a lean box of node; its metatable's __index is the method table.
void pushLeanNode(lua_State* L, engine::Node* node) {
    auto* box = static_cast<LeanNodeBox*>(lua_newuserdata(L, sizeof(LeanNodeBox)));
    box->typeId = kLeanNodeTypeId;
    box->node = node;
    if (luaL_newmetatable(L, "LeanNode")) {
        lua_newtable(L);
        lua_pushcfunction(L, leanSetPosition);
        lua_setfield(L, -2, "setPosition");
        lua_pushcfunction(L, leanGetPositionX);
        lua_setfield(L, -2, "getPositionX");
        lua_setfield(L, -2, "__index");
    }
    lua_setmetatable(L, -2);
}

struct LeanCallState : CoreScriptState {
    engine::Node* leanNode;

    LeanCallState() {
        leanNode = engine::Node::create();
        leanNode->retain();
        pushLeanNode(lua(), leanNode);
        lua_setglobal(lua(), "lean");
        run("node = cc.Node:create()\n"
            "function oursSet(n) local o = node for i = 1, n do o:setPosition(i, i) end end\n"
            "function leanSet(n) local o = lean for i = 1, n do o:setPosition(i, i) end end\n"
            "function oursGet(n) local o, s = node, 0 for i = 1, n do s = s + o:getPositionX() end return s end\n"
            "function leanGet(n) local o, s = lean, 0 for i = 1, n do s = s + o:getPositionX() end return s end\n");
    }
    ~LeanCallState() { leanNode->release(); }
};

LeanCallState& leanCallState() {
    static LeanCallState instance;
    return instance;
}

void runLeanLoop(benchmark::State& st, const char* loop) {
    for (auto _ : st)
        leanCallState().callLoop(loop, kLeanCallsPerLoop);
    st.SetItemsProcessed(st.iterations() * kLeanCallsPerLoop);
}

void BM_OursSetPosition(benchmark::State& st) { runLeanLoop(st, "oursSet"); }
void BM_LeanSetPosition(benchmark::State& st) { runLeanLoop(st, "leanSet"); }
void BM_OursGetPositionX(benchmark::State& st) { runLeanLoop(st, "oursGet"); }
void BM_LeanGetPositionX(benchmark::State& st) { runLeanLoop(st, "leanGet"); }

// The fastest of several short runs, taken in random turns.
BENCHMARK(BM_OursSetPosition)->Apply(bench_times::fastestOfShortRuns);
BENCHMARK(BM_LeanSetPosition)->Apply(bench_times::fastestOfShortRuns);
BENCHMARK(BM_OursGetPositionX)->Apply(bench_times::fastestOfShortRuns);
BENCHMARK(BM_LeanGetPositionX)->Apply(bench_times::fastestOfShortRuns);

} // namespace

int main(int argc, char** argv) {
    bench_times::TimesReporter reporter("min");
    bench_times::runBenchmarks(argc, argv, reporter, true);
    bench_times::printCpuRatio(reporter, "node:setPosition(x, y) / lean binding (goal <= 1.1)", "BM_OursSetPosition",
                               "BM_LeanSetPosition");
    bench_times::printCpuRatio(reporter, "node:getPositionX() / lean binding (goal <= 1.1)", "BM_OursGetPositionX",
                               "BM_LeanGetPositionX");
    return 0;
}
