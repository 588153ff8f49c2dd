#pragma once

#include <array>
#include <lua.hpp>

// Registry refs to the functions of recently called handler ids: a call by
// handler id reaches its function with one registry read instead of two
// table reads. Direct-mapped by id, so it stays small however many ids a
// long game makes. Each slot keeps one registry ref for the state's life
// (false while empty), taken before anything else, so the registry holds them
// in its array part and a read never hashes. Every cached function is also in
// the function map, and an id leaves the cache when it leaves the map
// (toluafix_remove_function_by_refid), so the cache never answers differently
// from the map.
class HandlerFunctionCache {
public:
    // Takes the slots' refs in L's registry: first thing in a new state.
    void reserve(lua_State* L);
    // The registry ref of the id's function; LUA_NOREF when not cached.
    int find(int handler) const {
        const Slot& slot = _slots[slotOf(handler)];
        return slot.filled && slot.handler == handler ? slot.ref : LUA_NOREF;
    }
    // Caches the function on top of L's stack (it stays there) for the id,
    // evicting the id that shared its slot.
    void remember(lua_State* L, int handler);
    // Drops the id, if cached.
    void forget(lua_State* L, int handler);

private:
    struct Slot {
        int handler = 0;
        int ref = LUA_NOREF;
        bool filled = false;
    };
    static constexpr unsigned kSlots = 512;
    static unsigned slotOf(int handler) { return static_cast<unsigned>(handler) % kSlots; }

    std::array<Slot, kSlots> _slots{};
};
