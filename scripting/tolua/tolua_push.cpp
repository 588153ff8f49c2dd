// Boxing native pointers, rooting boxes and script ownership.
#include <new>

#include "scripting/tolua/tolua.h"
#include "scripting/tolua/tolua_internal.h"

using namespace tolua_detail;

namespace {

// Pushes the box table of the class metatable at mt (its tree's, else the default).
void pushBoxTable(lua_State* L, int mt) {
    rawGetField(L, mt, kUbox);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        pushFast(L, &kDefaultUboxFastKey);
    }
}

// True when the super set of the metatable at mt marks type.
bool countsAs(lua_State* L, int mt, const char* type) {
    pushFast(L, &kSuperFastKey);
    lua_pushvalue(L, mt);
    lua_rawget(L, -2);
    // Stays false for a metatable without a super set; pushBox then retypes the box unless both
    // metatables are the same.
    bool result = false;
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, type);
        result = lua_toboolean(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 2);
    return result;
}

// Pushes exactly one value. While a box for the address is in the class's box table, that same
// userdata comes back, so its peer survives repeated pushes.
void pushBox(lua_State* L, void* pointer, const char* type) {
    if (!pointer) {
        lua_pushnil(L);
        return;
    }
    luaL_getmetatable(L, type);
    if (lua_isnil(L, -1))
        return; // an unregistered type pushes nil
    const int mt = lua_gettop(L);
    pushBoxTable(L, mt);
    const int boxes = mt + 1;
    lua_pushlightuserdata(L, pointer);
    lua_rawget(L, boxes);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        static_cast<tolua_Box*>(lua_newuserdata(L, sizeof(tolua_Box)))->pointer = pointer;
        lua_pushlightuserdata(L, pointer);
        lua_pushvalue(L, -2);
        lua_rawset(L, boxes);
        lua_pushvalue(L, mt);
        lua_setmetatable(L, -2);
        setBoxClass(L, mt);
        // A new userdata starts with the running C function's environment; the registry stands for
        // no peer. The mirror has no entry for a new box, so setPeer is not needed.
        lua_pushvalue(L, LUA_REGISTRYINDEX);
        lua_setfenv(L, -2);
    } else if (lua_getmetatable(L, -1)) {
        // Retype only when the box is not already of type or derived from it.
        const int boxMt = lua_gettop(L);
        // A box first pushed as a base is retyped when pushed as a derived class; pushed as the
        // base again, it keeps the derived metatable, whose super set marks the base.
        const bool keep = lua_rawequal(L, boxMt, mt) || countsAs(L, boxMt, type);
        lua_pop(L, 1);
        if (!keep) {
            lua_pushvalue(L, mt);
            lua_setmetatable(L, -2);
            setBoxClass(L, mt);
        }
    }
    // The box takes the metatable's slot, and the box table above it is dropped.
    lua_replace(L, mt);
    lua_settop(L, mt);
}

} // namespace

void tolua_pushusertype(lua_State* L, void* pointer, const char* type) { pushBox(L, pointer, type); }

// boxes must be an absolute index, because values are pushed before it is read. pointer serves
// only as a key, so the object may already be destroyed.
int tolua_detail::forgetObject(lua_State* L, int boxes, void* pointer) {
    const int top = lua_gettop(L);
    lua_getfield(L, LUA_REGISTRYINDEX, kGc);
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, pointer);
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pushlightuserdata(L, pointer);
    lua_rawget(L, boxes);
    int result = lua_isnil(L, -1) ? 0 : -1;
    if (isBox(L, -1)) {
        setPeer(L, -1, 0);
        static_cast<tolua_Box*>(lua_touserdata(L, -1))->pointer = nullptr;
        // If the entry stayed, pushBox would hand the emptied box to a new object at this address.
        lua_pushlightuserdata(L, pointer);
        lua_pushnil(L);
        lua_rawset(L, boxes);
        result = 1;
    }
    lua_settop(L, top);
    return result;
}

// The default box table holds its values weakly; the strong root keeps the box alive until
// tolua_unroot_value.
void tolua_pushusertype_rooted(lua_State* L, void* pointer, const char* type) {
    pushBox(L, pointer, type);
    if (pointer && !lua_isnil(L, -1)) {
        lua_pushvalue(L, -1);
        tolua_root_value(L, pointer);
    }
}

// Pops the value on top and replaces an earlier root for the same pointer.
void tolua_root_value(lua_State* L, void* pointer) {
    pushFast(L, &kValueRootFastKey);
    lua_pushlightuserdata(L, pointer);
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 2);
}

void tolua_unroot_value(lua_State* L, void* pointer) {
    pushFast(L, &kValueRootFastKey);
    lua_pushlightuserdata(L, pointer);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

// Returns 1 only when ownership is newly recorded; an existing record keeps its first metatable,
// which gcEvent checks against the box's class.
int tolua_register_gc(lua_State* L, int lo) {
    lo = absIndex(L, lo);
    if (!isBox(L, lo))
        return 0;
    void* pointer = boxPointer(L, lo);
    lua_getfield(L, LUA_REGISTRYINDEX, kGc);
    const int gc = lua_gettop(L);
    lua_pushlightuserdata(L, pointer);
    lua_rawget(L, gc);
    const bool owned = !lua_isnil(L, -1);
    lua_pop(L, 1);
    int taken = 0;
    if (!owned && lua_getmetatable(L, lo)) {
        lua_pushlightuserdata(L, pointer);
        // Puts the key below the metatable, as lua_rawset expects.
        lua_insert(L, -2);
        lua_rawset(L, gc);
        taken = 1;
    }
    lua_settop(L, gc - 1);
    return taken;
}

// Objects handed to scripts with ownership and no collector are allocated
// with plain `new`; release their storage the matching way, without a destructor.
int tolua_default_collect(lua_State* L) {
    if (isBox(L, 1)) {
        auto* box = static_cast<tolua_Box*>(lua_touserdata(L, 1));
        ::operator delete(box->pointer);
        // Deleting null does nothing, so a second run on this box frees nothing.
        box->pointer = nullptr;
    }
    return 0;
}
