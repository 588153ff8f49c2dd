// cc.WebSocket: three create functions, state, close, send, and the two
// handler functions added by the extender. The socket belongs to its box.

#include <string>
#include <vector>

#include "bindings/manual/network/web_socket_native.h"
#include "bindings/manual/network/support.h"
#include "engine/base/Log.h"
#include "bindings/manual/network/module.h"
#include "scripting/ScriptHandlerMgr.h"
#include "scripting/tolua/tolua.h"
#include "scripting/tolua/tolua_fix.h"

namespace {

constexpr const char* kClass = "cc.WebSocket";
constexpr int kHandlerKindOffset = 16; // script kinds 0-3 are handler kinds 16-19

// The socket in slot 1 (null for nil), after the tolua check passed.
LuaWebSocket* socketAt(lua_State* L) { return static_cast<LuaWebSocket*>(tolua_tousertype(L, 1, nullptr)); }

int fail(lua_State* L, const char* message, tolua_Error* err) {
    tolua_error(L, message, err);
    return 0;
}

// A nil in place of a text passes tolua's string check; here it is an error.
bool isNilAt(lua_State* L, int index, tolua_Error* err) {
    if (!lua_isnil(L, index))
        return false;
    err->index = index;
    err->array = 0;
    err->type = "string";
    return true;
}

int pushNewSocket(lua_State* L, const std::string& url, const std::vector<std::string>* protocols) {
    auto* socket = new LuaWebSocket();
    socket->init(*socket, url, protocols);
    tolua_pushusertype(L, socket, kClass);
    tolua_register_gc(L, lua_gettop(L));
    return 1;
}

using network_support::stringAt;

int lua_engine_WebSocket_create(lua_State* L) {
    tolua_Error err{};
    if (!tolua_isusertable(L, 1, kClass, 0, &err) || !tolua_isstring(L, 2, 0, &err) || !tolua_isnoobj(L, 3, &err) ||
        isNilAt(L, 2, &err))
        return fail(L, "#ferror in function 'create'.", &err);
    return pushNewSocket(L, stringAt(L, 2), nullptr);
}

int lua_engine_WebSocket_createByAProtocol(lua_State* L) {
    tolua_Error err{};
    if (!tolua_isusertable(L, 1, kClass, 0, &err) || !tolua_isstring(L, 2, 0, &err) || !tolua_isstring(L, 3, 0, &err) ||
        !tolua_isnoobj(L, 4, &err) || isNilAt(L, 2, &err) || isNilAt(L, 3, &err))
        return fail(L, "#ferror in function 'createByAProtocol'.", &err);
    const std::vector<std::string> protocols = {stringAt(L, 3)};
    return pushNewSocket(L, stringAt(L, 2), &protocols);
}

// The protocols come as a table of strings, read from index 1 up to the first nil.
int lua_engine_WebSocket_createByProtocolArray(lua_State* L) {
    tolua_Error err{};
    if (!tolua_isusertable(L, 1, kClass, 0, &err) || !tolua_isstring(L, 2, 0, &err) || !tolua_istable(L, 3, 0, &err) ||
        !tolua_isnoobj(L, 4, &err) || isNilAt(L, 2, &err))
        return fail(L, "#ferror in function 'createByProtocolArray'.", &err);
    // Checked before anything is built: the error leaves this function at once.
    int count = 0;
    for (int type; (type = (lua_rawgeti(L, 3, count + 1), lua_type(L, -1))) != LUA_TNIL; ++count) {
        lua_pop(L, 1);
        if (type != LUA_TSTRING)
            return luaL_error(L, "error in function 'createByProtocolArray': protocol #%d is a %s, not a string",
                              count + 1, lua_typename(L, type));
    }
    lua_pop(L, 1);
    std::vector<std::string> protocols;
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, 3, i);
        protocols.push_back(stringAt(L, -1));
        lua_pop(L, 1);
    }
    return pushNewSocket(L, stringAt(L, 2), &protocols);
}

int lua_engine_WebSocket_getReadyState(lua_State* L) {
    tolua_Error err{};
    if (!tolua_isusertype(L, 1, kClass, 0, &err) || !tolua_isnoobj(L, 2, &err))
        return fail(L, "#ferror in function 'getReadyState'.", &err);
    LuaWebSocket* socket = socketAt(L);
    lua_pushinteger(L, socket ? static_cast<int>(socket->getReadyState()) : -1);
    return 1;
}

int lua_engine_WebSocket_close(lua_State* L) {
    tolua_Error err{};
    if (!tolua_isusertype(L, 1, kClass, 0, &err) || !tolua_isnoobj(L, 2, &err))
        return fail(L, "#ferror in function 'close'.", &err);
    if (LuaWebSocket* socket = socketAt(L))
        socket->close();
    return 0;
}

int lua_engine_WebSocket_sendString(lua_State* L) {
    tolua_Error err{};
    if (!tolua_isusertype(L, 1, kClass, 0, &err) || !tolua_isstring(L, 2, 0, &err) || !tolua_isnoobj(L, 3, &err))
        return fail(L, "#ferror in function 'sendString'.", &err);
    LuaWebSocket* socket = socketAt(L);
    std::size_t length = 0;
    const char* data = lua_tolstring(L, 2, &length);
    if (!socket || !data)
        return 0;
    // A zero byte inside makes it binary; plain text goes as a text frame.
    if (std::char_traits<char>::length(data) == length)
        socket->send(std::string(data, length));
    else
        socket->send(reinterpret_cast<const unsigned char*>(data), static_cast<unsigned int>(length));
    return 0;
}

// A script kind (argument index) as a handler kind; a kind outside 0-3 is a script error.
ScriptHandlerMgr::HandlerType handlerKindAt(lua_State* L, int index, const char* function) {
    const int kind = network_support::saturatedInt32(lua_tonumber(L, index));
    if (kind < 0 || kind > 3)
        luaL_error(L, "error in function '%s': handler kind %d is not 0 (open), 1 (message), 2 (close) or 3 (error)",
                   function, kind);
    return toHandlerType(kind + kHandlerKindOffset);
}

int lua_engine_WebSocket_registerScriptHandler(lua_State* L) {
    tolua_Error err{};
    if (!tolua_isusertype(L, 1, kClass, 0, &err) || !toluafix_isfunction(L, 2, "LUA_FUNCTION", 0, &err) ||
        !tolua_isnumber(L, 3, 0, &err) || !tolua_isnoobj(L, 4, &err))
        return fail(L, "#ferror in function 'registerScriptHandler'.", &err);
    LuaWebSocket* socket = socketAt(L);
    if (!socket)
        return 0;
    const ScriptHandlerMgr::HandlerType kind = handlerKindAt(L, 3, "registerScriptHandler");
    ScriptHandlerMgr::getInstance()->addObjectHandler(socket, toluafix_ref_function(L, 2, 0), kind);
    return 0;
}

int lua_engine_WebSocket_unregisterScriptHandler(lua_State* L) {
    tolua_Error err{};
    if (!tolua_isusertype(L, 1, kClass, 0, &err) || !tolua_isnumber(L, 2, 0, &err) || !tolua_isnoobj(L, 3, &err))
        return fail(L, "#ferror in function 'unregisterScriptHandler'.", &err);
    LuaWebSocket* socket = socketAt(L);
    const ScriptHandlerMgr::HandlerType kind = handlerKindAt(L, 2, "unregisterScriptHandler");
    if (socket)
        ScriptHandlerMgr::getInstance()->removeObjectHandler(socket, kind);
    return 0;
}

int collect_WebSocket(lua_State* L) {
    delete static_cast<LuaWebSocket*>(tolua_tousertype(L, 1, nullptr));
    return 0;
}

} // namespace

int lua_engine_network_registerClass_WebSocket(lua_State* L) {
    tolua_open(L);
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");
    static const luaL_Reg functions[] = {
        {"create", lua_engine_WebSocket_create},
        {"createByAProtocol", lua_engine_WebSocket_createByAProtocol},
        {"createByProtocolArray", lua_engine_WebSocket_createByProtocolArray},
        {"getReadyState", lua_engine_WebSocket_getReadyState},
        {"close", lua_engine_WebSocket_close},
        {"sendString", lua_engine_WebSocket_sendString},
        {"registerScriptHandler", lua_engine_WebSocket_registerScriptHandler},
        {"unregisterScriptHandler", lua_engine_WebSocket_unregisterScriptHandler},
        {nullptr, nullptr},
    };
    tolua_registerclass(L, "WebSocket", kClass, "", collect_WebSocket, -1, functions, nullptr);
    tolua_endmodule(L);
    return 1;
}
