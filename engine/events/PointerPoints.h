#pragma once

#include "engine/math/Vec2.h"

namespace engine {

// View (top-left origin) to GL (bottom-left origin) coordinates by the
// director's design height; unchanged when there is no view.
Vec2 convertViewToGL(const Vec2& viewPoint);

// Where a finger or the mouse cursor is, was and started. Points are kept
// in view coordinates (origin at the top left); the location getters give
// GL coordinates (origin at the bottom left).
class PointerPoints {
public:
    Vec2 getLocation() const { return convertViewToGL(_point); }
    Vec2 getPreviousLocation() const { return convertViewToGL(_prevPoint); }
    Vec2 getStartLocation() const { return convertViewToGL(_startPoint); }
    Vec2 getDelta() const { return getLocation() - getPreviousLocation(); }
    Vec2 getLocationInView() const { return _point; }
    Vec2 getPreviousLocationInView() const { return _prevPoint; }
    Vec2 getStartLocationInView() const { return _startPoint; }

protected:
    // The first point is also the start; each later one moves the current
    // point to the previous one.
    void movePointTo(float x, float y) {
        _prevPoint = _point;
        _point.set(x, y);
        if (!_startPointCaptured) {
            _startPoint = _point;
            _prevPoint = _point;
            _startPointCaptured = true;
        }
    }

    Vec2 _point;

private:
    bool _startPointCaptured = false;
    Vec2 _prevPoint;
    Vec2 _startPoint;
};

} // namespace engine
