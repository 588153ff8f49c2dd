#pragma once

#include <vector>

#include "engine/2d/Node.h"
#include "engine/2d/Protocols.h"
#include "engine/base/Types.h"
#include "engine/math/Mat4.h"

namespace engine {

class PointArray;

// A node that keeps the primitives drawn into it, in order, until cleared.
// Headless: the record is what there is to see.
class DrawNode : public Node, public BlendProtocol {
public:
    struct Primitive {
        enum class Kind { Dot, Point, Line, Rect, SolidRect, Circle, SolidCircle, QuadBezier, CubicBezier, Segment,
                          Triangle, Polygon, Poly, Points };
        Kind kind = Kind::Dot;
        std::vector<Vec2> points;
        Color4F color;
        float radius = 0.0f;      // dot, circle, segment
        float angle = 0.0f;       // circle
        unsigned int segments = 0; // circle, bezier
        bool lineToCenter = false; // circle
        float scaleX = 1.0f, scaleY = 1.0f;
        float pointSize = 0.0f;
        bool closed = false;       // poly
        float borderWidth = 0.0f;  // polygon
        Color4F borderColor;       // polygon
    };

    DrawNode() = default;
    static DrawNode* create();

    void drawDot(const Vec2& pos, float radius, const Color4F& color);
    void drawPoint(const Vec2& point, float pointSize, const Color4F& color);
    void drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawRect(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4, const Color4F& color);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                    const Color4F& color);
    void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                    float scaleX, float scaleY, const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX,
                         float scaleY, const Color4F& color);
    void drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination, unsigned int segments,
                        const Color4F& color);
    void drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2, const Vec2& destination,
                         unsigned int segments, const Color4F& color);
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    void drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color);
    // Point-list forms. A null list or a zero count records nothing.
    void drawPolygon(const Vec2* verts, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void drawSolidPoly(const Vec2* poli, unsigned int numberOfPoints, const Color4F& color);
    void drawPoly(const Vec2* poli, unsigned int numberOfPoints, bool closePolygon, const Color4F& color);
    void drawPoints(const Vec2* position, unsigned int numberOfPoints, const Color4F& color);
    void drawPoints(const Vec2* position, unsigned int numberOfPoints, float pointSize, const Color4F& color);
    // The curve through the control points, as an open poly of segments + 1 points.
    void drawCardinalSpline(PointArray* config, float tension, unsigned int segments, const Color4F& color);
    void drawCatmullRom(PointArray* points, unsigned int segments, const Color4F& color);
    void clear() { _primitives.clear(); }

    // Render passes: triangles, lines, points. Each counts its calls.
    void onDraw(const Mat4& transform, unsigned int flags);
    void onDrawGLLine(const Mat4& transform, unsigned int flags);
    void onDrawGLPoint(const Mat4& transform, unsigned int flags);
    unsigned int getDrawPassCount() const { return _drawPasses; }
    const Mat4& getLastDrawTransform() const { return _lastTransform; }

    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    const std::vector<Primitive>& getPrimitives() const { return _primitives; }

private:
    Primitive& add(Primitive::Kind kind, std::initializer_list<Vec2> points, const Color4F& color);

    std::vector<Primitive> _primitives;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    unsigned int _drawPasses = 0;
    Mat4 _lastTransform = Mat4::IDENTITY;
};

} // namespace engine
