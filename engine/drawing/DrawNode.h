#pragma once

#include <vector>

#include "engine/2d/Node.h"
#include "engine/2d/Protocols.h"
#include "engine/base/Types.h"
#include "engine/math/Mat4.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/VertexTypes.h"

namespace engine {

class PointArray;

// A node that keeps the primitives drawn into it, in order, until cleared,
// and draws them at its global Z: filled shapes as triangles (dots and
// segments with a soft last pixel), outlines, curves and splines as
// one-pixel lines, points as squares of their size in pixels. Colours are
// straight alpha; the node's blend function sees them premultiplied.
class DrawNode : public Node, public BlendProtocol {
public:
    struct Primitive {
        enum class Kind {
            Dot,
            Point,
            Line,
            Rect,
            SolidRect,
            Circle,
            SolidCircle,
            QuadBezier,
            CubicBezier,
            Segment,
            Triangle,
            Polygon,
            Poly,
            Points
        };
        Kind kind = Kind::Dot;
        std::vector<Vec2> points;
        Color4F color;
        float radius = 0.0f;       // dot, circle, segment
        float angle = 0.0f;        // circle
        unsigned int segments = 0; // circle, bezier
        bool lineToCenter = false; // circle
        float scaleX = 1.0f, scaleY = 1.0f;
        float pointSize = 0.0f;
        bool closed = false;      // poly
        float borderWidth = 0.0f; // polygon
        Color4F borderColor;      // polygon
    };

    // More segments than this are drawn as this many (logged).
    static constexpr unsigned int MAX_SEGMENTS = 4096;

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
    void drawPoints(const Vec2* positions, unsigned int numberOfPoints, const Color4F& color);
    void drawPoints(const Vec2* positions, unsigned int numberOfPoints, float pointSize, const Color4F& color);
    void drawPoly(const Vec2* points, unsigned int numberOfPoints, bool closePolygon, const Color4F& color);
    void drawSolidPoly(const Vec2* points, unsigned int numberOfPoints, const Color4F& color);
    // Filled (any simple polygon, concave too) with a border of borderWidth
    // centred on its edges; no border when the width is 0 or its colour clear.
    void drawPolygon(const Vec2* points, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    // The curve through the control points, as an open poly of segments + 1
    // points (at most MAX_SEGMENTS + 1).
    void drawCardinalSpline(PointArray* config, float tension, unsigned int segments, const Color4F& color);
    void drawCatmullRom(PointArray* points, unsigned int segments, const Color4F& color);
    void clear() {
        _primitives.clear();
        _dirty = true;
    }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // Render passes: triangles, lines, points, each drawn at once with the
    // transform as model-view. Each counts its calls.
    void onDraw(const Mat4& transform, unsigned int flags);
    void onDrawGLLine(const Mat4& transform, unsigned int flags);
    void onDrawGLPoint(const Mat4& transform, unsigned int flags);
    unsigned int getDrawPassCount() const { return _drawPasses; }
    const Mat4& getLastDrawTransform() const { return _lastTransform; }

    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    const std::vector<Primitive>& getPrimitives() const { return _primitives; }

    // One point of the points pass: drawn as a square of size pixels.
    struct PointVertex {
        Vec2 position;
        Color4B color;
        float size;
    };
    // The geometry the passes draw (built from the primitives when needed).
    const std::vector<V2F_C4B_T2F>& getTriangleVertices();
    const std::vector<V2F_C4B_T2F>& getLineVertices();
    const std::vector<PointVertex>& getPointVertices();

private:
    Primitive& add(Primitive::Kind kind, std::initializer_list<Vec2> points, const Color4F& color);
    Primitive& add(Primitive::Kind kind, const Vec2* points, std::size_t count, const Color4F& color);
    void build();
    void drawPass(const Mat4& transform, int pass);

    std::vector<V2F_C4B_T2F> _triangles;
    std::vector<V2F_C4B_T2F> _lines;
    std::vector<PointVertex> _points;
    bool _dirty = true;
    CustomCommand _customCommand;

    std::vector<Primitive> _primitives;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    unsigned int _drawPasses = 0;
    Mat4 _lastTransform = Mat4::IDENTITY;
};

} // namespace engine
