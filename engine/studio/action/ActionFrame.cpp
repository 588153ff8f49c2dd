/*
 * Turns key frames into interval actions. A subclass builds the plain action that reaches its
 * value and passes it through getEasingAction, which wraps it in the curve chosen by the frame's
 * easing type. The two-argument getAction falls back to the one-argument form, so only a frame
 * that depends on its predecessor, here the rotation frame, overrides both.
 */
#include "engine/studio/action/ActionFrame.h"

#include "engine/actions/ActionEase.h"

namespace engine {
namespace studio {

// The null result means "no step": ActionNode::buildAction leaves such a frame out of its
// sequence.
ActionInterval* ActionFrame::getAction(float duration) {
    static_cast<void>(duration);
    return nullptr;
}

// The inner call is virtual, so a subclass that overrides just the one-argument form still yields
// its own action here.
ActionInterval* ActionFrame::getAction(float duration, ActionFrame* srcFrame) {
    static_cast<void>(srcFrame);
    return getAction(duration);
}

// The result replaces the action passed in: it is either a wrapper around it or, for linear
// easing, the same object. Null is passed on as null.
ActionInterval* ActionFrame::getEasingAction(ActionInterval* action) {
    if (!action)
        return nullptr;
    // The easing type is a plain int, so it may hold a number without a case. Such values, like
    // LINERAR, reach the default and stay linear. For example, 4 selects Quad_EaseIn, while 31
    // gives no easing.
    switch (static_cast<FrameEaseType>(_easingType)) {
        case FrameEaseType::Sine_EaseIn:
            return EaseSineIn::create(action);
        case FrameEaseType::Sine_EaseOut:
            return EaseSineOut::create(action);
        case FrameEaseType::Sine_EaseInOut:
            return EaseSineInOut::create(action);
        case FrameEaseType::Quad_EaseIn:
            return EaseQuadraticActionIn::create(action);
        case FrameEaseType::Quad_EaseOut:
            return EaseQuadraticActionOut::create(action);
        case FrameEaseType::Quad_EaseInOut:
            return EaseQuadraticActionInOut::create(action);
        case FrameEaseType::Cubic_EaseIn:
            return EaseCubicActionIn::create(action);
        case FrameEaseType::Cubic_EaseOut:
            return EaseCubicActionOut::create(action);
        case FrameEaseType::Cubic_EaseInOut:
            return EaseCubicActionInOut::create(action);
        case FrameEaseType::Quart_EaseIn:
            return EaseQuarticActionIn::create(action);
        case FrameEaseType::Quart_EaseOut:
            return EaseQuarticActionOut::create(action);
        case FrameEaseType::Quart_EaseInOut:
            return EaseQuarticActionInOut::create(action);
        case FrameEaseType::Quint_EaseIn:
            return EaseQuinticActionIn::create(action);
        case FrameEaseType::Quint_EaseOut:
            return EaseQuinticActionOut::create(action);
        case FrameEaseType::Quint_EaseInOut:
            return EaseQuinticActionInOut::create(action);
        case FrameEaseType::Expo_EaseIn:
            return EaseExponentialIn::create(action);
        case FrameEaseType::Expo_EaseOut:
            return EaseExponentialOut::create(action);
        case FrameEaseType::Expo_EaseInOut:
            return EaseExponentialInOut::create(action);
        case FrameEaseType::Circ_EaseIn:
            return EaseCircleActionIn::create(action);
        case FrameEaseType::Circ_EaseOut:
            return EaseCircleActionOut::create(action);
        case FrameEaseType::Circ_EaseInOut:
            return EaseCircleActionInOut::create(action);
        case FrameEaseType::Elastic_EaesIn:
            return EaseElasticIn::create(action);
        case FrameEaseType::Elastic_EaesOut:
            return EaseElasticOut::create(action);
        case FrameEaseType::Elastic_EaesInOut:
            return EaseElasticInOut::create(action);
        case FrameEaseType::Back_EaseIn:
            return EaseBackIn::create(action);
        case FrameEaseType::Back_EaseOut:
            return EaseBackOut::create(action);
        case FrameEaseType::Back_EaseInOut:
            return EaseBackInOut::create(action);
        case FrameEaseType::Bounce_EaseIn:
            return EaseBounceIn::create(action);
        case FrameEaseType::Bounce_EaseOut:
            return EaseBounceOut::create(action);
        case FrameEaseType::Bounce_EaseInOut:
            return EaseBounceInOut::create(action);
        case FrameEaseType::Custom:
            // Four Bezier control values; fewer leave the action linear.
            if (_parameter.size() >= 4) {
                // The values are used in stored order, and any beyond the fourth are ignored.
                auto* eased = EaseBezierAction::create(action);
                eased->setBezierParamer(_parameter[0], _parameter[1], _parameter[2], _parameter[3]);
                return eased;
            }
            return action;
        default:
            return action;
    }
}

// The target is absolute, so the motion starts from wherever the node stands when the action
// starts.
ActionInterval* ActionMoveFrame::getAction(float duration) {
    return getEasingAction(MoveTo::create(duration, _position));
}

ActionInterval* ActionScaleFrame::getAction(float duration) {
    return getEasingAction(ScaleTo::create(duration, _scaleX, _scaleY));
}

ActionInterval* ActionRotationFrame::getAction(float duration) {
    return getEasingAction(RotateTo::create(duration, _rotation));
}

ActionInterval* ActionRotationFrame::getAction(float duration, ActionFrame* srcFrame) {
    // A null srcFrame or a frame of another kind gives null here, and the absolute form is used
    // instead.
    auto* source = dynamic_cast<ActionRotationFrame*>(srcFrame);
    if (!source)
        return getAction(duration);
    // The signed difference keeps direction and full turns: from 10 to 370 it is 360, a whole
    // turn, and from 350 to 10 it is -340. The end value is right only if the node stands at the
    // source's rotation when the step starts.
    return getEasingAction(RotateBy::create(duration, _rotation - source->_rotation));
}

ActionInterval* ActionFadeFrame::getAction(float duration) {
    // Clamped before the cast to a byte, which would otherwise wrap: 300 would become 44 and -1
    // would become 255.
    const int clamped = _opacity < 0 ? 0 : (_opacity > 255 ? 255 : _opacity);
    return getEasingAction(FadeTo::create(duration, static_cast<uint8_t>(clamped)));
}

ActionInterval* ActionTintFrame::getAction(float duration) {
    return getEasingAction(TintTo::create(duration, _color.r, _color.g, _color.b));
}

} // namespace studio
} // namespace engine
