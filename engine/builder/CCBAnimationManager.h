#pragma once

// The timelines and document lists of one builder file. Sequences run as
// actions on the file's nodes, stepped by the scheduler: property keyframes
// become tweens, callback keyframes run the call-func set under their name,
// sound keyframes play effects, and a finished sequence chains to its next.
//
// Nodes are kept by address only; a node's death removes it from every
// manager, so a sequence never touches a dead node.

#include <map>
#include <string>

#include "engine/actions/ActionInstant.h"
#include "engine/base/Map.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/base/Value.h"
#include "engine/base/Vector.h"
#include "engine/builder/CCBSequence.h"
#include "engine/extension/Control.h"

namespace engine {

class CallFunc;
class Node;
class Sequence;

namespace builder {

class CCBAnimationManager : public Ref {
public:
    // The tag of every action a sequence runs.
    static constexpr int kAnimationActionTag = 0x0CCB;

    CCBAnimationManager();
    ~CCBAnimationManager() override;
    bool init() { return true; }
    // Logs the manager's sequences and document lists.
    void debug();

    // The sequences (keyframes, base values, objects) of one node handed to another.
    void moveAnimationsFromNode(Node* fromNode, Node* toNode);

    void setAutoPlaySequenceId(int id) { _autoPlaySequenceId = id; }
    int getAutoPlaySequenceId() const { return _autoPlaySequenceId; }

    ValueVector& getDocumentCallbackNames() { return _documentCallbackNames; }
    Vector<Node*>& getDocumentCallbackNodes() { return _documentCallbackNodes; }
    ValueVector& getDocumentCallbackControlEvents() { return _documentCallbackControlEvents; }
    void addDocumentCallbackName(const std::string& name) { _documentCallbackNames.push_back(Value(name)); }
    void addDocumentCallbackNode(Node* node);
    void addDocumentCallbackControlEvents(extension::Control::EventType events) {
        _documentCallbackControlEvents.push_back(Value(static_cast<int>(events)));
    }
    ValueVector& getDocumentOutletNames() { return _documentOutletNames; }
    Vector<Node*>& getDocumentOutletNodes() { return _documentOutletNodes; }
    void addDocumentOutletName(const std::string& name) { _documentOutletNames.push_back(Value(name)); }
    void addDocumentOutletNode(Node* node);
    void setDocumentControllerName(const std::string& name) { _documentControllerName = name; }
    const std::string& getDocumentControllerName() const { return _documentControllerName; }

    // Names of the callback keyframes read, in file order.
    const ValueVector& getKeyframeCallbacks() const { return _keyframeCallbacks; }
    void addKeyframeCallback(const std::string& name) { _keyframeCallbacks.push_back(Value(name)); }
    // The call-func a callback keyframe of this name runs (a copy of it each time).
    void setCallFunc(CallFunc* callFunc, const std::string& callbackName);

    std::string getLastCompletedSequenceName() const { return _lastCompletedSequenceName; }
    std::string getRunningSequenceName() const;

    void setRootNode(Node* node) { _rootNode = node; }
    Node* getRootNode() const { return _rootNode; }
    void setRootContainerSize(const Size& size) { _rootContainerSize = size; }
    const Size& getRootContainerSize() const { return _rootContainerSize; }
    // The root container's size for the root node, else the node's parent's content size.
    Size getContainerSize(Node* node) const;

    Vector<CCBSequence*>& getSequences() { return _sequences; }
    void setSequences(const Vector<CCBSequence*>& sequences) { _sequences = sequences; }
    // -1 and 0 for a name no sequence has.
    int getSequenceId(const std::string& name) const;
    float getSequenceDuration(const std::string& name) const;

    void runAnimationsForSequenceNamed(const std::string& name) { runAnimationsForSequenceNamedTweenDuration(name, 0); }
    void runAnimationsForSequenceNamedTweenDuration(const std::string& name, float tweenDuration);
    void runAnimationsForSequenceIdTweenDuration(int sequenceId, float tweenDuration);

    // The value a property returns to in sequences that do not animate it.
    void setBaseValue(const Value& value, Node* node, const std::string& propertyName);
    void setObject(Ref* object, Node* node, const std::string& propertyName);
    Ref* getObject(Node* node, const std::string& propertyName) const;
    // The keyframes of one property of a node in one sequence.
    void addNodeAnimation(Node* node, int sequenceId, CCBSequenceProperty* property);

    // Delays and copies of the call-funcs named by the keyframes; null without keyframes.
    Sequence* actionForCallbackChannel(CCBSequenceProperty* channel);
    // Delays and sound effects; null without keyframes.
    Sequence* actionForSoundChannel(CCBSequenceProperty* channel);

    // Called for every node that dies.
    static void forgetNodeEverywhere(Node* node);

private:
    CCBSequence* sequenceWithId(int id) const;
    void forgetNode(Node* node);
    void sequenceCompleted();

    Vector<CCBSequence*> _sequences;
    // node -> sequence id -> property name -> keyframes
    std::map<Node*, std::map<int, Map<std::string, CCBSequenceProperty*>>> _nodeSequences;
    std::map<Node*, ValueMap> _baseValues;
    std::map<Node*, Map<std::string, Ref*>> _objects;
    Map<std::string, CallFunc*> _keyframeCallFuncs;
    ValueVector _keyframeCallbacks;
    ValueVector _documentCallbackNames, _documentCallbackControlEvents, _documentOutletNames;
    Vector<Node*> _documentCallbackNodes, _documentOutletNodes;
    std::string _documentControllerName;
    std::string _lastCompletedSequenceName;
    int _runningSequenceId = -1;
    int _autoPlaySequenceId = -1;
    Node* _rootNode = nullptr;
    Size _rootContainerSize;
};

} // namespace builder
} // namespace engine
