#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/base/Vector.h"
#include "engine/math/Geometry.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsTypes.h"

struct cpSpace;

namespace engine {

class PhysicsJoint;
class PhysicsShape;
class Scene;

using PhysicsQueryPointCallbackFunc = std::function<bool(class PhysicsWorld&, PhysicsShape&, void* data)>;
using PhysicsQueryRectCallbackFunc = PhysicsQueryPointCallbackFunc;
using PhysicsRayCastCallbackFunc = std::function<bool(class PhysicsWorld&, const PhysicsRayCastInfo& info, void* data)>;

// Scripts see the class; the world draws its debug outlines itself.
class PhysicsDebugDraw {};
class DrawNode;
class Renderer;

// The physics of one scene: a Chipmunk space. Owned by its scene, not
// reference counted. While it steps or runs a query the world is locked:
// changes made then (by contact listeners or query callbacks) wait until it
// ends, and a step inside a step is refused.
class PhysicsWorld {
public:
    static constexpr int DEBUGDRAW_NONE = 0x00;
    static constexpr int DEBUGDRAW_SHAPE = 0x01;
    static constexpr int DEBUGDRAW_JOINT = 0x02;
    static constexpr int DEBUGDRAW_CONTACT = 0x04;
    static constexpr int DEBUGDRAW_ALL = DEBUGDRAW_SHAPE | DEBUGDRAW_JOINT | DEBUGDRAW_CONTACT;

    static PhysicsWorld* construct(Scene* scene);
    virtual ~PhysicsWorld();

    void addBody(PhysicsBody* body);
    void removeBody(PhysicsBody* body);
    void removeBody(int tag);
    void removeAllBodies();
    const Vector<PhysicsBody*>& getAllBodies() const { return _bodies; }
    PhysicsBody* getBody(int tag) const;

    // Both bodies must be in this world; the world owns the joint from then on.
    void addJoint(PhysicsJoint* joint);
    // With destroy, the joint is deleted; otherwise it stays with its bodies.
    void removeJoint(PhysicsJoint* joint, bool destroy = true);
    void removeAllJoints(bool destroy = true);
    const std::vector<PhysicsJoint*>& getAllJoints() const { return _joints; }

    // Each shape under the point once, in the order the shapes were made.
    Vector<PhysicsShape*> getShapes(const Vec2& point) const;
    // The shape nearest the point among those under it, or null.
    PhysicsShape* getShape(const Vec2& point) const;

    // Queries gather their hits first, then call back once per hit until the
    // callback gives false: shapes under a point or overlapping a rectangle in
    // the order they were made, ray hits nearest first.
    void queryPoint(const PhysicsQueryPointCallbackFunc& func, const Vec2& point, void* data);
    void queryRect(const PhysicsQueryRectCallbackFunc& func, const Rect& rect, void* data);
    void rayCast(const PhysicsRayCastCallbackFunc& func, const Vec2& start, const Vec2& end, void* data);

    Vec2 getGravity() const { return _gravity; }
    void setGravity(const Vec2& gravity);
    // Multiplies the time each step covers.
    void setSpeed(float speed);
    float getSpeed() const { return _speed; }
    // Steps once every rate frames, covering the time of all of them.
    void setUpdateRate(int rate);
    int getUpdateRate() const { return _updateRate; }
    // Each step is split into this many Chipmunk steps.
    void setSubsteps(int steps);
    int getSubsteps() const { return _substeps; }
    // When off, only step() moves the world.
    void setAutoStep(bool autoStep) { _autoStep = autoStep; }
    bool isAutoStep() const { return _autoStep; }
    // One step covering the time (times the speed), however long.
    void step(float delta);
    // The scene's frame update. The time it covers (times the speed) is
    // stepped in equal steps of at most kLongestFrameStep, so a long frame
    // lets nothing pass through what a frame at 60 per second would stop;
    // past kMostStepsPerFrame steps the rest of the time is dropped, so a
    // game that froze slows its world for a frame instead of spinning.
    void update(float delta);
    static constexpr float kLongestFrameStep = 1.0f / 60.0f;
    static constexpr int kMostStepsPerFrame = 20;

    Scene* getScene() const { return _scene; }
    // Shapes (by body state: dynamic red, static blue, sleeping grey),
    // joints (green) and contact points (yellow) drawn over the scene each
    // frame, as the mask's bits say (PhysicsDebugDraw.cpp).
    void setDebugDrawMask(int mask) { _debugDrawMask = mask; }
    int getDebugDrawMask() const { return _debugDrawMask; }
    // The scene calls it after drawing itself.
    void drawDebug(Renderer* renderer);
    void fillDebugDrawing(DrawNode* node) const;

    cpSpace* getSpace() const { return _space; }

    // ---- used by bodies, shapes and joints ----
    bool isLocked() const { return _locked > 0; }
    // Runs op now, or after the step or query when the world is locked,
    // keeping the named objects alive until then.
    void whenUnlocked(std::initializer_list<Ref*> keep, std::function<void()> op);
    // Makes the space hold the body and its shapes exactly when the body is
    // in this world and enabled.
    void syncBodyInSpace(PhysicsBody* body);
    void syncJointInSpace(PhysicsJoint* joint);
    // Takes the shape's Chipmunk shapes out of the space (separating its contacts).
    void removeShapeFromSpace(PhysicsShape* shape);
    // Chipmunk must reindex a static body's shapes after it moved.
    void staticBodyMoved(PhysicsBody* body);
    bool isDestroying() const { return _destroying; }

protected:
    PhysicsWorld() = default;
    bool init(Scene* scene);
    void lock() { ++_locked; }
    void unlock();
    void doStep(float delta);
    void flushPending();
    void updateNodes();
    void dropJoint(PhysicsJoint* joint, bool destroy);

    struct Pending {
        std::function<void()> op;
        std::vector<Ref*> keep;
    };

    cpSpace* _space = nullptr;
    Scene* _scene = nullptr;
    Vector<PhysicsBody*> _bodies;
    std::vector<PhysicsJoint*> _joints;
    std::vector<Pending> _pending;
    Vec2 _gravity = Vec2(0.0f, -98.0f);
    float _speed = 1.0f;
    int _updateRate = 1;
    int _updateRateCount = 0;
    float _updateTime = 0.0f;
    int _substeps = 1;
    bool _autoStep = true;
    int _debugDrawMask = DEBUGDRAW_NONE;
    DrawNode* _debugNode = nullptr; // held
    int _locked = 0;
    bool _flushing = false;
    bool _stepping = false;
    bool _destroying = false;
};

// Lets nodes and scenes reach physics (NodePhysicsHooks); the director calls
// it when it is made.
void connectNodePhysics();

} // namespace engine
