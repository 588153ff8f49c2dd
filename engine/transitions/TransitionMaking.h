#pragma once

// What the transition files share to make their transitions.

#include "engine/base/Director.h"
#include "engine/transitions/Transition.h"

namespace engine {
namespace transition_making {

// A transition of class T to scene, autoreleased; null when T's
// initWithDuration (given t, scene and any extra arguments) refuses.
template <class T, class... Extra>
T* createTransition(float t, Scene* scene, Extra... extra) {
    auto* transition = new T();
    if (!transition->initWithDuration(t, scene, extra...)) {
        delete transition;
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

inline Size winSize() { return Director::getInstance()->getWinSize(); }

} // namespace transition_making
} // namespace engine
