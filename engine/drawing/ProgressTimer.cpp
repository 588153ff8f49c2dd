/*
 * Holds the state of a progress display: the sprite it keeps retained, the percentage and the
 * midpoint. The setters bring values into range as they are stored, so the drawing code can rely
 * on them.
 */
#include "engine/drawing/ProgressTimer.h"

#include <algorithm>

#include "engine/base/RefOwnership.h"
#include "engine/sprites/Sprite.h"

namespace engine {

ProgressTimer::~ProgressTimer() {
    if (_sprite)
        _sprite->release();
}

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new ProgressTimer();
    if (!timer->initWithSprite(sprite)) {
        delete timer;
        return nullptr;
    }
    timer->autorelease();
    return timer;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!sprite || !Node::init())
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setSprite(sprite);
    setPercentage(0.0f);
    return true;
}

void ProgressTimer::setPercentage(float percentage) { _percentage = std::clamp(percentage, 0.0f, 100.0f); }

void ProgressTimer::setSprite(Sprite* sprite) {
    assignRetained(_sprite, sprite);
    // The size is taken once, here; if the sprite is resized later, it must be set again for the
    // timer to follow. Without a sprite the size is zero.
    setContentSize(_sprite ? _sprite->getContentSize() : Size::ZERO);
}

void ProgressTimer::setMidpoint(const Vec2& point) {
    _midpoint = Vec2(std::clamp(point.x, 0.0f, 1.0f), std::clamp(point.y, 0.0f, 1.0f));
}

} // namespace engine
