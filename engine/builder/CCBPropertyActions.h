#pragma once

// Builder property keyframes as actions: "position" and "scale" ([x, y]),
// "rotation" (degrees), "opacity" (0..255), "color" ([r, g, b]) tween
// linearly from keyframe to keyframe; "visible" switches at each keyframe.

#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "engine/builder/CCBSequence.h"

namespace engine {

class Action;
class Node;

namespace builder {

// The first keyframe's value is reached over the tween time (at once without
// one), then each later keyframe's value over the time since the one before.
// Null for a property it does not know or no keyframes.
Action* builderPropertyAction(const std::string& property, const std::vector<CCBKeyframe>& keyframes, float tween);

// Sets the property at once.
void applyBuilderProperty(Node* node, const std::string& property, const Value& value);

} // namespace builder
} // namespace engine
