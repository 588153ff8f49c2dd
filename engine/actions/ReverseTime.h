#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Runs another action backwards: at time t the inner action is at 1 - t.
// The reverse of the effects that cannot be undone step by step (grids).
class ReverseTime : public ActionInterval {
public:
    // Null without an action.
    static ReverseTime* create(FiniteTimeAction* action);
    bool initWithAction(FiniteTimeAction* action);
    FiniteTimeAction* getInnerAction() const { return _other; }

    ReverseTime* clone() const override;
    // The inner action again, running forwards (an instant one has no
    // direction: this again).
    ActionInterval* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;
    // The inner effect's amplitude rate, when it has one.
    float getAmplitudeRate() override;
    void setAmplitudeRate(float rate) override;
    ~ReverseTime() override;

protected:
    ReverseTime() = default;
    FiniteTimeAction* _other = nullptr; // held
};

} // namespace engine
