#pragma once
// Engine objects and containers of them, to and from script values. Objects
// arrive in scripts under their most derived registered script class.

#include <cstdlib>
#include <string>
#include <type_traits>
#include <typeinfo>

#include <lua.hpp>

#include "engine/base/Map.h"
#include "engine/base/Ref.h"
#include "engine/base/Vector.h"
#include "scripting/tolua/tolua.h"
#include "scripting/tolua/tolua_fix.h"
#include "scripting/tolua/type_maps.h"

// True when the value at lo may be read as an object of type: nil, an object
// of type or of a class derived from it (or a table standing for one), or,
// with def set, an absent argument.
bool luaval_is_usertype(lua_State* L, int lo, const char* type, int def);

// The script class registered for the run-time type name, or null.
const char* registeredLuaTypeName(const std::type_info& info);

namespace conversions_detail {
// Absolute form of a stack index, so it stays right after pushes.
inline int absoluteIndex(lua_State* L, int lo) {
    return (lo < 0 && lo > LUA_REGISTRYINDEX) ? lua_gettop(L) + lo + 1 : lo;
}

// Pushes a Ref-derived object through the reference maps under type. A
// const object is still recorded: the maps write its script id.
template <class T>
void pushRefObject(lua_State* L, T* object, const char* type) {
    auto* mutableObject = const_cast<std::remove_const_t<T>*>(object);
    engine::Ref* ref = mutableObject;
    toluafix_pushusertype_ccobject(L, static_cast<int>(ref->_ID), &ref->_luaID, static_cast<void*>(mutableObject),
                                   type);
}

// Whether the box on top may go into a container of T: when T's class is
// registered the box must be of it; otherwise no check is possible.
template <class T>
bool boxFitsElementClass(lua_State* L, int lo) {
    const char* elementType = registeredLuaTypeName(typeid(T));
    return !elementType || usertype_has_type(L, lo, elementType);
}
} // namespace conversions_detail

// The script class of the object's run-time class (the static class T for
// classes without virtual functions), defaultTypeName when it has none
// registered, null for a null object.
template <class T>
const char* getLuaTypeName(T* ret, const char* defaultTypeName) {
    if (!ret)
        return nullptr;
    const char* registered = registeredLuaTypeName(typeid(*ret));
    return registered ? registered : defaultTypeName;
}

// Pushes nil for null. Ref-derived objects go through the reference maps;
// other bound classes are boxed plainly, unrooted.
// Takes const objects too (results of const engine methods).
template <class T>
void object_to_luaval(lua_State* L, const char* type, const T* ret) {
    if (!L)
        return;
    if (!ret) {
        lua_pushnil(L);
        return;
    }
    if constexpr (std::is_base_of<engine::Ref, T>::value) {
        conversions_detail::pushRefObject(L, ret, type);
    } else {
        tolua_pushusertype(L, static_cast<void*>(const_cast<T*>(ret)), getLuaTypeName(ret, type));
    }
}

// nil reads a null object. Fails (output untouched) for an absent slot or a
// value that is not an object of type or of a class derived from it.
template <class T>
bool luaval_to_object(lua_State* L, int lo, const char* type, T** ret, const char* funcName = "") {
    if (!L || !ret || lua_gettop(L) < lo)
        return false;
    if (!luaval_is_usertype(L, lo, type, 0))
        return false;
    *ret = static_cast<T*>(tolua_tousertype(L, lo, nullptr));
    return true;
}

// A new table of the elements from index 1; null elements and elements of
// unregistered classes are left out without a hole.
template <class T>
void ccvector_to_luaval(lua_State* L, const engine::Vector<T>& inValue) {
    if (!L)
        return;
    lua_createtable(L, 0, 0);
    int index = 1;
    for (T object : inValue) {
        if (!object)
            continue;
        const char* type = registeredLuaTypeName(typeid(*object));
        if (!type)
            continue;
        lua_pushnumber(L, index++);
        conversions_detail::pushRefObject(L, object, type);
        lua_rawset(L, -3);
    }
}

// A new table keyed by the map's keys; null values and values of
// unregistered classes are left out.
template <class T>
void ccmap_string_key_to_luaval(lua_State* L, const engine::Map<std::string, T>& v) {
    if (!L)
        return;
    lua_createtable(L, 0, 0);
    for (const auto& entry : v) {
        T object = entry.second;
        if (!object)
            continue;
        const char* type = registeredLuaTypeName(typeid(*object));
        if (!type)
            continue;
        lua_pushstring(L, entry.first.c_str());
        conversions_detail::pushRefObject(L, object, type);
        lua_rawset(L, -3);
    }
}

// Appends the boxed objects of an array table (retained by the vector);
// numbers, strings, tables and nil are skipped. A box of a class other than
// the element class refuses the whole list and leaves the output untouched.
template <class T>
bool luaval_to_ccvector(lua_State* L, int lo, engine::Vector<T>* ret, const char* funcName = "") {
    if (!L || !ret)
        return false;
    lo = conversions_detail::absoluteIndex(L, lo);
    tolua_Error err;
    if (!tolua_istable(L, lo, 0, &err))
        return false;
    using Element = std::remove_pointer_t<T>;
    engine::Vector<T> found;
    const size_t length = lua_objlen(L, lo);
    for (size_t i = 1; i <= length; ++i) {
        lua_pushnumber(L, static_cast<lua_Number>(i));
        lua_gettable(L, lo);
        if (lua_type(L, -1) == LUA_TUSERDATA) {
            if (!conversions_detail::boxFitsElementClass<Element>(L, lua_gettop(L))) {
                lua_pop(L, 1);
                return false;
            }
            if (T object = static_cast<T>(tolua_tousertype(L, -1, nullptr)))
                found.pushBack(object);
        }
        lua_pop(L, 1);
    }
    ret->pushBack(found);
    return true;
}

// The argc arguments after the object in slot 1: non-objects are skipped; an
// object that is not a cc.Ref (or not of the element class) ends the reading
// with false, keeping what was appended before it.
template <class T>
bool luavals_variadic_to_ccvector(lua_State* L, int argc, engine::Vector<T>* ret) {
    if (!L || !ret || argc == 0)
        return false;
    using Element = std::remove_pointer_t<T>;
    for (int i = 0; i < argc; ++i) {
        const int slot = i + 2;
        if (lua_type(L, slot) != LUA_TUSERDATA)
            continue;
        tolua_Error err;
        if (!tolua_isusertype(L, slot, "cc.Ref", 0, &err) || !conversions_detail::boxFitsElementClass<Element>(L, slot))
            return false;
        if (T object = static_cast<T>(tolua_tousertype(L, slot, nullptr)))
            ret->pushBack(object);
    }
    return true;
}
