#pragma once
// Scene-graph nodes that draw antialiased vector shapes. NVGDrawNode holds one
// shape description; it rasterises it with the vector-drawing kit when the
// shape, its style, the node's place on screen or the frame changed, and
// otherwise draws the image it kept, as one quad at the node's global Z. Kept
// images share atlas pages, so unchanged nodes batch like sprites.

#include <cstdint>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/base/Types.h"
#include "engine/math/Geometry.h"
#include "engine/math/Mat4.h"
#include "engine/renderer/RenderCommand.h"
#include "extras/vector/RasterAtlas.h"

namespace engine {

class Texture2D;

namespace extension {

// The empty base of the vector-drawing nodes: on its own it draws nothing.
class NVGNode : public Node {
public:
    ~NVGNode() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
};

class NVGDrawNode : public NVGNode {
public:
    // Which shape the node draws.
    enum Kind { NOTHING = 0, POINTS = 1, PATH = 2, RECTS = 3, CIRCLES = 4, BEZIER = 5, ARC = 6 };

    NVGDrawNode() = default;
    ~NVGDrawNode() override;

    // A new node (autoreleased), or null when it cannot be made.
    static NVGDrawNode* create();

    // Each draw operation replaces the shape and sets the style it names;
    // positions are in node space, radii and sizes in world units.
    void drawPoint(const Vec2& point, const Color4F& color);
    void drawPoints(const Vec2* points, unsigned int count, const Color4F& color);
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
    void drawPolygon(const Vec2* points, unsigned int count, bool closed, const Color4F& color);
    void drawSolidPolygon(const Vec2* points, unsigned int count, const Color4F& color);
    void drawRect(const Rect& rect, const Color4F& color);
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    // p2 and p4 are not used.
    void drawRect(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4, const Color4F& color);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawCircle(const Vec2& center, float radius, const Color4F& color);
    // Angle, segments, the line to the centre and the scales are not used.
    void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                    float scaleX, float scaleY, const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, const Color4F& color);
    void drawDot(const Vec2& center, float radius, const Color4F& color) { drawSolidCircle(center, radius, color); }
    void drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination, const Color4F& color);
    void drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2, const Vec2& destination,
                         const Color4F& color);
    // Angles in degrees; direction 2 is clockwise on screen, anything else counter-clockwise.
    void drawArc(const Vec2& center, float radius, float startAngle, float endAngle, int direction,
                 const Color4F& color);

    void addPoint(const Vec2& point);
    void setPoints(const Vec2* points, unsigned int count);
    void setLineColor(const Color4F& color);
    void setColor(const Color4F& color) { setLineColor(color); }
    void setFillColor(const Color4F& color);
    // 0 or less keeps the kit's width of 1.
    void setLineWidth(float width);
    void setRadius(float radius);
    // Both alphas; a negative one hides fill and stroke.
    void setOpacityf(float opacity);
    void setFill(bool fill);
    void clear();

    int getKind() const { return _kind; }
    const std::vector<Vec2>& getPoints() const { return _points; }
    const std::vector<Rect>& getRects() const { return _rects; }
    const Color4F& getLineColor() const { return _lineColor; }
    const Color4F& getFillColor() const { return _fillColor; }
    float getRadius() const { return _radius; }
    float getArcStart() const { return _arcStart; }
    float getArcEnd() const { return _arcEnd; }
    float getArcDirection() const { return _arcDirection; }
    float getLineWidth() const { return _lineWidth; }
    bool isFill() const { return _fill; }
    bool isClosed() const { return _closed; }

    // How many times the shape was rasterised (tests, benchmarks).
    unsigned int getRasterCount() const { return _rasterCount; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

private:
    // What the kept image was made from.
    struct RasterKey {
        uint64_t shape = 0;
        Mat4 transform;
        float visible[4] = {0, 0, 0, 0}; // origin x, y, width, height
        float pixelsPerUnit[2] = {0, 0};
        bool operator==(const RasterKey& other) const;
    };

    void changed() { ++_shapeVersion; }
    void replacePoints(const Vec2* points, unsigned int count);
    void updateImage(const Mat4& transform);
    bool rasterise(const RasterKey& key);
    void dropImage();

    QuadCommand _quadCommand;
    V3F_C4B_T2F_Quad _quad;
    int _kind = NOTHING;
    std::vector<Vec2> _points;
    Color4F _lineColor{0.0f, 0.0f, 0.0f, 255.0f};
    Color4F _fillColor{0.0f, 0.0f, 0.0f, -1.0f};
    float _radius = 0.0f;
    float _arcStart = 0.0f;
    float _arcEnd = 0.0f;
    float _arcDirection = 0.0f;
    float _lineWidth = 0.0f;
    std::vector<Rect> _rects;
    bool _fill = false;
    bool _closed = false;

    uint64_t _shapeVersion = 1;
    Mat4 _drawTransform;
    bool _keyValid = false;
    RasterKey _key;
    RasterAtlas::Slot _image;
    Rect _imageRect; // world units covered by the image
    unsigned int _rasterCount = 0;
    bool _loggedFailure = false;
};

} // namespace extension
} // namespace engine
