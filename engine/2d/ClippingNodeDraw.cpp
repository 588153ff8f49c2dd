// Clipping nodes between their render commands: the stencil's shapes
// (alpha-tested when a threshold is set) and the content inside a stencil
// clip, the children of a clipping rectangle inside a scissor. Each draws
// in a group of its own whose set-up and restore commands are barriers, so
// opaque 3D among the children, which sorts first, stays inside the clip.
#include <functional>
#include <memory>

#include "engine/2d/ClippingNode.h"
#include "engine/2d/ClippingRectangleNode.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/Renderer.h"

namespace engine {

namespace {

void setProgramRecursively(Node* node, GLProgramState* state) {
    node->setGLProgramState(state);
    for (Node* child : node->getChildren())
        setProgramRecursively(child, state);
}

} // namespace

void ClippingNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible || !hasContent())
        return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (!renderer) {
        // Nothing draws: the stencil and the content are still visited in order.
        if (_stencil)
            _stencil->visit(renderer, _modelViewTransform, flags);
        Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    _groupCommand.init(_globalZOrder);
    renderer->addCommand(&_groupCommand);
    renderer->pushGroup(_groupCommand.getRenderQueueID());

    _beforeVisitCommand.init(_globalZOrder);
    _beforeVisitCommand.setBarrier(true);
    _beforeVisitCommand.func = std::bind(&ClippingNode::onBeforeVisit, this);
    renderer->addCommand(&_beforeVisitCommand);
    if (_stencil) {
        if (_alphaThreshold < 1.0f) {
            // Only stencil pixels above the threshold count: an alpha-testing program.
            GLProgram* program =
                GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV);
            if (GLProgramState* state = program ? GLProgramState::create(program) : nullptr) {
                state->setUniformFloat(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE, _alphaThreshold);
                setProgramRecursively(_stencil, state);
            }
        }
        _stencil->visit(renderer, _modelViewTransform, flags);
    }
    _afterDrawStencilCommand.init(_globalZOrder);
    _afterDrawStencilCommand.setBarrier(true);
    _afterDrawStencilCommand.func = std::bind(&ClippingNode::onAfterDrawStencil, this);
    renderer->addCommand(&_afterDrawStencilCommand);

    sortAllChildren();
    Vector<Node*> children(_children);
    std::size_t i = 0;
    for (; i < children.size() && children.at(i)->getLocalZOrder() < 0; ++i)
        children.at(i)->visit(renderer, _modelViewTransform, flags);
    draw(renderer, _modelViewTransform, flags);
    for (; i < children.size(); ++i)
        children.at(i)->visit(renderer, _modelViewTransform, flags);

    _afterVisitCommand.init(_globalZOrder);
    _afterVisitCommand.setBarrier(true);
    _afterVisitCommand.func = std::bind(&ClippingNode::onAfterVisit, this);
    renderer->addCommand(&_afterVisitCommand);
    renderer->popGroup();
}

void ClippingNode::onBeforeVisit() { _stencilClip.begin(_inverted); }

void ClippingNode::onAfterDrawStencil() { _stencilClip.contentFollows(); }

void ClippingNode::onAfterVisit() { _stencilClip.end(); }

// ---- clipping rectangles: the scissor ---------------------------------------------

void ClippingRectangleNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_clippingEnabled || !renderer) {
        Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    if (!_groupCommand)
        _groupCommand = std::make_unique<GroupCommand>();
    _groupCommand->init(_globalZOrder);
    renderer->addCommand(_groupCommand.get());
    renderer->pushGroup(_groupCommand->getRenderQueueID());
    _beforeVisitCmdScissor.init(_globalZOrder);
    _beforeVisitCmdScissor.setBarrier(true);
    _beforeVisitCmdScissor.func = std::bind(&ClippingRectangleNode::onBeforeVisitScissor, this);
    renderer->addCommand(&_beforeVisitCmdScissor);
    Node::visit(renderer, parentTransform, parentFlags);
    _afterVisitCmdScissor.init(_globalZOrder);
    _afterVisitCmdScissor.setBarrier(true);
    _afterVisitCmdScissor.func = std::bind(&ClippingRectangleNode::onAfterVisitScissor, this);
    renderer->addCommand(&_afterVisitCmdScissor);
    renderer->popGroup();
}

void ClippingRectangleNode::onBeforeVisitScissor() { _scissor.begin(_clippingRegion, _modelViewTransform); }

void ClippingRectangleNode::onAfterVisitScissor() { _scissor.end(); }

} // namespace engine
