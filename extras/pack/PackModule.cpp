/*
 * Merges two native functions into Lua's string table.
 */
#include "extras/pack/PackModule.h"

#include "extras/pack/PackFunctions.h"

namespace {

const luaL_Reg kStringFunctions[] = {
    {"pack", pack::packValues},
    {"unpack", pack::unpackValues},
    {nullptr, nullptr},
};

} // namespace

int luaopen_pack(lua_State* L) {
    luaL_register(L, "string", kStringFunctions);
    // luaL_register leaves the table on the stack; popping it keeps the stack balanced.
    lua_pop(L, 1);
    return 0;
}
