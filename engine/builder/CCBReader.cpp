/*
 * Builds node trees from builder files and gives each file's root a manager holding that file's
 * sequences. A read runs from readNodeGraphFromFile through readFile to buildNode, which recurses
 * into children and, through buildSubFile, back into readFile. A refusal at any depth is thrown up
 * to readNodeGraphFromFile, which returns null. Results collect in a BuilderReadState, and commit
 * hands them to the owner, the listener and the reader's lists once the outermost file has
 * succeeded. The reader's current manager, document and label are swapped for each file and put
 * back afterwards.
 */
#include "engine/builder/CCBReader.h"

#include <algorithm>

#include "engine/2d/Node.h"
#include "engine/base/Director.h"
#include "engine/base/RefOwnership.h"
#include "engine/builder/BuilderDocument.h"
#include "engine/builder/CCBPropertyActions.h"
#include "engine/menus/MenuItem.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace builder {

// What one top-level read gathers before it hands anything out: owner links
// are filed only when the whole tree (sub-files included) was built.
struct BuilderReadState {
    // May be null; links aimed at the owner are then dropped while the tree is still built.
    Ref* owner = nullptr;
    // Serves both the cycle check and the depth limit in buildSubFile.
    std::vector<std::string> files; // full paths of the files being read, outermost first
    struct OwnerLink {
        std::string name;
        Node* node;
        // Control event bits; 0 for outlets and for menu items.
        int events;
    };
    std::vector<OwnerLink> outlets, callbacks;
    // Filled in step with roots, so equal indexes belong to the same file. Nested files finish
    // first, which puts the outermost one last in both.
    Vector<CCBAnimationManager*> managers;
    Vector<Node*> roots;
    // Plain pointers, kept valid by the managers list above.
    std::vector<CCBAnimationManager*> autoPlay;
};

namespace {

// Shared by all readers. It multiplies content sizes, positions and position keyframes, but not
// scale factors, rotations or anchors.
float g_builderResolutionScale = 1.0f;

// A failure already logged; unwinds the read.
struct BuilderBuildFailure {};

[[noreturn]] void refuseBuild(const std::string& label, const std::string& place, const std::string& reason) {
    logBuilderRefusal(label, place, reason);
    throw BuilderBuildFailure{};
}

Value builderPair(float x, float y) { return Value(ValueVector{Value(x), Value(y)}); }

// The node's present value of an animated property, kept as its base value.
Value currentBuilderProperty(Node* node, const std::string& property) {
    // The list layouts here have to match what applyBuilderProperty decodes, since a base value is
    // a property value in the same form.
    if (property == "position")
        return builderPair(node->getPosition().x, node->getPosition().y);
    if (property == "scale")
        return builderPair(node->getScaleX(), node->getScaleY());
    if (property == "rotation")
        return Value(node->getRotation());
    if (property == "opacity")
        return Value(static_cast<int>(node->getOpacity()));
    if (property == "color") {
        const Color3B c = node->getColor();
        return Value(
            ValueVector{Value(static_cast<int>(c.r)), Value(static_cast<int>(c.g)), Value(static_cast<int>(c.b))});
    }
    // Any name not matched above is treated as "visible", so callers must pass only animatable
    // properties.
    return Value(node->isVisible());
}

// Needs a two-number list. With a resolution scale of 2, [10, 20] becomes [20, 40].
Value scaledPosition(const Value& value) {
    const ValueVector& p = value.asValueVector();
    return builderPair(p[0].asFloat() * g_builderResolutionScale, p[1].asFloat() * g_builderResolutionScale);
}

} // namespace

// The cast picks the library constructor; a bare nullptr would fit the CCBReader pointer overload
// equally well.
CCBReader::CCBReader() : CCBReader(static_cast<NodeLoaderLibrary*>(nullptr)) {}

// Takes over the helpers and the root path only. The new reader gets its own animation manager and
// none of the other's collected outlets, callbacks or nodes.
CCBReader::CCBReader(CCBReader* other)
    : CCBReader(other ? other->_library : nullptr, other ? other->_assigner : nullptr,
                other ? other->_resolver : nullptr, other ? other->_listener : nullptr) {
    if (other)
        _ccbRootPath = other->_ccbRootPath;
}

CCBReader::CCBReader(NodeLoaderLibrary* library, CCBMemberVariableAssigner* assigner, CCBSelectorResolver* resolver,
                     NodeLoaderListener* listener)
    : _assigner(assigner), _resolver(resolver), _listener(listener) {
    // A null library falls back to the shared one. Only the library and the manager go through
    // assignRetained; the assigner, resolver and listener are just stored, so they must outlive
    // their use by the reader.
    assignRetained(_library, library ? library : NodeLoaderLibrary::getInstance());
    // Not autoreleased: the reader keeps the reference that new gives and drops it in the
    // destructor.
    _animationManager = new CCBAnimationManager();
}

CCBReader::~CCBReader() {
    assignRetained(_library, static_cast<NodeLoaderLibrary*>(nullptr));
    assignRetained(_animationManager, static_cast<CCBAnimationManager*>(nullptr));
}

void CCBReader::setResolutionScale(float scale) { g_builderResolutionScale = scale; }

float CCBReader::getResolutionScale() { return g_builderResolutionScale; }

void CCBReader::setAnimationManager(CCBAnimationManager* manager) { assignRetained(_animationManager, manager); }

void CCBReader::addOwnerOutletNode(Node* node) { _ownerOutletNodes.pushBack(node); }

void CCBReader::addDocumentCallbackControlEvents(extension::Control::EventType events) {
    if (_animationManager)
        _animationManager->addDocumentCallbackControlEvents(events);
}

// Works from the document currently being read, so it returns false outside a read, and also when
// the sequence's id has no callback keyframes. The names go to the current manager as well as into
// the channel.
bool CCBReader::readCallbackKeyframesForSeq(CCBSequence* sequence) {
    if (!sequence || !_document)
        return false;
    for (const BuilderSequenceSpec& spec : _document->sequences) {
        if (spec.id != sequence->getSequenceId() || spec.callbacks.empty())
            continue;
        CCBSequenceProperty* channel = CCBSequenceProperty::create("callbacks");
        for (const BuilderCallbackKeyframe& key : spec.callbacks) {
            channel->addKeyframe(key.time, Value(key.name));
            if (_animationManager)
                _animationManager->addKeyframeCallback(key.name);
        }
        sequence->setCallbackChannel(channel);
        return true;
    }
    return false;
}

bool CCBReader::readSoundKeyframesForSeq(CCBSequence* sequence) {
    if (!sequence || !_document)
        return false;
    for (const BuilderSequenceSpec& spec : _document->sequences) {
        if (spec.id != sequence->getSequenceId() || spec.sounds.empty())
            continue;
        CCBSequenceProperty* channel = CCBSequenceProperty::create("sounds");
        for (const BuilderSoundKeyframe& key : spec.sounds)
            channel->addKeyframe(
                key.time, Value(ValueVector{Value(key.file), Value(key.pitch), Value(key.pan), Value(key.gain)}));
        sequence->setSoundChannel(channel);
        return true;
    }
    return false;
}

Node* CCBReader::readNodeGraphFromFile(const std::string& file, Ref* owner) {
    return readNodeGraphFromFile(file, owner, Director::getInstance()->getWinSize());
}

// On failure the owner, the listener and the reader's lists are untouched, because commit is the
// only step that reaches them.
Node* CCBReader::readNodeGraphFromFile(const std::string& file, Ref* owner, const Size& parentSize) {
    BuilderReadState state;
    state.owner = owner;
    Node* root = nullptr;
    try {
        root = readFile(file, parentSize, state);
    } catch (const BuilderBuildFailure&) {
        return nullptr; // the nodes made so far go with the autorelease pool
    }
    commit(state, root);
    return root;
}

// Checks and parses the file before changing any reader state, so a refusal up to that point needs
// no restore. The file's manager and root are recorded only after its whole tree is built.
Node* CCBReader::readFile(const std::string& file, const Size& parentSize, BuilderReadState& state) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = _ccbRootPath + file;
    if (file.empty() || !files->isFileExist(path))
        refuseBuild(file, "(file)", file.empty() ? "no file name" : "not found");
    const long size = files->getFileSize(files->fullPathForFilename(path));
    // The negative test comes first, so the cast to unsigned only sees real sizes. The limit is
    // applied before the content is loaded into memory.
    if (size < 0 || static_cast<unsigned long>(size) > kBuilderMaxFileSize)
        refuseBuild(file, "(file)", size < 0 ? "cannot be read" : "larger than 16 MiB");
    const Data data = files->getDataFromFile(path);
    std::string bytes;
    if (data.getSize() > 0)
        bytes.assign(reinterpret_cast<const char*>(data.getBytes()), data.getSize());
    auto document = std::make_shared<BuilderDocument>();
    if (!readBuilderDocument(bytes, file, *document))
        throw BuilderBuildFailure{};

    // While this file is read, the keyframe readers see its document and
    // its manager; the outer ones (still held by the reader) come back after.
    auto* manager = new CCBAnimationManager();
    // Gives up the reference from new. After a successful read the manager lives on through
    // state.managers and as the root's user object; after a failed one the pool lets it go.
    manager->autorelease();
    CCBAnimationManager* const outerManager = _animationManager;
    const auto outerDocument = _document;
    const std::string outerLabel = _documentLabel;
    _animationManager = manager;
    _document = document;
    _documentLabel = file;
    state.files.push_back(files->fullPathForFilename(path));
    // Runs on both the normal and the throwing path. Popping the path lets two siblings use the
    // same sub-file, as only files still open count towards a cycle.
    auto restore = [&]() {
        _animationManager = outerManager;
        _document = outerDocument;
        _documentLabel = outerLabel;
        state.files.pop_back();
    };

    Node* root = nullptr;
    try {
        manager->setRootContainerSize(parentSize);
        manager->setDocumentControllerName(document->controller);
        Vector<CCBSequence*> sequences;
        for (const BuilderSequenceSpec& spec : document->sequences) {
            CCBSequence* sequence = CCBSequence::create(spec.id, spec.name, spec.duration, spec.next);
            readCallbackKeyframesForSeq(sequence);
            readSoundKeyframesForSeq(sequence);
            sequences.pushBack(sequence);
            // If several sequences carry the flag, the last one's id stays.
            if (spec.autoPlay)
                manager->setAutoPlaySequenceId(spec.id);
        }
        // Must precede buildNode: fileAnimations looks up sequence ids by name in this manager.
        manager->setSequences(sequences);
        root = buildNode(document->root, true, manager, state);
    } catch (...) {
        restore();
        throw;
    }
    restore();
    manager->setRootNode(root);
    // Ties the manager's lifetime to the root, while the manager knows the root only by a plain
    // pointer, so the two do not hold each other.
    root->setUserObject(manager);
    state.managers.pushBack(manager);
    state.roots.pushBack(root);
    // -1 means that no sequence of this file starts by itself.
    if (manager->getAutoPlaySequenceId() != -1)
        state.autoPlay.push_back(manager);
    return root;
}

Node* CCBReader::buildSubFile(const BuilderNodeSpec& spec, BuilderReadState& state) {
    FileUtils* files = FileUtils::getInstance();
    // Resolved paths are compared, as readFile stores them in state.files. If a.x is open and
    // includes b.x, an entry for a.x inside b.x is refused here instead of recursing without end.
    const std::string full = files->fullPathForFilename(_ccbRootPath + spec.file);
    if (std::find(state.files.begin(), state.files.end(), full) != state.files.end())
        refuseBuild(_documentLabel, spec.place + ".file", "sub-file cycle through \"" + spec.file + "\"");
    // The list includes the outermost file, so that one counts towards the limit too.
    if (static_cast<int>(state.files.size()) >= kMaxFileDepth)
        refuseBuild(_documentLabel, spec.place + ".file",
                    "sub-files nested deeper than " + std::to_string(kMaxFileDepth));
    // The sub-file is measured against the enclosing file's root container, not against the node
    // it will be added to.
    return readFile(spec.file, _animationManager->getRootContainerSize(), state);
}

// Makes the node, applies the settings present in the entry, files its links and animations, then
// builds its children depth first. For a "File" entry the node is the sub-file's finished root, so
// settings given here override those from the sub-file.
Node* CCBReader::buildNode(const BuilderNodeSpec& spec, bool isRoot, CCBAnimationManager* manager,
                           BuilderReadState& state) {
    Node* node = nullptr;
    if (spec.className == "File") {
        node = buildSubFile(spec, state);
    } else {
        const NodeLoaderLibrary::NodeMaker* maker = _library->getNodeLoader(spec.className);
        if (!maker)
            refuseBuild(_documentLabel, spec.place + ".class", "unknown class \"" + spec.className + "\"");
        node = (*maker)(spec.props);
        if (!node)
            refuseBuild(_documentLabel, spec.place, "the " + spec.className + " could not be made");
    }
    const float scale = g_builderResolutionScale;
    if (spec.name)
        node->setName(*spec.name);
    if (spec.tag)
        node->setTag(*spec.tag);
    if (spec.size)
        node->setContentSize(Size((*spec.size)[0] * scale, (*spec.size)[1] * scale));
    if (spec.anchor)
        node->setAnchorPoint(Vec2((*spec.anchor)[0], (*spec.anchor)[1]));
    if (spec.position)
        node->setPosition(Vec2((*spec.position)[0] * scale, (*spec.position)[1] * scale));
    if (spec.scale)
        node->setScale((*spec.scale)[0], (*spec.scale)[1]);
    if (spec.rotation)
        node->setRotation(*spec.rotation);
    if (spec.visible)
        node->setVisible(*spec.visible);
    if (spec.opacity)
        node->setOpacity(static_cast<uint8_t>(*spec.opacity));
    if (spec.color)
        node->setColor(Color3B(static_cast<uint8_t>((*spec.color)[0]), static_cast<uint8_t>((*spec.color)[1]),
                               static_cast<uint8_t>((*spec.color)[2])));
    fileLinks(spec, node, isRoot, manager, state);
    // Has to follow the setters above, because the base values are read back from the node.
    fileAnimations(spec, node, manager);
    for (const BuilderNodeSpec& child : spec.children)
        node->addChild(buildNode(child, false, manager, state));
    return node;
}

// Links aimed at the root go straight into the file's manager, which is discarded if the read
// fails. Links aimed at the owner wait in the state until commit.
void CCBReader::fileLinks(const BuilderNodeSpec& spec, Node* node, bool isRoot, CCBAnimationManager* manager,
                          BuilderReadState& state) {
    if (!spec.outlet && !spec.callback)
        return;
    // The manager is the root's user object: listing the root in it would keep both alive forever.
    if (isRoot)
        refuseBuild(_documentLabel, spec.place, "a file's root entry cannot be an outlet or a callback");
    if (spec.outlet) {
        if (spec.outlet->target == BuilderTarget::Root) {
            manager->addDocumentOutletName(spec.outlet->name);
            manager->addDocumentOutletNode(node);
        } else if (state.owner) {
            state.outlets.push_back({spec.outlet->name, node, 0});
        }
    }
    if (spec.callback) {
        // Only controls distinguish events; a menu item keeps 0, and any other node type is
        // refused.
        int events = 0;
        if (dynamic_cast<extension::Control*>(node))
            events = spec.callback->events;
        else if (!dynamic_cast<MenuItem*>(node))
            refuseBuild(_documentLabel, spec.place + ".callback", "only menu items and controls take callbacks");
        if (spec.callback->target == BuilderTarget::Root) {
            manager->addDocumentCallbackName(spec.callback->name);
            manager->addDocumentCallbackNode(node);
            manager->addDocumentCallbackControlEvents(static_cast<extension::Control::EventType>(events));
        } else if (state.owner) {
            state.callbacks.push_back({spec.callback->name, node, events});
        }
    }
}

void CCBReader::fileAnimations(const BuilderNodeSpec& spec, Node* node, CCBAnimationManager* manager) {
    for (const BuilderAnimation& animation : spec.animations) {
        CCBSequenceProperty* property = CCBSequenceProperty::create(animation.property);
        // Keyframe positions are in document units, while the node's own position was already
        // scaled in buildNode; scaling here puts both in the same units.
        for (const BuilderKeyframe& key : animation.keyframes)
            property->addKeyframe(key.time, animation.property == "position" ? scaledPosition(key.value) : key.value);
        manager->addNodeAnimation(node, manager->getSequenceId(animation.sequence), property);
        // Nothing has run yet, so this is the value the file gave the node. A property animated in
        // several sequences stores the same value again.
        manager->setBaseValue(currentBuilderProperty(node, animation.property), node, animation.property);
    }
}

// The order matters to the code called from here: outlets are assigned first, then callbacks are
// resolved, then the listener hears of the nodes, and sequences start last, on a fully linked
// tree.
void CCBReader::commit(BuilderReadState& state, Node* root) {
    for (const auto& outlet : state.outlets) {
        addOwnerOutletName(outlet.name);
        addOwnerOutletNode(outlet.node);
        if (_assigner)
            _assigner->onAssignCCBMemberVariable(state.owner, outlet.name, outlet.node);
    }
    for (const auto& callback : state.callbacks) {
        // These lists are parallel, so each callback adds one entry to each of them, even without
        // a resolver.
        _ownerCallbackNames.push_back(Value(callback.name));
        _ownerCallbackNodes.pushBack(callback.node);
        _ownerCallbackControlEvents.push_back(Value(callback.events));
        if (!_resolver)
            continue;
        if (auto* item = dynamic_cast<MenuItem*>(callback.node)) {
            // An empty result from the resolver leaves the item's callback as it was.
            if (ccMenuCallback function = _resolver->onResolveCCBCCMenuItemSelector(state.owner, callback.name))
                item->setCallback(function);
        } else if (auto* control = dynamic_cast<extension::Control*>(callback.node)) {
            if (extension::Control::Handler handler =
                    _resolver->onResolveCCBCCControlSelector(state.owner, callback.name))
                control->addHandlerForControlEvents(handler, callback.events, state.owner);
        }
    }
    // Appended to what the reader already holds, with a file's manager and root at matching
    // positions.
    _animationManagersForNodes.pushBack(state.managers);
    _nodesWithAnimationManagers.pushBack(state.roots);
    setAnimationManager(state.managers.back()); // the outermost file's, read last
    // Roots of nested files are reported before the root of the file that contains them.
    if (_listener)
        for (Node* node : state.roots)
            _listener->onNodeLoaded(node, _library);
    // A tween time of 0 puts the first keyframes' values in place without a blend.
    for (CCBAnimationManager* manager : state.autoPlay)
        manager->runAnimationsForSequenceIdTweenDuration(manager->getAutoPlaySequenceId(), 0);
}

} // namespace builder
} // namespace engine
