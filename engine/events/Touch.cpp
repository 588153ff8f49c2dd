#include "engine/events/Touch.h"

#include "engine/base/Director.h"
#include "engine/platform/GLView.h"

namespace engine {

Vec2 convertViewToGL(const Vec2& viewPoint) {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view)
        return viewPoint;
    return Vec2(viewPoint.x, view->getDesignResolutionSize().height - viewPoint.y);
}

void Touch::setTouchInfo(int id, float x, float y) {
    _id = id;
    _prevPoint = _point;
    _point.set(x, y);
    if (!_startPointCaptured) {
        _startPoint = _point;
        _prevPoint = _point;
        _startPointCaptured = true;
    }
}

Vec2 Touch::getLocation() const { return convertViewToGL(_point); }

Vec2 Touch::getPreviousLocation() const { return convertViewToGL(_prevPoint); }

Vec2 Touch::getStartLocation() const { return convertViewToGL(_startPoint); }

} // namespace engine
