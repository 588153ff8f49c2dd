// A 10,000-cell table view scrolled from end to end, its count, sizes, cells,
// recycling and scroll notices answered by script handlers, against the same
// script handler calls made alone (the same kinds, counts and entry points,
// without the table). Prints the ratio; goal <= 1.5.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <lua.hpp>

#include "bench_times.h"
#include "bindings/ModuleRegistrars.h"
#include "bindings/manual/extension/module.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/ScriptSupport.h"
#include "engine/extension/TableView.h"
#include "scripting/LuaEngine.h"
#include "scripting/LuaEventRecords.h"
#include "scripting/ScriptHandlerMgr.h"
#include "scripting/tolua/tolua.h"
#include "scripting/tolua/tolua_fix.h"

namespace {

using engine::extension::TableView;
using engine::extension::TableViewCell;
using HandlerType = ScriptHandlerMgr::HandlerType;

// Builds one scripted table and one stage table that share five Lua handlers, then times scrolling
// the first against firing the handlers on the second. The handlers add to the Lua global "calls";
// callsPerScroll runs a warm-up pass, then takes the counts of the next pass by difference. Those
// counts set how many events callsAlone sends, so the warm-up must come before either timing. main
// divides the two median CPU times. The step below must equal the height of 40 that the script's
// size handler returns, or a step is no longer one cell.
constexpr float kCellHeight = 40.0f;

// Handler calls by kind, either as running totals or as the difference between two readings.
struct Calls {
    long count = 0, size = 0, cell = 0, recycle = 0, scroll = 0;
    long total() const { return count + size + cell + recycle + scroll; }
};

// The Lua state and both tables, built once and kept for the whole run. The two tables are
// retained here because the raw pointers are used in later passes.
struct Bench {
    LuaEngine* lua = nullptr;
    lua_State* L = nullptr;
    TableView* view = nullptr;
    TableView* stage = nullptr; // the same handlers, called without scrolling

    Bench() {
        LuaEngine::setStartupRegistrars({lua_engine_registerAll});
        lua = LuaEngine::getInstance();
        engine::ScriptEngineManager::getInstance()->setScriptEngine(lua);
        L = lua->getLuaStack()->getLuaState();
        lua_engine_extension_openModule(L);
        // handlersOn is global so the C++ side can give the stage the very same closures, which
        // keeps counting cost equal on both sides. The cell handler makes a cell only when the
        // queue has none, so a warmed-up table reuses its cells. The count of 10000 is also the
        // modulus used for indices in callsAlone.
        const int failed = luaL_dostring(L, R"(
            calls = {count = 0, size = 0, cell = 0, recycle = 0, scroll = 0}
            local function count(t) calls.count = calls.count + 1 return 10000 end
            local function size(t, i) calls.size = calls.size + 1 return 40, 320 end
            local function cell(t, i)
                calls.cell = calls.cell + 1
                local c = t:dequeueCell()
                if not c then c = cc.TableViewCell:new() end
                return c
            end
            local function recycle(t, c) calls.recycle = calls.recycle + 1 end
            local function scroll(t) calls.scroll = calls.scroll + 1 end
            function handlersOn(t)
                t:registerScriptHandler(count, 8)
                t:registerScriptHandler(size, 6)
                t:registerScriptHandler(cell, 7)
                t:registerScriptHandler(recycle, 5)
                t:registerScriptHandler(scroll, 0)
            end
            view = cc.TableView:create({width = 320, height = 480})
            view:setDelegate()
            handlersOn(view)
            view:setVerticalFillOrder(0)
        )");
        // On failure the message is on top of the stack; nothing can be measured without the
        // script, so the process ends.
        if (failed) {
            std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
            std::abort();
        }
        lua_getglobal(L, "view");
        view = static_cast<TableView*>(tolua_tousertype(L, -1, nullptr));
        // Retained before the pool is cleared at the end of the constructor, so the clearing
        // cannot drop the last reference.
        view->retain();
        lua_settop(L, 0);
        // The stage has no data source and is never reloaded here; it serves as the sender of the
        // events and as the queue for dequeueCell.
        stage = TableView::create(nullptr, engine::Size(320, 480));
        stage->retain();
        lua_getglobal(L, "handlersOn");
        toluafix_pushusertype_ccobject(L, static_cast<int>(stage->_ID), &stage->_luaID, stage, "cc.TableView");
        lua_call(L, 1, 0);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    Calls calls() {
        Calls c;
        lua_getglobal(L, "calls");
        // The names must match the keys of the script's table: lua_tonumber turns a missing field
        // into 0, so a misspelt key would go unnoticed as a zero count.
        const std::pair<const char*, long*> fields[] = {
            {"count", &c.count}, {"size", &c.size}, {"cell", &c.cell}, {"recycle", &c.recycle}, {"scroll", &c.scroll}};
        for (const auto& [name, slot] : fields) {
            lua_getfield(L, -1, name);
            *slot = static_cast<long>(lua_tonumber(L, -1));
            lua_pop(L, 1);
        }
        // Empties the whole stack, so this is to be called only when nothing below is still
        // needed.
        lua_settop(L, 0);
        return c;
    }

    // Reload, then scroll one cell at a time from the first cell to the last.
    void scrollEndToEnd() {
        // Puts a reload into each pass, so its handler calls are part of the counts as well as of
        // the time.
        view->reloadData();
        const float top = view->minContainerOffset().y;
        const float bottom = view->maxContainerOffset().y;
        // Both ends are included. The content is 10,000 x 40 = 400,000 high, and whole numbers of
        // that size are exact in a float, so repeated adding does not drift past the last step.
        for (float y = top; y <= bottom; y += kCellHeight)
            view->setContentOffset(engine::Vec2(0, y));
        // No main loop runs here, so autoreleased objects are drained by hand; callsAlone does the
        // same to keep the two sides alike.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    // The same handler calls, through the same entry points, without scrolling.
    void callsAlone(const Calls& n) {
        int zero = 0;
        auto* ref = static_cast<engine::Ref*>(stage);
        {
            HandlerEventData data(ref, &zero);
            for (long i = 0; i < n.count; ++i)
                lua->handleEventWithResults(HandlerType::TABLEVIEW_CELL_COUNT, &data, 1,
                                            [](lua_State* S, int) { lua_pop(S, 1); });
        }
        TableViewIndex index = 0;
        TableViewIndex* indexPointer = &index;
        // The event holds the address of indexPointer, which leads to index. Changing index before
        // a call therefore changes what the event carries, without building a new one.
        HandlerEventData indexed(ref, &indexPointer);
        for (long i = 0; i < n.size; ++i) {
            // Keeps the index within the table's 0 to 9999: call 10,000 asks for index 0 again.
            index = static_cast<TableViewIndex>(i % 10000);
            lua->handleEventWithResults(HandlerType::TABLECELL_SIZE_FOR_INDEX, &indexed, 2,
                                        [](lua_State* S, int) { lua_pop(S, 2); });
        }
        for (long i = 0; i < n.cell; ++i) {
            index = static_cast<TableViewIndex>(i % 10000);
            TableViewCell* answer = nullptr;
            lua->handleEventWithResults(HandlerType::TABLECELL_AT_INDEX, &indexed, 1, [&answer](lua_State* S, int) {
                answer = static_cast<TableViewCell*>(tolua_tousertype(S, -1, nullptr));
                lua_pop(S, 1);
            });
            // Back to the queue, as a scrolled-away cell goes, for the next call's dequeueCell.
            stage->enqueueCell(answer);
        }
        // The recycle event needs a real cell, and the stage shows none, so one is borrowed from
        // the scrolled view. Without one the loop below sends nothing.
        TableViewCell* someCell = view->getCellsUsed().empty() ? nullptr : view->getCellsUsed().front();
        TableCellEventData cellData{someCell};
        HandlerEventData cellEvent(ref, &cellData);
        for (long i = 0; someCell && i < n.recycle; ++i)
            lua->handleEvent(HandlerType::TABLECELL_WILL_RECYCLE, &cellEvent);
        HandlerEventData scrollEvent(ref, &zero);
        for (long i = 0; i < n.scroll; ++i)
            lua->handleEvent(HandlerType::SCROLLVIEW_SCROLL, &scrollEvent);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
};

// Built at the first call, which callsPerScroll makes before the timed loops start.
Bench& bench() {
    static Bench b;
    return b;
}

// The handler calls of one scroll from end to end, measured once.
Calls callsPerScroll() {
    static Calls perScroll = [] {
        Bench& b = bench();
        b.scrollEndToEnd(); // the first pass makes the cells
        // The script's totals are never reset, so one pass is the difference of two readings: 30
        // before and 50 after means 20 calls.
        const Calls before = b.calls();
        b.scrollEndToEnd();
        const Calls after = b.calls();
        Calls n;
        n.count = after.count - before.count;
        n.size = after.size - before.size;
        n.cell = after.cell - before.cell;
        n.recycle = after.recycle - before.recycle;
        n.scroll = after.scroll - before.scroll;
        return n;
    }();
    return perScroll;
}

void BM_TableScrolledEndToEnd(benchmark::State& state) {
    // Called for its side effect: set-up and warm-up happen here, outside the timed loop.
    callsPerScroll();
    for (auto _ : state)
        bench().scrollEndToEnd();
    state.counters["handler_calls"] = static_cast<double>(callsPerScroll().total());
}

void BM_SameHandlerCallsAlone(benchmark::State& state) {
    const Calls n = callsPerScroll();
    for (auto _ : state)
        bench().callsAlone(n);
    // Reported by both benchmarks, so their outputs show the same number of calls.
    state.counters["handler_calls"] = static_cast<double>(n.total());
}

BENCHMARK(BM_TableScrolledEndToEnd)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SameHandlerCallsAlone)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    bench_times::TimesReporter reporter("median");
    bench_times::runBenchmarks(argc, argv, reporter, true);
    const Calls n = callsPerScroll();
    std::printf("handler calls per scroll: %ld (count %ld, size %ld, cell %ld, recycle %ld, scroll %ld)\n", n.total(),
                n.count, n.size, n.cell, n.recycle, n.scroll);
    // A command-line filter may leave out either case, and the ratio needs both.
    if (reporter.ran("BM_TableScrolledEndToEnd") && reporter.ran("BM_SameHandlerCallsAlone"))
        std::printf("10,000-cell table scrolled end to end / the same handler calls alone: %.2fx (goal <= 1.5x)\n",
                    reporter.of("BM_TableScrolledEndToEnd").cpu / reporter.of("BM_SameHandlerCallsAlone").cpu);
    return 0;
}
