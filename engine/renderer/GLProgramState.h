#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"
#include "engine/renderer/ShaderTypes.h"

namespace engine {

class GLProgram;
class Texture2D;

// A value waiting for one uniform of a program; set when the state applies.
class UniformValue {
public:
    enum class Kind { NONE, INT, FLOAT, VEC2, VEC3, VEC4, MAT4, TEXTURE };

    UniformValue() = default;
    explicit UniformValue(const Uniform& uniform) : _uniform(uniform) {}
    UniformValue(const UniformValue& other);
    UniformValue& operator=(const UniformValue& other);
    ~UniformValue();

    const Uniform& getUniform() const { return _uniform; }
    Kind getKind() const { return _kind; }
    void setInt(int value);
    void setFloat(float value);
    void setFloats(Kind kind, const float* values, int count);
    // A texture on a unit; the object (when given) is kept alive.
    void setTexture(unsigned int textureName, Texture2D* texture, int unit);
    int getTextureUnit() const { return _textureUnit; }
    void apply(GLProgram* program) const;

private:
    Uniform _uniform;
    Kind _kind = Kind::NONE;
    int _int = 0;
    float _floats[16] = {};
    unsigned int _textureName = 0;
    Texture2D* _texture = nullptr;
    int _textureUnit = 0;
};

// A vertex attribute pointer waiting for one attribute of a program.
struct VertexAttribValue {
    VertexAttrib attribute;
    int size = 0;
    unsigned int type = 0;
    bool normalized = false;
    int stride = 0;
    const void* pointer = nullptr;
    bool enabled = false;
    // Vertex data the state owns (given by value); used in place of pointer.
    std::shared_ptr<const std::vector<float>> data;
};

// A program together with the uniform values and vertex attribute pointers
// a node draws with. Applying it makes the program current, sets the
// built-in matrices and then the values held here.
class GLProgramState : public Ref {
public:
    GLProgramState() = default;
    ~GLProgramState() override;

    static GLProgramState* create(GLProgram* program);
    // The one shared state of the program (kept by the engine).
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& programName);
    // Drops the shared states (when the program cache goes).
    static void purgeCache();

    bool init(GLProgram* program);

    void apply(const Mat4& modelView);
    void applyGLProgram(const Mat4& modelView);
    // Enables the attributes that have pointers (and only those) and sets them.
    void applyAttributes(bool applyAttribFlags = true);
    void applyUniforms();

    void setGLProgram(GLProgram* program);
    GLProgram* getGLProgram() const { return _glProgram; }

    ssize_t getVertexAttribCount() const { return static_cast<ssize_t>(_attributes.size()); }
    uint32_t getVertexAttribsFlags() const { return _vertexAttribsFlags; }
    void setVertexAttribPointer(const std::string& name, int size, unsigned int type, bool normalized, int stride,
                                const void* pointer);
    // The state keeps the floats for as long as this attribute uses them.
    void setVertexAttribPointer(const std::string& name, int size, unsigned int type, bool normalized, int stride,
                                std::vector<float> data);
    const VertexAttribValue* getVertexAttribValue(const std::string& name) const;

    ssize_t getUniformCount() const { return static_cast<ssize_t>(_uniforms.size()); }
    void setUniformInt(const std::string& uniformName, int value);
    void setUniformFloat(const std::string& uniformName, float value);
    void setUniformVec2(const std::string& uniformName, const Vec2& value);
    void setUniformVec3(const std::string& uniformName, const Vec3& value);
    void setUniformVec4(const std::string& uniformName, const Vec4& value);
    void setUniformMat4(const std::string& uniformName, const Mat4& value);
    void setUniformTexture(const std::string& uniformName, Texture2D* texture);
    void setUniformTexture(const std::string& uniformName, unsigned int textureId);
    void setUniformInt(int uniformLocation, int value);
    void setUniformFloat(int uniformLocation, float value);
    void setUniformVec2(int uniformLocation, const Vec2& value);
    void setUniformVec3(int uniformLocation, const Vec3& value);
    void setUniformVec4(int uniformLocation, const Vec4& value);
    void setUniformMat4(int uniformLocation, const Mat4& value);
    void setUniformTexture(int uniformLocation, Texture2D* texture);
    void setUniformTexture(int uniformLocation, unsigned int textureId);

    // The value held for a uniform (tests, tools); null when none.
    const UniformValue* getUniformValue(const std::string& uniformName) const;

private:
    void resetValues();
    UniformValue* valueFor(const std::string& uniformName);
    UniformValue* valueFor(int uniformLocation);
    void setTexture(UniformValue* value, unsigned int textureName, Texture2D* texture);

    GLProgram* _glProgram = nullptr;
    std::unordered_map<int, UniformValue> _uniforms;        // by location
    std::unordered_map<std::string, int> _uniformLocations; // name -> location
    std::unordered_map<std::string, VertexAttribValue> _attributes;
    uint32_t _vertexAttribsFlags = 0;
    int _nextTextureUnit = 1; // unit 0 is the node's own texture
};

} // namespace engine
