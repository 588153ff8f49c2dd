// Draw-node geometry and its three GL passes. The primitives become
// triangles, lines and points in node space once after each change; a
// custom command at the node's global Z draws them with its transform.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/drawing/DrawNode.h"
#include "engine/drawing/DrawPrimitives.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"

namespace engine {

namespace {

constexpr float kDrawNodePi = 3.14159265358979f;

// Clamping comes before the cast, since converting a float outside the byte range is undefined.
// Adding 0.5 rounds to the nearest step: 0.5 becomes 128 and 1.0 becomes 255.
Color4B drawNodeBytes(const Color4F& color) {
    auto channel = [](float value) {
        value = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
        return static_cast<uint8_t>(value * 255.0f + 0.5f);
    };
    return Color4B(channel(color.r), channel(color.g), channel(color.b), channel(color.a));
}

// Called while building, so an oversized primitive is logged once per rebuild and not on every
// frame.
unsigned int drawNodeSegments(unsigned int segments) {
    if (segments <= DrawNode::MAX_SEGMENTS)
        return segments;
    engine::log("DrawNode: %u segments drawn as %u", segments, DrawNode::MAX_SEGMENTS);
    return DrawNode::MAX_SEGMENTS;
}

// Builds the vertices of one node; texture coordinates carry the distance
// from a soft edge (0 inside, 1 on the edge), see the length shader.
struct DrawNodeGeometry {
    // These refer to the node's own vectors, so whatever the methods below append lands directly
    // in the node.
    std::vector<V2F_C4B_T2F>& triangles;
    std::vector<V2F_C4B_T2F>& lines;
    std::vector<DrawNode::PointVertex>& points;

    // The default texture coordinates are zero, which means distance 0 from the middle everywhere
    // and so a solid triangle without a soft edge.
    void triangle(const Vec2& a, const Vec2& b, const Vec2& c, Color4B color, Tex2F ta = {}, Tex2F tb = {},
                  Tex2F tc = {}) {
        triangles.push_back(V2F_C4B_T2F{a, color, ta});
        triangles.push_back(V2F_C4B_T2F{b, color, tb});
        triangles.push_back(V2F_C4B_T2F{c, color, tc});
    }

    // Corners in order around the quad.
    void quad(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, Color4B color, Tex2F ta = {}, Tex2F tb = {},
              Tex2F tc = {}, Tex2F td = {}) {
        // Both halves share the diagonal from a to c. Corners given out of order would make the
        // triangles overlap and leave part of the quad empty.
        triangle(a, b, c, color, ta, tb, tc);
        triangle(a, c, d, color, ta, tc, td);
    }

    void line(const Vec2& a, const Vec2& b, Color4B color) {
        lines.push_back(V2F_C4B_T2F{a, color, Tex2F{}});
        lines.push_back(V2F_C4B_T2F{b, color, Tex2F{}});
    }

    void polyline(const std::vector<Vec2>& vertices, bool closed, Color4B color) {
        // Written as i + 1 < size because size - 1 would wrap round for an empty list.
        for (std::size_t i = 0; i + 1 < vertices.size(); ++i)
            line(vertices[i], vertices[i + 1], color);
        // With two points the closing line would only draw the same line again, backwards.
        if (closed && vertices.size() > 2)
            line(vertices.back(), vertices.front(), color);
    }

    // A disc as one quad whose corners sit at distance sqrt(2) in edge units.
    void dot(const Vec2& c, float r, Color4B color) {
        // The negated test also turns away a NaN radius, which r <= 0 would let through.
        if (!(r > 0.0f))
            return;
        // The coordinates are interpolated across the quad, so their length is 0 at the centre, 1
        // at distance r and about 1.41 in the corners. What lies beyond 1 is outside the disc.
        quad(Vec2(c.x - r, c.y - r), Vec2(c.x + r, c.y - r), Vec2(c.x + r, c.y + r), Vec2(c.x - r, c.y + r), color,
             Tex2F{-1, -1}, Tex2F{1, -1}, Tex2F{1, 1}, Tex2F{-1, 1});
    }

    // A band of radius r around from-to with round ends.
    void segment(const Vec2& from, const Vec2& to, float r, Color4B color) {
        if (!(r > 0.0f))
            return;
        Vec2 dir(to.x - from.x, to.y - from.y);
        const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y);
        // Without a direction the division below would be by zero; a band of no length is just its
        // round end.
        if (!(length > 0.0f)) {
            dot(from, r, color);
            return;
        }
        // Both dir and n get length r. For (0,0) to (10,0) with r 2, dir is (2,0) and n is (0,2),
        // so the body spans x 0 to 10 and y -2 to 2, and the caps reach out to x -2 and x 12.
        dir = Vec2(dir.x / length * r, dir.y / length * r);
        const Vec2 n(-dir.y, dir.x);
        auto at = [](const Vec2& p, const Vec2& a, float sa, const Vec2& b, float sb) {
            return Vec2(p.x + a.x * sa + b.x * sb, p.y + a.y * sa + b.y * sb);
        };
        // Body: distance across only; caps: along and across.
        quad(at(from, n, -1, dir, 0), at(to, n, -1, dir, 0), at(to, n, 1, dir, 0), at(from, n, 1, dir, 0), color,
             Tex2F{0, -1}, Tex2F{0, -1}, Tex2F{0, 1}, Tex2F{0, 1});
        // The first coordinate runs from 0 at the end point to 1 at the cap's far side, so the
        // length of the pair is the distance from the end point in units of r, which makes the cap
        // round. At the joint it is 0 and matches the body.
        quad(at(to, n, -1, dir, 0), at(to, n, -1, dir, 1), at(to, n, 1, dir, 1), at(to, n, 1, dir, 0), color,
             Tex2F{0, -1}, Tex2F{1, -1}, Tex2F{1, 1}, Tex2F{0, 1});
        quad(at(from, n, 1, dir, 0), at(from, n, 1, dir, -1), at(from, n, -1, dir, -1), at(from, n, -1, dir, 0), color,
             Tex2F{0, 1}, Tex2F{1, 1}, Tex2F{1, -1}, Tex2F{0, -1});
    }

    // Points start at the primitive's angle and go round in equal steps: 4 segments from angle 0
    // give 0, 90, 180 and 270 degrees. The first point is not repeated at the end, so callers
    // close the ring themselves. Zero segments give an empty ring, and the division is never
    // reached.
    static std::vector<Vec2> circlePoints(const DrawNode::Primitive& p) {
        std::vector<Vec2> out;
        const unsigned int segments = drawNodeSegments(p.segments);
        const Vec2 c = p.points[0];
        for (unsigned int i = 0; i < segments; ++i) {
            const float a = p.angle + 2.0f * kDrawNodePi * static_cast<float>(i) / static_cast<float>(segments);
            out.emplace_back(c.x + p.radius * std::cos(a) * p.scaleX, c.y + p.radius * std::sin(a) * p.scaleY);
        }
        return out;
    }

    void polygonFill(std::vector<Vec2> v, Color4B color);
    void polygonBorder(const std::vector<Vec2>& v, float width, Color4B color);
};

// Twice the signed area of the triangle o, a, b: positive when it turns counterclockwise with y
// up, zero when the points lie on one line. For (0,0), (1,0), (0,1) it is 1.
float drawNodeCross(const Vec2& o, const Vec2& a, const Vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Needs a, b, c counterclockwise. Points on an edge count as inside.
bool drawNodeInside(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
    return drawNodeCross(a, b, p) >= 0.0f && drawNodeCross(b, c, p) >= 0.0f && drawNodeCross(c, a, p) >= 0.0f;
}

// Consecutive repeats (and a last point equal to the first) say nothing.
std::vector<Vec2> drawNodeDistinct(const std::vector<Vec2>& points) {
    std::vector<Vec2> out;
    for (const Vec2& p : points)
        if (out.empty() || out.back().x != p.x || out.back().y != p.y)
            out.push_back(p);
    // The outline is closed by its users, so a repeated first point would add an edge of no
    // length. One point is always left of a list that had any, even when all were equal.
    while (out.size() > 1 && out.back().x == out.front().x && out.back().y == out.front().y)
        out.pop_back();
    return out;
}

// Ear clipping, so concave outlines fill right; a self-crossing outline
// that leaves no ear is finished as a fan.
void DrawNodeGeometry::polygonFill(std::vector<Vec2> v, Color4B color) {
    if (v.size() < 3)
        return;
    // The shoelace sum, twice the signed area. The square (0,0), (0,2), (2,2), (2,0) gives -8, so
    // it runs clockwise and is reversed; the corner and inside tests below rely on
    // counterclockwise order. The list was taken by value, so the caller's outline keeps its
    // order.
    float area = 0.0f;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Vec2& a = v[i];
        const Vec2& b = v[(i + 1) % v.size()];
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0.0f)
        std::reverse(v.begin(), v.end());
    // Each round cuts off one corner and emits one triangle, so an outline of n points that clips
    // fully ends as n - 2 triangles.
    while (v.size() > 3) {
        bool clipped = false;
        for (std::size_t i = 0; i < v.size(); ++i) {
            // Adding the size before subtracting 1 keeps the unsigned index from wrapping at i =
            // 0, where the previous corner is the last one.
            const std::size_t ip = (i + v.size() - 1) % v.size(), in = (i + 1) % v.size();
            const Vec2 &a = v[ip], &b = v[i], &c = v[in];
            if (drawNodeCross(a, b, c) <= 0.0f)
                continue; // reflex or flat corner
            // A corner may be cut only if no other vertex lies in its triangle, or the cut would
            // cover ground outside the outline.
            bool ear = true;
            for (std::size_t j = 0; j < v.size() && ear; ++j)
                if (j != ip && j != i && j != in && drawNodeInside(v[j], a, b, c))
                    ear = false;
            if (!ear)
                continue;
            // Emitted before the erase, because a, b and c refer to elements of v that the erase
            // shifts. The search then starts over, since the indices have changed too.
            triangle(a, b, c, color);
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped)
            break;
    }
    // With three points left this is the one last triangle; with more it is the fan for an outline
    // where no ear was found.
    for (std::size_t i = 1; i + 1 < v.size(); ++i)
        triangle(v[0], v[i], v[i + 1], color);
}

// A band of the width centred on the closed outline, mitred at corners
// (a very sharp corner is cut at twice the half width).
void DrawNodeGeometry::polygonBorder(const std::vector<Vec2>& v, float width, Color4B color) {
    const std::size_t n = v.size();
    if (n < 2 || !(width > 0.0f))
        return;
    const float half = width * 0.5f;
    std::vector<Vec2> normals(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2& a = v[i];
        const Vec2& b = v[(i + 1) % n];
        const float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
        // The edge direction turned a quarter and scaled to length 1: (0,0) to (1,0) gives (0,-1),
        // which points outward on a counterclockwise outline. On a clockwise one outer and inner
        // change places, and the band covers the same ground.
        normals[i] = len > 0.0f ? Vec2(dy / len, -dx / len) : Vec2(0.0f, 0.0f);
    }
    std::vector<Vec2> outer(n), inner(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2& n0 = normals[(i + n - 1) % n];
        const Vec2& n1 = normals[i];
        Vec2 m(n0.x + n1.x, n0.y + n1.y);
        const float mlen = std::sqrt(m.x * m.x + m.y * m.y);
        // The mitre direction halves the angle between the two normals. If they cancel, where the
        // outline doubles back on itself, there is no such direction and the next edge's normal is
        // used.
        m = mlen > 0.0f ? Vec2(m.x / mlen, m.y / mlen) : n1;
        float cosine = m.x * n1.x + m.y * n1.y;
        // The corner must reach half / cosine for the band to keep its width along both edges. A
        // right angle has cosine 0.707, so a half width of 1 reaches 1.41. The floor of 0.5 holds
        // the reach to 2 and keeps it from growing without bound as the corner sharpens.
        cosine = std::max(cosine, 0.5f);
        const float extent = half / cosine;
        outer[i] = Vec2(v[i].x + m.x * extent, v[i].y + m.y * extent);
        inner[i] = Vec2(v[i].x - m.x * extent, v[i].y - m.y * extent);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        quad(inner[i], inner[j], outer[j], outer[i], color);
    }
}

} // namespace

// Builds first, so the result is current even if the node was never drawn. The reference is to the
// node's own vector, whose contents are replaced by the first build after a change; the same holds
// for the two getters below.
const std::vector<V2F_C4B_T2F>& DrawNode::getTriangleVertices() {
    build();
    return _triangles;
}

const std::vector<V2F_C4B_T2F>& DrawNode::getLineVertices() {
    build();
    return _lines;
}

const std::vector<DrawNode::PointVertex>& DrawNode::getPointVertices() {
    build();
    return _points;
}

// Turns the whole primitive list into vertices, and does nothing while the list is unchanged. Each
// of the three vectors keeps the order of recording, but not the order between them: a line
// recorded before a filled shape still ends up in a later pass.
void DrawNode::build() {
    if (!_dirty)
        return;
    _dirty = false;
    _triangles.clear();
    _lines.clear();
    _points.clear();
    DrawNodeGeometry g{_triangles, _lines, _points};
    for (const Primitive& p : _primitives) {
        const Color4B color = drawNodeBytes(p.color);
        const std::vector<Vec2>& v = p.points;
        switch (p.kind) {
            case Primitive::Kind::Dot:
                g.dot(v[0], p.radius, color);
                break;
            case Primitive::Kind::Point:
            case Primitive::Kind::Points:
                // Sizes of zero or less are dropped here, so the points pass never hands
                // glPointSize a value that GL rejects.
                if (p.pointSize > 0.0f)
                    for (const Vec2& point : v)
                        _points.push_back(PointVertex{point, color, p.pointSize});
                break;
            case Primitive::Kind::Line:
                g.line(v[0], v[1], color);
                break;
            case Primitive::Kind::Rect:
                g.polyline(v, true, color);
                break;
            case Primitive::Kind::SolidRect:
                g.quad(v[0], v[1], v[2], v[3], color);
                break;
            case Primitive::Kind::Triangle:
                g.triangle(v[0], v[1], v[2], color);
                break;
            case Primitive::Kind::Circle: {
                const std::vector<Vec2> ring = DrawNodeGeometry::circlePoints(p);
                g.polyline(ring, true, color);
                // With no segments there is no first ring point to join to the centre.
                if (p.lineToCenter && !ring.empty())
                    g.line(ring.front(), v[0], color);
                break;
            }
            case Primitive::Kind::SolidCircle: {
                const std::vector<Vec2> ring = DrawNodeGeometry::circlePoints(p);
                // Fewer than three ring points enclose no area. The modulo joins the last point
                // back to the first and so closes the disc.
                for (std::size_t i = 0; ring.size() > 2 && i < ring.size(); ++i)
                    g.triangle(v[0], ring[i], ring[(i + 1) % ring.size()], color);
                break;
            }
            case Primitive::Kind::QuadBezier:
            case Primitive::Kind::CubicBezier: {
                const unsigned int segments = drawNodeSegments(p.segments);
                std::vector<Vec2> curve;
                // Runs to segments inclusive, so the curve has segments + 1 points and meets both
                // end points exactly at t = 0 and t = 1. At t = 0.5 a quadratic curve weighs its
                // points 0.25, 0.5 and 0.25.
                for (unsigned int i = 0; segments > 0 && i <= segments; ++i) {
                    const float t = static_cast<float>(i) / static_cast<float>(segments), u = 1.0f - t;
                    if (p.kind == Primitive::Kind::QuadBezier)
                        curve.emplace_back(u * u * v[0].x + 2 * u * t * v[1].x + t * t * v[2].x,
                                           u * u * v[0].y + 2 * u * t * v[1].y + t * t * v[2].y);
                    else
                        curve.emplace_back(
                            u * u * u * v[0].x + 3 * u * u * t * v[1].x + 3 * u * t * t * v[2].x + t * t * t * v[3].x,
                            u * u * u * v[0].y + 3 * u * u * t * v[1].y + 3 * u * t * t * v[2].y + t * t * t * v[3].y);
                }
                g.polyline(curve, false, color);
                break;
            }
            case Primitive::Kind::Segment:
                g.segment(v[0], v[1], p.radius, color);
                break;
            case Primitive::Kind::Poly:
                g.polyline(v, p.closed, color);
                break;
            case Primitive::Kind::Polygon: {
                // Repeated points are removed for fill and border alike, since an edge of no
                // length has no normal. The border is appended after the fill, so it is drawn over
                // the fill's edge.
                const std::vector<Vec2> outline = drawNodeDistinct(v);
                if (p.color.a > 0.0f)
                    g.polygonFill(outline, color);
                if (p.borderColor.a > 0.0f)
                    g.polygonBorder(outline, p.borderWidth, drawNodeBytes(p.borderColor));
                break;
            }
        }
    }
}

void DrawNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Node::draw(renderer, transform, flags);
    if (!renderer)
        return;
    // Built before queueing so that a node without geometry adds no command.
    build();
    if (_triangles.empty() && _lines.empty() && _points.empty())
        return;
    _customCommand.init(_globalZOrder, transform, flags);
    // Runs when the renderer reaches the command, not here. The transform and flags are copied in,
    // but this and the command are used by address, so the node has to stay alive until then.
    // Triangles come first, then lines, then points on top.
    _customCommand.func = [this, transform, flags] {
        if (!_triangles.empty())
            onDraw(transform, flags);
        if (!_lines.empty())
            onDrawGLLine(transform, flags);
        if (!_points.empty())
            onDrawGLPoint(transform, flags);
    };
    renderer->addCommand(&_customCommand);
}

// The transform and count are noted before drawPass, so they change even when there is no GL
// context and nothing is drawn. The other two passes do the same.
void DrawNode::onDraw(const Mat4& transform, unsigned int) {
    _lastTransform = transform;
    ++_drawPasses;
    drawPass(transform, 0);
}

void DrawNode::onDrawGLLine(const Mat4& transform, unsigned int) {
    _lastTransform = transform;
    ++_drawPasses;
    drawPass(transform, 1);
}

void DrawNode::onDrawGLPoint(const Mat4& transform, unsigned int) {
    _lastTransform = transform;
    ++_drawPasses;
    drawPass(transform, 2);
}

// pass 0 triangles, 1 lines, 2 points; client-side arrays, no buffer bound.
void DrawNode::drawPass(const Mat4& transform, int pass) {
    if (!GL::isContextAvailable())
        return;
    // The passes can be called directly, without draw, so the geometry may still be stale here.
    // Otherwise this costs only the flag check.
    build();
    const std::size_t count = pass == 0 ? _triangles.size() : pass == 1 ? _lines.size() : _points.size();
    if (count == 0)
        return;
    GLProgram* program =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR);
    if (!program)
        return;
    // The program must be in use before its uniforms are set, since glUniform calls act on the
    // current program.
    program->use();
    program->setUniformsForBuiltins(transform);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    // With a buffer bound, GL would read the pointers below as offsets into that buffer instead of
    // as addresses in client memory.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (pass < 2) {
        const std::vector<V2F_C4B_T2F>& vertices = pass == 0 ? _triangles : _lines;
        const GLsizei stride = sizeof(V2F_C4B_T2F);
        const char* base = reinterpret_cast<const char*>(vertices.data());
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, stride,
                              base + offsetof(V2F_C4B_T2F, vertices));
        // GL_TRUE maps the bytes 0 to 255 onto 0.0 to 1.0 for the shader.
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              base + offsetof(V2F_C4B_T2F, colors));
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                              base + offsetof(V2F_C4B_T2F, texCoords));
        if (pass == 1)
            glLineWidth(1.0f);
        glDrawArrays(pass == 0 ? GL_TRIANGLES : GL_LINES, 0, static_cast<GLsizei>(count));
        if (Renderer* renderer = Renderer::existing()) {
            renderer->addDrawnBatches(1);
            renderer->addDrawnVertices(static_cast<ssize_t>(count));
        }
        return;
    }
    // Points take their size from glPointSize: one call per run of one size.
    const GLsizei stride = sizeof(PointVertex);
    const char* base = reinterpret_cast<const char*>(_points.data());
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION | GL::VERTEX_ATTRIB_FLAG_COLOR);
    // Points carry no texture coordinates, so this constant takes the place of the array. Zero
    // means solid to the shader, as for the plain triangles.
    glVertexAttrib2f(GLProgram::VERTEX_ATTRIB_TEX_COORD, 0.0f, 0.0f);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(PointVertex, position));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          base + offsetof(PointVertex, color));
    // While this is enabled the size comes from the shader and glPointSize is ignored.
    glDisable(GL_VERTEX_PROGRAM_POINT_SIZE);
    std::size_t first = 0;
    while (first < count) {
        // Extends the run while the size stays equal. Sizes 4, 4, 8 make two calls, one of two
        // points and one of one; sizes 4, 8, 4 make three, since points are not reordered.
        std::size_t end = first + 1;
        while (end < count && _points[end].size == _points[first].size)
            ++end;
        glPointSize(_points[first].size);
        glDrawArrays(GL_POINTS, static_cast<GLint>(first), static_cast<GLsizei>(end - first));
        if (Renderer* renderer = Renderer::existing()) {
            renderer->addDrawnBatches(1);
            renderer->addDrawnVertices(static_cast<ssize_t>(end - first));
        }
        first = end;
    }
    // Back to GL's default size, so that later point drawing does not inherit the last run's.
    glPointSize(1.0f);
}

} // namespace engine
