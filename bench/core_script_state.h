#pragma once
// For benchmarks of calls from scripts: a Lua state with the core module
// `cc` registered (and another module's classes if a registrar is given),
// whose global loop functions `name(n)` a benchmark runs.
#include <cstdio>

#include <lua.hpp>

#include "engine/base/AutoreleasePool.h"
#include "lua_engine_cc_auto.h"
#include "scripting/tolua/tolua.h"
#include "scripting/tolua/tolua_fix.h"
#include "scripting/tolua/type_maps.h"

class CoreScriptState {
public:
    explicit CoreScriptState(int (*moreClasses)(lua_State*) = nullptr) {
        L = luaL_newstate();
        luaL_openlibs(L);
        tolua_open(L);
        toluafix_open(L);
        g_luaType.clear();
        lua_pushvalue(L, LUA_GLOBALSINDEX);
        lua_engine_registerAll(L);
        if (moreClasses)
            moreClasses(L);
        lua_pop(L, 1);
    }
    ~CoreScriptState() {
        lua_close(L);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    CoreScriptState(const CoreScriptState&) = delete;
    CoreScriptState& operator=(const CoreScriptState&) = delete;

    lua_State* lua() const { return L; }

    void run(const char* source) {
        if (luaL_dostring(L, source) != 0)
            report();
    }

    void callLoop(const char* name, int count) {
        lua_getglobal(L, name);
        lua_pushinteger(L, count);
        if (lua_pcall(L, 1, 0, 0) != 0)
            report();
    }

private:
    void report() {
        std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
        lua_pop(L, 1);
    }

    lua_State* L;
};
