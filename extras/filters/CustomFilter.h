#pragma once
// A filter whose shaders and uniforms come from a JSON object:
//   {"vert": "a.vsh", "frag": "b.fsh", "shaderName": "key", "u_amount": 0.5, "u_tint": [1, 0, 0, 1]}
// "vert" defaults to the engine's position-texture-colour vertex source
// without the model-view matrix; without "shaderName" the program is not
// cached. Other numbers and arrays of 2-4 numbers are uniforms.

#include <string>

#include <rapidjson/document.h>

#include "extras/filters/Filter.h"

namespace engine {
namespace extension {

class CustomFilter : public Filter {
public:
    CustomFilter() = default;
    static CustomFilter* create();
    static CustomFilter* create(const std::string& text);

    // Checks the whole text before keeping anything. False, with the reason
    // in error, when it is not such an object, or when the first program
    // cannot be built (the filter then stays unprepared and nothing is
    // cached). A prepared filter keeps its program: later texts change only
    // the uniform values.
    bool setParameter(const std::string& text, std::string* error = nullptr);
    GLProgram* loadShader() override;
    void setUniforms(GLProgram* program) override;

    const std::string& getVertFile() const { return _vertFile; }
    const std::string& getFragFile() const { return _fragFile; }

private:
    std::string _vertFile;
    std::string _fragFile;
    std::string _key;
    rapidjson::Document _document;
    std::string _loadError;
};

} // namespace extension
} // namespace engine
