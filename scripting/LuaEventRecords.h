#pragma once
// Records that listener callables, table-view, asset-manager and armature
// glue hand to LuaEngine::handleEvent and handleEventWithResults, carried by
// their types. They live on the sender's stack for the duration of the call.

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/base/Types.h"

namespace engine {
class Ref;
class Touch;
class Event;
} // namespace engine

// EVENT_KEYBOARD_PRESSED / EVENT_KEYBOARD_RELEASED
struct ListenerKeyboardData {
    int keyCode;
    engine::Event* event;
};

// EVENT_TOUCH_BEGAN .. EVENT_TOUCH_CANCELLED
struct ListenerTouchData {
    engine::Touch* touch;
    engine::Event* event;
};

// EVENT_TOUCHES_BEGAN .. EVENT_TOUCHES_CANCELLED
struct ListenerTouchesData {
    std::vector<engine::Touch*> touches;
    engine::Event* event;
};

// EVENT_ACCELERATION
struct ListenerAccelerationData {
    engine::Acceleration acceleration;
    engine::Event* event;
};

// EVENT_MOUSE_DOWN .. EVENT_MOUSE_SCROLL
struct ListenerMouseData {
    engine::Event* event;
};

// TABLECELL_TOUCHED .. TABLECELL_WILL_RECYCLE
struct TableCellEventData {
    engine::Ref* cell;
};

// TABLECELL_SIZE_FOR_INDEX, TABLECELL_AT_INDEX: the value points at a pointer
// to the cell index (the engine's 32-bit signed index).
using TableViewIndex = int32_t;

// ARMATURE_EVENT
enum ArmatureEventKind {
    ARMATURE_EVENT_MOVEMENT = 0,
    ARMATURE_EVENT_FRAME = 1,
    ARMATURE_EVENT_LOAD_PROGRESS = 2,
};

struct ArmatureMovementEventInfo {
    engine::Ref* armature;
    int movementType;
    std::string movementID;
};

struct ArmatureFrameEventInfo {
    engine::Ref* bone;
    std::string frameEventName;
    int originFrameIndex;
    int currentFrameIndex;
};

// The payload of an armature event: the movement or frame record, or the
// load percentage.
using ArmatureEventPayload =
    std::variant<std::nullptr_t, const ArmatureMovementEventInfo*, const ArmatureFrameEventInfo*, const float*>;

struct ArmatureEventData {
    int eventType; // an ArmatureEventKind
    ArmatureEventPayload eventData;
};

// The value a handler kind gives with its object: an int (asset-manager
// percent or error code; not read by the scroll, success and cell-count
// kinds, but not null), the custom event, or the kind's record above.
using HandlerEventValue =
    std::variant<std::nullptr_t, const int*, engine::Ref*, const ListenerKeyboardData*, const ListenerTouchData*,
                 const ListenerTouchesData*, const ListenerAccelerationData*, const ListenerMouseData*,
                 const TableCellEventData*, const ArmatureEventData*, TableViewIndex* const*>;

// The object a handler is filed under and the value its kind gives with it.
struct HandlerEventData {
    engine::Ref* nativeObject;
    HandlerEventValue value;
    HandlerEventData(engine::Ref* inObject = nullptr, HandlerEventValue inValue = nullptr)
        : nativeObject(inObject), value(inValue) {}
};
