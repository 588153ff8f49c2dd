#pragma once

#include <functional>
#include <memory>

#include "engine/events/EventCustom.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/physics/PhysicsTypes.h"

struct cpArbiter;

namespace engine {

class PhysicsBody;
class PhysicsContactPreSolve;
class PhysicsContactPostSolve;
class PhysicsShape;
class PhysicsWorld;

// The event of two touching shapes, from their first touch until they part.
// Listeners hear it when one shape's category meets the other's
// contact-test mask.
class PhysicsContact final : public EventCustom {
public:
    static constexpr const char* EVENT_NAME = "PhysicsContactEvent";

    enum class EventCode {
        NONE,
        BEGIN,
        PRESOLVE,
        POSTSOLVE,
        SEPARATE,
    };

    PhysicsShape* getShapeA() const { return _shapeA; }
    PhysicsShape* getShapeB() const { return _shapeB; }
    // Where the shapes touch now; null before the first touch is known.
    const PhysicsContactData* getContactData() const { return _contactData.get(); }
    // Where they touched before the latest pre-solve; null until then.
    const PhysicsContactData* getPreContactData() const { return _preContactData.get(); }
    EventCode getEventCode() const { return _eventCode; }
    void* getData() const { return _data; }
    void setData(void* data) { _data = data; }

    // ---- used by the world and the listeners ----
    static PhysicsContact* construct(PhysicsShape* a, PhysicsShape* b);
    bool isNotificationEnabled() const { return _notificationEnabled; }
    void setEventCode(EventCode code) { _eventCode = code; }
    // Begin and pre-solve listeners all vote; one false and the contact is ignored.
    bool getResult() const { return _result; }
    void setResult(bool result) { _result = result; }
    void updateContactData(cpArbiter* arbiter, bool keepPrevious);
    PhysicsContactPreSolve* getPreSolve() const { return _preSolve; }
    const PhysicsContactPostSolve* getPostSolve() const { return _postSolve; }
    void setSolveRecords(PhysicsContactPreSolve* pre, const PhysicsContactPostSolve* post) {
        _preSolve = pre;
        _postSolve = post;
    }

protected:
    PhysicsContact() : EventCustom(EVENT_NAME) {}

    PhysicsShape* _shapeA = nullptr;
    PhysicsShape* _shapeB = nullptr;
    std::unique_ptr<PhysicsContactData> _contactData;
    std::unique_ptr<PhysicsContactData> _preContactData;
    EventCode _eventCode = EventCode::NONE;
    void* _data = nullptr;
    bool _notificationEnabled = true;
    bool _result = true;
    PhysicsContactPreSolve* _preSolve = nullptr;
    const PhysicsContactPostSolve* _postSolve = nullptr;
};

// The solver's values of a contact before it solves it; changes apply to
// this step only. Lives on the stack for the duration of the callbacks.
class PhysicsContactPreSolve {
public:
    explicit PhysicsContactPreSolve(cpArbiter* arbiter) : _arbiter(arbiter) {}
    float getRestitution() const;
    float getFriction() const;
    Vec2 getSurfaceVelocity() const;
    void setRestitution(float restitution);
    void setFriction(float friction);
    void setSurfaceVelocity(const Vec2& velocity);
    // The shapes pass through each other until they part.
    void ignore();

private:
    cpArbiter* _arbiter;
};

// The solver's values of a contact after it solved it.
class PhysicsContactPostSolve {
public:
    explicit PhysicsContactPostSolve(cpArbiter* arbiter) : _arbiter(arbiter) {}
    float getRestitution() const;
    float getFriction() const;
    Vec2 getSurfaceVelocity() const;

private:
    cpArbiter* _arbiter;
};

// Hears the contacts of the running scene's physics world.
class EventListenerPhysicsContact : public EventListenerCustom {
public:
    static EventListenerPhysicsContact* create();

    // Whether this listener hears a contact of these two shapes.
    virtual bool hitTest(PhysicsShape* shapeA, PhysicsShape* shapeB);

    bool checkAvailable() override;
    EventListenerPhysicsContact* clone() override;

    std::function<bool(PhysicsContact& contact)> onContactBegin;
    std::function<bool(PhysicsContact& contact, PhysicsContactPreSolve& solve)> onContactPreSolve;
    std::function<void(PhysicsContact& contact, const PhysicsContactPostSolve& solve)> onContactPostSolve;
    std::function<void(PhysicsContact& contact)> onContactSeparate;

protected:
    EventListenerPhysicsContact() = default;
    bool init();
    void onEvent(EventCustom* event);
    void copyCallbacksTo(EventListenerPhysicsContact* other) const;
};

// Hears only contacts in which one shape has the group.
class EventListenerPhysicsContactWithGroup : public EventListenerPhysicsContact {
public:
    static EventListenerPhysicsContactWithGroup* create(int group);
    bool hitTest(PhysicsShape* shapeA, PhysicsShape* shapeB) override;
    EventListenerPhysicsContactWithGroup* clone() override;

protected:
    int _group = 0;
};

// Hears only contacts between these two bodies.
class EventListenerPhysicsContactWithBodies : public EventListenerPhysicsContact {
public:
    static EventListenerPhysicsContactWithBodies* create(PhysicsBody* bodyA, PhysicsBody* bodyB);
    bool hitTest(PhysicsShape* shapeA, PhysicsShape* shapeB) override;
    EventListenerPhysicsContactWithBodies* clone() override;
    ~EventListenerPhysicsContactWithBodies() override;

protected:
    PhysicsBody* _a = nullptr;
    PhysicsBody* _b = nullptr;
};

// Hears only contacts between these two shapes.
class EventListenerPhysicsContactWithShapes : public EventListenerPhysicsContact {
public:
    static EventListenerPhysicsContactWithShapes* create(PhysicsShape* shapeA, PhysicsShape* shapeB);
    bool hitTest(PhysicsShape* shapeA, PhysicsShape* shapeB) override;
    EventListenerPhysicsContactWithShapes* clone() override;
    ~EventListenerPhysicsContactWithShapes() override;

protected:
    PhysicsShape* _a = nullptr;
    PhysicsShape* _b = nullptr;
};

} // namespace engine
