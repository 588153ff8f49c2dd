#include "engine/events/Touch.h"

#include "engine/base/Director.h"

namespace engine {

Vec2 convertViewToGL(const Vec2& viewPoint) {
    // Without a view there is no window to flip against.
    Director* director = Director::getInstance();
    return director->getOpenGLView() ? director->convertToGL(viewPoint) : viewPoint;
}

void Touch::setTouchInfo(int id, float x, float y) {
    _id = id;
    movePointTo(x, y);
}

} // namespace engine
