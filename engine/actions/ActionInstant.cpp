/*
 * Implements the actions that take effect in a single update. A step, or a containing action such
 * as Sequence, calls update, and each class applies its one change to _target without looking at
 * the time it is given. The create functions store the parameters first and then return an
 * autoreleased object, so clone and reverse can simply call create again.
 */
#include "engine/actions/ActionInstant.h"

#include "engine/2d/Node.h"
#include "engine/actions/SpriteHooks.h"
#include "engine/base/RefOwnership.h"

namespace engine {

// dt plays no part: an instant action is at its end from the first step, so update gets full
// progress.
void ActionInstant::step(float) { update(1.0f); }

Show* Show::create() { return autoreleased(new Show()); }
void Show::update(float) {
    // Without a target there is nothing to change, so the action does nothing; Hide,
    // ToggleVisibility, RemoveSelf and Place follow the same rule.
    if (_target)
        _target->setVisible(true);
}
ActionInstant* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() { return autoreleased(new Hide()); }
void Hide::update(float) {
    if (_target)
        _target->setVisible(false);
}
ActionInstant* Hide::reverse() const { return Show::create(); }

ToggleVisibility* ToggleVisibility::create() { return autoreleased(new ToggleVisibility()); }
void ToggleVisibility::update(float) {
    if (_target)
        _target->setVisible(!_target->isVisible());
}

RemoveSelf* RemoveSelf::create(bool isNeedCleanUp) {
    auto* action = new RemoveSelf();
    action->_isNeedCleanUp = isNeedCleanUp;
    return autoreleased(action);
}
void RemoveSelf::update(float) {
    if (_target)
        _target->removeFromParentAndCleanup(_isNeedCleanUp);
}

FlipX* FlipX::create(bool x) {
    auto* action = new FlipX();
    action->_flipX = x;
    return autoreleased(action);
}
void FlipX::update(float) { spriteSetFlippedX(_target, _flipX); }

FlipY* FlipY::create(bool y) {
    auto* action = new FlipY();
    action->_flipY = y;
    return autoreleased(action);
}
void FlipY::update(float) { spriteSetFlippedY(_target, _flipY); }

Place* Place::create(const Vec2& pos) {
    auto* action = new Place();
    action->_position = pos;
    return autoreleased(action);
}
void Place::update(float) {
    if (_target)
        _target->setPosition(_position);
}

// ---- CallFunc ------------------------------------------------------------------

CallFunc* CallFunc::create(const std::function<void()>& func) {
    auto* action = new CallFunc();
    action->initWithFunction(func);
    return autoreleased(action);
}

bool CallFunc::initWithFunction(const std::function<void()>& func) {
    _function = func;
    return true;
}

CallFunc::~CallFunc() {
    // Balances the reference that setTargetCallback took.
    if (_selectorTarget)
        _selectorTarget->release();
}

void CallFunc::setTargetCallback(Ref* sel) { assignRetained(_selectorTarget, sel); }

void CallFunc::execute() {
    if (_function)
        _function();
}

// Goes through the virtual execute, so CallFuncN replaces only that and inherits this update.
void CallFunc::update(float) { execute(); }

CallFunc* CallFunc::clone() const {
    auto* copy = create(_function);
    // The copy takes its own reference to the callback object, so either action may be destroyed
    // first.
    copy->setTargetCallback(_selectorTarget);
    return copy;
}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& func) {
    auto* action = new CallFuncN();
    // Leaves the inherited _function empty; the overriding execute uses _functionN alone.
    action->_functionN = func;
    return autoreleased(action);
}

void CallFuncN::execute() {
    if (_functionN)
        _functionN(_target);
}

CallFuncN* CallFuncN::clone() const { return create(_functionN); }

} // namespace engine
