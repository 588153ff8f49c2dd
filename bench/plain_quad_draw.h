#pragma once
// Shared by the hand-written floors of the frame benchmarks: quads the
// benchmark wrote itself, drawn from one vertex buffer in one call with an
// engine program and texture, as lean as GL allows.
#include <GL/glew.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Types.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"

namespace offscreen_bench {

class PlainQuadDraw {
public:
    // The index buffer for up to maxQuads quads (two triangles each) is made once.
    explicit PlainQuadDraw(std::size_t maxQuads) : _maxQuads(maxQuads) {
        glGenBuffers(2, _buffers);
        std::vector<uint32_t> indices(maxQuads * 6);
        for (uint32_t q = 0; q < static_cast<uint32_t>(maxQuads); ++q) {
            const uint32_t quad[6] = {q * 4, q * 4 + 1, q * 4 + 2, q * 4 + 2, q * 4 + 1, q * 4 + 3};
            std::copy(quad, quad + 6, indices.begin() + static_cast<std::ptrdiff_t>(q) * 6);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    ~PlainQuadDraw() { glDeleteBuffers(2, _buffers); }
    PlainQuadDraw(const PlainQuadDraw&) = delete;
    PlainQuadDraw& operator=(const PlainQuadDraw&) = delete;

    // Uploads the quads (at most maxQuads) and draws them blended with
    // (sourceBlend, GL_ONE_MINUS_SRC_ALPHA).
    void draw(engine::GLProgramState* program, GLuint texture, GLenum sourceBlend,
              const std::vector<engine::V3F_C4B_T2F_Quad>& quads) {
        const std::size_t count = std::min(quads.size(), _maxQuads);
        program->applyGLProgram(engine::Mat4::IDENTITY);
        program->applyUniforms();
        engine::GL::bindTexture2D(texture);
        engine::GL::blendFunc(sourceBlend, GL_ONE_MINUS_SRC_ALPHA);
        glBindBuffer(GL_ARRAY_BUFFER, _buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(quads[0])), quads.data(), GL_STREAM_DRAW);
        engine::GL::enableVertexAttribs(engine::GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        const GLsizei stride = sizeof(engine::V3F_C4B_T2F);
        glVertexAttribPointer(engine::GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(engine::V3F_C4B_T2F, vertices)));
        glVertexAttribPointer(engine::GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(offsetof(engine::V3F_C4B_T2F, colors)));
        glVertexAttribPointer(engine::GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(engine::V3F_C4B_T2F, texCoords)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffers[1]);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_INT, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }

private:
    std::size_t _maxQuads;
    GLuint _buffers[2]; // vertices, indices
};

} // namespace offscreen_bench
