/*
 * Keeps the touch flags of one engine node and turns dispatcher calls into script events. Enabling
 * touch registers the object with the touch manager and disabling removes it, so the flag and the
 * registration change together. Each capture or target callback only picks an event kind and a
 * phase and passes them to executeTouchEvent or executeTouchesEvent. Once detachNode has cleared
 * the node pointer, the object reports itself invisible, not running and not enabled, and has no
 * parent.
 */
#include "extras/touch/LuaEventNode.h"

#include "engine/2d/Node.h"
#include "extras/touch/LuaNodeManager.h"
#include "extras/touch/LuaTouchEventKinds.h"
#include "extras/touch/LuaTouchEventManager.h"

// The new object is handed to the autorelease pool, so a caller that keeps it must retain it.
LuaEventNode* LuaEventNode::create(engine::Node* node) {
    auto* eventNode = new LuaEventNode(node);
    eventNode->autorelease();
    return eventNode;
}

LuaEventNode* LuaEventNode::getParent() {
    LuaNodeManager* manager = LuaNodeManager::getInstanceIfAny();
    if (!_node || !manager)
        return nullptr;
    // Ancestors without touch state are skipped, so the result may be several levels up. Passing
    // false looks up existing event nodes without creating any, which keeps this walk free of side
    // effects.
    for (engine::Node* ancestor = _node->getParent(); ancestor; ancestor = ancestor->getParent()) {
        if (LuaEventNode* eventNode = manager->getLuaNodeByNode(ancestor, false))
            return eventNode;
    }
    return nullptr;
}

bool LuaEventNode::isVisible() {
    if (!_node)
        return false;
    // The node's own flag is not enough: one hidden ancestor hides the whole branch.
    for (engine::Node* node = _node; node; node = node->getParent()) {
        if (!node->isVisible())
            return false;
    }
    return true;
}

bool LuaEventNode::isRunning() { return _node && _node->isRunning(); }

void LuaEventNode::registerWithTouchManager() {
    if (LuaTouchEventManager* manager = LuaTouchEventManager::getInstance())
        manager->addTouchableNode(this);
}

void LuaEventNode::unregisterWithTouchManager() {
    // No dispatcher is created only to forget a node it never had.
    if (LuaTouchEventManager* manager = LuaTouchEventManager::getInstanceIfAny())
        manager->removeTouchableNode(this);
}

// A detached node reads as disabled even while the stored flag is still true; setTouchEnabled
// compares the stored flag, so disabling can still unregister it.
bool LuaEventNode::isTouchEnabled() { return _node && _touchEnabled; }

void LuaEventNode::setTouchEnabled(bool enabled) {
    // Repeating the current value must do nothing, or the node would be registered a second time.
    if (enabled == _touchEnabled)
        return;
    _touchEnabled = enabled;
    if (enabled)
        registerWithTouchManager();
    else
        unregisterWithTouchManager();
}

void LuaEventNode::setTouchMode(int mode) {
    if (mode == _touchMode)
        return;
    // Stored before the re-registration below, so that the manager meets the new mode. With touch
    // disabled, the mode just waits for the next enabling.
    _touchMode = mode;
    if (_touchEnabled) {
        // Re-registering moves the node to the end of the dispatcher's list.
        setTouchEnabled(false);
        // The off and on pair is needed because setTouchEnabled ignores a call that does not
        // change the flag.
        setTouchEnabled(true);
    }
}

// The old pointer stays available through getLookupNode as a key; the node may be dying, so it
// must not be dereferenced. Call this once: a second call would overwrite the remembered pointer
// with null.
void LuaEventNode::detachNode() {
    _detachedNode = _node;
    _node = nullptr;
}

// ---- capture phase ------------------------------------------------------

bool LuaEventNode::onCaptureTouchBegan(engine::Touch* touch, LuaEventNode*) {
    // The script's answer goes back to the dispatcher, unlike in the target phase. It is also
    // false when no script could take the event.
    return executeTouchEvent(kLuaTouchBegan, touch, kLuaTouchPhaseCapturing);
}

bool LuaEventNode::onCaptureTouchMoved(engine::Touch* touch, LuaEventNode*) {
    return executeTouchEvent(kLuaTouchMoved, touch, kLuaTouchPhaseCapturing);
}

void LuaEventNode::onCaptureTouchEnded(engine::Touch* touch, LuaEventNode*) {
    // From here on the capture callbacks drop the script's answer; just began and moved for a
    // single touch report it.
    executeTouchEvent(kLuaTouchEnded, touch, kLuaTouchPhaseCapturing);
}

void LuaEventNode::onCaptureTouchCancelled(engine::Touch* touch, LuaEventNode*) {
    executeTouchEvent(kLuaTouchCancelled, touch, kLuaTouchPhaseCapturing);
}

void LuaEventNode::onCaptureTouchesBegan(const Touches& touches, LuaEventNode*) {
    // The whole list becomes one script call, with the touches keyed by id in its points table; an
    // empty list still produces a call.
    executeTouchesEvent(kLuaTouchBegan, touches, kLuaTouchPhaseCapturing);
}

void LuaEventNode::onCaptureTouchesMoved(const Touches& touches, LuaEventNode*) {
    executeTouchesEvent(kLuaTouchMoved, touches, kLuaTouchPhaseCapturing);
}

void LuaEventNode::onCaptureTouchesEnded(const Touches& touches, LuaEventNode*) {
    executeTouchesEvent(kLuaTouchEnded, touches, kLuaTouchPhaseCapturing);
}

void LuaEventNode::onCaptureTouchesCancelled(const Touches& touches, LuaEventNode*) {
    executeTouchesEvent(kLuaTouchCancelled, touches, kLuaTouchPhaseCapturing);
}

void LuaEventNode::onCaptureTouchesAdded(const Touches& touches, LuaEventNode*) {
    executeTouchesEvent(kLuaTouchAdded, touches, kLuaTouchPhaseCapturing);
}

void LuaEventNode::onCaptureTouchesRemoved(const Touches& touches, LuaEventNode*) {
    executeTouchesEvent(kLuaTouchRemoved, touches, kLuaTouchPhaseCapturing);
}

// ---- target phase -------------------------------------------------------

bool LuaEventNode::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // The node becomes a target whatever the script answers.
    executeTouchEvent(kLuaTouchBegan, touch, kLuaTouchPhaseTargeting);
    // A fixed true, so a script function that returns nothing does not cost the node its later
    // events.
    return true;
}

void LuaEventNode::onTouchMoved(engine::Touch* touch, engine::Event*) {
    executeTouchEvent(kLuaTouchMoved, touch, kLuaTouchPhaseTargeting);
}

void LuaEventNode::onTouchEnded(engine::Touch* touch, engine::Event*) {
    executeTouchEvent(kLuaTouchEnded, touch, kLuaTouchPhaseTargeting);
}

void LuaEventNode::onTouchCancelled(engine::Touch* touch, engine::Event*) {
    executeTouchEvent(kLuaTouchCancelled, touch, kLuaTouchPhaseTargeting);
}

void LuaEventNode::onTouchesBegan(const Touches& touches, engine::Event*) {
    executeTouchesEvent(kLuaTouchBegan, touches, kLuaTouchPhaseTargeting);
}

void LuaEventNode::onTouchesMoved(const Touches& touches, engine::Event*) {
    executeTouchesEvent(kLuaTouchMoved, touches, kLuaTouchPhaseTargeting);
}

void LuaEventNode::onTouchesEnded(const Touches& touches, engine::Event*) {
    executeTouchesEvent(kLuaTouchEnded, touches, kLuaTouchPhaseTargeting);
}

void LuaEventNode::onTouchesCancelled(const Touches& touches, engine::Event*) {
    executeTouchesEvent(kLuaTouchCancelled, touches, kLuaTouchPhaseTargeting);
}

void LuaEventNode::onTouchesAdded(const Touches& touches, engine::Event*) {
    executeTouchesEvent(kLuaTouchAdded, touches, kLuaTouchPhaseTargeting);
}

void LuaEventNode::onTouchesRemoved(const Touches& touches, engine::Event*) {
    executeTouchesEvent(kLuaTouchRemoved, touches, kLuaTouchPhaseTargeting);
}
