#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"

namespace engine {

class GLProgram;

// The engine's programs by key. The default programs are built on first use
// once a GL context exists (or by loadDefaultGLPrograms).
class GLProgramCache : public Ref {
public:
    GLProgramCache() = default;
    ~GLProgramCache() override;

    static GLProgramCache* getInstance();
    static void destroyInstance();

    void loadDefaultGLPrograms();
    // Rebuilds the default programs in place (same objects, new GL programs).
    void reloadDefaultGLPrograms();
    // Null for a key the cache does not hold.
    GLProgram* getGLProgram(const std::string& key);
    // Replaces (and releases) what the key held; a null program removes it.
    void addGLProgram(GLProgram* program, const std::string& key);

private:
    void loadDefaultsIfNeeded();

    std::unordered_map<std::string, GLProgram*> _programs;
    bool _defaultsLoaded = false;
};

} // namespace engine
