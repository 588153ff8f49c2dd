// The transitions that move, turn or scale the two scenes.

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Director.h"
#include "engine/transitions/Transition.h"
#include "engine/transitions/TransitionMaking.h"

namespace engine {

namespace {

using transition_making::createTransition;
using transition_making::winSize;

// Runs the actions one after another in the order they are listed in the braces.
FiniteTimeAction* sequence(std::initializer_list<FiniteTimeAction*> actions) {
    Vector<FiniteTimeAction*> list;
    for (FiniteTimeAction* action : actions)
        list.pushBack(action);
    return Sequence::create(list);
}

} // namespace

#define ENGINE_DEFINE_CREATE(Name)                                                                                     \
    Name* Name::create(float t, Scene* scene) { return createTransition<Name>(t, scene); }

// ---- roto zoom, jump zoom -------------------------------------------------------------

ENGINE_DEFINE_CREATE(TransitionRotoZoom)

void TransitionRotoZoom::startActions() {
    // The scenes take turns. With a duration of 2 seconds the leaving scene spins away during the
    // first second and the coming one spins in during the next.
    const float half = _duration / 2.0f;
    auto spin = [half] {
        // Two full turns while shrinking to a thousandth of the size. The coming scene later makes
        // two turns the other way, and as these are whole turns it ends upright.
        return Spawn::createWithTwoActions(ScaleBy::create(half, 0.001f), RotateBy::create(half, 720.0f));
    };
    _inScene->setScale(0.001f);
    _outScene->setScale(1.0f);
    _inScene->setAnchorPoint(Vec2(0.5f, 0.5f));
    _outScene->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The closing delay pads this sequence to the full duration, level with the one on the coming
    // scene.
    _outScene->runAction(sequence({spin(), DelayTime::create(half)}));
    _inScene->runAction(
        sequence({DelayTime::create(half),
                  Spawn::createWithTwoActions(ScaleTo::create(half, 1.0f), RotateBy::create(half, -720.0f)),
                  CallFunc::create([this] { finish(); })}));
}

ENGINE_DEFINE_CREATE(TransitionJumpZoom)

void TransitionJumpZoom::startActions() {
    const Size size = winSize();
    // Four equal steps. With a duration of 2 seconds the leaving scene shrinks until 0.5 and jumps
    // out until 1.0, then the coming scene jumps in until 1.5 and grows to full size until 2.0.
    const float quarter = _duration / 4.0f;
    _inScene->setScale(0.5f);
    // One window width to the right, so the jump of minus one width lands the scene exactly at x =
    // 0.
    _inScene->setPosition(size.width, 0.0f);
    _inScene->setAnchorPoint(Vec2(0.5f, 0.5f));
    _outScene->setAnchorPoint(Vec2(0.5f, 0.5f));
    // On a 960 wide window this is two hops, each 240 high, covering 960 to the left. Each call
    // makes a new action because each scene needs its own.
    auto jump = [&] { return JumpBy::create(quarter, Vec2(-size.width, 0.0f), size.width / 4.0f, 2); };
    _outScene->runAction(sequence({ScaleTo::create(quarter, 0.5f), jump()}));
    _inScene->runAction(sequence({DelayTime::create(2.0f * quarter), jump(), ScaleTo::create(quarter, 1.0f),
                                  CallFunc::create([this] { finish(); })}));
}

// ---- move in ------------------------------------------------------------------------------

ENGINE_DEFINE_CREATE(TransitionMoveInL)
ENGINE_DEFINE_CREATE(TransitionMoveInR)
ENGINE_DEFINE_CREATE(TransitionMoveInT)
ENGINE_DEFINE_CREATE(TransitionMoveInB)

ActionInterval* TransitionMoveInL::action() { return MoveTo::create(_duration, Vec2(0.0f, 0.0f)); }

// The easing starts fast and slows towards the end; a null action stays null.
ActionInterval* TransitionMoveInL::easeActionWithAction(ActionInterval* action) {
    return action ? EaseOut::create(action, 2.0f) : nullptr;
}

// The start points lie one full window away, so the coming scene begins just out of view: at a
// width of 960 this one is (-960, 0). action() moves to the origin from any of them, so a
// direction only needs its own start point.
Vec2 TransitionMoveInL::initialPosition() const { return Vec2(-winSize().width, 0.0f); }
Vec2 TransitionMoveInR::initialPosition() const { return Vec2(winSize().width, 0.0f); }
Vec2 TransitionMoveInT::initialPosition() const { return Vec2(0.0f, winSize().height); }
Vec2 TransitionMoveInB::initialPosition() const { return Vec2(0.0f, -winSize().height); }

void TransitionMoveInL::startActions() {
    // The position has to be set before the action starts, since MoveTo travels from wherever the
    // scene then is. The leaving scene stays still.
    _inScene->setPosition(initialPosition());
    _inScene->runAction(
        Sequence::createWithTwoActions(easeActionWithAction(action()), CallFunc::create([this] { finish(); })));
}

// ---- slide in -----------------------------------------------------------------------------

ENGINE_DEFINE_CREATE(TransitionSlideInL)
ENGINE_DEFINE_CREATE(TransitionSlideInR)
ENGINE_DEFINE_CREATE(TransitionSlideInT)
ENGINE_DEFINE_CREATE(TransitionSlideInB)

ActionInterval* TransitionSlideInL::action() { return MoveBy::create(_duration, slideBy()); }

ActionInterval* TransitionSlideInL::easeActionWithAction(ActionInterval* action) {
    return action ? EaseOut::create(action, 2.0f) : nullptr;
}

// Each initialPosition and its slideBy must add up to zero, or the coming scene would miss the
// origin. Here, at a width of 960, -960 plus 960 gives 0, while the leaving scene goes from 0 to
// 960.
Vec2 TransitionSlideInL::initialPosition() const { return Vec2(-winSize().width, 0.0f); }
Vec2 TransitionSlideInL::slideBy() const { return Vec2(winSize().width, 0.0f); }
Vec2 TransitionSlideInR::initialPosition() const { return Vec2(winSize().width, 0.0f); }
Vec2 TransitionSlideInR::slideBy() const { return Vec2(-winSize().width, 0.0f); }
Vec2 TransitionSlideInT::initialPosition() const { return Vec2(0.0f, winSize().height); }
Vec2 TransitionSlideInT::slideBy() const { return Vec2(0.0f, -winSize().height); }
Vec2 TransitionSlideInB::initialPosition() const { return Vec2(0.0f, -winSize().height); }
Vec2 TransitionSlideInB::slideBy() const { return Vec2(0.0f, winSize().height); }

// Both scenes move by the same distance with the same duration and easing, so their edges stay
// together all the way. action() is called twice because one action object cannot drive two nodes.
// One finish() is enough, as both moves take equally long.
void TransitionSlideInL::startActions() {
    _inScene->setPosition(initialPosition());
    _inScene->runAction(easeActionWithAction(action()));
    _outScene->runAction(
        Sequence::createWithTwoActions(easeActionWithAction(action()), CallFunc::create([this] { finish(); })));
}

// ---- shrink and grow ----------------------------------------------------------------------

ENGINE_DEFINE_CREATE(TransitionShrinkGrow)

ActionInterval* TransitionShrinkGrow::easeActionWithAction(ActionInterval* action) {
    return action ? EaseOut::create(action, 2.0f) : nullptr;
}

void TransitionShrinkGrow::startActions() {
    _inScene->setScale(0.001f);
    _outScene->setScale(1.0f);
    // The scenes scale about different points: on a 960 wide window the coming one grows around x
    // = 640 while the leaving one shrinks around x = 320. Both run at the same time, and
    // resetScenes later restores the leaving scene's scale.
    _inScene->setAnchorPoint(Vec2(2.0f / 3.0f, 0.5f));
    _outScene->setAnchorPoint(Vec2(1.0f / 3.0f, 0.5f));
    _outScene->runAction(easeActionWithAction(ScaleTo::create(_duration, 0.01f)));
    _inScene->runAction(Sequence::createWithTwoActions(easeActionWithAction(ScaleTo::create(_duration, 1.0f)),
                                                       CallFunc::create([this] { finish(); })));
}

// ---- flips --------------------------------------------------------------------------------

void TransitionFlipBase::startFlip(Axis axis, bool zoom) {
    // Each scene gets half the time: the leaving one turns first, then the coming one.
    const float half = _duration / 2.0f;
    const bool forward = _orientation == Orientation::RIGHT_OVER;
    // The leaving scene turns a quarter away; the coming one turns the last quarter in.
    const float deltaZ = forward ? 90.0f : -90.0f;
    // Start angle plus deltaZ must bring the coming scene round to face the front: 270 + 90 = 360
    // for RIGHT_OVER, and 90 - 90 = 0 otherwise.
    const float inAngleZ = forward ? 270.0f : 90.0f;
    const float angleX = axis == Axis::X ? 0.0f : (axis == Axis::Y ? 90.0f : 45.0f);
    // Hidden until Show runs at half time. At that moment the leaving scene has turned 90 degrees
    // and is edge-on, so the swap is not noticed.
    _inScene->setVisible(false);
    auto orbitIn = OrbitCamera::create(half, 1.0f, 0.0f, inAngleZ, deltaZ, angleX, 0.0f);
    auto orbitOut = OrbitCamera::create(half, 1.0f, 0.0f, 0.0f, deltaZ, angleX, 0.0f);
    FiniteTimeAction* inMove = orbitIn;
    FiniteTimeAction* outMove = orbitOut;
    if (zoom) {
        // Both scenes are at half size when they swap, so the zoom carries on without a jump.
        _inScene->setScale(0.5f);
        inMove = Spawn::createWithTwoActions(orbitIn, ScaleTo::create(half, 1.0f));
        outMove = Spawn::createWithTwoActions(orbitOut, ScaleTo::create(half, 0.5f));
    }
    _inScene->runAction(
        sequence({DelayTime::create(half), Show::create(), inMove, CallFunc::create([this] { finish(); })}));
    _outScene->runAction(sequence({outMove, Hide::create(), DelayTime::create(half)}));
}

// Defines both create methods and startActions for one flip class. The orientation is passed
// through createTransition to initWithDuration, and the shorter create uses RIGHT_OVER.
#define ENGINE_DEFINE_FLIP(Name, axis, zoom)                                                                           \
    Name* Name::create(float t, Scene* scene, Orientation orientation) {                                               \
        return createTransition<Name>(t, scene, orientation);                                                          \
    }                                                                                                                  \
    Name* Name::create(float t, Scene* scene) { return create(t, scene, Orientation::RIGHT_OVER); }                    \
    void Name::startActions() { startFlip(axis, zoom); }

ENGINE_DEFINE_FLIP(TransitionFlipX, Axis::X, false)
ENGINE_DEFINE_FLIP(TransitionFlipY, Axis::Y, false)
ENGINE_DEFINE_FLIP(TransitionFlipAngular, Axis::ANGULAR, false)
ENGINE_DEFINE_FLIP(TransitionZoomFlipX, Axis::X, true)
ENGINE_DEFINE_FLIP(TransitionZoomFlipY, Axis::Y, true)
ENGINE_DEFINE_FLIP(TransitionZoomFlipAngular, Axis::ANGULAR, true)

} // namespace engine
