/*
 * Declares wrappers that are themselves interval actions and hold another interval action, so an
 * eased action can go wherever an interval action can, even inside another ease. ActionEase keeps
 * the inner pointer and overrides start, stop and update; the bases below it add a shared
 * parameter or just a common type. Apart from the Bezier ease, the concrete classes come from four
 * macros, each expanded once per curve and then undefined. Constructors are protected, so outside
 * code obtains a concrete ease through its create.
 */
#pragma once

// Ease actions: run an inner interval action along an easing curve.

#include "engine/actions/ActionInterval.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    // The parameter is an ActionInterval, so an instant action such as Show cannot be passed: it
    // has no span of time for a curve to reshape.
    bool initWithAction(ActionInterval* action);
    // Hands out the held pointer without retaining it, and gives null as long as no action has
    // been set.
    ActionInterval* getInnerAction() const { return _inner; }

    void startWithTarget(Node* target) override;
    void stop() override;
    // When this ease is stepped directly, time is the linear progress from ActionInterval::step,
    // clamped to 0 through 1. When another action drives it, time is whatever that action's own
    // update works out.
    void update(float time) override;
    // The base has no curve to copy, so it answers null and the concrete eases override both this
    // and reverse. The return type narrows from ActionInterval to ActionEase, and derived classes
    // narrow it further.
    ActionEase* clone() const override { return nullptr; }
    // Null means there is no reverse; Sequence, Spawn and Repeat test for it before they build
    // their own reverse.
    ActionEase* reverse() const override { return nullptr; }
    ~ActionEase() override;

protected:
    ActionEase() = default;
    // The null initializer gives getInnerAction a defined answer before initWithAction has run.
    ActionInterval* _inner = nullptr; // held
};

// Common base of the three rate eases. It lets reverse declare one return type even where the
// result is another class of the family.
class EaseRateAction : public ActionEase {
public:
    // Hides ActionEase::initWithAction because the parameter lists differ, so a call on a rate
    // ease has to supply the rate as well.
    bool initWithAction(ActionInterval* action, float rate);
    float getRate() const { return _rate; }
    // Stores the value as given, with no range check.
    void setRate(float rate) { _rate = rate; }

protected:
    EaseRateAction() = default;
    // Zero is only the value before init; create in this family has no default rate, so callers
    // always choose one.
    float _rate = 0.0f;
};

// Rate eases: t to the power of the rate (in), of its inverse (out), or both halves.
#define ENGINE_RATE_EASE(Name)                                                                                         \
    class Name : public EaseRateAction {                                                                               \
    public:                                                                                                            \
        static Name* create(ActionInterval* action, float rate);                                                       \
        void update(float time) override;                                                                              \
        Name* clone() const override;                                                                                  \
        EaseRateAction* reverse() const override;                                                                      \
                                                                                                                       \
    protected:                                                                                                         \
        Name() = default;                                                                                              \
    };
// This line expands to class EaseIn, derived from EaseRateAction, with EaseIn::create(action,
// rate). A function added to the macro appears in all three classes and needs a definition for
// each.
ENGINE_RATE_EASE(EaseIn)
ENGINE_RATE_EASE(EaseOut)
ENGINE_RATE_EASE(EaseInOut)
#undef ENGINE_RATE_EASE

class EaseElastic : public ActionEase {
public:
    // The default period equals the initial value of _period, so an ease set up without a period
    // and one not yet set up agree on 0.3. Change both together.
    bool initWithAction(ActionInterval* action, float period = 0.3f);
    float getPeriod() const { return _period; }
    void setPeriod(float period) { _period = period; }

protected:
    EaseElastic() = default;
    float _period = 0.3f;
};

// Two create overloads let the caller leave the period out. As with the rate eases, reverse
// returns the family base, not the class itself.
#define ENGINE_ELASTIC_EASE(Name)                                                                                      \
    class Name : public EaseElastic {                                                                                  \
    public:                                                                                                            \
        static Name* create(ActionInterval* action);                                                                   \
        static Name* create(ActionInterval* action, float period);                                                     \
        void update(float time) override;                                                                              \
        Name* clone() const override;                                                                                  \
        EaseElastic* reverse() const override;                                                                         \
                                                                                                                       \
    protected:                                                                                                         \
        Name() = default;                                                                                              \
    };
ENGINE_ELASTIC_EASE(EaseElasticIn)
ENGINE_ELASTIC_EASE(EaseElasticOut)
ENGINE_ELASTIC_EASE(EaseElasticInOut)
#undef ENGINE_ELASTIC_EASE

class EaseBounce : public ActionEase {
protected:
    // Adds no parameter. The class gives the three bounce eases a shared type for reverse to
    // return, and the protected constructor keeps it from being created on its own.
    EaseBounce() = default;
};

#define ENGINE_BOUNCE_EASE(Name)                                                                                       \
    class Name : public EaseBounce {                                                                                   \
    public:                                                                                                            \
        static Name* create(ActionInterval* action);                                                                   \
        void update(float time) override;                                                                              \
        Name* clone() const override;                                                                                  \
        EaseBounce* reverse() const override;                                                                          \
                                                                                                                       \
    protected:                                                                                                         \
        Name() = default;                                                                                              \
    };
ENGINE_BOUNCE_EASE(EaseBounceIn)
ENGINE_BOUNCE_EASE(EaseBounceOut)
ENGINE_BOUNCE_EASE(EaseBounceInOut)
#undef ENGINE_BOUNCE_EASE

// Eases along a cubic Bezier whose four control values the script sets.
class EaseBezierAction : public ActionEase {
public:
    // Takes no control values: they begin at zero and are supplied afterwards through
    // setBezierParamer, so setting up this ease takes two calls.
    static EaseBezierAction* create(ActionInterval* action);
    void setBezierParamer(float p0, float p1, float p2, float p3);
    void update(float time) override;
    EaseBezierAction* clone() const override;
    // Returns its own type, unlike the macro-made eases: the reverse of a Bezier ease is again a
    // Bezier ease, able to hold its own four values.
    EaseBezierAction* reverse() const override;

protected:
    EaseBezierAction() = default;
    float _p0 = 0.0f, _p1 = 0.0f, _p2 = 0.0f, _p3 = 0.0f;
};

// These curves have neither a parameter nor a family base, so reverse can promise only an
// ActionEase, and a caller who needs the concrete class has to cast.
#define ENGINE_PLAIN_EASE(Name)                                                                                        \
    class Name : public ActionEase {                                                                                   \
    public:                                                                                                            \
        static Name* create(ActionInterval* action);                                                                   \
        void update(float time) override;                                                                              \
        Name* clone() const override;                                                                                  \
        ActionEase* reverse() const override;                                                                          \
                                                                                                                       \
    protected:                                                                                                         \
        Name() = default;                                                                                              \
    };
// The curves come in threes: In, Out and InOut. To add one, add a line here and define its create,
// update, clone and reverse.
ENGINE_PLAIN_EASE(EaseExponentialIn)
ENGINE_PLAIN_EASE(EaseExponentialOut)
ENGINE_PLAIN_EASE(EaseExponentialInOut)
ENGINE_PLAIN_EASE(EaseSineIn)
ENGINE_PLAIN_EASE(EaseSineOut)
ENGINE_PLAIN_EASE(EaseSineInOut)
ENGINE_PLAIN_EASE(EaseBackIn)
ENGINE_PLAIN_EASE(EaseBackOut)
ENGINE_PLAIN_EASE(EaseBackInOut)
ENGINE_PLAIN_EASE(EaseQuadraticActionIn)
ENGINE_PLAIN_EASE(EaseQuadraticActionOut)
ENGINE_PLAIN_EASE(EaseQuadraticActionInOut)
ENGINE_PLAIN_EASE(EaseCubicActionIn)
ENGINE_PLAIN_EASE(EaseCubicActionOut)
ENGINE_PLAIN_EASE(EaseCubicActionInOut)
ENGINE_PLAIN_EASE(EaseQuarticActionIn)
ENGINE_PLAIN_EASE(EaseQuarticActionOut)
ENGINE_PLAIN_EASE(EaseQuarticActionInOut)
ENGINE_PLAIN_EASE(EaseQuinticActionIn)
ENGINE_PLAIN_EASE(EaseQuinticActionOut)
ENGINE_PLAIN_EASE(EaseQuinticActionInOut)
ENGINE_PLAIN_EASE(EaseCircleActionIn)
ENGINE_PLAIN_EASE(EaseCircleActionOut)
ENGINE_PLAIN_EASE(EaseCircleActionInOut)
#undef ENGINE_PLAIN_EASE

} // namespace engine
