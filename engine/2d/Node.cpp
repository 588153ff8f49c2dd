/*
 * Implements the scene tree: ownership and order of children, the life cycle, the drawing walk,
 * and the ties to scheduler, actions, events, physics, components and scripts. Added children pass
 * through addChildHelper, which checks and inserts them, and adoptChild, which links them and lets
 * them enter. Setters mostly mark things dirty; the next visit recomputes matrices, sorts the
 * children and draws. Enter, exit and cleanup calls pass down from parent to child. Handlers may
 * change the tree while such a call runs, so these walks use retained copies of the child lists.
 */
#include "engine/2d/Node.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/2d/Component.h"
#include "engine/2d/NodeActionHost.h"
#include "engine/2d/NodeDestroyNotice.h"
#include "engine/2d/NodePhysicsHooks.h"
#include "engine/2d/Scene.h"
#include "engine/2d/SceneCameraHooks.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/RefOwnership.h"
#include "engine/base/Scheduler.h"
#include "engine/base/ScriptSupport.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/SceneGraphHooks.h"
#include "engine/renderer/GLProgram.h"

namespace engine {

namespace {

// Every insertion or reorder takes the next number, so equal z-orders keep
// the order in which children arrived.
int g_globalOrderOfArrival = 1;

// The children lists of the visits in progress, one buffer per tree depth,
// kept from frame to frame so that a visit allocates nothing.
std::vector<std::vector<Node*>> g_visitChildren;
// Number of visits now under way that hold a buffer, and so the index of the next buffer. It is
// shared by all nodes without a lock, so visits must stay on one thread.
std::size_t g_visitDepth = 0;

// Asks the cache for [from, to) ahead of use.
void prefetchNodeBytes(const char* from, const char* to) {
    for (const char* line = from; line < to; line += 64)
        __builtin_prefetch(line);
    // The start need not lie on a line boundary, so the steps can miss the last line. For 100
    // bytes from offset 60 they touch offsets 60 and 124, while the final byte, 159, lies in the
    // line that starts at 128.
    __builtin_prefetch(to - 1);
}

// ---- the scene graph as the event dispatcher walks it ----

void collectNodesForDispatcher(Node* node, bool recursive, std::vector<Node*>* nodes) {
    // A parent is listed before its children, and siblings in their present list order; nothing is
    // sorted here.
    nodes->push_back(node);
    if (recursive)
        for (Node* child : node->getChildren())
            collectNodesForDispatcher(child, true, nodes);
}

bool isNodeRunningForDispatcher(const Node* node) { return node->isRunning(); }

// Drawing order: children below z 0, the node, the other children; nodes
// then grouped by global z-order, lower groups drawn first.
void visitInDrawingOrderForDispatcher(Node* node, std::map<float, std::vector<const Node*>>* buckets) {
    // The first loop stops at the first child with z 0 or more, which is right only for a sorted
    // list.
    node->sortAllChildren();
    const Vector<Node*>& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size(); ++i) {
        Node* child = children.at(i);
        if (child->getLocalZOrder() >= 0)
            break;
        visitInDrawingOrderForDispatcher(child, buckets);
    }
    (*buckets)[node->getGlobalZOrder()].push_back(node);
    for (; i < children.size(); ++i)
        visitInDrawingOrderForDispatcher(children.at(i), buckets);
}

// Numbers start at 1 and rise with drawing order, as std::map walks its keys upwards: a node with
// global z -1 gets a lower number than any node at 0. Without a running scene the map is left as
// it was.
void numberInDrawingOrderForDispatcher(std::unordered_map<const Node*, int>* order) {
    Node* root = Director::getInstance()->getRunningScene();
    if (!root)
        return;
    std::map<float, std::vector<const Node*>> buckets;
    visitInDrawingOrderForDispatcher(root, &buckets);
    int counter = 0;
    for (const auto& bucket : buckets)
        for (const Node* node : bucket.second)
            (*order)[node] = ++counter;
}

// Nodes exist only with this file in the program, so the dispatcher learns
// how to walk them here, before main.
struct SceneGraphHooksRegistration {
    SceneGraphHooksRegistration() {
        SceneGraphHooks hooks;
        hooks.collectNodes = collectNodesForDispatcher;
        hooks.isNodeRunning = isNodeRunningForDispatcher;
        hooks.numberInDrawingOrder = numberInDrawingOrderForDispatcher;
        setSceneGraphHooks(hooks);
    }
} g_sceneGraphHooksRegistration;

} // namespace

int Node::nextOrderOfArrival() { return g_globalOrderOfArrival++; }

Node::Node() {
    Director* director = Director::getInstance();
    assignRetained(_scheduler, director->getScheduler());
    assignRetained(_eventDispatcher, EventDispatcher::forDirector(director));
    // The hook may be unset, and then the node starts without an action manager.
    if (ActionManager * (*managerFor)(Director*) = nodeActionHooks().managerFor)
        holdActionManager(managerFor(director));
}

// Tears the node down in an order that matters: the scheduler is told to drop this node while the
// reference to it is still held, and the shared objects are let go only at the end.
Node::~Node() {
    if (_updateScriptHandler != 0) {
        if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine())
            engine->removeScriptHandler(_updateScriptHandler);
        _updateScriptHandler = 0;
    }
    if (_physicsBody) {
        // The field is cleared before the call, so code reached from detach finds no body on this
        // node.
        PhysicsBody* body = _physicsBody;
        _physicsBody = nullptr;
        nodePhysicsHooks().detach(body);
    }
    // A child that someone else also holds outlives this node, so its parent pointer must not keep
    // this address.
    for (Node* child : _children)
        child->_parent = nullptr;
    _children.clear();

    // Components leave while the container is still in place, so their onExit and onRemove hooks
    // can still look up others through the node.
    removeAllComponents();
    delete _componentContainer;
    _componentContainer = nullptr;

    // No actions to stop: the action manager holds a node while it has any.
    if (_scheduler)
        _scheduler->unscheduleAllForTarget(this);
    EventDispatcher::forgetNode(this);
    notifyNodeDestroyed(this);

    assignRetained(_userObject, static_cast<Ref*>(nullptr));
    assignRetained(_glProgramState, static_cast<GLProgramState*>(nullptr));
    assignRetained(_glProgram, static_cast<GLProgram*>(nullptr));
    holdActionManager(nullptr);
    assignRetained(_scheduler, static_cast<Scheduler*>(nullptr));
    assignRetained(_eventDispatcher, static_cast<EventDispatcher*>(nullptr));
}

Node* Node::create() {
    Node* node = new Node();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool Node::init() { return true; }

std::string Node::getDescription() const {
    char text[64];
    std::snprintf(text, sizeof(text), "<Node | Tag = %d>", _tag);
    return text;
}

// ---- children ----------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->_localZOrder : 0); }

// Hands the child its own name back, so name and tag stay as they were. Null goes through to the
// helper, which logs it.
void Node::addChild(Node* child, int localZOrder) {
    addChild(child, localZOrder, child ? child->_name : std::string());
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    addChildHelper(child, localZOrder, tag, std::string(), true);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    addChildHelper(child, localZOrder, INVALID_TAG, name, false);
}

// Writes either the tag or the name, as setTag says, and leaves the other alone. The checks come
// before any change, so a refused child is untouched.
void Node::addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag) {
    if (!child) {
        log("Node::addChild: the child is null");
        return;
    }
    if (child->_parent) {
        log("Node::addChild: the child already has a parent");
        return;
    }
    if (child == this) {
        log("Node::addChild: a node cannot be its own child");
        return;
    }
    // An ancestor as child would close a loop, and walks that follow _parent up to null, as in
    // getScene, would not end. The child has no parent at this point, so only the root of this
    // tree can match.
    for (const Node* above = _parent; above; above = above->_parent) {
        if (above == child) {
            log("Node::addChild: the child is an ancestor of this node");
            return;
        }
    }

    if (_children.empty())
        childrenAlloc();
    insertChild(child, localZOrder);
    if (setTag)
        child->setTag(tag);
    else
        child->setName(name);
    // Comes last, because it may run the child's onEnter, and handlers should find the child
    // listed and labelled by then.
    adoptChild(child);
}

void Node::adoptChild(Node* child) {
    child->setParent(this);
    child->setOrderOfArrival(nextOrderOfArrival());

    // If this node is not running yet, the child enters later, together with it, from this node's
    // onEnter.
    if (_running) {
        child->onEnter();
        // Children added after the transition ended missed its end.
        if (_isTransitionFinished)
            child->onEnterTransitionDidFinish();
    }
    // Colour and opacity are cascaded again so that the new child is included.
    if (_cascadeColorEnabled)
        updateCascadeColor();
    if (_cascadeOpacityEnabled)
        updateCascadeOpacity();
}

// Puts the child at the end and only marks the list; the next sortAllChildren moves it into place,
// so adding many children in a row costs one sort.
void Node::insertChild(Node* child, int z) {
    _transformUpdated = true;
    _reorderChildDirty = true;
    _children.pushBack(child);
    child->_setLocalZOrder(z);
}

// INVALID_TAG finds nothing, even if children carry it. Among children with the same tag the first
// in list order is returned, and sorting can change which one that is.
Node* Node::getChildByTag(int tag) const {
    if (tag == INVALID_TAG)
        return nullptr;
    for (Node* child : _children)
        if (child && child->_tag == tag)
            return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    if (name.empty())
        return nullptr;
    for (Node* child : _children)
        if (child && child->_name == name)
            return child;
    return nullptr;
}

// Changes only the link and the dirty flags; the caller must keep the parent's list of children in
// step.
void Node::setParent(Node* parent) {
    _parent = parent;
    _transformUpdated = true;
    _transformDirty = true;
    _inverseDirty = true;
    // The walk over the whole subtree is skipped as long as no node has a physics body.
    if (physicsBodiesOnNodes() > 0)
        updatePhysicsWorldOfSubtree();
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

// The parent may hold the last reference, so this node may no longer exist when the call returns.
void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent)
        _parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || _children.empty())
        return;
    long index = _children.getIndex(child);
    if (index >= 0)
        detachChild(child, index, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (tag == INVALID_TAG) {
        log("Node::removeChildByTag: invalid tag");
        return;
    }
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
    else
        log("Node::removeChildByTag: no child with tag %d", tag);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (name.empty()) {
        log("Node::removeChildByName: empty name");
        return;
    }
    if (Node* child = getChildByName(name))
        removeChild(child, cleanup);
    else
        log("Node::removeChildByName: no child named %s", name.c_str());
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Exit handlers may change the list; walk a retained copy.
    Vector<Node*> leaving(_children);
    // This loop only unlinks the children, and the next one erases those left without a parent. A
    // child added by a handler is not in the copy and stays; one that a handler moved to another
    // parent fails the test and keeps its new place.
    for (Node* child : leaving) {
        if (child->_parent != this)
            continue;
        if (_running && child->isRunning()) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup)
            child->cleanup();
        if (child->_parent == this)
            child->setParent(nullptr);
    }
    for (Node* child : leaving)
        if (child->_parent == nullptr)
            _children.eraseObject(child);
}

void Node::detachChild(Node* child, ssize_t index, bool doCleanup) {
    // Handlers run below may drop the last other reference to the child.
    child->retain();
    // Exit and cleanup run before the parent link is cut, so handlers still see the child at its
    // place in the tree.
    if (_running && child->isRunning()) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (doCleanup)
        child->cleanup();
    // An exit handler may already have moved the child elsewhere.
    if (child->_parent == this) {
        child->setParent(nullptr);
        // The index is looked up again, because handlers may have added, removed or sorted
        // siblings since the caller found it.
        long now = _children.getIndex(child);
        if (now >= 0)
            _children.erase(static_cast<std::size_t>(now));
    }
    (void)index;
    // The child must not be used after this, as it may have been the last reference.
    child->release();
}

// The new arrival number puts the child after its siblings of equal z, even if z stays the same:
// with A, B, C all at 0, reorderChild(A, 0) leads to B, C, A.
void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this)
        return;
    _reorderChildDirty = true;
    child->setOrderOfArrival(nextOrderOfArrival());
    child->_setLocalZOrder(localZOrder);
}

// Does nothing until an insertion or reorder has marked the list. Children with z 1 (arrival 5), z
// 0 (arrival 7) and z 1 (arrival 3) come out with arrivals 7, 3, 5.
void Node::sortAllChildren() {
    if (!_reorderChildDirty)
        return;
    std::stable_sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        if (a->_localZOrder != b->_localZOrder)
            return a->_localZOrder < b->_localZOrder;
        return a->_orderOfArrival < b->_orderOfArrival;
    });
    _reorderChildDirty = false;
}

void Node::setUserObject(Ref* userObject) { assignRetained(_userObject, userObject); }

// ---- ordering ------------------------------------------------------------

void Node::setLocalZOrder(int localZOrder) {
    if (_localZOrder == localZOrder)
        return;
    // With a parent the change must go through reorderChild, which marks the parent's list for
    // sorting; setting the field alone would leave the list in its old order.
    if (_parent)
        _parent->reorderChild(this, localZOrder);
    else
        _localZOrder = localZOrder;
    // The dispatcher numbers nodes in drawing order, and a new z makes those numbers out of date.
    if (_eventDispatcher)
        _eventDispatcher->markSceneGraphDirty();
}

void Node::setGlobalZOrder(float globalZOrder) {
    if (_globalZOrder == globalZOrder)
        return;
    // Siblings are sorted by local z only, so the parent's list needs no new sort here.
    _globalZOrder = globalZOrder;
    if (_eventDispatcher)
        _eventDispatcher->markSceneGraphDirty();
}

// ---- visibility, camera, programs ------------------------------------------

void Node::setVisible(bool visible) {
    if (visible == _visible)
        return;
    _visible = visible;
    // A hidden node returns early from visit and misses the changes its parent passes down, so
    // everything is recomputed once it is shown again.
    if (_visible)
        _transformUpdated = _transformDirty = _inverseDirty = true;
}

// Applies to the children present now; one added later keeps its own mask.
void Node::setCameraMask(unsigned short mask, bool applyChildren) {
    _cameraMask = mask;
    if (applyChildren)
        for (Node* child : _children)
            child->setCameraMask(mask, applyChildren);
}

// A program draws through its shared program state; a state brings its program.
void Node::setGLProgram(GLProgram* program) {
    assignRetained(_glProgram, program);
    // A state that already uses this program is kept; otherwise the program's shared state
    // replaces it. A null program clears both.
    if (!program || !_glProgramState || _glProgramState->getGLProgram() != program)
        assignRetained(_glProgramState, program ? GLProgramState::getOrCreateWithGLProgram(program) : nullptr);
}

void Node::setGLProgramState(GLProgramState* state) {
    assignRetained(_glProgramState, state);
    assignRetained(_glProgram, state ? state->getGLProgram() : nullptr);
}

// Sets the default only if the node has neither a program nor a state, so later calls reuse the
// first result. Callers must be ready for null, as LayerColor::draw is.
GLProgramState* Node::programStateOrDefault(const char* programName) {
    if (!_glProgramState && !_glProgram)
        setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(programName));
    return _glProgramState;
}

// ---- life cycle ------------------------------------------------------------

void Node::sendNodeEventToScript(int action) {
    // Only nodes a script has seen can have a script handler.
    if (_luaID != 0)
        ScriptEngineManager::sendNodeEventToScript(this, action);
}

void Node::onEnter() {
    // A child added by this callback or by a component enters through the loop below: _running is
    // still false, so adoptChild does not enter it, and the copy is taken afterwards.
    if (_onEnterCallback)
        _onEnterCallback();
    if (_componentContainer)
        _componentContainer->onEnter();
    // Until the transition ends, adoptChild must not tell new children that it has.
    _isTransitionFinished = false;
    // The copy keeps children alive if a sibling's handler removes them, and the parent test skips
    // those that have left.
    Vector<Node*> children(_children);
    for (Node* child : children)
        if (child->_parent == this)
            child->onEnter();
    resume();
    _running = true;
    sendNodeEventToScript(NODE_ON_ENTER);
}

void Node::onEnterTransitionDidFinish() {
    if (_onEnterTransitionDidFinishCallback)
        _onEnterTransitionDidFinishCallback();
    // Set after the callback and before the copy, so each new child hears of the end once: one
    // added by the callback is in the copy, and one added during the loop is told by adoptChild if
    // this node is running.
    _isTransitionFinished = true;
    Vector<Node*> children(_children);
    for (Node* child : children)
        if (child->_parent == this)
            child->onEnterTransitionDidFinish();
    sendNodeEventToScript(NODE_ON_ENTER_TRANSITION_FINISH);
}

void Node::onExitTransitionDidStart() {
    if (_onExitTransitionDidStartCallback)
        _onExitTransitionDidStartCallback();
    Vector<Node*> children(_children);
    for (Node* child : children)
        if (child->_parent == this)
            child->onExitTransitionDidStart();
    sendNodeEventToScript(NODE_ON_EXIT_TRANSITION_START);
}

void Node::onExit() {
    // Not running from here on: a handler that removes this node must not
    // make it exit a second time.
    _running = false;
    if (_onExitCallback)
        _onExitCallback();
    if (_componentContainer)
        _componentContainer->onExit();
    // Updates, actions and listeners are only paused here, so a node that enters again carries on;
    // cleanup is what drops actions and callbacks.
    pause();
    Vector<Node*> children(_children);
    for (Node* child : children)
        if (child->_parent == this)
            child->onExit();
    sendNodeEventToScript(NODE_ON_EXIT);
}

// Ends actions and scheduled callbacks for the whole subtree. Event listeners and components are
// not touched.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    sendNodeEventToScript(NODE_ON_CLEANUP);
    Vector<Node*> children(_children);
    for (Node* child : children)
        child->cleanup();
}

// Returns null if the topmost node is not a Scene, as in a tree not yet attached to one; a scene
// returns itself.
Scene* Node::getScene() const {
    const Node* root = this;
    while (root->_parent)
        root = root->_parent;
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

// ---- drawing -----------------------------------------------------------------

// Draws into the director's renderer from the model-view on top of its
// stack (render textures visit their content this way).
void Node::visit() {
    Director* director = Director::getInstance();
    // Kept as a copy, since the stack may change while the tree is being drawn.
    const Mat4 parentTransform = director->getMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    // The dirty flag makes the visited nodes recompute their matrices, because the matrix on the
    // stack may differ from the one used in the last visit.
    visit(director->getRenderer(), parentTransform, FLAGS_TRANSFORM_DIRTY);
}

uint32_t Node::processParentFlags(const Mat4& parentTransform, uint32_t parentFlags) {
    // A normalized position depends on the parent's size, so it is worked out on each visit: 0.5
    // of a width of 800 gives x = 400. This marks the node dirty each time, and through the
    // returned flags its subtree as well.
    if (_usingNormalizedPosition && _parent) {
        const Size& size = _parent->getContentSize();
        _position.x = _normalizedPosition.x * size.width;
        _position.y = _normalizedPosition.y * size.height;
        _transformUpdated = _transformDirty = _inverseDirty = true;
    }
    // The node's own changes are added to those from above, and the result goes on to the
    // children. One moved node thus updates everything visited below it, while an unchanged branch
    // keeps its matrices.
    uint32_t flags = parentFlags;
    flags |= (_transformUpdated ? FLAGS_TRANSFORM_DIRTY : 0);
    flags |= (_contentSizeDirty ? FLAGS_CONTENT_SIZE_DIRTY : 0);
    if (flags & FLAGS_DIRTY_MASK)
        Mat4::multiply(parentTransform, getNodeToParentTransform(), &_modelViewTransform);
    _transformUpdated = false;
    _contentSizeDirty = false;
    return flags;
}

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Hides the whole subtree too. The dirty flags are not cleared on this path, so the changes
    // wait for the next visible visit.
    if (!_visible)
        return;
    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    sortAllChildren();
    // A node without children needs no buffer and no retained copy.
    if (_children.empty()) {
        if (isVisitableByVisitingCamera())
            draw(renderer, _modelViewTransform, flags);
        return;
    }
    // A retained copy of the children: a draw hook may change the tree. (The
    // retain pass also fetches each child's first line and page ahead of the
    // walk, many at once: the frame of many sprites is faster with it.)
    if (g_visitChildren.size() <= g_visitDepth)
        g_visitChildren.resize(g_visitDepth + 1);
    // The buffer is swapped out into a local, because a deeper visit may resize g_visitChildren
    // and move its elements while this loop runs.
    std::vector<Node*> children;
    children.swap(g_visitChildren[g_visitDepth]);
    ++g_visitDepth;
    children.assign(_children.begin(), _children.end());
    for (Node* child : children)
        child->retain();
    std::size_t i = 0;
    for (; i < children.size(); ++i) {
        Node* child = children[i];
        if (child->_localZOrder >= 0)
            break;
        prefetchForVisit(children, i);
        child->visit(renderer, _modelViewTransform, flags);
    }
    // The camera test covers only this node's own drawing; the children are visited either way and
    // tested by their own masks.
    if (isVisitableByVisitingCamera())
        draw(renderer, _modelViewTransform, flags);
    for (; i < children.size(); ++i) {
        prefetchForVisit(children, i);
        children[i]->visit(renderer, _modelViewTransform, flags);
    }
    // References are dropped only after the full walk, so a child removed by a draw hook is still
    // a valid object when its turn comes.
    for (Node* child : children)
        child->release();
    // clear keeps the capacity for the next visit at this depth. The depth is lowered before the
    // swap, so the buffer goes back to the slot it came from.
    children.clear();
    --g_visitDepth;
    children.swap(g_visitChildren[g_visitDepth]);
}

void Node::prefetchForVisit(const std::vector<Node*>& children, std::size_t visiting) {
    // The node's own fields eight children ahead; four ahead, its draw's,
    // whose place is read from the node fetched four children ago.
    constexpr std::size_t kNodesAhead = 8, kDrawDataAhead = 4;
    // With 10 children, the visit to index 1 fetches the node at index 9 and the draw data of the
    // one at 5; from index 2 on there is no node eight ahead.
    if (visiting + kNodesAhead < children.size()) {
        const Node* ahead = children[visiting + kNodesAhead];
        prefetchNodeBytes(reinterpret_cast<const char*>(ahead), reinterpret_cast<const char*>(&ahead->_transform + 1));
    }
    if (visiting + kDrawDataAhead < children.size()) {
        const Node* ahead = children[visiting + kDrawDataAhead];
        if (ahead->_drawDataSize != 0) {
            const char* data = reinterpret_cast<const char*>(ahead) + ahead->_drawDataOffset;
            prefetchNodeBytes(data, data + ahead->_drawDataSize);
        }
    }
}

// Stores a range of bytes inside this object as an offset and a length, with end one past the last
// byte. Both are cut to 16 bits, so first must not lie before the object, and offset and length
// must each stay below 65536. An empty range turns the draw data fetch off.
void Node::setDrawData(const void* first, const void* end) {
    const char* self = reinterpret_cast<const char*>(this);
    _drawDataOffset = static_cast<unsigned short>(static_cast<const char*>(first) - self);
    _drawDataSize = static_cast<unsigned short>(static_cast<const char*>(end) - static_cast<const char*>(first));
}

// If no visiting camera is set, the node passes. Otherwise mask and flag must share a bit: a mask
// of 3 passes a flag of 2 but not one of 4.
bool Node::isVisitableByVisitingCamera() const {
    const VisitingCameraFlag& visiting = visitingCameraFlag();
    return !visiting.any || (_cameraMask & visiting.flag) != 0;
}

void Node::draw() { draw(nullptr, _modelViewTransform, 0); }

// The plain node shows nothing and only counts the call; LayerColor::draw calls this first, so its
// draws are counted as well.
void Node::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) { ++_drawCount; }

// ---- scheduling --------------------------------------------------------------

void Node::setScheduler(Scheduler* scheduler) {
    if (scheduler == _scheduler)
        return;
    // Callbacks do not move to the new scheduler; they are dropped here and have to be scheduled
    // again.
    if (_scheduler)
        _scheduler->unscheduleAllForTarget(this);
    assignRetained(_scheduler, scheduler);
}

bool Node::isScheduled(const std::string& key) const {
    return _scheduler && _scheduler->isScheduled(key, const_cast<Node*>(this));
}

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
    // The last argument asks for a paused start while the node is not running; resume, called from
    // onEnter, then sets it going.
    if (_scheduler)
        _scheduler->scheduleUpdate(this, priority, !_running);
}

void Node::scheduleUpdateWithPriorityLua(int handler, int priority) {
    // Must come before the assignment: it hands the old handler back to the script engine and
    // resets the field to 0, which would wipe out the new one.
    unscheduleUpdate();
    _updateScriptHandler = handler;
    if (_scheduler)
        _scheduler->scheduleUpdate(this, priority, !_running);
}

void Node::unscheduleUpdate() {
    if (_scheduler)
        _scheduler->unscheduleUpdate(this);
    // 0 stands for no handler. Resetting the field keeps the destructor from removing the same
    // handler twice.
    if (_updateScriptHandler != 0) {
        if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine())
            engine->removeScriptHandler(_updateScriptHandler);
        _updateScriptHandler = 0;
    }
}

void Node::schedule(const std::function<void(float)>& callback, const std::string& key) {
    schedule(callback, 0.0f, Timer::REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
    schedule(callback, interval, Timer::REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                    const std::string& key) {
    // An empty std::function is ignored, as calling it later would throw. The other schedule
    // overloads and scheduleOnce end up here too.
    if (_scheduler && callback)
        _scheduler->schedule(callback, this, interval, repeat, delay, !_running, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
    // A repeat count of 0 means no run after the first, so the callback fires once, after the
    // delay.
    schedule(callback, 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    if (_scheduler)
        _scheduler->unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
    if (_scheduler)
        _scheduler->unscheduleAllForTarget(this);
}

// Mirror of pause: both must cover the same three parts, or a node that exits and enters again
// would come back only half running.
void Node::resume() {
    if (_scheduler)
        _scheduler->resumeTarget(this);
    resumeActions();
    if (_eventDispatcher)
        _eventDispatcher->resumeEventListenersForTarget(this);
}

void Node::pause() {
    if (_scheduler)
        _scheduler->pauseTarget(this);
    pauseActions();
    if (_eventDispatcher)
        _eventDispatcher->pauseEventListenersForTarget(this);
}

// Components are updated before the script handler runs. A subclass that overrides this must call
// it, or its components get no updates.
void Node::update(float delta) {
    if (_componentContainer)
        _componentContainer->visit(delta);
    if (_updateScriptHandler != 0) {
        // The data and the event live on the stack, so they are valid only while the call runs.
        ScheduleEventData data(_updateScriptHandler, delta);
        ScriptEvent event(SCRIPT_EVENT_SCHEDULE, &data);
        ScriptEngineManager::sendEventToScript(event);
    }
}

// ---- events --------------------------------------------------------------------

void Node::setEventDispatcher(EventDispatcher* dispatcher) {
    if (dispatcher == _eventDispatcher)
        return;
    // Listeners tied to this node are removed from the old dispatcher, not carried over to the new
    // one.
    if (_eventDispatcher)
        _eventDispatcher->removeEventListenersForTarget(this);
    assignRetained(_eventDispatcher, dispatcher);
}

// ---- components ------------------------------------------------------------------

Component* Node::getComponent(const std::string& name) {
    return _componentContainer ? _componentContainer->get(name) : nullptr;
}

bool Node::addComponent(Component* component) {
    // Made with the first component, so a node without any carries only a null pointer; the other
    // component methods check for that.
    if (!_componentContainer)
        _componentContainer = new ComponentContainer(this);
    if (!_componentContainer->add(component))
        return false;
    // Components hear update() each frame.
    scheduleUpdate();
    return true;
}

bool Node::removeComponent(const std::string& name) { return _componentContainer && _componentContainer->remove(name); }

bool Node::removeComponent(Component* component) {
    return _componentContainer && _componentContainer->remove(component);
}

// Empties the container but keeps it for later use. The update set up by addComponent stays
// scheduled.
void Node::removeAllComponents() {
    if (_componentContainer)
        _componentContainer->removeAll();
}

} // namespace engine
