#pragma once
// The stack reads of a bound call without a library call each: the argument
// count, slot 1 as a box, a number argument, and leaving self alone as the
// result. Each of these costs a call through the Lua API (and most of a
// bound call's time) where it is a load or two here.
//
// They read LuaJIT's own layout, that of LuaJIT 2.1 with 64-bit GC
// references (the x86-64 and arm64 default): a state keeps its stack base
// and top as pointers at fixed offsets, a value is 64 bits with its type in
// the top 17 bits (all 17 set or less for a number, which is the double
// itself), a full userdata is a header holding its length ahead of its
// payload. tolua_open compares these reads with the Lua API's answers on a
// set of values once per process (checkDirectSlots); any difference, or
// another build of the library, leaves them off and every read goes through
// the API as before.

#include <atomic>
#include <cstdint>
#include <cstring>

#include <lua.hpp>

namespace tolua_detail {

extern std::atomic<bool> g_directSlots;

namespace luajit_layout {
constexpr std::size_t kBase = 0x20;                   // TValue* base in lua_State
constexpr std::size_t kTop = 0x28;                    // TValue* top
constexpr unsigned kTypeShift = 47;                   // type tag: value >> 47, sign-extended
constexpr std::uint32_t kLastNumberTag = 0xfffffff2u; // tags up to this are doubles
constexpr std::uint32_t kUserdataTag = 0xfffffff3u;
constexpr std::uint64_t kPointerMask = (std::uint64_t{1} << 47) - 1;
constexpr std::size_t kUserdataLength = 0x18;  // uint32 length in the userdata header
constexpr std::size_t kUserdataPayload = 0x30; // header size
} // namespace luajit_layout

// The reads themselves, valid only where the layout was found as above.
namespace direct {

struct Stack {
    const std::uint64_t* base;
    const std::uint64_t* top;
};

[[gnu::always_inline]] inline Stack stackOf(lua_State* L) {
    Stack stack;
    std::memcpy(&stack.base, reinterpret_cast<const char*>(L) + luajit_layout::kBase, sizeof stack.base);
    std::memcpy(&stack.top, reinterpret_cast<const char*>(L) + luajit_layout::kTop, sizeof stack.top);
    return stack;
}

[[gnu::always_inline]] inline std::uint32_t tagOf(std::uint64_t value) {
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(value) >> luajit_layout::kTypeShift);
}

// The slot of a positive index; null past the top.
[[gnu::always_inline]] inline const std::uint64_t* slot(lua_State* L, int idx) {
    const Stack stack = stackOf(L);
    if (idx < 1 || idx > stack.top - stack.base)
        return nullptr;
    return stack.base + (idx - 1);
}

[[gnu::always_inline]] inline int count(lua_State* L) {
    const Stack stack = stackOf(L);
    return static_cast<int>(stack.top - stack.base);
}

[[gnu::always_inline]] inline void* userdata(lua_State* L, int idx, std::size_t size) {
    const std::uint64_t* at = slot(L, idx);
    if (!at || tagOf(*at) != luajit_layout::kUserdataTag)
        return nullptr;
    const char* header = reinterpret_cast<const char*>(*at & luajit_layout::kPointerMask);
    std::uint32_t length;
    std::memcpy(&length, header + luajit_layout::kUserdataLength, sizeof length);
    return length == size ? const_cast<char*>(header + luajit_layout::kUserdataPayload) : nullptr;
}

[[gnu::always_inline]] inline bool number(lua_State* L, int idx, lua_Number* out) {
    const std::uint64_t* at = slot(L, idx);
    if (!at || tagOf(*at) > luajit_layout::kLastNumberTag)
        return false;
    std::memcpy(out, at, sizeof *out);
    return true;
}

// Drops every slot above slot 1, which must be there.
[[gnu::always_inline]] inline void keepSlot1(lua_State* L) {
    const std::uint64_t* top = stackOf(L).base + 1;
    std::memcpy(reinterpret_cast<char*>(L) + luajit_layout::kTop, &top, sizeof top);
}

} // namespace direct

[[gnu::always_inline]] inline bool directSlots() { return g_directSlots.load(std::memory_order_relaxed); }

// lua_gettop.
[[gnu::always_inline]] inline int slotCount(lua_State* L) { return directSlots() ? direct::count(L) : lua_gettop(L); }

// The payload of the value in slot 1 when it is a full userdata of size
// bytes; null otherwise.
[[gnu::always_inline]] inline void* userdataAt1(lua_State* L, std::size_t size) {
    if (directSlots())
        return direct::userdata(L, 1, size);
    // lua_touserdata is null for everything but userdata, and lua_objlen is 0
    // for a light userdata: two calls tell a full userdata's size.
    void* payload = lua_touserdata(L, 1);
    return payload && lua_objlen(L, 1) == size ? payload : nullptr;
}

// The number in slot idx when it holds one (a number, not a numeric
// string); false otherwise, and then the caller asks the API.
[[gnu::always_inline]] inline bool directNumber(lua_State* L, int idx, lua_Number* out) {
    return directSlots() && direct::number(L, idx, out);
}

// lua_settop(L, 1).
[[gnu::always_inline]] inline void keepSlot1Only(lua_State* L) {
    if (directSlots() && direct::count(L) >= 1)
        direct::keepSlot1(L);
    else
        lua_settop(L, 1);
}

// Compares the reads above with the Lua API on values pushed onto L's stack
// (left as it was) and turns them on when all agree. Once per process.
void checkDirectSlots(lua_State* L);

} // namespace tolua_detail
