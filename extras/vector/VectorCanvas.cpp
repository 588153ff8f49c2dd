/*
 * Draws paths into an in-memory Cairo image, one frame at a time. beginFrame makes or reuses the
 * image and resets the drawing state, path calls build up the current path, fill and stroke paint
 * it, and endFrame makes the pixels ready to read. Without a context the drawing calls do nothing.
 * Cairo errors stick to the context, so single calls are not checked: endFrame reports a failure
 * and the next beginFrame replaces the context.
 */
#include "extras/vector/VectorCanvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace extension {
namespace vector {

namespace {
constexpr double kTwoPi = 6.283185307179586;

// NaN becomes 0. An alpha of 255 paints opaque and one of -1 paints nothing.
double clamp01(float v) { return std::isnan(v) ? 0.0 : std::min(1.0, std::max(0.0, static_cast<double>(v))); }
} // namespace

Canvas::~Canvas() { releaseSurface(); }

// Clearing the pointers makes a second call harmless and tells beginFrame to make a new image.
void Canvas::releaseSurface() {
    if (_cr)
        cairo_destroy(_cr);
    if (_surface)
        cairo_surface_destroy(_surface);
    _cr = nullptr;
    _surface = nullptr;
    _width = _height = _stride = 0;
}

bool Canvas::beginFrame(int width, int height, const UnitsToPixels& mapping) {
    if (width <= 0 || height <= 0)
        return false;
    if (_surface && (width != _width || height != _height || cairo_status(_cr) != CAIRO_STATUS_SUCCESS))
        releaseSurface();
    if (!_surface) {
        _surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        // Cairo returns an error object rather than null on failure, so the status must be asked.
        if (cairo_surface_status(_surface) != CAIRO_STATUS_SUCCESS) {
            releaseSurface();
            return false;
        }
        _cr = cairo_create(_surface);
        _width = width;
        _height = height;
        _stride = cairo_image_surface_get_stride(_surface);
    }
    // A reused image still has the last frame's matrix and clip. The operator must return to OVER
    // after clearing, or shapes would erase instead of paint.
    cairo_identity_matrix(_cr);
    cairo_reset_clip(_cr);
    cairo_set_operator(_cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(_cr);
    cairo_set_operator(_cr, CAIRO_OPERATOR_OVER);

    cairo_matrix_t matrix;
    // With scale 2 and offset 5, unit 10 lands on pixel 25. A zero scale cannot be inverted, so
    // Cairo fails and beginFrame returns false.
    cairo_matrix_init(&matrix, mapping.scaleX, 0.0, 0.0, mapping.scaleY, mapping.offsetX, mapping.offsetY);
    cairo_set_matrix(_cr, &matrix);
    cairo_set_antialias(_cr, CAIRO_ANTIALIAS_DEFAULT);
    cairo_set_fill_rule(_cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_line_cap(_cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(_cr, CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(_cr, 10.0);
    cairo_new_path(_cr);
    _fill = Paint{1.0f, 1.0f, 1.0f, 1.0f};
    _stroke = Paint{0.0f, 0.0f, 0.0f, 1.0f};
    _strokeWidth = 1.0f;
    return cairo_status(_cr) == CAIRO_STATUS_SUCCESS;
}

bool Canvas::endFrame() {
    if (!_cr)
        return false;
    cairo_new_path(_cr);
    // Cairo may hold back drawing, so it must be flushed before pixels() is read directly.
    cairo_surface_flush(_surface);
    return cairo_status(_cr) == CAIRO_STATUS_SUCCESS;
}

const std::uint8_t* Canvas::pixels() const { return _surface ? cairo_image_surface_get_data(_surface) : nullptr; }

void Canvas::beginPath() {
    if (_cr)
        cairo_new_path(_cr);
}

void Canvas::moveTo(float x, float y) {
    if (_cr)
        cairo_move_to(_cr, x, y);
}

void Canvas::lineTo(float x, float y) {
    if (_cr)
        cairo_line_to(_cr, x, y);
}

void Canvas::closePath() {
    if (_cr)
        cairo_close_path(_cr);
}

void Canvas::rect(float x, float y, float width, float height) {
    if (_cr)
        cairo_rectangle(_cr, x, y, width, height);
}

void Canvas::ellipse(float cx, float cy, float rx, float ry) {
    if (!_cr)
        return;
    // Drops the current point; otherwise cairo_arc would join it to the ellipse with a line.
    cairo_new_sub_path(_cr);
    const double sx = std::fabs(rx), sy = std::fabs(ry);
    if (sx > 0.0 && sy > 0.0) {
        // The unit circle scaled: a zero scale would leave Cairo a matrix it cannot invert.
        cairo_save(_cr);
        cairo_translate(_cr, cx, cy);
        cairo_scale(_cr, sx, sy);
        cairo_arc(_cr, 0.0, 0.0, 1.0, 0.0, kTwoPi);
        // Points are transformed as they are added, so the ellipse keeps its shape, and a later
        // stroke has an even width instead of one stretched by the radii.
        cairo_restore(_cr);
    } else {
        cairo_move_to(_cr, cx, cy);
    }
    cairo_close_path(_cr);
}

void Canvas::quadTo(float cx, float cy, float x, float y) {
    if (!_cr)
        return;
    // With no current point, the curve starts at its own control point.
    double x0 = cx, y0 = cy;
    if (cairo_has_current_point(_cr))
        cairo_get_current_point(_cr, &x0, &y0);
    // The cubic's controls lie two thirds of the way from each end to the quadratic's control.
    cairo_curve_to(_cr, x0 + 2.0 / 3.0 * (cx - x0), y0 + 2.0 / 3.0 * (cy - y0), x + 2.0 / 3.0 * (cx - x),
                   y + 2.0 / 3.0 * (cy - y), x, y);
}

void Canvas::bezierTo(float c1x, float c1y, float c2x, float c2y, float x, float y) {
    if (_cr)
        cairo_curve_to(_cr, c1x, c1y, c2x, c2y, x, y);
}

void Canvas::arc(float cx, float cy, float radius, float a0, float a1, Winding direction) {
    if (!_cr)
        return;
    // The sweep is at most one turn; shorter sweeps run from a0 the given way round to a1.
    double sweep = static_cast<double>(a1) - a0;
    // Clockwise from 3 to 1 gives -2, which becomes about 4.283; counter-clockwise from 1 to 3
    // gives 2, which becomes about -4.283. A full turn is tested first, whatever its sign.
    if (direction == Winding::Clockwise) {
        if (std::fabs(sweep) >= kTwoPi)
            sweep = kTwoPi;
        else
            while (sweep < 0.0)
                sweep += kTwoPi;
    } else {
        if (std::fabs(sweep) >= kTwoPi)
            sweep = -kTwoPi;
        else
            while (sweep > 0.0)
                sweep -= kTwoPi;
    }
    const double r = std::fabs(radius);
    // y grows down, so growing angles turn clockwise on screen.
    if (sweep >= 0.0)
        cairo_arc(_cr, cx, cy, r, a0, a0 + sweep);
    else
        cairo_arc_negative(_cr, cx, cy, r, a0, a0 + sweep);
}

// Callers must have checked _cr. Cairo takes straight colour here and premultiplies it itself.
void Canvas::setSource(const Paint& paint) {
    cairo_set_source_rgba(_cr, clamp01(paint.r), clamp01(paint.g), clamp01(paint.b), clamp01(paint.a));
}

void Canvas::fill() {
    if (!_cr)
        return;
    setSource(_fill);
    cairo_fill_preserve(_cr);
}

void Canvas::stroke() {
    if (!_cr)
        return;
    setSource(_stroke);
    // The width is in kit units and is scaled by the frame's matrix when stroking.
    cairo_set_line_width(_cr, _strokeWidth);
    cairo_stroke_preserve(_cr);
}

} // namespace vector
} // namespace extension
} // namespace engine
