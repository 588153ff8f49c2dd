/*
 * Turns one property's keyframes into a single action, or sets a property on a node directly.
 * builderPropertyAction checks the name, has builderTweenTo make one piece per keyframe and chains
 * the pieces. applyBuilderProperty decodes lists through the same pair and colour helpers, so a
 * tweened and a directly set value are read alike. Names are matched by string in each place, so a
 * new property needs a branch in both functions and an entry in the known list.
 */
#include "engine/builder/CCBPropertyActions.h"

#include "engine/2d/Node.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"

namespace engine {
namespace builder {

namespace {

// A list of any length but two yields a default Vec2 instead of an index past its end.
Vec2 builderPairOf(const Value& value) {
    const ValueVector& p = value.asValueVector();
    return p.size() == 2 ? Vec2(p[0].asFloat(), p[1].asFloat()) : Vec2();
}

Color3B builderRgbOf(const Value& value) {
    const ValueVector& c = value.asValueVector();
    return c.size() == 3 ? Color3B(c[0].asByte(), c[1].asByte(), c[2].asByte()) : Color3B();
}

// The action that brings the property to the value over the duration.
FiniteTimeAction* builderTweenTo(const std::string& property, const Value& value, float duration) {
    if (property == "position")
        return MoveTo::create(duration, builderPairOf(value));
    if (property == "scale") {
        const Vec2 s = builderPairOf(value);
        return ScaleTo::create(duration, s.x, s.y);
    }
    if (property == "rotation")
        return RotateTo::create(duration, value.asFloat());
    if (property == "opacity")
        return FadeTo::create(duration, static_cast<uint8_t>(value.asInt()));
    if (property == "color")
        return TintTo::create(duration, builderRgbOf(value));
    // Visibility has no in-between values, so the whole duration is waited out and the flip comes
    // at its end.
    if (property == "visible") {
        FiniteTimeAction* flip = value.asBool() ? static_cast<FiniteTimeAction*>(Show::create()) : Hide::create();
        return duration > 0 ? Sequence::createWithTwoActions(DelayTime::create(duration), flip) : flip;
    }
    return nullptr;
}

} // namespace

Action* builderPropertyAction(const std::string& property, const std::vector<CCBKeyframe>& keyframes, float tween) {
    // builderTweenTo returns null for other names; this list keeps such a null out of the action
    // vector below.
    static const char* const known[] = {"position", "scale", "rotation", "opacity", "color", "visible"};
    bool isKnown = false;
    for (const char* name : known)
        isKnown = isKnown || property == name;
    if (keyframes.empty() || !isKnown)
        return nullptr;
    Vector<FiniteTimeAction*> actions;
    actions.pushBack(builderTweenTo(property, keyframes[0].value, tween));
    // With a tween of 0.2 and keyframes at 0.5 and 2.0 the pieces last 0.2, 0.5 and 1.5, so the
    // chain ends at 2.2: the tween time comes on top of the keyframe times.
    if (keyframes[0].time > 0)
        actions.pushBack(DelayTime::create(keyframes[0].time));
    for (std::size_t i = 1; i < keyframes.size(); ++i)
        actions.pushBack(builderTweenTo(property, keyframes[i].value, keyframes[i].time - keyframes[i - 1].time));
    return actions.size() == 1 ? static_cast<Action*>(actions.at(0)) : Sequence::create(actions);
}

void applyBuilderProperty(Node* node, const std::string& property, const Value& value) {
    if (property == "position")
        node->setPosition(builderPairOf(value));
    else if (property == "scale")
        node->setScale(builderPairOf(value).x, builderPairOf(value).y);
    else if (property == "rotation")
        node->setRotation(value.asFloat());
    else if (property == "opacity")
        node->setOpacity(static_cast<uint8_t>(value.asInt()));
    else if (property == "color")
        node->setColor(builderRgbOf(value));
    else if (property == "visible")
        node->setVisible(value.asBool());
}

} // namespace builder
} // namespace engine
