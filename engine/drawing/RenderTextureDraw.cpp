// A render texture's framebuffer and the renderer steps that draw into it.
#include <GL/glew.h>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/drawing/RenderTexture.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/sprites/Sprite.h"

namespace engine {

bool RenderTexture::initFramebuffer(Texture2D* texture) {
    // Passing no data only reserves storage. Four bytes per pixel match what readBack fetches into
    // _pixels.
    if (!texture->initWithData(nullptr, 0, Texture2D::PixelFormat::RGBA8888, _width, _height,
                               Size(static_cast<float>(_width), static_cast<float>(_height))))
        return false;
    // This runs at once, not through the queue, so the current binding is remembered and put back;
    // otherwise later drawing would land in the new target.
    GLint old = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &old);
    glGenFramebuffers(1, &_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(), 0);
    glGenRenderbuffers(1, &_depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, _depthStencil);
    // One packed buffer serves both depth and stencil, so a single attachment covers the two.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, _width, _height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        // New storage has undefined contents; clearing keeps the sprite from showing garbage
        // before the first pass.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(old));
    if (!complete) {
        engine::log("RenderTexture: the %dx%d framebuffer is incomplete", _width, _height);
        // Sets _fbo back to 0 as well, so the object doesn't look as if it had a usable target.
        // The previous binding is restored before this deletion.
        releaseFramebuffer();
    }
    return complete;
}

void RenderTexture::releaseFramebuffer() {
    if (!GL::isContextAvailable())
        return;
    if (_fbo)
        glDeleteFramebuffers(1, &_fbo);
    if (_depthStencil)
        glDeleteRenderbuffers(1, &_depthStencil);
    // Zeroed handles and a null group make a second call harmless, for instance from the
    // destructor after a failed init.
    _fbo = _depthStencil = 0;
    delete _groupCommand;
    _groupCommand = nullptr;
}

// With clear false it opens the pass, and with clear true it adds a full clear to a pass already
// open. Without a framebuffer or a renderer neither happens.
void RenderTexture::queueBegin(bool clear) {
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (!_fbo || !renderer)
        return;
    if (!clear) {
        if (!_groupCommand)
            _groupCommand = new GroupCommand();
        _groupCommand->init(_globalZOrder);
        // The group is added to the current queue before it is pushed; the other way round it
        // would end up inside its own queue. Everything added from here until queueEnd pops the
        // group belongs to this target.
        renderer->addCommand(_groupCommand);
        renderer->pushGroup(_groupCommand->getRenderQueueID());
        // Begin, clears and end stay where they were queued, whatever the
        // order of what is drawn between them (opaque 3D sorts first).
        _beginCommand.init(_globalZOrder);
        _beginCommand.setBarrier(true);
        // The projection of this begin: a later one may set another before the frame is drawn.
        _beginCommand.func = [this, projection = drawingProjection()] { onBegin(projection); };
        renderer->addCommand(&_beginCommand);
        return;
    }
    queueClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void RenderTexture::queueClear(unsigned int flags) {
    Renderer* renderer = Director::getInstance()->getRenderer();
    // Bits other than the three buffers are dropped. If none remain, as with the default clear
    // flags of 0, nothing is queued and the old contents stay.
    flags &= GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    if (!_fbo || !renderer || !flags)
        return;
    // The renderer copies the function: one command serves every clear of a frame.
    _clearCommand.init(_globalZOrder);
    _clearCommand.setBarrier(true);
    // The values are captured now because the next clear in the same frame overwrites the pending
    // ones before this one runs.
    _clearCommand.func = [flags, color = _pendingClear, depth = _pendingDepth, stencil = _pendingStencil] {
        // An active scissor box would limit glClear to part of the target.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(color.r, color.g, color.b, color.a);
        glClearDepth(depth);
        glClearStencil(stencil);
        GLboolean depthMask = GL_TRUE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        // glClear leaves depth untouched while depth writes are masked off, so they are turned on
        // for the clear and the previous setting is put back afterwards.
        glDepthMask(GL_TRUE);
        glClear(flags);
        glDepthMask(depthMask);
        glClearStencil(0);
    };
    renderer->addCommand(&_clearCommand);
}

void RenderTexture::clearDepth(float depthValue) {
    // The value is also kept as the default for later clears.
    _clearDepth = depthValue;
    clearOnly(GL_DEPTH_BUFFER_BIT);
}

void RenderTexture::clearStencil(int stencilValue) {
    _clearStencil = stencilValue;
    clearOnly(GL_STENCIL_BUFFER_BIT);
}

// Inside an open pass begin does nothing and the clear takes its place among what is already
// queued. Otherwise this opens a pass of its own and closes it again, which is why the earlier
// state is read first.
void RenderTexture::clearOnly(unsigned int flags) {
    const bool wasDrawing = _drawing;
    begin();
    _pendingDepth = _clearDepth;
    _pendingStencil = _clearStencil;
    queueClear(flags);
    if (!wasDrawing)
        end();
}

void RenderTexture::drawChildrenIntoTexture(Renderer* renderer) {
    // An open pass is left alone: begin would be ignored, yet the end below would close the pass
    // that belongs to the caller.
    if (!_fbo || !renderer || _drawing)
        return;
    begin();
    // queueClear copies the pending values, so they are set before it is called.
    _pendingClear = _clearColor;
    _pendingDepth = _clearDepth;
    _pendingStencil = _clearStencil;
    queueClear(_clearFlags);
    sortAllChildren();
    // Children are placed in the texture's pixels (or, keeping the matrix, in the scene's).
    for (Node* child : _children)
        if (child != _sprite)
            child->visit(renderer, Mat4::IDENTITY, FLAGS_TRANSFORM_DIRTY);
    end();
}

void RenderTexture::queueEnd() {
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (!_fbo || !renderer)
        return;
    _endCommand.init(_globalZOrder);
    _endCommand.setBarrier(true);
    _endCommand.func = [this] { onEnd(); };
    // Added before the group is popped, so it is the last command in this target's queue and runs
    // after the children.
    renderer->addCommand(&_endCommand);
    renderer->popGroup();
}

void RenderTexture::onBegin(const Mat4& projection) {
    Director* director = Director::getInstance();
    // Runs while the renderer is drawing, when the push made by begin may long be undone, so the
    // projection is pushed again here. It is pushed even if kept, because onEnd always pops it.
    director->pushMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    if (!_keepMatrix) {
        director->loadMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, projection);
    }
    // Saved at this moment and not at queueing time, so a pass inside another target's pass
    // returns to that outer target and its viewport.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_oldFBO);
    glGetIntegerv(GL_VIEWPORT, _oldViewport);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glViewport(0, 0, _width, _height);
}

void RenderTexture::onClear() {}

void RenderTexture::onEnd() {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_oldFBO));
    glViewport(_oldViewport[0], _oldViewport[1], _oldViewport[2], _oldViewport[3]);
    Director::getInstance()->popMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
}

// Returns false without touching _pixels when there is nothing to read from.
bool RenderTexture::readBack() {
    if (!_fbo || !GL::isContextAvailable())
        return false;
    GLint old = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &old);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    _pixels.resize(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height) * 4);
    // Rows are packed without padding, which gives the stride of width times 4 that newImage
    // relies on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, _pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(old));
    return true;
}

void RenderTexture::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible)
        return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    // The texture's pass is queued before the sprite that shows it, so the sprite displays this
    // frame's contents. A hidden node returns earlier and skips the auto-draw too.
    if (_autoDraw)
        drawChildrenIntoTexture(renderer);
    // Only the sprite is visited on screen; the other children appear through the texture when
    // auto-draw is on.
    if (_sprite)
        _sprite->visit(renderer, _modelViewTransform, flags);
    draw(renderer, _modelViewTransform, flags);
}

} // namespace engine
