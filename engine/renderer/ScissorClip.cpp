/*
 * Projects a node's rectangle to pixels and holds drawing inside it through the GL scissor. One
 * helper puts the four corners through the director's projection and the GL viewport; pixelBounds
 * boxes them, and staysUpright compares them with each other. begin() keeps the scissor state it
 * finds in the object's fields and end() reads it back, so nested clips need an object each: a
 * second begin() before end() would overwrite the saved state.
 */
#include "engine/renderer/ScissorClip.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Director.h"

namespace engine {

namespace {

// The rectangle's corners in framebuffer pixels (bottom left, bottom right,
// top left, top right); false when one lies behind the eye.
bool pixelCornersOf(const Rect& rect, const Mat4& modelView, Vec2 corners[4]) {
    const Mat4& projection = Director::getInstance()->getMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    const Mat4 toClip = projection * modelView;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const float xs[2] = {rect.getMinX(), rect.getMaxX()}, ys[2] = {rect.getMinY(), rect.getMaxY()};
    for (int i = 0; i < 4; ++i) {
        // Bit 0 of i picks x and bit 1 picks y, so i = 2 is the top left; staysUpright relies on
        // this order.
        const Vec4 clip = toClip * Vec4(xs[i & 1], ys[i >> 1], 0.0f, 1.0f);
        // Dividing by a zero or negative w would give no point or a mirrored one, so a single such
        // corner gives up the whole rectangle.
        if (clip.w <= 0.0f)
            return false;
        // From -1..1 to pixels: 0.5 in a viewport 800 wide starting at 0 gives 1.5 * 0.5 * 800 =
        // 600.
        corners[i] = Vec2(viewport[0] + (clip.x / clip.w + 1.0f) * 0.5f * viewport[2],
                          viewport[1] + (clip.y / clip.w + 1.0f) * 0.5f * viewport[3]);
    }
    return true;
}

} // namespace

Rect ScissorClip::pixelBounds(const Rect& rect, const Mat4& modelView) {
    Vec2 corners[4];
    if (!pixelCornersOf(rect, modelView, corners))
        return Rect::ZERO;
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    // Whole pixels: a pixel is in when its centre is.
    const float left = std::round(minX), bottom = std::round(minY);
    // The size comes from the rounded edges, so rectangles sharing an edge neither overlap nor
    // leave a gap: 10.4 to 20.6 gives left 10 and width 11, and a neighbour from 20.6 starts at
    // 21.
    return Rect(left, bottom, std::round(maxX) - left, std::round(maxY) - bottom);
}

bool ScissorClip::staysUpright(const Rect& rect, const Mat4& modelView) {
    Vec2 c[4];
    if (!pixelCornersOf(rect, modelView, c))
        return false;
    constexpr float kSlack = 0.01f;
    auto same = [](float a, float b) { return std::abs(a - b) <= kSlack; };
    // Edges along the axes, as they are or turned a quarter.
    const bool upright = same(c[0].y, c[1].y) && same(c[2].y, c[3].y) && same(c[0].x, c[2].x) && same(c[1].x, c[3].x);
    // After a quarter turn the bottom edge runs vertically, so corners 0 and 1 share x instead of
    // y.
    const bool quarter = same(c[0].x, c[1].x) && same(c[2].x, c[3].x) && same(c[0].y, c[2].y) && same(c[1].y, c[3].y);
    return upright || quarter;
}

void ScissorClip::begin(const Rect& rect, const Mat4& modelView) {
    _wasEnabled = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    glGetIntegerv(GL_SCISSOR_BOX, _saved);
    Rect box = pixelBounds(rect, modelView);
    float x1 = box.getMinX(), y1 = box.getMinY(), x2 = box.getMaxX(), y2 = box.getMaxY();
    // The saved box counts only if the test was on; 0..100 cut with 50..150 leaves 50..100.
    if (_wasEnabled) {
        x1 = std::max(x1, static_cast<float>(_saved[0]));
        y1 = std::max(y1, static_cast<float>(_saved[1]));
        x2 = std::min(x2, static_cast<float>(_saved[0] + _saved[2]));
        y2 = std::min(y2, static_cast<float>(_saved[1] + _saved[3]));
    }
    glEnable(GL_SCISSOR_TEST);
    // Boxes that don't meet give a negative size, which glScissor rejects, leaving the old box in
    // force; zero clips everything instead.
    glScissor(static_cast<GLint>(x1), static_cast<GLint>(y1), static_cast<GLsizei>(std::max(0.0f, x2 - x1)),
              static_cast<GLsizei>(std::max(0.0f, y2 - y1)));
}

void ScissorClip::end() {
    // The box is GL state of its own, so it is restored even when the test was off.
    glScissor(_saved[0], _saved[1], _saved[2], _saved[3]);
    if (!_wasEnabled)
        glDisable(GL_SCISSOR_TEST);
}

} // namespace engine
