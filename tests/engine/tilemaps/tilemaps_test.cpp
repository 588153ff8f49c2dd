// Tile maps read from the fixtures of tests/data/tilemaps (written by its
// make_tilemaps.py): the same GIDs from every tile-data encoding, flip
// flags, positions per orientation computed by hand, kept tile sprites,
// properties and objects, external tilesets, refused files, and the TGA
// maps of TileMapAtlas.

#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/TextureCache.h"
#include "engine/tilemaps/TMX.h"
#include "engine/tilemaps/TileMapAtlas.h"
#include "tests/engine/engine_test_support.h"

namespace {

using engine::TMXLayer;
using engine::TMXTiledMap;
using engine::Vec2;

// Loads small fixture maps through the engine's tile map classes and compares the results with
// literal expected values; no frame is drawn. The TileMaps fixture swaps the file search path for
// the duration of a test, so the tests name their files without a directory. Checks run at two
// levels: TMXMapInfo gives the parsed data, with flip flags still inside each tile value, while
// TMXTiledMap and its layers answer by cell with GIDs, positions and sprites. H and V are the flag
// bits ORed into the expected raw values.
constexpr uint32_t H = engine::TMX_FLIPPED_HORIZONTALLY;
constexpr uint32_t V = engine::TMX_FLIPPED_VERTICALLY;

class TileMaps : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* files = engine::FileUtils::getInstance();
        _savedPaths = files->getSearchPaths();
        // This replaces the whole list, and FileUtils is a singleton that outlives the test, so
        // the old list has to be saved first and put back in TearDown.
        files->setSearchPaths({std::string(VARNOKT_SOURCE_DIR) + "/tests/data/tilemaps/"});
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setSearchPaths(_savedPaths);
        // Textures loaded by one test are dropped here so that the next one loads its own. The
        // fixture's own clean-up runs before the base class's, the reverse of the order in SetUp.
        engine::Director::getInstance()->getTextureCache()->removeAllTextures();
        EngineTest::TearDown();
    }
    std::vector<std::string> _savedPaths;
};

TEST_F(TileMaps, EveryEncodingGivesTheSameGidsAndFlags) {
    struct Case {
        const char* file;
        int attribs;
    };
    // The compressed variants must report two bits, base64 plus the compression, and the
    // comparison is exact, so an extra or missing bit fails.
    const Case cases[] = {
        {"ortho-xml.tmx", engine::TMX_ATTRIB_NONE},
        {"ortho-csv.tmx", engine::TMX_ATTRIB_CSV},
        {"ortho-base64.tmx", engine::TMX_ATTRIB_BASE64},
        {"ortho-zlib.tmx", engine::TMX_ATTRIB_BASE64 | engine::TMX_ATTRIB_ZLIB},
        {"ortho-gzip.tmx", engine::TMX_ATTRIB_BASE64 | engine::TMX_ATTRIB_GZIP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        engine::TMXMapInfo* info = engine::TMXMapInfo::create(c.file);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->getLayerAttribs(), c.attribs);
        ASSERT_EQ(info->getLayers().size(), 1u);
        // Cells are stored row by row in a map 3 wide, at index x + 3 y: 3 | H at index 2 is cell
        // (2, 0), the 0 at index 3 is (0, 1), and 5 | V at index 4 is (1, 1).
        EXPECT_EQ(info->getLayers().at(0)->_tiles, std::vector<uint32_t>({1, 2, 3 | H, 0, 5 | V, 99}));

        TMXTiledMap* map = TMXTiledMap::create(c.file);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->getMapOrientation(), engine::TMX_ORTHOGONAL);
        EXPECT_EQ(map->getMapSize(), engine::Size(3, 2));
        EXPECT_EQ(map->getTileSize(), engine::Size(4, 4));
        // 3 columns of 4 by 2 rows of 4.
        EXPECT_EQ(map->getContentSize(), engine::Size(12, 8));
        TMXLayer* layer = map->getLayer("ground");
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(map->getLayer("sky"), nullptr);
        // The layer splits the raw value: the GID comes back without its flag bits, and those go
        // to the out parameter. The variable is reused on purpose: reading V alone after H shows
        // that the call overwrites it instead of adding bits.
        uint32_t flags = 0;
        EXPECT_EQ(layer->getTileGIDAt(Vec2(2, 0), &flags), 3u);
        EXPECT_EQ(flags, H);
        EXPECT_EQ(layer->getTileGIDAt(Vec2(1, 1), &flags), 5u);
        EXPECT_EQ(flags, V);
        // An empty cell and a cell outside the map both answer 0, so callers can't tell them apart
        // by GID.
        EXPECT_EQ(layer->getTileGIDAt(Vec2(0, 1)), 0u);
        EXPECT_EQ(layer->getTileGIDAt(Vec2(3, 0)), 0u); // outside
        EXPECT_EQ(layer->getOpacity(), 128);
    }
}

TEST_F(TileMaps, PositionsFollowTheOrientation) {
    struct Case {
        const char* file;
        Vec2 tile;
        Vec2 position;
    };
    // Worked through for the second tile of each map: orthogonal (2, 1) gives x = 2 * 4 = 8 and y
    // = (2 - 1 - 1) * 4 = 0; isometric (2, 1) gives x = 4 * 3 = 12 and y = 2 * -1 = -2. In the
    // hexagonal map rows are 6 apart, so (1, 1) lies at 6 - 6 - 3 = -3. Negative positions are
    // valid results here.
    const Case cases[] = {
        // orthogonal, 4 x 4 tiles, 2 rows: y counts down from the top row
        {"ortho-xml.tmx", Vec2(0, 0), Vec2(0, 4)},
        {"ortho-xml.tmx", Vec2(2, 1), Vec2(8, 0)},
        // isometric, 8 x 4: x = 4 (3 + x - y - 1), y = 2 (4 - x - y - 2)
        {"iso.tmx", Vec2(0, 0), Vec2(8, 4)},
        {"iso.tmx", Vec2(2, 1), Vec2(12, -2)},
        // hexagonal, 8 x 6: columns 6 apart, odd columns 3 lower
        {"hex.tmx", Vec2(0, 0), Vec2(0, 6)},
        {"hex.tmx", Vec2(1, 0), Vec2(6, 3)},
        {"hex.tmx", Vec2(1, 1), Vec2(6, -3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.tile.x) + "," + std::to_string(c.tile.y));
        TMXTiledMap* map = TMXTiledMap::create(c.file);
        ASSERT_NE(map, nullptr);
        TMXLayer* layer = map->getLayer("ground");
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getPositionAt(c.tile), c.position);
    }
    EXPECT_EQ(TMXTiledMap::create("iso.tmx")->getMapOrientation(), engine::TMX_ISOMETRIC);
    EXPECT_EQ(TMXTiledMap::create("hex.tmx")->getMapOrientation(), engine::TMX_HEXAGONAL);
}

TEST_F(TileMaps, TileSpritesAreKeptAndFollowEdits) {
    TMXTiledMap* map = TMXTiledMap::create("ortho-zlib.tmx");
    ASSERT_NE(map, nullptr);
    TMXLayer* layer = map->getLayer("ground");
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->getTexture(), nullptr);

    // Asking for a tile creates its sprite as a child of the layer, and the layer then keeps it.
    // The tests below rely on this pointer staying the sprite of cell (0, 0) until the tile is
    // removed.
    engine::Sprite* first = layer->getTileAt(Vec2(0, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(layer->getTileAt(Vec2(0, 0)), first); // one sprite per tile
    EXPECT_EQ(first->getTextureRect(), engine::Rect(0, 0, 4, 4));
    EXPECT_EQ(first->getPosition(), Vec2(0, 4));
    EXPECT_EQ(first->getParent(), layer);

    engine::Sprite* flipped = layer->getTileAt(Vec2(2, 0));
    ASSERT_NE(flipped, nullptr);
    EXPECT_TRUE(flipped->isFlippedX());
    EXPECT_FALSE(flipped->isFlippedY());
    // The tileset is 4 tiles wide, so GID 3 has index 2: column 2, row 0, which starts at x = 8.
    // The flip changes only the sprite's flags, not its texture rectangle.
    EXPECT_EQ(flipped->getTextureRect(), engine::Rect(8, 0, 4, 4));
    engine::Sprite* second = layer->getTileAt(Vec2(1, 1));
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isFlippedY());
    EXPECT_EQ(second->getTextureRect(), engine::Rect(0, 4, 4, 4)); // GID 5: second row, first column

    EXPECT_EQ(layer->getTileAt(Vec2(0, 1)), nullptr);  // empty
    EXPECT_EQ(layer->getTileAt(Vec2(2, 1)), nullptr);  // GID 99: in no tileset
    EXPECT_EQ(layer->getTileAt(Vec2(-1, 0)), nullptr); // outside

    // The sprite fetched earlier must change in place. GID 7 has index 6, so row 1 and column 2,
    // giving the rectangle at (8, 4), and the flag is stored in the raw value together with the
    // GID.
    layer->setTileGID(7, Vec2(0, 0), engine::kTMXTileHorizontalFlag);
    EXPECT_EQ(layer->getTiles()[0], 7u | H);
    EXPECT_EQ(first->getTextureRect(), engine::Rect(8, 4, 4, 4));
    EXPECT_TRUE(first->isFlippedX());
    // This cell was empty and had no sprite, so the edit only stores the GID; the sprite is made
    // by the getTileAt() call after it.
    layer->setTileGID(4, Vec2(0, 1));
    EXPECT_EQ(layer->getTileGIDAt(Vec2(0, 1)), 4u);
    ASSERT_NE(layer->getTileAt(Vec2(0, 1)), nullptr);

    // Only the difference is checked, so the test doesn't depend on how many sprites were asked
    // for above. After the removal the pointer first isn't used again, as the test holds no
    // reference to it.
    const ssize_t children = layer->getChildrenCount();
    layer->removeTileAt(Vec2(0, 0));
    EXPECT_EQ(layer->getTileGIDAt(Vec2(0, 0)), 0u);
    EXPECT_EQ(layer->getChildrenCount(), children - 1);
    EXPECT_EQ(layer->getTileAt(Vec2(0, 0)), nullptr);
    layer->setTileGID(0, Vec2(1, 1)); // GID 0 empties the tile
    EXPECT_EQ(layer->getTileAt(Vec2(1, 1)), nullptr);

    // A kept sprite removed by someone else is made again on demand.
    engine::Sprite* kept = layer->getTileAt(Vec2(2, 0));
    // This goes past the layer's removeTileAt(), so the GID stays in the map and the cell still
    // counts as filled. The new sprite isn't compared with the old pointer, which may already be
    // freed.
    kept->removeFromParent();
    engine::Sprite* again = layer->getTileAt(Vec2(2, 0));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getParent(), layer);

    // Cell (1, 0) held GID 2 until now. Once the tile data is gone, lookups must answer 0 instead
    // of reading it.
    layer->releaseMap();
    EXPECT_EQ(layer->getTileGIDAt(Vec2(1, 0)), 0u);
}

TEST_F(TileMaps, PropertiesAndObjectsAreRead) {
    TMXTiledMap* map = TMXTiledMap::create("ortho-csv.tmx");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getProperty("title").asString(), "test map");
    EXPECT_TRUE(map->getProperty("nothing").isNull());
    EXPECT_EQ(map->getLayer("ground")->getProperty("depth").asString(), "1");
    // Tile properties are keyed by GID, not by the id within the tileset: with the set starting at
    // 1, id 4 is found under 5.
    const engine::ValueMapIntKey& tiles = map->getTileProperties();
    ASSERT_EQ(tiles.count(2), 1u); // tile id 1 of the set starting at GID 1
    EXPECT_EQ(tiles.at(2).asValueMap().at("solid").asString(), "yes");
    EXPECT_EQ(tiles.at(5).asValueMap().at("kind").asString(), "water");

    engine::TMXObjectGroup* group = map->getObjectGroup("things");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(map->getObjectGroup("nothing"), nullptr);
    EXPECT_EQ(group->getProperty("layer").asString(), "objects");
    EXPECT_EQ(group->getPositionOffset(), Vec2(1, 0));
    ASSERT_EQ(group->getObjects().size(), 2u);
    const engine::ValueMap door = group->getObject("door");
    EXPECT_EQ(door.at("type").asString(), "exit");
    EXPECT_FLOAT_EQ(door.at("x").asFloat(), 5.0f); // 4 plus the group's offset
    // The file measures y downwards from the top of the map, the engine upwards from the bottom,
    // and to the object's lower edge, so its height is subtracted as well.
    EXPECT_FLOAT_EQ(door.at("y").asFloat(), 4.0f); // 8 high map: 8 - 2 - 2
    EXPECT_EQ(door.at("target").asString(), "cellar");
    EXPECT_EQ(group->getObject("fence").at("polylinePoints").asValueVector().size(), 3u);
    // An unknown name gives an empty map, not an error.
    EXPECT_TRUE(group->getObject("nothing").empty());
}

TEST_F(TileMaps, ExternalTilesetsAreReadBesideTheirFile) {
    TMXTiledMap* map = TMXTiledMap::create("external.tmx");
    ASSERT_NE(map, nullptr);
    TMXLayer* layer = map->getLayer("ground");
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->getTileSet(), nullptr);
    const std::string image = layer->getTileSet()->_sourceImage;
    // Only the last 14 characters, the length of the expected ending, are compared, because the
    // start of the path depends on where the sources lie.
    EXPECT_EQ(image.substr(image.size() - 14), "sets/tiles.png");
    EXPECT_NE(layer->getTexture(), nullptr);
    EXPECT_EQ(map->getTileProperties().at(2).asValueMap().at("solid").asString(), "yes");
}

TEST_F(TileMaps, BrokenMapsAreRefused) {
    // The last two entries aren't damaged maps: one names a file that is absent, the other is an
    // image rather than XML.
    const char* const files[] = {"bad-short-base64.tmx",
                                 "bad-truncated-zlib.tmx",
                                 "bad-large-zlib.tmx",
                                 "bad-csv-count.tmx",
                                 "bad-orientation.tmx",
                                 "bad-xml.tmx",
                                 "bad-tileset.tmx",
                                 "missing.tmx",
                                 "tiles.png"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        EXPECT_EQ(TMXTiledMap::create(file), nullptr);
        // The parser has to refuse the file by itself too, not just the map built on top of it.
        EXPECT_EQ(engine::TMXMapInfo::create(file), nullptr);
    }
    EXPECT_EQ(TMXTiledMap::createWithXML(
                  "<map orientation='orthogonal' width='1' height='1' tilewidth='0' tileheight='1'/>", ""),
              nullptr);
    // Differs from the refused document only in its tile width of 1, which ties the refusal to the
    // zero. It also shows that a map with no layers or tilesets is accepted.
    EXPECT_NE(TMXTiledMap::createWithXML(
                  "<map orientation='orthogonal' width='1' height='1' tilewidth='1' tileheight='1'/>", ""),
              nullptr);
}

TEST_F(TileMaps, TgaMapsGiveTheirTiles) {
    // Both files must decode to the same cells, so one set of expectations serves the two.
    for (const char* file : {"map.tga", "map-rle32.tga"}) {
        SCOPED_TRACE(file);
        engine::TileMapAtlas* atlas = engine::TileMapAtlas::create("tiles.png", file, 4, 4);
        ASSERT_NE(atlas, nullptr);
        EXPECT_EQ(atlas->getTileAt(Vec2(0, 0)), engine::Color3B(1, 10, 20));
        EXPECT_EQ(atlas->getTileAt(Vec2(1, 0)), engine::Color3B(0, 0, 0));
        EXPECT_EQ(atlas->getTileAt(Vec2(2, 1)), engine::Color3B(3, 12, 22));
        EXPECT_EQ(atlas->getTileAt(Vec2(3, 0)), engine::Color3B(0, 0, 0)); // outside
        // A cell with red 0 is empty and isn't counted: of the 3 x 2 cells only (1, 0) is, leaving
        // 5. Setting red 7 there below fills it and makes 6.
        EXPECT_EQ(atlas->getItemsToRender(), 5);
        EXPECT_EQ(atlas->getContentSize(), engine::Size(12, 8));
        atlas->setTile(engine::Color3B(7, 0, 0), Vec2(1, 0));
        EXPECT_EQ(atlas->getTileAt(Vec2(1, 0)), engine::Color3B(7, 0, 0));
        EXPECT_EQ(atlas->getItemsToRender(), 6);
        atlas->releaseMap();
        // After the release a lookup gives black, the same answer as for an empty or outside cell.
        EXPECT_EQ(atlas->getTileAt(Vec2(0, 0)), engine::Color3B(0, 0, 0));
    }
    for (const char* file : {"bad-truncated.tga", "bad-rle-overrun.tga", "bad-16bit.tga", "missing.tga"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(engine::TileMapAtlas::create("tiles.png", file, 4, 4), nullptr);
    }
    // Here the map file is good and only the tile image is absent.
    EXPECT_EQ(engine::TileMapAtlas::create("missing.png", "map.tga", 4, 4), nullptr);
}

} // namespace
