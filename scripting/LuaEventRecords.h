#pragma once
// Records that listener callables, table-view and armature glue hand to
// LuaEngine::handleEvent as the value of an ObjectEventData. They live on the
// sender's stack for the duration of the call.

#include <cstdint>
#include <string>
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

// EVENT_MOUSE_DOWN .. EVENT_MOUSE_SCROLL: the event is the first field.
struct ListenerMouseData {
    engine::Event* event;
};

// TABLECELL_TOUCHED .. TABLECELL_WILL_RECYCLE: the cell is the first field.
struct TableCellEventData {
    engine::Ref* cell;
};

// TABLECELL_SIZE_FOR_INDEX, TABLECELL_AT_INDEX: the value of the ObjectEventData
// points at a pointer to the cell index (the engine's 32-bit signed index).
using TableViewIndex = int32_t;

// ARMATURE_EVENT
enum ArmatureEventKind {
    ARMATURE_EVENT_MOVEMENT = 0,
    ARMATURE_EVENT_FRAME = 1,
    ARMATURE_EVENT_LOAD_PROGRESS = 2,
};

struct ArmatureEventData {
    int eventType; // an ArmatureEventKind
    void* eventData; // the kind's payload; a float* percentage for load progress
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
