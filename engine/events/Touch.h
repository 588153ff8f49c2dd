#pragma once

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"

namespace engine {

// One finger. Points are kept in view coordinates (origin at the top left);
// the location getters give GL coordinates (origin at the bottom left).
class Touch : public Ref {
public:
    Touch() = default;

    // The first call also sets the start point; later calls move the
    // current point to the previous one.
    void setTouchInfo(int id, float x, float y);

    int getID() const { return _id; }
    Vec2 getLocation() const;
    Vec2 getPreviousLocation() const;
    Vec2 getStartLocation() const;
    Vec2 getDelta() const { return getLocation() - getPreviousLocation(); }
    Vec2 getLocationInView() const { return _point; }
    Vec2 getPreviousLocationInView() const { return _prevPoint; }
    Vec2 getStartLocationInView() const { return _startPoint; }

private:
    int _id = 0;
    bool _startPointCaptured = false;
    Vec2 _startPoint;
    Vec2 _point;
    Vec2 _prevPoint;
};

// View (top-left origin) to GL (bottom-left origin) coordinates by the
// director's design height; unchanged when there is no view.
Vec2 convertViewToGL(const Vec2& viewPoint);

} // namespace engine
