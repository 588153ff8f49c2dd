/*
 * Implements colour filters that keep their parameters and feed them to a fragment shader.
 * Creating with values runs setParameter, which stores them, clamped for some filters, and leads
 * to the program setup; setUniforms then writes them to _programState and skips the work while
 * that is null. Five filters differ only in shader, uniform name, start value and limits, so a
 * macro defines them over ClampedParamFilter. Hue shares that base but wraps its angle instead,
 * while gray, sepia, RGB and haze handle their own values.
 */
#include "extras/filters/ColourFilters.h"

#include <cmath>
#include <new>

#include "engine/math/Vec4.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Shaders.h"
#include "extras/filters/FilterShaders.h"

namespace engine {
namespace extension {

namespace {
// Pairs a fragment shader with the common vertex shader; every filter here except sepia goes
// through it.
GLProgram* noMVPProgram(const char* fragment) {
    return GLProgram::createWithByteArrays(ccPositionTextureColor_noMVP_vert, fragment);
}
} // namespace

// ---- single parameter ------------------------------------------------------

ClampedParamFilter::ClampedParamFilter(const char* key, const char* fragment, const char* uniform, float initial,
                                       float low, float high)
    : _fragment(fragment), _uniform(uniform), _low(low), _high(high) {
    _shaderName = key;
    // The start value is stored directly, without clamping and without setting up a program.
    _param = initial;
}

// Limits the value before the base class sees it: with brightness limits of -1 and 1, a value of 3
// becomes 1.
void ClampedParamFilter::setParameter(float value) {
    SingleFloatParamFilter::setParameter(clampParameter(value, _low, _high));
}

GLProgram* ClampedParamFilter::loadShader() { return noMVPProgram(_fragment); }

// One body serves all derived filters, because the uniform's name was given to the constructor.
void ClampedParamFilter::setUniforms(GLProgram*) {
    if (_programState)
        _programState->setUniformFloat(_uniform, _param);
}

// Defines the constructor and both create forms of a class. The form with a value calls
// setParameter, so the limits hold there too; the plain form keeps the start value. It is
// undefined again after its last use.
#define VARNOKT_DEFINE_SINGLE_PARAM_FILTER(Class, key, fragment, uniform, initial, low, high)                          \
    Class::Class() : ClampedParamFilter(key, shaders::fragment, uniform, initial, low, high) {}                        \
    Class* Class::create() { return newAutoreleased<Class>(); }                                                        \
    Class* Class::create(float value) {                                                                                \
        Class* filter = create();                                                                                      \
        if (filter)                                                                                                    \
            filter->setParameter(value);                                                                               \
        return filter;                                                                                                 \
    }

// The arguments after the uniform name are start value, low limit and high limit; brightness
// starts at 0 and runs from -1 to 1.
VARNOKT_DEFINE_SINGLE_PARAM_FILTER(BrightnessFilter, "ccFilterShader_brightness", brightnessFrag, "u_brightness", 0.0f,
                                   -1.0f, 1.0f)
VARNOKT_DEFINE_SINGLE_PARAM_FILTER(ContrastFilter, "ccFilterShader_contrast", contrastFrag, "u_contrast", 1.0f, 0.0f,
                                   4.0f)
VARNOKT_DEFINE_SINGLE_PARAM_FILTER(ExposureFilter, "ccFilterShader_exposure", exposureFrag, "u_exposure", 0.0f, -10.0f,
                                   10.0f)
VARNOKT_DEFINE_SINGLE_PARAM_FILTER(GammaFilter, "ccFilterShader_gamma", gammaFrag, "u_gamma", 1.0f, 0.0f, 3.0f)
VARNOKT_DEFINE_SINGLE_PARAM_FILTER(SaturationFilter, "ccFilterShader_saturation", saturationFrag, "u_saturation", 1.0f,
                                   0.0f, 2.0f)
#undef VARNOKT_DEFINE_SINGLE_PARAM_FILTER

HueFilter::HueFilter() : ClampedParamFilter("ccFilterShader_hue", shaders::hueFrag, "u_hueAdjust", 0.0f, 0.0f, 0.0f) {}

HueFilter* HueFilter::create() { return newAutoreleased<HueFilter>(); }

// Takes degrees; the conversion to radians happens in setParameter.
HueFilter* HueFilter::create(float degrees) {
    HueFilter* filter = create();
    if (filter)
        filter->setParameter(degrees);
    return filter;
}

void HueFilter::setParameter(float degrees) {
    // Keeps the angle within one turn. The sign stays: 450 becomes 90 and -450 becomes -90.
    const float turn = static_cast<float>(std::fmod(static_cast<double>(degrees), 360.0));
    // Calls the grandparent's version on purpose: the clamping one would use the limits 0 and 0
    // given to the constructor and force every angle to 0. An angle of 90 is passed on as about
    // 1.571.
    SingleFloatParamFilter::setParameter(static_cast<float>(turn * 3.141592653589793 / 180.0));
}

// ---- grey ------------------------------------------------------------------

GrayFilter::GrayFilter() { _shaderName = "ccFilterShader_gray"; }

// Sets up the program at once with the default weights, which the plain create of the other
// filters here does not do.
GrayFilter* GrayFilter::create() {
    GrayFilter* filter = newAutoreleased<GrayFilter>();
    if (filter)
        filter->initProgram();
    return filter;
}

// Builds on the plain form, so initProgram runs once with the default weights and again with the
// given ones.
GrayFilter* GrayFilter::create(const Color4F& weights) {
    GrayFilter* filter = create();
    if (filter)
        filter->setParameter(weights);
    return filter;
}

GrayFilter* GrayFilter::create(float r, float g, float b, float a) { return create(Color4F(r, g, b, a)); }

// The weights are stored unclamped, before initProgram, so the setup works with the new ones.
void GrayFilter::setParameter(const Color4F& weights) {
    _grayParam = weights;
    initProgram();
}

void GrayFilter::setParameter(float r, float g, float b, float a) { setParameter(Color4F(r, g, b, a)); }

GLProgram* GrayFilter::loadShader() { return noMVPProgram(shaders::grayFrag); }

// The four weights travel as one vector in the order r, g, b, a, which the shader has to read the
// same way.
void GrayFilter::setUniforms(GLProgram*) {
    if (_programState)
        _programState->setUniformVec4("u_grayParam", Vec4(_grayParam.r, _grayParam.g, _grayParam.b, _grayParam.a));
}

// ---- sepia -----------------------------------------------------------------

SepiaFilter::SepiaFilter() { _shaderName = "ccFilterShader_sepia"; }

SepiaFilter* SepiaFilter::create() { return newAutoreleased<SepiaFilter>(); }

// The number is ignored: create(0.2) and create(0.9) give the same filter. What this form adds
// over the plain one is the initProgram call.
SepiaFilter* SepiaFilter::create(float) {
    SepiaFilter* filter = create();
    if (filter)
        filter->initProgram();
    return filter;
}

// There is no value to store, so setting the parameter only sets up the program.
void SepiaFilter::setParameter() { initProgram(); }

GLProgram* SepiaFilter::loadShader() {
    // Uses the vertex shader without the noMVP suffix, so noMVPProgram cannot be used here.
    return GLProgram::createWithByteArrays(ccPositionTextureColor_vert, shaders::sepiaFrag);
}

// ---- per-channel factors ---------------------------------------------------

RGBFilter::RGBFilter() { _shaderName = "ccFilterShader_rgb"; }

RGBFilter* RGBFilter::create() { return newAutoreleased<RGBFilter>(); }

RGBFilter* RGBFilter::create(float red, float green, float blue) {
    RGBFilter* filter = create();
    if (filter)
        filter->setParameter(red, green, blue);
    return filter;
}

// The three factors are stored as given, without limits, and share one initProgram call.
void RGBFilter::setParameter(float red, float green, float blue) {
    _redAdj = red;
    _greenAdj = green;
    _blueAdj = blue;
    initProgram();
}

GLProgram* RGBFilter::loadShader() { return noMVPProgram(shaders::rgbFrag); }

// Each factor has its own uniform, so all three are sent again whenever one has changed.
void RGBFilter::setUniforms(GLProgram*) {
    if (!_programState)
        return;
    _programState->setUniformFloat("u_redAdj", _redAdj);
    _programState->setUniformFloat("u_greenAdj", _greenAdj);
    _programState->setUniformFloat("u_blueAdj", _blueAdj);
}

// ---- haze ------------------------------------------------------------------

HazeFilter::HazeFilter() { _shaderName = "ccFilterShader_haze"; }

HazeFilter* HazeFilter::create() { return newAutoreleased<HazeFilter>(); }

HazeFilter* HazeFilter::create(float distance, float slope) {
    HazeFilter* filter = create();
    if (filter)
        filter->setParameter(distance, slope);
    return filter;
}

void HazeFilter::setParameter(float distance, float slope) {
    // Both values are held between -0.5 and 0.5: a distance of 0.8 becomes 0.5, while a slope of
    // -0.2 stays.
    _hazeDistance = clampParameter(distance, -0.5f, 0.5f);
    _slope = clampParameter(slope, -0.5f, 0.5f);
    initProgram();
}

GLProgram* HazeFilter::loadShader() { return noMVPProgram(shaders::hazeFrag); }

// Sends the clamped values, not the ones the caller gave.
void HazeFilter::setUniforms(GLProgram*) {
    if (!_programState)
        return;
    _programState->setUniformFloat("u_hazeDistance", _hazeDistance);
    _programState->setUniformFloat("u_slope", _slope);
}

} // namespace extension
} // namespace engine
