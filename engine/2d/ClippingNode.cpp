/*
 * Creates clipping nodes and keeps the stencil's life cycle in step with theirs. Node's own
 * callbacks do not reach the stencil, so the four overrides forward each one, and setStencil makes
 * up for those a stencil swapped in later has missed.
 */
#include "engine/2d/ClippingNode.h"
#include "engine/base/RefOwnership.h"

namespace engine {

ClippingNode* ClippingNode::create() {
    ClippingNode* node = new ClippingNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

ClippingNode* ClippingNode::create(Node* stencil) {
    ClippingNode* node = new ClippingNode();
    if (!node->init(stencil)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

ClippingNode::~ClippingNode() {
    // Gives back the reference that assignRetained took in setStencil.
    if (_stencil)
        _stencil->release();
}

bool ClippingNode::init() { return init(nullptr); }

bool ClippingNode::init(Node* stencil) {
    setStencil(stencil);
    _alphaThreshold = 1.0f;
    _inverted = false;
    return true;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == _stencil)
        return;
    // The old stencil has to leave the scene before its reference is dropped, as that may destroy
    // it.
    if (_stencil && _stencil->isRunning()) {
        _stencil->onExitTransitionDidStart();
        _stencil->onExit();
    }
    assignRetained(_stencil, stencil);
    if (_stencil && _running) {
        _stencil->onEnter();
        // During a transition this is skipped; the stencil then gets the call from
        // onEnterTransitionDidFinish.
        if (_isTransitionFinished)
            _stencil->onEnterTransitionDidFinish();
    }
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (_stencil)
        _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (_stencil)
        _stencil->onEnterTransitionDidFinish();
}

// Leaving runs in the reverse order of entering: the stencil first, then the node.
void ClippingNode::onExitTransitionDidStart() {
    if (_stencil)
        _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (_stencil)
        _stencil->onExit();
    Node::onExit();
}

} // namespace engine
