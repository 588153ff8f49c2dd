// Cost of a pre-solve contact reaching a script handler: the contact event
// through the event dispatcher to the contact listener, whose installed
// callable pushes the contact and the solve record, calls the handler under
// the error handler, reads its answer and empties the record's box; and the
// same from the listener's callable alone. Both against a bare lua_pcall of
// the same function with the same arguments, measured in one run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <lua.hpp>

#include "engine/base/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsShape.h"
#include "scripting/LuaEngine.h"
#include "scripting/tolua/tolua.h"
#include "shell/ScriptModules.h"

namespace {

const char* kSetup = R"(
    local n = 0
    function presolve(contact, solve) n = n + 1 return true end
    function __G__ERROR_TRACKBACK__(m) return m end
)";

struct Setup {
    LuaEngine* engine = nullptr;
    lua_State* L = nullptr;
    engine::PhysicsShape* shapeA = nullptr;
    engine::PhysicsShape* shapeB = nullptr;
    engine::PhysicsContact* contact = nullptr;
    engine::EventListenerPhysicsContact* listener = nullptr;
    // Never solved: the handler does not look inside the record.
    engine::PhysicsContactPreSolve solve{nullptr};

    Setup() {
        LuaEngine::setStartupRegistrars(programScriptModules().registrars);
        engine = LuaEngine::getInstance();
        engine::ScriptEngineManager::getInstance()->setScriptEngine(engine);
        L = engine->getLuaStack()->getLuaState();
        luaL_dostring(L, kSetup);
        shapeA = engine::PhysicsShapeCircle::create(1);
        shapeB = engine::PhysicsShapeCircle::create(1);
        shapeA->retain();
        shapeB->retain();
        contact = engine::PhysicsContact::construct(shapeA, shapeB);
        contact->setEventCode(engine::PhysicsContact::EventCode::PRESOLVE);
        listener = engine::EventListenerPhysicsContact::create();
        listener->retain();
        tolua_pushusertype(L, listener, "cc.EventListenerPhysicsContact");
        lua_setglobal(L, "listener");
        luaL_dostring(L, "listener:registerScriptHandler(presolve, 54)");
        lua_settop(L, 0);
        dispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }

    static engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }
};

Setup& setup() {
    static Setup instance;
    return instance;
}

void BM_PreSolveThroughDispatcher(benchmark::State& state) {
    Setup& s = setup();
    engine::EventDispatcher* dispatcher = Setup::dispatcher();
    for (auto _ : state) {
        s.contact->setSolveRecords(&s.solve, nullptr);
        s.contact->setResult(true);
        dispatcher->dispatchEvent(s.contact);
        benchmark::DoNotOptimize(s.contact->getResult());
    }
    s.contact->setSolveRecords(nullptr, nullptr);
}
BENCHMARK(BM_PreSolveThroughDispatcher);

void BM_PreSolveCallable(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.listener->onContactPreSolve(*s.contact, s.solve));
}
BENCHMARK(BM_PreSolveCallable);

void BM_BareLuaPcall(benchmark::State& state) {
    Setup& s = setup();
    lua_State* L = s.L;
    LuaStack* stack = s.engine->getLuaStack();
    lua_getglobal(L, "presolve");
    stack->pushObject(s.contact, "cc.PhysicsContact");
    tolua_pushusertype(L, &s.solve, "cc.PhysicsContactPreSolve");
    const int base = lua_gettop(L) - 2;
    for (auto _ : state) {
        lua_pushvalue(L, base);
        lua_pushvalue(L, base + 1);
        lua_pushvalue(L, base + 2);
        lua_pcall(L, 2, 1, 0);
        benchmark::DoNotOptimize(lua_toboolean(L, -1));
        lua_pop(L, 1);
    }
    lua_settop(L, 0);
}
BENCHMARK(BM_BareLuaPcall);

// Collects the per-iteration times to print the ratios after the run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With --benchmark_repetitions the median comes last and counts.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median)
                continue;
            const double perIteration = run.GetAdjustedCPUTime(); // the wall clock also counts waits for a shared CPU
            if (run.benchmark_name().find("BM_PreSolveThroughDispatcher") == 0)
                _dispatched = perIteration;
            else if (run.benchmark_name().find("BM_PreSolveCallable") == 0)
                _callable = perIteration;
            else if (run.benchmark_name().find("BM_BareLuaPcall") == 0)
                _bare = perIteration;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (_bare <= 0)
            return;
        if (_dispatched > 0)
            std::printf("ratio pre-solve through the dispatcher / bare lua_pcall: %.2fx\n", _dispatched / _bare);
        if (_callable > 0)
            std::printf("ratio pre-solve listener callable / bare lua_pcall: %.2fx\n", _callable / _bare);
    }

private:
    double _dispatched = 0;
    double _callable = 0;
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
