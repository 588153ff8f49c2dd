// cc.EventListenerFocus: create, registerScriptHandler (one handler, kind
// EVENT_FOCUS) and clone (the copy gets an id of its own for the function).

#include "bindings/manual/manual_support.h"
#include "engine/base/ScriptSupport.h"
#include "engine/events/EventListenerFocus.h"
#include "engine/ui/Widget.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"
#include "scripting/LuaEngine.h"
#include "scripting/LuaStack.h"
#include "scripting/ScriptHandlerMgr.h"

namespace {

using engine::EventListenerFocus;
using HandlerType = ScriptHandlerMgr::HandlerType;

// Connects focus changes to a script function that receives two widgets, the one losing focus and
// the one gaining it. Registering makes a handler id, files it under the listener and installs a
// callback that captures the same id. Cloning finds the filed id, gets a second one for the
// function and repeats both steps on the new listener. The filed id and the captured one must
// agree, so filing and installing belong together.
constexpr const char* kFocusCountMessage = "%s has wrong number of arguments: %d, was expecting %d\n";

// Pushes exactly one value, nil when there is no widget, so the handler's argument count stays at
// 2.
void pushFocusWidget(lua_State* L, engine::ui::Widget* widget) {
    if (!widget) {
        lua_pushnil(L);
        return;
    }
    toluafix_pushusertype_ccobject(L, static_cast<int>(widget->_ID), &widget->_luaID, widget, "ccui.Widget");
}

// Assignment replaces the earlier callback, so the listener calls the function registered last.
void installFocusCallable(EventListenerFocus* listener, lua_State* L, int handler) {
    listener->onFocusChanged = [L, handler](engine::ui::Widget* lost, engine::ui::Widget* got) {
        pushFocusWidget(L, lost);
        pushFocusWidget(L, got);
        LuaEngine::getInstance()->getLuaStack()->executeFunctionByHandler(handler, 2);
    };
}

void copyFocusListenerHandler(EventListenerFocus* source, EventListenerFocus* copy) {
    if (!source || !copy)
        return;
    ScriptHandlerMgr* registry = ScriptHandlerMgr::getInstance();
    // Zero means that nothing is filed under the source; the copy then stays without a callback.
    const int handler = registry->getObjectHandler(source, HandlerType::EVENT_FOCUS);
    if (!handler)
        return;
    engine::ScriptEngineProtocol* engine = engine::ScriptEngineManager::getInstance()->getScriptEngine();
    if (!engine)
        return;
    // With an id of its own, the copy does not depend on how long the source's id lives.
    const int copyHandler = engine->reallocateScriptHandler(handler);
    registry->addObjectHandler(copy, copyHandler, HandlerType::EVENT_FOCUS);
    installFocusCallable(copy, LuaEngine::getInstance()->getLuaStack()->getLuaState(), copyHandler);
}

} // namespace

int lua_manual_EventListenerFocus_create(lua_State* L) {
    if (!L)
        return 0;
    const int argc = manual_argc(L);
    if (argc != 0)
        return luaL_error(L, kFocusCountMessage, "cc.EventListenerFocus:create", argc, 0);
    EventListenerFocus* listener = EventListenerFocus::create();
    if (!listener)
        return 0;
    toluafix_pushusertype_ccobject(L, static_cast<int>(listener->_ID), &listener->_luaID, listener,
                                   "cc.EventListenerFocus");
    return 1;
}

int lua_manual_EventListenerFocus_registerScriptHandler(lua_State* L) {
    if (!L)
        return 0;
    constexpr const char* label = "cc.EventListenerFocus:registerScriptHandler";
    auto* listener = checkSelf<EventListenerFocus>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 1)
        return luaL_error(L, kFocusCountMessage, label, argc, 1);
    // The id is filed before the callback that uses it is installed.
    const int handler = toluafix_ref_function(L, 2, 0);
    ScriptHandlerMgr::getInstance()->addObjectHandler(listener, handler, HandlerType::EVENT_FOCUS);
    installFocusCallable(listener, L, handler);
    return 0;
}

int lua_manual_EventListenerFocus_clone(lua_State* L) {
    if (!L)
        return 0;
    constexpr const char* label = "cc.EventListenerFocus:clone";
    auto* source = checkSelf<EventListenerFocus>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 0)
        return luaL_error(L, kFocusCountMessage, label, argc, 0);
    // Starts from a new listener, because the source's callback has captured the source's id and
    // would go on using it.
    EventListenerFocus* copy = EventListenerFocus::create();
    if (!copy)
        return 0;
    // Done before the push, so the script receives a copy that is already connected.
    copyFocusListenerHandler(source, copy);
    toluafix_pushusertype_ccobject(L, static_cast<int>(copy->_ID), &copy->_luaID, copy, "cc.EventListenerFocus");
    return 1;
}
