/*
 * Plays a group of action nodes together and runs a clock beside them that tells when a pass has
 * ended. Starting a play stops the previous one, starts each node's own action and schedules the
 * clock, whose ticks compare the summed time with the length of the longest node. At the end the
 * callback runs first, then either the nodes restart from zero or the clock leaves the scheduler.
 * The unit time is kept here and copied into the nodes.
 */
#include "engine/studio/action/ActionObject.h"

#include <algorithm>

#include "engine/base/Director.h"
#include "engine/base/RefOwnership.h"
#include "engine/base/Scheduler.h"

namespace engine {
namespace studio {

namespace {
const char* const kClockKey = "ActionObject.clock";
} // namespace

ActionObject::ActionObject() = default;

ActionObject::~ActionObject() {
    // The scheduled function captures this object, so it has to be gone before the object is.
    unscheduleClock();
    if (_callback)
        _callback->release();
}

void ActionObject::setUnitTime(float time) {
    _unitTime = time;
    for (ActionNode* node : _actionNodes)
        node->setUnitTime(time);
}

float ActionObject::getTotalTime() const {
    int last = 0;
    // The longest node sets the length: last frames 12 and 20 at 0.1 s a frame give 2 s. Without
    // nodes the length is 0 and a pass ends on its first tick.
    for (ActionNode* node : _actionNodes)
        last = std::max(last, node->getLastFrameIndex());
    return static_cast<float>(last) * _unitTime;
}

void ActionObject::addActionNode(ActionNode* node) {
    if (!node)
        return;
    _actionNodes.pushBack(node);
    node->setUnitTime(_unitTime);
}

void ActionObject::removeActionNode(ActionNode* node) {
    if (node)
        _actionNodes.eraseObject(node);
}

void ActionObject::play() { play(nullptr); }

void ActionObject::play(CallFunc* func) {
    stop();
    assignRetained(_callback, func);
    _currentTime = 0.0f;
    _pause = false;
    _playing = true;
    for (ActionNode* node : _actionNodes)
        node->playAction();
    scheduleClock();
}

void ActionObject::pause() {
    _pause = true;
    _playing = false;
    unscheduleClock();
    for (ActionNode* node : _actionNodes)
        if (Node* target = node->getActionNode())
            target->pause();
}

void ActionObject::stop() {
    for (ActionNode* node : _actionNodes)
        node->stopAction();
    unscheduleClock();
    _pause = false;
    _playing = false;
}

void ActionObject::updateToFrameByTime(float time) {
    _currentTime = time;
    for (ActionNode* node : _actionNodes)
        node->updateActionToTimeLine(time);
}

void ActionObject::simulationActionUpdate(float dt) {
    if (!_playing)
        return;
    // The callback may drop the last outside reference to this object.
    retain();
    _currentTime += dt;
    const float total = getTotalTime();
    if (_currentTime + 1e-6f >= total) {
        CallFunc* callback = _callback;
        if (callback) {
            // Held across the call, since the callback may start a play with another function,
            // which replaces _callback.
            callback->retain();
            callback->execute();
            callback->release();
        }
        // Tested after the callback, so a callback that stops or pauses the action also prevents
        // the restart.
        if (_loop && _playing) {
            _currentTime = 0.0f;
            for (ActionNode* node : _actionNodes)
                node->playAction();
        } else if (_playing) {
            _playing = false;
            unscheduleClock();
        }
    }
    release();
}

void ActionObject::scheduleClock() {
    if (_clockScheduled)
        return;
    _clockScheduled = true;
    Director::getInstance()->getScheduler()->schedule([this](float dt) { simulationActionUpdate(dt); }, this, 0.0f,
                                                      false, kClockKey);
}

void ActionObject::unscheduleClock() {
    if (!_clockScheduled)
        return;
    _clockScheduled = false;
    Director::getInstance()->getScheduler()->unschedule(kClockKey, this);
}

} // namespace studio
} // namespace engine
