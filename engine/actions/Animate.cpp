// The action that plays a frame animation on a sprite.

#include "engine/2d/Node.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/SpriteHooks.h"
#include "engine/base/RefOwnership.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/SpriteFrame.h"

namespace engine {

Animate* Animate::create(Animation* animation) {
    auto* action = new Animate();
    if (!action->initWithAnimation(animation)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool Animate::initWithAnimation(Animation* animation) {
    if (!animation)
        return false;
    const float singleDuration = animation->getDuration();
    // The duration covers all loops together, so update has to split its progress back into single
    // loops.
    ActionInterval::initWithDuration(singleDuration * static_cast<float>(animation->getLoops()));
    _nextFrame = 0;
    _currFrameIndex = -1;
    setAnimation(animation);
    _executedLoops = 0;

    // Each frame starts at its share of one loop, from 0 to just below 1.
    _splitTimes.clear();
    const float totalUnits = animation->getTotalDelayUnits();
    float accumulatedUnits = 0.0f;
    for (AnimationFrame* frame : animation->getFrames()) {
        // Delays of 1, 2 and 1 units give start times 0, 0.25 and 0.75. If the total is 0, every
        // frame starts at 0 and one update runs through to the last.
        _splitTimes.push_back(totalUnits > 0 ? accumulatedUnits / totalUnits : 0.0f);
        accumulatedUnits += frame->getDelayUnits();
    }
    return true;
}

Animate::~Animate() {
    if (_animation)
        _animation->release();
    if (_origFrame)
        _origFrame->release();
}

void Animate::setAnimation(Animation* animation) { assignRetained(_animation, animation); }

Animate* Animate::clone() const { return _animation ? create(_animation->clone()) : nullptr; }

Animate* Animate::reverse() const {
    if (!_animation)
        return nullptr;
    Vector<AnimationFrame*> frames;
    const auto& own = _animation->getFrames();
    // Walks backwards with i one above the index, as an unsigned counter cannot go below 0. The
    // frames are cloned, so the two animations do not share them.
    for (std::size_t i = own.size(); i > 0; --i)
        frames.pushBack(own.at(i - 1)->clone());
    Animation* reversed = Animation::create(frames, _animation->getDelayPerUnit(), _animation->getLoops());
    reversed->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return create(reversed);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The action can be started again, so a frame saved by an earlier run is released before a new
    // one is taken.
    if (_origFrame) {
        _origFrame->release();
        _origFrame = nullptr;
    }
    if (_animation && _animation->getRestoreOriginalFrame()) {
        _origFrame = spriteGetSpriteFrame(target);
        if (_origFrame)
            _origFrame->retain();
    }
    _nextFrame = 0;
    _currFrameIndex = -1;
    _executedLoops = 0;
}

void Animate::stop() {
    // The saved frame goes back before the base stop, while _target can still be used.
    if (_animation && _animation->getRestoreOriginalFrame() && _target && _origFrame)
        spriteSetSpriteFrame(_target, _origFrame);
    ActionInterval::stop();
}

void Animate::update(float t) {
    if (!_animation)
        return;
    // Which loop we are in; a new loop starts over from the first frame.
    if (t < 1.0f) {
        // With 3 loops, t = 0.5 becomes 1.5: loop 1, halfway through. At t = 1 this is skipped, so
        // t stays 1 and the remaining frames of the last loop are shown instead of a new loop
        // starting.
        t *= static_cast<float>(_animation->getLoops());
        const auto loopNumber = static_cast<unsigned int>(t);
        if (loopNumber > _executedLoops) {
            _nextFrame = 0;
            _executedLoops++;
        }
        t = t - static_cast<float>(loopNumber);
    }
    const auto& frames = _animation->getFrames();
    const int count = static_cast<int>(frames.size());
    // Resumes after the last frame shown, so a frame is not set again on each update. A long step
    // passes through several frames and leaves the latest one visible. The start times never
    // decrease as long as delays are not negative, so the first one beyond t ends the search.
    for (int i = _nextFrame; i < count && i < static_cast<int>(_splitTimes.size()); ++i) {
        if (_splitTimes[static_cast<std::size_t>(i)] > t)
            break;
        _currFrameIndex = i;
        spriteSetSpriteFrame(_target, frames.at(static_cast<std::size_t>(i))->getSpriteFrame());
        _nextFrame = i + 1;
    }
}

} // namespace engine
