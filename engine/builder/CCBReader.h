#pragma once

// Reads builder node-graph files (docs/formats/builder.md) into node trees.
// Each file read gets its own animation manager (the user object of the
// file's root). Outlets and callbacks aimed at the document root go to that
// manager's lists; those aimed at the owner go to this reader's owner lists
// when an owner is given. A file that cannot be read, or that names an
// unknown class, a wrong kind of value, a sub-file cycle or too deep a
// nesting, gives null and one log line.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/base/Value.h"
#include "engine/base/Vector.h"
#include "engine/builder/BuilderProtocols.h"
#include "engine/builder/CCBAnimationManager.h"
#include "engine/builder/NodeLoaderLibrary.h"

namespace engine {

class Node;

namespace builder {

struct BuilderDocument;
struct BuilderNodeSpec;
struct BuilderReadState;

class CCBReader : public Ref {
public:
    // Sub-files nested deeper than this are refused.
    static constexpr int kMaxFileDepth = 8;

    // Over the shared node-loader library.
    CCBReader();
    // The other reader's settings (library, assigner, resolver, listener, root path); null gives CCBReader().
    explicit CCBReader(CCBReader* other);
    // A null library stands for the shared one.
    explicit CCBReader(NodeLoaderLibrary* library, CCBMemberVariableAssigner* assigner = nullptr,
                       CCBSelectorResolver* resolver = nullptr, NodeLoaderListener* listener = nullptr);
    ~CCBReader() override;

    // Positions and sizes in files are multiplied by this (1 by default).
    static void setResolutionScale(float scale);
    static float getResolutionScale();

    CCBAnimationManager* getAnimationManager() const { return _animationManager; }
    void setAnimationManager(CCBAnimationManager* manager);
    // Each file read (sub-files too) and its root, in the same order.
    Vector<CCBAnimationManager*>& getAnimationManagersForNodes() { return _animationManagersForNodes; }
    Vector<Node*>& getNodesWithAnimationManagers() { return _nodesWithAnimationManagers; }

    // Put before every file name read.
    const std::string& getCCBRootPath() const { return _ccbRootPath; }
    void setCCBRootPath(const std::string& path) { _ccbRootPath = path; }

    void addOwnerOutletName(const std::string& name) { _ownerOutletNames.push_back(Value(name)); }
    void addOwnerOutletNode(Node* node);
    ValueVector getOwnerOutletNames() const { return _ownerOutletNames; }
    Vector<Node*>& getOwnerOutletNodes() { return _ownerOutletNodes; }
    ValueVector getOwnerCallbackNames() const { return _ownerCallbackNames; }
    Vector<Node*>& getOwnerCallbackNodes() { return _ownerCallbackNodes; }
    ValueVector& getOwnerCallbackControlEvents() { return _ownerCallbackControlEvents; }
    void addOwnerCallbackControlEvents(extension::Control::EventType events) {
        _ownerCallbackControlEvents.push_back(Value(static_cast<int>(events)));
    }
    void addDocumentCallbackControlEvents(extension::Control::EventType events);

    // Fill the sequence's callback (sound) channel from the keyframes of the
    // sequence of the same id in the file being read, or last read; false
    // when there is no such sequence or it has no such keyframes.
    bool readCallbackKeyframesForSeq(CCBSequence* sequence);
    bool readSoundKeyframesForSeq(CCBSequence* sequence);
    // Files are JSON documents, not byte streams: there is never a loose text to read.
    std::string readUTF8() { return std::string(); }

    // The root of the file's tree (autoreleased), or null. The container
    // size defaults to the window's.
    Node* readNodeGraphFromFile(const std::string& file, Ref* owner = nullptr);
    Node* readNodeGraphFromFile(const std::string& file, Ref* owner, const Size& parentSize);

private:
    Node* readFile(const std::string& file, const Size& parentSize, BuilderReadState& state);
    Node* buildNode(const BuilderNodeSpec& spec, bool isRoot, CCBAnimationManager* manager, BuilderReadState& state);
    Node* buildSubFile(const BuilderNodeSpec& spec, BuilderReadState& state);
    void fileLinks(const BuilderNodeSpec& spec, Node* node, bool isRoot, CCBAnimationManager* manager,
                   BuilderReadState& state);
    void fileAnimations(const BuilderNodeSpec& spec, Node* node, CCBAnimationManager* manager);
    void commit(BuilderReadState& state, Node* root);

    NodeLoaderLibrary* _library = nullptr;
    CCBMemberVariableAssigner* _assigner = nullptr;
    CCBSelectorResolver* _resolver = nullptr;
    NodeLoaderListener* _listener = nullptr;
    CCBAnimationManager* _animationManager = nullptr;
    std::string _ccbRootPath;
    // The document being read (or last read), for the keyframe readers.
    std::shared_ptr<const BuilderDocument> _document;
    std::string _documentLabel;
    Vector<CCBAnimationManager*> _animationManagersForNodes;
    Vector<Node*> _nodesWithAnimationManagers;
    ValueVector _ownerOutletNames, _ownerCallbackNames, _ownerCallbackControlEvents;
    Vector<Node*> _ownerOutletNodes, _ownerCallbackNodes;
};

} // namespace builder
} // namespace engine
