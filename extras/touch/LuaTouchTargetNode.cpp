/*
 * Holds a reference to the touched event node for the target's whole life and finds the followed
 * finger by its touch id.
 */
#include "extras/touch/LuaTouchTargetNode.h"

#include "engine/events/Touch.h"

LuaTouchTargetNode* LuaTouchTargetNode::create(LuaEventNode* eventNode) {
    auto* target = new LuaTouchTargetNode(eventNode);
    target->autorelease();
    return target;
}

LuaTouchTargetNode::LuaTouchTargetNode(LuaEventNode* eventNode)
    : _eventNode(eventNode), _touchMode(eventNode->getTouchMode()) {
    _eventNode->retain();
}

LuaTouchTargetNode::~LuaTouchTargetNode() { _eventNode->release(); }

engine::Touch* LuaTouchTargetNode::findTouch(const std::vector<engine::Touch*>& touches) const {
    for (engine::Touch* touch : touches) {
        // Null entries are skipped; the stored id means something only after setTouchId.
        if (touch && touch->getID() == _touchId)
            return touch;
    }
    return nullptr;
}
