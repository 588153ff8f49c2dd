#pragma once
// Script handlers of scroll and table views: filed in the handler registry
// under the view, with kind script type + 21, and looked up at call time.

#include <cmath>

#include "bindings/manual/manual_support.h"
#include "lua_engine_extension_classes.h"
#include "scripting/ScriptHandlerMgr.h"

// The handler filed under the view for kind; 0 when there is none.
inline int lua_engine_extension_viewHandler(void* view, ScriptHandlerMgr::HandlerType kind) {
    return ScriptHandlerMgr::getInstance()->getObjectHandler(view, kind);
}

// Script type + 21, truncated toward zero, without a range check.
inline ScriptHandlerMgr::HandlerType lua_engine_extension_viewHandlerKind(lua_State* L, int index) {
    constexpr int offset = static_cast<int>(ScriptHandlerMgr::HandlerType::SCROLLVIEW_SCROLL);
    const double type = tolua_tonumber(L, index, 0);
    const double clamped = std::isfinite(type) ? std::fmax(-1e9, std::fmin(1e9, type)) : 0;
    return static_cast<ScriptHandlerMgr::HandlerType>(static_cast<int>(clamped) + offset);
}

template <class View>
int lua_engine_extension_registerViewHandler(lua_State* L, const char* label, const char* format) {
    auto* view = checkSelf<View>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 2)
        return luaL_error(L, format, label, argc, 2);
    const int handler = toluafix_ref_function(L, 2, 0);
    ScriptHandlerMgr::getInstance()->addObjectHandler(view, handler, lua_engine_extension_viewHandlerKind(L, 3));
    return 0;
}

template <class View>
int lua_engine_extension_unregisterViewHandler(lua_State* L, const char* label, const char* format) {
    auto* view = checkSelf<View>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 1)
        return luaL_error(L, format, label, argc, 1);
    ScriptHandlerMgr::getInstance()->removeObjectHandler(view, lua_engine_extension_viewHandlerKind(L, 2));
    return 0;
}
