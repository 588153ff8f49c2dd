/*
 * Gathers a tree of sprites into one flat list, _descendants, that stands for their order in the
 * atlas. Adding a child attaches it through Node, then appends it and its sprite descendants;
 * removing takes them out of the list first and detaches them from Node afterwards. Inserting and
 * removing renumber the sprites from the changed position on, so that an atlas index matches a
 * place in the list, while addSpriteWithoutQuad uses its z as the index instead. The list holds no
 * references, so a sprite must leave it before it may be destroyed. Other methods compute indexes
 * from the tree itself, using child order and the sign of z.
 */
#include "engine/sprites/SpriteBatchNode.h"

#include <algorithm>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/RefOwnership.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {
SpriteBatchNode* finish(SpriteBatchNode* batch, bool ok) {
    if (!ok) {
        delete batch;
        return nullptr;
    }
    batch->autorelease();
    return batch;
}

// Sprite children of a node, in child order.
std::vector<Sprite*> spriteChildren(Node* node) {
    // A new list on each call, so later changes to the node's children do not disturb a caller's
    // loop. Children that are not sprites are left out.
    std::vector<Sprite*> sprites;
    for (Node* child : node->getChildren())
        if (auto* sprite = dynamic_cast<Sprite*>(child))
            sprites.push_back(sprite);
    return sprites;
}
} // namespace

SpriteBatchNode::~SpriteBatchNode() {
    // Sprites may outlive the batch when something else holds them, so their pointers back to it
    // are cleared.
    for (Sprite* sprite : _descendants)
        sprite->setBatchNode(nullptr);
    if (_texture)
        _texture->release();
}

SpriteBatchNode* SpriteBatchNode::create() {
    auto* batch = new SpriteBatchNode();
    return finish(batch, batch->initWithTexture(nullptr, DEFAULT_CAPACITY));
}

SpriteBatchNode* SpriteBatchNode::create(const std::string& fileImage, ssize_t capacity) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(fileImage);
    auto* batch = new SpriteBatchNode();
    return finish(batch, texture && batch->initWithTexture(texture, capacity));
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, ssize_t capacity) {
    auto* batch = new SpriteBatchNode();
    return finish(batch, batch->initWithTexture(texture, capacity));
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, ssize_t capacity) {
    if (!Node::init())
        return false;
    // Zero or less falls back to the default, which keeps the capacity positive for the growth in
    // insertDescendant.
    _capacity = capacity > 0 ? capacity : DEFAULT_CAPACITY;
    setTexture(texture);
    return true;
}

void SpriteBatchNode::setTexture(Texture2D* texture) { assignRetained(_texture, texture); }

void SpriteBatchNode::addChild(Node* child, int zOrder, int tag) {
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (child && !sprite) {
        log("SpriteBatchNode::addChild: only sprites can be added to a batch node");
        return;
    }
    Node::addChild(child, zOrder, tag);
    // Node decides whether the child is really attached, so the parent is checked before the
    // sprite enters the list.
    if (sprite && sprite->getParent() == this)
        appendChild(sprite);
}

void SpriteBatchNode::addChild(Node* child, int zOrder, const std::string& name) {
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (child && !sprite) {
        log("SpriteBatchNode::addChild: only sprites can be added to a batch node");
        return;
    }
    Node::addChild(child, zOrder, name);
    if (sprite && sprite->getParent() == this)
        appendChild(sprite);
}

void SpriteBatchNode::removeChild(Node* child, bool cleanup) {
    if (auto* sprite = dynamic_cast<Sprite*>(child))
        if (sprite->getParent() == this)
            removeSpriteFromAtlas(sprite);
    Node::removeChild(child, cleanup);
}

void SpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    // The list covers grandchildren as well, so one pass detaches the whole tree without the
    // renumbering that single removals would cost.
    for (Sprite* sprite : _descendants)
        sprite->setBatchNode(nullptr);
    _descendants.clear();
    Node::removeAllChildrenWithCleanup(cleanup);
}

void SpriteBatchNode::removeChildAtIndex(ssize_t index, bool doCleanup) {
    if (index < 0 || index >= getChildrenCount()) {
        log("SpriteBatchNode::removeChildAtIndex: index %d out of range", static_cast<int>(index));
        return;
    }
    removeChild(getChildren().at(static_cast<std::size_t>(index)), doCleanup);
}

void SpriteBatchNode::insertDescendant(Sprite* sprite, ssize_t index) {
    // A sprite already listed keeps its place, so no sprite is entered twice through here.
    if (std::find(_descendants.begin(), _descendants.end(), sprite) != _descendants.end())
        return;
    // Out-of-range positions go to the nearest end: with three sprites listed, 7 becomes 3 and -2
    // becomes 0.
    const auto position =
        static_cast<std::size_t>(std::clamp<ssize_t>(index, 0, static_cast<ssize_t>(_descendants.size())));
    while (static_cast<ssize_t>(_descendants.size()) >= _capacity)
        increaseAtlasCapacity();
    _descendants.insert(_descendants.begin() + static_cast<std::ptrdiff_t>(position), sprite);
    sprite->setBatchNode(this);
    // Everything from the insertion point on has moved up by one, including the new sprite's own
    // slot.
    renumberFrom(position);
}

void SpriteBatchNode::renumberFrom(std::size_t position) {
    for (std::size_t i = position; i < _descendants.size(); ++i)
        _descendants[i]->setAtlasIndex(static_cast<ssize_t>(i));
}

void SpriteBatchNode::appendChild(Sprite* sprite) {
    if (!sprite)
        return;
    insertDescendant(sprite, static_cast<ssize_t>(_descendants.size()));
    // Depth first, with a parent ahead of its children: A with children B and C, where B has a
    // child D, is appended as A, B, D, C.
    for (Sprite* child : spriteChildren(sprite))
        appendChild(child);
}

SpriteBatchNode* SpriteBatchNode::addSpriteWithoutQuad(Sprite* child, int z, int tag) {
    if (!child)
        return this;
    child->setAtlasIndex(z);
    child->setBatchNode(this);
    // Kept in atlas order by z, without taking a quad of its own.
    auto it = _descendants.begin();
    // Stops at the first index not below z, so a sprite goes in front of those with an equal
    // index: among 0, 2 and 5, a z of 2 lands right after the 0.
    while (it != _descendants.end() && (*it)->getAtlasIndex() < z)
        ++it;
    _descendants.insert(it, child);
    // Calls the base method, because this class's addChild would also append the sprite's
    // children.
    Node::addChild(child, z, tag);
    return this;
}

void SpriteBatchNode::insertQuadFromSprite(Sprite* sprite, ssize_t index) {
    if (!sprite)
        return;
    insertDescendant(sprite, index);
}

void SpriteBatchNode::removeSpriteFromAtlas(Sprite* sprite) {
    if (!sprite)
        return;
    auto it = std::find(_descendants.begin(), _descendants.end(), sprite);
    if (it != _descendants.end()) {
        const auto position = static_cast<std::size_t>(it - _descendants.begin());
        _descendants.erase(it);
        // Closes the gap: with four sprites, removing index 1 turns 2 and 3 into 1 and 2.
        renumberFrom(position);
    }
    // Applies even when the sprite was not listed, and resets its index. Its children follow,
    // since they cannot stay in the batch without it.
    sprite->setBatchNode(nullptr);
    for (Sprite* child : spriteChildren(sprite))
        removeSpriteFromAtlas(child);
}

// Numbers a subtree in drawing order and returns the next free index. From 0, a parent with
// children at z -1 and z 2 gives the first child 0, the parent 1 and the second child 2, and
// returns 3.
ssize_t SpriteBatchNode::rebuildIndexInOrder(Sprite* parent, ssize_t index) {
    if (!parent)
        return index;
    const std::vector<Sprite*> children = spriteChildren(parent);
    for (Sprite* child : children)
        if (child->getLocalZOrder() < 0)
            index = rebuildIndexInOrder(child, index);
    // The batch node itself draws no quad, so it uses up no index when it is the root.
    if (parent != static_cast<Node*>(this)) {
        parent->setAtlasIndex(index);
        ++index;
    }
    for (Sprite* child : children)
        if (child->getLocalZOrder() >= 0)
            index = rebuildIndexInOrder(child, index);
    return index;
}

ssize_t SpriteBatchNode::highestAtlasIndexInChild(Sprite* sprite) {
    if (!sprite)
        return 0;
    const std::vector<Sprite*> children = spriteChildren(sprite);
    // Follows the last sprite child down to a leaf and takes that leaf's index as the end of the
    // subtree.
    return children.empty() ? sprite->getAtlasIndex() : highestAtlasIndexInChild(children.back());
}

ssize_t SpriteBatchNode::lowestAtlasIndexInChild(Sprite* sprite) {
    if (!sprite)
        return 0;
    const std::vector<Sprite*> children = spriteChildren(sprite);
    // The counterpart at the other end, following the first sprite child down to a leaf.
    return children.empty() ? sprite->getAtlasIndex() : lowestAtlasIndexInChild(children.front());
}

ssize_t SpriteBatchNode::atlasIndexForChild(Sprite* sprite, int z) {
    if (!sprite)
        return 0;
    Node* parent = sprite->getParent();
    std::vector<Sprite*> siblings = parent ? spriteChildren(parent) : std::vector<Sprite*>();
    auto self = std::find(siblings.begin(), siblings.end(), sprite);
    Sprite* previous = nullptr;
    if (self != siblings.end() && self != siblings.begin())
        previous = *(self - 1);
    // Directly under the batch there is no parent quad to consider: the first sprite gets 0, and
    // others follow the whole subtree of the sibling before them.
    if (parent == static_cast<Node*>(this))
        return previous ? highestAtlasIndexInChild(previous) + 1 : 0;
    auto* parentSprite = dynamic_cast<Sprite*>(parent);
    if (!parentSprite)
        return 0;
    if (!previous) {
        // First child: before its parent when drawn behind it.
        return z < 0 ? parentSprite->getAtlasIndex() : parentSprite->getAtlasIndex() + 1;
    }
    // Both siblings lie on the same side of the parent, so this one follows the previous subtree:
    // if that ends at 6, the result is 7.
    if ((previous->getLocalZOrder() < 0 && z < 0) || (previous->getLocalZOrder() >= 0 && z >= 0))
        return highestAtlasIndexInChild(previous) + 1;
    // The siblings lie on different sides of the parent, so this one comes right after the
    // parent's own quad: a parent at 4 gives 5.
    return parentSprite->getAtlasIndex() + 1;
}

// Grows by about a third: 29 becomes 30 * 4 / 3 = 40. The added one matters for small values,
// since in whole numbers 1 * 4 / 3 stays 1 and the loop in insertDescendant would not end; with
// it, 1 becomes 2.
void SpriteBatchNode::increaseAtlasCapacity() { _capacity = (_capacity + 1) * 4 / 3; }

} // namespace engine
