/*
 * Moves the cursor's current point to the previous one at each update and gives the stored points
 * in GL coordinates.
 */
#include "engine/events/EventMouse.h"

#include "engine/events/Touch.h"

namespace engine {

void EventMouse::setCursorPosition(float x, float y) {
    _prevPoint = _point;
    _point.set(x, y);
    // The first update sets all three points, so no movement from (0, 0) appears.
    if (!_startPointCaptured) {
        _startPoint = _point;
        _prevPoint = _point;
        _startPointCaptured = true;
    }
}

Vec2 EventMouse::getLocation() const { return convertViewToGL(_point); }

Vec2 EventMouse::getPreviousLocation() const { return convertViewToGL(_prevPoint); }

Vec2 EventMouse::getStartLocation() const { return convertViewToGL(_startPoint); }

} // namespace engine
