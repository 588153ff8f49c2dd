#include "scripting/HandlerFunctionCache.h"

void HandlerFunctionCache::remember(lua_State* L, int handler) {
    Slot& slot = _slots[slotOf(handler)];
    if (slot.ref != LUA_NOREF)
        luaL_unref(L, LUA_REGISTRYINDEX, slot.ref);
    lua_pushvalue(L, -1);
    slot.ref = luaL_ref(L, LUA_REGISTRYINDEX);
    slot.handler = handler;
}

void HandlerFunctionCache::forget(lua_State* L, int handler) {
    Slot& slot = _slots[slotOf(handler)];
    if (slot.handler != handler || slot.ref == LUA_NOREF)
        return;
    luaL_unref(L, LUA_REGISTRYINDEX, slot.ref);
    slot = Slot{};
}
