/*
 * Plays the sequences of one builder node tree by turning stored keyframes into tagged actions.
 * Animations, base values and objects are filed by node beforehand; starting a sequence stops the
 * tagged actions in the tree, starts the new ones and applies base values to whatever the sequence
 * does not animate. A last action on the root node reports the end, which may start the chained
 * sequence. Nodes are dropped from the tables when they die, through a destroy observer shared by
 * all live managers.
 */
#include "engine/builder/CCBAnimationManager.h"

#include <memory>
#include <set>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/2d/NodeDestroyNotice.h"
#include "engine/actions/ActionInterval.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/builder/CCBPropertyActions.h"

namespace engine {
namespace builder {

namespace {

// Every live manager, so that a dying node can be forgotten by all of them.
// Never destroyed: managers and nodes may still die during exit.
std::set<CCBAnimationManager*>& liveAnimationManagers() {
    static auto* managers = new std::set<CCBAnimationManager*>();
    return *managers;
}

// Gathers the node and all its descendants with an explicit stack, so a deep tree does not use up
// the call stack. The node must not be null.
void collectBuilderTree(Node* node, std::set<Node*>& out) {
    std::vector<Node*> work{node};
    while (!work.empty()) {
        Node* next = work.back();
        work.pop_back();
        out.insert(next);
        for (Node* child : next->getChildren())
            work.push_back(child);
    }
}

// A reference held by an action's function: the manager outlives the
// actions it started even when nothing else keeps it.
std::shared_ptr<CCBAnimationManager> heldManager(CCBAnimationManager* manager) {
    // One retain is matched by one release in the deleter, however many times the function holding
    // the pointer is copied.
    manager->retain();
    return std::shared_ptr<CCBAnimationManager>(manager, [](CCBAnimationManager* m) { m->release(); });
}

Action* taggedBuilderAction(Action* action) {
    // The shared tag lets the next run stop these actions and leave a node's other actions
    // running.
    action->setTag(CCBAnimationManager::kAnimationActionTag);
    return action;
}

} // namespace

CCBAnimationManager::CCBAnimationManager() {
    // Added once and kept: observers may be running when the last manager goes.
    static const bool observing = (addNodeDestroyObserver(&CCBAnimationManager::forgetNodeEverywhere), true);
    (void)observing;
    liveAnimationManagers().insert(this);
}

CCBAnimationManager::~CCBAnimationManager() { liveAnimationManagers().erase(this); }

void CCBAnimationManager::forgetNodeEverywhere(Node* node) {
    // Forgetting releases objects, whose deaths may end other managers.
    if (liveAnimationManagers().empty())
        return;
    // Iterates over a copy, since managers may leave the live set during the loop.
    const std::set<CCBAnimationManager*> managers = liveAnimationManagers();
    for (CCBAnimationManager* manager : managers) {
        // A manager that ended earlier in this loop is still in the copy. Looking up its address
        // in the live set avoids touching the dead object.
        if (!liveAnimationManagers().count(manager))
            continue;
        // Keeps the manager alive until its own forgetNode has returned, even if dropping the
        // entries releases the last other reference.
        manager->retain();
        manager->forgetNode(node);
        manager->release();
    }
}

// Without this a table would keep the address of a dead node, and a new node at that address would
// inherit its animations and base values.
void CCBAnimationManager::forgetNode(Node* node) {
    if (_rootNode == node)
        _rootNode = nullptr;
    _nodeSequences.erase(node);
    _baseValues.erase(node);
    _objects.erase(node);
}

void CCBAnimationManager::debug() {
    log("builder animation manager: %zu sequences, %zu animated nodes, %zu outlets, %zu callbacks, controller \"%s\"",
        _sequences.size(), _nodeSequences.size(), _documentOutletNames.size(), _documentCallbackNames.size(),
        _documentControllerName.c_str());
}

void CCBAnimationManager::addDocumentCallbackNode(Node* node) { _documentCallbackNodes.pushBack(node); }

void CCBAnimationManager::addDocumentOutletNode(Node* node) { _documentOutletNodes.pushBack(node); }

// Each table is moved on its own. Where fromNode has an entry it replaces toNode's; where it has
// none, toNode keeps what it had.
void CCBAnimationManager::moveAnimationsFromNode(Node* fromNode, Node* toNode) {
    if (!fromNode || !toNode || fromNode == toNode)
        return;
    auto sequences = _nodeSequences.find(fromNode);
    if (sequences != _nodeSequences.end()) {
        _nodeSequences[toNode] = std::move(sequences->second);
        _nodeSequences.erase(fromNode);
    }
    auto base = _baseValues.find(fromNode);
    if (base != _baseValues.end()) {
        _baseValues[toNode] = std::move(base->second);
        _baseValues.erase(fromNode);
    }
    auto objects = _objects.find(fromNode);
    if (objects != _objects.end()) {
        _objects[toNode] = std::move(objects->second);
        _objects.erase(fromNode);
    }
}

void CCBAnimationManager::setCallFunc(CallFunc* callFunc, const std::string& callbackName) {
    if (callFunc)
        _keyframeCallFuncs.insert(callbackName, callFunc);
    else
        _keyframeCallFuncs.erase(callbackName);
}

std::string CCBAnimationManager::getRunningSequenceName() const {
    // After sequenceCompleted sets the id to -1 with no chained sequence to follow, nothing is
    // running and the name is empty.
    CCBSequence* running = sequenceWithId(_runningSequenceId);
    return running ? running->getName() : std::string();
}

Size CCBAnimationManager::getContainerSize(Node* node) const {
    // The root node, a node without a parent and a null node all get the root container size.
    if (node && node != _rootNode && node->getParent())
        return node->getParent()->getContentSize();
    return _rootContainerSize;
}

CCBSequence* CCBAnimationManager::sequenceWithId(int id) const {
    for (CCBSequence* sequence : _sequences)
        if (sequence->getSequenceId() == id)
            return sequence;
    return nullptr;
}

int CCBAnimationManager::getSequenceId(const std::string& name) const {
    for (CCBSequence* sequence : _sequences)
        if (sequence->getName() == name)
            return sequence->getSequenceId();
    return -1;
}

float CCBAnimationManager::getSequenceDuration(const std::string& name) const {
    for (CCBSequence* sequence : _sequences)
        if (sequence->getName() == name)
            return sequence->getDuration();
    // Zero stands for an unknown name as well as for a sequence of no length.
    return 0.0f;
}

void CCBAnimationManager::setBaseValue(const Value& value, Node* node, const std::string& propertyName) {
    if (node)
        _baseValues[node][propertyName] = value;
}

void CCBAnimationManager::setObject(Ref* object, Node* node, const std::string& propertyName) {
    if (node)
        _objects[node].insert(propertyName, object);
}

Ref* CCBAnimationManager::getObject(Node* node, const std::string& propertyName) const {
    // Uses find and not the index operator, so that asking about an unknown node adds no empty
    // entry.
    auto it = _objects.find(node);
    return it == _objects.end() ? nullptr : it->second.at(propertyName);
}

void CCBAnimationManager::addNodeAnimation(Node* node, int sequenceId, CCBSequenceProperty* property) {
    if (node && property)
        _nodeSequences[node][sequenceId].insert(property->getName(), property);
}

namespace {
// A channel's keyframes as one sequence: a wait up to each keyframe, then the
// action the keyframe makes (none where it makes nullptr).
template <typename ActionOf>
Sequence* channelSequence(CCBSequenceProperty* channel, ActionOf actionOf) {
    if (!channel || channel->getKeyframes().empty())
        return nullptr;
    Vector<FiniteTimeAction*> actions;
    float last = 0.0f;
    for (const CCBKeyframe& key : channel->getKeyframes()) {
        // Keyframe times are absolute while delays add up, so each wait is the difference: keys at
        // 0.5, 0.5 and 2 give waits of 0.5, 0 and 1.5. The times must not decrease.
        actions.pushBack(DelayTime::create(key.time - last));
        last = key.time;
        if (FiniteTimeAction* action = actionOf(key))
            actions.pushBack(action);
    }
    return Sequence::create(actions);
}
} // namespace

Sequence* CCBAnimationManager::actionForCallbackChannel(CCBSequenceProperty* channel) {
    return channelSequence(channel, [this](const CCBKeyframe& key) -> FiniteTimeAction* {
        // A name without a call-func keeps its place in time and does nothing.
        CallFunc* callFunc = _keyframeCallFuncs.at(key.value.asString());
        // Each keyframe gets its own clone, so a name used twice does not put the same action
        // object into the sequence twice.
        CallFunc* copy = callFunc ? callFunc->clone() : nullptr;
        return copy ? static_cast<FiniteTimeAction*>(copy) : DelayTime::create(0);
    });
}

Sequence* CCBAnimationManager::actionForSoundChannel(CCBSequenceProperty* channel) {
    return channelSequence(channel, [](const CCBKeyframe& key) -> FiniteTimeAction* {
        const ValueVector& sound = key.value.asValueVector();
        // The list must hold file, pitch, pan and gain. Otherwise only the wait is kept, and later
        // sounds still play at their times.
        if (sound.size() != 4)
            return nullptr;
        const std::string file = sound[0].asString();
        const float pitch = sound[1].asFloat(), pan = sound[2].asFloat(), gain = sound[3].asFloat();
        // The values are captured by copy, so the function does not depend on the keyframe still
        // existing when it runs.
        return CallFunc::create([file, pitch, pan, gain]() {
            simpleaudio::SimpleAudioEngine::getInstance()->playEffect(file.c_str(), false, pitch, pan, gain);
        });
    });
}

void CCBAnimationManager::runAnimationsForSequenceNamedTweenDuration(const std::string& name, float tweenDuration) {
    const int id = getSequenceId(name);
    if (id < 0) {
        log("builder animation: no sequence named \"%s\"", name.c_str());
        return;
    }
    runAnimationsForSequenceIdTweenDuration(id, tweenDuration);
}

void CCBAnimationManager::runAnimationsForSequenceIdTweenDuration(int sequenceId, float tweenDuration) {
    CCBSequence* sequence = sequenceWithId(sequenceId);
    if (!sequence || !_rootNode) {
        log("builder animation: %s", sequence ? "the manager has no root node" : "no sequence with that id");
        return;
    }
    const float tween = tweenDuration > 0 ? tweenDuration : 0.0f;
    std::set<Node*> tree;
    collectBuilderTree(_rootNode, tree);
    // Covers the whole tree, not just the nodes in the tables. It also removes the previous run's
    // completion action from the root, so an interrupted sequence never reports its end.
    for (Node* node : tree)
        node->stopAllActionsByTag(kAnimationActionTag);

    for (auto& [node, bySequence] : _nodeSequences) {
        if (!tree.count(node))
            continue; // taken out of the file's tree
        const auto animated = bySequence.find(sequenceId);
        std::set<std::string> moved;
        if (animated != bySequence.end()) {
            for (const auto& [property, keys] : animated->second) {
                // Noted even when no action results, so an animated property is never overwritten
                // by its base value below. With base values for position and opacity and keys for
                // position, only opacity is applied.
                moved.insert(property);
                if (Action* action = builderPropertyAction(property, keys->getKeyframes(), tween))
                    node->runAction(taggedBuilderAction(action));
            }
        }
        auto base = _baseValues.find(node);
        if (base == _baseValues.end())
            continue;
        for (const auto& [property, value] : base->second)
            if (!moved.count(property))
                applyBuilderProperty(node, property, value);
    }

    auto startAfterTween = [tween](FiniteTimeAction* action) -> Action* {
        // Delays the channels by the tween: with a tween of 0.2, a callback at 0.5 is called 0.7
        // seconds after the start.
        return tween > 0 ? Sequence::createWithTwoActions(DelayTime::create(tween), action) : action;
    };
    if (Sequence* callbacks = actionForCallbackChannel(sequence->getCallbackChannel()))
        _rootNode->runAction(taggedBuilderAction(startAfterTween(callbacks)));
    if (Sequence* sounds = actionForSoundChannel(sequence->getSoundChannel()))
        _rootNode->runAction(taggedBuilderAction(startAfterTween(sounds)));
    // The completion function holds a reference to the manager, so the manager lives at least as
    // long as this action.
    auto self = heldManager(this);
    _rootNode->runAction(
        taggedBuilderAction(Sequence::createWithTwoActions(DelayTime::create(sequence->getDuration() + tween),
                                                           CallFunc::create([self]() { self->sequenceCompleted(); }))));
    _runningSequenceId = sequenceId;
}

void CCBAnimationManager::sequenceCompleted() {
    CCBSequence* finished = sequenceWithId(_runningSequenceId);
    // Reset after the lookup and before any chained run, which sets the id anew; clearing it later
    // would wipe out the chained sequence's id.
    _runningSequenceId = -1;
    if (!finished)
        return;
    _lastCompletedSequenceName = finished->getName();
    if (finished->getChainedSequenceId() != -1)
        runAnimationsForSequenceIdTweenDuration(finished->getChainedSequenceId(), 0);
}

} // namespace builder
} // namespace engine
