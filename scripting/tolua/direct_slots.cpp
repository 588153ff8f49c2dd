// Turning the direct stack reads on (see direct_slots.h): only when they
// give the Lua API's answers on every kind of value.
#include "scripting/tolua/direct_slots.h"

#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <mutex>

namespace tolua_detail {

std::atomic<bool> g_directSlots{false};

namespace {

// Userdata sizes the check asks about: around a box's, and none.
constexpr std::size_t kProbedSizes[] = {0, 8, 23, 24, 25, 32};

// The stack's base and top as read must bracket what the API counts, at
// several heights, before anything is read through them: in another layout
// the two words are something else, and they would not move with pushes.
bool countsAgree(lua_State* L) {
    const int top = lua_gettop(L);
    bool agree = true;
    for (int extra = 0; extra < 3 && agree; ++extra) {
        const direct::Stack stack = direct::stackOf(L);
        agree = stack.base && stack.top >= stack.base && direct::count(L) == lua_gettop(L);
        lua_pushnil(L);
    }
    lua_settop(L, top);
    return agree;
}

// Run as a called function, so that its arguments are slots 1..n of its own frame.
int probeSlots(lua_State* L) {
    const int n = lua_gettop(L);
    bool agree = countsAgree(L) && !direct::slot(L, n + 1) && !direct::slot(L, 0);
    // Tags first: nothing is read through a value before its tag checks out.
    for (int i = 1; i <= n && agree; ++i) {
        const std::uint32_t tag = direct::tagOf(*direct::slot(L, i));
        agree = (tag <= luajit_layout::kLastNumberTag) == (lua_type(L, i) == LUA_TNUMBER) &&
                (tag == luajit_layout::kUserdataTag) == (lua_type(L, i) == LUA_TUSERDATA);
    }
    for (int i = 1; i <= n && agree; ++i) {
        lua_Number read = 0;
        if (direct::number(L, i, &read)) {
            const lua_Number api = lua_tonumber(L, i);
            agree = std::memcmp(&read, &api, sizeof read) == 0;
        }
        for (std::size_t size : kProbedSizes) {
            const bool sized = lua_type(L, i) == LUA_TUSERDATA && lua_objlen(L, i) == size;
            agree = agree && direct::userdata(L, i, size) == (sized ? lua_touserdata(L, i) : nullptr);
        }
    }
    if (agree && n >= 1) {
        direct::keepSlot1(L);
        agree = lua_gettop(L) == 1;
    }
    lua_pushboolean(L, agree);
    return lua_gettop(L);
}

// Pushes one value of every kind (numbers of every class, strings that read
// as numbers, userdata of the probed sizes, then a thread); returns how many.
int pushProbeValues(lua_State* L) {
    static char lightTarget;
    const int top = lua_gettop(L);
    lua_pushnil(L);
    lua_pushboolean(L, 0);
    lua_pushboolean(L, 1);
    for (lua_Number number : {0.0, -0.0, 1.5, -1e300, 5e-324, std::numeric_limits<lua_Number>::infinity(),
                              -std::numeric_limits<lua_Number>::infinity(), std::nan("")})
        lua_pushnumber(L, number);
    lua_pushinteger(L, 7);
    lua_pushinteger(L, -3);
    lua_pushliteral(L, "123");
    lua_pushliteral(L, "twenty-four characters..");
    lua_createtable(L, 0, 0);
    lua_pushcfunction(L, probeSlots);
    lua_pushlightuserdata(L, &lightTarget);
    lua_pushlightuserdata(L, nullptr);
    for (std::size_t size : kProbedSizes)
        lua_newuserdata(L, size);
    lua_pushthread(L);
    return lua_gettop(L) - top;
}

// Calls the probe with the values from slot first to the top; true when it
// agreed and left slot 1 as the one result before its verdict.
bool probeAgrees(lua_State* L, int first) {
    const int top = lua_gettop(L);
    lua_pushcfunction(L, probeSlots);
    for (int i = first; i <= top; ++i)
        lua_pushvalue(L, i);
    lua_call(L, top - first + 1, 2);
    const bool agreed = lua_toboolean(L, -1) && lua_rawequal(L, -2, first);
    lua_settop(L, top);
    return agreed;
}

bool directSlotsAgree(lua_State* L) {
    if (sizeof(void*) != 8 || LUAJIT_VERSION_NUM != 20100)
        return false;
    const int top = lua_gettop(L);
    if (!lua_checkstack(L, 80)) // the values, then a copy of each as arguments
        return false;
    const int count = pushProbeValues(L);
    // Once with nil in slot 1, once with userdata there (the last values).
    const bool agree =
        probeAgrees(L, top + 1) && probeAgrees(L, top + count - static_cast<int>(std::size(kProbedSizes)));
    lua_settop(L, top);
    return agree;
}

} // namespace

void checkDirectSlots(lua_State* L) {
    static std::once_flag checked;
    std::call_once(checked, [L] { g_directSlots.store(directSlotsAgree(L), std::memory_order_relaxed); });
}

} // namespace tolua_detail
