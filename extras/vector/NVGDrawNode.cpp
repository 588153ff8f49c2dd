// The shape operations: each replaces or edits the node's one shape.
#include <new>

#include "extras/vector/NVGNode.h"

namespace engine {
namespace extension {

// Edits the state that describes one vector shape: its kind, its points or rectangles, and its
// colours, width, radius and arc angles. A draw operation switches the kind and stores new
// geometry, while the setters and addPoint adjust what is already there. Style that a call does
// not write carries over to the next shape. Every edit reaches changed(), directly or through
// replacePoints, and painting waits until the node is drawn. A fill alpha of -1 turns the fill
// off, whatever _fill says.
NVGNode::~NVGNode() = default;

void NVGNode::draw(Renderer*, const Mat4&, uint32_t) {}

NVGDrawNode* NVGDrawNode::create() {
    auto* node = new (std::nothrow) NVGDrawNode();
    if (node && node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

// A null array gives an empty list whatever the count. The array must not lie inside _points,
// which is cleared before the copy.
void NVGDrawNode::replacePoints(const Vec2* points, unsigned int count) {
    _points.clear();
    if (points)
        _points.assign(points, points + count);
    changed();
}

void NVGDrawNode::drawPoint(const Vec2& point, const Color4F& color) { drawPoints(&point, 1, color); }

// The fields written after replacePoints still count, because the image is only rebuilt in draw().
void NVGDrawNode::drawPoints(const Vec2* points, unsigned int count, const Color4F& color) {
    _kind = POINTS;
    replacePoints(points, count);
    _radius = 1.0f;
    _fillColor.a = -1.0f;
    _lineColor = color;
}

void NVGDrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) {
    const Vec2 ends[2] = {from, to};
    _kind = PATH;
    replacePoints(ends, 2);
    _fillColor.a = -1.0f;
    _lineColor = color;
}

void NVGDrawNode::drawPolygon(const Vec2* points, unsigned int count, bool closed, const Color4F& color) {
    _kind = PATH;
    replacePoints(points, count);
    _radius = 1.0f;
    _closed = closed;
    _lineColor = color;
}

// Leaves _lineColor alone, so an outline set earlier is still stroked around the fill.
void NVGDrawNode::drawSolidPolygon(const Vec2* points, unsigned int count, const Color4F& color) {
    _kind = PATH;
    replacePoints(points, count);
    _fill = true;
    _closed = true;
    _fillColor = color;
}

void NVGDrawNode::drawRect(const Rect& rect, const Color4F& color) {
    _kind = RECTS;
    _rects.assign(1, rect);
    _lineColor = color;
    changed();
}

// A destination left of or below the origin gives negative sizes: (10, 10) to (4, 2) is stored as
// width -6, height -8.
void NVGDrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    _points.clear();
    drawRect(Rect(origin.x, origin.y, destination.x - origin.x, destination.y - origin.y), color);
}

// Only the opposite corners p1 and p3 are used, so the result is always aligned to the axes.
void NVGDrawNode::drawRect(const Vec2& p1, const Vec2&, const Vec2& p3, const Vec2&, const Color4F& color) {
    drawRect(p1, p3, color);
}

void NVGDrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    _kind = RECTS;
    _points.clear();
    _rects.assign(1, Rect(origin.x, origin.y, destination.x - origin.x, destination.y - origin.y));
    _fill = true;
    _fillColor = color;
    changed();
}

void NVGDrawNode::drawCircle(const Vec2& center, float radius, const Color4F& color) {
    _kind = CIRCLES;
    replacePoints(&center, 1);
    _radius = radius;
    _fillColor.a = -1.0f;
    _lineColor = color;
}

void NVGDrawNode::drawCircle(const Vec2& center, float radius, float, unsigned int, bool, float, float,
                             const Color4F& color) {
    drawCircle(center, radius, color);
}

void NVGDrawNode::drawSolidCircle(const Vec2& center, float radius, const Color4F& color) {
    // This must come first: drawCircle sets the fill alpha to -1, and the fill colour written
    // below replaces it. It also leaves an outline in the same colour.
    drawCircle(center, radius, color);
    _fill = true;
    _fillColor = color;
}

void NVGDrawNode::drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination,
                                 const Color4F& color) {
    const Vec2 points[3] = {origin, control, destination};
    _kind = BEZIER;
    replacePoints(points, 3);
    _fillColor.a = -1.0f;
    _lineColor = color;
}

void NVGDrawNode::drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2,
                                  const Vec2& destination, const Color4F& color) {
    const Vec2 points[4] = {origin, control1, control2, destination};
    _kind = BEZIER;
    replacePoints(points, 4);
    _fillColor.a = -1.0f;
    _lineColor = color;
}

void NVGDrawNode::drawArc(const Vec2& center, float radius, float startAngle, float endAngle, int direction,
                          const Color4F& color) {
    constexpr float kPi = 3.1415927f;
    _kind = ARC;
    replacePoints(&center, 1);
    _radius = radius;
    _lineColor = color;
    _arcStart = startAngle * kPi / 180.0f;
    _arcEnd = endAngle * kPi / 180.0f;
    // Direction 2 is kept and any other value becomes 1; rasterise() maps 2 to clockwise and the
    // rest to counter-clockwise.
    _arcDirection = direction == 2 ? 2.0f : 1.0f;
}

void NVGDrawNode::addPoint(const Vec2& point) {
    _points.push_back(point);
    changed();
}

// Kind and style stay, so the points are read as the current shape: a circle node paints one
// circle per point, and a Bezier node paints nothing unless it has three or four.
void NVGDrawNode::setPoints(const Vec2* points, unsigned int count) { replacePoints(points, count); }

void NVGDrawNode::setLineColor(const Color4F& color) {
    _lineColor = color;
    changed();
}

void NVGDrawNode::setFillColor(const Color4F& color) {
    _fillColor = color;
    changed();
}

void NVGDrawNode::setLineWidth(float width) {
    _lineWidth = width;
    changed();
}

void NVGDrawNode::setRadius(float radius) {
    _radius = radius;
    changed();
}

// Overwrites both alphas, including a -1 mark, so a fill that was off appears again if _fill is
// still true.
void NVGDrawNode::setOpacityf(float opacity) {
    _lineColor.a = opacity;
    _fillColor.a = opacity;
    changed();
}

void NVGDrawNode::setFill(bool fill) {
    _fill = fill;
    changed();
}

// Kind NOTHING makes rasterise() return false, which drops the image. Width, radius, _fill and
// _closed survive for the next shape.
void NVGDrawNode::clear() {
    _kind = NOTHING;
    _points.clear();
    _rects.clear();
    _fillColor.a = -1.0f;
    _lineColor = Color4F(0.0f, 0.0f, 0.0f, 255.0f);
    changed();
}

} // namespace extension
} // namespace engine
