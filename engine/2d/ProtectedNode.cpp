/*
 * Keeps a second list of children on a node and repeats for it what the base class does for the
 * ordinary ones. Additions end in the three-argument overload, which only marks the list unsorted;
 * the next visit sorts it and draws both lists around the node itself. Life-cycle events, cascaded
 * colour and opacity, and camera masks go through the base call first and then to the protected
 * list. Visits and events run over a copy of the list, because a child's code may add or remove
 * children meanwhile.
 */
#include "engine/2d/ProtectedNode.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

ProtectedNode* ProtectedNode::create() {
    ProtectedNode* node = new ProtectedNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

ProtectedNode::~ProtectedNode() {
    // A child that someone else retains can outlive this node, so its parent pointer is cleared
    // rather than left dangling.
    for (Node* child : _protectedChildren)
        child->_parent = nullptr;
    _protectedChildren.clear();
}

// A null child gets a default z here and a default tag in the next overload, so it reaches the
// check in the last one without being dereferenced.
void ProtectedNode::addProtectedChild(Node* child) { addProtectedChild(child, child ? child->getLocalZOrder() : 0); }

void ProtectedNode::addProtectedChild(Node* child, int localZOrder) {
    addProtectedChild(child, localZOrder, child ? child->getTag() : INVALID_TAG);
}

void ProtectedNode::addProtectedChild(Node* child, int localZOrder, int tag) {
    if (!child || child == this) {
        log("ProtectedNode::addProtectedChild: no usable child");
        return;
    }
    // A child must leave its old parent first. This also keeps a node from being added twice, or
    // to both lists.
    if (child->getParent()) {
        log("ProtectedNode::addProtectedChild: the child already has a parent");
        return;
    }
    // List entry, z order and tag are in place before adoption, so whatever adoptChild runs
    // already sees them.
    insertProtectedChild(child, localZOrder);
    child->setTag(tag);
    adoptChild(child);
}

// Appends whatever the z is and leaves the ordering to sortAllProtectedChildren. The parent is not
// set here.
void ProtectedNode::insertProtectedChild(Node* child, int z) {
    _reorderProtectedChildDirty = true;
    _protectedChildren.pushBack(child);
    child->_setLocalZOrder(z);
}

// With duplicate tags the first in list order wins, which can change after a sort. INVALID_TAG
// never matches, so untagged children can't be found this way.
Node* ProtectedNode::getProtectedChildByTag(int tag) {
    if (tag == INVALID_TAG)
        return nullptr;
    for (Node* child : _protectedChildren)
        if (child->getTag() == tag)
            return child;
    return nullptr;
}

void ProtectedNode::removeProtectedChild(Node* child, bool cleanup) {
    if (!child || !_protectedChildren.contains(child))
        return;
    // Erasing from the list may drop the last reference, so the child is held until the end of the
    // method.
    child->retain();
    if (_running && child->isRunning()) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup)
        child->cleanup();
    // The exit and cleanup callbacks may already have removed the child; its parent is then no
    // longer this node and the removal isn't done twice.
    if (child->_parent == this) {
        child->setParent(nullptr);
        _protectedChildren.eraseObject(child);
    }
    child->release();
}

void ProtectedNode::removeProtectedChildByTag(int tag, bool cleanup) {
    if (Node* child = getProtectedChildByTag(tag))
        removeProtectedChild(child, cleanup);
    else
        log("ProtectedNode::removeProtectedChildByTag: no child with tag %d", tag);
}

void ProtectedNode::removeAllProtectedChildren() { removeAllProtectedChildrenWithCleanup(true); }

void ProtectedNode::removeAllProtectedChildrenWithCleanup(bool cleanup) {
    // Each removal shrinks _protectedChildren, so the loop needs its own list. A child that a
    // callback has already taken out is passed over by the contains check.
    Vector<Node*> leaving(_protectedChildren);
    for (Node* child : leaving)
        removeProtectedChild(child, cleanup);
}

void ProtectedNode::reorderProtectedChild(Node* child, int localZOrder) {
    if (!child || !_protectedChildren.contains(child))
        return;
    _reorderProtectedChildDirty = true;
    // The fresh arrival number settles the child's place among siblings of equal z, even when its
    // z doesn't change.
    child->setOrderOfArrival(nextOrderOfArrival());
    child->_setLocalZOrder(localZOrder);
}

void ProtectedNode::sortAllProtectedChildren() {
    if (!_reorderProtectedChildDirty)
        return;
    // Children given as (z, arrival) of (1, 7), (0, 9), (1, 3) end up as (0, 9), (1, 3), (1, 7).
    std::stable_sort(_protectedChildren.begin(), _protectedChildren.end(), [](const Node* a, const Node* b) {
        if (a->getLocalZOrder() != b->getLocalZOrder())
            return a->getLocalZOrder() < b->getLocalZOrder();
        return a->getOrderOfArrival() < b->getOrderOfArrival();
    });
    _reorderProtectedChildDirty = false;
}

void ProtectedNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // A hidden node hides both lists too, and a pending sort waits until it is visible again.
    if (!_visible)
        return;
    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    sortAllChildren();
    sortAllProtectedChildren();
    // Copied after sorting, since the loops below stop at the first child whose z is not negative.
    Vector<Node*> children(_children);
    Vector<Node*> protectedChildren(_protectedChildren);
    std::size_t i = 0, j = 0;
    // Both lists below z 0, then the node, then the rest; the protected
    // child goes first among equals.
    for (; i < children.size() && children.at(i)->getLocalZOrder() < 0; ++i)
        children.at(i)->visit(renderer, _modelViewTransform, flags);
    // The lists are walked in turn, not merged: an ordinary child at -1 is drawn before a
    // protected one at -5, and a protected child at 5 before an ordinary one at 0.
    for (; j < protectedChildren.size() && protectedChildren.at(j)->getLocalZOrder() < 0; ++j)
        protectedChildren.at(j)->visit(renderer, _modelViewTransform, flags);
    draw(renderer, _modelViewTransform, flags);
    for (; j < protectedChildren.size(); ++j)
        protectedChildren.at(j)->visit(renderer, _modelViewTransform, flags);
    for (; i < children.size(); ++i)
        children.at(i)->visit(renderer, _modelViewTransform, flags);
}

void ProtectedNode::cleanup() {
    Node::cleanup();
    Vector<Node*> children(_protectedChildren);
    for (Node* child : children)
        child->cleanup();
}

void ProtectedNode::onEnter() {
    Node::onEnter();
    // An earlier sibling's onEnter may detach a child that is still in the copy; the parent check
    // skips it. The other three event methods do the same.
    Vector<Node*> children(_protectedChildren);
    for (Node* child : children)
        if (child->_parent == this)
            child->onEnter();
}

void ProtectedNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    Vector<Node*> children(_protectedChildren);
    for (Node* child : children)
        if (child->_parent == this)
            child->onEnterTransitionDidFinish();
}

void ProtectedNode::onExit() {
    Node::onExit();
    Vector<Node*> children(_protectedChildren);
    for (Node* child : children)
        if (child->_parent == this)
            child->onExit();
}

void ProtectedNode::onExitTransitionDidStart() {
    Node::onExitTransitionDidStart();
    Vector<Node*> children(_protectedChildren);
    for (Node* child : children)
        if (child->_parent == this)
            child->onExitTransitionDidStart();
}

void ProtectedNode::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The base call comes first because the children are handed the displayed opacity it leaves
    // behind.
    Node::updateDisplayedOpacity(parentOpacity);
    if (_cascadeOpacityEnabled)
        for (Node* child : _protectedChildren)
            child->updateDisplayedOpacity(_displayedOpacity);
}

void ProtectedNode::updateDisplayedColor(const Color3B& parentColor) {
    Node::updateDisplayedColor(parentColor);
    if (_cascadeColorEnabled)
        for (Node* child : _protectedChildren)
            child->updateDisplayedColor(_displayedColor);
}

// White is the neutral parent colour, so it takes this node's tint off the protected children.
void ProtectedNode::disableCascadeColor() {
    Node::disableCascadeColor();
    for (Node* child : _protectedChildren)
        child->updateDisplayedColor(Color3B::WHITE);
}

// Passing 255, full opacity, removes this node's fading from the protected children.
void ProtectedNode::disableCascadeOpacity() {
    Node::disableCascadeOpacity();
    for (Node* child : _protectedChildren)
        child->updateDisplayedOpacity(255);
}

void ProtectedNode::setCameraMask(unsigned short mask, bool applyChildren) {
    Node::setCameraMask(mask, applyChildren);
    if (applyChildren)
        for (Node* child : _protectedChildren)
            child->setCameraMask(mask, applyChildren);
}

} // namespace engine
