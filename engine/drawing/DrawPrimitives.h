#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Types.h"
#include "engine/math/Vec2.h"

namespace engine {

class PointArray;

// The points a cardinal spline through the controls passes, sampled at
// segments + 1 places as the spline actions move along it; empty for fewer
// than two controls or no segments.
std::vector<Vec2> cardinalSplinePoints(const std::vector<Vec2>& controls, float tension, unsigned int segments);

// Immediate drawing for custom drawing code (a GL node's draw handler): each
// call draws at once with the uniform-colour program, through the
// director's projection and the top of its model-view stack. The draw
// colour and point size stay until changed. Without a GL context nothing
// is drawn.
namespace DrawPrimitives {

// More segments than this are drawn as this many.
constexpr unsigned int MAX_SEGMENTS = 4096;

void setDrawColor4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
void setDrawColor4F(float r, float g, float b, float a);
void setPointSize(float pointSize);
Color4F getDrawColor();
float getPointSize();
// Back to opaque white and point size 1.
void reset();

void drawPoint(const Vec2& point);
void drawPoints(const Vec2* points, unsigned int numberOfPoints);
void drawLine(const Vec2& origin, const Vec2& destination);
void drawRect(const Vec2& origin, const Vec2& destination);
void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
void drawPoly(const Vec2* vertices, unsigned int numberOfPoints, bool closePolygon);
// Filled as a fan from the first vertex: convex outlines.
void drawSolidPoly(const Vec2* vertices, unsigned int numberOfPoints, const Color4F& color);
void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter);
void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                float scaleX, float scaleY);
void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments);
void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX, float scaleY);
void drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination, unsigned int segments);
void drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2, const Vec2& destination,
                     unsigned int segments);
void drawCatmullRom(PointArray* points, unsigned int segments);
void drawCardinalSpline(PointArray* config, float tension, unsigned int segments);

} // namespace DrawPrimitives
} // namespace engine
