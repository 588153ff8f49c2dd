// A mesh's data in GL buffers: uploaded once on its first draw (the data
// never changes after loading) and pointed at the attribute slots of the
// mesh programs.

#include <GL/glew.h>

#include "engine/3d/Mesh.h"
#include "engine/renderer/GLStateCache.h"

namespace engine {

unsigned int Mesh::bindForDrawing() {
    if (_indices.empty() || _vertices.empty() || _floatsPerVertex <= 0 || !GL::isContextAvailable())
        return 0;
    // The two buffers are made together, so _vertexBuffer alone tells whether both exist.
    if (!_vertexBuffer) {
        glGenBuffers(1, &_vertexBuffer);
        glGenBuffers(1, &_indexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(float)), _vertices.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_indices.size() * sizeof(unsigned int)),
                     _indices.data(), GL_STATIC_DRAW);
    }
    // Bound again on later calls too, since other drawing may have changed the bindings; the
    // attribute pointers below refer to the buffer bound here.
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    unsigned int slots = 0;
    const GLsizei stride = _floatsPerVertex * static_cast<GLsizei>(sizeof(float));
    size_t offset = 0;
    for (const auto& attrib : _attribs) {
        if (attrib.vertexAttrib >= 0 && attrib.vertexAttrib < 16) {
            slots |= 1u << attrib.vertexAttrib;
            // The last argument is a byte offset into the bound buffer. For position (3) then
            // texture coordinate (2), the stride is 20 bytes, the second offset 12, and slots ends
            // as 1 | 4 = 5.
            glVertexAttribPointer(static_cast<GLuint>(attrib.vertexAttrib), attrib.size, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(offset * sizeof(float)));
        }
        // Advances for a skipped slot too, as its floats still sit in the vertex.
        offset += static_cast<size_t>(attrib.size);
    }
    GL::enableVertexAttribs(slots);
    return slots;
}

void Mesh::drawTriangles() const {
    // The null pointer means offset 0 in the bound index buffer, so bindForDrawing must have run
    // first.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(_indices.size()), GL_UNSIGNED_INT, nullptr);
}

void Mesh::releaseBuffers() {
    // With no context there is nothing to delete through, so the names are just forgotten.
    if (_vertexBuffer && GL::isContextAvailable()) {
        glDeleteBuffers(1, &_vertexBuffer);
        glDeleteBuffers(1, &_indexBuffer);
    }
    _vertexBuffer = _indexBuffer = 0;
}

} // namespace engine
