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
    movePointTo(x, y);
}

} // namespace engine
