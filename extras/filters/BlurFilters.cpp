/*
 * Implements blur filters that pair stored parameters with a shader program. A setter stores its
 * values and calls initProgram, loadShader supplies the vertex and fragment shaders, and
 * setUniforms copies the values into the shared _programState, doing nothing while that is null.
 * Motion blur differs: its step depends on the sprite's width, so its setter only stores and
 * initSprite does the rest. The create forms without arguments leave the defaults and do not call
 * initProgram themselves.
 */
#include "extras/filters/BlurFilters.h"

#include <cmath>
#include <new>

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Shaders.h"
#include "extras/filters/FilterShaders.h"
#include "extras/filters/FilteredSprite.h"

namespace engine {
namespace extension {

namespace {

// Shared by the radius filters. It goes through setParameter, so the program is set up as well as
// the radius stored; a failed allocation comes back as null.
template <class T>
T* madeWithRadius(float radius) {
    T* filter = newAutoreleased<T>();
    if (filter)
        filter->setParameter(radius);
    return filter;
}
} // namespace

// Stores in _radius, which is what setUniforms reads, and does so before initProgram so the new
// value is in place during the setup.
void BlurBaseFilter::setParameter(float radius) {
    _radius = radius;
    initProgram();
}

void BlurBaseFilter::setUniforms(GLProgram*) {
    if (_programState)
        _programState->setUniformFloat("u_radius", _radius);
}

HBlurFilter::HBlurFilter() { _shaderName = "ccFilterShader_hblur"; }
HBlurFilter* HBlurFilter::create() { return newAutoreleased<HBlurFilter>(); }
HBlurFilter* HBlurFilter::create(float radius) { return madeWithRadius<HBlurFilter>(radius); }
// Both plain blurs use blurFrag; only the vertex shader differs between horizontal and vertical.
GLProgram* HBlurFilter::loadShader() { return GLProgram::createWithByteArrays(shaders::hBlurVert, shaders::blurFrag); }

VBlurFilter::VBlurFilter() { _shaderName = "ccFilterShader_vblur"; }
VBlurFilter* VBlurFilter::create() { return newAutoreleased<VBlurFilter>(); }
VBlurFilter* VBlurFilter::create(float radius) { return madeWithRadius<VBlurFilter>(radius); }
GLProgram* VBlurFilter::loadShader() { return GLProgram::createWithByteArrays(shaders::vBlurVert, shaders::blurFrag); }

// Replaces the default resolution of 800 and sends both uniforms again. The sprite is not used.
void GaussianBlurFilter::initSprite(FilteredSprite*) {
    _resolution = 1024.0f;
    setUniforms(nullptr);
}

void GaussianBlurFilter::setUniforms(GLProgram* program) {
    // The base call sends u_radius; without it the shader would get only the resolution. Radius
    // 0.1 over 1024 makes a step of about 0.0001.
    BlurBaseFilter::setUniforms(program);
    if (_programState)
        _programState->setUniformFloat("u_resolution", _resolution);
}

GaussianHBlurFilter::GaussianHBlurFilter() { _shaderName = "ccFilterShader_gaussian_hblur"; }
GaussianHBlurFilter* GaussianHBlurFilter::create() { return newAutoreleased<GaussianHBlurFilter>(); }
GaussianHBlurFilter* GaussianHBlurFilter::create(float radius) { return madeWithRadius<GaussianHBlurFilter>(radius); }
// The reverse of the plain blurs: the Gaussian pair shares its vertex shader and differs in the
// fragment shader.
GLProgram* GaussianHBlurFilter::loadShader() {
    return GLProgram::createWithByteArrays(ccPositionTextureColor_noMVP_vert, shaders::gaussianHBlurFrag);
}

GaussianVBlurFilter::GaussianVBlurFilter() { _shaderName = "ccFilterShader_gaussian_vblur"; }
GaussianVBlurFilter* GaussianVBlurFilter::create() { return newAutoreleased<GaussianVBlurFilter>(); }
GaussianVBlurFilter* GaussianVBlurFilter::create(float radius) { return madeWithRadius<GaussianVBlurFilter>(radius); }
GLProgram* GaussianVBlurFilter::loadShader() {
    return GLProgram::createWithByteArrays(ccPositionTextureColor_noMVP_vert, shaders::gaussianVBlurFrag);
}

// ---- zoom ------------------------------------------------------------------

ZoomBlurFilter::ZoomBlurFilter() { _shaderName = "ccFilterShader_zoom_blur"; }

ZoomBlurFilter* ZoomBlurFilter::create() { return newAutoreleased<ZoomBlurFilter>(); }

ZoomBlurFilter* ZoomBlurFilter::create(float blurSize, float centerX, float centerY) {
    ZoomBlurFilter* filter = create();
    if (filter)
        filter->setParameter(blurSize, centerX, centerY);
    return filter;
}

// Values are taken as given, with no clamping. The default centre of 0.5, 0.5 applies only until
// this is called.
void ZoomBlurFilter::setParameter(float blurSize, float centerX, float centerY) {
    _blurSize = blurSize;
    _blurCenter = Vec2(centerX, centerY);
    initProgram();
}

GLProgram* ZoomBlurFilter::loadShader() {
    return GLProgram::createWithByteArrays(ccPositionTextureColor_noMVP_vert, shaders::zoomBlurFrag);
}

void ZoomBlurFilter::setUniforms(GLProgram*) {
    if (!_programState)
        return;
    _programState->setUniformFloat("u_blurSize", _blurSize);
    _programState->setUniformVec2("u_blurCenter", _blurCenter);
}

// ---- motion ----------------------------------------------------------------

MotionBlurFilter::MotionBlurFilter() { _shaderName = "ccFilterShader_motion_blur"; }

MotionBlurFilter* MotionBlurFilter::create() { return newAutoreleased<MotionBlurFilter>(); }

MotionBlurFilter* MotionBlurFilter::create(float blurSize, float degrees) {
    MotionBlurFilter* filter = create();
    if (filter)
        filter->setParameter(blurSize, degrees);
    return filter;
}

// Negative sizes become 0. Nothing reaches the shader yet: a change made here shows only after the
// next initSprite.
void MotionBlurFilter::setParameter(float blurSize, float degrees) {
    _blurSize = blurSize < 0.0f ? 0.0f : blurSize;
    _blurAngle = degrees;
}

void MotionBlurFilter::initSprite(FilteredSprite* sprite) {
    if (!sprite)
        return;
    const float width = sprite->getContentSize().width;
    const double radians = static_cast<double>(_blurAngle) * 3.141592653589793 / 180.0;
    // Both components are divided by the width, not y by the height. Size 5 at 90 degrees on a
    // sprite 100 wide gives about (0, 0.05).
    _texelStep = Vec2(static_cast<float>(std::cos(radians)) * _blurSize / width,
                      static_cast<float>(std::sin(radians)) * _blurSize / width);
    initProgram();
    // Comes after initProgram so that the freshly computed step is written to the state that
    // exists by then.
    setUniforms(nullptr);
}

GLProgram* MotionBlurFilter::loadShader() {
    return GLProgram::createWithByteArrays(shaders::motionBlurVert, shaders::motionBlurFrag);
}

void MotionBlurFilter::setUniforms(GLProgram*) {
    if (_programState)
        _programState->setUniformVec2("u_directionalTexelStep", _texelStep);
}

} // namespace extension
} // namespace engine
