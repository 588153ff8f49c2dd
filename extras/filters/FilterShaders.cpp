/*
 * Supplies the GLSL text from which filters build their programs. A vertex source sets the
 * position and may work out the sampling positions in advance; a fragment source reads CC_Texture0
 * there and combines the samples into one colour. The two stages meet through varyings, whose
 * names and types must agree, and the C++ side finds uniforms by name, so a rename has to be made
 * on both sides. The CC_ names are not declared here and must come from the program setup. The
 * GL_ES blocks exist because fragment shaders on ES have no default float precision.
 */
#include "extras/filters/FilterShaders.h"

namespace engine {
namespace extension {
namespace shaders {

// ---- colour adjustments: one texel each ------------------------------------

const char* const brightnessFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 v_texCoord;
uniform float u_brightness;
void main() {
    vec4 t = texture2D(CC_Texture0, v_texCoord);
    gl_FragColor = vec4(t.rgb + vec3(u_brightness), t.a);
}
)";

// Scales the distance of each channel from mid-grey 0.5, which is why 0.5 itself never moves. With
// a contrast of 2, 0.6 becomes 0.1 * 2 + 0.5 = 0.7 and 0.4 becomes 0.3. A contrast of 1 changes
// nothing and 0 turns the whole picture mid-grey. Alpha is passed through.
const char* const contrastFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 v_texCoord;
uniform float u_contrast;
void main() {
    vec4 t = texture2D(CC_Texture0, v_texCoord);
    gl_FragColor = vec4((t.rgb - vec3(0.5)) * u_contrast + vec3(0.5), t.a);
}
)";

const char* const exposureFrag = R"(
#ifdef GL_ES
precision highp float;
#endif
varying vec2 v_texCoord;
uniform float u_exposure;
void main() {
    vec4 t = texture2D(CC_Texture0, v_texCoord);
    gl_FragColor = vec4(t.rgb * pow(2.0, u_exposure), t.a);
}
)";

// Raises each channel to the power u_gamma, so values above 1 darken the middle tones and values
// below 1 lighten them: 0.25 becomes 0.0625 at 2 and 0.5 at 0.5. Black and white stay fixed for a
// positive exponent. The exponent must be above 0, because GLSL leaves pow undefined for a base of
// 0 otherwise.
const char* const gammaFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 v_texCoord;
uniform float u_gamma;
void main() {
    vec4 t = texture2D(CC_Texture0, v_texCoord);
    gl_FragColor = vec4(pow(t.rgb, vec3(u_gamma)), t.a);
}
)";

// Moves the texel along the line between its own grey and its colour. 0 gives the grey, 1 the
// original, and values above 1 push past it: pure red has luminance 0.2125, so 0.5 yields
// (0.60625, 0.10625, 0.10625). The weights sum to 1, so greys do not change at any setting. On ES
// the coordinate is declared highp because the lowp default resolves only about 1/256, too coarse
// for addressing texels in a larger texture.
const char* const saturationFrag = R"(
#ifdef GL_ES
precision lowp float;
varying highp vec2 v_texCoord;
#else
varying vec2 v_texCoord;
#endif
uniform float u_saturation;
const vec3 luminanceWeights = vec3(0.2125, 0.7154, 0.0721);
void main() {
    vec4 t = texture2D(CC_Texture0, v_texCoord);
    float luminance = dot(t.rgb, luminanceWeights);
    gl_FragColor = vec4(mix(vec3(luminance), t.rgb, u_saturation), t.a);
}
)";

// Rotation of the chroma in YIQ space; the hue turns against the angle's sign.
const char* const hueFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 v_texCoord;
uniform float u_hueAdjust;
void main() {
    vec4 t = texture2D(CC_Texture0, v_texCoord);
    float y = dot(t, vec4(0.299, 0.587, 0.114, 0.0));
    float i = dot(t, vec4(0.595716, -0.274453, -0.321263, 0.0));
    float q = dot(t, vec4(0.211456, -0.522591, 0.31135, 0.0));
    float hue = atan(q, i) - u_hueAdjust;
    float chroma = sqrt(i * i + q * q);
    i = chroma * cos(hue);
    q = chroma * sin(hue);
    gl_FragColor = vec4(y + 0.9563 * i + 0.6210 * q,
                        y - 0.2721 * i - 0.6474 * q,
                        y - 1.1070 * i + 1.7046 * q,
                        t.a);
}
)";

// Multiplies the channels independently, so factors (0.5, 1, 2) turn (0.8, 0.5, 0.2) into (0.4,
// 0.5, 0.4). A factor of 0 removes a channel, and no factor can add light to one that is already
// 0. Alpha is not scaled.
const char* const rgbFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 v_texCoord;
uniform float u_redAdj;
uniform float u_greenAdj;
uniform float u_blueAdj;
void main() {
    vec4 t = texture2D(CC_Texture0, v_texCoord);
    gl_FragColor = vec4(t.r * u_redAdj, t.g * u_greenAdj, t.b * u_blueAdj, t.a);
}
)";

// The dot product covers all four components, so the fourth weight mixes alpha into the grey. With
// weights 0.299, 0.587, 0.114 and 0, the texel (1, 0.5, 0, 1) gives 0.299 + 0.2935 = 0.5925. The
// result is multiplied by the vertex colour, alpha included, so the vertex stage must write
// v_fragmentColor.
const char* const grayFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_grayParam;
void main() {
    vec4 t = texture2D(CC_Texture0, v_texCoord);
    float grey = dot(t, u_grayParam);
    gl_FragColor = vec4(grey, grey, grey, t.a) * v_fragmentColor;
}
)";

// 0.144 for blue and an opaque result, as the game's look has it.
const char* const sepiaFrag = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main() {
    vec4 t = texture2D(CC_Texture0, v_texCoord);
    float grey = dot(t.rgb, vec3(0.299, 0.587, 0.144));
    vec3 sepia = grey * vec3(1.2, 1.0, 0.8);
    gl_FragColor = vec4(t.rgb + 0.75 * (sepia - t.rgb), 1.0) * v_fragmentColor;
}
)";

const char* const hazeFrag = R"(
#ifdef GL_ES
precision highp float;
uniform lowp float u_hazeDistance;
#else
uniform float u_hazeDistance;
#endif
varying vec2 v_texCoord;
uniform float u_slope;
void main() {
    vec4 t = texture2D(CC_Texture0, v_texCoord);
    float d = v_texCoord.y * u_slope + u_hazeDistance;
    gl_FragColor = (t - vec4(d)) / (1.0 - d);
}
)";

// ---- blurs ----------------------------------------------------------------

// Seven taps on each side at r/7 steps, computed per vertex.
#define VARNOKT_BLUR_VERT(AXIS)                                                                                        \
    "attribute vec4 a_position;\n"                                                                                     \
    "attribute vec2 a_texCoord;\n"                                                                                     \
    "attribute vec4 a_color;\n"                                                                                        \
    "uniform float u_radius;\n"                                                                                        \
    "varying vec4 v_fragmentColor;\n"                                                                                  \
    "varying vec2 v_texCoord;\n"                                                                                       \
    "varying vec2 v_blurTexCoords[14];\n"                                                                              \
    "void main() {\n"                                                                                                  \
    "    gl_Position = CC_MVPMatrix * a_position;\n"                                                                   \
    "    v_fragmentColor = a_color;\n"                                                                                 \
    "    v_texCoord = a_texCoord;\n"                                                                                   \
    "    float step = u_radius / 7.0;\n"                                                                               \
    "    v_blurTexCoords[0] = a_texCoord - " AXIS " * (7.0 * step);\n"                                                 \
    "    v_blurTexCoords[1] = a_texCoord - " AXIS " * (6.0 * step);\n"                                                 \
    "    v_blurTexCoords[2] = a_texCoord - " AXIS " * (5.0 * step);\n"                                                 \
    "    v_blurTexCoords[3] = a_texCoord - " AXIS " * (4.0 * step);\n"                                                 \
    "    v_blurTexCoords[4] = a_texCoord - " AXIS " * (3.0 * step);\n"                                                 \
    "    v_blurTexCoords[5] = a_texCoord - " AXIS " * (2.0 * step);\n"                                                 \
    "    v_blurTexCoords[6] = a_texCoord - " AXIS " * (1.0 * step);\n"                                                 \
    "    v_blurTexCoords[7] = a_texCoord + " AXIS " * (1.0 * step);\n"                                                 \
    "    v_blurTexCoords[8] = a_texCoord + " AXIS " * (2.0 * step);\n"                                                 \
    "    v_blurTexCoords[9] = a_texCoord + " AXIS " * (3.0 * step);\n"                                                 \
    "    v_blurTexCoords[10] = a_texCoord + " AXIS " * (4.0 * step);\n"                                                \
    "    v_blurTexCoords[11] = a_texCoord + " AXIS " * (5.0 * step);\n"                                                \
    "    v_blurTexCoords[12] = a_texCoord + " AXIS " * (6.0 * step);\n"                                                \
    "    v_blurTexCoords[13] = a_texCoord + " AXIS " * (7.0 * step);\n"                                                \
    "}\n"

// The axis text is pasted between the neighbouring string literals, giving one source that steps
// sideways. u_radius is in texture coordinates: 0.07 gives steps of 0.01 and taps from -0.07 to
// +0.07. Entries 0 to 6 run from the far left inwards and 7 to 13 outwards to the right, so the
// fragment shader pairs entries whose indices sum to 13. The centre is not in the array; it is
// read through v_texCoord.
const char* const hBlurVert = VARNOKT_BLUR_VERT("vec2(1.0, 0.0)");
// The same taps along the vertical axis. A normal blur can be split by axis, so a horizontal and a
// vertical pass with 15 samples each do the work of 225 samples in one. The radius is a fraction
// of the height here: 0.07 spans 7 texels in a texture 100 high, but 14 across one 200 wide.
const char* const vBlurVert = VARNOKT_BLUR_VERT("vec2(0.0, 1.0)");
#undef VARNOKT_BLUR_VERT

// Normal weights (sigma 2.5 steps); the outermost pair makes the sum 1.
const char* const blurFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
varying vec2 v_blurTexCoords[14];
void main() {
    vec4 sum = texture2D(CC_Texture0, v_texCoord) * 0.159576912161;
    sum += (texture2D(CC_Texture0, v_blurTexCoords[0]) + texture2D(CC_Texture0, v_blurTexCoords[13])) * 0.0044299121055113265;
    sum += (texture2D(CC_Texture0, v_blurTexCoords[1]) + texture2D(CC_Texture0, v_blurTexCoords[12])) * 0.00895781211794;
    sum += (texture2D(CC_Texture0, v_blurTexCoords[2]) + texture2D(CC_Texture0, v_blurTexCoords[11])) * 0.0215963866053;
    sum += (texture2D(CC_Texture0, v_blurTexCoords[3]) + texture2D(CC_Texture0, v_blurTexCoords[10])) * 0.0443683338718;
    sum += (texture2D(CC_Texture0, v_blurTexCoords[4]) + texture2D(CC_Texture0, v_blurTexCoords[9])) * 0.0776744219933;
    sum += (texture2D(CC_Texture0, v_blurTexCoords[5]) + texture2D(CC_Texture0, v_blurTexCoords[8])) * 0.115876621105;
    sum += (texture2D(CC_Texture0, v_blurTexCoords[6]) + texture2D(CC_Texture0, v_blurTexCoords[7])) * 0.147308056121;
    gl_FragColor = sum;
}
)";

// Nine taps weighted 0.05, 0.09, 0.12, 0.15, 0.16: they sum to 0.98, kept so.
#define VARNOKT_GAUSSIAN_FRAG(AXIS)                                                                                    \
    "#ifdef GL_ES\n"                                                                                                   \
    "precision mediump float;\n"                                                                                       \
    "#endif\n"                                                                                                         \
    "varying vec4 v_fragmentColor;\n"                                                                                  \
    "varying vec2 v_texCoord;\n"                                                                                       \
    "uniform float u_radius;\n"                                                                                        \
    "uniform float u_resolution;\n"                                                                                    \
    "void main() {\n"                                                                                                  \
    "    vec2 b = " AXIS " * (u_radius / u_resolution);\n"                                                             \
    "    vec4 sum = texture2D(CC_Texture0, v_texCoord - 4.0 * b) * 0.05;\n"                                            \
    "    sum += texture2D(CC_Texture0, v_texCoord - 3.0 * b) * 0.09;\n"                                                \
    "    sum += texture2D(CC_Texture0, v_texCoord - 2.0 * b) * 0.12;\n"                                                \
    "    sum += texture2D(CC_Texture0, v_texCoord - b) * 0.15;\n"                                                      \
    "    sum += texture2D(CC_Texture0, v_texCoord) * 0.16;\n"                                                          \
    "    sum += texture2D(CC_Texture0, v_texCoord + b) * 0.15;\n"                                                      \
    "    sum += texture2D(CC_Texture0, v_texCoord + 2.0 * b) * 0.12;\n"                                                \
    "    sum += texture2D(CC_Texture0, v_texCoord + 3.0 * b) * 0.09;\n"                                                \
    "    sum += texture2D(CC_Texture0, v_texCoord + 4.0 * b) * 0.05;\n"                                                \
    "    gl_FragColor = v_fragmentColor * sum;\n"                                                                      \
    "}\n"

// Finds its offsets per fragment, so it needs no special vertex source beyond the two varyings.
// Dividing the radius by the resolution turns texels into texture coordinates: radius 2 at
// resolution 200 spaces the taps 0.01 apart, up to 0.04 on each side. u_resolution is a divisor
// and must not be zero.
const char* const gaussianHBlurFrag = VARNOKT_GAUSSIAN_FRAG("vec2(1.0, 0.0)");
// The vertical twin. u_resolution is a single number, so it has to hold the texture's height here,
// and the width in the horizontal one, for the radius to count texels. The 0.98 sum applies to
// alpha too: an opaque white area leaves one pass at 0.98 and two passes at about 0.96.
const char* const gaussianVBlurFrag = VARNOKT_GAUSSIAN_FRAG("vec2(0.0, 1.0)");
#undef VARNOKT_GAUSSIAN_FRAG

// Samples along the line through the texel and the centre, with steps that grow with the distance
// between them, so the centre stays sharp and the edges streak. For centre (0.5, 0.5), size 1 and
// a texel at (0.9, 0.5), the offset is -0.004 and the farthest taps lie 0.016 away. The weights
// sum to 0.18 + 2 * 0.41 = 1, so even areas keep their brightness.
const char* const zoomBlurFrag = R"(
#ifdef GL_ES
precision highp float;
#endif
varying vec2 v_texCoord;
uniform float u_blurSize;
uniform vec2 u_blurCenter;
void main() {
    vec2 offset = 0.01 * (u_blurCenter - v_texCoord) * u_blurSize;
    vec4 sum = texture2D(CC_Texture0, v_texCoord) * 0.18;
    sum += (texture2D(CC_Texture0, v_texCoord + offset) + texture2D(CC_Texture0, v_texCoord - offset)) * 0.15;
    sum += (texture2D(CC_Texture0, v_texCoord + 2.0 * offset) + texture2D(CC_Texture0, v_texCoord - 2.0 * offset)) * 0.12;
    sum += (texture2D(CC_Texture0, v_texCoord + 3.0 * offset) + texture2D(CC_Texture0, v_texCoord - 3.0 * offset)) * 0.09;
    sum += (texture2D(CC_Texture0, v_texCoord + 4.0 * offset) + texture2D(CC_Texture0, v_texCoord - 4.0 * offset)) * 0.05;
    gl_FragColor = sum;
}
)";

// Computes the eight neighbouring positions per vertex; the offsets are constant, so interpolation
// gives the exact position at each fragment. The step is a vector in texture coordinates that sets
// both direction and length of the smear: (0.01, 0) reaches 0.04 to either side. Positions are
// multiplied by the projection matrix alone, so the vertices must arrive with the model-view
// transform already applied.
const char* const motionBlurVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
uniform vec2 u_directionalTexelStep;
varying vec2 v_texCoord;
varying vec2 v_oneStepBack;
varying vec2 v_twoStepsBack;
varying vec2 v_threeStepsBack;
varying vec2 v_fourStepsBack;
varying vec2 v_oneStepForward;
varying vec2 v_twoStepsForward;
varying vec2 v_threeStepsForward;
varying vec2 v_fourStepsForward;
void main() {
    gl_Position = CC_PMatrix * a_position;
    v_texCoord = a_texCoord;
    v_oneStepBack = a_texCoord - u_directionalTexelStep;
    v_twoStepsBack = a_texCoord - 2.0 * u_directionalTexelStep;
    v_threeStepsBack = a_texCoord - 3.0 * u_directionalTexelStep;
    v_fourStepsBack = a_texCoord - 4.0 * u_directionalTexelStep;
    v_oneStepForward = a_texCoord + u_directionalTexelStep;
    v_twoStepsForward = a_texCoord + 2.0 * u_directionalTexelStep;
    v_threeStepsForward = a_texCoord + 3.0 * u_directionalTexelStep;
    v_fourStepsForward = a_texCoord + 4.0 * u_directionalTexelStep;
}
)";

// Blends the nine positions from the vertex stage with weights that sum to 1. A white line one
// texel wide, crossed by one-texel steps, spreads to 0.18 on the line and 0.15, 0.12, 0.09 and
// 0.05 on the texels beside it. With a zero step all nine samples coincide and the picture is
// unchanged. No vertex colour is read, so tint and opacity carried there have no effect.
const char* const motionBlurFrag = R"(
#ifdef GL_ES
precision highp float;
#endif
varying vec2 v_texCoord;
varying vec2 v_oneStepBack;
varying vec2 v_twoStepsBack;
varying vec2 v_threeStepsBack;
varying vec2 v_fourStepsBack;
varying vec2 v_oneStepForward;
varying vec2 v_twoStepsForward;
varying vec2 v_threeStepsForward;
varying vec2 v_fourStepsForward;
void main() {
    vec4 sum = texture2D(CC_Texture0, v_texCoord) * 0.18;
    sum += (texture2D(CC_Texture0, v_oneStepBack) + texture2D(CC_Texture0, v_oneStepForward)) * 0.15;
    sum += (texture2D(CC_Texture0, v_twoStepsBack) + texture2D(CC_Texture0, v_twoStepsForward)) * 0.12;
    sum += (texture2D(CC_Texture0, v_threeStepsBack) + texture2D(CC_Texture0, v_threeStepsForward)) * 0.09;
    sum += (texture2D(CC_Texture0, v_fourStepsBack) + texture2D(CC_Texture0, v_fourStepsForward)) * 0.05;
    gl_FragColor = sum;
}
)";

// ---- sharpening, vignette, texture mixing ----------------------------------

const char* const sharpenVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
uniform float u_widthFactor;
uniform float u_heightFactor;
uniform float u_sharpness;
varying vec2 v_texCoord;
varying vec2 v_leftTexCoord;
varying vec2 v_rightTexCoord;
varying vec2 v_topTexCoord;
varying vec2 v_bottomTexCoord;
varying float v_centerMultiplier;
varying float v_edgeMultiplier;
void main() {
    gl_Position = CC_PMatrix * a_position;
    v_texCoord = a_texCoord;
    v_leftTexCoord = a_texCoord - vec2(u_widthFactor, 0.0);
    v_rightTexCoord = a_texCoord + vec2(u_widthFactor, 0.0);
    v_topTexCoord = a_texCoord + vec2(0.0, u_heightFactor);
    v_bottomTexCoord = a_texCoord - vec2(0.0, u_heightFactor);
    v_centerMultiplier = 1.0 + 4.0 * u_sharpness;
    v_edgeMultiplier = u_sharpness;
}
)";

// The alpha is the sample below's, as the game's look has it.
const char* const sharpenFrag = R"(
#ifdef GL_ES
precision highp float;
#endif
varying vec2 v_texCoord;
varying vec2 v_leftTexCoord;
varying vec2 v_rightTexCoord;
varying vec2 v_topTexCoord;
varying vec2 v_bottomTexCoord;
varying float v_centerMultiplier;
varying float v_edgeMultiplier;
void main() {
    vec3 centre = texture2D(CC_Texture0, v_texCoord).rgb;
    vec3 left = texture2D(CC_Texture0, v_leftTexCoord).rgb;
    vec3 right = texture2D(CC_Texture0, v_rightTexCoord).rgb;
    vec3 top = texture2D(CC_Texture0, v_topTexCoord).rgb;
    vec4 bottom = texture2D(CC_Texture0, v_bottomTexCoord);
    gl_FragColor = vec4(centre * v_centerMultiplier - (left + right + top + bottom.rgb) * v_edgeMultiplier,
                        bottom.a);
}
)";

// Darkens towards the window's edges (not the sprite's), then tones sepia.
const char* const vignetteFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec2 u_resolution;
void main() {
    vec4 t = texture2D(CC_Texture0, v_texCoord);
    vec2 p = gl_FragCoord.xy / u_resolution - vec2(0.5);
    p.x *= u_resolution.x / u_resolution.y;
    float u = clamp((0.75 - length(p)) / 0.45, 0.0, 1.0);
    float vignette = u * u * (3.0 - 2.0 * u);
    vec3 rgb = t.rgb * (0.5 + 0.5 * vignette);
    float grey = dot(rgb, vec3(0.299, 0.587, 0.144));
    vec3 sepia = grey * vec3(1.2, 1.0, 0.8);
    gl_FragColor = vec4(rgb + 0.75 * (sepia - rgb), 1.0);
}
)";

// Fades from the sprite's texel to u_texture1 by the mask's alpha, in all four channels: 0.8 and
// 0.4 at mask alpha 0.25 give 0.8 + 0.25 * -0.4 = 0.7. The three textures share one coordinate, so
// they are stretched over each other whatever their sizes. GL starts sampler uniforms at unit 0;
// while all three samplers read that unit, b equals a and the mask has no visible effect.
const char* const textureMixFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture1;
uniform sampler2D u_mask;
void main() {
    vec4 a = texture2D(CC_Texture0, v_texCoord);
    vec4 b = texture2D(u_texture1, v_texCoord);
    float m = texture2D(u_mask, v_texCoord).a;
    gl_FragColor = a + m * (b - a);
}
)";

} // namespace shaders
} // namespace extension
} // namespace engine
