/*
 * Declares actions without duration, built on one base that reports itself done at all times and
 * turns a step into a full update. Containers rely on this: Sequence checks isDone so that an
 * instant child it has already run is not run again. Most classes here keep their parameters in
 * plain fields, from which clone and reverse make a fresh action.
 */
#pragma once

// Instant actions: they act once, on their first step, and are done.

#include <functional>

#include "engine/actions/Action.h"

namespace engine {

class ActionInstant : public FiniteTimeAction {
public:
    // True even before the first step, so it does not tell whether the action has run.
    bool isDone() const override { return true; }
    void step(float dt) override;
    // Null marks an action that cannot be copied; the classes below override it.
    ActionInstant* clone() const override { return nullptr; }
    ActionInstant* reverse() const override { return nullptr; }

protected:
    ActionInstant() = default;
};

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float time) override;
    Show* clone() const override { return create(); }
    ActionInstant* reverse() const override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float time) override;
    Hide* clone() const override { return create(); }
    ActionInstant* reverse() const override;
};

// Its own reverse, because toggling twice brings back the first state.
class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    void update(float time) override;
    ToggleVisibility* clone() const override { return create(); }
    ToggleVisibility* reverse() const override { return create(); }
};

class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool isNeedCleanUp = true);
    void update(float time) override;
    RemoveSelf* clone() const override { return create(_isNeedCleanUp); }
    // A removal has no opposite here, so the reverse is the same removal with the same cleanup
    // flag.
    RemoveSelf* reverse() const override { return create(_isNeedCleanUp); }
    bool isNeedCleanUp() const { return _isNeedCleanUp; }

protected:
    bool _isNeedCleanUp = true;
};

// Flips a sprite; other nodes are left as they are.
class FlipX : public ActionInstant {
public:
    static FlipX* create(bool x);
    void update(float time) override;
    FlipX* clone() const override { return create(_flipX); }
    // Reverses the flag, not the sprite's earlier state: the reverse of create(true) sets the flip
    // to false even if the sprite was flipped beforehand.
    FlipX* reverse() const override { return create(!_flipX); }

protected:
    bool _flipX = false;
};

class FlipY : public ActionInstant {
public:
    static FlipY* create(bool y);
    void update(float time) override;
    FlipY* clone() const override { return create(_flipY); }
    FlipY* reverse() const override { return create(!_flipY); }

protected:
    bool _flipY = false;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& pos);
    void update(float time) override;
    Place* clone() const override { return create(_position); }
    // The earlier position is not recorded, so the reverse places the node at the same point.
    Place* reverse() const override { return create(_position); }

protected:
    Vec2 _position;
};

// Calls a function when it runs. The target callback object, when set, is
// held for the life of the action.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& func);
    bool initWithFunction(const std::function<void()>& func);

    virtual void execute();
    void update(float time) override;
    CallFunc* clone() const override;
    // clone is virtual, so reversing a CallFuncN gives a CallFuncN.
    CallFunc* reverse() const override { return clone(); }

    Ref* getTargetCallback() const { return _selectorTarget; }
    void setTargetCallback(Ref* sel);

    CallFunc() = default;
    ~CallFunc() override;

protected:
    // Retained by setTargetCallback and released by the destructor; execute does not use it.
    Ref* _selectorTarget = nullptr;
    std::function<void()> _function;
};

// Calls a function with the target node.
class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(const std::function<void(Node*)>& func);
    void execute() override;
    CallFuncN* clone() const override;

protected:
    std::function<void(Node*)> _functionN;
};

} // namespace engine
