/*
 * Carries request events to their receiver and frees script listeners. If a hook is set,
 * deliverHTTPRequestEvent calls it and the script engine is left out; otherwise sendToScript
 * builds a Lua table and calls the listener with it. Without a script engine, events and releases
 * are dropped silently.
 */
#include "extras/http/HTTPRequestEvents.h"

#include <utility>

#include "extras/http/HTTPRequest.h"
#include "scripting/LuaEngine.h"

namespace engine {
namespace extra {

namespace {

// Function-local, so the hook is constructed on first use, whatever the order of static
// initialisation.
HTTPRequestEventHook& eventHook() {
    static HTTPRequestEventHook hook;
    return hook;
}

void setNumberField(lua_State* L, const char* key, int value) {
    lua_pushnumber(L, value);
    // The value just pushed sits above the table, hence -2; setting the field pops it again.
    lua_setfield(L, -2, key);
}

// The listener gets one table: {name, request[, total, dltotal]}. The call
// empties the script stack, as every handler call does.
void sendToScript(HTTPRequest* request, int listener, const HTTPRequestEvent& event) {
    LuaEngine* engine = LuaEngine::peekInstance();
    if (!engine)
        return;
    LuaStack* stack = engine->getLuaStack();
    lua_State* L = stack->getLuaState();
    stack->clean();
    lua_newtable(L);
    lua_pushstring(L, event.name.c_str());
    lua_setfield(L, -2, "name");
    if (event.isProgress()) {
        setNumberField(L, "total", event.total);
        setNumberField(L, "dltotal", event.downloaded);
    }
    stack->pushObject(request, "HTTPRequest");
    lua_setfield(L, -2, "request");
    stack->executeFunctionByHandler(listener, 1);
}

void releaseScriptFunction(int listener) {
    if (LuaEngine* engine = LuaEngine::peekInstance())
        engine->removeScriptHandler(listener);
}

} // namespace

void deliverHTTPRequestEvent(HTTPRequest* request, int listener, const HTTPRequestEvent& event) {
    if (eventHook())
        eventHook()(request, listener, event);
    else
        sendToScript(request, listener, event);
}

void releaseHTTPRequestListener(int listener) { releaseScriptFunction(listener); }

// A null hook leaves the std::function empty, which sends events to the script again.
void setHTTPRequestEventHook(HTTPRequestEventHook hook) { eventHook() = std::move(hook); }

} // namespace extra
} // namespace engine
