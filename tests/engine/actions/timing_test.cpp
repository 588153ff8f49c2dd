// Actions stepped by the director's scheduler: sequences, spawns and repeats
// end at the right frame, instant actions inside a sequence run once, the
// manager survives actions that remove themselves or their target's actions,
// splines pass their points, animations advance frame by frame.

#include <string>
#include <vector>

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Scheduler.h"
#include "engine/drawing/ProgressActions.h"
#include "engine/drawing/ProgressTimer.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"
#include "tests/engine/engine_test_support.h"

namespace {

using engine::FiniteTimeAction;
using engine::Node;
using engine::Vec2;
using engine::Vector;

// Steps actions by hand through the shared director's scheduler and checks what they have done to
// a node after each step. The fixture owns one node that is entered without a scene. Tests build
// actions, run them on that node and advance time with tick, or with the director's main loop in
// one case. Because an action's first step only applies time 0, a 1 s action stepped by 0.5 s
// needs three ticks to end. The action manager belongs to the director and not to the fixture, so
// the node's actions must be gone before the node is.
class ActionTiming : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        node = Node::create();
        // The fixture keeps its own reference for the whole test; the release in TearDown balances
        // it.
        node->retain();
        // Nothing here adds the node to a running scene, so it is entered by hand. Tests that make
        // further nodes do the same before stepping them.
        node->onEnter();
    }
    void TearDown() override {
        node->onExit();
        // Cleanup comes before release so that actions a test left running, such as the endless
        // repeat, are let go while the node still exists.
        node->cleanup();
        node->release();
        EngineTest::TearDown();
    }
    // One scheduler tick per frame; an action's first step applies t = 0.
    static void tick(int frames, float dt) {
        // Updates the scheduler directly, so time advances without a frame being drawn.
        for (int i = 0; i < frames; ++i)
            engine::Director::getInstance()->getScheduler()->update(dt);
    }
    // Turns a braced list into the engine's own Vector. The order is kept, which matters to
    // Sequence, as it plays the parts in that order.
    static Vector<FiniteTimeAction*> list(std::initializer_list<FiniteTimeAction*> actions) {
        Vector<FiniteTimeAction*> out;
        for (FiniteTimeAction* action : actions)
            out.pushBack(action);
        return out;
    }

    Node* node = nullptr;
};

TEST_F(ActionTiming, TheDirectorsManagerRunsBeforeOtherUpdates) {
    engine::Director* director = engine::Director::getInstance();
    ASSERT_NE(director->getActionManager(), nullptr);
    EXPECT_EQ(node->getActionManager(), director->getActionManager());
    // The manager is itself an update target of the scheduler. This is why ticking the scheduler
    // alone is enough to advance actions in the other tests.
    EXPECT_TRUE(director->getScheduler()->isUpdateScheduled(director->getActionManager()));
    node->runAction(engine::MoveBy::create(1, Vec2(4, 0)));
    // Three frames reach the times 0, 0.5 and 1 s, so the move ends exactly on the third.
    director->mainLoop(0.5f);
    director->mainLoop(0.5f);
    director->mainLoop(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTiming, SequenceRunsEachPartInTurnAndEndsAtItsTotal) {
    std::vector<std::string> calls;
    auto* sequence = engine::Sequence::create(
        list({engine::MoveBy::create(1, Vec2(10, 0)), engine::CallFunc::create([&calls] { calls.push_back("call"); }),
              engine::MoveBy::create(1, Vec2(0, 10))}));
    ASSERT_NE(sequence, nullptr);
    // 1 + 0 + 1: the instant call adds no time to the total.
    EXPECT_FLOAT_EQ(sequence->getDuration(), 2);
    node->runAction(sequence);
    // This tick's 0.5 s is not counted, as it is the first step. After the next one 0.5 s has
    // passed, hence x = 5 and no call yet.
    tick(1, 0.5f);
    tick(1, 0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 5);
    EXPECT_TRUE(calls.empty());
    tick(1, 0.5f); // 1 s: the first move is done and the call made
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    EXPECT_EQ(calls.size(), 1u);
    tick(1, 0.5f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 5);
    tick(1, 0.5f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 10);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    EXPECT_EQ(calls.size(), 1u); // the instant action ran once
}

TEST_F(ActionTiming, LongFramesStillFinishEveryPart) {
    node->runAction(engine::Sequence::create(
        list({engine::MoveBy::create(0.5f, Vec2(10, 0)), engine::MoveBy::create(0.5f, Vec2(0, 10))})));
    // Uses up the first step, so the long frame that follows starts at time 0. In that one frame
    // the sequence has to bring the first move to its end before it runs the second, or x would
    // stop short of 10.
    tick(1, 0.1f);
    tick(1, 5.0f); // one frame far past the end
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    EXPECT_FLOAT_EQ(node->getPositionY(), 10);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTiming, SpawnRunsTogetherForTheLongerDuration) {
    auto* spawn =
        engine::Spawn::create(list({engine::MoveBy::create(1, Vec2(10, 0)), engine::RotateBy::create(0.5f, 90.0f)}));
    // The spawn lasts as long as its longest part, so the 0.5 s rotation waits out the rest.
    EXPECT_FLOAT_EQ(spawn->getDuration(), 1);
    node->runAction(spawn);
    // At 0.5 s the rotation is complete at 90 while the move is only halfway.
    tick(2, 0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 5);
    EXPECT_FLOAT_EQ(node->getRotationSkewX(), 90);
    tick(1, 0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTiming, RepeatOfASequenceAndRepeatForeverCarryOvershoot) {
    auto* back = engine::Sequence::create(
        list({engine::MoveBy::create(0.5f, Vec2(10, 0)), engine::MoveBy::create(0.5f, Vec2(-10, 0))}));
    auto* repeat = engine::Repeat::create(back, 3);
    EXPECT_FLOAT_EQ(repeat->getDuration(), 3);
    node->runAction(repeat);
    tick(1, 0.25f);
    // Twelve ticks so far make 11 * 0.25 = 2.75 s, as the first counts for nothing. The thirteenth
    // reaches 3 s and ends the repeat. The repeat pointer is read only before that tick, while the
    // manager still holds the action.
    tick(11, 0.25f);
    EXPECT_FALSE(repeat->isDone());
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    tick(1, 0.25f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);

    // 0.75 s into a 0.5 s loop is 0.25 s into the second round
    node->runAction(engine::RepeatForever::create(engine::MoveBy::create(0.5f, Vec2(8, 0))));
    tick(1, 0.0f);
    tick(1, 0.75f);
    // One whole round gives 8 and half of the second gives 4. Dropping the 0.25 s overshoot would
    // leave the node at 8.
    EXPECT_FLOAT_EQ(node->getPositionX(), 12);
    tick(10, 0.5f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
}

// Three loops of a 1 s move by 30, each ending with a call: one long step
// lands where the move says (30 per second) and ends every loop it crosses once.
TEST_F(ActionTiming, ARepeatSteppedAcrossLoopBoundariesLandsWhereItsInnerActionSays) {
    struct Case {
        // The length of the single long step. For 2.25 s the move gives 2.25 * 30 = 67.5 and two
        // loop ends are crossed; at exactly 3 s the third loop's call must be made as well.
        float seconds;
        float x;
        int loopsEnded;
    } cases[] = {{0.5f, 15, 0}, {1.5f, 45, 1}, {2.25f, 67.5f, 2}, {2.75f, 82.5f, 2}, {3.0f, 90, 3}};
    for (const Case& c : cases) {
        // MoveBy works from the current position, so each case has to start at the origin again.
        node->setPosition(Vec2(0, 0));
        int calls = 0;
        auto* loop = engine::Sequence::create(
            list({engine::MoveBy::create(1.0f, Vec2(30, 0)), engine::CallFunc::create([&calls] { ++calls; })}));
        node->runAction(engine::Repeat::create(loop, 3));
        // An empty tick takes the first step, so the next one covers the case's full time.
        tick(1, 0.0f);
        tick(1, c.seconds);
        EXPECT_NEAR(node->getPositionX(), c.x, 1e-3) << c.seconds;
        EXPECT_EQ(calls, c.loopsEnded) << c.seconds;
        // Cases shorter than 3 s leave the repeat running with a lambda that refers to calls, so
        // it has to be stopped before calls goes out of scope.
        node->stopAllActions();
    }
}

TEST_F(ActionTiming, RepeatedInstantActionRunsItsTimesAtOnce) {
    int calls = 0;
    node->runAction(engine::Repeat::create(engine::CallFunc::create([&calls] { ++calls; }), 3));
    // With no duration to spread them over, all three calls fall into this first step and the
    // repeat is finished with it.
    tick(1, 0.1f);
    EXPECT_EQ(calls, 3);
    tick(3, 0.1f);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTiming, ActionsMayStopActionsFromInsideTheirStep) {
    Node* other = Node::create();
    other->onEnter();
    // Started first, so it has already been stepped in this frame when the next action removes it
    // along with itself.
    auto* longMove = engine::MoveBy::create(1, Vec2(10, 0));
    longMove->setTag(3);
    node->runAction(longMove);
    // An action that stops every action of its own node, itself included.
    node->runAction(engine::CallFuncN::create([](Node* target) { target->stopAllActions(); }));
    other->runAction(engine::MoveBy::create(1, Vec2(10, 0)));
    tick(1, 0.5f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    // The other node's action must survive the removal made during the same walk. It has taken
    // only its first step, so two more ticks of 0.5 s complete it.
    EXPECT_EQ(other->getNumberOfRunningActions(), 1);
    tick(2, 0.5f);
    EXPECT_FLOAT_EQ(other->getPositionX(), 10);
    other->onExit();

    // one action removing another one later in the list
    auto* victim = engine::MoveBy::create(1, Vec2(0, 10));
    // The tag is looked up when the call runs, so it does not matter that the victim gets its tag
    // and is started after this line.
    node->runAction(engine::CallFunc::create([this] { node->stopActionByTag(9); }));
    victim->setTag(9);
    node->runAction(victim);
    tick(1, 0.5f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    EXPECT_FLOAT_EQ(node->getPositionY(), 0);
}

// Removing the last actions of a target drops its record in the manager while
// the removal is still walking it (the address sanitizer run caught the read).
TEST_F(ActionTiming, RemovingATargetsLastActionsByTagLeavesTheManagerWhole) {
    const struct {
        const char* name;
        int tagged;   // actions with tag 5
        bool inAStep; // removed from inside an action's step
    } cases[] = {{"its only action", 1, false}, {"two actions", 2, false}, {"from inside a step", 1, true}};
    for (const auto& c : cases) {
        for (int i = 0; i < c.tagged; ++i) {
            auto* move = engine::MoveBy::create(1, Vec2(1, 0));
            move->setTag(5);
            node->runAction(move);
        }
        if (c.inAStep) {
            auto* stopper = engine::CallFuncN::create([](Node* target) { target->stopAllActionsByTag(5); });
            // The stopper carries the tag too, so the call removes the very action being stepped
            // along with the move, which leaves the node without any.
            stopper->setTag(5);
            node->runAction(stopper);
            tick(1, 0.25f);
        } else {
            node->stopAllActionsByTag(5);
        }
        EXPECT_EQ(node->getNumberOfRunningActions(), 0) << c.name;
        // The manager goes on: a new action on the same node runs to its end.
        const float x = node->getPositionX();
        node->runAction(engine::MoveBy::create(0.5f, Vec2(4, 0)));
        // Three ticks reach 0, 0.25 and 0.5 s, just enough for the new move.
        tick(3, 0.25f);
        EXPECT_FLOAT_EQ(node->getPositionX(), x + 4) << c.name;
        EXPECT_EQ(node->getNumberOfRunningActions(), 0) << c.name;
    }
}

TEST_F(ActionTiming, TagsPauseAndSpeed) {
    auto* move = engine::MoveBy::create(1, Vec2(10, 0));
    move->setTag(4);
    node->runAction(move);
    // At double speed the 1 s rotation ends after 0.5 s. At 0.25 s it is therefore at 45 degrees,
    // while the plain move is at 2.5.
    node->runAction(engine::Speed::create(engine::RotateBy::create(1, 90.0f), 2));
    EXPECT_EQ(node->getActionByTag(4), move);
    tick(1, 0.25f);
    tick(1, 0.25f);
    EXPECT_FLOAT_EQ(node->getRotationSkewX(), 45);
    node->pause();
    // A full second passes while paused. Had it counted, the move would be over and x would be 10.
    tick(4, 0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 2.5f);
    node->resume();
    // Brings the running time to 0.5 s: halfway for the move, the end for the rotation.
    tick(1, 0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 5);
    EXPECT_FLOAT_EQ(node->getRotationSkewX(), 90);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1); // the speed-up rotation is over
    node->stopActionByTag(4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTiming, EaseAndReverseCombine) {
    auto* move = engine::MoveBy::create(1, Vec2(100, 0));
    // The second part works on a clone because a running action keeps its own start and progress,
    // so one object cannot serve twice in the sequence. With rate 2, half the time gives 0.5^2 =
    // 0.25 of the way, so x = 25. The reversed part then leads back to 0.
    node->runAction(engine::Sequence::create(
        list({engine::EaseIn::create(move, 2), engine::EaseIn::create(move->clone(), 2)->reverse()})));
    tick(1, 0.5f);
    tick(1, 0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 25);
    tick(1, 0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
    tick(2, 0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);
}

TEST_F(ActionTiming, SplinesPassTheirControlPoints) {
    auto* points = engine::PointArray::create();
    points->addControlPoint(Vec2(0, 0));
    points->addControlPoint(Vec2(10, 0));
    points->addControlPoint(Vec2(10, 10));
    // Three points make two equal spans, so half the time lands on the middle point (10, 0).
    node->runAction(engine::CatmullRomTo::create(1, points));
    tick(1, 0.5f);
    tick(1, 0.5f);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 0, 1e-4);
    tick(1, 0.5f);
    EXPECT_NEAR(node->getPositionY(), 10, 1e-4);

    node->setPosition(5, 5);
    // The By form moves relative to the node: from (5, 5) by last point minus first, (10, 10), to
    // (15, 15).
    node->runAction(engine::CardinalSplineBy::create(1, points, 0));
    tick(3, 0.5f);
    EXPECT_NEAR(node->getPositionX(), 15, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 15, 1e-4);
    // Without points create returns null instead of an action.
    EXPECT_EQ(engine::CatmullRomTo::create(1, nullptr), nullptr);
}

TEST_F(ActionTiming, AnimateAdvancesFrameByFrame) {
    Vector<engine::AnimationFrame*> frames;
    // The second argument is the frame's length in delay units. The three frames make 1 + 2 + 1 =
    // 4 units of 0.25 s, so one loop takes 1 s and two take 2 s. Timing needs no pictures, so the
    // sprite frames are null.
    frames.pushBack(engine::AnimationFrame::create(nullptr, 1, {}));
    frames.pushBack(engine::AnimationFrame::create(nullptr, 2, {}));
    frames.pushBack(engine::AnimationFrame::create(nullptr, 1, {}));
    auto* animation = engine::Animation::create(frames, 0.25f, 2);
    EXPECT_FLOAT_EQ(animation->getDuration(), 1);
    auto* animate = engine::Animate::create(animation);
    EXPECT_FLOAT_EQ(animate->getDuration(), 2);
    node->runAction(animate);
    std::vector<int> shown;
    tick(1, 0.25f);
    // Reads the index before each tick, at 0, 0.25 and so on up to 1.5 s. The loop ends at 1.75 s,
    // one tick before the end, so the action is still held when it is read.
    for (int i = 0; i < 7; ++i) {
        shown.push_back(animate->getCurrentFrameIndex());
        tick(1, 0.25f);
    }
    // frame 1 lasts two units; the second loop starts again from frame 0
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 1, 2, 0, 1, 1}));
    tick(1, 0.25f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTiming, AnimateShowsEachFrameOnASpriteAndRestoresTheFirst) {
    engine::Sprite* sprite = engine::Sprite::create();
    // A size that none of the frames has, so that restoring it can be told apart from keeping a
    // frame.
    sprite->setTextureRect(engine::Rect(0, 0, 5, 5));
    sprite->onEnter();
    Vector<engine::SpriteFrame*> frames;
    // The frames have no texture and differ only in their x offset: 0, 10 and 20. That is what
    // tells them apart when the sprite is asked which one it shows.
    for (int i = 0; i < 3; ++i)
        frames.pushBack(engine::SpriteFrame::createWithTexture(nullptr, engine::Rect(10.0f * i, 0, 10, 10)));
    auto* animation = engine::Animation::createWithSpriteFrames(frames, 0.5f);
    animation->setRestoreOriginalFrame(true);
    sprite->runAction(engine::Animate::create(animation));
    tick(1, 0.5f);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames.at(0)));
    tick(1, 0.5f);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames.at(1)));
    tick(1, 0.5f);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames.at(2)));
    tick(1, 0.5f); // done: back to the frame shown before
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0);
    EXPECT_EQ(sprite->getTextureRect(), engine::Rect(0, 0, 5, 5));

    sprite->runAction(engine::FlipX::create(true));
    sprite->runAction(engine::FlipY::create(true));
    // Both flips are instant, so a single tick applies them.
    tick(1, 0.1f);
    EXPECT_TRUE(sprite->isFlippedX());
    EXPECT_TRUE(sprite->isFlippedY());
    sprite->onExit();
}

TEST_F(ActionTiming, ProgressActionsDriveAProgressTimer) {
    auto* timer = engine::ProgressTimer::create(engine::Sprite::create());
    ASSERT_NE(timer, nullptr);
    timer->onEnter();
    timer->setPercentage(20);
    timer->runAction(engine::ProgressTo::create(1, 60));
    tick(1, 0.5f);
    tick(1, 0.5f);
    // Halfway from the current 20 to 60.
    EXPECT_FLOAT_EQ(timer->getPercentage(), 40);
    tick(1, 0.5f);
    // Starts from its own 100 and not from the 60 the timer has reached, so halfway is 50.
    timer->runAction(engine::ProgressFromTo::create(1, 100, 0));
    tick(1, 0.5f);
    tick(1, 0.5f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 50);
    timer->onExit();
    timer->cleanup();
}

TEST_F(ActionTiming, FadeInReversingAFadeOutReturnsToItsStart) {
    // Not full opacity on purpose: a reverse that simply faded in to 255 would miss the last
    // check. The reverse is also created before the fade-out has run, so the opacity to return to
    // is only known later.
    node->setOpacity(200);
    auto* out = engine::FadeOut::create(0.5f);
    node->runAction(engine::Sequence::create(list({out, out->reverse()})));
    tick(1, 0.5f);
    tick(1, 0.5f);
    EXPECT_EQ(node->getOpacity(), 0);
    tick(1, 0.5f);
    EXPECT_EQ(node->getOpacity(), 200);
}

} // namespace
