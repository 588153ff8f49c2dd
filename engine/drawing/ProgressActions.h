/*
 * Declares two interval actions that animate a percentage, one starting from the target's present
 * value and one from a fixed value.
 */
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Drives a progress timer's percentage; on other nodes only the value moves.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);
    ProgressTo* clone() const override { return create(_duration, _to); }
    // The start is known only once the action runs on a target, so there is no reverse to build;
    // callers must expect null.
    ProgressTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float time) override;
    float getCurrentPercentage() const { return _current; }

protected:
    ProgressTo() = default;
    float _to = 0.0f;
    float _from = 0.0f;
    float _current = 0.0f;
};

// Both ends are fixed at creation, so a clone repeats them and a reverse swaps them: 10 to 60
// becomes 60 to 10.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    ProgressFromTo* clone() const override { return create(_duration, _from, _to); }
    ProgressFromTo* reverse() const override { return create(_duration, _to, _from); }
    void update(float time) override;
    float getCurrentPercentage() const { return _current; }

protected:
    ProgressFromTo() = default;
    float _to = 0.0f;
    float _from = 0.0f;
    float _current = 0.0f;
};

} // namespace engine
