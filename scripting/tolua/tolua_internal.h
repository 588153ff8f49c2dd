#pragma once
// Names and small helpers shared by the runtime's own source files.

#include <lua.hpp>

#include "scripting/tolua/class_records.h"

namespace tolua_detail {

// Registry keys (strings, as scripts and other host parts may read them).
constexpr const char* kOpened = "tolua_opened";
constexpr const char* kValueRoot = "tolua_value_root";
constexpr const char* kUbox = "tolua_ubox";
constexpr const char* kSuper = "tolua_super";
constexpr const char* kGc = "tolua_gc";
constexpr const char* kGcEvent = "tolua_gc_event";
constexpr const char* kCommonClass = "tolua_commonclass";

// Class metatable keys.
constexpr const char* kCollector = ".collector";
constexpr const char* kGet = ".get";
constexpr const char* kSet = ".set";
constexpr const char* kBackup = ".backup";
constexpr const char* kCall = ".call";
constexpr const char* kIsClass = ".isclass";
constexpr const char* kInstance = ".c_instance";

// Light-userdata registry keys for the tables read on every call: a lookup
// by light userdata needs no string interning.
extern char kSuperFastKey;
extern char kValueRootFastKey;
extern char kDefaultUboxFastKey;
extern char kPeersFastKey;      // box -> peer, weak keys, mirrors the box environments
extern char kIndexEventFastKey; // the "__index" function of class metatables

// Pushes registry[fastKey].
inline void pushFast(lua_State* L, char* fastKey) {
    lua_pushlightuserdata(L, fastKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

// Absolute form of a stack index (pseudo-indices stay as they are).
inline int absIndex(lua_State* L, int index) {
    return (index > 0 || index <= LUA_REGISTRYINDEX) ? index : lua_gettop(L) + index + 1;
}

// Pushes t[key] of the table at index without metamethods.
inline void rawGetField(lua_State* L, int index, const char* key) {
    index = absIndex(L, index);
    lua_pushstring(L, key);
    lua_rawget(L, index);
}

// Pops a value and stores it as t[key] of the table at index, without metamethods.
inline void rawSetField(lua_State* L, int index, const char* key) {
    index = absIndex(L, index);
    lua_pushstring(L, key);
    lua_insert(L, -2);
    lua_rawset(L, index);
}

// A class table on top stands for its metatable: replaces it by that.
inline void classTableToMetatable(lua_State* L) {
    if (!lua_istable(L, -1))
        return;
    rawGetField(L, -1, kIsClass);
    const bool isClass = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (isClass && lua_getmetatable(L, -1))
        lua_remove(L, -2);
}

// True when the value at index is a full userdata the size of a box.
inline bool isBox(lua_State* L, int index) {
    return lua_type(L, index) == LUA_TUSERDATA && lua_objlen(L, index) == sizeof(tolua_Box);
}

// The pointer a box holds (the box must pass isBox).
inline void* boxPointer(lua_State* L, int index) { return static_cast<tolua_Box*>(lua_touserdata(L, index))->pointer; }

// Gives the box on top the class record of the metatable at mt (see
// class_records.h); the box keeps the metatable it has.
void setBoxClass(lua_State* L, int mt);

// A table whose ".c_instance" (read with metamethods) is a userdata stands
// for that object: replace it in its slot by the userdata.
void replaceObjectTable(lua_State* L, int lo);

// Creates the named class metatable (registry[name] and registry[mt] = name,
// class events, "__gc"). Returns true when it was new. Leaves the stack as is.
bool newClassMetatable(lua_State* L, const char* name);
// The pieces of a new class metatable named name, for a caller that stores
// them itself: pushes the empty metatable (sized for the class) and the
// metatable's own three comparison events (lt, le, eq).
void pushClassMetatableParts(lua_State* L, const char* name);
// The hash slots of a const twin's metatable: its events, box table, record
// and collector.
constexpr int kConstTwinMetatableSlots = 16;
// Pushes a new metatable's own comparison events (lt, le, eq).
void pushComparisonEvents(lua_State* L);
// The hash slots a class metatable is made with: room for its own keys and
// members (a count the registrar knows), or a size that fits most classes
// for a negative count.
int classMetatableSlots(int members);
// Pushes the function that installs the class events: f(mt, lt, le, eq).
void pushClassEventsInstaller(lua_State* L);

// Forms "const " + name in buf (at most 120 characters of name).
void constTwin(char (&buf)[128], const char* name);

// Creates the peer side table and the index event of class metatables.
void createIndexEvent(lua_State* L);

// Makes the table at peer the peer of the box at box; peer 0 removes it.
void setPeer(lua_State* L, int box, int peer);
// For an object that is gone: drops its collector record (so a later object
// at the same address is not collected by it) and empties its box in the box
// table at `boxes`. 1 when a box was emptied, 0 when there was none, -1 when
// the table held something else under the address. The stack is unchanged.
int forgetObject(lua_State* L, int boxes, void* pointer);

// Empties the checked-self cache: class metatables or their supers changed.
void forgetTypeChecks();

// Registers the functions of the global script table `tolua`.
void openScriptTable(lua_State* L);

} // namespace tolua_detail
