/*
 * Turns the touching of two Chipmunk shapes into an event and hands it to listeners that filter by
 * group, bodies or shapes. A contact copies its touch points out of the Chipmunk arbiter, while
 * the two solve records read the arbiter itself and are good only as long as it is. The listener
 * kinds share one path: init registers onEvent under the contact event's name, onEvent asks the
 * virtual hitTest, then calls the callback that fits the event code. Begin and pre-solve callbacks
 * answer through the contact's result, which a later listener can turn to false but not back to
 * true.
 */
#include "engine/physics/PhysicsContact.h"

#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsHelper.h"
#include "engine/physics/PhysicsShape.h"

namespace engine {

using physics_helper::accept;
using physics_helper::finite;
using physics_helper::fromCp;
using physics_helper::toCp;

// Both shapes must be non-null, since their masks are read here. They are stored as plain
// pointers, with no retain.
PhysicsContact* PhysicsContact::construct(PhysicsShape* a, PhysicsShape* b) {
    auto* contact = new PhysicsContact();
    contact->_shapeA = a;
    contact->_shapeB = b;
    // A match in one direction is enough: with category 0x2 on a and contact-test mask 0x6 on b,
    // 0x2 & 0x6 is 0x2, so the flag is true whatever b's category is. It is worked out once, so
    // masks changed later do not alter an existing contact.
    contact->_notificationEnabled = (a->getCategoryBitmask() & b->getContactTestBitmask()) != 0 ||
                                    (b->getCategoryBitmask() & a->getContactTestBitmask()) != 0;
    return contact;
}

void PhysicsContact::updateContactData(cpArbiter* arbiter, bool keepPrevious) {
    // Copied before _contactData is replaced below, or the old points would be lost. On a first
    // update there is nothing to copy and _preContactData stays null.
    if (keepPrevious && _contactData)
        _preContactData = std::make_unique<PhysicsContactData>(*_contactData);
    auto data = std::make_unique<PhysicsContactData>();
    const cpContactPointSet set = cpArbiterGetContactPointSet(arbiter);
    // Points beyond POINT_MAX are dropped, which bounds the writes of the loop.
    data->count = std::min(set.count, PhysicsContactData::POINT_MAX);
    for (int i = 0; i < data->count; ++i)
        data->points[i] = fromCp(set.points[i].pointA);
    data->normal = fromCp(set.normal);
    // Frees the old data, so a pointer from getContactData is good only until the next update.
    _contactData = std::move(data);
}

// ---- solve records ---------------------------------------------------------

float PhysicsContactPreSolve::getRestitution() const { return static_cast<float>(cpArbiterGetRestitution(_arbiter)); }
float PhysicsContactPreSolve::getFriction() const { return static_cast<float>(cpArbiterGetFriction(_arbiter)); }
Vec2 PhysicsContactPreSolve::getSurfaceVelocity() const { return fromCp(cpArbiterGetSurfaceVelocity(_arbiter)); }

// A NaN or infinite value is logged and dropped, and the arbiter keeps what it had. The friction
// and surface velocity setters do the same.
void PhysicsContactPreSolve::setRestitution(float restitution) {
    if (accept(std::isfinite(restitution), "PhysicsContactPreSolve::setRestitution", "a value that is not finite"))
        cpArbiterSetRestitution(_arbiter, restitution);
}

void PhysicsContactPreSolve::setFriction(float friction) {
    if (accept(std::isfinite(friction), "PhysicsContactPreSolve::setFriction", "a value that is not finite"))
        cpArbiterSetFriction(_arbiter, friction);
}

void PhysicsContactPreSolve::setSurfaceVelocity(const Vec2& velocity) {
    if (accept(finite(velocity), "PhysicsContactPreSolve::setSurfaceVelocity", "a value that is not finite"))
        cpArbiterSetSurfaceVelocity(_arbiter, toCp(velocity));
}

// Marks the arbiter itself, so it holds even when the pre-solve callback returns true.
void PhysicsContactPreSolve::ignore() { cpArbiterIgnore(_arbiter); }

float PhysicsContactPostSolve::getRestitution() const { return static_cast<float>(cpArbiterGetRestitution(_arbiter)); }
float PhysicsContactPostSolve::getFriction() const { return static_cast<float>(cpArbiterGetFriction(_arbiter)); }
Vec2 PhysicsContactPostSolve::getSurfaceVelocity() const { return fromCp(cpArbiterGetSurfaceVelocity(_arbiter)); }

// ---- listeners -------------------------------------------------------------

EventListenerPhysicsContact* EventListenerPhysicsContact::create() {
    auto* listener = new EventListenerPhysicsContact();
    listener->init();
    listener->autorelease();
    return listener;
}

// The handler captures this listener's address, so it fits no other listener. That is why each
// clone goes through create, which runs init again for the copy.
bool EventListenerPhysicsContact::init() {
    return EventListenerCustom::init(PhysicsContact::EVENT_NAME, [this](EventCustom* event) { onEvent(event); });
}

// Accepts every pair. Subclasses override this alone to narrow what they hear; onEvent stays the
// same for them.
bool EventListenerPhysicsContact::hitTest(PhysicsShape*, PhysicsShape*) { return true; }

// Nothing has to be set beforehand: the callbacks are optional, and onEvent skips the empty ones.
bool EventListenerPhysicsContact::checkAvailable() { return true; }

// Carries over the callbacks only. A clone's group, bodies or shapes come from the arguments of
// its own create call.
void EventListenerPhysicsContact::copyCallbacksTo(EventListenerPhysicsContact* other) const {
    other->onContactBegin = onContactBegin;
    other->onContactPreSolve = onContactPreSolve;
    other->onContactPostSolve = onContactPostSolve;
    other->onContactSeparate = onContactSeparate;
}

EventListenerPhysicsContact* EventListenerPhysicsContact::clone() {
    EventListenerPhysicsContact* copy = create();
    copyCallbacksTo(copy);
    return copy;
}

void EventListenerPhysicsContact::onEvent(EventCustom* event) {
    // A script may send a plain custom event of the same name. The class is
    // final: comparing types answers as a dynamic_cast would, for less.
    if (!event || typeid(*event) != typeid(PhysicsContact))
        return;
    auto* contact = static_cast<PhysicsContact*>(event);
    // Leaving here, ahead of the retain, needs no matching release.
    if (!hitTest(contact->getShapeA(), contact->getShapeB()))
        return;
    // Held for the call: a callback may drop the last other reference to us.
    retain();
    switch (contact->getEventCode()) {
        case PhysicsContact::EventCode::BEGIN:
            // The callback stands left of && so that it runs even after another listener has
            // refused. If the result is already false and this callback returns true, true &&
            // false keeps it false.
            if (onContactBegin)
                contact->setResult(onContactBegin(*contact) && contact->getResult());
            break;
        case PhysicsContact::EventCode::PRESOLVE:
            // Without a solve record there is nothing to pass by reference, so the callback is
            // skipped and the result stays as it was.
            if (onContactPreSolve && contact->getPreSolve())
                contact->setResult(onContactPreSolve(*contact, *contact->getPreSolve()) && contact->getResult());
            break;
        case PhysicsContact::EventCode::POSTSOLVE:
            if (onContactPostSolve && contact->getPostSolve())
                onContactPostSolve(*contact, *contact->getPostSolve());
            break;
        case PhysicsContact::EventCode::SEPARATE:
            if (onContactSeparate)
                onContactSeparate(*contact);
            break;
        default:
            break;
    }
    // This may delete the listener, so no member may be touched after it.
    release();
}

EventListenerPhysicsContactWithGroup* EventListenerPhysicsContactWithGroup::create(int group) {
    auto* listener = new EventListenerPhysicsContactWithGroup();
    listener->init();
    // Setting the group after init is early enough: init only registers the handler, and hitTest
    // is what reads _group.
    listener->_group = group;
    listener->autorelease();
    return listener;
}

// A missing shape fails the whole test, even if the other shape has the group.
bool EventListenerPhysicsContactWithGroup::hitTest(PhysicsShape* shapeA, PhysicsShape* shapeB) {
    return shapeA && shapeB && (shapeA->getGroup() == _group || shapeB->getGroup() == _group);
}

EventListenerPhysicsContactWithGroup* EventListenerPhysicsContactWithGroup::clone() {
    EventListenerPhysicsContactWithGroup* copy = create(_group);
    copyCallbacksTo(copy);
    return copy;
}

EventListenerPhysicsContactWithBodies* EventListenerPhysicsContactWithBodies::create(PhysicsBody* bodyA,
                                                                                     PhysicsBody* bodyB) {
    // Refusing a missing body here keeps _a and _b non-null for the listener's whole life, which
    // clone relies on when it uses create's result unchecked.
    if (!bodyA || !bodyB)
        return nullptr;
    auto* listener = new EventListenerPhysicsContactWithBodies();
    listener->init();
    listener->_a = bodyA;
    listener->_b = bodyB;
    // Held until the destructor, because hitTest compares addresses: the address of a freed body
    // could be reused by another one.
    bodyA->retain();
    bodyB->retain();
    listener->autorelease();
    return listener;
}

EventListenerPhysicsContactWithBodies::~EventListenerPhysicsContactWithBodies() {
    if (_a)
        _a->release();
    if (_b)
        _b->release();
}

bool EventListenerPhysicsContactWithBodies::hitTest(PhysicsShape* shapeA, PhysicsShape* shapeB) {
    if (!shapeA || !shapeB)
        return false;
    PhysicsBody* a = shapeA->getBody();
    PhysicsBody* b = shapeB->getBody();
    // A contact may name the bodies in either order, so both are tried.
    return (a == _a && b == _b) || (a == _b && b == _a);
}

EventListenerPhysicsContactWithBodies* EventListenerPhysicsContactWithBodies::clone() {
    EventListenerPhysicsContactWithBodies* copy = create(_a, _b);
    copyCallbacksTo(copy);
    return copy;
}

EventListenerPhysicsContactWithShapes* EventListenerPhysicsContactWithShapes::create(PhysicsShape* shapeA,
                                                                                     PhysicsShape* shapeB) {
    // As with the bodies above, this check is what lets clone and hitTest count on non-null
    // shapes.
    if (!shapeA || !shapeB)
        return nullptr;
    auto* listener = new EventListenerPhysicsContactWithShapes();
    listener->init();
    listener->_a = shapeA;
    listener->_b = shapeB;
    shapeA->retain();
    shapeB->retain();
    listener->autorelease();
    return listener;
}

EventListenerPhysicsContactWithShapes::~EventListenerPhysicsContactWithShapes() {
    if (_a)
        _a->release();
    if (_b)
        _b->release();
}

bool EventListenerPhysicsContactWithShapes::hitTest(PhysicsShape* shapeA, PhysicsShape* shapeB) {
    // Needs no null check: _a and _b are never null, so a missing shape equals neither.
    return (shapeA == _a && shapeB == _b) || (shapeA == _b && shapeB == _a);
}

EventListenerPhysicsContactWithShapes* EventListenerPhysicsContactWithShapes::clone() {
    EventListenerPhysicsContactWithShapes* copy = create(_a, _b);
    copyCallbacksTo(copy);
    return copy;
}

} // namespace engine
