#pragma once

#include <string>

namespace engine {

// A uniform of a linked GL program, as the program reports it.
struct Uniform {
    int location = -1;
    int size = 0;
    unsigned int type = 0; // GLenum
    std::string name;
};

// A vertex attribute of a linked GL program.
struct VertexAttrib {
    unsigned int index = 0;
    int size = 0;
    unsigned int type = 0; // GLenum
    std::string name;
};

} // namespace engine
