/*
 * Limits drawing to a shape by giving each nested clip one bit of the stencil buffer. The calls
 * must run in the order begin, contentFollows, end, with inner clips wholly between the outer
 * clip's contentFollows and end. A file-wide depth counter picks the bit, so the calls of all
 * clips have to balance, while the GL state found by begin is kept in the object itself.
 */
#include "engine/renderer/StencilClip.h"

#include <GL/glew.h>

#include "engine/base/Log.h"

namespace engine {

namespace {
// The clip being drawn innermost: 0 for the outermost, -1 for none.
int g_stencilLayer = -1;
} // namespace

void StencilClip::begin(bool inverted) {
    ++g_stencilLayer;
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    if (bits <= 0) {
        // The plain query can report 0 when a framebuffer object is bound, so its stencil
        // attachment is asked directly. If both give 0, eight bits are assumed, for the warning
        // below only.
        GLint attachment = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
                                              GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &attachment);
        bits = attachment;
    }
    if (g_stencilLayer >= (bits > 0 ? bits : 8))
        engine::log("clipping: more nested stencil clips than stencil bits; the inner ones clip wrongly");
    // One bit per depth: depth 0 gives 1, depth 2 gives 4. The mask with 7 keeps the shift within
    // an eight-bit stencil.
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
    // glClear obeys the stencil write mask, so setting it first confines the clear to this clip's
    // bit and leaves the outer clips' bits intact.
    glStencilMask(layer);
    // This clip's bit starts cleared (set when inverted) everywhere.
    glClearStencil(inverted ? 0xFF : 0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glClearStencil(0);
    glDepthMask(GL_FALSE);
    // The shapes only write the bit; they never show.
    glStencilFunc(GL_NEVER, static_cast<GLint>(layer), layer);
    // GL_NEVER makes every fragment fail, so only the first operation ever runs: it writes the
    // reference, which is this bit, or zero when inverted.
    glStencilOp(inverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);
}

void StencilClip::contentFollows() {
    glDepthMask(_saved.depthWrite ? GL_TRUE : GL_FALSE);
    const GLuint layer = 1u << (g_stencilLayer & 7);
    // At depth 2 the layer is 4 and the mask is 4 | 3 = 7, so content passes only where bits 0, 1
    // and 2 are all set. This is where nested clips intersect; the shapes were written without
    // regard to the outer bits.
    const GLuint layerAndBelow = layer | (layer - 1);
    glStencilFunc(GL_EQUAL, static_cast<GLint>(layerAndBelow), layerAndBelow);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void StencilClip::end() {
    glStencilFunc(static_cast<GLenum>(_saved.func), _saved.ref, static_cast<GLuint>(_saved.valueMask));
    glStencilOp(static_cast<GLenum>(_saved.fail), static_cast<GLenum>(_saved.passDepthFail),
                static_cast<GLenum>(_saved.passDepthPass));
    glStencilMask(static_cast<GLuint>(_saved.writeMask));
    if (!_saved.enabled)
        glDisable(GL_STENCIL_TEST);
    // Stepping back last hands the outer clip its own bit again for its later calls.
    --g_stencilLayer;
}

} // namespace engine
