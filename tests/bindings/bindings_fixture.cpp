/*
 * Builds a fresh Lua state for each test, registers the generated classes in it and takes
 * everything down again. Engine objects reach scripts through boxes recorded under the object's
 * _luaID, and a small script engine empties such a box when its object is destroyed. TearDown
 * therefore drains the pool first, while that engine and the state still exist.
 */
#include "bindings_fixture.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/ScriptSupport.h"
#include "lua_engine_cc_auto.h"
#include "scripting/tolua/tolua.h"
#include "scripting/tolua/tolua_fix.h"
#include "scripting/tolua/type_maps.h"
#include "tests/support/lua_test_support.h"

namespace bindings_test {

namespace {

// Empties the box of a destroyed object, as the real script engine does.
class BoxClearingEngine : public engine::ScriptEngineProtocol {
public:
    explicit BoxClearingEngine(lua_State* L) : _L(L) {}
    void removeScriptObjectByObject(engine::Ref* object) override {
        // Zero means the object has no box on the script side, so there is nothing to empty.
        if (object->_luaID != 0)
            toluafix_remove_ccobject_by_refid(_L, object->_luaID);
    }

private:
    lua_State* _L;
};

} // namespace

void BindingsTest::SetUp() {
    L = luaL_newstate();
    luaL_openlibs(L);
    tolua_open(L);
    toluafix_open(L);
    // The map is global and would otherwise carry entries over from an earlier test.
    g_luaType.clear();
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    lua_engine_registerAll(L);
    lua_pop(L, 1);
    ASSERT_EQ(lua_gettop(L), 0);
    engine::ScriptEngineManager::getInstance()->setScriptEngine(new BoxClearingEngine(L));
}

void BindingsTest::TearDown() {
    EXPECT_EQ(lua_gettop(L), 0) << "a test left values on the stack";
    drainPool();
    engine::ScriptEngineManager::getInstance()->removeScriptEngine();
    lua_close(L);
}

void BindingsTest::drainPool() { engine::PoolManager::getInstance()->getCurrentPool()->clear(); }

std::string BindingsTest::run(const std::string& code) { return lua_test_support::runChunk(L, code); }

std::string BindingsTest::eval(const std::string& expression) { return lua_test_support::evalToString(L, expression); }

void BindingsTest::push(engine::Ref* object, const char* declared) {
    toluafix_pushusertype_ccobject(L, static_cast<int>(object->_ID), &object->_luaID, object, declared);
}

void BindingsTest::setGlobal(const char* name, engine::Ref* object, const char* declared) {
    push(object, declared);
    lua_setglobal(L, name);
}

} // namespace bindings_test
