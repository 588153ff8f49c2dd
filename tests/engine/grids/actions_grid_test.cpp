// Grids and grid actions: the vertex and tile layout of a grid, and what
// each effect does to the vertices of its NodeGrid target as it steps.

#include <cmath>

#include "engine/actions/ActionManager.h"
#include "engine/base/Scheduler.h"
#include "engine/grids/ActionGrid.h"
#include "engine/grids/Grid.h"
#include "engine/grids/NodeGrid.h"
#include "tests/engine/engine_test_support.h"

namespace {

using engine::Size;
using engine::Vec2;
using engine::Vec3;

class GridActions : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        target = engine::NodeGrid::create();
        target->retain();
        target->onEnter();
    }
    void TearDown() override {
        target->onExit();
        target->cleanup();
        target->release();
        EngineTest::TearDown();
    }
    static void tick(int frames, float dt) {
        for (int i = 0; i < frames; ++i)
            engine::Director::getInstance()->getScheduler()->update(dt);
    }
    engine::Grid3D* grid3D() const { return dynamic_cast<engine::Grid3D*>(target->getGrid()); }
    engine::TiledGrid3D* tiled() const { return dynamic_cast<engine::TiledGrid3D*>(target->getGrid()); }
    // Starts the effect and applies its first step (t = 0), then one of dt.
    void start(engine::Action* action, float dt) {
        target->runAction(action);
        tick(1, 0.0f);
        tick(1, dt);
    }

    engine::NodeGrid* target = nullptr;
};

TEST_F(GridActions, GridsLayOutVerticesAndTiles) {
    auto* grid = engine::Grid3D::create(Size(2, 3));
    ASSERT_NE(grid, nullptr);
    grid->setStep(Vec2(10, 20));
    grid->calculateVertexPoints();
    EXPECT_EQ(grid->getVertex(Vec2(2, 3)), Vec3(20, 60, 0));
    EXPECT_EQ(grid->getOriginalVertex(Vec2(1, 2)), Vec3(10, 40, 0));
    EXPECT_EQ(grid->getVertex(Vec2(3, 0)), Vec3::ZERO); // outside the grid
    grid->setVertex(Vec2(1, 1), Vec3(1, 2, 3));
    EXPECT_EQ(grid->getVertex(Vec2(1, 1)), Vec3(1, 2, 3));
    EXPECT_EQ(grid->getOriginalVertex(Vec2(1, 1)), Vec3(10, 20, 0));
    grid->setReuseGrid(1);
    grid->reuse(); // the current shape becomes the one effects start from
    EXPECT_EQ(grid->getOriginalVertex(Vec2(1, 1)), Vec3(1, 2, 3));
    EXPECT_EQ(grid->getReuseGrid(), 0);

    auto* tiles = engine::TiledGrid3D::create(Size(2, 2));
    tiles->setStep(Vec2(5, 5));
    tiles->calculateVertexPoints();
    const engine::Quad3 tile = tiles->getTile(Vec2(1, 1));
    EXPECT_EQ(tile.bl, Vec3(5, 5, 0));
    EXPECT_EQ(tile.tr, Vec3(10, 10, 0));
    EXPECT_EQ(tiles->getTile(Vec2(2, 0)).tr, Vec3::ZERO);
}

TEST_F(GridActions, AnEffectPutsAnActiveGridOnItsTarget) {
    start(engine::Waves3D::create(1, Size(4, 4), 1, 10), 0.25f);
    ASSERT_NE(grid3D(), nullptr);
    EXPECT_TRUE(grid3D()->isActive());
    EXPECT_EQ(grid3D()->getGridSize(), Size(4, 4));
    // z = sin(pi * t * waves * 2 + (x + y) * 0.01) * amplitude, at t = 0.25
    const Vec3 v = grid3D()->getVertex(Vec2(0, 0));
    EXPECT_NEAR(v.z, std::sin(engine::MATH_PI * 0.5f) * 10, 1e-4);
    EXPECT_FLOAT_EQ(v.x, 0);

    // StopGrid takes it out of use; a plain node gets no grid and no crash
    target->runAction(engine::StopGrid::create());
    tick(1, 0.1f);
    EXPECT_FALSE(grid3D()->isActive());
    engine::Node* plain = engine::Node::create();
    plain->onEnter();
    plain->runAction(engine::Waves3D::create(1, Size(2, 2), 1, 10));
    tick(3, 0.5f);
    plain->onExit();
}

TEST_F(GridActions, ReuseGridKeepsTheDeformedShape) {
    start(engine::Waves3D::create(1, Size(2, 2), 1, 10), 0.25f);
    engine::GridBase* first = target->getGrid();
    tick(4, 0.25f);
    target->runAction(engine::ReuseGrid::create(1));
    tick(1, 0.1f);
    EXPECT_EQ(first->getReuseGrid(), 1);
    start(engine::Shaky3D::create(1, Size(2, 2), 0, false), 0.1f);
    EXPECT_EQ(target->getGrid(), first);
    EXPECT_EQ(first->getReuseGrid(), 0);
}

TEST_F(GridActions, FlipAndLensMoveVertices) {
    start(engine::FlipX3D::create(1), 0.5f);
    ASSERT_NE(grid3D(), nullptr);
    const float width = grid3D()->getOriginalVertex(Vec2(1, 1)).x;
    // half way (a quarter turn) the node is edge-on: both edges at the middle
    EXPECT_NEAR(grid3D()->getVertex(Vec2(0, 0)).x, width / 2, 1e-3);
    EXPECT_NEAR(grid3D()->getVertex(Vec2(1, 1)).x, width / 2, 1e-3);

    target->stopAllActions();
    start(engine::Lens3D::create(1, Size(2, 2), Vec2(0, 0), 1000), 0.1f);
    EXPECT_GT(grid3D()->getVertex(Vec2(1, 1)).z, 0);
    EXPECT_FLOAT_EQ(grid3D()->getVertex(Vec2(2, 2)).x, grid3D()->getOriginalVertex(Vec2(2, 2)).x);
}

TEST_F(GridActions, TileEffects) {
    start(engine::TurnOffTiles::create(1, Size(2, 2), 5), 0.5f);
    ASSERT_NE(tiled(), nullptr);
    int off = 0;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            off += tiled()->getTile(Vec2(i, j)).tr == Vec3::ZERO ? 1 : 0;
    EXPECT_EQ(off, 2); // half the tiles at half time

    target->stopAllActions();
    start(engine::JumpTiles3D::create(1, Size(2, 2), 1, 10), 0.25f);
    EXPECT_NEAR(tiled()->getTile(Vec2(0, 0)).bl.z, 10, 1e-4);  // sin(pi / 2) * 10
    EXPECT_NEAR(tiled()->getTile(Vec2(1, 0)).bl.z, -10, 1e-4); // the neighbour in opposite phase

    target->stopAllActions();
    auto* fade = engine::FadeOutTRTiles::create(1, Size(2, 2));
    start(fade, 1.0f);
    // at the end the corner tile is off and the far one shrunk to (2 / 4)^6 of its size
    EXPECT_EQ(tiled()->getTile(Vec2(0, 0)).tr, Vec3::ZERO);
    const engine::Quad3 far = tiled()->getTile(Vec2(1, 1));
    EXPECT_NEAR(far.tr.x - far.bl.x, tiled()->getStep().x * std::pow(0.5f, 6.0f), 1e-4);

    target->stopAllActions();
    auto* shuffle = engine::ShuffleTiles::create(1, Size(3, 1), 7);
    start(shuffle, 1.0f);
    float total = 0;
    for (int i = 0; i < 3; ++i)
        total += shuffle->getDelta(Size(i, 0)).width;
    EXPECT_FLOAT_EQ(total, 0); // a permutation: every tile lands on another's place
}

} // namespace
