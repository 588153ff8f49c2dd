#pragma once

// A node showing a 3D model: its meshes, its skeleton (posed each frame by
// the Animate3D actions running on it) and nodes attached to bones. Each
// visible mesh is drawn as a command at the node's global Z, depth tested,
// skinned on the GPU from the skeleton's palette, lit by the scene's lights
// in its light mask when it has normals.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/2d/Node.h"
#include "engine/2d/Protocols.h"
#include "engine/3d/Bone3D.h"
#include "engine/3d/Mesh.h"
#include "engine/renderer/RenderCommand.h"

namespace engine {

class Animate3D;
class AttachNode;

class Sprite3D : public Node, public BlendProtocol {
public:
    static Sprite3D* create();
    // Nil (with a log line) when the model cannot be read.
    static Sprite3D* create(const std::string& modelPath);
    static Sprite3D* create(const std::string& modelPath, const std::string& texturePath);
    // Reads the model at a later frame and hands the sprite (null when the
    // model cannot be read) to the callback on the main thread; never during
    // the call itself.
    static void createAsync(const std::string& modelPath, const std::function<void(Sprite3D*, void*)>& callback,
                            void* param);
    static void createAsync(const std::string& modelPath, const std::string& texturePath,
                            const std::function<void(Sprite3D*, void*)>& callback, void* param);
    ~Sprite3D() override;

    bool initWithModel(const std::shared_ptr<const ModelData>& model);

    ssize_t getMeshCount() const { return static_cast<ssize_t>(_meshes.size()); }
    Mesh* getMesh() const { return _meshes.empty() ? nullptr : _meshes.at(0); }
    Mesh* getMeshByIndex(int index) const;
    Mesh* getMeshByName(const std::string& name) const;
    Skeleton3D* getSkeleton() const { return _skeleton; }
    void setTexture(Texture2D* texture);
    void setTexture(const std::string& file);

    // The node that follows the named bone (made on first use); null for an unknown bone.
    AttachNode* getAttachNode(const std::string& boneName);
    void removeAttachNode(const std::string& boneName);
    void removeAllAttachNode();

    // The model's box in world space, brought up to date on each call; the
    // sprite's own box, so its address stays valid as long as the sprite.
    AABB& getAABB();

    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override { return _blend; }
    void setLightMask(unsigned int mask) { _lightMask = mask; }
    unsigned int getLightMask() const { return _lightMask; }
    void setCullFace(unsigned int face) { _cullFace = face; }
    unsigned int getCullFace() const { return _cullFace; }
    void setCullFaceEnabled(bool enabled) { _cullFaceEnabled = enabled; }
    bool isCullFaceEnabled() const { return _cullFaceEnabled; }
    void setForceDepthWrite(bool value) { _forceDepthWrite = value; }
    bool isForceDepthWrite() const { return _forceDepthWrite; }

    // Animate3D actions register while they run; the skeleton's pose is
    // blended from them, weighted, whenever it is asked for.
    void addAnimate(Animate3D* animate);
    // Registers a starting animation and fades out the others; true when there were any.
    bool replaceAnimatesWith(Animate3D* animate);
    void removeAnimate(Animate3D* animate);
    void updateSkeletonPose();

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

private:
    // Skinned meshes whose bones the palette cannot hold are left undrawn (logged once).
    void refuseUnskinnableMeshes();

    Vector<Mesh*> _meshes;
    Skeleton3D* _skeleton = nullptr;
    std::map<std::string, AttachNode*> _attachments;
    std::vector<Animate3D*> _animates; // weak: each unregisters when it stops or dies
    AABB _aabb;
    BlendFunc _blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    unsigned int _lightMask = 0xffffffffu;
    unsigned int _cullFace = 0x0405; // GL_BACK
    bool _cullFaceEnabled = true;
    bool _forceDepthWrite = false;
    std::vector<bool> _meshRefused;
    std::vector<CustomCommand> _meshCommands;
};

// Bones' nodes: a child of the sprite whose transform is the bone's.
class AttachNode : public Node {
public:
    static AttachNode* create(Bone3D* bone);
    ~AttachNode() override;
    Bone3D* getBone() const { return _bone; }
    const Mat4& getNodeToParentTransform() const override;

private:
    Bone3D* _bone = nullptr;
    mutable Mat4 _boneTransform;
};

// Parsed models by path, so a model read once is not read again.
class Sprite3DCache {
public:
    static Sprite3DCache* getInstance();
    static void destroyInstance();
    std::shared_ptr<const ModelData> getModelData(const std::string& path);
    void removeSprite3DData(const std::string& path);
    void removeAllSprite3DData();

private:
    std::map<std::string, std::shared_ptr<const ModelData>> _models;
};

} // namespace engine
