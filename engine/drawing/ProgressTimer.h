#pragma once

#include <vector>

#include "engine/2d/Node.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/VertexTypes.h"

namespace engine {

class Sprite;

// Shows part of a sprite: a radial sweep or a bar, by percentage (0..100).
// Radial sweeps clockwise from twelve o'clock around the midpoint (counter-
// clockwise when reversed). A bar grows from the midpoint along the axes
// whose change rate is 1 (an axis at rate 0 stays whole); reversed, it grows
// from the mirrored midpoint. The sprite's own position is ignored: its
// rectangle fills the timer's content size. The vertices take the sprite's
// colour and opacity times the timer's displayed ones.
class ProgressTimer : public Node {
public:
    enum class Type { RADIAL, BAR };

    ProgressTimer() = default;
    ~ProgressTimer() override;

    // Null without a sprite.
    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);

    Type getType() const { return _type; }
    void setType(Type type) { _type = type; }
    float getPercentage() const { return _percentage; }
    // Clamped to 0..100.
    void setPercentage(float percentage);
    Sprite* getSprite() const { return _sprite; }
    void setSprite(Sprite* sprite);
    bool isReverseDirection() const { return _reverseDirection; }
    void setReverseDirection(bool reverse) { _reverseDirection = reverse; }
    // Each component clamped to 0..1.
    void setMidpoint(const Vec2& point);
    Vec2 getMidpoint() const { return _midpoint; }
    void setBarChangeRate(const Vec2& barChangeRate) { _barChangeRate = barChangeRate; }
    Vec2 getBarChangeRate() const { return _barChangeRate; }

    // Queues the visible part of the sprite (ProgressTimerDraw.cpp).
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    // The visible part in the timer's space, rebuilt by every call: one quad
    // for a bar; for a radial sweep, triangles as quads whose last two
    // corners coincide.
    const std::vector<V3F_C4B_T2F_Quad>& buildQuads();

private:
    Type _type = Type::RADIAL;
    float _percentage = 0.0f;
    Sprite* _sprite = nullptr;
    bool _reverseDirection = false;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barChangeRate{1.0f, 1.0f};
    std::vector<V3F_C4B_T2F_Quad> _quads;
    QuadCommand _quadCommand;
};

} // namespace engine
