/*
 * Models key frames as a small class hierarchy: the base carries the index, time, type and easing,
 * and a subclass adds the value to reach and sets its type in its constructor. ActionNode files
 * frames by type and index, then calls getAction on them in order to chain the steps. Frames know
 * nothing of the node they will move; that is bound when the action starts.
 */
#pragma once

// Key frames of the older editor UI actions. Each yields an engine interval
// action that takes a widget from the previous frame's value to its own.

#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {
namespace studio {

// The values index ActionNode's per-type frame lists. kKeyframeMax, 5, is the bound: frames with
// that type or a higher one are refused there.
enum FrameType : int { kKeyframeMove = 0, kKeyframeScale, kKeyframeRotate, kKeyframeTint, kKeyframeFade, kKeyframeMax };

// Easing of a UI action frame; values follow the editor's list.
enum class FrameEaseType {
    // Uses the frame's easing parameters as the curve.
    Custom = -1,
    // The names below count up from here, from 1 for Sine_EaseIn to 30 for Bounce_EaseInOut.
    // Inserting one in the middle would shift the rest and change the curve a stored number
    // selects.
    LINERAR = 0,
    Sine_EaseIn,
    Sine_EaseOut,
    Sine_EaseInOut,
    Quad_EaseIn,
    Quad_EaseOut,
    Quad_EaseInOut,
    Cubic_EaseIn,
    Cubic_EaseOut,
    Cubic_EaseInOut,
    Quart_EaseIn,
    Quart_EaseOut,
    Quart_EaseInOut,
    Quint_EaseIn,
    Quint_EaseOut,
    Quint_EaseInOut,
    Expo_EaseIn,
    Expo_EaseOut,
    Expo_EaseInOut,
    Circ_EaseIn,
    Circ_EaseOut,
    Circ_EaseInOut,
    Elastic_EaesIn,
    Elastic_EaesOut,
    Elastic_EaesInOut,
    Back_EaseIn,
    Back_EaseOut,
    Back_EaseInOut,
    Bounce_EaseIn,
    Bounce_EaseOut,
    Bounce_EaseInOut,
    // Has no curve of its own, so a frame with this value stays linear.
    TWEEN_EASING_MAX = 10000
};

class ActionFrame : public Ref {
public:
    ActionFrame() = default;

    void setFrameIndex(int index) { _frameIndex = index; }
    int getFrameIndex() const { return _frameIndex; }
    // ActionNode works out durations from the frame indexes, not from this time.
    void setFrameTime(float time) { _time = time; }
    float getFrameTime() const { return _time; }
    // Must not change while an ActionNode holds the frame: deleteFrame uses the type to choose the
    // list to search.
    void setFrameType(int frameType) { _frameType = frameType; }
    int getFrameType() const { return _frameType; }
    void setEasingType(int easingType) { _easingType = easingType; }
    int getEasingType() const { return _easingType; }
    // The values are copied, so later changes to the caller's vector have no effect.
    void setEasingParameter(std::vector<float>& parameter) { _parameter = parameter; }
    const std::vector<float>& getEasingParameter() const { return _parameter; }

    // The action that reaches this frame's value in duration seconds; the
    // base frame has none.
    virtual ActionInterval* getAction(float duration);
    // srcFrame is the frame before this one in the same list; the base version ignores it.
    virtual ActionInterval* getAction(float duration, ActionFrame* srcFrame);

protected:
    // The action wrapped in this frame's easing.
    ActionInterval* getEasingAction(ActionInterval* action);

    // A bare base frame keeps this value, so ActionNode does not accept it.
    int _frameType = kKeyframeMax;
    int _easingType = 0;
    int _frameIndex = 0;
    float _time = 0.0f;
    std::vector<float> _parameter;
};

class ActionMoveFrame : public ActionFrame {
public:
    ActionMoveFrame() { _frameType = kKeyframeMove; }
    void setPosition(const Vec2& pos) { _position = pos; }
    Vec2 getPosition() const { return _position; }
    // Overriding one overload hides the other, so the using declaration brings the two-argument
    // form back into view.
    ActionInterval* getAction(float duration) override;
    using ActionFrame::getAction;

private:
    Vec2 _position;
};

class ActionScaleFrame : public ActionFrame {
public:
    ActionScaleFrame() { _frameType = kKeyframeScale; }
    void setScaleX(float scaleX) { _scaleX = scaleX; }
    float getScaleX() const { return _scaleX; }
    void setScaleY(float scaleY) { _scaleY = scaleY; }
    float getScaleY() const { return _scaleY; }
    ActionInterval* getAction(float duration) override;
    using ActionFrame::getAction;

private:
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
};

class ActionRotationFrame : public ActionFrame {
public:
    ActionRotationFrame() { _frameType = kKeyframeRotate; }
    void setRotation(float rotation) { _rotation = rotation; }
    float getRotation() const { return _rotation; }
    // RotateTo the frame's rotation.
    ActionInterval* getAction(float duration) override;
    // RotateBy the difference from srcFrame's rotation (a rotation frame).
    ActionInterval* getAction(float duration, ActionFrame* srcFrame) override;

private:
    float _rotation = 0.0f;
};

class ActionFadeFrame : public ActionFrame {
public:
    ActionFadeFrame() { _frameType = kKeyframeFade; }
    void setOpacity(int opacity) { _opacity = opacity; }
    int getOpacity() const { return _opacity; }
    ActionInterval* getAction(float duration) override;
    using ActionFrame::getAction;

private:
    // Held as an int, so a value outside 0 to 255 reads back unchanged; it is clamped when the
    // action is built.
    int _opacity = 255;
};

class ActionTintFrame : public ActionFrame {
public:
    ActionTintFrame() { _frameType = kKeyframeTint; }
    void setColor(const Color3B& color) { _color = color; }
    Color3B getColor() const { return _color; }
    ActionInterval* getAction(float duration) override;
    using ActionFrame::getAction;

private:
    Color3B _color = Color3B::WHITE;
};

} // namespace studio
} // namespace engine
