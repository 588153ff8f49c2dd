/*
 * Turns points, lines, polygons, circles and curves into vertex lists and draws each list with a
 * single glDrawArrays call before the function returns. The shape functions only compute
 * positions; drawVertices does the GL work, from choosing the program to counting the batch. Draw
 * colour and point size are globals read at the moment of drawing, so they must be set before the
 * shape, though the solid rectangle and polygon take their colour as an argument.
 * cardinalSplinePoints makes no GL calls and can be used without a context.
 */
#include "engine/drawing/DrawPrimitives.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionInterval.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"

namespace engine {

// Each sample maps overall progress to a segment index and a local position lt within it. With 3
// controls and 4 segments, sample 3 has dt 0.75 and deltaT 0.5, giving index 1 and lt 0.5, halfway
// between the second and third controls.
std::vector<Vec2> cardinalSplinePoints(const std::vector<Vec2>& controls, float tension, unsigned int segments) {
    std::vector<Vec2> curve;
    // Signed, because index - 1 is -1 in the first segment and must reach the clamp as a negative
    // number.
    const long count = static_cast<long>(controls.size());
    // Both cases would divide by zero below: one control makes count - 1 zero, and segments is
    // itself a divisor.
    if (count < 2 || segments == 0)
        return curve;
    // A segment needs a neighbour on each side; at the ends of the curve the first or last control
    // stands in for the one that does not exist.
    auto control = [&](long i) { return controls[static_cast<std::size_t>(std::clamp(i, 0L, count - 1))]; };
    const float deltaT = 1.0f / static_cast<float>(count - 1);
    curve.reserve(segments + 1);
    for (unsigned int i = 0; i <= segments; ++i) {
        const float dt = static_cast<float>(i) / static_cast<float>(segments);
        // At the last sample dt / deltaT comes to about count - 1, where no segment starts. It is
        // pinned to the final segment with lt exactly 1, so rounding cannot move the end of the
        // curve.
        long index = i == segments ? count - 2 : static_cast<long>(dt / deltaT);
        index = std::clamp(index, 0L, count - 2);
        const float lt = i == segments ? 1.0f : (dt - deltaT * static_cast<float>(index)) / deltaT;
        curve.push_back(
            cardinalSplineAt(control(index - 1), control(index), control(index + 1), control(index + 2), tension, lt));
    }
    return curve;
}

namespace DrawPrimitives {

namespace {

Color4F g_color(1.0f, 1.0f, 1.0f, 1.0f);
float g_pointSize = 1.0f;

// Bounds the vertex list a caller can ask for. Zero passes through, so the loops that divide by
// the result test for it themselves.
unsigned int limitSegments(unsigned int segments) { return std::min(segments, MAX_SEGMENTS); }

// One draw call of the vertices with the uniform-colour program.
void drawVertices(GLenum mode, const Vec2* vertices, std::size_t count, const Color4F& color) {
    // Shapes that came out empty, such as a circle with no segments, end here before any GL state
    // is changed.
    if (!vertices || count == 0 || !GL::isContextAvailable())
        return;
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_U_COLOR);
    if (!program)
        return;
    // Must come before the uniforms are set, since GL uniform calls act on the program in use.
    program->use();
    program->setUniformsForBuiltins();
    program->setUniformLocationWith4f(program->getUniformLocation("u_color"), color.r, color.g, color.b, color.a);
    program->setUniformLocationWith1f(program->getUniformLocation("u_pointSize"), g_pointSize);
    GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION);
    // With a buffer bound, GL would read the pointer below as an offset into that buffer.
    // Unbinding makes it an address in client memory, which has to stay valid only until
    // glDrawArrays returns, so callers may pass local arrays.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    // GL takes the point size from the vertex shader only while this is enabled; it is switched
    // off again after the draw.
    if (mode == GL_POINTS)
        glEnable(GL_VERTEX_PROGRAM_POINT_SIZE);
    glDrawArrays(mode, 0, static_cast<GLsizei>(count));
    if (mode == GL_POINTS)
        glDisable(GL_VERTEX_PROGRAM_POINT_SIZE);
    // The counters are updated only if a renderer already exists; drawing does not depend on one.
    if (Renderer* renderer = Renderer::existing()) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(static_cast<ssize_t>(count));
    }
}

void drawVertices(GLenum mode, const std::vector<Vec2>& vertices, const Color4F& color) {
    drawVertices(mode, vertices.data(), vertices.size(), color);
}

// The angle is in radians and picks the starting point. Scaling comes after the rotation, so an
// ellipse keeps its axes along x and y whatever the angle.
std::vector<Vec2> ring(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX,
                       float scaleY) {
    std::vector<Vec2> out;
    segments = limitSegments(segments);
    // Runs to segments inclusive so the last point meets the first and closes the outline: 4
    // segments give 5 points, at 0, 90, 180, 270 and 360 degrees from the start.
    for (unsigned int i = 0; i <= segments && segments > 0; ++i) {
        const float a = angle + 2.0f * 3.14159265358979f * static_cast<float>(i) / static_cast<float>(segments);
        out.emplace_back(center.x + radius * std::cos(a) * scaleX, center.y + radius * std::sin(a) * scaleY);
    }
    return out;
}

// A null array becomes an empty list, which cardinalSplinePoints turns into an empty curve, so
// nothing is drawn.
std::vector<Vec2> controlsOf(PointArray* points) { return points ? points->getControlPoints() : std::vector<Vec2>(); }

} // namespace

void setDrawColor4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    g_color = Color4F(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

void setDrawColor4F(float r, float g, float b, float a) { g_color = Color4F(r, g, b, a); }

void setPointSize(float pointSize) { g_pointSize = pointSize; }

Color4F getDrawColor() { return g_color; }

float getPointSize() { return g_pointSize; }

void reset() {
    g_color = Color4F(1.0f, 1.0f, 1.0f, 1.0f);
    g_pointSize = 1.0f;
}

void drawPoint(const Vec2& point) { drawVertices(GL_POINTS, &point, 1, g_color); }

void drawPoints(const Vec2* points, unsigned int numberOfPoints) {
    drawVertices(GL_POINTS, points, numberOfPoints, g_color);
}

void drawLine(const Vec2& origin, const Vec2& destination) {
    const Vec2 vertices[] = {origin, destination};
    drawVertices(GL_LINES, vertices, 2, g_color);
}

void drawRect(const Vec2& origin, const Vec2& destination) {
    // The corners go round the perimeter; listing them in another order would make the loop cross
    // itself.
    const Vec2 vertices[] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    drawVertices(GL_LINE_LOOP, vertices, 4, g_color);
}

void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    const Vec2 vertices[] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    drawVertices(GL_TRIANGLE_FAN, vertices, 4, color);
}

void drawPoly(const Vec2* vertices, unsigned int numberOfPoints, bool closePolygon) {
    // GL_LINE_LOOP adds the closing edge itself, so the first point need not be repeated.
    drawVertices(closePolygon ? GL_LINE_LOOP : GL_LINE_STRIP, vertices, numberOfPoints, g_color);
}

void drawSolidPoly(const Vec2* vertices, unsigned int numberOfPoints, const Color4F& color) {
    drawVertices(GL_TRIANGLE_FAN, vertices, numberOfPoints, color);
}

void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter) {
    drawCircle(center, radius, angle, segments, drawLineToCenter, 1.0f, 1.0f);
}

void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                float scaleX, float scaleY) {
    std::vector<Vec2> vertices = ring(center, radius, angle, segments, scaleX, scaleY);
    // The ring ends where it began, so this one extra vertex draws the radius at the starting
    // angle.
    if (drawLineToCenter && !vertices.empty())
        vertices.push_back(center);
    drawVertices(GL_LINE_STRIP, vertices, g_color);
}

void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments) {
    drawSolidCircle(center, radius, angle, segments, 1.0f, 1.0f);
}

void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX, float scaleY) {
    // The fan turns about the first point of the ring, not the centre; that still fills the shape
    // because a circle or ellipse is convex.
    drawVertices(GL_TRIANGLE_FAN, ring(center, radius, angle, segments, scaleX, scaleY), g_color);
}

void drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination, unsigned int segments) {
    segments = limitSegments(segments);
    std::vector<Vec2> vertices;
    for (unsigned int i = 0; i <= segments && segments > 0; ++i) {
        // The weights of the three points always add up to 1; at t 0.5 they are 0.25, 0.5 and
        // 0.25.
        const float t = static_cast<float>(i) / static_cast<float>(segments), u = 1.0f - t;
        vertices.emplace_back(u * u * origin.x + 2 * u * t * control.x + t * t * destination.x,
                              u * u * origin.y + 2 * u * t * control.y + t * t * destination.y);
    }
    drawVertices(GL_LINE_STRIP, vertices, g_color);
}

void drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2, const Vec2& destination,
                     unsigned int segments) {
    segments = limitSegments(segments);
    std::vector<Vec2> vertices;
    for (unsigned int i = 0; i <= segments && segments > 0; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(segments), u = 1.0f - t;
        // Cubic weights, again adding up to 1: at t 0.5 they are 0.125, 0.375, 0.375 and 0.125. At
        // t 0 and 1 only an end point counts, so the curve touches both ends.
        const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        vertices.emplace_back(a * origin.x + b * control1.x + c * control2.x + d * destination.x,
                              a * origin.y + b * control1.y + c * control2.y + d * destination.y);
    }
    drawVertices(GL_LINE_STRIP, vertices, g_color);
}

void drawCatmullRom(PointArray* points, unsigned int segments) { drawCardinalSpline(points, 0.5f, segments); }

void drawCardinalSpline(PointArray* config, float tension, unsigned int segments) {
    // The limit is applied here because cardinalSplinePoints has none and reserves room for
    // segments + 1 points.
    drawVertices(GL_LINE_STRIP, cardinalSplinePoints(controlsOf(config), tension, limitSegments(segments)), g_color);
}

} // namespace DrawPrimitives
} // namespace engine
