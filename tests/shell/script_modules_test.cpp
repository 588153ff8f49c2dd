// The program's module openers on the script engine's state.
#include <gtest/gtest.h>

#include "scripting/LuaEngine.h"
#include "shell/ScriptModules.h"
#include "tests/support/lua_test_support.h"

using lua_test_support::globalString;
using lua_test_support::runLua;

namespace {

TEST(LuaAddonsOpenerTest, PreloadsEvenWithoutTheGlobalTable) {
    lua_State* L = LuaEngine::getInstance()->getLuaStack()->getLuaState();
    // Clearing _G drops just that name from the globals table, so later chunks still find saved_G.
    // The second chunk puts _G back because getInstance hands this same Lua state to other users.
    runLua(L, "saved_G = _G; _G = nil");
    lua_engine_addons_openModule(L);
    runLua(L, "_G = saved_G; saved_G = nil; kind = type(package.preload.cjson) .. type(pb)");
    EXPECT_EQ("functiontable", globalString(L, "kind"));
    EXPECT_EQ(0, lua_gettop(L));
}

} // namespace
