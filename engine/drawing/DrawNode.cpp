/*
 * Records shapes as plain data and makes no GL call: each draw method turns its arguments into one
 * primitive with its points, colour and a few settings, and appends it to the node's list.
 * Everything goes through add, which also marks the built geometry stale, so the next build turns
 * the whole list into vertices again. Splines are the exception in kind: they are worked out here
 * and stored as an open poly.
 */
#include "engine/drawing/DrawNode.h"

#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/drawing/DrawPrimitives.h"

namespace engine {

// Hands back an autoreleased node, so a caller that keeps it must retain it or add it to a parent.
DrawNode* DrawNode::create() {
    auto* node = new DrawNode();
    node->init();
    node->autorelease();
    return node;
}

DrawNode::Primitive& DrawNode::add(Primitive::Kind kind, std::initializer_list<Vec2> points, const Color4F& color) {
    return add(kind, points.begin(), points.size(), color);
}

// Copies the points, so the caller's array may go away after the call. The returned reference lets
// the draw methods fill in the settings of their kind; it points into the vector and holds only
// until the next add or clear, because growth may move the elements.
DrawNode::Primitive& DrawNode::add(Primitive::Kind kind, const Vec2* points, std::size_t count, const Color4F& color) {
    Primitive primitive;
    primitive.kind = kind;
    primitive.points.assign(points, points + count);
    primitive.color = color;
    _primitives.push_back(std::move(primitive));
    _dirty = true;
    return _primitives.back();
}

void DrawNode::drawDot(const Vec2& pos, float radius, const Color4F& color) {
    add(Primitive::Kind::Dot, {pos}, color).radius = radius;
}

void DrawNode::drawPoint(const Vec2& point, float pointSize, const Color4F& color) {
    add(Primitive::Kind::Point, {point}, color).pointSize = pointSize;
}

void DrawNode::drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    add(Primitive::Kind::Line, {origin, destination}, color);
}

// The two opposite corners become four in order around the outline: (0,0) and (4,2) give (0,0),
// (4,0), (4,2), (0,2). The order matters, since the corners are later joined one after the other.
void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    add(Primitive::Kind::Rect, {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)},
        color);
}

void DrawNode::drawRect(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4, const Color4F& color) {
    add(Primitive::Kind::Rect, {p1, p2, p3, p4}, color);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    add(Primitive::Kind::SolidRect, {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)},
        color);
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                          const Color4F& color) {
    drawCircle(center, radius, angle, segments, drawLineToCenter, 1.0f, 1.0f, color);
}

// Only the centre is stored as a point. The ring is computed from radius, angle, segments and
// scales at build time, where too large a segment count is also limited.
void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                          float scaleX, float scaleY, const Color4F& color) {
    Primitive& p = add(Primitive::Kind::Circle, {center}, color);
    p.radius = radius;
    p.angle = angle;
    p.segments = segments;
    p.lineToCenter = drawLineToCenter;
    p.scaleX = scaleX;
    p.scaleY = scaleY;
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                               const Color4F& color) {
    drawSolidCircle(center, radius, angle, segments, 1.0f, 1.0f, color);
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX,
                               float scaleY, const Color4F& color) {
    Primitive& p = add(Primitive::Kind::SolidCircle, {center}, color);
    p.radius = radius;
    p.angle = angle;
    p.segments = segments;
    p.scaleX = scaleX;
    p.scaleY = scaleY;
}

// The control points are kept, not the curve. With 0 segments the primitive is still recorded but
// yields no lines.
void DrawNode::drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination, unsigned int segments,
                              const Color4F& color) {
    add(Primitive::Kind::QuadBezier, {origin, control, destination}, color).segments = segments;
}

void DrawNode::drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2, const Vec2& destination,
                               unsigned int segments, const Color4F& color) {
    add(Primitive::Kind::CubicBezier, {origin, control1, control2, destination}, color).segments = segments;
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    add(Primitive::Kind::Segment, {from, to}, color).radius = radius;
}

void DrawNode::drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color) {
    add(Primitive::Kind::Triangle, {p1, p2, p3}, color);
}

void DrawNode::drawPoints(const Vec2* positions, unsigned int numberOfPoints, const Color4F& color) {
    drawPoints(positions, numberOfPoints, 1.0f, color);
}

// The null check has to come before add, which copies from the pointer at once.
void DrawNode::drawPoints(const Vec2* positions, unsigned int numberOfPoints, float pointSize, const Color4F& color) {
    if (!positions || numberOfPoints == 0)
        return;
    add(Primitive::Kind::Points, positions, numberOfPoints, color).pointSize = pointSize;
}

void DrawNode::drawPoly(const Vec2* points, unsigned int numberOfPoints, bool closePolygon, const Color4F& color) {
    if (!points || numberOfPoints == 0)
        return;
    add(Primitive::Kind::Poly, points, numberOfPoints, color).closed = closePolygon;
}

// Goes through the polygon path with a border of zero width and clear colour, so concave outlines
// fill the same way and no border is built.
void DrawNode::drawSolidPoly(const Vec2* points, unsigned int numberOfPoints, const Color4F& color) {
    drawPolygon(points, static_cast<int>(numberOfPoints), color, 0.0f, Color4F(0.0f, 0.0f, 0.0f, 0.0f));
}

void DrawNode::drawPolygon(const Vec2* points, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
    // A negative count must be stopped here: the cast to size_t below would turn it into a huge
    // length.
    if (!points || count <= 0)
        return;
    Primitive& p = add(Primitive::Kind::Polygon, points, static_cast<std::size_t>(count), fillColor);
    p.borderWidth = borderWidth;
    p.borderColor = borderColor;
}

// Reads the control points during the call and stores the resulting curve, so later changes to the
// PointArray do not reach this node.
void DrawNode::drawCardinalSpline(PointArray* config, float tension, unsigned int segments, const Color4F& color) {
    if (!config || config->count() == 0 || segments == 0)
        return;
    // The limit is applied here and not at build time as for circles and beziers, because the
    // curve's points are computed right now.
    if (segments > MAX_SEGMENTS) {
        engine::log("DrawNode: %u segments drawn as %u", segments, MAX_SEGMENTS);
        segments = MAX_SEGMENTS;
    }
    // A single control point still gives its one point.
    std::vector<Vec2> controls = config->getControlPoints();
    if (controls.size() == 1)
        controls.push_back(controls.front());
    const std::vector<Vec2> curve = cardinalSplinePoints(controls, tension, segments);
    drawPoly(curve.data(), static_cast<unsigned int>(curve.size()), false, color);
}

// A Catmull-Rom spline is the cardinal spline with tension 0.5.
void DrawNode::drawCatmullRom(PointArray* points, unsigned int segments, const Color4F& color) {
    drawCardinalSpline(points, 0.5f, segments, color);
}

} // namespace engine
