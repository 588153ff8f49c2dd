// Viewport, scissor and visible rectangle of the view, between the design
// resolution's points and the frame's pixels.
#include "engine/platform/GLView.h"

#include <GL/glew.h>

#include "engine/renderer/GLStateCache.h"

namespace engine {

void GLView::setViewPortInPoints(float x, float y, float w, float h) {
    const Rect base = getViewPortRect();
    _viewPortRect = Rect(x * _scaleX * _frameZoomFactor + base.origin.x, y * _scaleY * _frameZoomFactor + base.origin.y,
                         w * _scaleX * _frameZoomFactor, h * _scaleY * _frameZoomFactor);
}

Rect GLView::getViewPortRect() const {
    if (_viewPortRect.size.width > 0.0f && _viewPortRect.size.height > 0.0f)
        return _viewPortRect;
    // The design area scaled and centred in the frame.
    const float w = _designResolutionSize.width * _scaleX;
    // For a 1280 by 720 frame and a 960 by 640 design, SHOW_ALL gives 1080 by 720 starting at x
    // 100; NO_BORDER gives a height of 853.3 starting at y -66.7, outside the frame.
    const float h = _designResolutionSize.height * _scaleY;
    return Rect((_screenSize.width - w) / 2, (_screenSize.height - h) / 2, w, h);
}

void GLView::setScissorInPoints(float x, float y, float w, float h) {
    const Rect viewport = getViewPortRect();
    // Stored even without a context, so getScissorRect() still has an answer. With a scale of
    // 1.125, zoom 1 and a viewport at x 100, x 10 becomes 10 * 1.125 + 100 = 111.25.
    _scissorRect =
        Rect(x * _scaleX * _frameZoomFactor + viewport.origin.x, y * _scaleY * _frameZoomFactor + viewport.origin.y,
             w * _scaleX * _frameZoomFactor, h * _scaleY * _frameZoomFactor);
    // The origin is cut to whole pixels and the size rounded to the nearest: x 111.25 becomes 111,
    // a width of 56.25 becomes 56.
    if (GL::isContextAvailable())
        glScissor(static_cast<GLint>(_scissorRect.origin.x), static_cast<GLint>(_scissorRect.origin.y),
                  static_cast<GLsizei>(_scissorRect.size.width + 0.5f),
                  static_cast<GLsizei>(_scissorRect.size.height + 0.5f));
}

Rect GLView::getScissorRect() const {
    Rect pixels = _scissorRect;
    if (GL::isContextAvailable()) {
        GLint box[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_SCISSOR_BOX, box);
        pixels = Rect(static_cast<float>(box[0]), static_cast<float>(box[1]), static_cast<float>(box[2]),
                      static_cast<float>(box[3]));
    }
    // Undoes the mapping of setScissorInPoints(). GL keeps whole pixels, so an x set as 10 points
    // can come back as (111 - 100) / 1.125, about 9.8.
    const Rect viewport = getViewPortRect();
    const float sx = _scaleX * _frameZoomFactor;
    const float sy = _scaleY * _frameZoomFactor;
    if (sx == 0.0f || sy == 0.0f)
        return Rect::ZERO;
    return Rect((pixels.origin.x - viewport.origin.x) / sx, (pixels.origin.y - viewport.origin.y) / sy,
                pixels.size.width / sx, pixels.size.height / sy);
}

// The context test comes first, so GL is not called without one.
bool GLView::isScissorEnabled() const { return GL::isContextAvailable() && glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE; }

Rect GLView::getVisibleRect() const { return Rect(getVisibleOrigin(), getVisibleSize()); }

} // namespace engine
