#pragma once

#include <lua.hpp>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"

// Does nothing; its script type name exists for old scripts.
class ScheduleHandlerDelegate : public engine::Ref {
public:
    void onScheduleTick(float elapse) {}
};

// Registry from an engine object to its (handler kind, handler id) entries.
// Native code never keeps a script function: it files the function's handler
// id here, and the script engine looks it up when the engine reports an event.
class ScriptHandlerMgr {
public:
    enum class HandlerType : int {
        NODE_EVENT = 0,
        MENU_ITEM_TAP = 1,
        CALL_FUNC = 2,
        HANDLER_UNUSED_3 = 3,
        LAYER_TOUCHES = 4,
        LAYER_KEYPAD = 5,
        LAYER_ACCELEROMETER = 6,
        CONTROL_EVENT_0 = 7,
        CONTROL_EVENT_1,
        CONTROL_EVENT_2,
        CONTROL_EVENT_3,
        CONTROL_EVENT_4,
        CONTROL_EVENT_5,
        CONTROL_EVENT_6,
        CONTROL_EVENT_7,
        CONTROL_EVENT_8 = 15,
        WEBSOCKET_OPEN = 16,
        WEBSOCKET_MESSAGE,
        WEBSOCKET_CLOSE,
        WEBSOCKET_ERROR = 19,
        GL_NODE_DRAW = 20,
        SCROLLVIEW_SCROLL = 21,
        SCROLLVIEW_ZOOM = 22,
        TABLECELL_TOUCHED = 23,
        TABLECELL_HIGHLIGHT,
        TABLECELL_UNHIGHLIGHT,
        TABLECELL_WILL_RECYCLE = 26,
        TABLECELL_SIZE_FOR_INDEX = 27,
        TABLECELL_AT_INDEX = 28,
        TABLEVIEW_CELL_COUNT = 29,
        XHR_READY_STATE_CHANGE = 30,
        ASSETSMANAGER_PROGRESS = 31,
        ASSETSMANAGER_SUCCESS = 32,
        ASSETSMANAGER_ERROR = 33,
        HANDLER_UNUSED_34 = 34,
        ARMATURE_EVENT = 35,
        EVENT_ACCELERATION = 36,
        EVENT_CUSTOM = 37,
        EVENT_KEYBOARD_PRESSED = 38,
        EVENT_KEYBOARD_RELEASED = 39,
        EVENT_TOUCH_BEGAN = 40,
        EVENT_TOUCH_MOVED,
        EVENT_TOUCH_ENDED,
        EVENT_TOUCH_CANCELLED = 43,
        EVENT_TOUCHES_BEGAN = 44,
        EVENT_TOUCHES_MOVED,
        EVENT_TOUCHES_ENDED,
        EVENT_TOUCHES_CANCELLED = 47,
        EVENT_MOUSE_DOWN = 48,
        EVENT_MOUSE_UP,
        EVENT_MOUSE_MOVE,
        EVENT_MOUSE_SCROLL = 51,
        HANDLER_UNUSED_52 = 52,
        EVENT_PHYSICS_CONTACT_BEGIN = 53,
        EVENT_PHYSICS_CONTACT_PRESOLVE,
        EVENT_PHYSICS_CONTACT_POSTSOLVE,
        EVENT_PHYSICS_CONTACT_SEPARATE = 56,
        EVENT_FOCUS = 57,
        HANDLER_UNUSED_58 = 58,
        HANDLER_UNUSED_59,
        HANDLER_UNUSED_60,
        HANDLER_UNUSED_61,
        HANDLER_UNUSED_62,
        HANDLER_UNUSED_63 = 63,
        SPINE_ANIMATION_START = 64,
        SPINE_ANIMATION_END,
        SPINE_ANIMATION_COMPLETE,
        SPINE_ANIMATION_EVENT = 67,
        CUSTOM_HANDLER_BASE = 10000,
    };

    // Created on first use; lives until the process ends. Inline: every
    // engine event asks for it.
    static ScriptHandlerMgr* getInstance() {
        static ScriptHandlerMgr* instance = new ScriptHandlerMgr();
        return instance;
    }

    virtual ~ScriptHandlerMgr() = default;

    // Replaces (and frees) the object's earlier handler of that kind. A null object is ignored.
    void addObjectHandler(void* object, int handler, HandlerType kind);
    // Removes the object's first handler of that kind and frees its id.
    void removeObjectHandler(void* object, HandlerType kind);
    // The id of the object's first handler of that kind; 0 when none.
    int getObjectHandler(void* object, HandlerType kind) const {
        if (object && object == _lastObject && kind == _lastKind)
            return _lastHandler;
        return lookUpObjectHandler(object, kind);
    }
    // Frees every handler id of the object and forgets it.
    void removeObjectAllHandlers(void* object);
    // Files the id under a new kind: 10000 for an object without entries,
    // else the kind of its last entry + 1. Returns the kind.
    HandlerType addCustomHandler(void* object, int handler);

    ScriptHandlerMgr(const ScriptHandlerMgr&) = delete;
    ScriptHandlerMgr& operator=(const ScriptHandlerMgr&) = delete;

private:
    ScriptHandlerMgr() = default;
    static void releaseHandler(int handler);
    int lookUpObjectHandler(void* object, HandlerType kind) const;

    using Entries = std::vector<std::pair<HandlerType, int>>;
    std::unordered_map<void*, Entries> _mapObjectHandlers;
    // The last answer of getObjectHandler: events come in runs to one object
    // (touch moves, contacts, frames). Every change of the entries forgets it.
    mutable void* _lastObject = nullptr;
    mutable HandlerType _lastKind = HandlerType::NODE_EVENT;
    mutable int _lastHandler = 0;
};

// Kinds are carried as ints through the engine's protocol.
inline ScriptHandlerMgr::HandlerType toHandlerType(int kind) {
    return static_cast<ScriptHandlerMgr::HandlerType>(kind);
}

// Registers the script class ScriptHandlerMgr in the globals.
int tolua_engine_ScriptHandlerMgr_open(lua_State* L);
