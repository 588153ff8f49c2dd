// Registration of modules, classes and members.
#include <initializer_list>

#include "scripting/LuaRuntimeChunks.h"
#include "scripting/tolua/tolua.h"
#include "scripting/tolua/tolua_internal.h"

using namespace tolua_detail;

namespace {

// Gives the metatable of name its parent (base's metatable, or the common
// class) and the parent's box table, so one object has one box per class tree.
void mapInheritance(lua_State* L, const char* name, const char* base) {
    luaL_getmetatable(L, name); // M
    const int mt = lua_gettop(L);
    if (base && *base) {
        luaL_getmetatable(L, base);
    } else {
        if (lua_getmetatable(L, mt)) { // keeps an existing parent
            lua_pop(L, 2);
            return;
        }
        luaL_getmetatable(L, kCommonClass);
    }
    const int parent = mt + 1;
    rawGetField(L, parent, kUbox);
    if (lua_isnil(L, -1)) { // first class of a tree: a new weak-valued box table
        lua_pop(L, 1);
        lua_newtable(L);
        lua_newtable(L);
        lua_pushliteral(L, "v");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
    }
    rawSetField(L, mt, kUbox);
    lua_setmetatable(L, mt);
    lua_pop(L, 1);
}

// Pushes the function that merges a base into a super set: set[base] = true,
// then every entry of the base's set (nil when it has none), in the order of
// the base's set. Made once per state; a Lua loop copies a set for a fraction
// of what lua_next and lua_rawset cost.
char kMergeSuperFastKey;

void pushMergeSuper(lua_State* L) {
    pushFast(L, &kMergeSuperFastKey);
    if (!lua_isnil(L, -1))
        return;
    lua_pop(L, 1);
    static const char source[] = R"lua(
local next = next
return function(set, base, baseSet)
    set[base] = true
    if baseSet then
        for key, value in next, baseSet do
            set[key] = value
        end
    end
end
)lua";
    if (lua_load_runtime_chunk(L, "=tolua_merge_super", source, sizeof source - 1) != 0)
        lua_error(L); // a fault in the source above; cannot happen in a built program
    lua_call(L, 0, 1);
    lua_pushlightuserdata(L, &kMergeSuperFastKey);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// In tolua_super, the set of name's metatable gets base = true and all of base's set.
void mapSuper(lua_State* L, const char* name, const char* base) {
    forgetTypeChecks();
    const int top = lua_gettop(L);
    pushFast(L, &kSuperFastKey); // top+1
    luaL_getmetatable(L, name);  // top+2
    lua_pushvalue(L, top + 2);
    lua_rawget(L, top + 1); // top+3: set
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_createtable(L, 0, 16); // a deep class tree's names and their const twins
        lua_pushvalue(L, top + 2);
        lua_pushvalue(L, -2);
        lua_rawset(L, top + 1);
    }
    luaL_getmetatable(L, base); // top+4
    addToClassRecord(L, top + 2, base, lua_istable(L, top + 4) ? top + 4 : 0);
    pushMergeSuper(L);
    lua_pushvalue(L, top + 3);
    lua_pushstring(L, base);
    lua_pushvalue(L, top + 4);
    lua_rawget(L, top + 1); // base's set
    lua_call(L, 3, 0);
    lua_settop(L, top);
}

} // namespace

void tolua_module(lua_State* L, const char* name, int /*hasvar*/) {
    if (!name)
        return; // the global table is always there
    rawGetField(L, -1, name);
    const bool exists = lua_istable(L, -1);
    lua_pop(L, 1);
    if (!exists) {
        lua_newtable(L);
        rawSetField(L, -2, name);
    }
}

void tolua_beginmodule(lua_State* L, const char* name) {
    if (!name) {
        lua_pushvalue(L, LUA_GLOBALSINDEX);
        return;
    }
    rawGetField(L, -1, name);
    classTableToMetatable(L);
}

void tolua_endmodule(lua_State* L) { lua_pop(L, 1); }

void tolua_usertype(lua_State* L, const char* type) {
    char ctype[128];
    constTwin(ctype, type);
    if (newClassMetatable(L, ctype) && newClassMetatable(L, type))
        mapSuper(L, type, ctype);
}

void tolua_cclass(lua_State* L, const char* lname, const char* type, const char* base, lua_CFunction collector) {
    if (!base)
        base = "";
    // Registrars declare both types first; a missing declaration would leave
    // the class without metatables, so make up for it instead of failing later.
    for (const char* name : {type, base}) {
        luaL_getmetatable(L, name);
        const bool declared = lua_istable(L, -1);
        lua_pop(L, 1);
        if (!declared && *name)
            tolua_usertype(L, name);
    }
    char ctype[128];
    char cbase[128];
    constTwin(ctype, type);
    constTwin(cbase, base);

    mapInheritance(L, type, base);
    mapInheritance(L, ctype, type);
    mapSuper(L, ctype, cbase);
    mapSuper(L, type, base);

    luaL_getmetatable(L, type);
    const int mt = lua_gettop(L);
    if (collector) {
        lua_pushcfunction(L, collector);
        rawSetField(L, mt, kCollector);
    }
    lua_newtable(L); // class table
    lua_pushboolean(L, 1);
    rawSetField(L, -2, kIsClass);
    lua_pushvalue(L, mt);
    lua_setmetatable(L, -2);
    rawSetField(L, mt - 1, lname); // the table that was on top
    lua_pop(L, 1);

    if (collector) {
        luaL_getmetatable(L, ctype);
        lua_pushcfunction(L, collector);
        rawSetField(L, -2, kCollector);
        lua_pop(L, 1);
    }
}

void tolua_function(lua_State* L, const char* name, lua_CFunction func) {
    lua_pushcfunction(L, func);
    rawSetField(L, -2, name);
}

namespace {
// Stores fn under name in the sub-table key (".get" / ".set") of the table on top.
void storeAccessor(lua_State* L, const char* key, const char* name, lua_CFunction fn) {
    rawGetField(L, -1, key);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        rawSetField(L, -3, key);
    }
    lua_pushcfunction(L, fn);
    rawSetField(L, -2, name);
    lua_pop(L, 1);
}
} // namespace

void tolua_variable(lua_State* L, const char* name, lua_CFunction getter, lua_CFunction setter) {
    if (getter)
        storeAccessor(L, kGet, name, getter);
    if (setter)
        storeAccessor(L, kSet, name, setter);
}

void tolua_constant(lua_State* L, const char* name, lua_Number value) {
    lua_pushnumber(L, value);
    rawSetField(L, -2, name);
}
