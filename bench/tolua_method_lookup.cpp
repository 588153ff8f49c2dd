// Cost of a bound method call through the class runtime: the same method
// called on an object of its own class, on an object three classes down the
// chain, and as a bare lua_CFunction. Prints the ratios at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench_times.h"
#include "engine/base/Ref.h"
#include "scripting/tolua/checked_self.h"
#include "scripting/tolua/tolua.h"
#include "scripting/tolua/tolua_fix.h"

namespace {

class Base : public engine::Ref {
public:
    int tag = 1;
};
class Middle : public Base {};
class Leaf : public Middle {};

// Bound the way generated bindings are: checked self, count, call, push.
int boundGetTag(lua_State* L) {
    Base* self = tolua_checkself<Base>(L, "b.Base", "b.Base:getTag");
    const int argc = lua_gettop(L) - 1;
    if (argc != 0)
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n", "b.Base:getTag", argc, 0);
    lua_pushnumber(L, self->tag);
    return 1;
}

// The floor: a plain native function reading the object without any check.
int bareGetTag(lua_State* L) {
    Base* self = static_cast<Base*>(tolua_tousertype(L, 1, nullptr));
    lua_pushnumber(L, self->tag);
    return 1;
}

int noop(lua_State*) { return 0; }

lua_State* newState() {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    tolua_open(L);
    toluafix_open(L);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    tolua_module(L, "b", 0);
    tolua_beginmodule(L, "b");
    for (const char* type : {"b.Base", "b.Middle", "b.Leaf"})
        tolua_usertype(L, type);
    tolua_cclass(L, "Base", "b.Base", "", nullptr);
    tolua_beginmodule(L, "Base");
    tolua_function(L, "getTag", boundGetTag);
    // Members a real base class has besides the one called.
    for (const char* name : {"setTag", "getName", "setName", "addChild", "removeChild"})
        tolua_function(L, name, noop);
    tolua_variable(L, "tag", noop, noop);
    tolua_endmodule(L);
    tolua_cclass(L, "Middle", "b.Middle", "b.Base", nullptr);
    tolua_beginmodule(L, "Middle");
    for (const char* name : {"setPosition", "getPosition", "runAction"})
        tolua_function(L, name, noop);
    tolua_variable(L, "x", noop, noop);
    tolua_endmodule(L);
    tolua_cclass(L, "Leaf", "b.Leaf", "b.Middle", nullptr);
    tolua_beginmodule(L, "Leaf");
    for (const char* name : {"setTexture", "getTexture"})
        tolua_function(L, name, noop);
    tolua_endmodule(L);
    tolua_endmodule(L);
    lua_pop(L, 1);
    lua_register(L, "bareGetTag", bareGetTag);
    return L;
}

// Compiles `body` as function(obj, n) and runs it with n calls per iteration.
void runLoop(benchmark::State& state, engine::Ref* object, const char* type, const char* body) {
    lua_State* L = newState();
    const std::string code = std::string("local obj, n = ...; for i = 1, n do ") + body + " end";
    if (luaL_loadstring(L, code.c_str()) != 0) {
        state.SkipWithError(lua_tostring(L, -1));
        lua_close(L);
        return;
    }
    const int loop = lua_gettop(L);
    constexpr int callsPerIteration = 1000;
    for (auto _ : state) {
        lua_pushvalue(L, loop);
        toluafix_pushusertype_ccobject(L, static_cast<int>(object->_ID), &object->_luaID, object, type);
        lua_pushinteger(L, callsPerIteration);
        if (lua_pcall(L, 2, 0, 0) != 0) {
            state.SkipWithError(lua_tostring(L, -1));
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * callsPerIteration);
    lua_close(L);
    object->_luaID = 0; // the state is gone; the object must not report to it
}

void BM_BareCFunction(benchmark::State& state) {
    Base object;
    runLoop(state, &object, "b.Base", "bareGetTag(obj)");
}

void BM_MethodOnOwnClass(benchmark::State& state) {
    Base object;
    runLoop(state, &object, "b.Base", "obj:getTag()");
}

void BM_MethodThreeClassesUp(benchmark::State& state) {
    Leaf object;
    runLoop(state, &object, "b.Leaf", "obj:getTag()");
}

// Medians of a few repetitions: the ratios must not hang on one noisy run.
BENCHMARK(BM_BareCFunction)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MethodOnOwnClass)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MethodThreeClassesUp)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    // Median CPU times (steadier than wall time on a busy machine), the three
    // cases interleaved.
    bench_times::TimesReporter reporter("median");
    bench_times::runBenchmarks(argc, argv, reporter, true);
    const auto cpu = [&](const char* name) { return reporter.of(name).cpu; };
    if (reporter.ran("BM_BareCFunction") && reporter.ran("BM_MethodOnOwnClass") &&
        reporter.ran("BM_MethodThreeClassesUp")) {
        std::printf("three classes up / own class: %.2fx (goal <= 1.3x)\n",
                    cpu("BM_MethodThreeClassesUp") / cpu("BM_MethodOnOwnClass"));
        std::printf("three classes up / bare lua_CFunction: %.2fx (goal <= 2.0x)\n",
                    cpu("BM_MethodThreeClassesUp") / cpu("BM_BareCFunction"));
    }
    return 0;
}
