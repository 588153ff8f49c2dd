#pragma once
// cc.TransitionEaseScene names an interface that no box ever holds: every
// transition is pushed under its own class, and a box's pointer is the
// object's Ref base, not the interface. Reinterpreting a box as the interface
// would call through a wrong pointer, so the interface's own function refuses
// whatever self it is given (a cast box included).

#include <lua.hpp>

namespace engine {
class ActionInterval;
}

inline engine::ActionInterval* lua_engine_refuse_ease_interface(lua_State* L, const void* /*self*/) {
    luaL_error(L, "cc.TransitionEaseScene:easeActionWithAction: self is not a transition; call easeActionWithAction "
                  "on the transition itself");
    return nullptr;
}
