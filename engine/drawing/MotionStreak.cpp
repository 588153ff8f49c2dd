/*
 * Records where a streak has been, as a list of ageing trail points that the drawing code turns
 * into a strip. Setting the position only marks the streak as placed; update then ages the points,
 * drops the expired ones and samples the current position. Nothing is recorded until a position
 * has been set after initialisation.
 */
#include "engine/drawing/MotionStreak.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Director.h"
#include "engine/base/RefOwnership.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

MotionStreak::~MotionStreak() {
    if (_texture)
        _texture->release();
}

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture) {
    auto* streak = new MotionStreak();
    if (!streak->initWithFade(fade, minSeg, stroke, color, texture)) {
        // Deleted directly, since the object has not yet been handed to the autorelease pool.
        delete streak;
        return nullptr;
    }
    streak->autorelease();
    return streak;
}

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color,
                                   const std::string& path) {
    return create(fade, minSeg, stroke, color, Director::getInstance()->getTextureCache()->addImage(path));
}

bool MotionStreak::initWithFade(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture) {
    if (!texture || !Node::init())
        return false;
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ZERO);
    setPosition(Vec2::ZERO);
    // Must follow setPosition above, which sets the flag; otherwise the placeholder origin would
    // count as a real position and start the trail there.
    _startingPositionInitialized = false;
    _fadeDelta = fade > 0.0f ? fade : 0.0f;
    // Exactly -1 selects a fifth of the stroke: a stroke of 20 gives a spacing of 4.
    _minSeg = minSeg == -1.0f ? stroke / 5.0f : minSeg;
    _stroke = stroke;
    setColor(color);
    setTexture(texture);
    scheduleUpdate();
    return true;
}

void MotionStreak::setTexture(Texture2D* texture) { assignRetained(_texture, texture); }

void MotionStreak::setPosition(float x, float y) {
    _startingPositionInitialized = true;
    Node::setPosition(x, y);
}

void MotionStreak::update(float delta) {
    if (!_startingPositionInitialized)
        return;
    for (TrailPoint& point : _points)
        point.age += delta;
    // With a fade of 0 every point expires here, so the list never holds more than the one point
    // added below.
    _points.erase(std::remove_if(_points.begin(), _points.end(),
                                 [this](const TrailPoint& point) { return point.age >= _fadeDelta; }),
                  _points.end());
    const Vec2 here = getPosition();
    if (_points.empty()) {
        addPoint(here);
        return;
    }
    const Vec2 last = _points.back().position;
    const Vec2 step = here - last;
    // Compares squares, which spares a square root. A spacing of 0 adds a point on every update,
    // even at rest.
    if (step.x * step.x + step.y * step.y >= _minSeg * _minSeg)
        addPoint(here);
}

void MotionStreak::addPoint(const Vec2& position) {
    if (_points.size() >= kMaxPoints)
        _points.erase(_points.begin());
    // The side is the movement turned a quarter counter-clockwise at unit length: a step of (3, 4)
    // gives (-0.8, 0.6). A step of no length keeps the previous side, and a lone first point gets
    // straight up.
    Vec2 side(0.0f, 1.0f);
    if (!_points.empty()) {
        const Vec2 d = position - _points.back().position;
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        if (length > 0.0f)
            side = Vec2(-d.y / length, d.x / length);
        else
            side = _points.back().side;
    }
    if (_points.size() == 1)
        _points.front().side = side; // the first point had no segment to go by
    _points.push_back({position, 0.0f, side});
}

} // namespace engine
