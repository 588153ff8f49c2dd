// cc.TMXTiledMap:getPropertiesForGID: the tile's properties, nil when it has none.

#include "bindings/generator/binding_support.h"
#include "bindings/manual/manual_support.h"
#include "engine/tilemaps/TMX.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"

// The argument must be readable as a 32-bit integer; otherwise the call ends with no result, which
// a script can tell from the nil pushed for a tile without properties.
int lua_manual_TMXTiledMap_getPropertiesForGID(lua_State* L) {
    constexpr const char* label = "cc.TMXTiledMap:getPropertiesForGID";
    auto* map = checkSelf<engine::TMXTiledMap>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 1)
        return binding_wrong_count(L, WrongCount::Method, label, argc, 1);
    int gid = 0;
    if (!luaval_to_int32(L, 2, &gid, label))
        return 0;
    // Held in a local so that one lookup serves both the null test and the conversion.
    const engine::Value properties = map->getPropertiesForGID(gid);
    if (properties.isNull())
        lua_pushnil(L);
    else
        ccvalue_to_luaval(L, properties);
    return 1;
}
