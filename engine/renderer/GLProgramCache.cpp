/*
 * Keeps one program per key and builds the default ones from a table of shader sources. Lookups
 * and additions first trigger the default load, which waits until a GL context exists and then
 * goes through the table. The map owns one reference to each program, given back when the entry is
 * replaced or removed or when the cache is destroyed.
 */
#include "engine/renderer/GLProgramCache.h"

#include "engine/base/Log.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Shaders.h"

namespace engine {

namespace {

GLProgramCache* g_programCache = nullptr;

// Holds addresses of the string pointers, not the strings, so the table needs no other file's
// variables to be initialised first; they are read only when a program is built.
struct DefaultProgram {
    const char* const* key;
    const char* const* vertex;
    const char* const* fragment;
};

// Rows may share a source: the alpha test program pairs the plain position-texture-colour vertex
// shader with its own fragment shader. Each row still compiles its own copy.
const DefaultProgram kDefaults[] = {
    {&GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, &ccPositionTextureColor_vert, &ccPositionTextureColor_frag},
    {&GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, &ccPositionTextureColor_noMVP_vert,
     &ccPositionTextureColor_frag},
    {&GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST, &ccPositionTextureColor_vert,
     &ccPositionTextureColorAlphaTest_frag},
    {&GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV, &ccPositionTextureColor_noMVP_vert,
     &ccPositionTextureColorAlphaTest_frag},
    {&GLProgram::SHADER_NAME_POSITION_COLOR, &ccPositionColor_vert, &ccPositionColor_frag},
    {&GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP, &ccPositionColor_noMVP_vert, &ccPositionColor_frag},
    {&GLProgram::SHADER_NAME_POSITION_TEXTURE, &ccPositionTexture_vert, &ccPositionTexture_frag},
    {&GLProgram::SHADER_NAME_POSITION_TEXTURE_U_COLOR, &ccPositionTexture_uColor_vert, &ccPositionTexture_uColor_frag},
    {&GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR, &ccPositionTextureA8Color_vert, &ccPositionTextureA8Color_frag},
    {&GLProgram::SHADER_NAME_POSITION_U_COLOR, &ccPosition_uColor_vert, &ccPosition_uColor_frag},
    {&GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR, &ccPositionColorLengthTexture_vert,
     &ccPositionColorLengthTexture_frag},
    {&GLProgram::SHADER_NAME_LABEL_NORMAL, &ccLabel_vert, &ccLabelNormal_frag},
    {&GLProgram::SHADER_NAME_LABEL_OUTLINE, &ccLabel_vert, &ccLabelOutline_frag},
};

// The order matters: attribute slots bound during init take effect at link, and uniform locations
// exist only after it. The first failing step ends the chain with false; the comma turns the void
// updateUniforms() into true.
bool build(GLProgram* program, const DefaultProgram& source) {
    return program->initWithByteArrays(*source.vertex, *source.fragment) && program->link() &&
           (program->updateUniforms(), true);
}

} // namespace

GLProgramCache::~GLProgramCache() {
    for (auto& entry : _programs)
        entry.second->release();
    // Covers an instance released by other means than destroyInstance(), so getInstance() cannot
    // return a dead object.
    if (g_programCache == this)
        g_programCache = nullptr;
}

GLProgramCache* GLProgramCache::getInstance() {
    if (!g_programCache)
        g_programCache = new GLProgramCache();
    return g_programCache;
}

void GLProgramCache::destroyInstance() {
    GLProgramCache* cache = g_programCache;
    // Cleared before the release, so a getInstance() call made during teardown does not get the
    // dying cache.
    g_programCache = nullptr;
    if (cache)
        cache->release();
    GLProgramState::purgeCache();
}

// Without a context the flag stays false, so a later call tries again.
void GLProgramCache::loadDefaultsIfNeeded() {
    if (!_defaultsLoaded && GL::isContextAvailable())
        loadDefaultGLPrograms();
}

void GLProgramCache::loadDefaultGLPrograms() {
    if (!GL::isContextAvailable())
        return;
    // Set before building, so a default that fails is not retried on each lookup, only by an
    // explicit load or reload.
    _defaultsLoaded = true;
    for (const DefaultProgram& source : kDefaults) {
        // A program already stored under a default key is kept.
        if (_programs.count(*source.key))
            continue;
        auto* program = new GLProgram();
        if (build(program, source))
            _programs[*source.key] = program;
        else {
            engine::log("GLProgramCache: the default program '%s' could not be built", *source.key);
            program->release();
        }
    }
}

// Rebuilding inside the existing objects keeps pointers held elsewhere valid. The closing load
// then builds defaults that have no entry, such as ones that failed earlier.
void GLProgramCache::reloadDefaultGLPrograms() {
    if (!GL::isContextAvailable())
        return;
    for (const DefaultProgram& source : kDefaults) {
        auto found = _programs.find(*source.key);
        if (found != _programs.end())
            build(found->second, source);
    }
    loadDefaultGLPrograms();
}

// The cache keeps its reference; a caller that needs the program beyond a replacement or removal
// must retain it.
GLProgram* GLProgramCache::getGLProgram(const std::string& key) {
    loadDefaultsIfNeeded();
    auto found = _programs.find(key);
    return found == _programs.end() ? nullptr : found->second;
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& key) {
    // Loading first lets a null program remove a default for good; otherwise the first load
    // afterwards would put it back.
    loadDefaultsIfNeeded();
    auto found = _programs.find(key);
    if (found != _programs.end()) {
        // Adding the same program again must not reach the release below, which could drop its
        // last reference.
        if (found->second == program)
            return;
        found->second->release();
        _programs.erase(found);
    }
    if (program) {
        program->retain();
        _programs[key] = program;
    }
}

} // namespace engine
