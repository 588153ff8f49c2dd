#pragma once
// The hand-written additions of module ccui that its classes' tables do not
// declare: the focus listener's additions to cc.EventListenerFocus.

#include <lua.hpp>

int lua_engine_ui_extendClass_EventListenerFocus(lua_State* L);
