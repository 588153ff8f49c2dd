#pragma once

namespace engine {

// One attribute of a mesh's vertex layout.
struct MeshVertexAttrib {
    int size = 0;
    unsigned int type = 0; // GLenum
    int vertexAttrib = 0;  // the GL program's attribute slot
    int attribSizeBytes = 0;
};

} // namespace engine
