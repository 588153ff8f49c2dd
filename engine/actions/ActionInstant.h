#pragma once

// Instant actions.
// Stand-in declarations: the classes exist for scripts; their behaviour comes later.

#include "engine/actions/Action.h"

namespace engine {

class ActionInstant : public FiniteTimeAction {
public:
    static ActionInstant* create()
    {
        auto* object = new ActionInstant();
        object->autorelease();
        return object;
    }
};

class Hide : public ActionInstant {
public:
    static Hide* create()
    {
        auto* object = new Hide();
        object->autorelease();
        return object;
    }
};

class Show : public ActionInstant {
public:
    static Show* create()
    {
        auto* object = new Show();
        object->autorelease();
        return object;
    }
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create()
    {
        auto* object = new CallFunc();
        object->autorelease();
        return object;
    }
};

class FlipX : public ActionInstant {
public:
    static FlipX* create()
    {
        auto* object = new FlipX();
        object->autorelease();
        return object;
    }
};

class FlipY : public ActionInstant {
public:
    static FlipY* create()
    {
        auto* object = new FlipY();
        object->autorelease();
        return object;
    }
};

class Place : public ActionInstant {
public:
    static Place* create()
    {
        auto* object = new Place();
        object->autorelease();
        return object;
    }
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create()
    {
        auto* object = new ToggleVisibility();
        object->autorelease();
        return object;
    }
};

class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create()
    {
        auto* object = new RemoveSelf();
        object->autorelease();
        return object;
    }
};

} // namespace engine
