// Object and function reference maps.
#include "scripting/tolua/tolua_fix.h"

#include <cstdio>
#include <string>
#include <typeinfo>
#include <utility>

#include "engine/base/Ref.h"
#include "scripting/LuaStack.h"
#include "scripting/tolua/tolua_internal.h"
#include "scripting/tolua/type_maps.h"

using namespace tolua_detail;

namespace {

constexpr const char* kPointerMap = "toluafix_refid_ptr_mapping";
constexpr const char* kTypeMap = "toluafix_refid_type_mapping";
constexpr const char* kFunctionMap = "toluafix_refid_function_mapping";

// Each map is kept under its name and under one of these light-userdata
// keys: a handler call looks its function up without hashing the name.
char g_pointerMapKey;
char g_typeMapKey;
char g_functionMapKey;

// Pushes the map kept under fastKey, or under name in a state opened before
// the fast keys were set.
void pushMap(lua_State* L, char* fastKey, const char* name) {
    lua_pushlightuserdata(L, fastKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_getfield(L, LUA_REGISTRYINDEX, name);
    }
}

// Process-wide: ids are never reset nor reused, 0 means "no handler".
int g_lastHandlerId = 0;

// Most derived registered script class of a Ref-derived object, else fallback.
const char* scriptClassOf(void* object, const char* fallback) {
    const engine::Ref* ref = static_cast<const engine::Ref*>(object);
    // One key reused by every push (the host calls in from one thread): no
    // string is allocated per push for the longer type names.
    static std::string key;
    key.assign(typeid(*ref).name());
    auto found = g_luaType.find(key);
    return found != g_luaType.end() ? found->second.c_str() : fallback;
}

} // namespace

void toluafix_open(lua_State* L) {
    const std::pair<const char*, char*> maps[] = {
        {kPointerMap, &g_pointerMapKey}, {kTypeMap, &g_typeMapKey}, {kFunctionMap, &g_functionMapKey}};
    for (const auto& [name, fastKey] : maps) {
        lua_newtable(L);
        lua_pushlightuserdata(L, fastKey);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
        lua_setfield(L, LUA_REGISTRYINDEX, name);
    }
}

int toluafix_pushusertype_ccobject(lua_State* L, int id, int* scriptIdSlot, void* object, const char* type) {
    if (!object || !scriptIdSlot) {
        lua_pushnil(L);
        return -1;
    }
    const char* className = scriptClassOf(object, type);
    if (*scriptIdSlot == 0) {
        *scriptIdSlot = id;
        pushMap(L, &g_pointerMapKey, kPointerMap);
        lua_pushlightuserdata(L, object);
        lua_rawseti(L, -2, id);
        lua_pop(L, 1);
        pushMap(L, &g_typeMapKey, kTypeMap);
        lua_pushstring(L, className);
        lua_rawseti(L, -2, id);
        lua_pop(L, 1);
    }
    tolua_pushusertype_rooted(L, object, className);
    return 0;
}

int toluafix_ref_function(lua_State* L, int lo, int /*def*/) {
    if (!lua_isfunction(L, lo))
        return 0;
    lo = absIndex(L, lo);
    const int handlerId = ++g_lastHandlerId;
    pushMap(L, &g_functionMapKey, kFunctionMap);
    lua_pushvalue(L, lo);
    lua_rawseti(L, -2, handlerId);
    lua_pop(L, 1);
    return handlerId;
}

void toluafix_push_function_map(lua_State* L) { pushMap(L, &g_functionMapKey, kFunctionMap); }

void toluafix_get_function_by_refid(lua_State* L, int handlerId) {
    pushMap(L, &g_functionMapKey, kFunctionMap);
    lua_rawgeti(L, -1, handlerId);
    lua_remove(L, -2);
}

void toluafix_remove_function_by_refid(lua_State* L, int handlerId) {
    pushMap(L, &g_functionMapKey, kFunctionMap);
    lua_pushnil(L);
    lua_rawseti(L, -2, handlerId);
    lua_pop(L, 1);
    if (LuaStack* stack = LuaStack::fromState(L))
        stack->forgetHandlerFunction(handlerId);
}

int toluafix_remove_ccobject_by_refid(lua_State* L, int scriptId) {
    if (scriptId == 0)
        return 0;
    const int top = lua_gettop(L);
    pushMap(L, &g_pointerMapKey, kPointerMap);
    lua_rawgeti(L, -1, scriptId);
    void* pointer = lua_touserdata(L, -1);
    if (!pointer) {
        lua_settop(L, top);
        return 0;
    }
    lua_pop(L, 1);
    lua_pushnil(L);
    lua_rawseti(L, -2, scriptId);

    pushMap(L, &g_typeMapKey, kTypeMap);
    lua_rawgeti(L, -1, scriptId);
    if (!lua_isstring(L, -1)) {
        std::printf("[LUA ERROR] remove CCObject with NULL type, refid: %d, ptr: %p\n", scriptId, pointer);
        lua_settop(L, top);
        return 0;
    }
    lua_pushnil(L);
    lua_rawseti(L, -3, scriptId);
    const int typeName = lua_gettop(L);

    lua_getfield(L, LUA_REGISTRYINDEX, lua_tostring(L, typeName));
    if (lua_istable(L, -1))
        rawGetField(L, -1, kUbox);
    if (!lua_istable(L, -1))
        pushFast(L, &kDefaultUboxFastKey);
    const int boxes = lua_gettop(L);
    tolua_unroot_value(L, pointer);

    if (forgetObject(L, boxes, pointer) < 0)
        std::printf("[LUA ERROR] remove CCObject with NULL userdata, refid: %d, ptr: %p, type: %s\n", scriptId, pointer,
                    lua_tostring(L, typeName));
    lua_settop(L, top);
    return 0;
}

int toluafix_isfunction(lua_State* L, int lo, const char* /*type*/, int /*def*/, tolua_Error* err) {
    if (lua_gettop(L) >= (lo < 0 ? -lo : lo) && lua_isfunction(L, lo))
        return 1;
    if (err) {
        err->index = lo;
        err->array = 0;
        err->type = "[not function]";
    }
    return 0;
}
