#pragma once
// The builder classes' hand-written class cc.CCBProxy, registered by the
// builder opener after the generated registrar.

#include <lua.hpp>

int lua_engine_builder_registerClass_CCBProxy(lua_State* L);
