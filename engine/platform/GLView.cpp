/*
 * Fits a design resolution, in which the game lays itself out, into the pixels of the frame. Both
 * size setters store their value and then have updateDesignResolutionSize() derive the scales,
 * from which the visible size and origin are computed on request. Nothing is derived until both
 * sizes are positive.
 */
#include "engine/platform/GLView.h"

#include <algorithm>

namespace engine {

namespace {
GLContextAttrs g_contextAttrs;
}

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) { g_contextAttrs = attrs; }

GLContextAttrs GLView::getGLContextAttrs() { return g_contextAttrs; }

void GLView::setFrameSize(float width, float height) {
    _screenSize = Size(width, height);
    // Until a design size is set, the first frame size serves as one, which gives scales of 1.
    if (_designResolutionSize.equals(Size::ZERO))
        _designResolutionSize = _screenSize;
    updateDesignResolutionSize();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0.0f || height <= 0.0f)
        return;
    _designResolutionSize = Size(width, height);
    _resolutionPolicy = policy;
    updateDesignResolutionSize();
}

void GLView::updateDesignResolutionSize() {
    if (_screenSize.width <= 0.0f || _screenSize.height <= 0.0f || _designResolutionSize.width <= 0.0f ||
        _designResolutionSize.height <= 0.0f)
        return;
    _scaleX = _screenSize.width / _designResolutionSize.width;
    _scaleY = _screenSize.height / _designResolutionSize.height;
    // A frame of 1280 by 720 and a design of 960 by 640 start with scales of 1.333 and 1.125.
    // NO_BORDER takes 1.333 and SHOW_ALL 1.125; FIXED_HEIGHT takes 1.125 and widens the design to
    // 1137.8, FIXED_WIDTH takes 1.333 and lowers it to 540.
    switch (_resolutionPolicy) {
        case ResolutionPolicy::NO_BORDER:
            _scaleX = _scaleY = std::max(_scaleX, _scaleY);
            break;
        case ResolutionPolicy::SHOW_ALL:
            _scaleX = _scaleY = std::min(_scaleX, _scaleY);
            break;
        case ResolutionPolicy::FIXED_HEIGHT:
            _scaleX = _scaleY;
            _designResolutionSize.width = _screenSize.width / _scaleX;
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            _scaleY = _scaleX;
            _designResolutionSize.height = _screenSize.height / _scaleY;
            break;
        default:
            break;
    }
}

Size GLView::getVisibleSize() const {
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER)
        return Size(_screenSize.width / _scaleX, _screenSize.height / _scaleY);
    return _designResolutionSize;
}

Vec2 GLView::getVisibleOrigin() const {
    // With those sizes 960 by 540 points are visible, so 50 are cut off at the bottom and at the
    // top: the origin is (0, 50).
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER)
        return Vec2((_designResolutionSize.width - _screenSize.width / _scaleX) / 2,
                    (_designResolutionSize.height - _screenSize.height / _scaleY) / 2);
    return Vec2(0.0f, 0.0f);
}

} // namespace engine
