#pragma once
// Object arguments of the hand-written functions that take several objects:
// nil and values that are not objects are skipped, an object of the wrong
// class (or a destroyed one) is a script error, never an engine surprise.

#include <lua.hpp>

#include "engine/base/Ref.h"
#include "engine/base/Vector.h"
#include "scripting/tolua/tolua.h"
#include "scripting/tolua/tolua_fix.h"

// The object boxed in slot when it is a live object of scriptClass (or a
// class derived from it); null for a value that is not a box. Raises
// "<label>: argument <position> is not a <scriptClass>" otherwise
// (position: the argument's number after the object or class table, or the
// entry's index in a table argument).
void* manual_object_at(lua_State* L, int slot, int position, const char* scriptClass, const char* label);

template <class T>
T* manual_object_arg(lua_State* L, int slot, const char* scriptClass, const char* label) {
    return static_cast<T*>(manual_object_at(L, slot, slot - 1, scriptClass, label));
}

// Appends the objects of slots first..last as manual_object_arg reads them.
template <class T>
void manual_collect_objects(lua_State* L, int first, int last, const char* scriptClass, const char* label,
                            engine::Vector<T*>* out) {
    for (int slot = first; slot <= last; ++slot)
        if (T* object = manual_object_arg<T>(L, slot, scriptClass, label))
            out->pushBack(object);
}

// The same for entries 1..#t of the table in slot (positions are the indices).
template <class T>
void manual_collect_table_objects(lua_State* L, int slot, const char* scriptClass, const char* label,
                                  engine::Vector<T*>* out) {
    const int count = static_cast<int>(lua_objlen(L, slot));
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, slot, i);
        T* object = static_cast<T*>(manual_object_at(L, lua_gettop(L), i, scriptClass, label));
        lua_pop(L, 1);
        if (object)
            out->pushBack(object);
    }
}

// Pushes a reference-counted object under the script class given; nil for null.
void manual_push_object(lua_State* L, engine::Ref* object, const char* scriptClass);
