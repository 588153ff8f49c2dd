// 3D particles drawn as quads facing the camera that draws them, farthest
// first so that blending composes them back to front, in one quad command.

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "engine/2d/Scene.h"
#include "engine/3d/Camera.h"
#include "engine/base/Director.h"
#include "engine/extension/ParticleSystem3D.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/Image.h"
#include "engine/textures/BlendForTexture.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {

// A round dot with a soft edge, made once into the texture cache.
Texture2D* particle3DDotTexture() {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    const std::string key = "/varnokt/particle3d-dot";
    // The lookup and the addImage below must use the same key, or the dot would be built again on
    // every draw.
    if (Texture2D* made = cache->getTextureForKey(key))
        return made;
    constexpr int side = 16;
    std::vector<unsigned char> rgba(side * side * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Maps pixel centres to -1 to 1 across the image: column 0 gives -0.9375 and column 8
            // gives 0.0625.
            const float dx = (x + 0.5f) / side * 2 - 1, dy = (y + 0.5f) / side * 2 - 1;
            // Opaque out to radius 0.75, then fading evenly to nothing at 1; radius 0.875 gives
            // one half.
            const float alpha = std::max(0.0f, std::min(1.0f, (1.0f - std::sqrt(dx * dx + dy * dy)) * 4.0f));
            unsigned char* p = &rgba[static_cast<size_t>(y * side + x) * 4];
            // White, so the vertex colour alone decides the tint.
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<unsigned char>(alpha * 255.0f + 0.5f);
        }
    auto* image = new Image();
    image->initWithRawData(rgba.data(), rgba.size(), side, side, 8);
    Texture2D* texture = cache->addImage(image, key);
    image->release();
    return texture;
}

// The world transform of the camera drawing now (else the running scene's
// default camera), whose axes the quads take.
Mat4 particle3DCameraWorld() {
    Camera* camera = Camera::getVisitingCamera();
    if (!camera)
        if (Scene* scene = Director::getInstance()->getRunningScene())
            camera = scene->getDefaultCamera();
    return camera ? camera->getNodeToWorldTransform() : Mat4();
}

// Clamped before the cast, since a value above 255 would wrap round in a byte. One half becomes
// 128.
uint8_t particle3DByte(float unit) {
    return static_cast<uint8_t>(std::lround(std::max(0.0f, std::min(1.0f, unit)) * 255.0f));
}

} // namespace

// Computes the corners in world space on the CPU. The renderer is handed pointers to commands that
// are members, so they outlive this call.
void ParticleSystem3D::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Node::draw(renderer, transform, flags);
    const auto& particles = _particlePool.getActiveDataList();
    if (!renderer || particles.empty())
        return;
    Texture2D* texture = _texture ? _texture : particle3DDotTexture();
    GLProgramState* state = programStateOrDefault(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    if (!texture || !state)
        return;
    const Mat4 camera = particle3DCameraWorld();
    // The first three columns of the camera's world matrix are its axes. Right and up are
    // normalized so that a scaled camera does not resize the particles; back only serves for
    // sorting, where its length does not matter.
    Vec3 right(camera.m[0], camera.m[1], camera.m[2]), up(camera.m[4], camera.m[5], camera.m[6]),
        back(camera.m[8], camera.m[9], camera.m[10]);
    right.normalize();
    up.normalize();
    // Particles kept local follow the system's transform; the others are in the world.
    struct Placed {
        Vec3 centre;
        float depth;
        const Particle3D* particle;
    };
    std::vector<Placed> placed;
    placed.reserve(particles.size());
    for (const Particle3D* p : particles) {
        Vec3 centre = p->position;
        if (_keepLocal)
            transform.transformPoint(&centre);
        // The depth grows towards the camera, which looks along minus back. Its own position is
        // left out, as that would shift every depth equally: with back on +z, a particle at z = -5
        // is drawn before one at z = 2.
        placed.push_back(Placed{centre, centre.dot(back), p});
    }
    // Stable, so particles at equal depth keep their order and do not flicker between frames.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.depth < b.depth; });
    const BlendFunc blend = blendForTexture(_blendFunc, texture);
    // A source factor of GL_ONE does not multiply by alpha, so the colour has to carry it already:
    // full red at alpha 0.5 is stored as 128 instead of 255. This is judged by the blend adjusted
    // to the texture, which is the one drawn with.
    const bool premultiply = blend.src == GL_ONE;
    const float opacity = _displayedOpacity / 255.0f;
    _quads.resize(placed.size());
    for (size_t i = 0; i < placed.size(); ++i) {
        const Particle3D& p = *placed[i].particle;
        // Half the side each way from the centre: a size of 8 puts the edges 4 units out.
        const Vec3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
        const float alpha = p.color.a * opacity;
        const float k = premultiply ? alpha : 1.0f;
        const Color4B color(particle3DByte(p.color.r * _displayedColor.r / 255.0f * k),
                            particle3DByte(p.color.g * _displayedColor.g / 255.0f * k),
                            particle3DByte(p.color.b * _displayedColor.b / 255.0f * k), particle3DByte(alpha));
        V3F_C4B_T2F_Quad& quad = _quads[i];
        const Vec3& c = placed[i].centre;
        quad.tl = V3F_C4B_T2F{c - r + u, color, Tex2F{0, 0}};
        quad.bl = V3F_C4B_T2F{c - r - u, color, Tex2F{0, 1}};
        quad.tr = V3F_C4B_T2F{c + r + u, color, Tex2F{1, 0}};
        quad.br = V3F_C4B_T2F{c + r - u, color, Tex2F{1, 1}};
    }
    // The identity matrix is passed because the corners are already in the world; the node's
    // transform would move them a second time.
    _quadCommand.init(_globalZOrder, texture->getName(), state, blend, _quads.data(),
                      static_cast<ssize_t>(_quads.size()), Mat4::IDENTITY, flags);
    _depthOnCommand.init(_globalZOrder);
    _depthOnCommand.func = [] {
        // With depth writes off, the clear corners of a quad cannot hide things drawn behind it
        // later.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
    };
    _depthOffCommand.init(_globalZOrder);
    _depthOffCommand.func = [] {
        // Writes must come back on for later drawing, and because glClear skips the depth buffer
        // while they are off. The test itself returns to the director's setting.
        glDepthMask(GL_TRUE);
        if (!Director::getInstance()->isDepthTest())
            glDisable(GL_DEPTH_TEST);
    };
    // The quads must go between the two depth commands, which set the state for them and then
    // restore it.
    renderer->addCommand(&_depthOnCommand);
    renderer->addCommand(&_quadCommand);
    renderer->addCommand(&_depthOffCommand);
}

} // namespace engine
