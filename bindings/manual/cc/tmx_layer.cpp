// cc.TMXLayer: getTileGIDAt gives the tile number and its flag bits as two
// results; setTiles replaces every tile of the layer at once.

#include <cmath>
#include <cstdint>
#include <vector>

#include "bindings/generator/binding_support.h"
#include "bindings/manual/manual_support.h"
#include "engine/tilemaps/TMX.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"

namespace {

// The low 32 bits of the truncated number (2^32 + 5 gives 5); 0 for what is no finite number.
uint32_t tileIdLow32(lua_Number value) {
    if (!std::isfinite(value))
        return 0;
    const lua_Number wrapped = std::fmod(std::trunc(value), 4294967296.0);
    return static_cast<uint32_t>(static_cast<int64_t>(wrapped < 0 ? wrapped + 4294967296.0 : wrapped));
}

} // namespace

int lua_manual_TMXLayer_getTileGIDAt(lua_State* L) {
    constexpr const char* label = "cc.TMXLayer:getTileGIDAt";
    auto* layer = checkSelf<engine::TMXLayer>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 1 && argc != 2)
        return binding_wrong_count(L, WrongCount::Method, label, argc, 1);
    engine::Vec2 position;
    if (!luaval_to_vec2(L, 2, &position, label))
        return 0;
    if (argc == 1) {
        lua_pushnumber(L, layer->getTileGIDAt(position));
        lua_pushnumber(L, 0);
        return 2;
    }
    int given = 0;
    if (!luaval_to_int32(L, 3, &given, label))
        return 0;
    auto flags = static_cast<uint32_t>(given);
    const uint32_t gid = layer->getTileGIDAt(position, &flags);
    lua_pushnumber(L, gid);
    lua_pushnumber(L, flags);
    return 2;
}

int lua_manual_TMXLayer_setTiles(lua_State* L) {
    constexpr const char* label = "cc.TMXLayer:setTiles";
    auto* layer = checkSelf<engine::TMXLayer>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 1)
        return binding_wrong_count(L, WrongCount::Method, label, argc, 1);
    const std::size_t count = lua_istable(L, 2) ? lua_objlen(L, 2) : 0;
    if (count == 0)
        return luaL_error(L, "Table's len equal 0");
    const engine::Size& size = layer->getLayerSize();
    const auto tilesInLayer = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
    // The layer reads one id per tile: any other count is refused before
    // anything is allocated or changed.
    if (count != tilesInLayer)
        return luaL_error(L, "%s: %d tile ids for a layer of %d tiles", label, static_cast<int>(count),
                          static_cast<int>(tilesInLayer));
    std::vector<uint32_t> tiles(count);
    for (std::size_t i = 0; i < count; ++i) {
        lua_rawgeti(L, 2, static_cast<int>(i + 1));
        tiles[i] = tileIdLow32(lua_isnumber(L, -1) ? lua_tonumber(L, -1) : 0);
        lua_pop(L, 1);
    }
    layer->setTiles(tiles);
    lua_settop(L, 1);
    return 1;
}
