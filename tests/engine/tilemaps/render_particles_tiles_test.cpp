// Particle systems and tile layers drawn by the renderer into the offscreen
// frame, read back pixel by pixel: where the quads land, their colours, and
// one draw call per system, batch node or layer.

#include <string>
#include <vector>

#include "engine/particles/Particles.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Renderer.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/TextureCache.h"
#include "engine/tilemaps/ExperimentalTMX.h"
#include "engine/tilemaps/TMX.h"
#include "engine/tilemaps/TileMapAtlas.h"
#include "support/gl_frame.h"

namespace {

using engine::Vec2;
using gltest::Rgba;

const Rgba kRed{255, 0, 0, 255}, kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255};

// Three red 8 x 8 particles side by side at (16, 32), (32, 32), (48, 32).
engine::ParticleSystemQuad* threeParticles() {
    engine::ParticleSystemQuad* system = engine::ParticleSystemQuad::createWithTotalParticles(3);
    system->setTexture(gltest::GLFrame::texture(4, 4, [](int, int) { return kWhite; }));
    system->setBlendFunc(engine::BlendFunc::ALPHA_NON_PREMULTIPLIED);
    system->setLife(10.0f);
    system->setStartSize(8.0f);
    system->setEndSize(engine::ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
    system->setStartColor(engine::Color4F(1, 0, 0, 1));
    system->setEndColor(engine::Color4F(1, 0, 0, 1));
    system->setPositionType(static_cast<int>(engine::ParticleSystem::PositionType::GROUPED));
    system->setPosition(32.0f, 32.0f);
    for (float x : {-16.0f, 0.0f, 16.0f}) {
        system->setSourcePosition(Vec2(x, 0.0f));
        system->addParticle();
    }
    return system;
}

class ParticlePixels : public gltest::GLFrame {};

TEST_F(ParticlePixels, LiveParticlesAreTexturedQuadsInOneDrawCall) {
    engine::Director* d = director(64, 64);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(threeParticles());
    drawFrame(scene);
    for (int x : {16, 32, 48}) {
        expectPixel(x, 32, kRed);
        expectPixel(x - 3, 29, kRed);
    }
    expectPixel(24, 32, kBlack); // between two particles
    expectPixel(32, 40, kBlack); // above them
    EXPECT_EQ(d->getRenderer()->getDrawnBatches(), 1);
}

TEST_F(ParticlePixels, ABatchNodeDrawsItsSystemsInOneCall) {
    engine::Director* d = director(64, 64);
    engine::Scene* scene = engine::Scene::create();
    engine::ParticleSystemQuad* left = threeParticles();
    auto* batch = engine::ParticleBatchNode::createWithTexture(left->getTexture());
    batch->setBlendFunc(engine::BlendFunc::ALPHA_NON_PREMULTIPLIED);
    batch->addChild(left);
    engine::ParticleSystemQuad* higher = threeParticles();
    higher->setTexture(left->getTexture());
    higher->setPositionY(48.0f);
    batch->addChild(higher);
    batch->disableParticle(4); // the second system's middle particle
    scene->addChild(batch);
    drawFrame(scene);
    expectPixel(16, 32, kRed);
    expectPixel(48, 48, kRed);
    expectPixel(32, 48, kBlack);
    EXPECT_EQ(d->getRenderer()->getDrawnBatches(), 1);
}

class TilePixels : public gltest::GLFrame {
protected:
    void SetUp() override {
        GLFrame::SetUp();
        auto* files = engine::FileUtils::getInstance();
        _savedPaths = files->getSearchPaths();
        files->setSearchPaths({std::string(VARNOKT_SOURCE_DIR) + "/tests/data/tilemaps/"});
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setSearchPaths(_savedPaths);
        GLFrame::TearDown();
    }
    std::vector<std::string> _savedPaths;
};

TEST_F(TilePixels, ALayerDrawsItsTilesFromTheTileset) {
    engine::Director* d = director(64, 64);
    engine::Scene* scene = engine::Scene::create();
    engine::TMXTiledMap* map = engine::TMXTiledMap::create("ortho-gzip.tmx");
    ASSERT_NE(map, nullptr);
    map->setScale(4.0f); // 4 x 4 tiles become 16 x 16 pixels
    engine::TMXLayer* layer = map->getLayer("ground");
    layer->setOpacity(255);
    scene->addChild(map);
    drawFrame(scene);
    // GID n is filled with red 30 n, green 255 (make_tilemaps.py); the top row is y 16..32.
    expectPixel(8, 24, Rgba{30, 255, 0, 255});
    expectPixel(24, 24, Rgba{60, 255, 0, 255});
    expectPixel(40, 24, Rgba{90, 255, 0, 255}); // flipped: the same colour throughout
    expectPixel(8, 8, kBlack);                  // empty
    expectPixel(24, 8, Rgba{150, 255, 0, 255});
    expectPixel(40, 8, kBlack); // GID 99: in no tileset
    expectPixel(56, 24, kBlack);
    EXPECT_EQ(layer->getTileQuads().size(), 4u);
    EXPECT_EQ(d->getRenderer()->getDrawnBatches(), 1);

    // Edits show in the next frame; a kept tile sprite stands in for its tile.
    layer->setTileGID(8, Vec2(0, 1));
    layer->removeTileAt(Vec2(1, 0));
    ASSERT_NE(layer->getTileAt(Vec2(0, 0)), nullptr);
    drawFrame(scene);
    expectPixel(8, 8, Rgba{240, 255, 0, 255});
    expectPixel(24, 24, kBlack);
    expectPixel(8, 24, Rgba{30, 255, 0, 255});
    EXPECT_EQ(layer->getTileQuads().size(), 3u); // (0, 0) drawn by its sprite
}

TEST_F(TilePixels, ANewMapOrientationLaysTheLayersTilesOutAgain) {
    director(64, 64);
    engine::Scene* scene = engine::Scene::create();
    engine::TMXTiledMap* map = engine::TMXTiledMap::create("ortho-gzip.tmx");
    ASSERT_NE(map, nullptr);
    map->setScale(4.0f);
    engine::TMXLayer* layer = map->getLayer("ground");
    layer->setOpacity(255);
    scene->addChild(map);
    engine::Sprite* kept = layer->getTileAt(Vec2(1, 0));
    ASSERT_NE(kept, nullptr);
    map->setMapOrientation(engine::TMX_STAGGERED);
    EXPECT_EQ(layer->getLayerOrientation(), engine::TMX_STAGGERED);
    drawFrame(scene);
    // Staggered 4 x 4 tiles, 2 rows: row 0 has its corners at y 2, row 1 at
    // y 0 and half a tile to the right. Scaled 4 times: row 0 covers y 8..24,
    // tile (1, 1) x 24..40, y 0..16.
    EXPECT_EQ(kept->getPosition(), Vec2(4, 2));
    expectPixel(8, 28, kBlack);
    expectPixel(8, 20, Rgba{30, 255, 0, 255});
    expectPixel(24, 20, Rgba{60, 255, 0, 255}); // the kept sprite
    expectPixel(44, 20, Rgba{90, 255, 0, 255});
    expectPixel(36, 4, Rgba{150, 255, 0, 255});
    // And back.
    map->setMapOrientation(engine::TMX_ORTHOGONAL);
    drawFrame(scene);
    EXPECT_EQ(kept->getPosition(), Vec2(4, 4));
    expectPixel(8, 24, Rgba{30, 255, 0, 255});
    expectPixel(24, 24, Rgba{60, 255, 0, 255});
    expectPixel(36, 4, kBlack);
}

TEST_F(TilePixels, AnExperimentalLayerDrawsItsTilesAsOneMesh) {
    engine::Director* d = director(64, 64);
    engine::Scene* scene = engine::Scene::create();
    auto* map = engine::experimental::TMXTiledMap::create("ortho-gzip.tmx");
    ASSERT_NE(map, nullptr);
    map->setScale(4.0f);
    engine::experimental::TMXLayer* layer = map->getLayer("ground");
    ASSERT_NE(layer, nullptr);
    layer->setOpacity(255);
    scene->addChild(map);
    drawFrame(scene);
    // The same tiles as the core layer shows (make_tilemaps.py: GID n is red 30 n).
    expectPixel(8, 24, Rgba{30, 255, 0, 255});
    expectPixel(24, 24, Rgba{60, 255, 0, 255});
    expectPixel(40, 24, Rgba{90, 255, 0, 255});
    expectPixel(8, 8, kBlack);
    expectPixel(24, 8, Rgba{150, 255, 0, 255});
    expectPixel(40, 8, kBlack);
    EXPECT_EQ(layer->getTileQuads().size(), 4u);
    EXPECT_EQ(layer->getChildrenCount(), 0); // no sprite until one is asked for
    EXPECT_EQ(d->getRenderer()->getDrawnBatches(), 1);

    // An asked-for tile is drawn by its sprite instead of the mesh; edits show next frame.
    ASSERT_NE(layer->getTileAt(Vec2(0, 0)), nullptr);
    layer->setTileGID(8, Vec2(0, 1));
    layer->removeTileAt(Vec2(1, 0));
    drawFrame(scene);
    expectPixel(8, 24, Rgba{30, 255, 0, 255});
    expectPixel(8, 8, Rgba{240, 255, 0, 255});
    expectPixel(24, 24, kBlack);
    EXPECT_EQ(layer->getTileQuads().size(), 3u);
}

TEST_F(TilePixels, ATgaTileMapDrawsTheCellsItsRedValuesName) {
    engine::Director* d = director(64, 64);
    engine::Scene* scene = engine::Scene::create();
    engine::TileMapAtlas* atlas = engine::TileMapAtlas::create("tiles.png", "map.tga", 4, 4);
    ASSERT_NE(atlas, nullptr);
    atlas->setScale(4.0f);
    scene->addChild(atlas);
    drawFrame(scene);
    // Red n names cell n of the 4 x 2 tile image, filled with red 30 (n + 1).
    expectPixel(8, 8, Rgba{60, 255, 0, 255});
    expectPixel(24, 8, kBlack);
    expectPixel(40, 8, Rgba{90, 255, 0, 255});
    expectPixel(24, 24, Rgba{120, 255, 0, 255});
    expectPixel(56, 8, kBlack);
    EXPECT_EQ(d->getRenderer()->getDrawnBatches(), 1);
}

TEST_F(TilePixels, OnlyTheFirstQuadsToDrawTilesShow) {
    director(64, 64);
    engine::Scene* scene = engine::Scene::create();
    engine::TileMapAtlas* atlas = engine::TileMapAtlas::create("tiles.png", "map.tga", 4, 4);
    ASSERT_NE(atlas, nullptr);
    atlas->setScale(4.0f);
    scene->addChild(atlas);
    // Five tiles, row by row from the bottom: (0, 0) and (2, 0), then all of row 1.
    const int at[5][2] = {{8, 8}, {40, 8}, {8, 24}, {24, 24}, {40, 24}};
    const Rgba colour[5] = {
        {60, 255, 0, 255}, {90, 255, 0, 255}, {120, 255, 0, 255}, {120, 255, 0, 255}, {120, 255, 0, 255}};
    const struct {
        ssize_t quads;
        int shown;
    } cases[] = {{5, 5}, {2, 2}, {4, 4}, {0, 0}, {-1, 0}, {9, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quads);
        atlas->setQuadsToDraw(c.quads);
        drawFrame(scene);
        for (int i = 0; i < 5; ++i)
            expectPixel(at[i][0], at[i][1], i < c.shown ? colour[i] : kBlack);
    }
}

} // namespace
