// Programs from shader files: reading goes through the file search paths,
// which live here, above the renderer.

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/GLProgram.h"

namespace engine {

bool GLProgram::initWithFilenames(const std::string& vShaderFilename, const std::string& fShaderFilename) {
    FileUtils* files = FileUtils::getInstance();
    std::string vertex, fragment, problem;
    if (!files->readFile(vShaderFilename, vertex, &problem) || !files->readFile(fShaderFilename, fragment, &problem) ||
        vertex.empty() || fragment.empty()) {
        engine::log("GLProgram: cannot read the shader files '%s' and '%s'%s%s", vShaderFilename.c_str(),
                    fShaderFilename.c_str(), problem.empty() ? "" : ": ", problem.c_str());
        reset();
        return false;
    }
    return initWithByteArrays(vertex.c_str(), fragment.c_str());
}

} // namespace engine
