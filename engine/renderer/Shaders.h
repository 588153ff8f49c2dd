/*
 * Gives the rest of the renderer a name for each built-in shader source: the declarations are
 * external, so including this header adds no shader text and the strings are defined once
 * elsewhere.
 */
#pragma once

// The engine's built-in shader sources (GLSL 1.20 with the program prelude).
namespace engine {

// The characters are const but the pointers are not, so the text cannot be edited through them.
extern const char* ccPositionTextureColor_vert;
extern const char* ccPositionTextureColor_noMVP_vert;
extern const char* ccPositionTextureColor_frag;
extern const char* ccPositionTextureColorAlphaTest_frag;
extern const char* ccPositionColor_vert;
extern const char* ccPositionColor_noMVP_vert;
extern const char* ccPositionColor_frag;
extern const char* ccPositionTexture_vert;
extern const char* ccPositionTexture_frag;
extern const char* ccPositionTexture_uColor_vert;
extern const char* ccPositionTexture_uColor_frag;
extern const char* ccPositionTextureA8Color_vert;
extern const char* ccPositionTextureA8Color_frag;
extern const char* ccPosition_uColor_vert;
extern const char* ccPosition_uColor_frag;
extern const char* ccPositionColorLengthTexture_vert;
extern const char* ccPositionColorLengthTexture_frag;
extern const char* ccLabel_vert;
extern const char* ccLabelNormal_frag;
extern const char* ccLabelOutline_frag;

} // namespace engine
