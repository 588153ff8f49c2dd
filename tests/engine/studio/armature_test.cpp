// Armatures read from a three-bone file and stepped by the scheduler: bone
// transforms at known frames against hand-computed ones, movement and frame
// events in order, looping, one-shot movements, blending, the data cache.

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Scheduler.h"
#include "engine/particles/Particles.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/TextureCache.h"
#include "engine/studio/armature/Armature.h"
#include "engine/studio/armature/ArmatureAnimation.h"
#include "engine/studio/armature/ArmatureDataManager.h"
#include "engine/studio/armature/Bone.h"
#include "engine/studio/armature/DisplayManager.h"
#include "tests/engine/engine_test_support.h"

namespace {

using engine::studio::Armature;
using engine::studio::ArmatureDataManager;
using engine::studio::Bone;
using engine::studio::MovementEventType;

// The path is absolute, so the working directory does not matter. The same string is the key for
// removal in the cache test, so both uses must spell it identically.
const std::string kArmatureFile = std::string(VARNOKT_SOURCE_DIR) + "/tests/data/studio/arm.json";
// At scale 1 a step of this length moves a movement on by one of its frames, so the tests can
// count ticks as frames.
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kPi = 3.14159265358979f;

class StudioArmature : public enginetest::EngineTest {
protected:
    // The data must be in the manager before Armature::create looks it up by name. The armature is
    // retained so that it outlives any draining of the pool, and onEnter is called by hand because
    // no scene holds the armature.
    void SetUp() override {
        EngineTest::SetUp();
        ArmatureDataManager::getInstance()->addArmatureFileInfo(kArmatureFile);
        armature = Armature::create("arm");
        ASSERT_NE(armature, nullptr);
        armature->retain();
        armature->onEnter();
        // The event type is written as its number: 0 when a movement starts, 1 when a one-shot
        // movement completes, 2 when a looping one finishes a pass. Renumbering the enumerators
        // would change the expected strings.
        armature->getAnimation()->setMovementEventCallFunc(
            [this](Armature* a, MovementEventType type, const std::string& id) {
                EXPECT_EQ(a, armature);
                journal.push_back("movement " + std::to_string(static_cast<int>(type)) + " " + id);
            });
        // Origin is the frame the event is set on, current the frame the clock had reached when it
        // was sent. They agree at one frame a tick, as in "5 5", and part on a long step, as in "5
        // 10".
        armature->getAnimation()->setFrameEventCallFunc(
            [this](Bone* bone, const std::string& name, int origin, int current) {
                journal.push_back("frame " + bone->getName() + " " + name + " " + std::to_string(origin) + " " +
                                  std::to_string(current));
            });
    }
    // The armature is stopped before its retained reference goes, and the manager with its data is
    // destroyed after the armature built from it. With the instance gone, the next test loads the
    // file anew.
    void TearDown() override {
        armature->onExit();
        armature->cleanup();
        armature->release();
        ArmatureDataManager::destroyInstance();
        EngineTest::TearDown();
    }
    static void tick(int frames, float dt = kFrame) {
        for (int i = 0; i < frames; ++i)
            engine::Director::getInstance()->getScheduler()->update(dt);
    }
    // The bone's origin and its x axis's angle (degrees) in armature space.
    void expectBone(const char* name, float x, float y, float degrees) {
        // The matrix is column-major: elements 12 and 13 are the translation, 0 and 1 the x axis.
        // The angle from atan2 ignores a uniform scale and lies between -180 and 180, so expected
        // angles must be given in that range.
        const engine::Mat4 m = armature->getBone(name)->getNodeToArmatureTransform();
        EXPECT_NEAR(m.m[12], x, 1e-3f) << name;
        EXPECT_NEAR(m.m[13], y, 1e-3f) << name;
        EXPECT_NEAR(std::atan2(m.m[1], m.m[0]) * 180.0f / kPi, degrees, 1e-2f) << name;
    }

    Armature* armature = nullptr;
    std::vector<std::string> journal;
};

TEST_F(StudioArmature, BuildsTheBoneTreeInBindPose) {
    EXPECT_EQ(armature->getBoneDic().size(), 3u);
    EXPECT_EQ(armature->getBone("hand")->getParentBone(), armature->getBone("upper"));
    EXPECT_EQ(armature->getBone("upper")->getParentBone(), armature->getBone("root"));
    EXPECT_EQ(armature->getBone("root")->getParentBone(), nullptr);
    // With nothing turned, offsets add up along the chain: the upper arm sits 20 beyond the root's
    // 10, and the hand 5 beyond that, at 35.
    expectBone("root", 10, 0, 0);
    expectBone("upper", 30, 0, 0);
    expectBone("hand", 35, 0, 0);
    EXPECT_EQ(armature->getBone("upper")->getLocalZOrder(), 2);
    EXPECT_NE(armature->getBone("upper")->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(armature->getBone("hand")->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(armature->getAnimation()->getMovementCount(), 2);
}

TEST_F(StudioArmature, ChildBonesFollowATweenedParentFrameByFrame) {
    armature->getAnimation()->play("wave");
    tick(5); // frame 5 of 10: the upper arm has turned 45 degrees
    const float c = std::cos(kPi / 4), s = std::sin(kPi / 4);
    expectBone("root", 10, 0, 0);
    expectBone("upper", 30, 0, 45);
    // The hand only rides on its parent here: its offset of 5 along the upper arm's x axis turns
    // with the arm, giving about (33.54, 3.54) at 45 degrees.
    expectBone("hand", 30 + 5 * c, 5 * s, 45);
    tick(2); // frame 7: 63 degrees
    expectBone("upper", 30, 0, 63);
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "wave");
}

TEST_F(StudioArmature, ALoopingMovementSendsStartFrameEventsAndLoopCompletes) {
    armature->getAnimation()->play("wave");
    // "wave" is 10 frames long with its event on frame 5. Sixteen ticks pass frame 5, wrap at 10,
    // meet frame 5 again at tick 15 and end on frame 6, at 6 * 9 = 54 degrees.
    tick(16);
    const std::vector<std::string> expected = {"movement 0 wave", "frame hand snap 5 5", "movement 2 wave",
                                               "frame hand snap 5 5"};
    EXPECT_EQ(journal, expected);
    expectBone("upper", 30, 0, 54); // frame 6 of the second pass
}

TEST_F(StudioArmature, FrameEventsSkippedByALongStepStillFireOnceEachInOrder) {
    armature->getAnimation()->play("wave");
    tick(1, 25 * kFrame); // two and a half passes at once
    // The step is worked off pass by pass: 25 = 10 + 10 + 5. In the two full passes the clock is
    // already at 10 when the event is sent, hence "5 10"; the last pass stops on 5 itself, hence
    // "5 5". Each loop event follows the frame event of its own pass.
    const std::vector<std::string> expected = {"movement 0 wave",      "frame hand snap 5 10", "movement 2 wave",
                                               "frame hand snap 5 10", "movement 2 wave",      "frame hand snap 5 5"};
    EXPECT_EQ(journal, expected);
    expectBone("upper", 30, 0, 45);
}

TEST_F(StudioArmature, AOneShotMovementStopsAtItsEndAndCompletes) {
    armature->getAnimation()->play("once");
    // The offset is added to the root's bind position of 10, so 4 gives 14 and 8 gives 18. The
    // movement reaches its end after four ticks; the two beyond that must neither move the bone
    // nor complete it again.
    tick(2);
    expectBone("root", 14, 0, 0); // halfway from offset 0 to 8
    tick(4);
    expectBone("root", 18, 0, 0);
    const std::vector<std::string> expected = {"movement 0 once", "movement 1 once"};
    EXPECT_EQ(journal, expected);
    EXPECT_TRUE(armature->getAnimation()->isComplete());
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "");
}

TEST_F(StudioArmature, ANewMovementBlendsFromTheCurrentPose) {
    armature->getAnimation()->play("wave");
    tick(5); // 45 degrees
    // The second argument is the blend's length in frames. The blend starts from the pose now
    // showing and falls from 45 degrees to the 0 of frame 0 by 11.25 a tick, so it is at 22.5
    // after two.
    armature->getAnimation()->play("wave", 4);
    tick(2); // halfway back to frame 0
    expectBone("upper", 30, 0, 22.5f);
    tick(2); // blended in
    expectBone("upper", 30, 0, 0);
    // The new movement's own clock starts to run only when the blend is over, so this tick brings
    // frame 1 and 9 degrees.
    tick(1);
    expectBone("upper", 30, 0, 9);
}

TEST_F(StudioArmature, SpeedScaleAndGotoControlTheClock) {
    auto* animation = armature->getAnimation();
    animation->play("wave");
    animation->setSpeedScale(2.0f);
    tick(2);
    expectBone("upper", 30, 0, 36);
    // The pose changes within the call, without a tick, and the ticks that follow leave it alone.
    animation->gotoAndPause(5);
    expectBone("upper", 30, 0, 45);
    tick(3);
    expectBone("upper", 30, 0, 45);
    // The speed scale of 2 is still in force, so one tick leads from frame 1 to frame 3, at 27
    // degrees.
    animation->gotoAndPlay(1);
    tick(1);
    expectBone("upper", 30, 0, 27);
}

TEST_F(StudioArmature, ProcessScaleSpeedsTheClockUp) {
    // "wave" turns the upper arm 9 degrees a frame over 10 frames, one frame an update at scale 1.
    const struct {
        float processScale;
        float speedScale;
        int updates;
        // The frame expected is updates * processScale * speedScale, held at 0 for a negative
        // scale: four updates at 0.5 give 2, and one update at 2 and 2 gives 4.
        int frame;
    } cases[] = {
        {1.0f, 1.0f, 6, 6},  {2.0f, 1.0f, 3, 6}, // frame 6 in half the updates
        {0.5f, 1.0f, 4, 2},  {2.0f, 2.0f, 1, 4}, // both scales multiply
        {-1.0f, 1.0f, 3, 0},                     // a backward scale stands still
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.processScale);
        auto* animation = armature->getAnimation();
        animation->play("wave", 0); // no blending from the case before
        // Both scales are set in each case because one armature serves them all and would
        // otherwise carry a value over.
        animation->setProcessScale(c.processScale);
        animation->setSpeedScale(c.speedScale);
        tick(c.updates);
        EXPECT_EQ(animation->getCurrentFrameIndex(), c.frame);
        expectBone("upper", 30, 0, 9.0f * static_cast<float>(c.frame));
        EXPECT_EQ(animation->getProcessScale(), c.processScale);
    }
}

TEST_F(StudioArmature, PlayByIndexAndByListRunsMovementsInTurn) {
    // "once" ends after four frames and "wave" follows without another call. Six ticks leave
    // "wave" too little time to reach frame 5, so its frame event is not expected yet.
    armature->getAnimation()->playWithNames({"once", "wave"}, -1, false);
    tick(6);
    const std::vector<std::string> expected = {"movement 0 once", "movement 1 once", "movement 0 wave"};
    EXPECT_EQ(journal, expected);
    journal.clear();
    armature->getAnimation()->playWithIndex(1);
    tick(1);
    EXPECT_EQ(journal, std::vector<std::string>{"movement 0 once"});
}

TEST_F(StudioArmature, AReplacedCallbackIsSilent) {
    int first = 0, second = 0;
    armature->getAnimation()->setMovementEventCallFunc(
        [&first](Armature*, MovementEventType, const std::string&) { ++first; });
    armature->getAnimation()->setMovementEventCallFunc(
        [&second](Armature*, MovementEventType, const std::string&) { ++second; });
    armature->getAnimation()->play("once");
    // Five ticks outlast the four-frame movement, so the second callback sees its start and its
    // completion. The setter holds a single callback, so SetUp's is displaced as well and the
    // journal stays empty.
    tick(5);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
}

TEST_F(StudioArmature, BoneAtPointFindsTheTopMostDisplay) {
    Bone* upper = armature->getBone("upper");
    // The size is set by hand to make the hit box known: 30 to 40 in x and 0 to 10 in y. (35, 5)
    // and (31, 1) lie inside; (25, 5) is 5 short of the left edge.
    upper->getDisplayRenderNode()->setContentSize(engine::Size(10, 10));
    // The box's pivot is its lower-left corner, at the upper arm's origin (30, 0).
    EXPECT_EQ(armature->getBoneAtPoint(35, 5), upper);
    EXPECT_EQ(armature->getBoneAtPoint(25, 5), nullptr);
    EXPECT_TRUE(upper->getDisplayManager()->containPoint(31, 1));
}

TEST_F(StudioArmature, TheManagerCachesPerFileAndForgetsOnRemoval) {
    auto* manager = ArmatureDataManager::getInstance();
    ASSERT_NE(manager->getArmatureData("arm"), nullptr);
    // This pointer is borrowed from the manager. Its equality after the second load shows that the
    // entry was not replaced; it must not be used once the file has been removed.
    auto* data = manager->getArmatureData("arm");
    manager->addArmatureFileInfo(kArmatureFile); // read once only
    EXPECT_EQ(manager->getArmatureData("arm"), data);
    ASSERT_NE(manager->getTextureData("box"), nullptr);
    EXPECT_EQ(manager->getTextureData("box")->getContourData(0)->vertexList.size(), 3u);
    manager->removeArmatureFileInfo(kArmatureFile);
    EXPECT_EQ(manager->getArmatureData("arm"), nullptr);
    EXPECT_EQ(manager->getAnimationData("arm"), nullptr);
    EXPECT_EQ(manager->getTextureData("box"), nullptr);
    EXPECT_EQ(Armature::create("arm"), nullptr);
}

TEST_F(StudioArmature, AsyncLoadingReportsProgressAtLaterTicks) {
    struct Listener : engine::Ref {
        std::vector<float> progress;
        void onProgress(float share) { progress.push_back(share); }
    };
    auto* listener = new Listener();
    auto* manager = ArmatureDataManager::getInstance();
    // The manager calls through a pointer to a member of Ref. The cast is valid only because the
    // target passed along with it really is a Listener.
    const auto selector = static_cast<engine::studio::SEL_SCHEDULE>(&Listener::onProgress);
    manager->addArmatureFileInfoAsync(kArmatureFile, listener, selector);
    // A file that cannot be read still counts: two requests give shares of 1/2 and 2/2, so code
    // waiting for 1.0 is not left hanging.
    manager->addArmatureFileInfoAsync(kArmatureFile + ".missing", listener, selector);
    EXPECT_TRUE(listener->progress.empty());
    tick(3);
    EXPECT_EQ(listener->progress, (std::vector<float>{0.5f, 1.0f}));
    listener->release();
}

} // namespace

namespace {

class StudioArmatureData : public enginetest::EngineTest {};

// Armature data made by hand: an outer armature whose bone shows an inner
// armature, and a key frame that switches displays.
TEST_F(StudioArmatureData, NestedArmaturesAndDisplaySwitchesFollowTheData) {
    using namespace engine::studio;
    auto* manager = ArmatureDataManager::getInstance();
    // Registers an armature with the single bone "b". A display's index is its place in the list,
    // and displayIndex in a key frame refers to that.
    auto makeArmature = [manager](const std::string& name, const std::vector<DisplayData*>& displays) {
        auto* data = ArmatureData::create();
        data->name = name;
        auto* bone = BoneData::create();
        bone->name = "b";
        for (DisplayData* display : displays)
            bone->addDisplayData(display);
        data->addBoneData(bone);
        manager->addArmatureData(name, data);
    };
    makeArmature("inner", {SpriteDisplayData::create()});
    auto* nested = ArmatureDisplayData::create();
    // The nested armature is linked by name, so "inner" must be registered before the outer
    // armature is created.
    nested->displayName = "inner";
    makeArmature("outer", {nested, SpriteDisplayData::create()});
    auto* animation = AnimationData::create();
    auto* movement = MovementData::create();
    movement->name = "swap";
    movement->duration = 4;
    movement->loop = false;
    auto* frames = MovementBoneData::create();
    frames->name = "b";
    for (int i = 0; i < 2; ++i) {
        auto* frame = FrameData::create();
        frame->frameID = i * 2;
        frame->displayIndex = i; // the nested armature first, then the sprite
        frames->addFrameData(frame);
    }
    movement->addMovementBoneData(frames);
    animation->addMovement(movement);
    manager->addAnimationData("outer", animation);

    Armature* outer = Armature::create("outer");
    ASSERT_NE(outer, nullptr);
    outer->retain();
    outer->onEnter();
    Bone* bone = outer->getBone("b");
    ASSERT_NE(bone->getChildArmature(), nullptr);
    EXPECT_EQ(bone->getChildArmature()->getName(), "inner");
    EXPECT_EQ(bone->getChildArmature()->getParentBone(), bone);
    EXPECT_EQ(bone->getDisplayRenderNode(), bone->getChildArmature());
    EXPECT_EQ(bone->getDisplayRenderNodeType(), CS_DISPLAY_ARMATURE);
    outer->getAnimation()->play("swap");
    for (int i = 0; i < 3; ++i)
        engine::Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
    EXPECT_EQ(bone->getDisplayManager()->getCurrentDisplayIndex(), 1);
    EXPECT_EQ(bone->getDisplayRenderNodeType(), CS_DISPLAY_SPRITE);
    // The child armature belongs to the display now showing, so a switch to the sprite clears it
    // and callers have to ask again.
    EXPECT_EQ(bone->getChildArmature(), nullptr);
    // A display chosen with force is kept against the key frames.
    bone->changeDisplayWithIndex(0, true);
    // The second run crosses the key on frame 2 that asks for index 1; the forced index 0 has to
    // survive it.
    outer->getAnimation()->play("swap");
    for (int i = 0; i < 3; ++i)
        engine::Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
    EXPECT_EQ(bone->getDisplayManager()->getCurrentDisplayIndex(), 0);
    outer->onExit();
    outer->cleanup();
    outer->release();
    ArmatureDataManager::destroyInstance();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

// A particle display is a real particle system under its bone: it emits
// while the armature runs and follows the bone's pose; a description that
// cannot be read keeps its place and draws nothing.
TEST_F(StudioArmatureData, AParticleDisplayEmitsFromItsBone) {
    using namespace engine::studio;
    auto* files = engine::FileUtils::getInstance();
    // FileUtils is shared, so its paths are saved here and put back at the end to keep later tests
    // from searching the particle folder.
    const std::vector<std::string> savedPaths = files->getSearchPaths();
    files->setSearchPaths({std::string(VARNOKT_SOURCE_DIR) + "/tests/data/particles/"});
    auto* data = ArmatureData::create();
    data->name = "sparks";
    const char* names[2][2] = {{"emitter", "fountain.plist"}, {"dud", "missing.plist"}};
    for (const auto& entry : names) {
        auto* bone = BoneData::create();
        bone->name = entry[0];
        // Added to the armature's position of (100, 50), this offset puts the emitter at (140, 70)
        // in the world.
        bone->x = 40.0f;
        bone->y = 20.0f;
        auto* display = ParticleDisplayData::create();
        display->displayName = entry[1];
        bone->addDisplayData(display);
        data->addBoneData(bone);
    }
    ArmatureDataManager::getInstance()->addArmatureData("sparks", data);

    Armature* armature = Armature::create("sparks");
    ASSERT_NE(armature, nullptr);
    armature->retain();
    armature->setPosition(100.0f, 50.0f);
    armature->onEnter();
    Bone* bone = armature->getBone("emitter");
    auto* particles = dynamic_cast<engine::ParticleSystemQuad*>(bone->getDisplayRenderNode());
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(bone->getDisplayRenderNodeType(), CS_DISPLAY_PARTICLE);
    EXPECT_EQ(particles->getParent(), bone);
    EXPECT_EQ(particles->getParticleCount(), 0);
    for (int i = 0; i < 30; ++i) // half a second at 20 particles a second, none older than their life
        engine::Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
    // Thirty steps at 20 particles a second make 10, but the summed steps may fall just short of
    // the last emission, so 9 is accepted too.
    EXPECT_GE(particles->getParticleCount(), 9);
    EXPECT_LE(particles->getParticleCount(), 10);
    const engine::Vec2 origin = particles->convertToWorldSpace(engine::Vec2::ZERO);
    EXPECT_NEAR(origin.x, 140.0f, 1e-3f);
    EXPECT_NEAR(origin.y, 70.0f, 1e-3f);

    engine::Node* dud = armature->getBone("dud")->getDisplayRenderNode();
    ASSERT_NE(dud, nullptr);
    // The render node is not null even here, so callers must check its type before they use it as
    // a particle system.
    EXPECT_EQ(dynamic_cast<engine::ParticleSystem*>(dud), nullptr);

    armature->onExit();
    armature->cleanup();
    armature->release();
    ArmatureDataManager::destroyInstance();
    files->setSearchPaths(savedPaths);
    engine::Director::getInstance()->getTextureCache()->removeAllTextures();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace
