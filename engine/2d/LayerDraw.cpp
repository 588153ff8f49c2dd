// Colour layers draw one untextured quad, batched like sprites.
#include "engine/2d/Layer.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/Renderer.h"

namespace engine {

namespace {
// Clamps to 0 to 1, then adds one half so that the cast rounds to nearest: 0.5 gives 127.5 + 0.5 =
// 128.
Color4B bytes(const Color4F& color) {
    auto channel = [](float value) {
        value = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
        return static_cast<uint8_t>(value * 255.0f + 0.5f);
    };
    return Color4B(channel(color.r), channel(color.g), channel(color.b), channel(color.a));
}
} // namespace

void LayerColor::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Node::draw(renderer, transform, flags);
    // Node::draw() without arguments passes a null renderer; such a call is counted by the base
    // class but queues nothing.
    if (!renderer || _contentSize.width <= 0.0f || _contentSize.height <= 0.0f)
        return;
    // A program or state set on the node wins over this default.
    GLProgramState* state = programStateOrDefault(GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP);
    if (!state)
        return;
    const float w = _contentSize.width, h = _contentSize.height;
    _quad.bl.vertices = Vec3(0.0f, 0.0f, 0.0f);
    _quad.br.vertices = Vec3(w, 0.0f, 0.0f);
    _quad.tl.vertices = Vec3(0.0f, h, 0.0f);
    _quad.tr.vertices = Vec3(w, h, 0.0f);
    // Corner colours: bottom left, bottom right, top left, top right.
    _quad.bl.colors = bytes(_squareColors[0]);
    _quad.br.colors = bytes(_squareColors[1]);
    _quad.tl.colors = bytes(_squareColors[2]);
    _quad.tr.colors = bytes(_squareColors[3]);
    // The quad and the command are members because their addresses are handed on; locals would be
    // gone once draw returns.
    _quadCommand.init(_globalZOrder, 0, state, _blendFunc, &_quad, 1, transform, flags);
    renderer->addCommand(&_quadCommand);
}

} // namespace engine
