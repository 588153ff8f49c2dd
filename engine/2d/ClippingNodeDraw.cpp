// Clipping through the stencil buffer. Each clipping node being drawn owns
// one stencil bit (nested nodes the next ones): the stencil's shapes write
// the bit (alpha-tested when a threshold is set), the content draws where
// this bit and all the outer ones are set, and the old state comes back.
#include <GL/glew.h>

#include <functional>

#include "engine/2d/ClippingNode.h"
#include "engine/2d/ClippingRectangleNode.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"

namespace engine {

namespace {

int g_stencilLayer = -1;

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
    _afterVisitCommand.func = std::bind(&ClippingNode::onAfterVisit, this);
    renderer->addCommand(&_afterVisitCommand);
    renderer->popGroup();
}

void ClippingNode::onBeforeVisit() {
    ++g_stencilLayer;
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    if (bits <= 0) {
        GLint attachment = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
                                              GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &attachment);
        bits = attachment;
    }
    if (g_stencilLayer >= (bits > 0 ? bits : 8))
        engine::log("ClippingNode: more nested clipping nodes than stencil bits; the inner ones clip wrongly");
    const GLuint layer = 1u << (g_stencilLayer & 7);
    GLboolean depthWrite = GL_TRUE;
    _saved.enabled = glIsEnabled(GL_STENCIL_TEST) == GL_TRUE;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &_saved.writeMask);
    glGetIntegerv(GL_STENCIL_FUNC, &_saved.func);
    glGetIntegerv(GL_STENCIL_REF, &_saved.ref);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &_saved.valueMask);
    glGetIntegerv(GL_STENCIL_FAIL, &_saved.fail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &_saved.passDepthFail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &_saved.passDepthPass);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    _saved.depthWrite = depthWrite == GL_TRUE;

    glEnable(GL_STENCIL_TEST);
    glStencilMask(layer);
    // This node's bit starts cleared (set when inverted) everywhere.
    glClearStencil(_inverted ? 0xFF : 0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glClearStencil(0);
    glDepthMask(GL_FALSE);
    // The stencil's shapes only write the bit; they never show.
    glStencilFunc(GL_NEVER, static_cast<GLint>(layer), layer);
    glStencilOp(_inverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);
}

void ClippingNode::onAfterDrawStencil() {
    glDepthMask(_saved.depthWrite ? GL_TRUE : GL_FALSE);
    const GLuint layer = 1u << (g_stencilLayer & 7);
    const GLuint layerAndBelow = layer | (layer - 1);
    glStencilFunc(GL_EQUAL, static_cast<GLint>(layerAndBelow), layerAndBelow);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void ClippingNode::onAfterVisit() {
    glStencilFunc(static_cast<GLenum>(_saved.func), _saved.ref, static_cast<GLuint>(_saved.valueMask));
    glStencilOp(static_cast<GLenum>(_saved.fail), static_cast<GLenum>(_saved.passDepthFail),
                static_cast<GLenum>(_saved.passDepthPass));
    glStencilMask(static_cast<GLuint>(_saved.writeMask));
    if (!_saved.enabled)
        glDisable(GL_STENCIL_TEST);
    --g_stencilLayer;
}

// ---- clipping rectangles: the scissor ---------------------------------------------

void ClippingRectangleNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_clippingEnabled || !renderer) {
        Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    _beforeVisitCmdScissor.init(_globalZOrder);
    _beforeVisitCmdScissor.func = std::bind(&ClippingRectangleNode::onBeforeVisitScissor, this);
    renderer->addCommand(&_beforeVisitCmdScissor);
    Node::visit(renderer, parentTransform, parentFlags);
    _afterVisitCmdScissor.init(_globalZOrder);
    _afterVisitCmdScissor.func = std::bind(&ClippingRectangleNode::onAfterVisitScissor, this);
    renderer->addCommand(&_afterVisitCmdScissor);
}

void ClippingRectangleNode::onBeforeVisitScissor() {
    _scissorWasEnabled = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    glGetIntegerv(GL_SCISSOR_BOX, _savedScissor);
    // The region's corners in world points (scaled and moved, not turned).
    Vec3 a(_clippingRegion.origin.x, _clippingRegion.origin.y, 0.0f);
    Vec3 b(_clippingRegion.origin.x + _clippingRegion.size.width,
           _clippingRegion.origin.y + _clippingRegion.size.height, 0.0f);
    _modelViewTransform.transformPoint(&a);
    _modelViewTransform.transformPoint(&b);
    float x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    float w = std::abs(b.x - a.x), h = std::abs(b.y - a.y);
    GLView* view = Director::getInstance()->getOpenGLView();
    glEnable(GL_SCISSOR_TEST);
    if (view) {
        view->setScissorInPoints(x, y, w, h);
    } else {
        glScissor(static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(w), static_cast<GLsizei>(h));
    }
}

void ClippingRectangleNode::onAfterVisitScissor() {
    glScissor(_savedScissor[0], _savedScissor[1], _savedScissor[2], _savedScissor[3]);
    if (!_scissorWasEnabled)
        glDisable(GL_SCISSOR_TEST);
}

} // namespace engine
