// Module ccexp after the real start-up: the experimental tile maps beside
// the core ones, the two results of getTileGIDAt, and the generated forms.

#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/TextureCache.h"
#include "tests/bindings/function_list_check.h"
#include "lua_engine_experimental_auto.h"
#include "tests/bindings/manual_fixture.h"
#include "scripting/tolua/type_maps.h"

namespace {

// Loads one small map through the experimental classes before each test and leaves it in the
// script globals `map` and `layer`. The search paths and the texture cache are shared by the whole
// process, so SetUp saves the paths before replacing them, and TearDown puts them back and empties
// the cache. Tests then run script rows in order against that map.
class ExperimentalTileMaps : public manual_test::ManualTest {
protected:
    void SetUp() override {
        ManualTest::SetUp();
        auto* files = engine::FileUtils::getInstance();
        _savedPaths = files->getSearchPaths();
        files->setSearchPaths({std::string(VARNOKT_SOURCE_DIR) + "/tests/data/tilemaps/"});
        // Row 0: 1, 2, 3 flipped horizontally; row 1: empty, 5 flipped vertically, 99 (no tileset).
        ASSERT_EQ(run("map = ccexp.TMXTiledMap:create('ortho-base64.tmx'); layer = map:getLayer('ground')"), "");
    }
    void TearDown() override {
        // The script references go first, while L is still usable, so the map is not held by the
        // script when the base class shuts down and the textures are dropped.
        run("map = nil; layer = nil");
        ManualTest::TearDown();
        engine::FileUtils::getInstance()->setSearchPaths(_savedPaths);
        engine::Director::getInstance()->getTextureCache()->removeAllTextures();
    }
    std::vector<std::string> _savedPaths;
};

// `code` may be empty; otherwise it runs first and can set globals for its own expression and for
// later rows.
struct Case {
    const char* code;
    const char* expression;
    const char* expected; // tostring() of the expression
};

TEST_F(ExperimentalTileMaps, ClassesAndTypeMapsAfterStartUp) {
    // The list must agree with 2 classes and 38 functions, none pending, and the generated
    // manifest is handed over for the same check.
    bindings_test::expectModuleMatchesList(L, VARNOKT_SOURCE_DIR "/tests/bindings/data/ccexp_functions.txt",
                                           {/*classes*/ 2, /*functions*/ 38, /*pending*/ 0},
                                           &lua_engine_experimental_manifest());
    // Both modules have classes with these short names, but a bare name can stand for only one of
    // them. It leads to the experimental class.
    EXPECT_EQ(g_typeCast["TMXLayer"], "ccexp.TMXLayer");
    EXPECT_EQ(g_typeCast["TMXTiledMap"], "ccexp.TMXTiledMap");
    EXPECT_EQ(eval("ccexp.TMXLayer ~= cc.TMXLayer and ccexp.TMXTiledMap ~= cc.TMXTiledMap"), "true");
    // The core layer has its own hand-written getTileGIDAt, not the experimental one.
    EXPECT_EQ(
        eval(
            "type(cc.TMXLayer.getTileGIDAt) == 'function' and cc.TMXLayer.getTileGIDAt ~= ccexp.TMXLayer.getTileGIDAt"),
        "true");
}

TEST_F(ExperimentalTileMaps, ScriptsReadAndEditMaps) {
    // The rows edit one map in sequence. Orientation 2 is set for the isometric rows and put back
    // to 0, after which tile (2, 1) is at 2 * 4 = 8 and, in the bottom one of two rows, at y 0.
    // table.concat shows both results of getTileGIDAt: without a second argument the flags read 0
    // even for a flipped tile, while 0 and 7 alike ask for them. The horizontal flag 0x80000000
    // appears as the signed number -2147483648, the vertical one as 1073741824.
    const Case cases[] = {
        {"", "tolua.type(map) .. ' ' .. tolua.type(layer)", "ccexp.TMXTiledMap ccexp.TMXLayer"},
        {"", "tolua.type(cc.TMXTiledMap:create('ortho-base64.tmx'):getLayer('ground'))", "cc.TMXLayer"},
        {"", "map:getLayer('sky')", "nil"},
        {"", "map:getMapSize().width .. 'x' .. map:getTileSize().height .. ' ' .. map:getMapOrientation()", "3x4 0"},
        {"", "map:getProperty('title') .. ' ' .. map:getProperties().level", "test map 3"},
        {"", "map:getPropertiesForGID(2).solid .. ' ' .. tostring(map:getPropertiesForGID(3))", "yes nil"},
        {"", "map:getObjectGroup('things'):getObject('door').target .. ' ' .. #map:getObjectGroups()", "cellar 1"},
        {"", "map:setMapOrientation(2) == map and map:getMapOrientation()", "2"},
        // The layers follow the map: (2, 1) of a 3 x 2 isometric layer of 4 x 4 tiles is at (2 * 3, 2 * -1).
        {"", "layer:getLayerOrientation()", "2"},
        {"p = layer:getPositionAt({x = 2, y = 1})", "p.x .. ',' .. p.y", "6,-2"},
        {"map:setMapOrientation(0)", "layer:getLayerOrientation()", "0"},
        {"", "layer:getLayerName() .. ' ' .. layer:getProperty('depth')", "ground 1"},
        {"", "layer:getLayerSize().width .. 'x' .. layer:getMapTileSize().height", "3x4"},
        {"p = layer:getPositionAt({x = 2, y = 1})", "p.x .. ',' .. p.y", "8,0"},
        {"", "tolua.type(layer:getTileSet()) .. ' ' .. layer:getTileSet():getRectForGID(6).x", "cc.TMXTilesetInfo 4"},
        // getTileGIDAt: the tile number without flags in both forms; the flags second
        {"", "table.concat({layer:getTileGIDAt({x = 0, y = 0})}, ' ')", "1 0"},
        {"", "table.concat({layer:getTileGIDAt({x = 2, y = 0})}, ' ')", "3 0"},
        {"", "table.concat({layer:getTileGIDAt({x = 2, y = 0}, 0)}, ' ')", "3 -2147483648"},
        {"", "table.concat({layer:getTileGIDAt({x = 1, y = 1}, 7)}, ' ')", "5 1073741824"},
        {"", "table.concat({layer:getTileGIDAt({x = 0 / 0, y = 0})}, ' ')", "0 0"}, // NaN is outside
        {"", "select('#', layer:getTileGIDAt('here'))", "0"},
        {"", "select('#', layer:getTileGIDAt({x = 0, y = 0}, 'flags'))", "0"},
        {"", "select(2, pcall(layer.getTileGIDAt, layer))",
         "ccexp.TMXLayer:getTileGIDAt has wrong number of arguments: 0, was expecting 1 \n"},
        {"", "select(2, pcall(layer.getTileGIDAt, 'layer', {x = 0, y = 0}))",
         "invalid 'self' in function 'ccexp.TMXLayer:getTileGIDAt': 'ccexp.TMXLayer' expected, got 'string'"},
        // sprites only when asked for
        {"", "layer:getChildrenCount()", "0"},
        {"s = layer:getTileAt({x = 0, y = 0})", "tolua.type(s) .. ' ' .. layer:getChildrenCount()", "cc.Sprite 1"},
        {"", "layer:getTileAt({x = 0, y = 0}) == s and layer:getTileAt({x = 0, y = 1})", "nil"},
        {"layer:setTileGID(6, {x = 0, y = 0}, 0x40000000)", "s:isFlippedY() and layer:getTileGIDAt({x = 0, y = 0})",
         "6"},
        {"layer:removeTileAt({x = 0, y = 0})", "layer:getChildrenCount() .. ' ' .. layer:getTileGIDAt({x = 0, y = 0})",
         "0 0"},
        {"t = cc.Sprite:create(); layer:setupTileSprite(t, {x = 1, y = 0}, 0x80000002)",
         "t:isFlippedX() and t:getPositionX() .. ',' .. t:getPositionY() .. ' ' .. layer:getChildrenCount()", "4,4 0"},
        {"", "select(2, pcall(layer.setTileGID, layer, 1))",
         "ccexp.TMXLayer:setTileGID has wrong number of arguments: 1, was expecting 2 \n"},
        {"", "select(2, pcall(layer.getTileAt, layer, 'here'))",
         "invalid arguments in function 'lua_engine_experimental_TMXLayer_getTileAt'"},
        {"", "select(2, pcall(ccexp.TMXLayer.new, ccexp.TMXLayer, 1))",
         "ccexp.TMXLayer:TMXLayer has wrong number of arguments: 1, was expecting 0 \n"},
        {"", "tolua.type(ccexp.TMXLayer:new())", "ccexp.TMXLayer"},
        {"", "select(2, pcall(ccexp.TMXTiledMap.create, ccexp.TMXTiledMap))",
         "ccexp.TMXTiledMap:create has wrong number of arguments: 0, was expecting 1\n "},
        {"", "ccexp.TMXTiledMap:create('missing.tmx')", "nil"},
    };
    // Asking for a tile makes its sprite, which raises the child count from 0 to 1, and asking
    // again returns the same one; an empty cell gives nil. Changing the tile also updates that
    // sprite. setupTileSprite only prepares the sprite it is given: 0x80000002 is tile 2 flipped
    // horizontally, placed at 4,4 for cell (1, 0), and the layer still has no children. Where
    // getTileGIDAt follows an 'and' or a '..', Lua keeps just its first result.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code + std::string(" / ") + c.expression);
        // This loop is in the test body, so a failed step ends the test at once and later rows do
        // not run on a half-edited map.
        ASSERT_EQ(run(c.code), "");
        EXPECT_EQ(eval(c.expression), c.expected);
    }
    EXPECT_EQ(lua_gettop(L), 0);
}

} // namespace
