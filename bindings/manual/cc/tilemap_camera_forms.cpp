// Tile-map queries and bulk tile replacement, the camera's unprojection,
// the orbit camera's spherical radius and the application's 64-bit iOS query.

#include <cmath>
#include <vector>

#include "bindings/generator/binding_support.h"
#include "bindings/manual/cc/module.h"
#include "bindings/manual/manual_support.h"
#include "engine/3d/Camera.h"
#include "engine/actions/ActionInterval.h"
#include "engine/platform/Application.h"
#include "engine/tilemaps/TMX.h"
#include "lua_engine_cc_classes.h"

namespace {

// A script can meet two different outcomes without properties: nil when the map holds none for the
// id, and no result at all when the argument cannot be read as an integer.
int TMXTiledMap_getPropertiesForGID(lua_State* L) {
    constexpr const char* label = "cc.TMXTiledMap:getPropertiesForGID";
    auto* map = checkSelf<engine::TMXTiledMap>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 1)
        return binding_wrong_count(L, WrongCount::Method, label, argc, 1);
    int gid = 0;
    if (!luaval_to_int32(L, 2, &gid, label))
        return 0;
    const engine::Value properties = map->getPropertiesForGID(gid);
    if (properties.isNull())
        lua_pushnil(L);
    else
        ccvalue_to_luaval(L, properties);
    return 1;
}

// Both forms return two numbers, so a script can unpack them alike. The second argument, when
// given, is the starting value of the flags that the layer receives by address.
int TMXLayer_getTileGIDAt(lua_State* L) {
    constexpr const char* label = "cc.TMXLayer:getTileGIDAt";
    auto* layer = checkSelf<engine::TMXLayer>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 1 && argc != 2)
        return binding_wrong_count(L, WrongCount::Method, label, argc, 1);
    engine::Vec2 position;
    if (!luaval_to_vec2(L, 2, &position, label))
        return 0;
    // The 0 pushed here is a constant: it says that no flags were asked for, not that the tile has
    // none.
    if (argc == 1) {
        lua_pushnumber(L, layer->getTileGIDAt(position));
        lua_pushnumber(L, 0);
        return 2;
    }
    int given = 0;
    if (!luaval_to_int32(L, 3, &given, label))
        return 0;
    // The cast keeps the bit pattern, so a given -1 becomes 4294967295 and comes back as a
    // positive number if the layer leaves it alone.
    auto flags = static_cast<uint32_t>(given);
    const uint32_t gid = layer->getTileGIDAt(position, &flags);
    lua_pushnumber(L, gid);
    lua_pushnumber(L, flags);
    return 2;
}

// The low 32 bits of the truncated number (2^32 + 5 gives 5); 0 for what is no finite number.
uint32_t low32(lua_Number value) {
    // Infinity has to go first, since fmod turns it into NaN, and casting NaN to an integer is
    // undefined.
    if (!std::isfinite(value))
        return 0;
    // fmod keeps the sign of its first operand, so a negative remainder is lifted by 2^32: -1
    // gives 4294967295. The result then lies between 0 and 2^32 - 1, which int64_t holds exactly.
    const lua_Number wrapped = std::fmod(std::trunc(value), 4294967296.0);
    return static_cast<uint32_t>(static_cast<int64_t>(wrapped < 0 ? wrapped + 4294967296.0 : wrapped));
}

// Converts the whole table into a vector before the layer is touched, then returns the layer
// itself so that calls can be chained.
int TMXLayer_setTiles(lua_State* L) {
    constexpr const char* label = "cc.TMXLayer:setTiles";
    auto* layer = checkSelf<engine::TMXLayer>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 1)
        return binding_wrong_count(L, WrongCount::Method, label, argc, 1);
    // A value that is no table counts as length 0 and so gets the same error as an empty table.
    const std::size_t count = lua_istable(L, 2) ? lua_objlen(L, 2) : 0;
    if (count == 0)
        return luaL_error(L, "Table's len equal 0");
    // Width and height are cut to whole numbers before they are multiplied; a layer of 10 by 8
    // takes exactly 80 ids.
    const engine::Size& size = layer->getLayerSize();
    const auto tilesInLayer = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
    // The layer reads one id per tile: any other count is refused before
    // anything is allocated or changed.
    if (count != tilesInLayer)
        return luaL_error(L, "%s: %d tile ids for a layer of %d tiles", label, static_cast<int>(count),
                          static_cast<int>(tilesInLayer));
    std::vector<uint32_t> tiles(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Lua lists start at 1, so entry 1 fills tiles[0].
        lua_rawgeti(L, 2, static_cast<int>(i + 1));
        // An entry that is no number becomes 0 and keeps its place, so later tiles do not shift.
        // Lua also accepts numeric strings here: "12" gives 12.
        tiles[i] = low32(lua_isnumber(L, -1) ? lua_tonumber(L, -1) : 0);
        lua_pop(L, 1);
    }
    layer->setTiles(tiles);
    // Cutting the stack back to slot 1 leaves the layer on top as the single result.
    lua_settop(L, 1);
    return 1;
}

// The argument count picks the overload: one vector, or a viewport size followed by two vectors.
// Any other count is reported as if three were expected.
int Camera_unproject(lua_State* L) {
    constexpr const char* label = "cc.Camera:unproject";
    auto* camera = checkSelf<engine::Camera>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc == 1) {
        engine::Vec3 point;
        // This form reports an unreadable vector as invalid arguments, while the form with three
        // arguments returns without results.
        if (!luaval_to_vec3(L, 2, &point, label))
            return binding_invalid_arguments(L, "lua_engine_Camera_unproject");
        vec3_to_luaval(L, camera->unproject(point));
        return 1;
    }
    if (argc == 3) {
        engine::Size viewport;
        engine::Vec3 source, destination;
        if (!luaval_to_size(L, 2, &viewport, label) || !luaval_to_vec3(L, 3, &source, label) ||
            !luaval_to_vec3(L, 4, &destination, label))
            return 0;
        // The vector read from slot 4 is only the starting content of destination. The engine
        // writes to this local copy, so the script must take the returned vector; the one it
        // passed is not updated.
        camera->unproject(viewport, &source, &destination);
        vec3_to_luaval(L, destination);
        return 1;
    }
    return binding_wrong_count(L, WrongCount::Method, label, argc, 3);
}

// The three numbers are both input and output: the engine gets the addresses of local copies, and
// the script receives whatever these hold afterwards.
int OrbitCamera_sphericalRadius(lua_State* L) {
    constexpr const char* label = "cc.OrbitCamera:sphericalRadius";
    auto* camera = checkSelf<engine::OrbitCamera>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 3)
        return binding_wrong_count(L, WrongCount::Method, label, argc, 3);
    float radius = static_cast<float>(tolua_tonumber(L, 2, 0));
    float zenith = static_cast<float>(tolua_tonumber(L, 3, 0));
    float azimuth = static_cast<float>(tolua_tonumber(L, 4, 0));
    camera->sphericalRadius(&radius, &zenith, &azimuth);
    lua_pushnumber(L, radius);
    lua_pushnumber(L, zenith);
    lua_pushnumber(L, azimuth);
    return 3;
}

// The answer is a constant false. The self check still runs, but its pointer is not needed and is
// dropped.
int Application_isIOS64bit(lua_State* L) {
    constexpr const char* label = "cc.Application:isIOS64bit";
    checkSelf<engine::Application>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 0)
        return binding_wrong_count(L, WrongCount::Method, label, argc, 0);
    lua_pushboolean(L, 0);
    return 1;
}

// Each of these tables ends with a null pair, the usual end mark of a luaL_Reg list; without it a
// reader would run past the array.
const luaL_Reg kTMXTiledMapFunctions[] = {{"getPropertiesForGID", TMXTiledMap_getPropertiesForGID}, {nullptr, nullptr}};
const luaL_Reg kTMXLayerFunctions[] = {
    {"getTileGIDAt", TMXLayer_getTileGIDAt},
    {"setTiles", TMXLayer_setTiles},
    {nullptr, nullptr},
};
const luaL_Reg kCameraFunctions[] = {{"unproject", Camera_unproject}, {nullptr, nullptr}};
const luaL_Reg kOrbitCameraFunctions[] = {{"sphericalRadius", OrbitCamera_sphericalRadius}, {nullptr, nullptr}};
const luaL_Reg kApplicationFunctions[] = {{"isIOS64bit", Application_isIOS64bit}, {nullptr, nullptr}};

} // namespace

// This and the four functions after it extend one class each, pairing a script class name with its
// table above. They return 0 because they leave no result for Lua.
int lua_engine_extendClass_TMXTiledMap(lua_State* L) {
    manual_extend_class(L, "cc.TMXTiledMap", kTMXTiledMapFunctions);
    return 0;
}
int lua_engine_extendClass_TMXLayer(lua_State* L) {
    manual_extend_class(L, "cc.TMXLayer", kTMXLayerFunctions);
    return 0;
}
int lua_engine_extendClass_Camera(lua_State* L) {
    manual_extend_class(L, "cc.Camera", kCameraFunctions);
    return 0;
}
int lua_engine_extendClass_OrbitCamera(lua_State* L) {
    manual_extend_class(L, "cc.OrbitCamera", kOrbitCameraFunctions);
    return 0;
}
int lua_engine_extendClass_Application(lua_State* L) {
    manual_extend_class(L, "cc.Application", kApplicationFunctions);
    return 0;
}
