// ccexp.TMXLayer:getTileGIDAt gives the tile number and the tile's flag bits
// as two results; the generated scheme has no two-result form.

#include <cstdint>

#include "bindings/generator/binding_support.h"
#include "bindings/manual/manual_support.h"
#include "engine/tilemaps/ExperimentalTMX.h"
#include "lua_engine_experimental_auto.h"
#include "lua_engine_experimental_classes.h"

using engine::experimental::TMXLayer;

int lua_manual_experimental_TMXLayer_getTileGIDAt(lua_State* L) {
    if (!L)
        return 0;
    auto* layer = checkSelf<TMXLayer>(L, 1, "ccexp.TMXLayer:getTileGIDAt");
    const int argc = manual_argc(L);
    engine::Vec2 position;
    if (argc == 1) {
        // A failed conversion returns no results at all, not a pair of nils.
        if (!luaval_to_vec2(L, 2, &position, "ccexp.TMXLayer:getTileGIDAt"))
            return 0;
        const uint32_t gid = layer->getTileGIDAt(position);
        // Goes through int32_t, so a value with the top bit set arrives negative: 0x80000001
        // becomes -2147483647. The form with flags below pushes the number unsigned.
        tolua_pushnumber(L, static_cast<lua_Number>(static_cast<int32_t>(gid)));
        tolua_pushnumber(L, 0);
        return 2;
    }
    if (argc == 2) {
        int given = 0;
        bool ok = luaval_to_vec2(L, 2, &position, "ccexp.TMXLayer:getTileGIDAt");
        // The conversion stands before "&& ok" so that it runs even when the position was bad, and
        // both arguments are checked.
        ok = luaval_to_int32(L, 3, &given, "ccexp.TMXLayer:getTileGIDAt") && ok;
        if (!ok)
            return 0;
        // The script's value is the starting content of flags, which the engine may overwrite; -1
        // goes in as 4294967295 and, if untouched, comes back as -1.
        uint32_t flags = static_cast<uint32_t>(given);
        const uint32_t gid = layer->getTileGIDAt(position, &flags);
        tolua_pushnumber(L, static_cast<lua_Number>(gid));
        tolua_pushnumber(L, static_cast<lua_Number>(static_cast<int32_t>(flags)));
        return 2;
    }
    return binding_wrong_count(L, WrongCount::Method, "ccexp.TMXLayer:getTileGIDAt", argc, 1);
}
