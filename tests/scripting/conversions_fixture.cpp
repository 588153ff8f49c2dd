/*
 * Sets up a fresh Lua state for each conversion test and gives the tests helpers to move values in
 * and out of it. SetUp registers the class tree under its Lua names and maps the C++ types to them
 * in g_luaType, which outlives the state, then installs a script engine that clears the reference
 * maps. TearDown undoes this in the order the parts depend on each other. The helpers keep to a
 * fixed stack effect even when a chunk fails.
 */
#include "conversions_fixture.h"

#include <typeinfo>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/ScriptSupport.h"
#include "scripting/tolua/tolua.h"
#include "scripting/tolua/tolua_fix.h"
#include "scripting/tolua/type_maps.h"
#include "tests/support/lua_test_support.h"

namespace conversions_test {

namespace {

// Forgets dying engine objects in the reference maps, as the script engine does.
class ForgettingScriptEngine : public engine::ScriptEngineProtocol {
public:
    explicit ForgettingScriptEngine(lua_State* L) : _L(L) {}
    void removeScriptObjectByObject(engine::Ref* object) override {
        toluafix_remove_ccobject_by_refid(_L, object->_luaID);
    }

private:
    lua_State* _L;
};

void registerClasses(lua_State* L) {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");
    // The metatables have to exist before tolua_cclass links a class to its base.
    for (const char* type : {"cc.Ref", "cc.Node", "cc.Sprite", "cc.Action", "cc.Plain"})
        tolua_usertype(L, type);
    tolua_cclass(L, "Ref", "cc.Ref", "", nullptr);
    tolua_cclass(L, "Node", "cc.Node", "cc.Ref", nullptr);
    tolua_cclass(L, "Sprite", "cc.Sprite", "cc.Node", nullptr);
    tolua_cclass(L, "Action", "cc.Action", "cc.Ref", nullptr);
    tolua_cclass(L, "Plain", "cc.Plain", "", nullptr);
    tolua_endmodule(L);
    lua_pop(L, 1);

    // TestUnregisteredNode stays out, so a lookup for it finds no class name.
    g_luaType[typeid(TestNode).name()] = "cc.Node";
    g_luaType[typeid(TestSprite).name()] = "cc.Sprite";
    g_luaType[typeid(TestAction).name()] = "cc.Action";
    g_luaType[typeid(TestPlain).name()] = "cc.Plain";
}

} // namespace

void ConversionsTest::SetUp() {
    L = luaL_newstate();
    luaL_openlibs(L);
    tolua_open(L);
    toluafix_open(L);
    registerClasses(L);
    ASSERT_EQ(lua_gettop(L), 0);
    engine::ScriptEngineManager::getInstance()->setScriptEngine(new ForgettingScriptEngine(L));
}

void ConversionsTest::TearDown() {
    EXPECT_EQ(lua_gettop(L), 0) << "a test left values on the Lua stack";
    // Objects destroyed by the pool may still call the script engine, which uses L, so the pool
    // goes first and the state last.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    engine::ScriptEngineManager::getInstance()->removeScriptEngine();
    lua_close(L);
    for (const auto* type : {&typeid(TestNode), &typeid(TestSprite), &typeid(TestAction), &typeid(TestPlain)})
        g_luaType.erase(type->name());
}

void ConversionsTest::pushExpression(const std::string& expression) {
    const std::string code = "return " + expression;
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        ADD_FAILURE() << "cannot evaluate " << expression << ": " << lua_tostring(L, -1);
        // Swaps the error message for nil, so callers find one value either way.
        lua_pop(L, 1);
        lua_pushnil(L);
    }
}

std::string ConversionsTest::run(const std::string& code) { return lua_test_support::runChunk(L, code); }

std::string ConversionsTest::inspectTop(const std::string& expression) {
    lua_setglobal(L, "v");
    const std::string code = "return tostring(" + expression + ")";
    std::string result;
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0)
        result = std::string("error: ") + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
    else
        result = lua_tostring(L, -1) ? lua_tostring(L, -1) : "(tostring gave no string)";
    // Result and error message both leave one value, so one pop fits both.
    lua_pop(L, 1);
    return result;
}

} // namespace conversions_test
