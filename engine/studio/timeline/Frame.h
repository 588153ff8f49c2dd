/*
 * Stores key-frame values and the flags that tell a timeline how to play them. buildActionTimeline
 * creates a frame of the kind a property names, fills in its value, index and tween flag, and
 * hands it to a Timeline, which sets the frame's back-pointer and node and sorts it by index.
 * During playback the timeline calls onEnter when the frame takes effect, then apply with a share
 * of the way to the next key frame. Kinds that can blend override onApply; the others change the
 * node only in steps.
 */
#pragma once

// Key frames of a timeline. A frame holds one value for the node its
// timeline drives; onEnter applies it when the timeline reaches the frame,
// and tween frames also apply a share of the way to the next frame.

#include <string>

#include "engine/2d/Node.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {
namespace studio {
namespace timeline {

class Timeline;

class Frame : public Ref {
public:
    ~Frame() override;

    // Only stores the number; the owning timeline is not told. Timeline sorts its frames in
    // addFrame and insertFrame, so set the index before adding the frame, as buildActionTimeline
    // does.
    virtual void setFrameIndex(unsigned int frameIndex) { _frameIndex = frameIndex; }
    virtual unsigned int getFrameIndex() const { return _frameIndex; }
    // A plain back-pointer that is not retained. Timeline sets it when it takes the frame, and
    // clears it on removal or destruction only if it still points to that timeline.
    virtual void setTimeline(Timeline* timeline) { _timeline = timeline; }
    virtual Timeline* getTimeline() const { return _timeline; }
    // The node this frame changes (held).
    virtual void setNode(Node* node);
    virtual Node* getNode() const { return _node; }
    // With tween off the frame still gets onEnter, but Timeline::apply skips the share toward the
    // next key frame, so the value stands until that frame is entered.
    virtual void setTween(bool tween) { _tween = tween; }
    virtual bool isTween() const { return _tween; }
    // Applied even when a jump passes over it (event frames).
    virtual bool isEnterWhenPassed() const { return _enterWhenPassed; }

    // The timeline reached this frame; nextFrame is the following key frame
    // (null for the last).
    virtual void onEnter(Frame* nextFrame, int currentFrameIndex);
    // percent in [0, 1] of the way to the next key frame; tween frames only.
    virtual void apply(float percent);
    // Timeline::clone adds each copy to the new timeline, which then sets the copy's back-pointer.
    // A null result is skipped there.
    virtual Frame* clone() = 0;

protected:
    Frame() = default;
    void cloneProperty(Frame* frame);
    // The tween toward the next frame, when this frame tweens.
    virtual void onApply(float percent) { static_cast<void>(percent); }

    // Unsigned, like the index Timeline::apply searches for. The frame in force is at or before
    // that index, so subtracting the two cannot wrap below zero.
    unsigned int _frameIndex = 0;
    bool _tween = true;
    // Timeline::apply consults this only for jumps. With a flagged frame at 10 in force, a jump to
    // 12 marks it as current without calling onEnter, while a jump to exactly 10 enters it. Steps
    // enter flagged frames like any others.
    bool _enterWhenPassed = false;
    Timeline* _timeline = nullptr; // the timeline holds its frames
    Node* _node = nullptr;         // held
};

// Has no onApply of its own, and the base version discards the percent, so visibility switches at
// the key frame even while the tween flag is on.
class VisibleFrame : public Frame {
public:
    static VisibleFrame* create();
    VisibleFrame() = default;
    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() override;
    void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }

private:
    bool _visible = true;
};

// A texture name has no halfway value, so this kind too leaves onApply to the base class.
class TextureFrame : public Frame {
public:
    static TextureFrame* create();
    TextureFrame() = default;
    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() override;
    void setTextureName(const std::string& name) { _textureName = name; }
    const std::string& getTextureName() const { return _textureName; }

private:
    std::string _textureName;
};

class RotationFrame : public Frame {
public:
    static RotationFrame* create();
    RotationFrame() = default;
    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() override;
    void setRotation(float rotation) { _rotation = rotation; }
    float getRotation() const { return _rotation; }

protected:
    void onApply(float percent) override;
    float _rotation = 0.0f;
    // onApply receives a percent but not the next frame, which only onEnter is given. Whatever the
    // tween needs to know about that frame has to be kept in a member between the two calls.
    float _betweenRotation = 0.0f;
};

// Carries two independent skew values, which the builder fills from the record's x and y. The
// fields are protected rather than private because RotationSkewFrame works on the same ones.
class SkewFrame : public Frame {
public:
    static SkewFrame* create();
    SkewFrame() = default;
    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() override;
    void setSkewX(float skewx) { _skewX = skewx; }
    float getSkewX() const { return _skewX; }
    void setSkewY(float skewy) { _skewY = skewy; }
    float getSkewY() const { return _skewY; }

protected:
    void onApply(float percent) override;
    float _skewX = 0.0f;
    float _skewY = 0.0f;
    float _betweenSkewX = 0.0f;
    float _betweenSkewY = 0.0f;
};

// Skew values that turn the node (its rotation skews).
class RotationSkewFrame : public SkewFrame {
public:
    // Static and so not virtual: it hides SkewFrame::create, and the caller picks the kind by
    // naming the class. The builder does this to tell "rotationSkew" from "skew", then fills both
    // through SkewFrame's setters.
    static RotationSkewFrame* create();
    RotationSkewFrame() = default;
    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() override;

protected:
    void onApply(float percent) override;
};

class PositionFrame : public Frame {
public:
    static PositionFrame* create();
    PositionFrame() = default;
    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() override;
    void setPosition(const Vec2& position) { _position = position; }
    const Vec2& getPosition() const { return _position; }
    // Changes one coordinate and leaves the other as it was, unlike setPosition, which replaces
    // both.
    void setX(float x) { _position.x = x; }
    void setY(float y) { _position.y = y; }
    float getX() const { return _position.x; }
    float getY() const { return _position.y; }

protected:
    void onApply(float percent) override;
    Vec2 _position;
    float _betweenX = 0.0f;
    float _betweenY = 0.0f;
};

class ScaleFrame : public Frame {
public:
    static ScaleFrame* create();
    ScaleFrame() = default;
    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() override;
    // Overwrites both axes, so call it before setScaleX or setScaleY when the two should differ.
    void setScale(float scale) { _scaleX = _scaleY = scale; }
    void setScaleX(float scaleX) { _scaleX = scaleX; }
    float getScaleX() const { return _scaleX; }
    void setScaleY(float scaleY) { _scaleY = scaleY; }
    float getScaleY() const { return _scaleY; }

protected:
    void onApply(float percent) override;
    // Scale starts at 1, the neutral factor, where the other numeric kinds start at 0; a frame
    // whose setters are never called would otherwise shrink its node to nothing.
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _betweenScaleX = 0.0f;
    float _betweenScaleY = 0.0f;
};

class AnchorPointFrame : public Frame {
public:
    static AnchorPointFrame* create();
    AnchorPointFrame() = default;
    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() override;
    void setAnchorPoint(const Vec2& point) { _anchorPoint = point; }
    const Vec2& getAnchorPoint() const { return _anchorPoint; }

protected:
    void onApply(float percent) override;
    Vec2 _anchorPoint;
    Vec2 _betweenAnchorPoint;
};

// The numbers matter: the reader stores 0 for "loop", 1 for "once" and 2 for "single", and the
// builder casts that int straight to this enum. Changing a value here means changing the reader as
// well.
enum InnerActionType : int { LoopAction = 0, NoLoopAction = 1, SingleFrame = 2 };

// Drives the timeline of a nested timeline node.
class InnerActionFrame : public Frame {
public:
    static InnerActionFrame* create();
    InnerActionFrame();
    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() override;

    void setInnerActionType(InnerActionType type) { _innerActionType = type; }
    InnerActionType getInnerActionType() const { return _innerActionType; }
    void setStartFrameIndex(int frameIndex) { _startFrameIndex = frameIndex; }
    int getStartFrameIndex() const { return _startFrameIndex; }
    void setEndFrameIndex(int frameIndex) { _endFrameIndex = frameIndex; }
    int getEndFrameIndex() const { return _endFrameIndex; }
    void setSingleFrameIndex(int frameIndex) { _singleFrameIndex = frameIndex; }
    int getSingleFrameIndex() const { return _singleFrameIndex; }
    // Independent of setAnimationName, which does not turn it on. The builder sets both, passing
    // true exactly when the animation name is not empty.
    void setEnterWithName(bool isEnterWithName) { _enterWithName = isEnterWithName; }
    bool isEnterWithName() const { return _enterWithName; }
    void setAnimationName(const std::string& animationName) { _animationName = animationName; }
    const std::string& getAnimationName() const { return _animationName; }

private:
    InnerActionType _innerActionType = LoopAction;
    int _startFrameIndex = 0;
    int _endFrameIndex = 0;
    int _singleFrameIndex = 0;
    std::string _animationName;
    bool _enterWithName = false;
};

class ColorFrame : public Frame {
public:
    static ColorFrame* create();
    ColorFrame() = default;
    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() override;
    void setColor(const Color3B& color) { _color = color; }
    const Color3B& getColor() const { return _color; }

protected:
    void onApply(float percent) override;
    Color3B _color = Color3B::WHITE;
    // Signed ints rather than channel bytes, because a change can be negative: going from 200 down
    // to 50 is -150, which an unsigned byte cannot hold.
    int _betweenRed = 0, _betweenGreen = 0, _betweenBlue = 0;
};

class AlphaFrame : public Frame {
public:
    static AlphaFrame* create();
    AlphaFrame() = default;
    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() override;
    // Takes a byte, so a wider value must be brought into 0 to 255 before the call; 256 would
    // arrive as 0.
    void setAlpha(uint8_t alpha) { _alpha = alpha; }
    uint8_t getAlpha() const { return _alpha; }

protected:
    void onApply(float percent) override;
    uint8_t _alpha = 255;
    // Wider than the alpha itself for the same reason as the colour changes: fading from 255 to 0
    // is a change of -255.
    int _betweenAlpha = 0;
};

// Calls the timeline's frame-event callback when reached or passed.
class EventFrame : public Frame {
public:
    static EventFrame* create();
    EventFrame();
    virtual void init() {}
    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() override;
    void setEvent(const std::string& event) { _event = event; }
    const std::string& getEvent() const { return _event; }

private:
    std::string _event;
};

// Draw order is a whole number that switches at the key frame; there is no onApply override to
// blend it.
class ZOrderFrame : public Frame {
public:
    static ZOrderFrame* create();
    ZOrderFrame() = default;
    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() override;
    void setZOrder(int zorder) { _zorder = zorder; }
    int getZOrder() const { return _zorder; }

private:
    int _zorder = 0;
};

} // namespace timeline
} // namespace studio
} // namespace engine
