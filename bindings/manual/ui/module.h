#pragma once
// The hand-written additions of module ccui: one extender per class, run by
// lua_engine_ui_registerManual in its fixed order, and the focus listener's
// additions to cc.EventListenerFocus.

#include <lua.hpp>

int lua_engine_ui_extendClass_LayoutParameter(lua_State* L);
int lua_engine_ui_extendClass_EventListenerFocus(lua_State* L);

int lua_engine_ui_registerManual(lua_State* L);
