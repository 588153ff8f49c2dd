// 3D sprites from model files: meshes and their boxes, skeletons posed by
// Animate3D (hand-computed bone positions), nodes that follow bones, and
// models refused with a log line.

#include <cmath>
#include <memory>

#include "engine/3d/Animate3D.h"
#include "engine/3d/BillBoard.h"
#include "engine/3d/Sprite3D.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "tests/engine/engine_test_support.h"

namespace {

using engine::Vec3;

// Fixture tests load small model files through a search path and advance time by hand, so each
// expected position, weight and duration can be worked out on paper. Sprites that must animate go
// through running(), which enters them and keeps a reference until TearDown; tick() then drives
// the shared scheduler, and bonePosition() poses the skeleton before reading it. The transition
// time is static, so SetUp fixes it at 0.2 s and TearDown sets 0.1 s again. A separate
// parameterized suite feeds broken JSON straight to the parser and looks for the reason in the
// log.
class Sprite3DTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::FileUtils::getInstance()->addSearchPath(VARNOKT_SOURCE_DIR "/tests/data/3d");
        engine::Animate3D::setTransitionTime(0.2f);
    }
    void TearDown() override {
        // Runs even when an ASSERT has left the test early, so sprites are undone here and not in
        // the test bodies. Each step mirrors running(): onExit for onEnter, release for retain,
        // with cleanup in between.
        for (auto* sprite : live) {
            sprite->onExit();
            sprite->cleanup();
            sprite->release();
        }
        engine::Sprite3DCache::destroyInstance();
        engine::Animate3D::setTransitionTime(0.1f);
        EngineTest::TearDown();
    }
    static void tick(float dt) { engine::Director::getInstance()->getScheduler()->update(dt); }
    // A sprite whose actions run (as in a running scene); released at tear-down.
    engine::Sprite3D* running(engine::Sprite3D* sprite) {
        // Null passes straight through, so a test can wrap create() and check the result
        // afterwards.
        if (sprite) {
            sprite->retain();
            sprite->onEnter();
            live.push_back(sprite);
        }
        return sprite;
    }
    std::vector<engine::Sprite3D*> live;
    static Vec3 bonePosition(engine::Sprite3D* sprite, const char* bone) {
        // The pose is brought up to date first; otherwise the matrix could still hold the bones
        // from before the last tick.
        sprite->updateSkeletonPose();
        // Matrices are stored column by column, so elements 12 to 14 are the translation.
        const auto& m = sprite->getSkeleton()->getBoneByName(bone)->getWorldMat().m;
        return Vec3(m[12], m[13], m[14]);
    }
};

void expectSprite3DNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(Sprite3DTest, ObjModelGivesOneMeshPerShapeWithItsAttributesAndBox) {
    auto* sprite = engine::Sprite3D::create("cube.obj");
    ASSERT_NE(sprite, nullptr);
    ASSERT_EQ(sprite->getMeshCount(), 2);
    auto* sides = sprite->getMeshByName("sides");
    ASSERT_NE(sides, nullptr);
    EXPECT_EQ(sides->getMeshVertexAttribCount(), 3); // position, normal, texture coordinate
    EXPECT_EQ(sides->getMeshVertexAttribute(0).size, 3);
    EXPECT_EQ(sides->getMeshVertexAttribute(2).vertexAttrib, engine::kMeshTexCoord);
    // An index past the last attribute must give an empty attribute with size 0.
    EXPECT_EQ(sides->getMeshVertexAttribute(9).size, 0);
    // Three position, three normal and two texture floats: 8 * 4 = 32 bytes.
    EXPECT_EQ(sides->getVertexSizeInBytes(), 32);
    EXPECT_EQ(sides->getIndices().size(), 24u);                      // four quads, six corners each after triangulation
    ASSERT_NE(sides->getTexture(), nullptr);                         // wood.png from the material
    EXPECT_EQ(sprite->getMeshByName("caps")->getTexture(), nullptr); // its material has no picture

    sprite->setPosition(10, 20);
    // The box is read after the move, so it must include the node's position: a 1 x 2 x 3 model at
    // (10, 20) spans (10, 20, 0) to (11, 22, 3).
    const engine::AABB& box = sprite->getAABB();
    expectSprite3DNear(box._min, {10, 20, 0});
    expectSprite3DNear(box._max, {11, 22, 3});
}

TEST_F(Sprite3DTest, AnimationPosesBonesParentFirstAndAttachedNodesFollow) {
    auto* sprite = running(engine::Sprite3D::create("arm.json"));
    ASSERT_NE(sprite, nullptr);
    // At rest the elbow lies 4 out from a shoulder at x = 10, hence 14.
    expectSprite3DNear(bonePosition(sprite, "elbow"), {14, 0, 0});
    auto* raise = engine::Animation3D::create("arm.json", "raise");
    ASSERT_NE(raise, nullptr);
    EXPECT_FLOAT_EQ(raise->getDuration(), 2.0f);
    sprite->setPosition(100, 50);
    auto* hand = sprite->getAttachNode("elbow");
    ASSERT_NE(hand, nullptr);
    // Asking twice for one bone must return the same node, and an unknown bone gives null.
    EXPECT_EQ(sprite->getAttachNode("elbow"), hand);
    EXPECT_EQ(sprite->getAttachNode("tail"), nullptr);

    sprite->runAction(engine::Animate3D::create(raise));
    // A zero step starts the action at time 0, so the next tick counts in full: 1 s of the 2 s
    // animation.
    tick(0);
    tick(1.0f); // halfway: the shoulder has turned 90 degrees about z
    expectSprite3DNear(bonePosition(sprite, "elbow"), {10, 4, 0});
    const auto world = hand->getNodeToWorldTransform();
    // The attached node adds the sprite's position to the bone's: (100 + 10, 50 + 4, 0).
    expectSprite3DNear(Vec3(world.m[12], world.m[13], world.m[14]), {110, 54, 0});
}

TEST_F(Sprite3DTest, ANewAnimationCrossFadesFromTheOneBefore) {
    auto* sprite = running(engine::Sprite3D::create("arm.json"));
    ASSERT_NE(sprite, nullptr);
    auto* raise = engine::Animate3D::create(engine::Animation3D::create("arm.json", "raise"));
    auto* reach = engine::Animate3D::create(engine::Animation3D::create("arm.json", "reach"));
    sprite->runAction(raise);
    tick(0);
    tick(1.0f);
    sprite->runAction(reach);
    tick(0);    // reach starts at t = 0: elbow at rest length 4
    tick(0.1f); // halfway through the 0.2 s fade, reach at 0.1 s (elbow 4.4 out)
    EXPECT_NEAR(raise->getEffectiveWeight(), 0.5f, 1e-4f);
    EXPECT_NEAR(reach->getEffectiveWeight(), 0.5f, 1e-4f);
    // Shoulder: raise at 1.1 s (about 99 degrees) half blended with rest.
    // Elbow: reach half blended with the rest length: 4 + 0.4 * 0.5 = 4.2.
    sprite->updateSkeletonPose();
    const auto* elbow = sprite->getSkeleton()->getBoneByName("elbow");
    EXPECT_NEAR(elbow->getLocalPose().translation.x, 4.2f, 1e-3f);
    // Now 0.3 s into a 0.2 s fade. The old animation is only at 1.3 s of its 2 s, so it is the
    // fade that ends it, not its own length.
    tick(0.2f); // the old animation has faded out and ended
    EXPECT_TRUE(raise->isDone());
    EXPECT_NEAR(reach->getEffectiveWeight(), 1.0f, 1e-4f);
}

TEST_F(Sprite3DTest, SpeedAndFramesSetTheStretchPlayed) {
    auto* raise = engine::Animation3D::create("arm.json");
    ASSERT_NE(raise, nullptr);
    EXPECT_EQ(raise->getName(), "raise"); // the first animation for an empty name
    auto* frames = engine::Animate3D::createWithFrames(raise, 0, 15);
    ASSERT_NE(frames, nullptr);
    // Frames 0 to 15 last 0.5 s, which means 30 frames a second.
    EXPECT_FLOAT_EQ(frames->getDuration(), 0.5f);
    frames->setSpeed(2);
    EXPECT_FLOAT_EQ(frames->getDuration(), 0.25f);
    // Speed shortens the duration, 0.5 / 2 = 0.25, but leaves the original interval alone.
    EXPECT_FLOAT_EQ(frames->getOriginInterval(), 0.5f);
    engine::Animate3D::setTransitionTime(-1);
    // A negative time is ignored, so the 0.2 s from SetUp still stands.
    EXPECT_FLOAT_EQ(engine::Animate3D::getTransitionTime(), 0.2f);
}

TEST_F(Sprite3DTest, CreateAsyncCallsBackOnceAtALaterFrame) {
    int calls = 0;
    // Starts as a non-null marker that is never dereferenced. For the missing model below, this
    // lets the test tell a callback that passed null from one that never ran.
    engine::Sprite3D* got = reinterpret_cast<engine::Sprite3D*>(1);
    engine::Sprite3D::createAsync(
        "cube.obj", [&](engine::Sprite3D* s, void*) { ++calls, got = s; }, nullptr);
    int missing = 0;
    engine::Sprite3D* none = reinterpret_cast<engine::Sprite3D*>(1);
    engine::Sprite3D::createAsync(
        "nope.obj", [&](engine::Sprite3D* s, void*) { ++missing, none = s; }, nullptr);
    // The callback must not run inside createAsync itself, only during a later scheduler update.
    EXPECT_EQ(calls, 0);
    tick(0.016f);
    tick(0.016f);
    EXPECT_EQ(calls, 1);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->getMeshCount(), 2);
    EXPECT_EQ(missing, 1);
    EXPECT_EQ(none, nullptr);
}

struct BadModel {
    const char* name;
    const char* text;
    // A fragment that must appear in the log line, not the whole message.
    const char* reason;
};

class Sprite3DRefuses : public ::testing::TestWithParam<BadModel> {};

TEST_P(Sprite3DRefuses, BrokenModelsWithTheReasonLogged) {
    std::string logged;
    const int sink = engine::addLogSink([&](const std::string& line) { logged += line; });
    // EXPECT rather than ASSERT, because returning here would leave the sink registered with a
    // reference to the dead local string.
    EXPECT_EQ(engine::parseModelJson(GetParam().text, "bad.json"), nullptr);
    engine::removeLogSink(sink);
    EXPECT_NE(logged.find("bad.json"), std::string::npos) << logged;
    EXPECT_NE(logged.find(GetParam().reason), std::string::npos) << logged;
}

// Each entry breaks one rule. For example, IndexOutOfRange has three numbers, so one vertex, and
// index 1 is the first invalid one; UnsortedKeys puts time 0.5 before 0.2.
const BadModel kBadModels[] = {
    {"NotJson", "{", "offset"},
    {"WrongVersion", R"({"version": 2, "meshes": []})", "version"},
    {"NoMeshes", R"({"version": 1})", "missing \"meshes\""},
    {"UnknownAttribute", R"({"version": 1, "meshes": [{"attributes": ["colour"], "vertices": [], "indices": []}]})",
     "unknown attribute"},
    {"PartialVertex", R"({"version": 1, "meshes": [{"attributes": ["position"], "vertices": [1, 2], "indices": []}]})",
     "whole number"},
    {"IndexOutOfRange",
     R"({"version": 1, "meshes": [{"attributes": ["position"], "vertices": [1, 2, 3], "indices": [1]}]})",
     "not a vertex"},
    {"ParentAfterChild", R"({"version": 1, "bones": [{"name": "a", "parent": 1}, {"name": "b"}], "meshes": []})",
     "parent must come before"},
    {"UnknownBone",
     R"({"version": 1, "meshes": [], "animations": [{"name": "x", "duration": 1, "bones": {"ghost": {}}}]})",
     "not a bone"},
    {"UnsortedKeys",
     R"({"version": 1, "bones": [{"name": "a"}], "meshes": [], "animations": [{"name": "x", "duration": 1,
        "bones": {"a": {"translation": [[0.5, 0, 0, 0], [0.2, 1, 1, 1]]}}}]})",
     "sorted"},
    {"ZeroRotation", R"({"version": 1, "bones": [{"name": "a", "rotation": [0, 0, 0, 0]}], "meshes": []})",
     "must not be zero"},
};

// The entry's name becomes the test's suffix, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Model, Sprite3DRefuses, ::testing::ValuesIn(kBadModels),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Sprite3DTest, BillBoardTurnsToTheCameraAfterItMoves) {
    auto* board = engine::BillBoard::create("wood.png");
    ASSERT_NE(board, nullptr);
    board->setAnchorPoint({0, 0});
    board->setPosition3D({0, 0, 0});
    engine::Mat4 camera;
    engine::Mat4::createTranslation(0, 0, 10, &camera);
    board->faceCamera(camera, engine::Mat4());
    const auto facing = [&] {
        // Fetches the transform anew on each call; the first column is the board's x axis and the
        // third its z axis, the way it faces.
        const auto& m = board->getNodeToParentTransform().m;
        return std::make_pair(Vec3(m[0], m[1], m[2]), Vec3(m[8], m[9], m[10]));
    };
    expectSprite3DNear(facing().second, {0, 0, 1});

    engine::Mat4::createTranslation(10, 0, 0, &camera); // the camera walks round to the +x side
    board->faceCamera(camera, engine::Mat4());
    expectSprite3DNear(facing().second, {1, 0, 0});
    // With y still up, x is up cross facing: (0, 1, 0) x (1, 0, 0) = (0, 0, -1).
    expectSprite3DNear(facing().first, {0, 0, -1});

    // Facing the view plane: the board takes the camera's own z axis wherever it stands.
    board->setMode(engine::BillBoard::Mode::VIEW_PLANE_ORIENTED);
    engine::Mat4 turned;
    engine::Mat4::createRotationY(float(M_PI / 2), &turned);
    // Puts the camera at (3, 40, 0), so turning towards its position would point the board almost
    // along +y. Only copying the camera's z axis, turned to +x by the rotation, gives (1, 0, 0).
    turned.m[12] = 3, turned.m[13] = 40;
    board->faceCamera(turned, engine::Mat4());
    expectSprite3DNear(facing().second, {1, 0, 0});
}

TEST_F(Sprite3DTest, MissingModelFilesGiveNil) {
    EXPECT_EQ(engine::Sprite3D::create("nope.obj"), nullptr);
    EXPECT_EQ(engine::Sprite3D::create("nope.json"), nullptr);
    // Here the file exists but has no animation of that name, which must also give null.
    EXPECT_EQ(engine::Animation3D::create("arm.json", "dance"), nullptr);
}

} // namespace
