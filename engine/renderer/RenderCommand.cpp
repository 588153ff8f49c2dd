/*
 * Fills the commands that nodes hand to the renderer and ties each group command to a render queue
 * for its whole life.
 */
#include "engine/renderer/RenderCommand.h"

#include "engine/base/Director.h"
#include "engine/renderer/Renderer.h"

namespace engine {

void QuadCommand::init(float globalOrder, unsigned int textureID, GLProgramState* glProgramState,
                       const BlendFunc& blendType, const V3F_C4B_T2F_Quad* quads, ssize_t quadCount, const Mat4& mv,
                       uint32_t) {
    _globalOrder = globalOrder;
    _textureID = textureID;
    _glProgramState = glProgramState;
    _blendType = blendType;
    // Only the pointer is kept, so the quads must stay valid until the command is added.
    _quads = quads;
    _quadCount = quadCount;
    _mv = mv;
}

void CustomCommand::init(float globalOrder) { _globalOrder = globalOrder; }

void CustomCommand::init(float globalOrder, const Mat4&, uint32_t) { _globalOrder = globalOrder; }

GroupCommand::GroupCommand() : RenderCommand(Type::GROUP_COMMAND) {
    _renderQueueID = Director::getInstance()->getRenderer()->createRenderQueue();
}

GroupCommand::~GroupCommand() {
    // A group may outlive the renderer; asking for the existing one avoids touching a renderer
    // that is gone.
    if (Renderer* renderer = Renderer::existing())
        renderer->releaseRenderQueue(_renderQueueID);
}

void GroupCommand::init(float globalOrder) { _globalOrder = globalOrder; }

} // namespace engine
