// Widget costs, each against a baseline measured in the same run:
//   `list:setPosition(x, y)` on a ccui.ListView (ListView -> ScrollView ->
//   Layout -> Widget -> ProtectedNode -> Node) against the same call on a
//   cc.Node (goal <= 1.3);
//   1,000 items pushed into a list view plus one frame, against the same
//   widgets added to a layout at positions worked out by hand plus one
//   frame (goal <= 2).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <lua.hpp>

#include "bench_times.h"
#include "core_script_state.h"
#include "engine/2d/Scene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "lua_engine_ui_auto.h"
#include "scripting/tolua/tolua.h"

namespace {

// Times two pairs of cases and prints the CPU ratio of each. The setPosition pair runs Lua loops
// in one shared script state; the item pair builds widgets in C++, adds them to one shared running
// scene and draws a frame. Both shared objects are made on first use, ahead of the timed loops. A
// thousand calls per loop spread the cost of entering Lua thinly over the method calls being
// compared.
constexpr int kCallsPerLoop = 1000;
constexpr int kItems = 1000;

// Adds the ui bindings to the core script state and prepares the two loops. Each copies its global
// into a local first, so the loop body pays for the method call and not for a global lookup.
struct ScriptState : CoreScriptState {
    ScriptState() : CoreScriptState(lua_engine_ui_registerAll) {
        run("list = ccui.ListView:create()\n"
            "node = cc.Node:create()\n"
            "function listLoop(n) local o = list for i = 1, n do o:setPosition(i, i) end end\n"
            "function nodeLoop(n) local o = node for i = 1, n do o:setPosition(i, i) end end\n");
        // The two objects live as long as the state.
        for (const char* name : {"list", "node"}) {
            lua_getglobal(lua(), name);
            // The retain must come before the pool is cleared below, which could otherwise free
            // objects the loops still use.
            static_cast<engine::Ref*>(tolua_tousertype(lua(), -1, nullptr))->retain();
            lua_pop(lua(), 1);
        }
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
};

ScriptState& state() {
    static ScriptState s;
    return s;
}

// Calls the named global Lua function with the call count. The state is fetched before the loop,
// so its construction is not timed.
void runLoop(benchmark::State& bench, const char* loop) {
    lua_State* L = state().lua();
    for (auto _ : bench) {
        lua_getglobal(L, loop);
        lua_pushinteger(L, kCallsPerLoop);
        if (lua_pcall(L, 1, 0, 0) != 0) {
            bench.SkipWithError(lua_tostring(L, -1));
            // Takes the error message off, since the shared state is used again by later runs.
            lua_pop(L, 1);
            break;
        }
    }
    // Counts setPosition calls, not loop runs: 50 iterations are 50,000 items.
    bench.SetItemsProcessed(bench.iterations() * kCallsPerLoop);
}

void BM_SetPositionOnListView(benchmark::State& bench) { runLoop(bench, "listLoop"); }
void BM_SetPositionOnNode(benchmark::State& bench) { runLoop(bench, "nodeLoop"); }

// Starts the scene once and runs a frame straight away, so first-frame work stays out of the
// measurements.
engine::Scene* runningScene() {
    static engine::Scene* scene = [] {
        auto* director = engine::Director::getInstance();
        auto* s = engine::Scene::create();
        director->runWithScene(s);
        director->startAnimation();
        director->mainLoop(0.0f);
        return s;
    }();
    return scene;
}

// The height of 20 is built into the hand-placed positions below; change them together.
engine::ui::Widget* item() {
    auto* widget = engine::ui::Widget::create();
    widget->setContentSize(engine::Size(80.0f, 20.0f));
    return widget;
}

void BM_ListOfThousandItems(benchmark::State& bench) {
    engine::Scene* scene = runningScene();
    for (auto _ : bench) {
        auto* list = engine::ui::ListView::create();
        list->setContentSize(engine::Size(100.0f, 400.0f));
        // With items 20 high, a margin of 2 gives the same 22-unit spacing as the hand-placed
        // case.
        list->setItemsMargin(2.0f);
        for (int i = 0; i < kItems; ++i)
            list->pushBackCustomItem(item());
        scene->addChild(list);
        engine::Director::getInstance()->mainLoop(0.0f);
        // Removed within the iteration, so the next frame does not also carry this list.
        scene->removeChild(list);
    }
}

void BM_ThousandItemsPlacedByHand(benchmark::State& bench) {
    engine::Scene* scene = runningScene();
    for (auto _ : bench) {
        auto* panel = engine::ui::Layout::create();
        panel->setContentSize(engine::Size(100.0f, 22.0f * kItems));
        float top = 22.0f * kItems;
        for (int i = 0; i < kItems; ++i) {
            engine::ui::Widget* widget = item();
            // Centres the item: 50 is half the panel's width and 10 half the item's height. The
            // first sits at 22,000 - 10 = 21,990, the second at 21,968 and the last at 12.
            widget->setPosition(engine::Vec2(50.0f, top - 10.0f));
            top -= 22.0f;
            panel->addChild(widget);
        }
        scene->addChild(panel);
        engine::Director::getInstance()->mainLoop(0.0f);
        scene->removeChild(panel);
    }
}

BENCHMARK(BM_SetPositionOnListView)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SetPositionOnNode)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ListOfThousandItems)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ThousandItemsPlacedByHand)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    // Median CPU times, the cases interleaved.
    bench_times::TimesReporter reporter("median");
    bench_times::runBenchmarks(argc, argv, reporter, true);
    const auto cpu = [&](const char* name) { return reporter.of(name).cpu; };
    // A ratio is printed only if both of its cases ran, as a filter may skip one.
    if (reporter.ran("BM_SetPositionOnListView") && reporter.ran("BM_SetPositionOnNode"))
        std::printf("setPosition on ccui.ListView / on cc.Node: %.2fx (goal <= 1.3x)\n",
                    cpu("BM_SetPositionOnListView") / cpu("BM_SetPositionOnNode"));
    if (reporter.ran("BM_ListOfThousandItems") && reporter.ran("BM_ThousandItemsPlacedByHand"))
        std::printf("1,000 items pushed into a list + frame / placed by hand + frame: %.2fx (goal <= 2x)\n",
                    cpu("BM_ListOfThousandItems") / cpu("BM_ThousandItemsPlacedByHand"));
    return 0;
}
