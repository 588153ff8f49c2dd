#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/2d/NodePhysicsHooks.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/base/Vector.h"
#include "engine/math/Math.h"

namespace engine {

class Action;
class ActionManager;
class NodeActionHost;
class Component;
class ComponentContainer;
class EventDispatcher;
class GLProgram;
class GLProgramState;
class Renderer;
class Scene;
class PhysicsBody;
class Scheduler;
class Touch;

// Which cameras draw a node: a bit per camera, the default camera is bit 0.
enum class CameraFlag : unsigned short {
    DEFAULT = 1,
    USER1 = 1 << 1,
    USER2 = 1 << 2,
    USER3 = 1 << 3,
    USER4 = 1 << 4,
    USER5 = 1 << 5,
    USER6 = 1 << 6,
    USER7 = 1 << 7,
    USER8 = 1 << 8,
};

// A scene-graph node: children ordered by local z-order then arrival, a
// transform relative to the parent, colour and opacity that can cascade to
// the children, and the enter / exit / cleanup life cycle that scenes drive.
// Every node reaches the director's scheduler, action manager and event
// dispatcher unless it is given others.
class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // Bits handed down by visit() to tell children what changed above them.
    enum {
        FLAGS_TRANSFORM_DIRTY = 1 << 0,
        FLAGS_CONTENT_SIZE_DIRTY = 1 << 1,
        FLAGS_RENDER_AS_3D = 1 << 3,
        FLAGS_DIRTY_MASK = FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY,
    };

    static Node* create();
    virtual bool init();

    virtual std::string getDescription() const;

    // ---- children ------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);

    virtual Node* getChildByTag(int tag) const;
    virtual Node* getChildByName(const std::string& name) const;
    // Calls the callback for each node the name matches until it returns
    // true. "//" in front searches every descendant; a name made of
    // segments separated by "/" walks down ("..": up to the parent); each
    // segment is a regular expression that must match the whole name.
    virtual void enumerateChildren(const std::string& name, std::function<bool(Node* node)> callback) const;

    virtual Vector<Node*>& getChildren() { return _children; }
    virtual const Vector<Node*>& getChildren() const { return _children; }
    virtual ssize_t getChildrenCount() const { return static_cast<ssize_t>(_children.size()); }

    // Only the parent's bookkeeping: addChild and the removals call this.
    virtual void setParent(Node* parent);
    virtual Node* getParent() { return _parent; }
    virtual const Node* getParent() const { return _parent; }

    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);

    virtual void reorderChild(Node* child, int localZOrder);
    // Sorts the children by local z-order, ties kept in order of arrival.
    virtual void sortAllChildren();

    // ---- identity ------------------------------------------------------
    virtual int getTag() const { return _tag; }
    virtual void setTag(int tag) { _tag = tag; }
    virtual const std::string& getName() const { return _name; }
    virtual void setName(const std::string& name) { _name = name; }

    virtual void* getUserData() { return _userData; }
    virtual void setUserData(void* userData) { _userData = userData; }
    // The node keeps one reference to its user object.
    virtual Ref* getUserObject() { return _userObject; }
    virtual const Ref* getUserObject() const { return _userObject; }
    virtual void setUserObject(Ref* userObject);

    virtual void setCallbackName(const std::string& name) { _callbackName = name; }
    virtual const std::string& getCallbackName() const { return _callbackName; }
    virtual void setCallbackType(const std::string& type) { _callbackType = type; }
    virtual const std::string& getCallbackType() const { return _callbackType; }
    virtual void setCustomProperty(const std::string& property) { _customProperty = property; }
    virtual const std::string& getCustomProperty() const { return _customProperty; }

    // ---- ordering ------------------------------------------------------
    virtual void setLocalZOrder(int localZOrder);
    virtual int getLocalZOrder() const { return _localZOrder; }
    virtual void setGlobalZOrder(float globalZOrder);
    virtual float getGlobalZOrder() const { return _globalZOrder; }
    virtual void setOrderOfArrival(int orderOfArrival) { _orderOfArrival = orderOfArrival; }
    virtual int getOrderOfArrival() const { return _orderOfArrival; }

    // ---- geometry ------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    virtual void setPosition(float x, float y);
    virtual const Vec2& getPosition() const { return _position; }
    virtual void getPosition(float* x, float* y) const;
    virtual void setPositionX(float x);
    virtual float getPositionX() const { return _position.x; }
    virtual void setPositionY(float y);
    virtual float getPositionY() const { return _position.y; }
    virtual void setPosition3D(const Vec3& position);
    virtual Vec3 getPosition3D() const { return Vec3(_position.x, _position.y, _positionZ); }
    virtual void setPositionZ(float z);
    virtual float getPositionZ() const { return _positionZ; }
    // Position as a fraction of the parent's content size, applied when the
    // transform is next computed.
    virtual void setNormalizedPosition(const Vec2& position);
    virtual const Vec2& getNormalizedPosition() const { return _normalizedPosition; }

    virtual void setAnchorPoint(const Vec2& anchorPoint);
    virtual const Vec2& getAnchorPoint() const { return _anchorPoint; }
    virtual const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }
    virtual void setContentSize(const Size& contentSize);
    virtual const Size& getContentSize() const { return _contentSize; }
    virtual void ignoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    virtual void setScale(float scale);
    virtual void setScale(float scaleX, float scaleY);
    // The X scale; meaningful when both scales are equal.
    virtual float getScale() const { return _scaleX; }
    virtual void setScaleX(float scaleX);
    virtual float getScaleX() const { return _scaleX; }
    virtual void setScaleY(float scaleY);
    virtual float getScaleY() const { return _scaleY; }
    virtual void setScaleZ(float scaleZ);
    virtual float getScaleZ() const { return _scaleZ; }

    // Degrees, clockwise.
    virtual void setRotation(float rotation);
    virtual float getRotation() const { return _rotationZ_X; }
    virtual void setRotationSkewX(float rotationX);
    virtual float getRotationSkewX() const { return _rotationZ_X; }
    virtual void setRotationSkewY(float rotationY);
    virtual float getRotationSkewY() const { return _rotationZ_Y; }
    // Degrees about the x, y and z axes.
    virtual void setRotation3D(const Vec3& rotation);
    virtual Vec3 getRotation3D() const { return Vec3(_rotationX, _rotationY, _rotationZ_X); }
    virtual void setRotationQuat(const Quaternion& quat);
    virtual Quaternion getRotationQuat() const { return _rotationQuat; }

    virtual void setSkewX(float skewX);
    virtual float getSkewX() const { return _skewX; }
    virtual void setSkewY(float skewY);
    virtual float getSkewY() const { return _skewY; }

    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return _visible; }

    // The content rectangle in the parent's space.
    virtual Rect getBoundingBox() const;

    // ---- transforms ----------------------------------------------------
    virtual const Mat4& getNodeToParentTransform() const;
    // Product of the transforms up to (not including) the ancestor; the
    // world transform when the ancestor is not above this node.
    virtual Mat4 getNodeToParentTransform(Node* ancestor) const;
    virtual AffineTransform getNodeToParentAffineTransform() const;
    virtual AffineTransform getNodeToParentAffineTransform(Node* ancestor) const;
    // Fixes the transform until a geometry property changes again.
    virtual void setNodeToParentTransform(const Mat4& transform);
    virtual const Mat4& getParentToNodeTransform() const;
    virtual AffineTransform getParentToNodeAffineTransform() const;
    virtual Mat4 getNodeToWorldTransform() const;
    virtual AffineTransform getNodeToWorldAffineTransform() const;
    virtual Mat4 getWorldToNodeTransform() const;
    virtual AffineTransform getWorldToNodeAffineTransform() const;
    // Applied on top of the computed transform; null clears it.
    void setAdditionalTransform(const Mat4* additionalTransform);
    void setAdditionalTransform(const AffineTransform& additionalTransform);

    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same measured from the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(Touch* touch) const;

    // Recomputes the transforms of the subtree (batch nodes rely on it).
    virtual void updateTransform();

    // ---- colour and opacity --------------------------------------------
    virtual uint8_t getOpacity() const { return _realOpacity; }
    virtual uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void setOpacity(uint8_t opacity);
    // The parent's displayed opacity changed to parentOpacity.
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
    virtual void setCascadeOpacityEnabled(bool enabled);

    virtual const Color3B& getColor() const { return _realColor; }
    virtual const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void setColor(const Color3B& color);
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }
    virtual void setCascadeColorEnabled(bool enabled);

    virtual void setOpacityModifyRGB(bool value) { _opacityModifyRGB = value; }
    virtual bool isOpacityModifyRGB() const { return _opacityModifyRGB; }

    // ---- life cycle ----------------------------------------------------
    // Entering and leaving a running scene; each recurses to the children.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops the node's actions and scheduled callbacks, recursively.
    virtual void cleanup();
    virtual bool isRunning() const { return _running; }

    void setOnEnterCallback(const std::function<void()>& callback) { _onEnterCallback = callback; }
    const std::function<void()>& getOnEnterCallback() const { return _onEnterCallback; }
    void setOnExitCallback(const std::function<void()>& callback) { _onExitCallback = callback; }
    const std::function<void()>& getOnExitCallback() const { return _onExitCallback; }
    void setonEnterTransitionDidFinishCallback(const std::function<void()>& callback) {
        _onEnterTransitionDidFinishCallback = callback;
    }
    const std::function<void()>& getonEnterTransitionDidFinishCallback() const {
        return _onEnterTransitionDidFinishCallback;
    }
    void setonExitTransitionDidStartCallback(const std::function<void()>& callback) {
        _onExitTransitionDidStartCallback = callback;
    }
    const std::function<void()>& getonExitTransitionDidStartCallback() const {
        return _onExitTransitionDidStartCallback;
    }

    // The scene at the root of this node's tree, or null.
    virtual Scene* getScene() const;

    // ---- physics ------------------------------------------------------------
    // The node holds its body; the body joins the physics world of the
    // node's scene while the node is in that scene's tree. Moving the node
    // moves the body, and each physics step moves the node to its body.
    virtual void setPhysicsBody(PhysicsBody* body);
    PhysicsBody* getPhysicsBody() const { return _physicsBody; }
    void removeFromPhysicsWorld();

    // ---- drawing (headless: walks the tree in drawing order) ------------
    virtual void visit();
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    virtual void draw();
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags);
    // How many times draw() ran on this node (tests look at the drawing order).
    unsigned int getDrawCount() const { return _drawCount; }

    virtual unsigned short getCameraMask() const { return _cameraMask; }
    // Whether the camera drawing now (if any) has its flag in the node's mask.
    bool isVisitableByVisitingCamera() const;
    virtual void setCameraMask(unsigned short mask, bool applyChildren = true);

    virtual GLProgram* getGLProgram() const { return _glProgram; }
    virtual void setGLProgram(GLProgram* program);
    virtual GLProgramState* getGLProgramState() const { return _glProgramState; }
    virtual void setGLProgramState(GLProgramState* state);

    // ---- scheduling ----------------------------------------------------
    virtual void setScheduler(Scheduler* scheduler);
    virtual Scheduler* getScheduler() { return _scheduler; }
    virtual const Scheduler* getScheduler() const { return _scheduler; }

    bool isScheduled(const std::string& key) const;
    // update() each frame, lower priorities first.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    // Each frame the script handler hears the elapsed time; the handler is
    // freed when the update is unscheduled or the node dies.
    void scheduleUpdateWithPriorityLua(int handler, int priority);
    void unscheduleUpdate();
    int getScriptUpdateHandler() const { return _updateScriptHandler; }
    void schedule(const std::function<void(float)>& callback, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                  const std::string& key);
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();

    // Pauses and resumes the node's scheduled callbacks, actions and event
    // listeners (not the children's).
    virtual void resume();
    virtual void pause();

    // Runs each frame once scheduled: components, then the script handler.
    virtual void update(float delta);

    // ---- actions -------------------------------------------------------
    virtual void setActionManager(ActionManager* actionManager);
    virtual ActionManager* getActionManager() { return _actionManager; }
    virtual const ActionManager* getActionManager() const { return _actionManager; }
    virtual Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag);
    ssize_t getNumberOfRunningActions() const;

    // ---- events --------------------------------------------------------
    virtual void setEventDispatcher(EventDispatcher* dispatcher);
    virtual EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }

    // ---- components ----------------------------------------------------
    Component* getComponent(const std::string& name);
    // Fails for a component that has an owner or a name already in use.
    virtual bool addComponent(Component* component);
    virtual bool removeComponent(const std::string& name);
    virtual bool removeComponent(Component* component);
    virtual void removeAllComponents();

protected:
    Node();
    ~Node() override;

    virtual void updateCascadeOpacity();
    virtual void disableCascadeOpacity();
    virtual void updateCascadeColor();
    virtual void disableCascadeColor();
    // Hook for nodes that draw: the displayed colour or opacity changed.
    virtual void updateColor() {}

    // Local z-order without reordering in the parent.
    void _setLocalZOrder(int z) { _localZOrder = z; }
    // The next number of the process-wide order of arrival.
    static int nextOrderOfArrival();
    void insertChild(Node* child, int z);
    // The part of adding a child shared by plain and protected children:
    // parent link, arrival order, entering a running parent, cascades.
    void adoptChild(Node* child);
    void addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag);
    // Takes the child out of the list after telling it it left the tree.
    void detachChild(Node* child, ssize_t index, bool doCleanup);
    void childrenAlloc() { _children.reserve(4); }
    void markTransformDirty();
    uint32_t processParentFlags(const Mat4& parentTransform, uint32_t parentFlags);
    // Prefetches what visiting the children after children[visiting] reads.
    static void prefetchForVisit(const std::vector<Node*>& children, std::size_t visiting);
    // The subclass's draw reads [first, end) of its own fields.
    void setDrawData(const void* first, const void* end);
    // The node's program state, taking the named default program first
    // when the node has none yet (null without GL).
    GLProgramState* programStateOrDefault(const char* programName);
    void pauseActions();
    void resumeActions();
    // Holds the manager (null: none) through the host it is to the node.
    void holdActionManager(ActionManager* actionManager);
    // Sends a life-cycle event to the script side, when the node has one.
    void sendNodeEventToScript(int action);
    // Puts the bodies of this subtree into the world of its scene (or out).
    void updatePhysicsWorldOfSubtree();
    // The node moved or turned: so does its body.
    void physicsNodeMoved() {
        if (_physicsBody)
            nodePhysicsHooks().nodeMoved(_physicsBody);
    }

    // First what a frame reads or writes of every node, so that moving and
    // drawing many nodes touches few cache lines.
    Vec2 _position;
    float _positionZ = 0.0f;
    bool _usingNormalizedPosition = false;
    bool _contentSizeDirty = true;
    mutable bool _transformDirty = true;
    mutable bool _inverseDirty = true;
    bool _useAdditionalTransform = false;
    bool _transformUpdated = true;
    bool _visible = true;
    bool _ignoreAnchorPointForPosition = false;
    bool _reorderChildDirty = false;
    // Where a subclass keeps what its draw reads (bytes from the node's
    // start, 0: nowhere else): a parent's visit prefetches it a few children
    // ahead, as many children do not fit in the cache.
    unsigned short _drawDataOffset = 0;
    unsigned short _drawDataSize = 0;
    PhysicsBody* _physicsBody = nullptr;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _scaleZ = 1.0f;
    float _rotationX = 0.0f;
    float _rotationY = 0.0f;
    float _rotationZ_X = 0.0f;
    float _rotationZ_Y = 0.0f;
    float _skewX = 0.0f;
    float _skewY = 0.0f;
    Vec2 _anchorPointInPoints;
    Size _contentSize;

    int _localZOrder = 0;
    float _globalZOrder = 0.0f;
    Vector<Node*> _children;

    GLProgram* _glProgram = nullptr;
    GLProgramState* _glProgramState = nullptr;
    unsigned int _drawCount = 0;
    unsigned short _cameraMask = static_cast<unsigned short>(CameraFlag::DEFAULT);
    uint8_t _displayedOpacity = 255;
    Color3B _displayedColor = Color3B::WHITE;
    bool _opacityModifyRGB = false;

    // On 16 bytes: a transform's columns written as vectors and read back at
    // once then never straddle a cache line (which stalls the read).
    alignas(16) Mat4 _modelViewTransform;
    alignas(16) mutable Mat4 _transform;

    // The rest.
    Quaternion _rotationQuat;
    Vec2 _normalizedPosition;
    bool _normalizedPositionDirty = false;
    Vec2 _anchorPoint;
    mutable Mat4 _inverse;
    Mat4 _additionalTransform;

    int _orderOfArrival = 0;
    Node* _parent = nullptr;

    int _tag = INVALID_TAG;
    std::string _name;
    std::string _callbackName;
    std::string _callbackType;
    std::string _customProperty;

    void* _userData = nullptr;
    Ref* _userObject = nullptr;

    Scheduler* _scheduler = nullptr;
    // One manager, two views: the type scripts see, and the host the node
    // calls (the cast between them is the actions family's).
    ActionManager* _actionManager = nullptr;
    NodeActionHost* _actionHost = nullptr; // held
    EventDispatcher* _eventDispatcher = nullptr;

    bool _running = false;
    bool _isTransitionFinished = false;

    int _updateScriptHandler = 0;
    ComponentContainer* _componentContainer = nullptr;

    uint8_t _realOpacity = 255;
    Color3B _realColor = Color3B::WHITE;
    bool _cascadeColorEnabled = false;
    bool _cascadeOpacityEnabled = false;

    std::function<void()> _onEnterCallback;
    std::function<void()> _onExitCallback;
    std::function<void()> _onEnterTransitionDidFinishCallback;
    std::function<void()> _onExitTransitionDidStartCallback;

    friend class ProtectedNode;
};

} // namespace engine
