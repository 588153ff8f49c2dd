// Timeline actions read from a file with a timeline of each frame kind and
// stepped by the scheduler: node values after given frames, event and
// last-frame callbacks, loops, named ranges, speed, inner actions, clones.

#include <string>
#include <vector>

#include "engine/base/Scheduler.h"
#include "engine/sprites/Sprite.h"
#include "engine/studio/timeline/ActionTimeline.h"
#include "engine/studio/timeline/ActionTimelineCache.h"
#include "engine/studio/timeline/ActionTimelineNode.h"
#include "tests/engine/engine_test_support.h"

namespace {

using engine::Node;
using engine::studio::timeline::ActionTimeline;
using engine::studio::timeline::ActionTimelineCache;
using engine::studio::timeline::ActionTimelineData;
using engine::studio::timeline::ActionTimelineNode;

// Runs one action, read from a timeline file, against a small node tree and checks where the nodes
// stand after a given number of scheduler steps. The fixture builds the tree, gives its nodes the
// action tags the timelines look for, and attaches the action without starting it. A test then
// starts playback with gotoFrameAndPlay or play, calls tick to move on, and reads the nodes. Frame
// events and last-frame calls are appended to one journal, so their order can be checked too.
const std::string kTimelineFile = std::string(VARNOKT_SOURCE_DIR) + "/tests/data/studio/timeline.json";

// The action tag travels in the node's user object, which is where the timelines look for it.
Node* tagged(int tag) {
    Node* node = Node::create();
    node->setUserObject(ActionTimelineData::create(tag));
    return node;
}

class StudioTimeline : public enginetest::EngineTest {
protected:
    // Nothing here puts root into a scene, so it is entered by hand, and TearDown has to undo that
    // the same way.
    void SetUp() override {
        EngineTest::SetUp();
        root = Node::create();
        root->retain();
        mover = tagged(1);
        flags = tagged(2);
        sprite = engine::Sprite::create();
        sprite->setUserObject(ActionTimelineData::create(3));
        Node* innerRoot = tagged(9);
        auto* innerAction = ActionTimeline::create();
        innerAction->setDuration(10);
        auto* line = engine::studio::timeline::Timeline::create();
        line->setActionTag(9);
        // The first key keeps its defaults and the second puts x at 10 on frame 10, so the inner
        // root's x equals the inner frame number: x 3 means inner frame 3.
        auto* a = engine::studio::timeline::PositionFrame::create();
        auto* b = engine::studio::timeline::PositionFrame::create();
        b->setFrameIndex(10);
        b->setPosition(engine::Vec2(10, 0));
        line->addFrame(a);
        line->addFrame(b);
        innerAction->addTimeline(line);
        inner = ActionTimelineNode::create(innerRoot, innerAction);
        inner->setUserObject(ActionTimelineData::create(4));
        root->addChild(mover);
        root->addChild(flags);
        root->addChild(sprite);
        root->addChild(inner);
        root->onEnter();
        action = ActionTimelineCache::createAction(kTimelineFile);
        // A failure here skips the test body but TearDown still runs, which works because root is
        // already retained and entered.
        ASSERT_NE(action, nullptr);
        action->setFrameEventCallFunc([this](engine::studio::timeline::Frame* frame) {
            auto* event = dynamic_cast<engine::studio::timeline::EventFrame*>(frame);
            // A frame of another kind leaves a "?", which breaks the exact journal comparisons in
            // the tests.
            journal.push_back(event ? event->getEvent() : "?");
        });
        action->setLastFrameCallFunc([this] { journal.push_back("last"); });
        root->runAction(action);
    }
    // Root leaves and is cleaned up while the fixture still holds its reference; the cache goes
    // afterwards so that no loaded action carries over to the next test.
    void TearDown() override {
        root->onExit();
        root->cleanup();
        root->release();
        ActionTimelineCache::destroyInstance();
        EngineTest::TearDown();
    }
    // One call is one frame at speed 1. It drives the shared scheduler, so a second running
    // action, such as a clone, advances as well.
    static void tick(int frames) {
        for (int i = 0; i < frames; ++i)
            engine::Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
    }

    // The one node the fixture retains; the pointers below stay usable because their nodes are in
    // its tree.
    Node* root = nullptr;
    Node* mover = nullptr;
    Node* flags = nullptr;
    engine::Sprite* sprite = nullptr;
    ActionTimelineNode* inner = nullptr;
    ActionTimeline* action = nullptr;
    std::vector<std::string> journal;
};

TEST_F(StudioTimeline, ReadsEveryKnownTimelineAndTheRanges) {
    EXPECT_EQ(action->getTimelines().size(), 14u); // the unknown property is left out
    EXPECT_EQ(action->getDuration(), 20);
    EXPECT_TRUE(action->IsAnimationInfoExists("outro"));
    EXPECT_EQ(action->getAnimationInfo("outro").startIndex, 10);
    EXPECT_EQ(action->getAnimationInfo("outro").endIndex, 20);
}

// Frame 5 is half way between keys at 0 and 10, so x is 50 on its way to 100. Rotation runs over
// all 20 frames at 4.5 degrees each, hence 22.5 here.
TEST_F(StudioTimeline, TweenFramesInterpolateAndOtherFramesApplyWhenReached) {
    action->gotoFrameAndPlay(0, false);
    tick(5);
    EXPECT_EQ(action->getCurrentFrame(), 5);
    EXPECT_FLOAT_EQ(mover->getPositionX(), 50.0f);
    EXPECT_FLOAT_EQ(mover->getPositionY(), 25.0f);
    EXPECT_FLOAT_EQ(mover->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(mover->getScaleY(), 1.5f);
    EXPECT_FLOAT_EQ(mover->getRotation(), 22.5f);
    EXPECT_FLOAT_EQ(mover->getSkewX(), 5.0f);
    EXPECT_FLOAT_EQ(mover->getSkewY(), 10.0f);
    EXPECT_FLOAT_EQ(flags->getRotationSkewX(), 15.0f);
    EXPECT_FLOAT_EQ(flags->getRotationSkewY(), 30.0f);
    EXPECT_FLOAT_EQ(mover->getAnchorPoint().x, 0.5f);
    EXPECT_FLOAT_EQ(mover->getAnchorPoint().y, 0.25f);
    EXPECT_EQ(mover->getColor(), engine::Color3B(155, 205, 255));
    EXPECT_EQ(mover->getOpacity(), 155);
    EXPECT_FALSE(flags->isVisible());
    // Z order does not blend: it stays 0 at frame 5 and becomes 7 when frame 10 is reached.
    EXPECT_EQ(flags->getLocalZOrder(), 0);
    EXPECT_FLOAT_EQ(inner->getRoot()->getPositionX(), 3.0f); // the inner action paused at its frame 3
    tick(5);
    EXPECT_FLOAT_EQ(mover->getPositionX(), 100.0f);
    EXPECT_EQ(mover->getColor(), engine::Color3B(55, 155, 255));
    EXPECT_EQ(flags->getLocalZOrder(), 7);
    EXPECT_TRUE(inner->getActionTimeline()->isPlaying()); // looping from frame 9
    EXPECT_EQ(journal, std::vector<std::string>{"ping"});
}

TEST_F(StudioTimeline, TheEndFrameCallsLastFrameThenStops) {
    action->gotoFrameAndPlay(0, false);
    // Five ticks more than the 20 frames: the surplus must neither move the frame past 20 nor call
    // the last-frame callback again.
    tick(25);
    EXPECT_EQ(journal, (std::vector<std::string>{"ping", "pong", "last"}));
    EXPECT_FALSE(action->isPlaying());
    EXPECT_EQ(action->getCurrentFrame(), 20);
    EXPECT_FLOAT_EQ(mover->getRotation(), 90.0f);
    EXPECT_TRUE(flags->isVisible());
}

TEST_F(StudioTimeline, ALoopReturnsToTheStartFrame) {
    action->gotoFrameAndPlay(0, true);
    // A pass takes 20 ticks, not 21: the step after frame 20 leads to frame 1, so 25 ticks end on
    // frame 5. The second "ping" shows that events fire again on each pass.
    tick(25);
    EXPECT_EQ(journal, (std::vector<std::string>{"ping", "pong", "last", "ping"}));
    EXPECT_TRUE(action->isPlaying());
    EXPECT_EQ(action->getCurrentFrame(), 5);
    EXPECT_FLOAT_EQ(mover->getPositionX(), 50.0f);
}

TEST_F(StudioTimeline, NamedRangesAndTimeSpeed) {
    action->play("outro", false);
    tick(5);
    EXPECT_EQ(action->getCurrentFrame(), 15);
    EXPECT_FLOAT_EQ(mover->getPositionX(), 100.0f); // past its last key frame
    EXPECT_FLOAT_EQ(mover->getRotation(), 67.5f);
    // Starting at frame 10 jumps over the "ping" event, and an event that is jumped over does not
    // fire.
    EXPECT_EQ(journal, std::vector<std::string>{"pong"});
    // The speed outlasts the jump to frame 0: three ticks at speed 2 give frame 6.
    action->setTimeSpeed(2.0f);
    action->gotoFrameAndPlay(0, false);
    tick(3);
    EXPECT_EQ(action->getCurrentFrame(), 6);
    action->play("nothing", true); // logged, nothing changes
    EXPECT_EQ(action->getCurrentFrame(), 6);
}

TEST_F(StudioTimeline, PauseHoldsTheFrameAndGotoFrameAndPauseJumps) {
    action->gotoFrameAndPlay(0, false);
    tick(2);
    action->pause();
    tick(3);
    EXPECT_EQ(action->getCurrentFrame(), 2);
    // The jump applies the node values at once, before another tick, and leaves the action paused.
    action->gotoFrameAndPause(10);
    EXPECT_FLOAT_EQ(mover->getPositionX(), 100.0f);
    tick(2);
    EXPECT_EQ(action->getCurrentFrame(), 10);
    // Playback goes on from frame 10; the ticks spent paused are not made up for.
    action->resume();
    tick(1);
    EXPECT_EQ(action->getCurrentFrame(), 11);
}

TEST_F(StudioTimeline, TheCacheHandsOutIndependentClones) {
    ActionTimeline* other = ActionTimelineCache::createAction(kTimelineFile);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, action);
    EXPECT_EQ(other->getTimelines().size(), action->getTimelines().size());
    // The timelines are copied along with the action, so two clones can be bound to different
    // trees.
    EXPECT_NE(other->getTimelines().at(0), action->getTimelines().at(0));
    auto* cache = ActionTimelineCache::getInstance();
    // Loading gives the same cached object both times, unlike createAction, which clones it.
    EXPECT_EQ(cache->loadAnimationActionWithFile(kTimelineFile), cache->loadAnimationActionWithFile(kTimelineFile));
    EXPECT_EQ(ActionTimelineCache::createAction("no/such/file.json"), nullptr);
    // The trailing underscore is needed because inline is a keyword.
    const char* inline_ = R"({"format": "varnokt-editor", "version": 1, "kind": "node", "root": {"class": "Node"},
                              "timeline": {"duration": 7}})";
    EXPECT_EQ(cache->loadAnimationActionWithContent("inline.json", inline_)->getDuration(), 7);
    EXPECT_EQ(cache->loadAnimationActionWithContent("broken.json", "{\"timeline\": "), nullptr);
}

TEST_F(StudioTimeline, AClonedActionKeepsItsCallbacks) {
    // The callbacks set in SetUp capture the fixture, so the copy writes to the same journal as
    // the original.
    ActionTimeline* copy = action->clone();
    Node* other = Node::create();
    // This tree has a node for tag 2 alone; timelines with other tags find no target and must not
    // stop playback.
    Node* otherFlags = tagged(2);
    other->addChild(otherFlags);
    other->onEnter();
    other->runAction(copy);
    copy->gotoFrameAndPlay(0, false);
    tick(5);
    EXPECT_EQ(journal, std::vector<std::string>{"ping"}); // only the copy plays
    EXPECT_FALSE(otherFlags->isVisible());
    // This tree is not under root, so TearDown does not reach it and the test takes it down
    // itself.
    other->onExit();
    other->cleanup();
}

} // namespace
