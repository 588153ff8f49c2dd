/*
 * Stores the uniform values and vertex attribute pointers meant for a program and sends them to GL
 * on apply. Setters find a uniform by name through its location, or directly by location, and
 * write into a UniformValue whose kind selects the GL call used later. Assigning a different
 * program rebuilds these tables from what that program reports, dropping earlier values. States
 * come either as separate objects from create() or as one shared state per program from
 * getOrCreateWithGLProgram(), where a change is seen by every user of that state.
 */
#include "engine/renderer/GLProgramState.h"

#include <GL/glew.h>

#include <cstring>

#include "engine/base/Log.h"
#include "engine/base/RefOwnership.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/textures/Texture2D.h"

namespace engine {

namespace {
// The shared state of each program, one reference each; like the program
// cache it lives until purged, never destroyed at exit.
std::unordered_map<GLProgram*, GLProgramState*>& sharedStates() {
    static auto* states = new std::unordered_map<GLProgram*, GLProgramState*>();
    return *states;
}
} // namespace

// ---- UniformValue ---------------------------------------------------------------

UniformValue::UniformValue(const UniformValue& other) { *this = other; }

// Each copy holds its own reference to the texture. The float array is copied whole, whatever the
// kind, so the kind alone decides which part counts.
UniformValue& UniformValue::operator=(const UniformValue& other) {
    if (this == &other)
        return *this;
    _uniform = other._uniform;
    _kind = other._kind;
    _int = other._int;
    std::memcpy(_floats, other._floats, sizeof _floats);
    _textureName = other._textureName;
    _textureUnit = other._textureUnit;
    assignRetained(_texture, other._texture);
    return *this;
}

UniformValue::~UniformValue() {
    if (_texture)
        _texture->release();
}

// Only the kind changes what apply() sends; a texture set earlier stays retained until it is
// replaced or this value is destroyed.
void UniformValue::setInt(int value) {
    _kind = Kind::INT;
    _int = value;
}

void UniformValue::setFloat(float value) {
    _kind = Kind::FLOAT;
    _floats[0] = value;
}

// The caller must keep count within the size of _floats and matching the kind, since neither is
// checked here: 2 for VEC2, 16 for MAT4.
void UniformValue::setFloats(Kind kind, const float* values, int count) {
    _kind = kind;
    std::memcpy(_floats, values, sizeof(float) * static_cast<std::size_t>(count));
}

void UniformValue::setTexture(unsigned int textureName, Texture2D* texture, int unit) {
    _kind = Kind::TEXTURE;
    _textureName = textureName;
    _textureUnit = unit;
    assignRetained(_texture, texture);
}

// Sends the stored value to the location recorded when the state was built. A value never set has
// kind NONE and sends nothing, so the program keeps what it already has there.
void UniformValue::apply(GLProgram* program) const {
    const int location = _uniform.location;
    switch (_kind) {
        case Kind::INT:
            program->setUniformLocationWith1i(location, _int);
            break;
        case Kind::FLOAT:
            program->setUniformLocationWith1f(location, _floats[0]);
            break;
        case Kind::VEC2:
            program->setUniformLocationWith2fv(location, _floats, 1);
            break;
        case Kind::VEC3:
            program->setUniformLocationWith3fv(location, _floats, 1);
            break;
        case Kind::VEC4:
            program->setUniformLocationWith4fv(location, _floats, 1);
            break;
        case Kind::MAT4:
            program->setUniformLocationWithMatrix4fv(location, _floats, 1);
            break;
        case Kind::TEXTURE:
            program->setUniformLocationWith1i(location, _textureUnit);
            // The sampler receives the unit number, while the texture is bound to that unit. A
            // Texture2D is asked for its name at this point, so a name that changed since the
            // setter ran is picked up; the raw name counts only without an object.
            GL::bindTexture2DN(static_cast<unsigned int>(_textureUnit), _texture ? _texture->getName() : _textureName);
            // Leaves unit 0 active, so later code that binds to the active unit does not replace
            // this texture.
            GL::activeTexture(GL_TEXTURE0);
            break;
        case Kind::NONE:
            break;
    }
}

// ---- GLProgramState ------------------------------------------------------------

GLProgramState::~GLProgramState() {
    if (_glProgram)
        _glProgram->release();
}

// The result is autoreleased, so the caller must retain it to keep it. A null program gives null.
GLProgramState* GLProgramState::create(GLProgram* program) {
    auto* state = new GLProgramState();
    if (!state->init(program)) {
        delete state;
        return nullptr;
    }
    state->autorelease();
    return state;
}

// The map keeps the creating reference and the result is not autoreleased. A caller that keeps the
// state past purgeCache() must retain it.
GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program) {
    if (!program)
        return nullptr;
    auto& states = sharedStates();
    auto found = states.find(program);
    if (found != states.end())
        return found->second;
    auto* state = new GLProgramState();
    state->init(program);
    states[program] = state;
    return state;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& programName) {
    // This lookup may itself build the default programs, if a context exists and they have not
    // been loaded.
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(programName);
    if (!program) {
        engine::log("GLProgramState: no program named '%s'", programName.c_str());
        return nullptr;
    }
    return getOrCreateWithGLProgram(program);
}

void GLProgramState::purgeCache() {
    // The entries move to a local map before any release, so a state created while these are
    // released goes into the shared map and not into the one being iterated. The clear()
    // guarantees that the moved-from map is empty.
    auto states = std::move(sharedStates());
    sharedStates().clear();
    for (auto& entry : states)
        entry.second->release();
}

bool GLProgramState::init(GLProgram* program) {
    if (!program)
        return false;
    setGLProgram(program);
    return true;
}

// Setting the same program again keeps the values already stored; a different one, or null,
// discards them all.
void GLProgramState::setGLProgram(GLProgram* program) {
    if (program == _glProgram)
        return;
    assignRetained(_glProgram, program);
    resetValues();
}

void GLProgramState::resetValues() {
    _uniforms.clear();
    _uniformLocations.clear();
    _attributes.clear();
    _vertexAttribsFlags = 0;
    // Numbering starts at 1, which leaves unit 0 to CC_Texture0.
    _nextTextureUnit = 1;
    if (!_glProgram)
        return;
    for (const auto& entry : _glProgram->getUniforms()) {
        // Values are keyed by location and names map to locations, so both kinds of setter reach
        // the same value. Built-in uniforms are absent from getUniforms() and so cannot be set
        // through this state.
        _uniforms.emplace(entry.second.location, UniformValue(entry.second));
        _uniformLocations[entry.first] = entry.second.location;
    }
    for (const auto& entry : _glProgram->getVertexAttribs()) {
        VertexAttribValue value;
        value.attribute = entry.second;
        _attributes[entry.first] = value;
    }
}

// The program is made current before the uniforms, because GL writes uniform values to the program
// in use.
void GLProgramState::apply(const Mat4& modelView) {
    applyGLProgram(modelView);
    applyAttributes();
    applyUniforms();
}

void GLProgramState::applyGLProgram(const Mat4& modelView) {
    if (!_glProgram)
        return;
    _glProgram->use();
    _glProgram->setUniformsForBuiltins(modelView);
}

// With applyAttribFlags false, only the pointers are set and enabling the arrays is left to the
// caller.
void GLProgramState::applyAttributes(bool applyAttribFlags) {
    if (!GL::isContextAvailable())
        return;
    if (applyAttribFlags)
        GL::enableVertexAttribs(_vertexAttribsFlags);
    for (const auto& entry : _attributes) {
        const VertexAttribValue& value = entry.second;
        // Attributes that were never given a pointer are skipped; their bits are also missing from
        // the flags.
        if (value.enabled)
            glVertexAttribPointer(value.attribute.index, value.size, value.type, value.normalized ? GL_TRUE : GL_FALSE,
                                  value.stride, value.pointer);
    }
}

void GLProgramState::applyUniforms() {
    if (!_glProgram || !GL::isContextAvailable())
        return;
    for (const auto& entry : _uniforms)
        entry.second.apply(_glProgram);
}

// The pointer is stored, not the data behind it, so client memory must stay valid until drawing
// with it is done. An unknown name is logged and changes nothing.
void GLProgramState::setVertexAttribPointer(const std::string& name, int size, unsigned int type, bool normalized,
                                            int stride, const void* pointer) {
    auto found = _attributes.find(name);
    if (found == _attributes.end()) {
        engine::log("GLProgramState: the program has no attribute '%s'", name.c_str());
        return;
    }
    VertexAttribValue& value = found->second;
    value.size = size;
    value.type = type;
    value.normalized = normalized;
    value.stride = stride;
    value.pointer = pointer;
    // Drops the vector an earlier call may have left here, since the new pointer does not refer to
    // it.
    value.data.reset();
    value.enabled = true;
    // One bit per attribute slot: position 0 and texture coordinate 2 give 1 | 4 = 5.
    _vertexAttribsFlags |= 1u << value.attribute.index;
}

// Takes over the data, so the caller need not keep it alive. The vector sits behind a shared
// pointer, so copies of the attribute value share it and the stored address stays valid.
void GLProgramState::setVertexAttribPointer(const std::string& name, int size, unsigned int type, bool normalized,
                                            int stride, std::vector<float> data) {
    auto owned = std::make_shared<const std::vector<float>>(std::move(data));
    // Must run before the owner is stored, because this overload resets data. If the name is
    // unknown, the vector is freed on return.
    setVertexAttribPointer(name, size, type, normalized, stride, owned->data());
    auto found = _attributes.find(name);
    if (found != _attributes.end())
        found->second.data = std::move(owned);
}

const VertexAttribValue* GLProgramState::getVertexAttribValue(const std::string& name) const {
    auto found = _attributes.find(name);
    return found == _attributes.end() ? nullptr : &found->second;
}

// Logs a miss and returns null, which the setters treat as nothing to do.
UniformValue* GLProgramState::valueFor(const std::string& uniformName) {
    auto found = _uniformLocations.find(uniformName);
    if (found == _uniformLocations.end()) {
        engine::log("GLProgramState: the program has no uniform '%s'", uniformName.c_str());
        return nullptr;
    }
    return valueFor(found->second);
}

UniformValue* GLProgramState::valueFor(int uniformLocation) {
    auto found = _uniforms.find(uniformLocation);
    if (found == _uniforms.end()) {
        engine::log("GLProgramState: the program has no uniform at location %d", uniformLocation);
        return nullptr;
    }
    return &found->second;
}

// Unlike valueFor(), a miss here is silent, so it can be used to test whether a uniform exists.
const UniformValue* GLProgramState::getUniformValue(const std::string& uniformName) const {
    auto found = _uniformLocations.find(uniformName);
    if (found == _uniformLocations.end())
        return nullptr;
    auto value = _uniforms.find(found->second);
    return value == _uniforms.end() ? nullptr : &value->second;
}

// The first two texture uniforms get units 1 and 2; setting the first again keeps 1, and a third
// gets 3. A uniform given another kind in between takes a new unit when it becomes a texture
// again.
void GLProgramState::setTexture(UniformValue* value, unsigned int textureName, Texture2D* texture) {
    if (!value)
        return;
    // A uniform keeps its unit when its texture changes.
    int unit = value->getKind() == UniformValue::Kind::TEXTURE ? value->getTextureUnit() : _nextTextureUnit++;
    value->setTexture(textureName, texture, unit);
}

// Generates the by-name and by-location overloads of one setter. Apply may be a function or a
// macro, and it runs only when the uniform was found.
#define VARNOKT_BY_NAME_AND_LOCATION(Setter, Type, Apply)                                                              \
    void GLProgramState::Setter(const std::string& uniformName, Type value) {                                          \
        if (UniformValue* v = valueFor(uniformName))                                                                   \
            Apply(v, value);                                                                                           \
    }                                                                                                                  \
    void GLProgramState::Setter(int uniformLocation, Type value) {                                                     \
        if (UniformValue* v = valueFor(uniformLocation))                                                               \
            Apply(v, value);                                                                                           \
    }

namespace {
void putInt(UniformValue* v, int value) { v->setInt(value); }
void putFloat(UniformValue* v, float value) { v->setFloat(value); }
void putVec2(UniformValue* v, const Vec2& value) {
    const float f[2] = {value.x, value.y};
    v->setFloats(UniformValue::Kind::VEC2, f, 2);
}
void putVec3(UniformValue* v, const Vec3& value) {
    const float f[3] = {value.x, value.y, value.z};
    v->setFloats(UniformValue::Kind::VEC3, f, 3);
}
void putVec4(UniformValue* v, const Vec4& value) {
    const float f[4] = {value.x, value.y, value.z, value.w};
    v->setFloats(UniformValue::Kind::VEC4, f, 4);
}
// Copies all 16 floats, so the matrix may change or go away after the call.
void putMat4(UniformValue* v, const Mat4& value) { v->setFloats(UniformValue::Kind::MAT4, value.m, 16); }
} // namespace

// These are macros because they expand inside the member functions, where setTexture() can be
// called on the state; the free helpers above have no state to call it on. The name 0 is used only
// if the texture is null.
#define VARNOKT_TEXTURE_OBJECT(v, value) setTexture(v, 0, value)
// A raw name comes with no object to retain, so the GL texture must be kept alive elsewhere for as
// long as this state is applied.
#define VARNOKT_TEXTURE_NAME(v, value) setTexture(v, value, nullptr)

VARNOKT_BY_NAME_AND_LOCATION(setUniformInt, int, putInt)
VARNOKT_BY_NAME_AND_LOCATION(setUniformFloat, float, putFloat)
VARNOKT_BY_NAME_AND_LOCATION(setUniformVec2, const Vec2&, putVec2)
VARNOKT_BY_NAME_AND_LOCATION(setUniformVec3, const Vec3&, putVec3)
VARNOKT_BY_NAME_AND_LOCATION(setUniformVec4, const Vec4&, putVec4)
VARNOKT_BY_NAME_AND_LOCATION(setUniformMat4, const Mat4&, putMat4)
VARNOKT_BY_NAME_AND_LOCATION(setUniformTexture, Texture2D*, VARNOKT_TEXTURE_OBJECT)
VARNOKT_BY_NAME_AND_LOCATION(setUniformTexture, unsigned int, VARNOKT_TEXTURE_NAME)

#undef VARNOKT_TEXTURE_OBJECT
#undef VARNOKT_TEXTURE_NAME
#undef VARNOKT_BY_NAME_AND_LOCATION

} // namespace engine
