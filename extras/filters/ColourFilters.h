/*
 * Turns a few parameter values into uniforms for small fragment programs. The single-value filters
 * share one base that is given key, source, uniform name and limits through its constructor, so
 * they differ in data rather than in code; the others derive from Filter directly.
 * Filter::initProgram calls loadShader when the cache holds no program for the key. No class here
 * overrides initSprite, so the base version passes the values on through setUniforms, which writes
 * nothing for SepiaFilter, as it inherits the empty one.
 */
#pragma once
// Filters that change each texel by itself: brightness, contrast, exposure,
// gamma, saturation, hue, per-channel factors, weighted grey, sepia, haze.

#include "engine/base/Types.h"
#include "extras/filters/Filter.h"

namespace engine {
namespace extension {

// A single-parameter filter with a fixed key, fragment source, uniform and clamp.
class ClampedParamFilter : public SingleFloatParamFilter {
public:
    void setParameter(float value) override;
    GLProgram* loadShader() override;
    void setUniforms(GLProgram* program) override;

protected:
    // Protected, so a filter of this kind is made through a derived class that supplies these
    // values.
    ClampedParamFilter(const char* key, const char* fragment, const char* uniform, float initial, float low,
                       float high);
    // Bare pointers: the text must outlive the filter, as string literals and the shader constants
    // do.
    const char* _fragment;
    const char* _uniform;
    float _low, _high;
};

// Generates classes that differ in name alone; their constructors supply the data. Undefined after
// use so that it does not reach includers.
#define VARNOKT_SINGLE_PARAM_FILTER(Class)                                                                             \
    class Class : public ClampedParamFilter {                                                                          \
    public:                                                                                                            \
        Class();                                                                                                       \
        static Class* create();                                                                                        \
        static Class* create(float value);                                                                             \
    };

VARNOKT_SINGLE_PARAM_FILTER(BrightnessFilter)
VARNOKT_SINGLE_PARAM_FILTER(ContrastFilter)
VARNOKT_SINGLE_PARAM_FILTER(ExposureFilter)
VARNOKT_SINGLE_PARAM_FILTER(GammaFilter)
VARNOKT_SINGLE_PARAM_FILTER(SaturationFilter)
#undef VARNOKT_SINGLE_PARAM_FILTER

// The angle is given in degrees and kept in radians, its remainder of a turn.
class HueFilter : public ClampedParamFilter {
public:
    HueFilter();
    static HueFilter* create();
    static HueFilter* create(float degrees);
    // The inherited getParameter therefore answers in radians: 450 degrees leaves 90, kept as
    // about 1.571.
    void setParameter(float degrees) override;
};

class GrayFilter : public Filter {
public:
    GrayFilter();
    // Every creator prepares the program.
    static GrayFilter* create();
    static GrayFilter* create(const Color4F& weights);
    static GrayFilter* create(float r, float g, float b, float a);
    void setParameter(const Color4F& weights);
    void setParameter(float r, float g, float b, float a);
    const Color4F& getWeights() const { return _grayParam; }
    GLProgram* loadShader() override;
    void setUniforms(GLProgram* program) override;

private:
    // The colour weights sum to 1, so white stays white; the fourth weight would add alpha to the
    // grey.
    Color4F _grayParam{0.299f, 0.587f, 0.114f, 0.0f};
};

class SepiaFilter : public Filter {
public:
    SepiaFilter();
    static SepiaFilter* create();
    // Prepared; the value plays no part.
    static SepiaFilter* create(float value);
    void setParameter();
    GLProgram* loadShader() override;
};

class RGBFilter : public Filter {
public:
    RGBFilter();
    static RGBFilter* create();
    static RGBFilter* create(float red, float green, float blue);
    void setParameter(float red, float green, float blue);
    GLProgram* loadShader() override;
    void setUniforms(GLProgram* program) override;
    float getRed() const { return _redAdj; }
    float getGreen() const { return _greenAdj; }
    float getBlue() const { return _blueAdj; }

private:
    // Factors of 1 leave the texel as it is, since the shader multiplies by them.
    float _redAdj = 1.0f, _greenAdj = 1.0f, _blueAdj = 1.0f;
};

class HazeFilter : public Filter {
public:
    HazeFilter();
    static HazeFilter* create();
    static HazeFilter* create(float distance, float slope);
    // Each clamped to [-0.5, 0.5].
    void setParameter(float distance, float slope);
    GLProgram* loadShader() override;
    void setUniforms(GLProgram* program) override;
    float getDistance() const { return _hazeDistance; }
    float getSlope() const { return _slope; }

private:
    // With both at 0 the shader computes (t - 0) / (1 - 0), the unchanged texel.
    float _hazeDistance = 0.0f, _slope = 0.0f;
};

} // namespace extension
} // namespace engine
