#pragma once
// Widget listeners: each turns the script function into a handler id, files
// the id under a new per-widget kind (so it lives until the widget dies) and
// hands the widget a callable that calls the function through the script
// engine. A value that is not a function gives id 0: the callable then calls
// nothing.

#include "bindings/manual/manual_support.h"
#include "engine/ui/ScrollView.h"
#include "lua_engine_ui_classes.h"
#include "scripting/ScriptHandlerMgr.h"

// Calls the handler with the sender under its most derived script class,
// then the event type.
int lua_engine_ui_callWidgetEventHandler(int handler, engine::Ref* sender, int eventType);

template <class Type>
auto lua_engine_ui_senderAndType(int handler) {
    return [handler](engine::Ref* sender, Type type) {
        lua_engine_ui_callWidgetEventHandler(handler, sender, static_cast<int>(type));
    };
}

// Steps shared by every listener function; install hands the callable over.
template <class T, class Install>
int lua_engine_ui_addWidgetListener(lua_State* L, const char* label, const char* countMessage, Install install) {
    if (!L)
        return 0;
    T* widget = checkSelf<T>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 1)
        return luaL_error(L, countMessage, argc, 1);
    const int handler = toluafix_ref_function(L, 2, 0);
    install(widget, handler);
    ScriptHandlerMgr::getInstance()->addCustomHandler(widget, handler);
    return 0;
}

// A scroll view's event listener, through the virtual setter so derived
// views' overrides receive it.
void lua_engine_ui_addScrollViewListener(engine::ui::ScrollView* view, int handler);
