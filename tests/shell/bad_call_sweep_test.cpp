// Every function of every class table the program's modules register, found
// at run time by walking the module tables, called with bad selves and junk
// arguments. Each call must return or raise a script error; a crash, a
// sanitizer report or a stack left unbalanced fails the sweep. New modules
// are covered without edits here.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <lua.hpp>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/Ref.h"
#include "engine/base/ScriptSupport.h"
#include "scripting/LuaEngine.h"
#include "scripting/tolua/tolua.h"
#include "scripting/tolua/tolua_fix.h"
#include "shell/ScriptModules.h"

namespace {

// An engine object whose run-time class no script class names, so that its
// box takes whichever class it is pushed as.
class SweepObject : public engine::Ref {};

struct ClassFunctions {
    std::string scriptClass;
    int classTable; // registry reference of the table scripts see
    std::vector<std::string> functions;
};

// The class tables (".isclass") reachable from the globals through module
// tables, by registered script name, with the C functions of their
// metatables (metamethods and "."-entries left out).
std::vector<ClassFunctions> liveClasses(lua_State* L) {
    std::vector<ClassFunctions> classes;
    std::set<std::string> seen;
    std::vector<std::pair<int, int>> pending; // (registry ref of a table, depth)
    std::set<const void*> visited;
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    pending.push_back({luaL_ref(L, LUA_REGISTRYINDEX), 0});
    while (!pending.empty()) {
        const auto [ref, depth] = pending.back();
        pending.pop_back();
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        luaL_unref(L, LUA_REGISTRYINDEX, ref);
        const int table = lua_gettop(L);
        if (!visited.insert(lua_topointer(L, table)).second) {
            lua_pop(L, 1);
            continue;
        }
        lua_pushnil(L);
        while (lua_next(L, table) != 0) {
            if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1)) {
                lua_getfield(L, -1, ".isclass");
                const bool isClass = !lua_isnil(L, -1);
                lua_pop(L, 1);
                if (isClass && lua_getmetatable(L, -1)) {
                    const int mt = lua_gettop(L);
                    lua_pushvalue(L, mt);
                    lua_rawget(L, LUA_REGISTRYINDEX);
                    if (lua_type(L, -1) == LUA_TSTRING && seen.insert(lua_tostring(L, -1)).second) {
                        lua_pushvalue(L, mt - 1);
                        ClassFunctions entry{lua_tostring(L, -2), luaL_ref(L, LUA_REGISTRYINDEX), {}};
                        lua_pushnil(L);
                        while (lua_next(L, mt) != 0) {
                            if (lua_type(L, -2) == LUA_TSTRING && lua_iscfunction(L, -1)) {
                                const std::string name = lua_tostring(L, -2);
                                if (name.compare(0, 2, "__") != 0 && name[0] != '.')
                                    entry.functions.push_back(name);
                            }
                            lua_pop(L, 1);
                        }
                        classes.push_back(entry);
                    }
                    lua_pop(L, 2);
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

class BadCallSweep : public ::testing::Test {
protected:
    void SetUp() override {
        LuaEngine::setStartupRegistrars(programScriptModules().registrars);
        LuaEngine* luaEngine = LuaEngine::getInstance();
        engine::ScriptEngineManager::getInstance()->setScriptEngine(luaEngine);
        engine::Director::getInstance();
        L = luaEngine->getLuaStack()->getLuaState();
        // An engine made earlier in this process started without the modules.
        luaL_getmetatable(L, "cc.Node");
        const bool registered = lua_istable(L, -1);
        lua_pop(L, 1);
        if (!registered) {
            lua_pushvalue(L, LUA_GLOBALSINDEX);
            for (LuaModuleFunction registrar : programScriptModules().registrars)
                registrar(L);
            lua_settop(L, 0);
        }
        for (LuaModuleFunction opener : programScriptModules().openers)
            opener(L);
        lua_settop(L, 0);
        // A class no module knows, for objects of an unrelated class.
        tolua_usertype(L, "sweep.Foreign");
        lua_pushvalue(L, LUA_GLOBALSINDEX);
        tolua_cclass(L, "SweepForeign", "sweep.Foreign", "", nullptr);
        lua_settop(L, 0);
        _foreign = new SweepObject();
    }

    void TearDown() override {
        lua_settop(L, 0);
        // Values the sweep made and scripts own (boxes with collectors) go now,
        // not with a state that outlives the test.
        lua_gc(L, LUA_GCCOLLECT, 0);
        _foreign->release();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    void pushObject(engine::Ref* object, const char* scriptClass) {
        toluafix_pushusertype_ccobject(L, static_cast<int>(object->_ID), &object->_luaID, object, scriptClass);
    }

    // Pushes a box of scriptClass whose object has died.
    void pushDeadObject(const char* scriptClass) {
        auto* object = new SweepObject();
        pushObject(object, scriptClass);
        object->release();
    }

    lua_State* L = nullptr;
    SweepObject* _foreign = nullptr;
};

TEST_F(BadCallSweep, EveryClassFunctionRefusesBadSelvesAndJunkArguments) {
    const std::vector<ClassFunctions> classes = liveClasses(L);
    ASSERT_FALSE(classes.empty());
    std::size_t functionCount = 0;
    for (const ClassFunctions& entry : classes)
        functionCount += entry.functions.size();

    // Junk argument lists, built by one chunk: nil, a table, a function, -1,
    // 1e300, a string past PATH_MAX and 16-bit lengths, and mixes.
    ASSERT_EQ(0, luaL_dostring(L, R"(
        local huge = string.rep('x', 70000)
        return {
            {n = 0}, {n = 1, nil}, {n = 1, {}}, {n = 1, print}, {n = 1, -1}, {n = 1, 1e300}, {n = 1, huge},
            {n = 4, -1, -1, -1, -1}, {n = 3, {1, 2}, function() end, huge}, {n = 5, nil, 1e300, -1, {}, huge},
        })"));
    const int junk = lua_gettop(L);
    const int junkCount = static_cast<int>(lua_objlen(L, junk));

    enum SelfKind { kNil, kClassTable, kForeign, kDead, kSelfKinds };
    std::size_t calls = 0;
    std::size_t refused = 0;
    for (const ClassFunctions& entry : classes) {
        SCOPED_TRACE(entry.scriptClass);
        luaL_getmetatable(L, entry.scriptClass.c_str());
        const int mt = lua_gettop(L);
        pushDeadObject(entry.scriptClass.c_str());
        const int dead = lua_gettop(L);
        pushObject(_foreign, "sweep.Foreign");
        const int foreign = lua_gettop(L);
        for (const std::string& function : entry.functions) {
            for (int kind = kNil; kind < kSelfKinds; ++kind) {
                for (int list = 1; list <= junkCount; ++list) {
                    const int top = lua_gettop(L);
                    lua_getfield(L, mt, function.c_str());
                    switch (kind) {
                        case kNil:
                            lua_pushnil(L);
                            break;
                        case kClassTable:
                            lua_rawgeti(L, LUA_REGISTRYINDEX, entry.classTable);
                            break;
                        case kForeign:
                            lua_pushvalue(L, foreign);
                            break;
                        default:
                            lua_pushvalue(L, dead);
                            break;
                    }
                    lua_rawgeti(L, junk, list);
                    const int args = lua_gettop(L);
                    lua_getfield(L, args, "n");
                    const int argCount = static_cast<int>(lua_tointeger(L, -1));
                    lua_pop(L, 1);
                    for (int i = 1; i <= argCount; ++i)
                        lua_rawgeti(L, args, i);
                    lua_remove(L, args);
                    if (lua_pcall(L, 1 + argCount, 0, 0) != 0) {
                        ++refused;
                        lua_pop(L, 1);
                    }
                    ++calls;
                    ASSERT_EQ(top, lua_gettop(L)) << entry.scriptClass << "." << function;
                    // Whatever the call made goes before the next call: creators of
                    // views would otherwise pile up offscreen GL contexts.
                    engine::PoolManager::getInstance()->getCurrentPool()->clear();
                }
            }
        }
        lua_settop(L, mt - 1);
        luaL_unref(L, LUA_REGISTRYINDEX, entry.classTable);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    lua_settop(L, 0);
    std::printf("bad-call sweep: %zu classes, %zu functions, %zu calls, %zu refused with a script error\n",
                classes.size(), functionCount, calls, refused);
    EXPECT_GT(refused, 0u);
}

} // namespace
