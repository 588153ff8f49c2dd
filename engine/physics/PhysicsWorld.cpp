/*
 * Runs a Chipmunk space for a scene: it keeps lists of bodies and joints, steps time, turns
 * collision callbacks into contact events and answers point, rectangle and ray queries. A change
 * usually has two halves: the wrapper's own state changes at once, and the matching Chipmunk
 * change goes through whenUnlocked(), which queues it while a step or query callback is running.
 * The sync methods then compare what the wrapper wants with what the space holds, so running one
 * twice does no harm. The last unlock() flushes the queue in order, and node positions are updated
 * after that.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/drawing/DrawNode.h"

#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <cmath>

#include "engine/2d/Scene.h"
#include "engine/base/ScriptSupport.h"
#include "engine/events/EventDispatcher.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsHelper.h"
#include "engine/physics/PhysicsJoint.h"
#include "engine/physics/PhysicsShape.h"

namespace engine {

using physics_helper::accept;
using physics_helper::finite;
using physics_helper::fromCp;
using physics_helper::toCp;

namespace {

// The user data leads from a Chipmunk shape back to its wrapper. One wrapper can own several
// Chipmunk shapes, so two different arguments may give the same result.
PhysicsShape* shapeOf(const cpShape* shape) { return static_cast<PhysicsShape*>(cpShapeGetUserData(shape)); }

// Hits of one query, each shape once, kept alive while scripts run.
struct Hits {
    // Plain pointers without a reference of their own; the queries copy them into a Vector before
    // a callback runs.
    std::vector<PhysicsShape*> shapes;
    // A chain of three segments that is hit in two of them is reported twice by Chipmunk and
    // stored once here. A shape without a wrapper is left out.
    void add(PhysicsShape* shape) {
        if (shape && std::find(shapes.begin(), shapes.end(), shape) == shapes.end())
            shapes.push_back(shape);
    }
    // Ordering by _ID makes the result independent of the order in which Chipmunk walks its index.
    void sortByAge() {
        std::sort(shapes.begin(), shapes.end(), [](PhysicsShape* a, PhysicsShape* b) { return a->_ID < b->_ID; });
    }
};

// One Chipmunk shape crossed by a ray. alpha is the fraction of the way from start to end: for a
// ray from (0, 0) to (10, 0), a hit at x = 4 has alpha 0.4.
struct RayHit {
    PhysicsShape* shape;
    cpVect point;
    cpVect normal;
    cpFloat alpha;
};

} // namespace

// ---- contacts (Chipmunk's collision handler) --------------------------------

struct PhysicsWorldContacts {
    // When nothing is dispatched, the contact keeps the result its caller set beforehand, so the
    // collision goes ahead.
    static void dispatch(PhysicsWorld* world, PhysicsContact* contact) {
        if (world->isDestroying() || !world->getScene())
            return;
        if (EventDispatcher* dispatcher = world->getScene()->getEventDispatcher())
            dispatcher->dispatchEvent(contact);
    }

    // Called when two shapes start to touch. Returning false makes Chipmunk ignore the pair until
    // they separate; separate() still runs then and frees the contact.
    static cpBool begin(cpArbiter* arb, cpSpace*, cpDataPointer data) {
        auto* world = static_cast<PhysicsWorld*>(data);
        CP_ARBITER_GET_SHAPES(arb, a, b);
        PhysicsContact* contact = PhysicsContact::construct(shapeOf(a), shapeOf(b));
        // Stored before the notification check, so that separate() can find and release a contact
        // that is never announced.
        cpArbiterSetUserData(arb, contact);
        if (!contact->isNotificationEnabled())
            return cpTrue;
        contact->updateContactData(arb, false);
        contact->setEventCode(PhysicsContact::EventCode::BEGIN);
        contact->setResult(true);
        dispatch(world, contact);
        return contact->getResult();
    }

    // Called in each Chipmunk step while the shapes touch, before the solver runs. A false result
    // drops the collision for this step alone.
    static cpBool preSolve(cpArbiter* arb, cpSpace*, cpDataPointer data) {
        auto* contact = static_cast<PhysicsContact*>(cpArbiterGetUserData(arb));
        if (!contact || !contact->isNotificationEnabled())
            return cpTrue;
        contact->updateContactData(arb, true);
        PhysicsContactPreSolve solve(arb);
        contact->setEventCode(PhysicsContact::EventCode::PRESOLVE);
        // solve lives on this stack frame, so the contact may point to it just during the
        // dispatch; the pointer is cleared before returning.
        contact->setSolveRecords(&solve, nullptr);
        // The contact is reused from step to step. Without this reset, a false left by an earlier
        // event would count again here.
        contact->setResult(true);
        dispatch(static_cast<PhysicsWorld*>(data), contact);
        contact->setSolveRecords(nullptr, nullptr);
        return contact->getResult();
    }

    // Runs after the solver, when the impulses are known. It has no result to return: the
    // collision has already been resolved.
    static void postSolve(cpArbiter* arb, cpSpace*, cpDataPointer data) {
        auto* contact = static_cast<PhysicsContact*>(cpArbiterGetUserData(arb));
        if (!contact || !contact->isNotificationEnabled())
            return;
        const PhysicsContactPostSolve solve(arb);
        contact->setEventCode(PhysicsContact::EventCode::POSTSOLVE);
        contact->setSolveRecords(nullptr, &solve);
        dispatch(static_cast<PhysicsWorld*>(data), contact);
        contact->setSolveRecords(nullptr, nullptr);
    }

    // Runs when the shapes part, and also when one of them is taken out of the space. It ends the
    // life of the contact made in begin().
    static void separate(cpArbiter* arb, cpSpace*, cpDataPointer data) {
        auto* contact = static_cast<PhysicsContact*>(cpArbiterGetUserData(arb));
        if (!contact)
            return;
        // Cleared first, so that the arbiter no longer points to a contact about to be released.
        cpArbiterSetUserData(arb, nullptr);
        if (contact->isNotificationEnabled()) {
            contact->setEventCode(PhysicsContact::EventCode::SEPARATE);
            dispatch(static_cast<PhysicsWorld*>(data), contact);
        }
        contact->release();
    }
};

// ---- life ------------------------------------------------------------------

PhysicsWorld* PhysicsWorld::construct(Scene* scene) {
    auto* world = new PhysicsWorld();
    if (!world->init(scene)) {
        delete world;
        return nullptr;
    }
    return world;
}

bool PhysicsWorld::init(Scene* scene) {
    _scene = scene;
    _space = cpSpaceNew();
    // A new Chipmunk space has no gravity, so the value in the field must be copied into it.
    cpSpaceSetGravity(_space, toCp(_gravity));
    // Bodies that stay still this long fall asleep (resting).
    cpSpaceSetSleepTimeThreshold(_space, 0.5);
    // The default handler serves the pairs for which no more specific handler is registered.
    cpCollisionHandler* handler = cpSpaceAddDefaultCollisionHandler(_space);
    handler->beginFunc = PhysicsWorldContacts::begin;
    handler->preSolveFunc = PhysicsWorldContacts::preSolve;
    handler->postSolveFunc = PhysicsWorldContacts::postSolve;
    handler->separateFunc = PhysicsWorldContacts::separate;
    // Chipmunk passes this pointer to the callbacks as data, which is how the static functions
    // reach their world.
    handler->userData = this;
    return true;
}

PhysicsWorld::~PhysicsWorld() {
    // Set before anything is removed: taking shapes out below fires separate(), and dispatch()
    // must not call listeners from a half-destroyed world.
    _destroying = true;
    if (_debugNode)
        _debugNode->release();
    // Changes still waiting would touch what is being taken down.
    for (Pending& pending : _pending)
        for (Ref* ref : pending.keep)
            ref->release();
    _pending.clear();
    // From here on changes must run at once, even if the world is deleted while the count is above
    // zero.
    _locked = 0;
    // A copy, because dropJoint() erases from _joints.
    std::vector<PhysicsJoint*> joints = _joints;
    for (PhysicsJoint* joint : joints)
        dropJoint(joint, true);
    // Taking the shapes out separates their contacts, which frees them.
    Vector<PhysicsBody*> bodies(_bodies);
    for (PhysicsBody* body : bodies) {
        // Clearing the world first is what makes syncBodyInSpace() choose its removal branch. This
        // must happen before cpSpaceFree(), which would not call separate().
        body->setWorld(nullptr);
        syncBodyInSpace(body);
    }
    _bodies.clear();
    cpSpaceFree(_space);
    ScriptEngineManager::notifyPlainObjectDestroyed(this);
}

// ---- locking and deferred changes -------------------------------------------

void PhysicsWorld::whenUnlocked(std::initializer_list<Ref*> keep, std::function<void()> op) {
    // Runs op now, or queues it while locked. Queued objects in keep are retained until op has
    // run, since the caller may drop its reference meanwhile. Joint changes pass an empty list and
    // look their pointer up in _joints instead.
    if (!isLocked()) {
        op();
        return;
    }
    Pending pending{std::move(op), std::vector<Ref*>(keep)};
    for (Ref* ref : pending.keep)
        ref->retain();
    _pending.push_back(std::move(pending));
}

void PhysicsWorld::unlock() {
    // Locks nest. With a count of 2, the inner unlock leaves 1 and flushes nothing; the outer one
    // reaches 0 and flushes.
    if (--_locked == 0)
        flushPending();
}

void PhysicsWorld::flushPending() {
    // An op may lock and unlock again, which leads back here. Without this guard the nested call
    // would run newly queued changes ahead of the rest of the current batch.
    if (_flushing)
        return;
    _flushing = true;
    while (!_pending.empty() && !isLocked()) {
        std::vector<Pending> batch;
        // The batch is moved out because an op can queue further changes, and growing _pending
        // would invalidate the loop over it. Those changes are picked up by the next round of the
        // while loop.
        batch.swap(_pending);
        for (Pending& pending : batch) {
            pending.op();
            for (Ref* ref : pending.keep)
                ref->release();
        }
    }
    _flushing = false;
}

void PhysicsWorld::removeShapeFromSpace(PhysicsShape* shape) {
    // Removing a shape can fire separate() and so a listener. The lock makes changes asked for
    // there wait until this loop is done. It does not defer the removal itself: Chipmunk refuses
    // removals during a step, so callers must come here outside one.
    lock();
    for (cpShape* cp : shape->getCPShapes())
        if (cpShapeGetSpace(cp) == _space)
            cpSpaceRemoveShape(_space, cp);
    unlock();
}

// Makes the space match the body's world and enabled state. Going in, the body comes before its
// shapes; going out, the order is constraints, shapes, body. Parts already in the right place are
// skipped.
void PhysicsWorld::syncBodyInSpace(PhysicsBody* body) {
    cpBody* cp = body->getCPBody();
    // A disabled body stays in _bodies but is absent from the space.
    const bool wanted = body->getWorld() == this && body->isEnabled();
    // Held while the shape and joint lists are walked, because listeners called by a removal could
    // otherwise change them.
    lock();
    if (wanted) {
        if (cpBodyGetSpace(cp) != _space)
            cpSpaceAddBody(_space, cp);
        for (PhysicsShape* shape : body->getShapes())
            for (cpShape* s : shape->getCPShapes())
                if (cpShapeGetSpace(s) != _space)
                    cpSpaceAddShape(_space, s);
    } else {
        // Joints cannot stay on a body that leaves the space.
        for (PhysicsJoint* joint : body->getJoints())
            for (cpConstraint* c : joint->getCPConstraints())
                if (cpConstraintGetSpace(c) == _space)
                    cpSpaceRemoveConstraint(_space, c);
        for (PhysicsShape* shape : body->getShapes())
            for (cpShape* s : shape->getCPShapes())
                if (cpShapeGetSpace(s) == _space)
                    cpSpaceRemoveShape(_space, s);
        if (cpBodyGetSpace(cp) == _space)
            cpSpaceRemoveBody(_space, cp);
    }
    unlock();
    // Disabling a body takes out the constraints but leaves the joints in the world's list, so
    // they can return here when the body is enabled again.
    if (wanted)
        for (PhysicsJoint* joint : body->getJoints())
            if (joint->getWorld() == this)
                syncJointInSpace(joint);
}

// A joint needs both ends in the space. If A is in and B is disabled, it stays out; enabling B
// calls this again through syncBodyInSpace() and puts it in.
void PhysicsWorld::syncJointInSpace(PhysicsJoint* joint) {
    auto inSpace = [this](PhysicsBody* body) { return cpBodyGetSpace(body->getCPBody()) == _space; };
    const bool wanted =
        joint->getWorld() == this && joint->isEnabled() && inSpace(joint->getBodyA()) && inSpace(joint->getBodyB());
    for (cpConstraint* c : joint->getCPConstraints()) {
        const bool present = cpConstraintGetSpace(c) == _space;
        if (wanted && !present)
            cpSpaceAddConstraint(_space, c);
        else if (!wanted && present)
            cpSpaceRemoveConstraint(_space, c);
    }
}

void PhysicsWorld::staticBodyMoved(PhysicsBody* body) {
    whenUnlocked({body}, [this, body] {
        cpBody* cp = body->getCPBody();
        // Checked when the op runs, since the body may have left the space or changed its type
        // while the op waited.
        if (cpBodyGetSpace(cp) != _space || cpBodyGetType(cp) != CP_BODY_TYPE_STATIC)
            return;
        // Stepping does not refresh the bounding boxes of static shapes, so without this
        // collisions would still be looked for at the old place. The next call wakes sleeping
        // bodies that touch the body, which would otherwise keep resting on nothing.
        cpSpaceReindexShapesForBody(_space, cp);
        cpBodyActivateStatic(cp, nullptr);
    });
}

// ---- bodies ----------------------------------------------------------------

void PhysicsWorld::addBody(PhysicsBody* body) {
    if (!body || body->getWorld() == this)
        return;
    // Leaving the old world also destroys the body's joints there.
    if (body->getWorld())
        body->getWorld()->removeBody(body);
    _bodies.pushBack(body);
    body->setWorld(this);
    // The world is tested again when the op runs. A body added and then removed by listeners in
    // one step queues two ops: this one finds another world and does nothing, and the removal
    // finds the body outside the space already.
    whenUnlocked({body}, [this, body] {
        if (body->getWorld() == this)
            syncBodyInSpace(body);
    });
}

void PhysicsWorld::removeBody(PhysicsBody* body) {
    if (!body || body->getWorld() != this)
        return;
    // Taking the body out of _bodies may give up the last other reference, and the body is still
    // needed below.
    body->retain();
    // A body's joints leave (and die) with it.
    std::vector<PhysicsJoint*> joints = body->getJoints();
    // Done before the body's own change, so that while locked the joint ops are queued, and later
    // run, ahead of it.
    for (PhysicsJoint* joint : joints)
        if (joint->getWorld() == this)
            removeJoint(joint, true);
    body->setWorld(nullptr);
    _bodies.eraseObject(body);
    whenUnlocked({body}, [this, body] {
        // A body put back into this world while the op waited is left in the space.
        if (body->getWorld() != this)
            syncBodyInSpace(body);
    });
    body->release();
}

void PhysicsWorld::removeBody(int tag) {
    if (PhysicsBody* body = getBody(tag))
        removeBody(body);
}

void PhysicsWorld::removeAllBodies() {
    // removeBody() erases from _bodies, so the loop needs a copy.
    Vector<PhysicsBody*> bodies(_bodies);
    for (PhysicsBody* body : bodies)
        removeBody(body);
}

// Tags need not be unique. The body added first wins, and removeBody(tag) therefore takes out one
// body per call.
PhysicsBody* PhysicsWorld::getBody(int tag) const {
    for (PhysicsBody* body : _bodies)
        if (body->getTag() == tag)
            return body;
    return nullptr;
}

// ---- joints ----------------------------------------------------------------

void PhysicsWorld::addJoint(PhysicsJoint* joint) {
    if (!joint || joint->getWorld() == this)
        return;
    if (!accept(joint->getBodyA()->getWorld() == this && joint->getBodyB()->getWorld() == this,
                "PhysicsWorld::addJoint", "a joint whose bodies are not in this world"))
        return;
    // The joint is moved, not destroyed, hence the false.
    if (joint->getWorld())
        joint->getWorld()->removeJoint(joint, false);
    _joints.push_back(joint);
    joint->setWorld(this);
    whenUnlocked({}, [this, joint] {
        // The joint may have been destroyed while the op waited, so its pointer is compared with
        // the list before it is used.
        if (std::find(_joints.begin(), _joints.end(), joint) != _joints.end())
            syncJointInSpace(joint);
    });
}

// Must run while unlocked. Looking the pointer up first makes a repeated removal harmless: if two
// were queued in one step, the second finds nothing and never touches the destroyed joint.
void PhysicsWorld::dropJoint(PhysicsJoint* joint, bool destroy) {
    auto found = std::find(_joints.begin(), _joints.end(), joint);
    if (found == _joints.end())
        return;
    _joints.erase(found);
    // With no world the joint is no longer wanted, so the sync takes its constraints out. That has
    // to come before destroy().
    joint->setWorld(nullptr);
    syncJointInSpace(joint);
    if (destroy)
        PhysicsJoint::destroy(joint);
}

void PhysicsWorld::removeJoint(PhysicsJoint* joint, bool destroy) {
    if (!joint || joint->getWorld() != this)
        return;
    // The joint stays in the world's list until the change can be made, so
    // that deleting the world meanwhile still finds it.
    whenUnlocked({}, [this, joint, destroy] { dropJoint(joint, destroy); });
}

void PhysicsWorld::removeAllJoints(bool destroy) {
    std::vector<PhysicsJoint*> joints = _joints;
    for (PhysicsJoint* joint : joints)
        removeJoint(joint, destroy);
}

// ---- settings --------------------------------------------------------------

void PhysicsWorld::setGravity(const Vec2& gravity) {
    if (!accept(finite(gravity), "PhysicsWorld::setGravity", "a value that is not finite"))
        return;
    _gravity = gravity;
    cpSpaceSetGravity(_space, toCp(gravity));
    // Sleeping bodies would not notice the change.
    for (PhysicsBody* body : _bodies) {
        // Sleeping concerns dynamic bodies that are in the space; disabled bodies are skipped.
        // Nothing is woken here while the world is locked.
        cpBody* cp = body->getCPBody();
        if (cpBodyGetSpace(cp) == _space && cpBodyGetType(cp) == CP_BODY_TYPE_DYNAMIC && !isLocked())
            cpBodyActivate(cp);
    }
}

void PhysicsWorld::setSpeed(float speed) {
    // Zero is allowed and stops time: update() and doStep() both return on a time of 0. NaN fails
    // the finite test.
    if (accept(std::isfinite(speed) && speed >= 0.0f, "PhysicsWorld::setSpeed", "a negative or infinite speed"))
        _speed = speed;
}

void PhysicsWorld::setUpdateRate(int rate) {
    if (accept(rate > 0, "PhysicsWorld::setUpdateRate", "a rate below 1"))
        _updateRate = rate;
}

void PhysicsWorld::setSubsteps(int steps) {
    // More substeps make each Chipmunk step shorter; the simulated time stays the same.
    if (accept(steps > 0, "PhysicsWorld::setSubsteps", "fewer than one substep"))
        _substeps = steps;
}

// ---- stepping --------------------------------------------------------------

void PhysicsWorld::update(float delta) {
    if (!_autoStep || !std::isfinite(delta) || delta < 0.0f)
        return;
    // Time is gathered over _updateRate calls and then simulated together. With a rate of 3 and
    // frames of 1/60 s, two calls just add up and the third simulates 0.05 s, times the speed.
    _updateTime += delta;
    if (++_updateRateCount < _updateRate)
        return;
    float time = _updateTime * _speed;
    _updateTime = 0.0f;
    _updateRateCount = 0;
    if (!std::isfinite(time) || time <= 0.0f)
        return;
    if (isLocked()) {
        doStep(time); // refused, with one log line
        return;
    }
    // A hair over a whole number of steps (a 60th of a second in float) is
    // not one more step.
    const float exact = time / kLongestFrameStep;
    // Rounds up so that no step is longer than kLongestFrameStep, apart from the tolerance. An
    // exact of 1.0005 gives 1 step, 2.5 gives 3. A very small one, such as 0.0005, gives 0 and is
    // raised to 1 below.
    int steps = static_cast<int>(std::ceil(exact - 1e-3f));
    if (steps < 1)
        steps = 1;
    // After a long frame the time beyond the limit is dropped, so that a slow frame cannot cause
    // ever more work in the next ones.
    if (exact > static_cast<float>(kMostStepsPerFrame)) {
        steps = kMostStepsPerFrame;
        time = kLongestFrameStep * static_cast<float>(kMostStepsPerFrame);
    }
    const float each = time / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i)
        doStep(each);
}

// Steps by hand: the update rate, the splitting into shorter steps and the limit in update() do
// not apply, so the whole time goes into one doStep().
void PhysicsWorld::step(float delta) {
    if (!accept(std::isfinite(delta) && delta >= 0.0f, "PhysicsWorld::step", "a negative or infinite time"))
        return;
    doStep(delta * _speed);
}

void PhysicsWorld::doStep(float delta) {
    // A listener or query callback may call step(), and a Chipmunk space cannot be stepped from
    // inside its own step.
    if (isLocked()) {
        accept(false, "PhysicsWorld::step", "a step while the world steps or runs a query");
        return;
    }
    if (delta <= 0.0f)
        return;
    // Objects a listener drops stay alive until the step has ended.
    lock();
    _stepping = true;
    // The time is divided, not repeated: 1/60 s with 4 substeps makes four steps of 1/240 s.
    const float dt = delta / static_cast<float>(_substeps);
    for (int i = 0; i < _substeps; ++i)
        cpSpaceStep(_space, dt);
    _stepping = false;
    unlock();
    // Comes after unlock(), so changes queued by listeners have been applied before positions go
    // to the nodes.
    updateNodes();
}

void PhysicsWorld::updateNodes() {
    Vector<PhysicsBody*> bodies(_bodies);
    // The solver does not move static bodies, so their nodes need no update.
    for (PhysicsBody* body : bodies)
        if (cpBodyGetType(body->getCPBody()) != CP_BODY_TYPE_STATIC)
            body->syncToNode();
}

// ---- queries ---------------------------------------------------------------

Vector<PhysicsShape*> PhysicsWorld::getShapes(const Vec2& point) const {
    Vector<PhysicsShape*> result;
    if (!finite(point))
        return result;
    Hits hits;
    // With a maximum distance of 0, Chipmunk reports the shapes that the point lies inside. The
    // callback cannot capture, so hits travel through the data pointer.
    cpSpacePointQuery(
        _space, toCp(point), 0.0, CP_SHAPE_FILTER_ALL,
        [](cpShape* shape, cpVect, cpFloat, cpVect, void* data) { static_cast<Hits*>(data)->add(shapeOf(shape)); },
        &hits);
    hits.sortByAge();
    for (PhysicsShape* shape : hits.shapes)
        result.pushBack(shape);
    return result;
}

PhysicsShape* PhysicsWorld::getShape(const Vec2& point) const {
    if (!finite(point))
        return nullptr;
    // Where shapes overlap, this gives the one the point lies deepest in, which need not be the
    // first entry of getShapes().
    cpShape* shape = cpSpacePointQueryNearest(_space, toCp(point), 0.0, CP_SHAPE_FILTER_ALL, nullptr);
    return shape ? shapeOf(shape) : nullptr;
}

void PhysicsWorld::queryPoint(const PhysicsQueryPointCallbackFunc& func, const Vec2& point, void* data) {
    if (!func || !accept(finite(point), "PhysicsWorld::queryPoint", "a point that is not finite"))
        return;
    // All hits are collected before the first callback, so callbacks cannot disturb the search. A
    // callback that returns false ends the loop.
    Vector<PhysicsShape*> shapes = getShapes(point);
    lock();
    for (PhysicsShape* shape : shapes)
        if (!func(*this, *shape, data))
            break;
    unlock();
}

void PhysicsWorld::queryRect(const PhysicsQueryRectCallbackFunc& func, const Rect& rect, void* data) {
    if (!func ||
        !accept(finite(rect.origin) && finite(rect.size), "PhysicsWorld::queryRect",
                "a rectangle that is not finite") ||
        !accept(rect.size.width >= 0.0f && rect.size.height >= 0.0f, "PhysicsWorld::queryRect", "a negative size"))
        return;
    // A box shape of the rectangle finds the shapes that really overlap it.
    cpBody* probeBody = cpBodyNewStatic();
    const cpBB bb =
        cpBBNew(rect.origin.x, rect.origin.y, rect.origin.x + rect.size.width, rect.origin.y + rect.size.height);
    cpShape* probe = cpBoxShapeNew2(probeBody, bb, 0.0);
    cpShapeCacheBB(probe);
    Hits hits;
    cpSpaceShapeQuery(
        _space, probe,
        [](cpShape* shape, cpContactPointSet*, void* data) { static_cast<Hits*>(data)->add(shapeOf(shape)); }, &hits);
    // Freed before the callbacks start; the hits refer to shapes of the space, not to the probe.
    cpShapeFree(probe);
    cpBodyFree(probeBody);
    hits.sortByAge();
    Vector<PhysicsShape*> shapes;
    for (PhysicsShape* shape : hits.shapes)
        shapes.pushBack(shape);
    lock();
    for (PhysicsShape* shape : shapes)
        if (!func(*this, *shape, data))
            break;
    unlock();
}

void PhysicsWorld::rayCast(const PhysicsRayCastCallbackFunc& func, const Vec2& start, const Vec2& end, void* data) {
    if (!func || !accept(finite(start) && finite(end), "PhysicsWorld::rayCast", "a point that is not finite"))
        return;
    std::vector<RayHit> hits;
    cpSpaceSegmentQuery(
        _space, toCp(start), toCp(end), 0.0, CP_SHAPE_FILTER_ALL,
        [](cpShape* shape, cpVect point, cpVect normal, cpFloat alpha, void* data) {
            static_cast<std::vector<RayHit>*>(data)->push_back(RayHit{shapeOf(shape), point, normal, alpha});
        },
        &hits);
    // Nearest first, with equal distances ordered by _ID so that the result is repeatable. The
    // filter below relies on this order.
    std::stable_sort(hits.begin(), hits.end(), [](const RayHit& a, const RayHit& b) {
        return a.alpha < b.alpha || (a.alpha == b.alpha && a.shape->_ID < b.shape->_ID);
    });
    // One hit per shape: its nearest.
    std::vector<RayHit> nearest;
    // Since the hits are sorted, the first one found for a shape is its nearest: A at 0.2, B at
    // 0.4 and A at 0.6 become A at 0.2 and B at 0.4.
    for (const RayHit& hit : hits)
        if (std::none_of(nearest.begin(), nearest.end(), [&](const RayHit& h) { return h.shape == hit.shape; }))
            nearest.push_back(hit);
    // Not read again: it holds the shapes while callbacks run, because nearest has plain pointers.
    Vector<PhysicsShape*> keep;
    for (const RayHit& hit : nearest)
        keep.pushBack(hit.shape);
    lock();
    for (const RayHit& hit : nearest) {
        PhysicsRayCastInfo info;
        info.shape = hit.shape;
        info.start = start;
        info.end = end;
        info.contact = fromCp(hit.point);
        info.normal = fromCp(hit.normal);
        info.fraction = static_cast<float>(hit.alpha);
        info.data = data;
        if (!func(*this, info, data))
            break;
    }
    unlock();
}

} // namespace engine
