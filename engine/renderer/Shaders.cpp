/*
 * GLSL sources as plain strings, in pairs of a vertex and a fragment shader that must agree on the
 * names and types of their varyings. CC_MVPMatrix, CC_PMatrix and CC_Texture0 are used without
 * being declared, so their declarations have to be put in front of the text before it compiles.
 * Vertex shaders with CC_MVPMatrix take positions in the node's own space, those with CC_PMatrix
 * take them already transformed. Some names are aliases that share another shader's text, so an
 * edit there changes both.
 */
#include "engine/renderer/Shaders.h"

namespace engine {

const char* ccPositionTextureColor_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main() {
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// Vertices arrive already in world space: only the projection remains.
const char* ccPositionTextureColor_noMVP_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main() {
    gl_Position = CC_PMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// All four channels are multiplied, but alpha doesn't dim rgb: a white texel under (1, 1, 1, 0.5)
// stays (1, 1, 1, 0.5), so vertex colours and blend function must agree on premultiplied alpha.
const char* ccPositionTextureColor_frag = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = v_fragmentColor * texture2D(CC_Texture0, v_texCoord);
}
)";

// The texel's alpha is tested before the tint, so fading the vertex colour never changes which
// pixels are dropped. Dropped pixels write no depth or stencil either. The test includes equality:
// a threshold of 0 still drops fully transparent texels.
const char* ccPositionTextureColorAlphaTest_frag = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform float CC_alpha_value;
void main() {
    vec4 texColor = texture2D(CC_Texture0, v_texCoord);
    if (texColor.a <= CC_alpha_value)
        discard;
    gl_FragColor = texColor * v_fragmentColor;
}
)";

const char* ccPositionColor_vert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
varying vec4 v_fragmentColor;
void main() {
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

// Batches with differing transforms can share this, as the model-view is already in the positions;
// local positions would lose their transform.
const char* ccPositionColor_noMVP_vert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
varying vec4 v_fragmentColor;
void main() {
    gl_Position = CC_PMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

const char* ccPositionColor_frag = R"(
varying vec4 v_fragmentColor;
void main() {
    gl_FragColor = v_fragmentColor;
}
)";

const char* ccPositionTexture_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
varying vec2 v_texCoord;
void main() {
    gl_Position = CC_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

const char* ccPositionTexture_frag = R"(
varying vec2 v_texCoord;
void main() {
    gl_FragColor = texture2D(CC_Texture0, v_texCoord);
}
)";

// Copies the pointer, so it has to stay below the string it names to be initialised after it.
const char* ccPositionTexture_uColor_vert = ccPositionTexture_vert;

// The tint is one value for the whole draw call, so a new colour needs a new call. Uniforms start
// at zero after linking: until u_color is set, the output is all zero.
const char* ccPositionTexture_uColor_frag = R"(
uniform vec4 u_color;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = texture2D(CC_Texture0, v_texCoord) * u_color;
}
)";

const char* ccPositionTextureA8Color_vert = ccPositionTextureColor_vert;

// Alpha-only textures (glyphs): the colour comes from the vertices.
const char* ccPositionTextureA8Color_frag = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * texture2D(CC_Texture0, v_texCoord).a);
}
)";

// The uniform colour goes out through v_fragmentColor so that the plain colour fragment shader can
// serve here too. gl_PointSize matters only when points are drawn.
const char* ccPosition_uColor_vert = R"(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;
varying vec4 v_fragmentColor;
void main() {
    gl_Position = CC_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
}
)";

const char* ccPosition_uColor_frag = ccPositionColor_frag;

// Draw-node geometry: the texture coordinate carries the distance from the
// shape's edge, which fades the last pixel for smooth outlines.
const char* ccPositionColorLengthTexture_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying vec4 v_color;
varying vec2 v_texcoord;
void main() {
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texcoord = a_texCoord;
    gl_Position = CC_MVPMatrix * a_position;
}
)";

// An edge of exactly 0 is solid fill. Otherwise the distance left to 1 is measured in pixels
// through fwidth: edge 0.95 changing by 0.1 a pixel gives 0.05 / 0.1, half cover. The 0.0001 keeps
// a constant edge from dividing by zero. The colour arrives premultiplied, so scaling all four
// channels keeps it so.
const char* ccPositionColorLengthTexture_frag = R"(
varying vec4 v_color;
varying vec2 v_texcoord;
void main() {
    float edge = length(v_texcoord);
    if (edge == 0.0) {
        gl_FragColor = v_color;
    } else {
        gl_FragColor = v_color * clamp((1.0 - edge) / max(fwidth(edge), 0.0001), 0.0, 1.0);
    }
}
)";

// Label quads must therefore arrive in world space. Of the two label fragment shaders below, the
// normal one tints with the whole vertex colour, the outline one uses only its alpha.
const char* ccLabel_vert = ccPositionTextureColor_noMVP_vert;

// Glyph atlases keep coverage in alpha; u_textColor tints it.
const char* ccLabelNormal_frag = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_textColor;
void main() {
    float coverage = texture2D(CC_Texture0, v_texCoord).a;
    vec4 color = v_fragmentColor * u_textColor;
    gl_FragColor = vec4(color.rgb * color.a * coverage, color.a * coverage);
}
)";

// Outline atlases: red is the glyph's coverage, green the outline's.
const char* ccLabelOutline_frag = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_effectColor;
uniform vec4 u_textColor;
void main() {
    vec4 sample = texture2D(CC_Texture0, v_texCoord);
    float fill = sample.r;
    float outline = sample.g;
    vec4 text = u_textColor * fill;
    float rest = (1.0 - fill) * outline;
    vec4 color = vec4(text.rgb * text.a + u_effectColor.rgb * u_effectColor.a * rest, text.a + u_effectColor.a * rest);
    gl_FragColor = color * v_fragmentColor.a;
}
)";

} // namespace engine
