#pragma once
// A node that draws nothing of its own: each frame it queues a custom
// command at its global Z, and when the renderer runs it, the node's script
// draw handler gets the frame's transform and flags and draws with gl.

#include <cstdint>

#include "engine/2d/Node.h"
#include "engine/renderer/RenderCommand.h"

class GLNode : public engine::Node {
public:
    static GLNode* create();
    ~GLNode() override = default;

    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;
    // The command's body: calls the draw handler (if any) with the 16
    // numbers of the transform in storage order and the flags.
    void onDraw(const engine::Mat4& transform, uint32_t flags);

private:
    engine::CustomCommand _customCommand;
};
