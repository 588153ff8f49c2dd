/*
 * Declares the timed actions of the engine, from plain moves and fades to cameras, frame
 * animations and wrappers that run other actions. A started action is stepped with the frame's dt;
 * the base turns that into a progress value and hands it to update, which each kind overrides to
 * change its target. Wrappers pass a share of that progress on to the actions they contain.
 * Relative kinds know their change in advance, while absolute kinds can only work it out once
 * startWithTarget has given them a node. For that reason many absolute kinds return nullptr from
 * reverse(), which callers have to check.
 */
#pragma once

// Interval actions: moves, rotations, scales, fades, tints, splines, cameras
// and the actions that combine others (sequence, spawn, repeat).

#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Types.h"
#include "engine/base/Vector.h"
#include "engine/math/Vec3.h"

namespace engine {

class Animation;
class SpriteFrame;

// An action that spreads update(t) over its duration. The first step after
// starting applies t = 0; later steps add their dt to the elapsed time.
class ActionInterval : public FiniteTimeAction {
public:
    // Many subclasses declare an initWithDuration with more parameters. By C++ name lookup that
    // hides this one, so inside them it has to be called as ActionInterval::initWithDuration.
    bool initWithDuration(float d);

    float getElapsed() const { return _elapsed; }
    // Only the grid effects with an amplitude keep a rate.
    virtual float getAmplitudeRate() { return 0.0f; }
    // The value is dropped here and the getter keeps answering 0, so setting a rate on an action
    // without an amplitude has no effect.
    virtual void setAmplitudeRate(float) {}

    // ActionManager asks this after each step that did not remove the action; on true it calls
    // stop() and lets the action go.
    bool isDone() const override;
    // For a duration of 2 and frames of 0.5, the first step gives t = 0, the second 0.25 and the
    // third 0.5.
    void step(float dt) override;
    // ActionManager calls this as soon as the action is added, even if the target is paused.
    // Whatever an override reads from the node is therefore its state at that moment, not at the
    // first step.
    void startWithTarget(Node* target) override;
    // A subclass that can be copied has to override this, narrowing the return type as the classes
    // below do; otherwise its callers get null.
    ActionInterval* clone() const override { return nullptr; }
    ActionInterval* reverse() const override { return nullptr; }

protected:
    ActionInterval() = default;
    float _elapsed = 0.0f;
    bool _firstTick = true;
};

// Two actions one after the other; longer lists nest pairs.
class Sequence : public ActionInterval {
public:
    static Sequence* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    // Each object has just two slots, so a list of four actions takes three nested pairs.
    static Sequence* create(const Vector<FiniteTimeAction*>& actions);
    bool initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);

    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    // ActionManager calls stop() when an action has finished. An action removed before its end is
    // released without this call, so cleanup that must happen in both cases can't live only here.
    void stop() override;
    void update(float t) override;
    ~Sequence() override;

protected:
    Sequence() = default;
    FiniteTimeAction* _actions[2] = {nullptr, nullptr};
    // Progress at which the second action takes over, being the first one's share of the total
    // duration: 1 second followed by 3 seconds gives 0.25.
    float _split = 0.0f;
    // Index into _actions of the one that ran last, with -1 meaning neither so far. It lets update
    // notice the change from one action to the other, including a long frame that jumps over the
    // split.
    int _last = -1;
};

// Two actions at the same time; the shorter one is padded with a delay.
class Spawn : public ActionInterval {
public:
    static Spawn* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    static Spawn* create(const Vector<FiniteTimeAction*>& actions);
    // The padding gives both actions the same length, so that one t suits both. With durations of
    // 1 and 3, the shorter gets a delay of 2 and is finished when t reaches a third.
    bool initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);

    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ~Spawn() override;

protected:
    Spawn() = default;
    FiniteTimeAction* _one = nullptr;
    FiniteTimeAction* _two = nullptr;
};

// Plays a finite action a given number of times as one interval. The progress passed to update
// covers all the loops together and has to be cut into the progress of single loops.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    bool initWithAction(FiniteTimeAction* action, unsigned int times);

    FiniteTimeAction* getInnerAction() const { return _innerAction; }
    // Replaces the action that is repeated. The durations of this object are not a parameter here,
    // so an inner action of another length calls for care.
    void setInnerAction(FiniteTimeAction* action);

    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    // The parameter is progress from 0 to 1 despite its name. With 3 loops, 0.5 means one and a
    // half loops, so the running loop stands at 0.5.
    void update(float dt) override;
    bool isDone() const override;
    ~Repeat() override;

protected:
    Repeat() = default;
    // The running loop's progress (0..1) at the Repeat's progress dt.
    float innerFraction(float dt) const;
    unsigned int _times = 0;
    // Loops finished so far in this run, as opposed to _times, which is the number asked for.
    unsigned int _total = 0;
    // Overall progress at which the running loop ends. With 4 loops it moves through 0.25, 0.5 and
    // 0.75, and a long frame may pass more than one of these.
    float _nextDt = 0.0f;
    FiniteTimeAction* _innerAction = nullptr;
};

// Plays an interval action again and again. There is no total duration to take a progress from, so
// this class overrides step and works with dt directly instead of overriding update.
class RepeatForever : public ActionInterval {
public:
    // Takes an ActionInterval and not just a finite action, because the inner action has to be
    // stepped through time and not only updated with a progress.
    static RepeatForever* create(ActionInterval* action);
    bool initWithAction(ActionInterval* action);

    ActionInterval* getInnerAction() const { return _innerAction; }
    void setInnerAction(ActionInterval* action);

    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    // ActionManager therefore never ends it by itself: it keeps stepping until somebody removes
    // the action or its target's actions.
    bool isDone() const override { return false; }
    ~RepeatForever() override;

protected:
    RepeatForever() = default;
    ActionInterval* _innerAction = nullptr;
};

// Lets time pass without touching the target. It is useful inside a Sequence, and as the padding
// that evens out a Spawn.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float d);
    // Empty because the base still counts the elapsed time, which is all that a delay needs in
    // order to end.
    void update(float) override {}
    DelayTime* clone() const override { return create(_duration); }
    // Waiting is the same in both directions, so the reverse is simply another delay of equal
    // length.
    DelayTime* reverse() const override { return create(_duration); }
};

// Runs an action on another node than the one it was started on.
class TargetedAction : public ActionInterval {
public:
    static TargetedAction* create(Node* target, FiniteTimeAction* action);
    bool initWithTarget(Node* target, FiniteTimeAction* action);

    Node* getForcedTarget() const { return _forcedTarget; }
    void setForcedTarget(Node* forcedTarget);

    TargetedAction* clone() const override;
    TargetedAction* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;
    ~TargetedAction() override;

protected:
    TargetedAction() = default;
    FiniteTimeAction* _action = nullptr;
    // The node that the inner action changes. ActionManager files this action under the node it
    // was added to, so pausing or removing the actions of the forced target does not reach it.
    Node* _forcedTarget = nullptr;
};

// ---- moves, jumps, curves --------------------------------------------------

// Moves by a delta. Moves started on the same node add up: a change made to
// the position by someone else carries into the next step.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& deltaPosition);
    static MoveBy* create(float duration, const Vec3& deltaPosition);
    bool initWithDuration(float duration, const Vec3& deltaPosition);

    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    MoveBy() = default;
    bool _is3D = false;
    Vec3 _positionDelta;
    // Together with _previousPosition this makes moves add up. If the last step wrote 10 and the
    // node is now found at 12, the extra 2 is added to the start, and the following steps keep it.
    Vec3 _startPosition;
    Vec3 _previousPosition;
};

// Moves to a fixed place by reusing MoveBy. Only the start differs: the delta is the destination
// minus the node's position, so going from 3 to 10 gives 7, and the inherited update does the
// rest.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    static MoveTo* create(float duration, const Vec3& position);
    // Has the same parameters as the MoveBy version but is not virtual, and its Vec3 is a
    // destination instead of a delta. The static type of the object decides which of the two runs.
    bool initWithDuration(float duration, const Vec3& position);

    MoveTo* clone() const override;
    // The place to go back to isn't known before the action starts. ActionManager::addAction
    // ignores a null action without a word, so check the result before using it.
    MoveTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

protected:
    MoveTo() = default;
    Vec3 _endPosition;
};

// Moves by a delta while hopping. The jumps share the time evenly: with 2 of them the node lands
// at t = 0.5 and at t = 1.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& position, float height, int jumps);
    bool initWithDuration(float duration, const Vec2& position, float height, int jumps);

    JumpBy* clone() const override;
    JumpBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    JumpBy() = default;
    Vec2 _startPosition;
    Vec2 _delta;
    float _height = 0.0f;
    int _jumps = 0;
    // Position written by the last step, compared with the node's actual one so that moves made by
    // others are kept, as in MoveBy.
    Vec2 _previousPos;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    JumpTo* clone() const override;
    JumpTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

protected:
    JumpTo() = default;
    // Kept apart from the inherited _delta, which depends on where the node stands and so has to
    // be worked out anew at each start.
    Vec2 _endPosition;
};

// Points of a cubic curve. The fourth, the starting point, is missing because it is the node's
// position when the action starts. BezierBy takes these points as offsets from there, BezierTo as
// absolute positions.
struct BezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint_1;
    Vec2 controlPoint_2;
};

class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float t, const BezierConfig& c);
    bool initWithDuration(float t, const BezierConfig& c);

    BezierBy* clone() const override;
    // Following the same path backwards means measuring the points from the old end and swapping
    // the control points: end 10 with controls 2 and 6 becomes end -10 with controls -4 and -8.
    BezierBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    BezierBy() = default;
    BezierConfig _config;
    Vec2 _startPosition;
    Vec2 _previousPosition;
};

class BezierTo : public BezierBy {
public:
    static BezierTo* create(float t, const BezierConfig& c);
    BezierTo* clone() const override;
    BezierTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

protected:
    BezierTo() = default;
    // The absolute points as given. The inherited _config holds offsets from the current start, so
    // keeping both lets the action start again from another place.
    BezierConfig _toConfig;
};

// Control points of a spline, in order.
class PointArray : public Ref {
public:
    static PointArray* create(std::size_t capacity = 0);
    void addControlPoint(const Vec2& point) { _points.push_back(point); }
    // Indexes beyond either end read the nearest point.
    Vec2 getControlPointAtIndex(long index) const;
    std::size_t count() const { return _points.size(); }
    // This is the live list and not a copy. Adding a control point may reallocate it, which
    // invalidates references and iterators taken from it.
    const std::vector<Vec2>& getControlPoints() const { return _points; }
    PointArray* clone() const;
    PointArray* reverse() const;

private:
    std::vector<Vec2> _points;
};

// The point on the cardinal spline through p1 and p2 at t in [0, 1].
Vec2 cardinalSplineAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float tension, float t);

// Follows a cardinal spline through absolute points. A segment also needs the neighbours on both
// sides of it, and the first and last segments lack one; PointArray's reading of the nearest point
// for an outside index fills that gap.
class CardinalSplineTo : public ActionInterval {
public:
    static CardinalSplineTo* create(float duration, PointArray* points, float tension);
    // False without points: there is no path to follow.
    bool initWithDuration(float duration, PointArray* points, float tension);

    PointArray* getPoints() const { return _points; }
    void setPoints(PointArray* points);
    // The place where a computed point reaches the node. It is virtual so that CardinalSplineBy
    // can shift the point while inheriting update unchanged.
    virtual void updatePosition(const Vec2& newPos);

    CardinalSplineTo* clone() const override;
    CardinalSplineTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

    // Public, unlike most constructors here, so an object can exist before it is initialised;
    // _points is null until then.
    CardinalSplineTo() = default;
    ~CardinalSplineTo() override;

protected:
    PointArray* _points = nullptr;
    // Share of the progress spent on one segment. Five points make four segments, so each takes
    // 0.25.
    float _deltaT = 0.0f;
    float _tension = 0.0f;
    Vec2 _previousPosition;
    // Sum of the moves others have made to the node since the start, added to the computed points
    // so that those moves are not undone.
    Vec2 _accumulatedDiff;
};

class CardinalSplineBy : public CardinalSplineTo {
public:
    static CardinalSplineBy* create(float duration, PointArray* points, float tension);
    void startWithTarget(Node* target) override;
    void updatePosition(const Vec2& newPos) override;
    CardinalSplineBy* clone() const override;
    CardinalSplineBy* reverse() const override;

    CardinalSplineBy() = default;

protected:
    // Node position at the start, which turns the relative points of the spline into positions.
    Vec2 _startPosition;
};

// A Catmull-Rom spline is a cardinal spline with a fixed tension, so its create and init have no
// tension parameter. It declares no reverse of its own, so reversing gives a CardinalSplineTo.
class CatmullRomTo : public CardinalSplineTo {
public:
    static CatmullRomTo* create(float dt, PointArray* points);
    bool initWithDuration(float dt, PointArray* points);
    CatmullRomTo* clone() const override;
};

// Inherits from the relative spline, so its points are read from the node's position at the start.
class CatmullRomBy : public CardinalSplineBy {
public:
    static CatmullRomBy* create(float dt, PointArray* points);
    bool initWithDuration(float dt, PointArray* points);
    CatmullRomBy* clone() const override;
};

// ---- rotations, scales, skews ----------------------------------------------

class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float dstAngleX, float dstAngleY);
    static RotateTo* create(float duration, float dstAngle);
    static RotateTo* create(float duration, const Vec3& dstAngle3D);

    RotateTo* clone() const override;
    RotateTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    RotateTo() = default;
    // One angle, an X and Y pair and a full 3D rotation all use the Vec3 fields below; this flag
    // tells which kind they hold.
    bool _is3D = false;
    Vec3 _dstAngle;
    Vec3 _startAngle;
    // Can only be filled in at the start, once the node's current angle is known.
    Vec3 _diffAngle;
};

// Turns by a given amount. The change is known before the start, which is why this class has a
// real reverse and RotateTo does not.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngleX, float deltaAngleY);
    static RotateBy* create(float duration, float deltaAngle);
    static RotateBy* create(float duration, const Vec3& deltaAngle3D);

    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    RotateBy() = default;
    bool _is3D = false;
    Vec3 _deltaAngle;
    Vec3 _startAngle;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float s);
    static ScaleTo* create(float duration, float sx, float sy);
    static ScaleTo* create(float duration, float sx, float sy, float sz);
    bool initWithDuration(float duration, float sx, float sy, float sz);

    ScaleTo* clone() const override;
    ScaleTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    ScaleTo() = default;
    Vec3 _start;
    Vec3 _end;
    Vec3 _delta;
};

// Multiplies the scale found at the start. Only startWithTarget differs: for a node at 2 and a
// factor of 3 the change is 4, ending at 6, and ScaleTo's update applies it.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float s);
    static ScaleBy* create(float duration, float sx, float sy);
    static ScaleBy* create(float duration, float sx, float sy, float sz);
    ScaleBy* clone() const override;
    // Undoing a factor takes its inverse and not its negative: 4 is undone by 0.25.
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    ScaleBy() = default;
};

class SkewTo : public ActionInterval {
public:
    static SkewTo* create(float t, float sx, float sy);
    bool initWithDuration(float t, float sx, float sy);

    SkewTo* clone() const override;
    SkewTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    SkewTo() = default;
    float _skewX = 0.0f;
    float _skewY = 0.0f;
    float _startSkewX = 0.0f;
    float _startSkewY = 0.0f;
    float _endSkewX = 0.0f;
    float _endSkewY = 0.0f;
    float _deltaX = 0.0f;
    float _deltaY = 0.0f;
};

// Adds to the skew found at the start, so 10 on a node at 5 ends at 15. It has no update of its
// own and relies on the one in SkewTo.
class SkewBy : public SkewTo {
public:
    static SkewBy* create(float t, float deltaSkewX, float deltaSkewY);
    SkewBy* clone() const override;
    SkewBy* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    SkewBy() = default;
};

// ---- visibility, opacity, colour -------------------------------------------

class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int blinks);
    Blink* clone() const override { return create(_duration, _times); }
    Blink* reverse() const override { return clone(); }
    void startWithTarget(Node* target) override;
    // Blinking can end on a hidden phase, so the visibility noted at the start in _originalState
    // is put back here.
    void stop() override;
    void update(float time) override;

protected:
    Blink() = default;
    int _times = 0;
    bool _originalState = false;
};

// Opacity is a byte: the value written each step keeps its low 8 bits.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool initWithDuration(float duration, uint8_t opacity);

    FadeTo* clone() const override { return create(_duration, _toOpacity); }
    FadeTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float time) override;
    // Read by a fade built as this one's reverse, to learn where to return. The value is 0 until
    // this fade has started.
    uint8_t getFromOpacity() const { return _fromOpacity; }

protected:
    FadeTo() = default;
    uint8_t _toOpacity = 0;
    uint8_t _fromOpacity = 0;
};

// A fade that, when built as another fade's reverse, returns to where that
// fade started.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float d);
    // The pointer is not retained, so the given fade has to stay alive until this one has started
    // and read its opacity.
    void setReverseAction(FadeTo* ac) { _reverseAction = ac; }
    // The copy is a plain fade in: the link set by setReverseAction is not passed on.
    FadeIn* clone() const override { return create(_duration); }
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    FadeIn() = default;
    FadeTo* _reverseAction = nullptr; // not held
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float d);
    void setReverseAction(FadeTo* ac) { _reverseAction = ac; }
    // As with FadeIn, a copy loses the link to the fade it was reversing.
    FadeOut* clone() const override { return create(_duration); }
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    FadeOut() = default;
    FadeTo* _reverseAction = nullptr; // not held
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    static TintTo* create(float duration, const Color3B& color);

    // Only the destination colour is copied; _from belongs to a single run and is read again at
    // the start.
    TintTo* clone() const override { return create(_duration, _to); }
    TintTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    TintTo() = default;
    Color3B _to;
    Color3B _from;
};

// Deltas are signed 16-bit; each channel written wraps to its low 8 bits.
class TintBy : public ActionInterval {
public:
    // Signed deltas let a channel go down as well as up. As an example of the wrap, 200 plus 100
    // makes 300, which is written as 44.
    static TintBy* create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);

    TintBy* clone() const override { return create(_duration, _deltaR, _deltaG, _deltaB); }
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;
    int16_t getDeltaRed() const { return _deltaR; }
    int16_t getDeltaGreen() const { return _deltaG; }
    int16_t getDeltaBlue() const { return _deltaB; }

protected:
    TintBy() = default;
    int16_t _deltaR = 0, _deltaG = 0, _deltaB = 0;
    int16_t _fromR = 0, _fromG = 0, _fromB = 0;
};

// ---- tween ------------------------------------------------------------------

// What a tween target implements to receive the value under its key.
class ActionTweenDelegate {
public:
    virtual ~ActionTweenDelegate() = default;
    // The key says which value is meant, so one target can take part in several tweens at once.
    virtual void updateTweenAction(float value, const std::string& key) = 0;
};

class ActionTween : public ActionInterval {
public:
    static ActionTween* create(float duration, const std::string& key, float from, float to);
    ActionTween* clone() const override { return create(_duration, _key, _from, _to); }
    // Both ends are given when the tween is made, so swapping them reverses it without having run
    // it first.
    ActionTween* reverse() const override { return create(_duration, _key, _to, _from); }
    // The node must also implement ActionTweenDelegate, as that interface is the only way for the
    // values to reach it.
    void startWithTarget(Node* target) override;
    void update(float dt) override;

protected:
    ActionTween() = default;
    std::string _key;
    float _from = 0.0f;
    float _to = 0.0f;
    float _delta = 0.0f;
};

// ---- cameras -----------------------------------------------------------------

// Moves a look-at camera (eye, centre, up) kept with the action.
class ActionCamera : public ActionInterval {
public:
    ActionCamera() = default;

    // Where the camera looks from, at and which way is up, in the target's
    // space about its anchor point. While the action has a target, every
    // change turns the target (through its additional transform) so that it
    // is seen as from the eye: the eye's direction counts, not its distance,
    // and the director's perspective shows the depth.
    void setEye(const Vec3& eye);
    // Goes through the Vec3 version, so that both forms also refresh the target's transform.
    void setEye(float x, float y, float z) { setEye(Vec3(x, y, z)); }
    const Vec3& getEye() const { return _eye; }
    void setCenter(const Vec3& center);
    const Vec3& getCenter() const { return _center; }
    void setUp(const Vec3& up);
    const Vec3& getUp() const { return _up; }

    ActionCamera* clone() const override;
    ActionCamera* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    // Run after a change of eye, centre or up. It needs a target, so values set earlier take
    // effect once the action has started.
    void updateTransform();

    Vec3 _center;
    // Almost at the centre, but not on it: an eye equal to the centre would give no direction to
    // look in.
    Vec3 _eye{0.0f, 0.0f, 1.0e-6f};
    Vec3 _up{0.0f, 1.0f, 0.0f};
};

// Orbits the camera around the centre in spherical coordinates (degrees).
class OrbitCamera : public ActionCamera {
public:
    // After the duration the arguments come in pairs, each a starting value followed by its change
    // over the whole action. A radius of 1 with a delta of 2 stands at 2 halfway through.
    static OrbitCamera* create(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ, float angleX,
                               float deltaAngleX);
    // The eye's radius (in units of the director's eye distance), zenith and azimuth.
    void sphericalRadius(float* r, float* zenith, float* azimuth);

    OrbitCamera* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    OrbitCamera() = default;
    float _radius = 0.0f, _deltaRadius = 0.0f;
    float _angleZ = 0.0f, _deltaAngleZ = 0.0f;
    float _angleX = 0.0f, _deltaAngleX = 0.0f;
    // The angles above converted to radians, as the trigonometric functions need; 90 degrees
    // becomes about 1.5708.
    float _radZ = 0.0f, _radDeltaZ = 0.0f;
    float _radX = 0.0f, _radDeltaX = 0.0f;
};

// ---- frame animation ----------------------------------------------------------

// Shows the frames of an animation on a sprite, each at its share of the time.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    bool initWithAnimation(Animation* animation);

    Animation* getAnimation() const { return _animation; }
    void setAnimation(Animation* animation);
    // Index of the frame shown last, -1 before the first.
    int getCurrentFrameIndex() const { return _currFrameIndex; }

    Animate* clone() const override;
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ~Animate() override;

protected:
    Animate() = default;
    // Progress at which each frame is due. Three frames lasting 1, 1 and 2 units start at 0, 0.25
    // and 0.5.
    std::vector<float> _splitTimes;
    // First frame not yet shown in this loop. Searching from here avoids showing a frame twice and
    // lets a long step pass over several.
    int _nextFrame = 0;
    int _currFrameIndex = -1;
    unsigned int _executedLoops = 0;
    // What the sprite showed before the start, kept so that it can be put back at the end.
    SpriteFrame* _origFrame = nullptr;
    Animation* _animation = nullptr;
};

} // namespace engine
