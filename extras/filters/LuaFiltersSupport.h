#pragma once
// Shared by the filter and filtered-sprite bindings. These bindings refuse
// quietly, as scripts expect of them: a wrong count, a failed conversion or
// nil where an object is needed does nothing and returns nothing, with one
// log line naming the function. A nil, dead or foreign self is a script
// error, as everywhere.

#include <new>
#include <typeinfo>

#include "engine/base/Log.h"
#include "scripting/conversions/LuaBasicConversions.h"
#include "scripting/conversions/LuaObjectConversions.h"
#include "scripting/tolua/checked_self.h"
#include "scripting/tolua/tolua.h"

namespace filter_bindings {

inline int argCount(lua_State* L) { return lua_gettop(L) - 1; }

inline int refused(const char* label, const char* reason) {
    engine::log("%s: %s; nothing done", label, reason);
    return 0;
}

inline int wrongCount(lua_State* L, const char* label) {
    engine::log("%s: %d arguments is not a form it takes; nothing done", label, argCount(L));
    return 0;
}

inline bool toFloat(lua_State* L, int index, float* out) {
    double value = 0;
    if (!luaval_to_number(L, index, &value))
        return false;
    *out = static_cast<float>(value);
    return true;
}

// Reads arguments 2 .. 1 + N as floats.
template <int N>
bool toFloats(lua_State* L, float (&out)[N]) {
    for (int i = 0; i < N; ++i)
        if (!toFloat(L, 2 + i, &out[i]))
            return false;
    return true;
}

template <class T>
T* self(lua_State* L, const char* scriptClass, const char* label) {
    return tolua_checkself<T>(L, scriptClass, label);
}

// A live object of scriptClass (or derived) at index; null for anything else, nil included.
template <class T>
T* objectArgument(lua_State* L, int index, const char* scriptClass) {
    T* object = nullptr;
    if (!luaval_to_object<T>(L, index, scriptClass, &object))
        return nullptr;
    return object;
}

template <class T>
int pushObject(lua_State* L, const char* type, T* object) {
    object_to_luaval<T>(L, type, object);
    return 1;
}

// `new`: the constructor only, autoreleased.
template <class T>
int newObject(lua_State* L, const char* type) {
    T* object = new (std::nothrow) T();
    if (object)
        object->autorelease();
    return pushObject<T>(L, type, object);
}

} // namespace filter_bindings

// Class registrars of the filtered sprites (the filters' are beside their functions).
int lua_engine_extension_filter_registerClass_FilteredSprite(lua_State* L);
int lua_engine_extension_filter_registerClass_FilteredSpriteWithMulti(lua_State* L);
int lua_engine_extension_filter_registerClass_FilteredSpriteWithOne(lua_State* L);
