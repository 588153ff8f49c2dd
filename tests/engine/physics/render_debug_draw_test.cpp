// Debug drawing read back in pixels: a physics world's shapes as outlines
// coloured by body state, and a skeleton's bones and slots.
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/FileUtils.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "support/gl_frame.h"

namespace {

using gltest::Rgba;

class DebugDrawPixels : public gltest::GLFrame {
protected:
    // True when a pixel within one of (x, y) has the colour: one-pixel lines
    // may land on either side of an edge.
    bool colourNear(int x, int y, Rgba colour) const {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (near(at(x + dx, y + dy), colour, 40))
                    return true;
        return false;
    }
};

const Rgba kDebugRed{255, 0, 0, 255};
const Rgba kDebugBlue{0, 0, 255, 255};
const Rgba kDebugGreen{0, 255, 0, 255};
const Rgba kDebugBlack{0, 0, 0, 255};

TEST_F(DebugDrawPixels, PhysicsShapesAreOutlinedInTheirBodysStateColour) {
    director(64, 64);
    engine::Scene* scene = engine::Scene::createWithPhysics();
    scene->getPhysicsWorld()->setGravity(engine::Vec2(0, 0));
    // A static 16 x 16 box centred at (16, 32): edges at x 8 and 24, y 24 and 40.
    engine::Node* box = engine::Node::create();
    engine::PhysicsBody* boxBody = engine::PhysicsBody::createBox(engine::Size(16, 16));
    boxBody->setDynamic(false);
    box->setPhysicsBody(boxBody);
    box->setPosition(16, 32);
    scene->addChild(box);
    // A dynamic circle of radius 8 at (46, 32).
    engine::Node* ball = engine::Node::create();
    ball->setPhysicsBody(engine::PhysicsBody::createCircle(8));
    ball->setPosition(46, 32);
    scene->addChild(ball);

    drawFrame(scene);
    EXPECT_FALSE(colourNear(8, 32, kDebugBlue)) << "nothing drawn without the mask";

    scene->getPhysicsWorld()->setDebugDrawMask(engine::PhysicsWorld::DEBUGDRAW_ALL);
    drawFrame(scene);
    for (auto [x, y] : {std::pair{8, 32}, {24, 32}, {16, 24}, {16, 40}})
        EXPECT_TRUE(colourNear(x, y, kDebugBlue)) << "box edge at " << x << "," << y;
    expectPixel(16, 32, kDebugBlack); // an outline, not filled
    for (auto [x, y] : {std::pair{38, 32}, {46, 40}, {46, 24}, {54, 32}})
        EXPECT_TRUE(colourNear(x, y, kDebugRed)) << "circle at " << x << "," << y;
    expectPixel(43, 36, kDebugBlack);
    expectPixel(60, 60, kDebugBlack);
}

TEST_F(DebugDrawPixels, SkeletonBonesAreLinesWithJointDotsAndSlotsOutlined) {
    director(64, 64);
    engine::FileUtils::getInstance()->addSearchPath(VARNOKT_SOURCE_DIR "/tests/data/skeleton");
    auto* hero = engine::spine::SkeletonAnimation::createWithFile("hero.json", "hero.atlas");
    ASSERT_NE(hero, nullptr);
    hero->setPosition(20, 20);
    // Regions hidden: only the debug drawing shows.
    for (int slot = 0; slot < 3; ++slot)
        hero->getSkeleton()->setAttachment(slot, "");
    hero->setDebugBonesEnabled(true);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(hero);
    drawFrame(scene);
    // Joints by hand from hero.json: root (20, 20); arm 10 along x, turned
    // upright: (30, 20); hand 5 along the arm: (30, 25); flag 20 up: (20, 40).
    EXPECT_TRUE(colourNear(25, 20, kDebugRed)) << "root to arm";
    EXPECT_TRUE(colourNear(30, 23, kDebugRed)) << "arm to hand";
    EXPECT_TRUE(colourNear(20, 30, kDebugRed)) << "root to flag";
    for (auto [x, y] : {std::pair{20, 20}, {30, 20}, {30, 25}, {20, 40}})
        EXPECT_TRUE(colourNear(x, y, kDebugBlue)) << "joint at " << x << "," << y;
    expectPixel(40, 30, kDebugBlack);
    expectPixel(25, 30, kDebugBlack);

    // Slots: the arm's region outline, upright at x 29-31, y 20-24.
    hero->setDebugBonesEnabled(false);
    hero->setDebugSlotsEnabled(true);
    hero->getSkeleton()->setAttachment(0, "arm");
    hero->getSkeleton()->setAttachment(1, "");
    drawFrame(scene);
    EXPECT_TRUE(colourNear(30, 20, kDebugGreen) || colourNear(30, 24, kDebugGreen));
    expectPixel(20, 40, kDebugBlack); // no bones any more
}

} // namespace
