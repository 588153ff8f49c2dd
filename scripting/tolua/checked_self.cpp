#include "scripting/tolua/checked_self.h"

#include <cstdint>

#include "scripting/tolua/tolua.h"
#include "scripting/tolua/tolua_internal.h"

namespace {

// Remembers which box metatables passed the check for which class, so the
// check on every bound call is a pointer compare instead of string lookups.
// Keys are the metatable's address and the class name's address (a literal);
// class metatables live as long as their state, and the cache is emptied
// whenever a class metatable is created or its supers change, which also
// covers a new state reusing the addresses of a closed one.
struct PassedCheck {
    const void* metatable;
    const char* scriptClass;
    unsigned generation; // entries of an older generation are forgotten
};
constexpr std::size_t kCacheSize = 512;
PassedCheck g_passed[kCacheSize];
unsigned g_generation = 1;

std::size_t slotOf(const void* metatable, const char* scriptClass) {
    const auto a = reinterpret_cast<std::uintptr_t>(metatable) >> 4;
    const auto b = reinterpret_cast<std::uintptr_t>(scriptClass);
    return (a ^ (b * 31) ^ (a >> 9)) % kCacheSize;
}

// The label of an error message: the caller's, else "<scriptClass>:<name the
// script called the function by>" (pushed; the error raised next drops it).
const char* labelOf(lua_State* L, const char* scriptClass, const char* functionLabel) {
    if (functionLabel)
        return functionLabel;
    lua_Debug call;
    const char* name = "?";
    if (lua_getstack(L, 0, &call) && lua_getinfo(L, "n", &call) && call.name)
        name = call.name;
    return lua_pushfstring(L, "%s:%s", scriptClass, name);
}

[[noreturn]] void refuse(lua_State* L, const char* scriptClass, const char* functionLabel) {
    const char* label = labelOf(L, scriptClass, functionLabel);
    luaL_error(L, "invalid 'self' in function '%s': '%s' expected, got '%s'", label, scriptClass, tolua_typename(L, 1));
    for (;;) {
    } // luaL_error does not return
}

void* aliveOrRefuse(lua_State* L, const char* scriptClass, const char* functionLabel) {
    void* object = tolua_detail::boxPointer(L, 1);
    if (!object)
        luaL_error(L, "invalid 'self' in function '%s': the object has been destroyed",
                   labelOf(L, scriptClass, functionLabel));
    return object;
}

} // namespace

void tolua_detail::forgetTypeChecks() {
    if (++g_generation == 0) { // wrapped: old entries could look current again
        for (PassedCheck& entry : g_passed)
            entry = PassedCheck{nullptr, nullptr, 0};
        g_generation = 1;
    }
}

void* tolua_checkself(lua_State* L, const char* scriptClass, const char* functionLabel) {
    int selfType = lua_type(L, 1);
    if (selfType == LUA_TTABLE) {
        tolua_detail::replaceObjectTable(L, 1);
        selfType = lua_type(L, 1);
    }
    if (selfType != LUA_TUSERDATA || !lua_getmetatable(L, 1))
        refuse(L, scriptClass, functionLabel);
    const void* metatable = lua_topointer(L, -1);
    lua_pop(L, 1);
    PassedCheck& entry = g_passed[slotOf(metatable, scriptClass)];
    if (entry.metatable == metatable && entry.scriptClass == scriptClass && entry.generation == g_generation)
        return aliveOrRefuse(L, scriptClass, functionLabel);

    if (!tolua_detail::isBox(L, 1) || !usertype_has_type(L, 1, scriptClass))
        refuse(L, scriptClass, functionLabel);
    entry = PassedCheck{metatable, scriptClass, g_generation};
    return aliveOrRefuse(L, scriptClass, functionLabel);
}
