/*
 * Builds a fresh Lua state around each test and fills it with a small class tree in module `t`.
 * Scripts call the C functions here through the tables that registerTestClasses sets up; the Base
 * methods recover their C++ object from argument 1 with tolua_checkself, while the collectors use
 * an unchecked lookup. SetUp opens the runtime and the maps before registering, and installs the
 * script engine once the state is ready. The counters and g_luaType are process-wide and outlive a
 * state, so each test resets or erases them.
 */
#include "tolua_fixture.h"

#include <lua.hpp>

#include "tests/support/lua_test_support.h"

namespace tolua_test {

int Owned::collected = 0;
int OwnedChild::collected = 0;

namespace {

int baseGetTag(lua_State* L) {
    Base* self = tolua_checkself<Base>(L, "t.Base", "t.Base:getTag");
    lua_pushnumber(L, self->tag);
    return 1;
}

int baseSetTag(lua_State* L) {
    Base* self = tolua_checkself<Base>(L, "t.Base", "t.Base:setTag");
    self->tag = static_cast<int>(luaL_checknumber(L, 2));
    // Cuts the stack back to self, which becomes the result, so a script can chain calls on it.
    lua_settop(L, 1);
    return 1;
}

int baseWhat(lua_State* L) {
    lua_pushliteral(L, "base");
    return 1;
}

int spriteWhat(lua_State* L) {
    lua_pushliteral(L, "sprite");
    return 1;
}

int baseCreate(lua_State* L) {
    Base* base = Base::create();
    // Hands the creator's reference to the pool, so the object lives until TearDown clears that
    // pool unless something else retains it.
    base->autorelease();
    toluafix_pushusertype_ccobject(L, static_cast<int>(base->_ID), &base->_luaID, base, "t.Base");
    return 1;
}

// Variable `tag`: getter gets (object, key), setter gets (object, value).
int baseTagGet(lua_State* L) {
    Base* self = tolua_checkself<Base>(L, "t.Base", "t.Base.tag");
    lua_pushnumber(L, self->tag);
    return 1;
}

int baseTagSet(lua_State* L) {
    Base* self = tolua_checkself<Base>(L, "t.Base", "t.Base.tag");
    // lua_tonumber gives 0 for a value that is not a number, so `obj.tag = {}` stores 0 where
    // setTag raises an error.
    self->tag = static_cast<int>(lua_tonumber(L, 2));
    return 0;
}

// Class variable read through the class table (called with no arguments).
int nodeKindGet(lua_State* L) {
    lua_pushliteral(L, "node-kind");
    return 1;
}

int ownedCollect(lua_State* L) {
    delete static_cast<Owned*>(tolua_tousertype(L, 1, nullptr));
    ++Owned::collected;
    return 0;
}

int ownedChildCollect(lua_State* L) {
    // The cast must name OwnedChild: Owned has no virtual destructor, so deleting through the base
    // type would be undefined.
    delete static_cast<OwnedChild*>(tolua_tousertype(L, 1, nullptr));
    ++OwnedChild::collected;
    return 0;
}

int ownedNew(lua_State* L) {
    tolua_pushusertype(L, new Owned(), "t.Owned");
    tolua_register_gc(L, lua_gettop(L));
    return 1;
}

int bareNew(lua_State* L) {
    tolua_pushusertype(L, new Bare(), "t.Bare");
    tolua_register_gc(L, lua_gettop(L));
    return 1;
}

} // namespace

void registerTestClasses(lua_State* L) {
    tolua_open(L);
    lua_pushvalue(L, LUA_GLOBALSINDEX); // registrars work in the table on top
    tolua_module(L, "t", 0);
    tolua_beginmodule(L, "t");

    // Type names are registered before the classes below, because tolua_cclass looks up the
    // metatables of a class and its base by name.
    const char* types[] = {"t.Base", "t.Node", "t.Sprite", "t.Other", "t.Owned", "t.OwnedChild", "t.Bare"};
    for (const char* type : types)
        tolua_usertype(L, type);

    tolua_cclass(L, "Base", "t.Base", "", nullptr);
    tolua_beginmodule(L, "Base");
    tolua_function(L, "getTag", baseGetTag);
    tolua_function(L, "setTag", baseSetTag);
    tolua_function(L, "what", baseWhat);
    tolua_function(L, "create", baseCreate);
    tolua_variable(L, "tag", baseTagGet, baseTagSet);
    tolua_constant(L, "LIMIT", 42);
    tolua_endmodule(L);

    tolua_cclass(L, "Node", "t.Node", "t.Base", nullptr);
    tolua_beginmodule(L, "Node");
    tolua_variable(L, "kind", nodeKindGet, nullptr);
    tolua_endmodule(L);

    tolua_cclass(L, "Sprite", "t.Sprite", "t.Node", nullptr);
    tolua_beginmodule(L, "Sprite");
    // Shadows the `what` inherited from Base.
    tolua_function(L, "what", spriteWhat);
    tolua_endmodule(L);

    tolua_cclass(L, "Other", "t.Other", "", nullptr);
    tolua_cclass(L, "Owned", "t.Owned", "", ownedCollect);
    tolua_beginmodule(L, "Owned");
    tolua_function(L, "new", ownedNew);
    tolua_endmodule(L);
    tolua_cclass(L, "OwnedChild", "t.OwnedChild", "t.Owned", ownedChildCollect);
    tolua_cclass(L, "Bare", "t.Bare", "", nullptr);
    tolua_beginmodule(L, "Bare");
    tolua_function(L, "new", bareNew);
    tolua_endmodule(L);

    tolua_endmodule(L);
    lua_pop(L, 1);

    g_luaType[typeid(Base).name()] = "t.Base";
    g_luaType[typeid(Node).name()] = "t.Node";
    g_luaType[typeid(Sprite).name()] = "t.Sprite";
    g_luaType[typeid(Other).name()] = "t.Other";
}

void ToluaTest::SetUp() {
    L = luaL_newstate();
    luaL_openlibs(L);
    tolua_open(L);
    toluafix_open(L);
    registerTestClasses(L);
    // Registration must leave the stack balanced; a fatal failure here makes the test body be
    // skipped.
    ASSERT_EQ(lua_gettop(L), 0);
    engine::ScriptEngineManager::getInstance()->setScriptEngine(new RemovingScriptEngine(L));
    Owned::collected = 0;
    OwnedChild::collected = 0;
}

void ToluaTest::TearDown() {
    EXPECT_EQ(lua_gettop(L), 0) << "a test left values on the Lua stack";
    // Cleared while the script engine and the state still exist, since objects destroyed here are
    // reported to the reference maps in that state.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    engine::ScriptEngineManager::getInstance()->removeScriptEngine();
    lua_close(L);
    for (const auto* type : {&typeid(Base), &typeid(Node), &typeid(Sprite), &typeid(Other)})
        g_luaType.erase(type->name());
}

std::string ToluaTest::run(const std::string& code) { return lua_test_support::runChunk(L, code); }

std::string ToluaTest::eval(const std::string& expression) { return lua_test_support::evalToString(L, expression); }

} // namespace tolua_test
