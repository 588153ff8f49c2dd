// Immediate drawing of a whole texture, for custom drawing code.
#include <GL/glew.h>

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/textures/Texture2D.h"

namespace engine {

// The drawn size is the used part of the texture: 128 pixels with _maxS = 0.78125 come out 100
// wide.
void Texture2D::drawAtPoint(const Vec2& point) {
    drawInRect(Rect(point.x, point.y, _pixelsWide * _maxS, _pixelsHigh * _maxT));
}

void Texture2D::drawInRect(const Rect& rect) {
    // Counted before the early returns, so the count also rises without GL.
    ++_drawCount;
    if (!_name || !GL::isContextAvailable())
        return;
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE);
    if (!program)
        return;
    const float left = rect.origin.x, bottom = rect.origin.y;
    const float right = left + rect.size.width, top = bottom + rect.size.height;
    // Image rows go up top first: t = 0 is the top edge.
    const GLfloat vertices[] = {left, bottom, right, bottom, left, top, right, top};
    // Same corner order as vertices: bottom left, bottom right, top left, top right, as the
    // triangle strip needs. The bottom edge takes _maxT.
    const GLfloat coordinates[] = {0.0f, _maxT, _maxS, _maxT, 0.0f, 0.0f, _maxS, 0.0f};
    program->use();
    program->setUniformsForBuiltins();
    GL::bindTexture2D(_name);
    // Colours are already multiplied by alpha, so the source factor is one; GL_SRC_ALPHA would
    // darken soft edges.
    GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION | GL::VERTEX_ATTRIB_FLAG_TEX_COORD);
    // With no buffer bound, GL reads the pointers below as addresses of the local arrays, which
    // live until the draw call has used them.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, 0, coordinates);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

} // namespace engine
