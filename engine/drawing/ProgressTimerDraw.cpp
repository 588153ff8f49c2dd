// A progress timer's visible part. Geometry is worked out in the unit
// square of the sprite's rectangle (u right, v up) and mapped onto the
// sprite's quad, so trimmed, rotated and flipped frames come out right.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/drawing/ProgressTimer.h"
#include "engine/drawing/TexturedQuads.h"
#include "engine/renderer/GLProgram.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture2D.h"

namespace engine {

namespace {

constexpr float kProgressTwoPi = 6.28318530717958648f;

// Bilinear blend of the quad's corners at (u, v).
V3F_C4B_T2F progressVertexAt(const V3F_C4B_T2F_Quad& quad, const Vec2& p, const Color4B& color) {
    const float u = p.x, v = p.y;
    // The four weights sum to 1, and at a corner one of them is 1 and the rest 0, so (1, 0)
    // returns br's position and texture coordinates exactly. The depth written below is 0 whatever
    // the corners hold.
    const float wbl = (1 - u) * (1 - v), wbr = u * (1 - v), wtl = (1 - u) * v, wtr = u * v;
    V3F_C4B_T2F out;
    out.vertices =
        Vec3(quad.bl.vertices.x * wbl + quad.br.vertices.x * wbr + quad.tl.vertices.x * wtl + quad.tr.vertices.x * wtr,
             quad.bl.vertices.y * wbl + quad.br.vertices.y * wbr + quad.tl.vertices.y * wtl + quad.tr.vertices.y * wtr,
             0.0f);
    out.texCoords.u =
        quad.bl.texCoords.u * wbl + quad.br.texCoords.u * wbr + quad.tl.texCoords.u * wtl + quad.tr.texCoords.u * wtr;
    out.texCoords.v =
        quad.bl.texCoords.v * wbl + quad.br.texCoords.v * wbr + quad.tl.texCoords.v * wtl + quad.tr.texCoords.v * wtr;
    out.colors = color;
    return out;
}

// Angle of d measured clockwise from straight up, in [0, 2 pi).
float progressClockwiseAngle(const Vec2& d) {
    // The arguments are swapped from the usual atan2(y, x), which puts zero at straight up and
    // makes angles grow to the right. (1, 0) gives pi/2, while (-1, 0) gives -pi/2 and is shifted
    // to 3 pi/2.
    float a = std::atan2(d.x, d.y);
    if (a < 0.0f)
        a += kProgressTwoPi;
    return a;
}

// Where the ray from m at the clockwise angle leaves the unit square.
Vec2 progressExitPoint(const Vec2& m, float angle) {
    const float dx = std::sin(angle), dy = std::cos(angle);
    constexpr float eps = 1e-6f;
    // t becomes the distance to the nearest side the ray is heading for. An axis along which it
    // barely moves is skipped, which avoids dividing by almost zero; sine and cosine are never
    // both that small, so t is always set. From (0.5, 0.5) at angle 0, only dy counts: t is 0.5
    // and the exit is (0.5, 1).
    float t = std::numeric_limits<float>::max();
    if (dx > eps)
        t = std::min(t, (1.0f - m.x) / dx);
    else if (dx < -eps)
        t = std::min(t, -m.x / dx);
    if (dy > eps)
        t = std::min(t, (1.0f - m.y) / dy);
    else if (dy < -eps)
        t = std::min(t, -m.y / dy);
    // Clamping takes out rounding error, so a vertex never samples outside the sprite's frame.
    return Vec2(std::clamp(m.x + t * dx, 0.0f, 1.0f), std::clamp(m.y + t * dy, 0.0f, 1.0f));
}

// The swept outline (without the centre) of a clockwise sweep around m.
std::vector<Vec2> progressRadialOutline(const Vec2& m, float sweep) {
    // The points run clockwise from straight above m, through the corners passed, to where the
    // sweep stops. Half a turn around (0.5, 0.5) gives (0.5, 1), (1, 1), (1, 0), (0.5, 0).
    std::vector<Vec2> outline{progressExitPoint(m, 0.0f)};
    std::vector<std::pair<float, Vec2>> corners;
    for (const Vec2& c : {Vec2(1, 1), Vec2(1, 0), Vec2(0, 0), Vec2(0, 1)}) {
        const Vec2 d(c.x - m.x, c.y - m.y);
        // A corner that coincides with m has no direction, so it gets no angle and is left out.
        if (d.x != 0.0f || d.y != 0.0f)
            corners.emplace_back(progressClockwiseAngle(d), c);
    }
    // The order in which the corners are met depends on where m lies, so they are sorted by angle.
    std::sort(corners.begin(), corners.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [angle, corner] : corners)
        if (angle > 0.0f && angle < sweep)
            outline.push_back(corner);
    outline.push_back(progressExitPoint(m, sweep));
    return outline;
}

// The bar's interval on one axis: its length, centred on the midpoint and
// pushed back inside [0, 1].
std::pair<float, float> progressBarSpan(float mid, float length) {
    // With mid 0 and length 0.5 the interval starts as -0.25 to 0.25 and is shifted to 0 to 0.5,
    // so its length survives the push.
    float lo = mid - length * 0.5f, hi = mid + length * 0.5f;
    if (lo < 0.0f) {
        hi -= lo;
        lo = 0.0f;
    }
    if (hi > 1.0f) {
        lo -= hi - 1.0f;
        hi = 1.0f;
    }
    // A length above 1 overflows at both ends; after the two shifts lo is negative, and this cuts
    // the interval to the whole axis.
    return {std::max(lo, 0.0f), hi};
}

// Multiplies two channels as fractions of 255, rounding to nearest: 255 leaves the other value
// unchanged, and 128 with 128 gives 64. The product is computed as int, so it can't overflow a
// byte.
uint8_t progressProduct(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }

} // namespace

// Rebuilds _quads from nothing on each call and returns a reference to that member, so the next
// call overwrites the result. It is empty when there is nothing to show.
const std::vector<V3F_C4B_T2F_Quad>& ProgressTimer::buildQuads() {
    _quads.clear();
    if (!_sprite || _percentage <= 0.0f)
        return _quads;
    _sprite->updateQuad();
    const V3F_C4B_T2F_Quad& spriteQuad = _sprite->getQuad();

    const Color3B& spriteColor = _sprite->getDisplayedColor();
    Color4B color(progressProduct(spriteColor.r, _displayedColor.r), progressProduct(spriteColor.g, _displayedColor.g),
                  progressProduct(spriteColor.b, _displayedColor.b),
                  progressProduct(_sprite->getDisplayedOpacity(), _displayedOpacity));
    Texture2D* texture = _sprite->getTexture();
    // Colour is scaled by the combined alpha, so this has to follow the opacity product above.
    if (texture && texture->hasPremultipliedAlpha()) {
        color.r = progressProduct(color.r, color.a);
        color.g = progressProduct(color.g, color.a);
        color.b = progressProduct(color.b, color.a);
    }
    auto vertex = [&](const Vec2& p) { return progressVertexAt(spriteQuad, p, color); };
    const float alpha = _percentage / 100.0f;

    if (_type == Type::BAR) {
        // Reversing a bar reflects its midpoint through the centre on both axes: one growing from
        // (0, 0) then grows from (1, 1).
        const Vec2 mid = _reverseDirection ? Vec2(1.0f - _midpoint.x, 1.0f - _midpoint.y) : _midpoint;
        const float rateX = std::clamp(_barChangeRate.x, 0.0f, 1.0f), rateY = std::clamp(_barChangeRate.y, 0.0f, 1.0f);
        // A rate of 0 keeps the axis at full length, and a rate of 1 makes the length follow the
        // percentage. At 25 percent with rate 1 and midpoint 0, the span is 0 to 0.25.
        const auto [left, right] = progressBarSpan(mid.x, 1.0f - rateX + alpha * rateX);
        const auto [bottom, top] = progressBarSpan(mid.y, 1.0f - rateY + alpha * rateY);
        if (right <= left || top <= bottom)
            return _quads;
        V3F_C4B_T2F_Quad q;
        q.bl = vertex(Vec2(left, bottom));
        q.br = vertex(Vec2(right, bottom));
        q.tl = vertex(Vec2(left, top));
        q.tr = vertex(Vec2(right, top));
        _quads.push_back(q);
        return _quads;
    }

    // Counter-clockwise is clockwise in the square mirrored left to right.
    const bool mirror = _reverseDirection;
    const Vec2 centre(mirror ? 1.0f - _midpoint.x : _midpoint.x, _midpoint.y);
    std::vector<Vec2> outline = progressRadialOutline(centre, std::min(alpha, 1.0f) * kProgressTwoPi);
    auto unmirror = [mirror](Vec2 p) { return mirror ? Vec2(1.0f - p.x, p.y) : p; };
    // Points are mirrored back before they are mapped, so only the sweep's direction changes and
    // the picture itself isn't flipped.
    const V3F_C4B_T2F hub = vertex(unmirror(centre));
    // Each pair of neighbouring outline points makes a triangle with the hub. tr and br share a
    // vertex, so the quad's other triangle has no area. Half a turn around the middle has four
    // points and gives three quads.
    for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
        V3F_C4B_T2F_Quad q;
        q.bl = hub;
        q.tl = vertex(unmirror(outline[i]));
        q.tr = q.br = vertex(unmirror(outline[i + 1]));
        _quads.push_back(q);
    }
    return _quads;
}

void ProgressTimer::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Node::draw(renderer, transform, flags);
    // buildQuads comes last in the test: it runs only when there is something to draw with, and it
    // fills the _quads passed on below.
    if (!renderer || !_sprite || !_sprite->getTexture() || buildQuads().empty())
        return;
    queueTexturedQuads(renderer, _quadCommand, _globalZOrder, _sprite->getTexture(),
                       programStateOrDefault(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP),
                       _sprite->getBlendFunc(), _quads, transform, flags);
}

} // namespace engine
