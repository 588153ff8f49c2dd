#pragma once
// GLSL sources of the built-in filters. The engine declares CC_Texture0 and
// the CC_ matrices in front of every shader and accepts precision
// qualifiers on desktop GL.

namespace engine {
namespace extension {
namespace shaders {

extern const char* const brightnessFrag;
extern const char* const contrastFrag;
extern const char* const exposureFrag;
extern const char* const gammaFrag;
extern const char* const saturationFrag;
extern const char* const hueFrag;
extern const char* const rgbFrag;
extern const char* const grayFrag;
extern const char* const sepiaFrag;
extern const char* const hazeFrag;

extern const char* const hBlurVert;
extern const char* const vBlurVert;
extern const char* const blurFrag;
extern const char* const gaussianHBlurFrag;
extern const char* const gaussianVBlurFrag;
extern const char* const zoomBlurFrag;
extern const char* const motionBlurVert;
extern const char* const motionBlurFrag;
extern const char* const sharpenVert;
extern const char* const sharpenFrag;
extern const char* const vignetteFrag;
extern const char* const textureMixFrag;

} // namespace shaders
} // namespace extension
} // namespace engine
