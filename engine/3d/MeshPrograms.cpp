/*
 * Builds and hands out the shader programs for meshes. One pair of sources serves four variants,
 * chosen by defines put in front of the text. A request goes first to the program cache and, on a
 * miss, to a build whose result is cached under the variant's key. A table beside the cache keeps
 * the uniform locations and is refreshed when the cached program changes. The vertex shader blends
 * up to four palette matrices per vertex, dividing the weights by their sum, and leaves a vertex
 * with no weight unskinned.
 */
#include "engine/3d/MeshPrograms.h"

#include <string>

#include "engine/3d/MeshLights.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLStateCache.h"

namespace engine {

namespace {

// World space throughout: CC_MVMatrix is the node's world transform and
// CC_PMatrix the camera's view-projection.
const char* const kMeshVertexShader = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
attribute vec3 a_normal;
#ifdef SKINNED
attribute vec4 a_blendWeight;
attribute vec4 a_blendIndex;
uniform mat4 u_palette[PALETTE_BONES];
#endif
varying vec4 v_color;
varying vec2 v_texCoord;
varying vec3 v_worldPosition;
varying vec3 v_normal;
void main()
{
    vec4 position = a_position;
    vec3 normal = a_normal;
#ifdef SKINNED
    float total = dot(a_blendWeight, vec4(1.0));
    if (total > 0.0) {
        vec4 w = a_blendWeight / total;
        mat4 skin = u_palette[int(a_blendIndex.x)] * w.x + u_palette[int(a_blendIndex.y)] * w.y +
                    u_palette[int(a_blendIndex.z)] * w.z + u_palette[int(a_blendIndex.w)] * w.w;
        position = skin * position;
        normal = mat3(skin) * normal;
    }
#endif
    vec4 world = CC_MVMatrix * position;
    v_worldPosition = world.xyz;
    v_normal = mat3(CC_MVMatrix) * normal;
    v_color = a_color;
    v_texCoord = a_texCoord;
    gl_Position = CC_PMatrix * world;
}
)";

// With u_textured at 0 the texel is white, so the vertex colour and u_color show alone. Light
// directions point away from the light, hence their negation before comparing with the normal.
// Falloff at distance 5 with range 10 is 1 - 0.25 = 0.75. A spot with inner cosine 0.9 and outer
// 0.8 gives half strength at cosine 0.85, and the 0.0001 floor avoids dividing by zero when the
// two are equal. Normals are flipped on back faces so both sides take light, and lighting leaves
// alpha alone.
const char* const kMeshFragmentShader = R"(
uniform vec4 u_color;
uniform float u_textured;
varying vec4 v_color;
varying vec2 v_texCoord;
varying vec3 v_worldPosition;
varying vec3 v_normal;
#ifdef LIT
uniform vec3 u_ambient;
uniform int u_directionCount;
uniform vec3 u_directionDirection[MAX_LIGHTS];
uniform vec3 u_directionColor[MAX_LIGHTS];
uniform int u_pointCount;
uniform vec3 u_pointPosition[MAX_LIGHTS];
uniform vec3 u_pointColor[MAX_LIGHTS];
uniform float u_pointRange[MAX_LIGHTS];
uniform int u_spotCount;
uniform vec3 u_spotPosition[MAX_LIGHTS];
uniform vec3 u_spotDirection[MAX_LIGHTS];
uniform vec3 u_spotColor[MAX_LIGHTS];
uniform float u_spotRange[MAX_LIGHTS];
uniform float u_spotCosInner[MAX_LIGHTS];
uniform float u_spotCosOuter[MAX_LIGHTS];

// 1 at the light, 0 at its range and beyond, falling with the square of the distance.
float falloff(vec3 toLight, float range)
{
    if (range <= 0.0)
        return 0.0;
    vec3 scaled = toLight / range;
    return clamp(1.0 - dot(scaled, scaled), 0.0, 1.0);
}

vec3 lighting(vec3 normal)
{
    vec3 sum = u_ambient;
    for (int i = 0; i < MAX_LIGHTS; ++i) {
        if (i >= u_directionCount)
            break;
        sum += max(dot(normal, -u_directionDirection[i]), 0.0) * u_directionColor[i];
    }
    for (int i = 0; i < MAX_LIGHTS; ++i) {
        if (i >= u_pointCount)
            break;
        vec3 toLight = u_pointPosition[i] - v_worldPosition;
        float diffuse = max(dot(normal, normalize(toLight)), 0.0);
        sum += diffuse * falloff(toLight, u_pointRange[i]) * u_pointColor[i];
    }
    for (int i = 0; i < MAX_LIGHTS; ++i) {
        if (i >= u_spotCount)
            break;
        vec3 toLight = u_spotPosition[i] - v_worldPosition;
        vec3 lightDirection = normalize(toLight);
        float diffuse = max(dot(normal, lightDirection), 0.0);
        float cosAngle = dot(-lightDirection, u_spotDirection[i]);
        float width = max(u_spotCosInner[i] - u_spotCosOuter[i], 0.0001);
        float cone = clamp((cosAngle - u_spotCosOuter[i]) / width, 0.0, 1.0);
        sum += diffuse * cone * falloff(toLight, u_spotRange[i]) * u_spotColor[i];
    }
    return sum;
}
#endif
void main()
{
    vec4 texel = mix(vec4(1.0), texture2D(CC_Texture0, v_texCoord), u_textured);
    vec4 color = texel * v_color * u_color;
#ifdef LIT
    vec3 normal = normalize(v_normal);
    if (!gl_FrontFacing)
        normal = -normal;
    color.rgb *= lighting(normal);
#endif
    gl_FragColor = color;
}
)";

// Indexed by the variant number worked out in meshProgram. An entry holds a plain pointer, with no
// reference of its own to the program.
MeshProgram g_meshPrograms[4];
// A variant that did not build is not tried again (its reason was logged once).
bool g_meshProgramFailed[4] = {};

// The four variants must get different keys, or one would be handed out for another.
std::string meshProgramKey(bool skinned, bool lit) {
    return std::string("varnokt.mesh") + (skinned ? ".skinned" : "") + (lit ? ".lit" : "");
}

GLProgram* buildMeshProgram(bool skinned, bool lit) {
    // The version line has to come first in GLSL. The array sizes are written from the C++
    // constants, so changing a constant changes the shaders along with it.
    std::string defines = "#version 120\n#define PALETTE_BONES " + std::to_string(kMeshPaletteBones) +
                          "\n#define MAX_LIGHTS " + std::to_string(kMaxMeshLights) + "\n";
    if (skinned)
        defines += "#define SKINNED 1\n";
    if (lit)
        defines += "#define LIT 1\n";
    const std::string vertex = defines + kMeshVertexShader;
    const std::string fragment = defines + kMeshFragmentShader;
    auto* program = new GLProgram();
    if (!program->initWithByteArrays(vertex.c_str(), fragment.c_str())) {
        program->release();
        return nullptr;
    }
    // Attribute locations take effect at link time, so they are bound before link. Slots 4 and 5
    // must match kMeshBlendWeight and kMeshBlendIndex, where Mesh::bindForDrawing points the
    // skinning data.
    program->bindAttribLocation(GLProgram::ATTRIBUTE_NAME_NORMAL, GLProgram::VERTEX_ATTRIB_NORMAL);
    program->bindAttribLocation("a_blendWeight", 4);
    program->bindAttribLocation("a_blendIndex", 5);
    if (!program->link()) {
        program->release();
        return nullptr;
    }
    // Comes after the link because uniform locations exist only in a linked program.
    program->updateUniforms();
    program->autorelease();
    return program;
}

void findMeshUniforms(MeshProgram& entry) {
    GLProgram* p = entry.program;
    // A variant lacks some of these names, such as u_palette when not skinned. GL reports a
    // missing uniform as -1 and ignores values set at that location.
    auto at = [p](const char* name) { return p->getUniformLocationForName(name); };
    entry.color = at("u_color");
    entry.textured = at("u_textured");
    entry.palette = at("u_palette");
    entry.ambient = at("u_ambient");
    entry.directionCount = at("u_directionCount");
    entry.directionDirection = at("u_directionDirection");
    entry.directionColor = at("u_directionColor");
    entry.pointCount = at("u_pointCount");
    entry.pointPosition = at("u_pointPosition");
    entry.pointColor = at("u_pointColor");
    entry.pointRange = at("u_pointRange");
    entry.spotCount = at("u_spotCount");
    entry.spotPosition = at("u_spotPosition");
    entry.spotDirection = at("u_spotDirection");
    entry.spotColor = at("u_spotColor");
    entry.spotRange = at("u_spotRange");
    entry.spotCosInner = at("u_spotCosInner");
    entry.spotCosOuter = at("u_spotCosOuter");
}

} // namespace

const MeshProgram* meshProgram(bool skinned, bool lit) {
    // Tested before anything is built, so a missing context does not mark the variant as failed
    // and a later call can still succeed.
    if (!GL::isContextAvailable())
        return nullptr;
    // Skinned is bit 1 and lit is bit 0: 0 is plain, 1 lit, 2 skinned, 3 both.
    const int variant = (skinned ? 2 : 0) + (lit ? 1 : 0);
    if (g_meshProgramFailed[variant])
        return nullptr;
    GLProgramCache* cache = GLProgramCache::getInstance();
    const std::string key = meshProgramKey(skinned, lit);
    GLProgram* program = cache->getGLProgram(key);
    if (!program) {
        program = buildMeshProgram(skinned, lit);
        if (!program) {
            g_meshProgramFailed[variant] = true;
            return nullptr;
        }
        cache->addGLProgram(program, key);
    }
    MeshProgram& entry = g_meshPrograms[variant];
    // Uniform locations belong to one linked GL program, so they are looked up again when the
    // cache returns another object or the same object carries a new GL name.
    if (entry.program != program || entry.glName != program->getProgram()) {
        entry = MeshProgram();
        entry.program = program;
        entry.glName = program->getProgram();
        findMeshUniforms(entry);
    }
    // Points into the static table: the address stays valid, but a later call for the same variant
    // may refill the entry.
    return &entry;
}

} // namespace engine
