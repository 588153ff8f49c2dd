// Tile-map bindings seen from scripts: setTileGID's two forms and its
// errors, tables of properties and objects (tile properties keyed by
// strings), the map description without a base, layers found by name, and
// the TGA tile map.

#include <string>
#include <vector>

#include "tests/bindings/bindings_fixture.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/TextureCache.h"

namespace bindings_test {
namespace {

// Runs short Lua scripts against the tile-map bindings and compares what they give back, as text,
// with an expected string. Set-up points the file search at the tile-map test data and loads one
// map into the script globals map and layer. The first test walks a table of cases over those two
// globals, the second mostly builds its own map and layer descriptions, and the third works on a
// tile map read from a TGA image. Search paths and textures belong to shared engine singletons, so
// tear-down puts the paths back and empties the texture cache.
class TileMapBindings : public BindingsTest {
protected:
    void SetUp() override {
        BindingsTest::SetUp();
        auto* files = engine::FileUtils::getInstance();
        _savedPaths = files->getSearchPaths();
        // This replaces the whole list of search paths, so the old one has to be saved first.
        files->setSearchPaths({std::string(VARNOKT_SOURCE_DIR) + "/tests/data/tilemaps/"});
        // A fatal failure here makes the test framework skip the test body, so no case runs
        // without map and layer. TearDown() still runs and restores the paths.
        ASSERT_EQ(run("map = cc.TMXTiledMap:create('ortho-base64.tmx'); layer = map:getLayer('ground')"), "");
    }
    void TearDown() override {
        BindingsTest::TearDown();
        engine::FileUtils::getInstance()->setSearchPaths(_savedPaths);
        engine::Director::getInstance()->getTextureCache()->removeAllTextures();
    }
    std::vector<std::string> _savedPaths;
};

// One row of a table: code is run first as a statement and may be empty, then expression is
// evaluated and its text compared.
struct Case {
    const char* code;
    const char* expression;
    const char* expected; // tostring() of the expression
};

TEST_F(TileMapBindings, ScriptsReadAndEditMaps) {
    // The rows share one map and depend on their order: tile (0, 1) must read as nil before
    // setTileGID fills it, and tile (0, 0) is read before removeTileAt clears it. getPositionAt
    // for column 2, row 1 gives 8,0, so columns are 4 wide and the second row sits at the bottom.
    // Through pcall, select(2, ...) drops the status and keeps the error message.
    const Case cases[] = {
        {"", "tolua.type(map) .. ' ' .. tolua.type(layer)", "cc.TMXTiledMap cc.TMXLayer"},
        {"", "type(layer.getTexture) .. ' ' .. type(layer.setPosition)", "function function"},
        {"", "map:getLayer('sky')", "nil"},
        {"", "map:getMapSize().width .. 'x' .. map:getTileSize().height .. ' ' .. map:getMapOrientation()", "3x4 0"},
        {"", "map:getProperty('title') .. ',' .. tostring(map:getProperty('none'))", "test map,nil"},
        {"", "map:getProperties().level", "3"},
        {"", "layer:getLayerName() .. ' ' .. layer:getProperty('depth')", "ground 1"},
        {"p = layer:getPositionAt({x = 2, y = 1})", "p.x .. ',' .. p.y", "8,0"},
        {"", "tolua.type(layer:getTileAt({x = 0, y = 0}))", "cc.Sprite"},
        {"", "layer:getTileAt({x = 0, y = 1})", "nil"},
        // the two forms of setTileGID
        {"layer:setTileGID(6, {x = 0, y = 1})", "layer:getTileAt({x = 0, y = 1}):isFlippedX()", "false"},
        {"layer:setTileGID(6, {x = 1, y = 0}, 0x40000000)", "layer:getTileAt({x = 1, y = 0}):isFlippedY()", "true"},
        {"", "select(2, pcall(layer.setTileGID, layer, 1))",
         "cc.TMXLayer:setTileGID has wrong number of arguments: 1, was expecting 2 \n"},
        {"", "select(2, pcall(layer.setTileGID, layer, 1, {x = 0, y = 0}, 'flags'))",
         "cc.TMXLayer:setTileGID has wrong number of arguments: 3, was expecting 2 \n"},
        {"", "select(2, pcall(layer.setTileGID, layer, 1, {x = 0, y = 0}, 0, 0))",
         "cc.TMXLayer:setTileGID has wrong number of arguments: 4, was expecting 2 \n"},
        {"layer:removeTileAt({x = 0, y = 0})", "layer:getTileAt({x = 0, y = 0})", "nil"},
        {"", "select(2, pcall(cc.TMXLayer.new, cc.TMXLayer, 1))",
         "cc.TMXLayer:TMXLayer has wrong number of arguments: 1, was expecting 0 \n"},
        {"", "tolua.type(layer:getTileSet()) .. ' ' .. layer:getTileSet():getRectForGID(6).x", "cc.TMXTilesetInfo 4"},
        // objects
        {"g = map:getObjectGroup('things')",
         "g:getGroupName() .. ' ' .. #g:getObjects() .. ' ' .. g:getObject('door').target", "things 2 cellar"},
        {"", "#map:getObjectGroups() .. tostring(map:getObjectGroup('none'))", "1nil"},
        {"g = cc.TMXObjectGroup:new(); g:setObjects({{name = 'a'}, {name = 'b'}})",
         "#g:getObjects() .. g:getObject('b').name", "2b"},
        {"", "next(cc.TMXObjectGroup:new():getProperties())", "nil"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code + std::string(" / ") + c.expression);
        // A failed preparation ends the test, since later rows may build on it; a wrong result
        // below only marks its own row.
        ASSERT_EQ(run(c.code), "");
        EXPECT_EQ(eval(c.expression), c.expected);
    }
    // After all the rows, including those that raise inside pcall, nothing may be left on the Lua
    // stack.
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(TileMapBindings, MapDescriptionsHaveNoBaseAndTilePropertiesStringKeys) {
    // Rows that use info or li create it afresh, so they don't depend on each other. In the
    // setTileProperties row, a table given with the number 5 as key comes back under the string
    // '5', and looking it up by number yields nil.
    const Case cases[] = {
        {"info = cc.TMXMapInfo:new()", "tostring(info.retain) .. ' ' .. tolua.type(info)", "nil cc.TMXMapInfo"},
        {"info = cc.TMXMapInfo:create('ortho-gzip.tmx')",
         "#info:getLayers() .. #info:getTilesets() .. #info:getObjectGroups()", "111"},
        {"info = cc.TMXMapInfo:create('ortho-gzip.tmx')", "info:getLayerAttribs() .. ' ' .. info:getOrientation()",
         "6 0"},
        {"info = cc.TMXMapInfo:create('ortho-gzip.tmx')", "info:getTileProperties()['2'].solid", "yes"},
        {"info = cc.TMXMapInfo:create('ortho-gzip.tmx')", "tostring(info:getTileProperties()[2])", "nil"},
        {"info = cc.TMXMapInfo:new(); info:setTileProperties({[5] = {a = 'x'}})",
         "info:getTileProperties()['5'].a .. ' ' .. tostring(info:getTileProperties()[5])", "x nil"},
        {"", "cc.TMXMapInfo:create('bad-xml.tmx')", "nil"},
        {"info = cc.TMXMapInfo:new()", "info:parseXMLFile('bad-csv-count.tmx')", "false"},
        {"info = cc.TMXMapInfo:new()", "tostring(info:initWithTMXFile('iso.tmx')) .. ' ' .. info:getOrientation()",
         "true 2"},
        {"info = cc.TMXMapInfo:new()", "info:initWithXML('<map/>', '')", "false"},
        {"", "cc.TMXTiledMap:createWithXML('not xml', '')", "nil"},
        {"li = cc.TMXLayerInfo:new(); li:setProperties({z = 2})", "li:getProperties().z", "2"},
        {"info = cc.TMXMapInfo:create('ortho-xml.tmx'); l = cc.TMXLayer:create(info:getTilesets()[1], "
         "info:getLayers()[1], info)",
         "tolua.type(l) .. ' ' .. l:getLayerSize().width", "cc.TMXLayer 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code + std::string(" / ") + c.expression);
        ASSERT_EQ(run(c.code), "");
        EXPECT_EQ(eval(c.expression), c.expected);
    }
}

TEST_F(TileMapBindings, TgaTileMapsAnswerWithColours) {
    ASSERT_EQ(run("a = cc.TileMapAtlas:create('tiles.png', 'map-rle32.tga', 4, 4)"), "");
    EXPECT_EQ(eval("tolua.type(a)"), "cc.TileMapAtlas");
    // A tile is answered as a colour table rather than an id; here only its r and g are checked.
    EXPECT_EQ(eval("a:getTileAt({x = 2, y = 1}).r .. ',' .. a:getTileAt({x = 2, y = 1}).g"), "3,12");
    ASSERT_EQ(run("a:setTile({r = 9, g = 8, b = 7}, {x = 1, y = 0})"), "");
    // Reading the same cell back shows that the table passed to setTile was stored.
    EXPECT_EQ(eval("a:getTileAt({x = 1, y = 0}).b"), "7");
    // A file that can't be loaded makes create return nil instead of raising an error.
    EXPECT_EQ(eval("cc.TileMapAtlas:create('tiles.png', 'bad-truncated.tga', 4, 4)"), "nil");
    EXPECT_EQ(eval("cc.TileMapAtlas:new():initWithTileFile('tiles.png', 'map.tga', 4, 4)"), "true");
}

} // namespace
} // namespace bindings_test
