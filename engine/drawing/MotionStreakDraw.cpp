// A motion streak's strip: a cross-section of stroke width at every trail
// point and at the streak's current position, joined segment by segment.
#include <cmath>

#include "engine/drawing/MotionStreak.h"
#include "engine/drawing/TexturedQuads.h"
#include "engine/renderer/GLProgram.h"

namespace engine {

namespace {

// Coinciding points have no direction, so the fallback replaces a division by zero.
Vec2 streakUnitNormal(const Vec2& from, const Vec2& to, const Vec2& fallback) {
    const Vec2 d = to - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    return length > 0.0f ? Vec2(-d.y / length, d.x / length) : fallback;
}

// Half the cross-section at a joint: along the mean of the two segment
// normals, lengthened so the strip keeps its width (at most twice).
Vec2 streakMitre(const Vec2& in, const Vec2& out, float half) {
    Vec2 m(in.x + out.x, in.y + out.y);
    const float length = std::sqrt(m.x * m.x + m.y * m.y);
    // Opposite normals cancel out when the trail doubles straight back; the outgoing normal is
    // used alone.
    if (!(length > 0.0f))
        return Vec2(out.x * half, out.y * half);
    m = Vec2(m.x / length, m.y / length);
    // For a right-angle turn the cosine is about 0.71, so a half width of 10 becomes about 14.1.
    // The floor of 0.5 is what limits the lengthening on sharper turns.
    const float cosine = std::max(m.x * out.x + m.y * out.y, 0.5f);
    return Vec2(m.x * half / cosine, m.y * half / cosine);
}

} // namespace

// The returned reference is to a member, so its contents last only until the next call.
const std::vector<V3F_C4B_T2F_Quad>& MotionStreak::buildQuads() {
    _quads.clear();
    // The fade time divides each point's age below, so a streak without one yields no strip.
    if (!_startingPositionInitialized || _points.empty() || !(_fadeDelta > 0.0f))
        return _quads;
    // Works on a copy, so the moving end added next never enters the recorded trail.
    std::vector<TrailPoint> strip(_points);
    const Vec2 here = getPosition();
    // Joins the trail to the node between samples. The test avoids a segment of no length when a
    // point was just recorded here.
    if (strip.back().position != here)
        strip.push_back({here, 0.0f, streakUnitNormal(strip.back().position, here, strip.back().side)});
    const std::size_t count = strip.size();
    if (count < 2)
        return _quads;

    const float half = _stroke * 0.5f;
    std::vector<Vec2> offsets(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (_fastMode) {
            offsets[i] = Vec2(strip[i].side.x * half, strip[i].side.y * half);
            continue;
        }
        // The end points have a single segment, so its normal serves as both in and out and the
        // cross-section there is square to the trail.
        const Vec2 in = i > 0 ? streakUnitNormal(strip[i - 1].position, strip[i].position, strip[i].side)
                              : streakUnitNormal(strip[0].position, strip[1].position, strip[0].side);
        const Vec2 out = i + 1 < count ? streakUnitNormal(strip[i].position, strip[i + 1].position, in) : in;
        offsets[i] = streakMitre(in, out, half);
    }

    auto vertex = [&](std::size_t i, float side) {
        V3F_C4B_T2F v;
        v.vertices = Vec3(strip[i].position.x + offsets[i].x * side, strip[i].position.y + offsets[i].y * side, 0.0f);
        // Age lowers the opacity linearly: with a fade of 2, an age of 0.5 leaves 0.75, so an
        // opacity of 200 becomes 150.
        const float life = std::max(0.0f, 1.0f - strip[i].age / _fadeDelta);
        v.colors = Color4B(_displayedColor, static_cast<uint8_t>(_displayedOpacity * life + 0.5f));
        v.texCoords.u = side > 0.0f ? 1.0f : 0.0f;
        // Goes by point index, not distance, so each segment takes an equal share of the texture
        // whatever its length.
        v.texCoords.v = static_cast<float>(i) / static_cast<float>(count - 1);
        return v;
    };
    _quads.reserve(count - 1);
    // Neighbouring quads compute their common edge from the same point and offset, so the strip
    // has no gaps at the joints.
    for (std::size_t i = 0; i + 1 < count; ++i) {
        V3F_C4B_T2F_Quad q;
        q.tl = vertex(i, 1.0f);
        q.bl = vertex(i, -1.0f);
        q.tr = vertex(i + 1, 1.0f);
        q.br = vertex(i + 1, -1.0f);
        _quads.push_back(q);
    }
    return _quads;
}

void MotionStreak::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Node::draw(renderer, transform, flags);
    // The call to buildQuads also refills _quads, which is queued below.
    if (!renderer || !_texture || buildQuads().empty())
        return;
    // The points are in the parent's space: draw with the parent's transform.
    queueTexturedQuads(renderer, _quadCommand, _globalZOrder, _texture,
                       programStateOrDefault(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP), _blendFunc, _quads,
                       transform * getParentToNodeTransform(), flags);
}

} // namespace engine
