#include "scripting/HandlerFunctionCache.h"

void HandlerFunctionCache::reserve(lua_State* L) {
    // What luaL_ref would give, without its free-list reads: the refs after
    // the registry's last (refs are never nil, so its length is their end).
    int ref = static_cast<int>(lua_objlen(L, LUA_REGISTRYINDEX));
    for (Slot& slot : _slots) {
        lua_pushboolean(L, 0);
        lua_rawseti(L, LUA_REGISTRYINDEX, ++ref);
        slot = {0, ref, false};
    }
}

void HandlerFunctionCache::remember(lua_State* L, int handler) {
    Slot& slot = _slots[slotOf(handler)];
    if (slot.ref == LUA_NOREF)
        return; // not reserved: never cached
    lua_pushvalue(L, -1);
    lua_rawseti(L, LUA_REGISTRYINDEX, slot.ref);
    slot.handler = handler;
    slot.filled = true;
}

void HandlerFunctionCache::forget(lua_State* L, int handler) {
    Slot& slot = _slots[slotOf(handler)];
    if (!slot.filled || slot.handler != handler)
        return;
    lua_pushboolean(L, 0);
    lua_rawseti(L, LUA_REGISTRYINDEX, slot.ref);
    slot.filled = false;
}
