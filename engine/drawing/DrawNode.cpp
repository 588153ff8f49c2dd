#include "engine/drawing/DrawNode.h"

namespace engine {

DrawNode* DrawNode::create() {
    auto* node = new DrawNode();
    node->init();
    node->autorelease();
    return node;
}

DrawNode::Primitive& DrawNode::add(Primitive::Kind kind, std::initializer_list<Vec2> points, const Color4F& color) {
    Primitive primitive{kind, std::vector<Vec2>(points), color};
    _primitives.push_back(primitive);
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

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    add(Primitive::Kind::Rect,
        {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)}, color);
}

void DrawNode::drawRect(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4, const Color4F& color) {
    add(Primitive::Kind::Rect, {p1, p2, p3, p4}, color);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    add(Primitive::Kind::SolidRect,
        {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)}, color);
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                          bool drawLineToCenter, const Color4F& color) {
    drawCircle(center, radius, angle, segments, drawLineToCenter, 1.0f, 1.0f, color);
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                          bool drawLineToCenter, float scaleX, float scaleY, const Color4F& color) {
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

void DrawNode::drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination,
                              unsigned int segments, const Color4F& color) {
    add(Primitive::Kind::QuadBezier, {origin, control, destination}, color).segments = segments;
}

void DrawNode::drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2,
                               const Vec2& destination, unsigned int segments, const Color4F& color) {
    add(Primitive::Kind::CubicBezier, {origin, control1, control2, destination}, color).segments = segments;
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    add(Primitive::Kind::Segment, {from, to}, color).radius = radius;
}

void DrawNode::drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color) {
    add(Primitive::Kind::Triangle, {p1, p2, p3}, color);
}

void DrawNode::onDraw(const Mat4& transform, unsigned int flags) {
    _lastTransform = transform;
    ++_drawPasses;
}

void DrawNode::onDrawGLLine(const Mat4& transform, unsigned int flags) {
    _lastTransform = transform;
    ++_drawPasses;
}

void DrawNode::onDrawGLPoint(const Mat4& transform, unsigned int flags) {
    _lastTransform = transform;
    ++_drawPasses;
}

} // namespace engine
