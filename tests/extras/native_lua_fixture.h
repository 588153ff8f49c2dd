#pragma once
// The process's script engine with the extras classes registered, as the
// native extras opener leaves them, plus helpers that run script snippets and
// flatten their results into one comparable string.

#include <gtest/gtest.h>

#include <string>

#include <lua.hpp>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/ScriptSupport.h"
#include "scripting/LuaEngine.h"
#include "extras/ExtrasRegistrars.h"
#include "tests/support/lua_test_support.h"

class ExtrasLuaTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance();
        LuaEngine* luaEngine = LuaEngine::getInstance();
        // Destroyed objects must empty their boxes, as in the running program.
        auto* manager = engine::ScriptEngineManager::getInstance();
        if (manager->getScriptEngine() != luaEngine)
            manager->setScriptEngine(luaEngine);
        L = luaEngine->getLuaStack()->getLuaState();
        lua_settop(L, 0);
        luaL_getmetatable(L, "HTTPRequest");
        bool registered = lua_istable(L, -1);
        lua_pop(L, 1);
        if (!registered) {
            lua_pushvalue(L, LUA_GLOBALSINDEX);
            lua_engine_extra_registerAll(L);
            lua_engine_extra_registerClass_HelperFunc(L);
            lua_pop(L, 1);
        }
        ASSERT_EQ(lua_gettop(L), 0);
    }

    void TearDown() override {
        EXPECT_EQ(lua_gettop(L), 0) << "a test left values on the stack";
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    // Runs the chunk; returns its results joined by "," (tostring of each), or
    // "error: <message>" when it fails. The stack is left as found.
    std::string run(const std::string& code) { return lua_test_support::runJoined(L, code); }

    lua_State* L = nullptr;
};
