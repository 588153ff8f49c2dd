/*
 * Key frames that change a node as a timeline plays. Entering a frame writes its own value to the
 * node and, for values that can blend, stores the difference to the next frame of the same class;
 * apply then writes the value plus percent times that difference. onEnter must therefore run
 * before apply, and again if a value or the next frame changes. Frames such as visibility,
 * texture, event and z order act on entry alone. Each clone copies its own values, then the shared
 * settings through cloneProperty.
 */
#include "engine/studio/timeline/Frame.h"

#include "engine/base/RefOwnership.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/studio/timeline/ActionTimeline.h"
#include "engine/studio/timeline/ActionTimelineNode.h"
#include "engine/studio/timeline/Timeline.h"

namespace engine {
namespace studio {
namespace timeline {

namespace {
// The frame is autoreleased, so a caller that wants to keep it must retain it or add it to
// something that does.
template <typename T>
T* madeFrame() {
    auto* frame = new T();
    frame->autorelease();
    return frame;
}

// The next key frame of the same class, for tweening toward it.
template <typename T>
T* nextOfSameKind(Frame* nextFrame) {
    // Gives null for no next frame as well as for one of another class; callers then store a zero
    // difference and the value holds.
    return dynamic_cast<T*>(nextFrame);
}
} // namespace

// Gives back the reference that setNode took.
Frame::~Frame() {
    if (_node)
        _node->release();
}

void Frame::setNode(Node* node) { assignRetained(_node, node); }

// Does nothing by default; the casts only quiet warnings about unused parameters.
void Frame::onEnter(Frame* nextFrame, int currentFrameIndex) {
    static_cast<void>(nextFrame);
    static_cast<void>(currentFrameIndex);
}

// A percent of 0 gives this frame's value and 1 the next frame's. With _tween off, the node keeps
// what onEnter wrote.
void Frame::apply(float percent) {
    if (_tween)
        onApply(percent);
}

// Copies from this frame into the argument, not the other way round. The node is left out, so a
// clone drives nothing until setNode is called on it.
void Frame::cloneProperty(Frame* frame) {
    frame->_frameIndex = _frameIndex;
    frame->_tween = _tween;
    frame->_enterWhenPassed = _enterWhenPassed;
}

// ---- VisibleFrame ----------------------------------------------------------
VisibleFrame* VisibleFrame::create() { return madeFrame<VisibleFrame>(); }

// Takes no notice of the next frame: visibility switches on entry and holds.
void VisibleFrame::onEnter(Frame*, int) {
    if (_node)
        _node->setVisible(_visible);
}

Frame* VisibleFrame::clone() {
    auto* frame = VisibleFrame::create();
    frame->setVisible(_visible);
    cloneProperty(frame);
    return frame;
}

// ---- TextureFrame ----------------------------------------------------------
TextureFrame* TextureFrame::create() { return madeFrame<TextureFrame>(); }

// Works on sprites only, and an empty name leaves the picture as it is. The name is tried as a
// sprite frame in the cache first, and only if that finds nothing is it used as a texture name.
void TextureFrame::onEnter(Frame*, int) {
    auto* sprite = dynamic_cast<Sprite*>(_node);
    if (!sprite || _textureName.empty())
        return;
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(_textureName))
        sprite->setSpriteFrame(frame);
    else
        sprite->setTexture(_textureName);
}

Frame* TextureFrame::clone() {
    auto* frame = TextureFrame::create();
    frame->setTextureName(_textureName);
    cloneProperty(frame);
    return frame;
}

// ---- RotationFrame ---------------------------------------------------------
RotationFrame* RotationFrame::create() { return madeFrame<RotationFrame>(); }

// Stores a plain difference, not the shortest turn: from 30 to 90 it is 60, so percent 0.25 gives
// 45, while from 350 to 10 it is -340 and the node turns back nearly a full circle.
void RotationFrame::onEnter(Frame* nextFrame, int) {
    if (!_node)
        return;
    _node->setRotation(_rotation);
    if (auto* next = nextOfSameKind<RotationFrame>(nextFrame); next && _tween)
        _betweenRotation = next->_rotation - _rotation;
    else
        _betweenRotation = 0.0f;
}

void RotationFrame::onApply(float percent) {
    // With no difference the node is not written again, so a rotation set by other code after
    // entry stays.
    if (_node && _betweenRotation != 0.0f)
        _node->setRotation(_rotation + percent * _betweenRotation);
}

Frame* RotationFrame::clone() {
    auto* frame = RotationFrame::create();
    frame->setRotation(_rotation);
    cloneProperty(frame);
    return frame;
}

// ---- SkewFrame -------------------------------------------------------------
SkewFrame* SkewFrame::create() { return madeFrame<SkewFrame>(); }

// The two axes get separate differences, both zero when there is no next skew frame or _tween is
// off.
void SkewFrame::onEnter(Frame* nextFrame, int) {
    if (!_node)
        return;
    _node->setSkewX(_skewX);
    _node->setSkewY(_skewY);
    auto* next = dynamic_cast<SkewFrame*>(nextFrame);
    _betweenSkewX = next && _tween ? next->_skewX - _skewX : 0.0f;
    _betweenSkewY = next && _tween ? next->_skewY - _skewY : 0.0f;
}

void SkewFrame::onApply(float percent) {
    // Skips only when neither axis changes. If one does, the other is written too, with its own
    // unchanged value.
    if (!_node || (_betweenSkewX == 0.0f && _betweenSkewY == 0.0f))
        return;
    _node->setSkewX(_skewX + percent * _betweenSkewX);
    _node->setSkewY(_skewY + percent * _betweenSkewY);
}

Frame* SkewFrame::clone() {
    auto* frame = SkewFrame::create();
    frame->setSkewX(_skewX);
    frame->setSkewY(_skewY);
    cloneProperty(frame);
    return frame;
}

// ---- RotationSkewFrame -----------------------------------------------------
RotationSkewFrame* RotationSkewFrame::create() { return madeFrame<RotationSkewFrame>(); }

// Same arithmetic as the skew frame, but it writes the node's rotation skew instead of its plain
// skew.
void RotationSkewFrame::onEnter(Frame* nextFrame, int) {
    if (!_node)
        return;
    _node->setRotationSkewX(_skewX);
    _node->setRotationSkewY(_skewY);
    auto* next = dynamic_cast<RotationSkewFrame*>(nextFrame);
    _betweenSkewX = next && _tween ? next->_skewX - _skewX : 0.0f;
    _betweenSkewY = next && _tween ? next->_skewY - _skewY : 0.0f;
}

// Blends from the values stored in the frame, not from the node's present ones, so repeated calls
// do not add up.
void RotationSkewFrame::onApply(float percent) {
    if (!_node || (_betweenSkewX == 0.0f && _betweenSkewY == 0.0f))
        return;
    _node->setRotationSkewX(_skewX + percent * _betweenSkewX);
    _node->setRotationSkewY(_skewY + percent * _betweenSkewY);
}

Frame* RotationSkewFrame::clone() {
    auto* frame = RotationSkewFrame::create();
    frame->setSkewX(_skewX);
    frame->setSkewY(_skewY);
    cloneProperty(frame);
    return frame;
}

// ---- PositionFrame ---------------------------------------------------------
PositionFrame* PositionFrame::create() { return madeFrame<PositionFrame>(); }

// From (10, 20) to (30, 20) the differences are 20 and 0, and percent 0.5 puts the node at (20,
// 20).
void PositionFrame::onEnter(Frame* nextFrame, int) {
    if (!_node)
        return;
    _node->setPosition(_position);
    auto* next = nextOfSameKind<PositionFrame>(nextFrame);
    _betweenX = next && _tween ? next->_position.x - _position.x : 0.0f;
    _betweenY = next && _tween ? next->_position.y - _position.y : 0.0f;
}

void PositionFrame::onApply(float percent) {
    // A frame that does not move leaves the node free to be positioned by other code between
    // entries.
    if (!_node || (_betweenX == 0.0f && _betweenY == 0.0f))
        return;
    _node->setPosition(_position.x + percent * _betweenX, _position.y + percent * _betweenY);
}

Frame* PositionFrame::clone() {
    auto* frame = PositionFrame::create();
    frame->setPosition(_position);
    cloneProperty(frame);
    return frame;
}

// ---- ScaleFrame ------------------------------------------------------------
ScaleFrame* ScaleFrame::create() { return madeFrame<ScaleFrame>(); }

// Scale blends by addition, not by ratio: halfway from 1 to 4 is 2.5, not 2.
void ScaleFrame::onEnter(Frame* nextFrame, int) {
    if (!_node)
        return;
    _node->setScaleX(_scaleX);
    _node->setScaleY(_scaleY);
    auto* next = nextOfSameKind<ScaleFrame>(nextFrame);
    _betweenScaleX = next && _tween ? next->_scaleX - _scaleX : 0.0f;
    _betweenScaleY = next && _tween ? next->_scaleY - _scaleY : 0.0f;
}

void ScaleFrame::onApply(float percent) {
    if (!_node || (_betweenScaleX == 0.0f && _betweenScaleY == 0.0f))
        return;
    _node->setScaleX(_scaleX + percent * _betweenScaleX);
    _node->setScaleY(_scaleY + percent * _betweenScaleY);
}

Frame* ScaleFrame::clone() {
    auto* frame = ScaleFrame::create();
    frame->setScaleX(_scaleX);
    frame->setScaleY(_scaleY);
    cloneProperty(frame);
    return frame;
}

// ---- AnchorPointFrame ------------------------------------------------------
AnchorPointFrame* AnchorPointFrame::create() { return madeFrame<AnchorPointFrame>(); }

// Both coordinates are kept in one vector, which is zero when there is nothing to blend toward.
void AnchorPointFrame::onEnter(Frame* nextFrame, int) {
    if (!_node)
        return;
    _node->setAnchorPoint(_anchorPoint);
    auto* next = nextOfSameKind<AnchorPointFrame>(nextFrame);
    _betweenAnchorPoint = next && _tween ? next->_anchorPoint - _anchorPoint : Vec2();
}

void AnchorPointFrame::onApply(float percent) {
    if (_node && (_betweenAnchorPoint.x != 0.0f || _betweenAnchorPoint.y != 0.0f))
        _node->setAnchorPoint(_anchorPoint + _betweenAnchorPoint * percent);
}

Frame* AnchorPointFrame::clone() {
    auto* frame = AnchorPointFrame::create();
    frame->setAnchorPoint(_anchorPoint);
    cloneProperty(frame);
    return frame;
}

// ---- InnerActionFrame ------------------------------------------------------
InnerActionFrame* InnerActionFrame::create() { return madeFrame<InnerActionFrame>(); }

// A command to another action has no value to blend, so apply starts out doing nothing.
InnerActionFrame::InnerActionFrame() { _tween = false; }

// Acts only when the node is an ActionTimelineNode that has an action; on other nodes it does
// nothing.
void InnerActionFrame::onEnter(Frame*, int) {
    auto* innerNode = dynamic_cast<ActionTimelineNode*>(_node);
    ActionTimeline* inner = innerNode ? innerNode->getActionTimeline() : nullptr;
    if (!inner)
        return;
    int start = _startFrameIndex;
    int end = _endFrameIndex;
    // A known animation name replaces the stored indexes. An unknown one falls back to them
    // without a message.
    if (_enterWithName && inner->IsAnimationInfoExists(_animationName)) {
        const AnimationInfo info = inner->getAnimationInfo(_animationName);
        start = info.startIndex;
        end = info.endIndex;
    }
    switch (_innerActionType) {
        case LoopAction:
            // The inner action refuses a range whose end lies before its start, and then keeps
            // doing what it did.
            inner->gotoFrameAndPlay(start, end, true);
            break;
        case NoLoopAction:
            inner->gotoFrameAndPlay(start, end, false);
            break;
        case SingleFrame:
            // Uses neither the range nor the name; the inner action stops at this one frame.
            inner->gotoFrameAndPause(_singleFrameIndex);
            break;
    }
}

Frame* InnerActionFrame::clone() {
    auto* frame = InnerActionFrame::create();
    frame->setInnerActionType(_innerActionType);
    frame->setStartFrameIndex(_startFrameIndex);
    frame->setEndFrameIndex(_endFrameIndex);
    frame->setSingleFrameIndex(_singleFrameIndex);
    frame->setAnimationName(_animationName);
    frame->setEnterWithName(_enterWithName);
    cloneProperty(frame);
    return frame;
}

// ---- ColorFrame ------------------------------------------------------------
ColorFrame* ColorFrame::create() { return madeFrame<ColorFrame>(); }

// The byte channels are subtracted as int, so a falling channel gives a negative difference: from
// 200 to 50 it is -150.
void ColorFrame::onEnter(Frame* nextFrame, int) {
    if (!_node)
        return;
    _node->setColor(_color);
    auto* next = nextOfSameKind<ColorFrame>(nextFrame);
    _betweenRed = next && _tween ? next->_color.r - _color.r : 0;
    _betweenGreen = next && _tween ? next->_color.g - _color.g : 0;
    _betweenBlue = next && _tween ? next->_color.b - _color.b : 0;
}

void ColorFrame::onApply(float percent) {
    if (!_node || (_betweenRed == 0 && _betweenGreen == 0 && _betweenBlue == 0))
        return;
    // The cast cuts off the fraction, so adding 0.5 rounds to the nearest step: halfway from 10 to
    // 15 is 12.5, which becomes 13. Percent must stay within 0..1 to keep the result in byte
    // range.
    auto channel = [percent](uint8_t from, int between) {
        return static_cast<uint8_t>(static_cast<float>(from) + static_cast<float>(between) * percent + 0.5f);
    };
    _node->setColor(
        Color3B(channel(_color.r, _betweenRed), channel(_color.g, _betweenGreen), channel(_color.b, _betweenBlue)));
}

Frame* ColorFrame::clone() {
    auto* frame = ColorFrame::create();
    frame->setColor(_color);
    cloneProperty(frame);
    return frame;
}

// ---- AlphaFrame ------------------------------------------------------------
AlphaFrame* AlphaFrame::create() { return madeFrame<AlphaFrame>(); }

// The difference is signed, so fading out from 255 to 0 stores -255.
void AlphaFrame::onEnter(Frame* nextFrame, int) {
    if (!_node)
        return;
    _node->setOpacity(_alpha);
    auto* next = nextOfSameKind<AlphaFrame>(nextFrame);
    _betweenAlpha = next && _tween ? next->_alpha - _alpha : 0;
}

// Rounds as the color channels do: from 255 to 0 at percent 0.25 the value is 191.25, which
// becomes 191.
void AlphaFrame::onApply(float percent) {
    if (_node && _betweenAlpha != 0)
        _node->setOpacity(
            static_cast<uint8_t>(static_cast<float>(_alpha) + static_cast<float>(_betweenAlpha) * percent + 0.5f));
}

Frame* AlphaFrame::clone() {
    auto* frame = AlphaFrame::create();
    frame->setAlpha(_alpha);
    cloneProperty(frame);
    return frame;
}

// ---- EventFrame ------------------------------------------------------------
EventFrame* EventFrame::create() { return madeFrame<EventFrame>(); }

// An event has no value to blend, so _tween is off; _enterWhenPassed is turned on, and
// cloneProperty carries both to a clone.
EventFrame::EventFrame() {
    _tween = false;
    _enterWhenPassed = true;
}

// The event travels from the frame through its timeline to the action, whose listener receives
// this frame. Nothing is sent once the timeline has lost its action, as after removeTimeline.
void EventFrame::onEnter(Frame*, int) {
    if (_timeline && _timeline->getActionTimeline())
        _timeline->getActionTimeline()->emitFrameEvent(this);
}

Frame* EventFrame::clone() {
    auto* frame = EventFrame::create();
    frame->setEvent(_event);
    cloneProperty(frame);
    return frame;
}

// ---- ZOrderFrame -----------------------------------------------------------
ZOrderFrame* ZOrderFrame::create() { return madeFrame<ZOrderFrame>(); }

// The order is set on entry and not blended.
void ZOrderFrame::onEnter(Frame*, int) {
    if (_node)
        _node->setLocalZOrder(_zorder);
}

Frame* ZOrderFrame::clone() {
    auto* frame = ZOrderFrame::create();
    frame->setZOrder(_zorder);
    cloneProperty(frame);
    return frame;
}

} // namespace timeline
} // namespace studio
} // namespace engine
