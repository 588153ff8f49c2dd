#pragma once

#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/2d/Protocols.h"
#include "engine/base/Types.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/VertexTypes.h"

namespace engine {

class Texture2D;

// A fading trail behind a moving node: every position at least minSeg from
// the last one becomes a trail point, and points older than the fade time
// are dropped as the streak updates. Points are kept in the parent's space
// (where setPosition puts the streak); the streak draws them as a strip of
// stroke width from the oldest point to where it is now, the texture
// stretched along it (u across, v along), in its colour, each point's
// opacity falling from the streak's to nothing over the fade time. Normal
// mode bends each point's cross-section to halve the angle between its two
// segments; fast mode keeps the cross-section made when the point came.
// At most kMaxPoints points are kept (the oldest go first).
class MotionStreak : public Node, public BlendProtocol {
public:
    static constexpr std::size_t kMaxPoints = 4096;

    struct TrailPoint {
        Vec2 position;
        float age = 0.0f;
        Vec2 side; // unit normal of the incoming segment, fast mode's cross-section
    };

    MotionStreak() = default;
    ~MotionStreak() override;

    // Null when the texture is null or cannot be loaded.
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture);
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color, const std::string& path);
    bool initWithFade(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture);

    void tintWithColor(const Color3B& colors) { setColor(colors); }
    void reset() { _points.clear(); }
    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    bool isFastMode() const { return _fastMode; }
    void setFastMode(bool fastMode) { _fastMode = fastMode; }
    bool isStartingPositionInitialized() const { return _startingPositionInitialized; }
    void setStartingPositionInitialized(bool initialized) { _startingPositionInitialized = initialized; }

    using Node::setPosition;
    // Every form of setting the position comes here.
    void setPosition(float x, float y) override;
    void update(float delta) override;

    float getFade() const { return _fadeDelta; }
    float getMinSeg() const { return _minSeg; }
    float getStroke() const { return _stroke; }
    const std::vector<TrailPoint>& getPoints() const { return _points; }

    // Queues the strip (MotionStreakDraw.cpp).
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    // The strip in the parent's space, one quad per segment; rebuilt by every call.
    const std::vector<V3F_C4B_T2F_Quad>& buildQuads();

private:
    void addPoint(const Vec2& position);

    float _fadeDelta = 0.0f;
    float _minSeg = 0.0f;
    float _stroke = 0.0f;
    bool _fastMode = false;
    bool _startingPositionInitialized = false;
    Texture2D* _texture = nullptr;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    std::vector<TrailPoint> _points;
    std::vector<V3F_C4B_T2F_Quad> _quads;
    QuadCommand _quadCommand;
};

} // namespace engine
