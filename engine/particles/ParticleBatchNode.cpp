/*
 * Groups particle systems that share a texture, so that draw can send them as one command. Adding
 * a system points it back at this node, and removing it or destroying the node clears that
 * pointer, since a system may be held elsewhere and outlive the batch. Single adds, inserts and
 * removals end in renumber, which gives each system its first slot in one common numbering.
 * disableParticle takes slots of that numbering, and draw subtracts the system's first slot to
 * find the quad.
 */
#include <algorithm>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/RefOwnership.h"
#include "engine/particles/Particles.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureAtlas.h"
#include "engine/textures/TextureCache.h"

namespace engine {

ParticleBatchNode* ParticleBatchNode::create(const std::string& fileImage, int capacity) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(fileImage);
    if (!texture) {
        log("ParticleBatchNode: image '%s' not loaded", fileImage.c_str());
        return nullptr;
    }
    return createWithTexture(texture, capacity);
}

ParticleBatchNode* ParticleBatchNode::createWithTexture(Texture2D* texture, int capacity) {
    auto* node = new ParticleBatchNode();
    if (!node->initWithTexture(texture, capacity)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool ParticleBatchNode::initWithTexture(Texture2D* texture, int capacity) {
    if (!Node::init())
        return false;
    // A negative capacity counts as 0.
    _capacity = std::max(0, capacity);
    setTexture(texture);
    if (!_textureAtlas)
        _textureAtlas = new TextureAtlas();
    return true;
}

ParticleBatchNode::~ParticleBatchNode() {
    // This runs before the members are destroyed, so the child pointers are still valid here.
    for (Node* child : _children)
        if (auto* system = dynamic_cast<ParticleSystem*>(child))
            system->setBatchNode(nullptr);
    if (_texture)
        _texture->release();
    if (_textureAtlas)
        _textureAtlas->release();
}

void ParticleBatchNode::setTexture(Texture2D* texture) {
    if (texture == _texture)
        return;
    assignRetained(_texture, texture);
    // Only the premultiplied blend function is swapped, because it would add the colours of a
    // texture with plain alpha at full strength. Another blend function stays as it was set.
    if (_texture && !_texture->hasPremultipliedAlpha() && _blendFunc == BlendFunc::ALPHA_PREMULTIPLIED)
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

void ParticleBatchNode::setTextureAtlas(TextureAtlas* atlas) {
    if (!atlas)
        return;
    // Retaining first matters when the atlas passed in is the current one: releasing first could
    // free it.
    atlas->retain();
    if (_textureAtlas)
        _textureAtlas->release();
    _textureAtlas = atlas;
}

void ParticleBatchNode::addChild(Node* child, int zOrder, int tag) {
    auto* system = dynamic_cast<ParticleSystem*>(child);
    if (!system) {
        log("ParticleBatchNode: only particle systems can be added");
        return;
    }
    // The check needs both textures: a system without one, or a batch without one, lets the child
    // through.
    if (system->getTexture() && _texture && system->getTexture() != _texture) {
        log("ParticleBatchNode: a particle system of another texture is refused");
        return;
    }
    Node::addChild(child, zOrder, tag);
    system->setBatchNode(this);
    renumber();
}

void ParticleBatchNode::addChild(Node* child, int zOrder, const std::string& name) {
    auto* system = dynamic_cast<ParticleSystem*>(child);
    if (!system || (system->getTexture() && _texture && system->getTexture() != _texture)) {
        log("ParticleBatchNode: only particle systems of the batch node's texture can be added");
        return;
    }
    Node::addChild(child, zOrder, name);
    system->setBatchNode(this);
    renumber();
}

void ParticleBatchNode::insertChild(ParticleSystem* system, int index) {
    if (!system)
        return;
    // This overload may refuse the system with a log line and returns nothing, so the parent is
    // checked next to see whether it was taken.
    addChild(system, system->getLocalZOrder(), system->getTag());
    if (system->getParent() != this)
        return;
    // Move it to the asked place in the drawing order.
    auto& children = _children;
    auto it = std::find(children.begin(), children.end(), system);
    const int last = static_cast<int>(children.size()) - 1;
    // The index is clamped to the list. With three children, 7 becomes 2 and -1 becomes 0.
    const int target = std::min(std::max(0, index), last);
    if (it != children.end()) {
        const int from = static_cast<int>(it - children.begin());
        if (from != target) {
            // The extra reference keeps the system alive between erase and insert. The target is
            // its final index: moving A in A B C to 2 leaves B C, then gives B C A.
            system->retain();
            children.erase(children.begin() + from);
            children.insert(target, system);
            system->release();
        }
    }
    renumber();
}

void ParticleBatchNode::removeChild(Node* child, bool cleanup) {
    if (!child || child->getParent() != this)
        return;
    // The link is cleared before the base class removes the child, as that may drop the last
    // reference to it.
    if (auto* system = dynamic_cast<ParticleSystem*>(child))
        system->setBatchNode(nullptr);
    Node::removeChild(child, cleanup);
    renumber();
}

void ParticleBatchNode::removeChildAtIndex(int index, bool doCleanup) {
    if (index < 0 || index >= static_cast<int>(_children.size()))
        return;
    // Going through removeChild clears the link and renumbers the rest.
    removeChild(_children.at(static_cast<std::size_t>(index)), doCleanup);
}

void ParticleBatchNode::removeAllChildrenWithCleanup(bool doCleanup) {
    for (Node* child : _children)
        if (auto* system = dynamic_cast<ParticleSystem*>(child))
            system->setBatchNode(nullptr);
    Node::removeAllChildrenWithCleanup(doCleanup);
    // With no systems left, the stored slot numbers refer to nothing.
    _disabled.clear();
}

void ParticleBatchNode::disableParticle(int particleIndex) {
    // Negative and repeated slots are ignored, so the list holds each slot once.
    if (particleIndex >= 0 && std::find(_disabled.begin(), _disabled.end(), particleIndex) == _disabled.end())
        _disabled.push_back(particleIndex);
}

void ParticleBatchNode::renumber() {
    int index = 0;
    for (Node* child : _children) {
        if (auto* system = dynamic_cast<ParticleSystem*>(child)) {
            // Each system gets a block as long as its total, not its live count, so blocks stay
            // put while particles come and go. Totals of 100, 50 and 30 start at 0, 100 and 150.
            system->setAtlasIndex(index);
            index += system->getTotalParticles();
        }
    }
}

} // namespace engine
