#pragma once

#include <functional>

#include "engine/base/Vector.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"

namespace engine {

// Hears touches one at a time. A touch goes on to this listener's moved,
// ended and cancelled callbacks only when its began callback claimed it
// (returned true); a swallowing listener keeps claimed touches from the
// listeners after it.
class EventListenerTouchOneByOne : public EventListener {
public:
    static const ListenerID LISTENER_ID;

    static EventListenerTouchOneByOne* create();

    void setSwallowTouches(bool needSwallow) { _needSwallow = needSwallow; }
    bool isSwallowTouches() const { return _needSwallow; }
    // Touches claimed by began and not yet ended or cancelled.
    const Vector<Touch*>& getClaimedTouches() const { return _claimedTouches; }

    bool checkAvailable() override;
    EventListenerTouchOneByOne* clone() override;

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

protected:
    EventListenerTouchOneByOne() = default;
    bool init();

    Vector<Touch*> _claimedTouches;
    bool _needSwallow = false;

    friend class EventDispatcher;
};

} // namespace engine
