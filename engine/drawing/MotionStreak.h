#pragma once

#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/2d/Protocols.h"
#include "engine/base/Types.h"

namespace engine {

class Texture2D;

// A fading trail behind a moving node: every position at least minSeg from
// the last one becomes a trail point, and points older than the fade time
// are dropped as the streak updates.
class MotionStreak : public Node, public BlendProtocol {
public:
    struct TrailPoint {
        Vec2 position;
        float age = 0.0f;
    };

    MotionStreak() = default;
    ~MotionStreak() override;

    // Null when the texture is null or cannot be loaded.
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture);
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color,
                                const std::string& path);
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
    void setPosition(const Vec2& position) override;
    void update(float delta) override;

    float getFade() const { return _fadeDelta; }
    float getMinSeg() const { return _minSeg; }
    float getStroke() const { return _stroke; }
    const std::vector<TrailPoint>& getPoints() const { return _points; }

private:
    float _fadeDelta = 0.0f;
    float _minSeg = 0.0f;
    float _stroke = 0.0f;
    bool _fastMode = false;
    bool _startingPositionInitialized = false;
    Texture2D* _texture = nullptr;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    std::vector<TrailPoint> _points;
};

} // namespace engine
