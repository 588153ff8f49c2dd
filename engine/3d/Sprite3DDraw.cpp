// Drawing a 3D sprite: one command per visible mesh at the node's global Z,
// carrying what the frame knows (world transform, colour, bone palette,
// lights) to the moment the renderer runs it.

#include <GL/glew.h>

#include <memory>

#include "engine/2d/Scene.h"
#include "engine/3d/MeshLights.h"
#include "engine/3d/MeshPrograms.h"
#include "engine/3d/Sprite3D.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/BlendForTexture.h"
#include "engine/textures/Texture2D.h"

namespace engine {

namespace {

// What every mesh of one sprite shares in one frame.
struct Sprite3DFrame {
    // The transform handed to draw, kept so that the command does not ask the node again when it
    // runs.
    Mat4 world;
    // The node's displayed colour and opacity, scaled from 0..255 to 0..1.
    Color4F color;
    MeshLights lights;
    // Bone b starts at b * 16, so bone 2 begins at float 32. Empty when the sprite has no
    // skeleton.
    std::vector<float> palette; // 16 floats per bone
};

// Per-mesh state, copied into the command by value, so setters called on the sprite after draw do
// not alter a queued mesh.
struct MeshDrawSettings {
    BlendFunc blend;
    unsigned int cullFace = GL_BACK;
    bool cullFaceEnabled = true;
    bool depthWrite = true;
};

// The program must already be in use. The arrays are sent at their full length of kMaxMeshLights
// whatever the counts say, so the arrays in MeshLights need at least that many entries.
void setMeshLightUniforms(const MeshProgram& mp, const MeshLights& lights) {
    GLProgram* p = mp.program;
    p->setUniformLocationWith3f(mp.ambient, lights.ambient.x, lights.ambient.y, lights.ambient.z);
    p->setUniformLocationWith1i(mp.directionCount, lights.directionCount);
    p->setUniformLocationWith3fv(mp.directionDirection, lights.directionDirection, kMaxMeshLights);
    p->setUniformLocationWith3fv(mp.directionColor, lights.directionColor, kMaxMeshLights);
    p->setUniformLocationWith1i(mp.pointCount, lights.pointCount);
    p->setUniformLocationWith3fv(mp.pointPosition, lights.pointPosition, kMaxMeshLights);
    p->setUniformLocationWith3fv(mp.pointColor, lights.pointColor, kMaxMeshLights);
    p->setUniformLocationWith1fv(mp.pointRange, lights.pointRange, kMaxMeshLights);
    p->setUniformLocationWith1i(mp.spotCount, lights.spotCount);
    p->setUniformLocationWith3fv(mp.spotPosition, lights.spotPosition, kMaxMeshLights);
    p->setUniformLocationWith3fv(mp.spotDirection, lights.spotDirection, kMaxMeshLights);
    p->setUniformLocationWith3fv(mp.spotColor, lights.spotColor, kMaxMeshLights);
    p->setUniformLocationWith1fv(mp.spotRange, lights.spotRange, kMaxMeshLights);
    p->setUniformLocationWith1fv(mp.spotCosInner, lights.spotCosInner, kMaxMeshLights);
    p->setUniformLocationWith1fv(mp.spotCosOuter, lights.spotCosOuter, kMaxMeshLights);
}

// Leaves GL as 2D drawing expects it: no culling, depth as the director
// keeps it, no buffer bound, the mesh's extra attribute slots off.
void restoreAfterMesh() {
    glDisable(GL_CULL_FACE);
    // The depth mask also governs clearing: left off by a translucent mesh, it would make a later
    // depth clear do nothing.
    glDepthMask(GL_TRUE);
    if (Director::getInstance()->isDepthTest())
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    GL::enableVertexAttribs(0);
}

void drawSprite3DMesh(Mesh* mesh, const Sprite3DFrame& frame, const MeshDrawSettings& settings) {
    const bool skinned = mesh->isSkinned();
    const bool lit = frame.lights.lit && mesh->hasNormals();
    // Skinning and lighting choose the program. If there is none, the return comes before any GL
    // state is changed, so nothing has to be restored.
    const MeshProgram* mp = meshProgram(skinned, lit);
    if (!mp)
        return;
    GLProgram* program = mp->program;
    program->use();
    program->setUniformsForBuiltins(frame.world);
    Texture2D* texture = mesh->getTexture();
    const Color4F& diffuse = mesh->getDiffuseColor();
    Color4F color(diffuse.r * frame.color.r, diffuse.g * frame.color.g, diffuse.b * frame.color.b,
                  diffuse.a * frame.color.a);
    // Blending that takes the source as it is wants the colour premultiplied.
    if (settings.blend.src == GL_ONE) {
        // Half-transparent red (1, 0, 0, 0.5) becomes (0.5, 0, 0, 0.5).
        color.r *= color.a;
        color.g *= color.a;
        color.b *= color.a;
    }
    program->setUniformLocationWith4f(mp->color, color.r, color.g, color.b, color.a);
    program->setUniformLocationWith1f(mp->textured, texture ? 1.0f : 0.0f);
    // Without a texture, name 0 is bound and the textured uniform is 0, so the mesh does not pick
    // up the texture of an earlier draw.
    GL::bindTexture2D(texture ? texture->getName() : 0);
    if (skinned)
        program->setUniformLocationWithMatrix4fv(mp->palette, frame.palette.data(),
                                                 static_cast<unsigned int>(frame.palette.size() / 16));
    if (lit)
        setMeshLightUniforms(*mp, frame.lights);
    GL::blendFunc(settings.blend.src, settings.blend.dst);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // A translucent mesh normally tests depth without writing it, so that things behind it can
    // still be drawn later.
    glDepthMask(settings.depthWrite ? GL_TRUE : GL_FALSE);
    if (settings.cullFaceEnabled) {
        glEnable(GL_CULL_FACE);
        glCullFace(settings.cullFace);
    } else {
        glDisable(GL_CULL_FACE);
    }
    // The result is a bit mask of the attribute slots the mesh supplies. When it is zero nothing
    // is drawn, but the state set above is still restored.
    const unsigned int slots = mesh->bindForDrawing();
    if (slots) {
        // Slots the mesh lacks read one value for every vertex.
        if (!(slots & (1u << kMeshColor)))
            glVertexAttrib4f(kMeshColor, 1.0f, 1.0f, 1.0f, 1.0f);
        // With its array off, a slot takes the current attribute value, which may be left over
        // from other drawing, so it is set here.
        if (!(slots & (1u << kMeshTexCoord)))
            glVertexAttrib2f(kMeshTexCoord, 0.0f, 0.0f);
        mesh->drawTriangles();
        if (Renderer* renderer = Director::getInstance()->getRenderer()) {
            renderer->addDrawnBatches(1);
            renderer->addDrawnVertices(static_cast<ssize_t>(mesh->getIndices().size()));
        }
    }
    restoreAfterMesh();
}

} // namespace

void Sprite3D::refuseUnskinnableMeshes() {
    // Clears earlier verdicts and keeps one flag per mesh, at the same index as in _meshes.
    _meshRefused.assign(_meshes.size(), false);
    // Without a skeleton the count is 0, so a skinned mesh that names even bone 0 is refused.
    const int bones = _skeleton ? static_cast<int>(_skeleton->getBoneCount()) : 0;
    for (size_t i = 0; i < _meshes.size(); ++i) {
        const Mesh* mesh = _meshes.at(i);
        if (!mesh->isSkinned())
            continue;
        const int highest = mesh->getMaxBoneIndex();
        // Indices start at 0, so the highest must be below both limits: with 40 bones, index 39
        // passes and 40 is refused. The bad-index marker is tested on its own because it is not a
        // real bone number.
        if (highest == Mesh::kBadBoneIndex || highest >= bones || highest >= kMeshPaletteBones) {
            _meshRefused[i] = true;
            if (highest == Mesh::kBadBoneIndex)
                log("Sprite3D: mesh '%s' is not drawn: a bone index is not a whole number", mesh->getName().c_str());
            else
                log("Sprite3D: mesh '%s' is not drawn: it names bone %d, the model has %d and the palette holds %d",
                    mesh->getName().c_str(), highest, bones, kMeshPaletteBones);
        }
    }
}

void Sprite3D::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Node::draw(renderer, transform, flags);
    if (!renderer || _meshes.empty())
        return;
    // The loop below reads _meshRefused by mesh index, so the two sizes have to match first.
    if (_meshRefused.size() != _meshes.size())
        refuseUnskinnableMeshes();
    // One frame is shared by the commands of all meshes. Their lambdas hold it through the
    // shared_ptr, so it outlives this call and lasts until the last of them is gone.
    auto frame = std::make_shared<Sprite3DFrame>();
    frame->world = transform;
    frame->color = Color4F(_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f,
                           _displayedOpacity / 255.0f);
    if (Scene* scene = getScene())
        frame->lights = gatherMeshLights(scene->getLights(), _lightMask);
    if (_skeleton) {
        // Bones past the palette's capacity are left out; meshes that name them were refused
        // already.
        const auto bones = std::min<ssize_t>(_skeleton->getBoneCount(), kMeshPaletteBones);
        frame->palette.resize(static_cast<size_t>(bones) * 16);
        for (ssize_t b = 0; b < bones; ++b) {
            const Mat4 skin = _skeleton->getBoneByIndex(static_cast<unsigned int>(b))->getSkinMatrix();
            // The matrices are copied because the skeleton may be posed again before the renderer
            // runs the commands.
            std::copy(skin.m, skin.m + 16, frame->palette.begin() + b * 16);
        }
    }
    // Sized before the loop because the renderer is given pointers into this vector; growing it
    // later could move commands already queued. The same storage is used again at the next draw,
    // so the renderer must have finished with it by then, as it has when each camera's visit is
    // followed by a render.
    _meshCommands.resize(_meshes.size());
    for (size_t i = 0; i < _meshes.size(); ++i) {
        Mesh* mesh = _meshes.at(i);
        if (!mesh->isVisible() || _meshRefused[i] || mesh->getIndices().empty())
            continue;
        // Opacity 254 or a diffuse alpha of 0.99 is enough to make the mesh transparent, which
        // also stops its depth writes unless they are forced.
        const bool opaque = _displayedOpacity == 255 && mesh->getDiffuseColor().a >= 1.0f;
        MeshDrawSettings settings;
        // The mesh's blend function is adjusted to its texture here, and the result decides
        // whether drawSprite3DMesh premultiplies the colour.
        settings.blend = blendForTexture(mesh->getBlendFunc(), mesh->getTexture());
        settings.cullFace = _cullFace;
        settings.cullFaceEnabled = _cullFaceEnabled;
        settings.depthWrite = opaque || _forceDepthWrite;
        CustomCommand& command = _meshCommands[i];
        command.init(_globalZOrder, transform, flags);
        command.set3D(true);
        command.setTransparent(!opaque);
        // The mesh is captured as a plain pointer, so it has to stay alive until the command has
        // run; the frame and settings are held by the lambda itself.
        command.func = [mesh, frame, settings]() { drawSprite3DMesh(mesh, *frame, settings); };
        renderer->addCommand(&command);
    }
}

} // namespace engine
