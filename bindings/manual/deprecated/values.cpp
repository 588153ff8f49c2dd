// CCPoint, CCRect and CCSize: old value classes whose constructors return
// plain tables ({x, y}, {x, y, width, height}, {width, height}).

#include "bindings/manual/deprecated/support.h"
#include "scripting/conversions/LuaBasicConversions.h"

namespace {

// The value as a table, from `count` numbers in slots 2 and up.
using PushValue = void (*)(lua_State* L, const float* numbers);

void pushPoint(lua_State* L, const float* n) { vec2_to_luaval(L, engine::Vec2(n[0], n[1])); }
void pushRect(lua_State* L, const float* n) { rect_to_luaval(L, engine::Rect(n[0], n[1], n[2], n[3])); }
void pushSize(lua_State* L, const float* n) { size_to_luaval(L, engine::Size(n[0], n[1])); }

// The form with numbers when the arguments fit it, else the empty form,
// else the empty form's error: one constructor under "new", "new_local" and ".call".
int construct(lua_State* L, const char* type, int count, PushValue push) {
    tolua_Error err;
    bool numbers = tolua_isusertable(L, 1, type, 0, &err);
    for (int i = 0; numbers && i < count; ++i)
        numbers = tolua_isnumber(L, 2 + i, 0, &err);
    if (numbers && tolua_isnoobj(L, 2 + count, &err)) {
        float values[4] = {0, 0, 0, 0};
        for (int i = 0; i < count; ++i)
            values[i] = static_cast<float>(tolua_tonumber(L, 2 + i, 0));
        push(L, values);
        return 1;
    }
    if (tolua_isusertable(L, 1, type, 0, &err) && tolua_isnoobj(L, 2, &err)) {
        const float zero[4] = {0, 0, 0, 0};
        push(L, zero);
        return 1;
    }
    return deprecated_argument_error(L, "new", &err);
}

int CCPoint_new(lua_State* L) { return construct(L, "CCPoint", 2, pushPoint); }
int CCRect_new(lua_State* L) { return construct(L, "CCRect", 4, pushRect); }
int CCSize_new(lua_State* L) { return construct(L, "CCSize", 2, pushSize); }

// Runs only for a CCPoint box that a script owns; the cast lets no other
// object become one.
int CCPoint_collect(lua_State* L) {
    delete static_cast<engine::Vec2*>(tolua_tousertype(L, 1, nullptr));
    return 0;
}

void registerValueClass(lua_State* L, const char* type, lua_CFunction collector, lua_CFunction constructor) {
    const luaL_Reg functions[] = {
        {"new", constructor}, {"new_local", constructor}, {".call", constructor}, {nullptr, nullptr}};
    tolua_registerclass(L, type, type, "", collector, -1, functions, nullptr);
}

} // namespace

void deprecated_register_values(lua_State* L) {
    registerValueClass(L, "CCPoint", CCPoint_collect, CCPoint_new);
    registerValueClass(L, "CCRect", nullptr, CCRect_new);
    registerValueClass(L, "CCSize", nullptr, CCSize_new);
}
