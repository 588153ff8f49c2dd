#pragma once
// Sprite filters: each owns one GPU program (shared by every filter of its
// class through the program cache and the program's shared state) and the
// uniform values it writes into that state. Filters draw nothing
// themselves: a filtered sprite draws with the filter's program state.

#include <new>

#include "engine/base/Ref.h"

namespace engine {

class GLProgram;
class GLProgramState;

namespace extension {

class FilteredSprite;

class Filter : public Ref {
public:
    Filter() = default;
    ~Filter() override;

    // Prepares for drawing sprite; the base only writes the uniforms.
    virtual void initSprite(FilteredSprite* sprite);
    virtual void draw() {}
    // A new program from the filter's own sources (autoreleased); null when it has none.
    virtual GLProgram* loadShader() { return nullptr; }
    virtual void setAttributes(GLProgram*) {}
    // Writes the parameters into the program state (nothing while unprepared).
    virtual void setUniforms(GLProgram*) {}

    // Takes or builds the program and its state, once per filter.
    void initProgram();
    GLProgramState* getGLProgramState() const { return _programState; }
    GLProgram* getProgram() const;

    // Program cache key; null when the filter has none.
    const char* getShaderName() const { return _shaderName; }

protected:
    const char* _shaderName = nullptr;
    GLProgramState* _programState = nullptr;
};

class SingleFloatParamFilter : public Filter {
public:
    virtual void setParameter(float value);
    float getParameter() const { return _param; }

protected:
    float _param = 0.0f;
};

// A new object of class T, autoreleased; null when memory runs out.
template <class T>
T* newAutoreleased() {
    T* object = new (std::nothrow) T();
    if (object)
        object->autorelease();
    return object;
}

// Clamps to [low, high]; not-a-number becomes high.
float clampParameter(float value, float low, float high);

} // namespace extension
} // namespace engine
