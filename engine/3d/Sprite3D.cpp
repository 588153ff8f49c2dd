/*
 * Turns parsed models into nodes with meshes and a skeleton, and keeps that skeleton posed. Models
 * come from a shared cache keyed by path, so a second sprite of the same file need not parse it
 * again. On a visit the registered animations put samples on the bones, the bone matrices are
 * rebuilt, and then the attached nodes read them. The sprite holds references to its skeleton and
 * attached nodes until its destructor, while animations are plain pointers that have to be
 * unregistered.
 */
#include "engine/3d/Sprite3D.h"

#include <algorithm>

#include "engine/3d/Animate3D.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/textures/TextureCache.h"

namespace engine {

Sprite3D* Sprite3D::create() {
    auto* sprite = new Sprite3D();
    sprite->autorelease();
    return sprite;
}

Sprite3D* Sprite3D::create(const std::string& modelPath) {
    auto model = Sprite3DCache::getInstance()->getModelData(modelPath);
    if (!model)
        return nullptr;
    auto* sprite = new Sprite3D();
    sprite->initWithModel(model);
    sprite->autorelease();
    return sprite;
}

Sprite3D* Sprite3D::create(const std::string& modelPath, const std::string& texturePath) {
    auto* sprite = create(modelPath);
    if (sprite)
        sprite->setTexture(texturePath);
    return sprite;
}

void Sprite3D::createAsync(const std::string& modelPath, const std::function<void(Sprite3D*, void*)>& callback,
                           void* param) {
    createAsync(modelPath, "", callback, param);
}

void Sprite3D::createAsync(const std::string& modelPath, const std::string& texturePath,
                           const std::function<void(Sprite3D*, void*)>& callback, void* param) {
    // Models are small and read from local files: the read happens on the
    // main thread at the next frame, so the callback never runs inside this call.
    Director::getInstance()->getScheduler()->performFunctionInMainThread([=]() {
        // The paths and the callback were captured by value, since the caller's own may be gone by
        // now. What param points to is not copied and must live until this runs. Without a texture
        // path the meshes keep the textures named by the model.
        Sprite3D* sprite = texturePath.empty() ? create(modelPath) : create(modelPath, texturePath);
        if (callback)
            callback(sprite, param);
    });
}

Sprite3D::~Sprite3D() {
    // The list does not own the animations and they may outlive the sprite, so they are told that
    // it is going.
    for (auto* animate : _animates)
        animate->forgetSprite();
    for (auto& entry : _attachments)
        entry.second->release();
    if (_skeleton)
        _skeleton->release();
}

bool Sprite3D::initWithModel(const std::shared_ptr<const ModelData>& model) {
    for (const auto& data : model->meshes) {
        _meshes.pushBack(Mesh::create(data));
    }
    if (!model->bones.empty()) {
        _skeleton = Skeleton3D::create();
        _skeleton->retain();
        for (const auto& data : model->bones) {
            auto* bone = Bone3D::create(data.name);
            bone->setRestPose(data.rest);
            bone->setInverseBindPose(data.inverseBindPose);
            _skeleton->addBone(bone, data.parent);
        }
        // Runs after the last addBone, so the matrices cover the whole hierarchy.
        _skeleton->updateBoneMatrix();
    }
    // Checks the meshes' bone indices against the bone count, so both must be built by now.
    refuseUnskinnableMeshes();
    return true;
}

Mesh* Sprite3D::getMeshByIndex(int index) const {
    return index >= 0 && static_cast<size_t>(index) < _meshes.size() ? _meshes.at(static_cast<size_t>(index)) : nullptr;
}

Mesh* Sprite3D::getMeshByName(const std::string& name) const {
    for (auto* mesh : _meshes)
        if (mesh->getName() == name)
            return mesh;
    return nullptr;
}

void Sprite3D::setTexture(Texture2D* texture) {
    for (auto* mesh : _meshes)
        mesh->setTexture(texture);
}

void Sprite3D::setTexture(const std::string& file) {
    setTexture(Director::getInstance()->getTextureCache()->addImage(file));
}

AttachNode* Sprite3D::getAttachNode(const std::string& boneName) {
    auto it = _attachments.find(boneName);
    if (it != _attachments.end())
        return it->second;
    Bone3D* bone = _skeleton ? _skeleton->getBoneByName(boneName) : nullptr;
    if (!bone)
        return nullptr;
    auto* node = AttachNode::create(bone);
    // This reference belongs to the map. It keeps the stored pointer valid even if other code
    // takes the node off the sprite.
    node->retain();
    addChild(node);
    _attachments[boneName] = node;
    return node;
}

void Sprite3D::removeAttachNode(const std::string& boneName) {
    auto it = _attachments.find(boneName);
    if (it == _attachments.end())
        return;
    // The map's reference keeps the node alive while it leaves its parent, so the release comes
    // second.
    it->second->removeFromParent();
    it->second->release();
    _attachments.erase(it);
}

void Sprite3D::removeAllAttachNode() {
    // The name passed is the key inside the entry being erased, so removeAttachNode must not read
    // boneName after its erase.
    while (!_attachments.empty())
        removeAttachNode(_attachments.begin()->first);
}

AABB& Sprite3D::getAABB() {
    // Rebuilt from empty on each call. If no mesh has a box, the result stays empty and is not
    // transformed.
    AABB model;
    for (auto* mesh : _meshes)
        if (!mesh->getAABB().isEmpty())
            model.merge(mesh->getAABB());
    if (!model.isEmpty())
        model.transform(getNodeToWorldTransform());
    _aabb = model;
    return _aabb;
}

void Sprite3D::setBlendFunc(const BlendFunc& blendFunc) {
    _blend = blendFunc;
    // Drawing takes the blend function from the meshes, so storing it in _blend alone would change
    // nothing on screen.
    for (auto* mesh : _meshes)
        mesh->setBlendFunc(blendFunc);
}

void Sprite3D::addAnimate(Animate3D* animate) {
    if (std::find(_animates.begin(), _animates.end(), animate) == _animates.end())
        _animates.push_back(animate);
}

bool Sprite3D::replaceAnimatesWith(Animate3D* animate) {
    bool replaced = false;
    // The others are faded, not erased here, so old and new can blend. With A registered, starting
    // B returns true; starting A again returns false and adds no second entry.
    for (auto* other : _animates) {
        if (other != animate) {
            other->fadeOut();
            replaced = true;
        }
    }
    addAnimate(animate);
    return replaced;
}

void Sprite3D::removeAnimate(Animate3D* animate) {
    _animates.erase(std::remove(_animates.begin(), _animates.end(), animate), _animates.end());
}

void Sprite3D::updateSkeletonPose() {
    if (!_skeleton)
        return;
    // Old samples go first, or they would mix with this pass's. The matrices come last because
    // they are computed from the new samples.
    for (ssize_t i = 0; i < _skeleton->getBoneCount(); ++i)
        _skeleton->getBoneByIndex(static_cast<unsigned int>(i))->clearAnimationSamples();
    for (auto* animate : _animates)
        animate->addSamplesTo(_skeleton);
    _skeleton->updateBoneMatrix();
}

void Sprite3D::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Must precede Node::visit: attached nodes take their transform from the bones, and draw
    // copies the skin matrices.
    updateSkeletonPose();
    Node::visit(renderer, parentTransform, parentFlags);
}

AttachNode* AttachNode::create(Bone3D* bone) {
    auto* node = new AttachNode();
    node->_bone = bone;
    if (bone)
        bone->retain();
    node->autorelease();
    return node;
}

AttachNode::~AttachNode() {
    if (_bone)
        _bone->release();
}

const Mat4& AttachNode::getNodeToParentTransform() const {
    // The node's own transform is applied within the bone's space, so an offset set on the node
    // moves with the bone. The product is recomputed on each call and kept in a member because a
    // reference is returned; the next call overwrites it.
    _boneTransform = _bone ? _bone->getWorldMat() * Node::getNodeToParentTransform() : Node::getNodeToParentTransform();
    return _boneTransform;
}

namespace {
Sprite3DCache* g_sprite3DCache = nullptr;
}

Sprite3DCache* Sprite3DCache::getInstance() {
    if (!g_sprite3DCache)
        g_sprite3DCache = new Sprite3DCache();
    return g_sprite3DCache;
}

void Sprite3DCache::destroyInstance() {
    delete g_sprite3DCache;
    g_sprite3DCache = nullptr;
}

std::shared_ptr<const ModelData> Sprite3DCache::getModelData(const std::string& path) {
    auto it = _models.find(path);
    if (it != _models.end())
        return it->second;
    auto model = loadModelData(path);
    // A failed load is not stored, so the next request for that path tries again.
    if (model)
        _models[path] = model;
    return model;
}

// Drops the cache's reference only; a model still held elsewhere through its shared_ptr lives on.
// The next request loads the path anew.
void Sprite3DCache::removeSprite3DData(const std::string& path) { _models.erase(path); }

void Sprite3DCache::removeAllSprite3DData() { _models.clear(); }

} // namespace engine
