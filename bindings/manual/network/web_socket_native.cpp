/*
 * Turns the socket's open, close, error and message notifications into calls of the Lua handlers
 * found by socket and kind. Open, close and error carry no data and share one helper, while a
 * message is pushed on the Lua stack as a byte table or a string before its handler runs.
 * Destroying the socket drops its handlers.
 */
#include "bindings/manual/network/web_socket_native.h"

#include "bindings/manual/network/support.h"
#include "engine/base/ScriptSupport.h"
#include "scripting/LuaEngine.h"
#include "scripting/LuaStack.h"
#include "scripting/ScriptHandlerMgr.h"

using HandlerType = ScriptHandlerMgr::HandlerType;

namespace {

int handlerOf(LuaWebSocket* socket, HandlerType kind) {
    return ScriptHandlerMgr::getInstance()->getObjectHandler(socket, kind);
}

} // namespace

// Handlers are looked up by object pointer, so they must go when the object does.
LuaWebSocket::~LuaWebSocket() { ScriptHandlerMgr::getInstance()->removeObjectAllHandlers(this); }

void LuaWebSocket::onOpen(engine::network::WebSocket* ws) {
    if (auto* socket = dynamic_cast<LuaWebSocket*>(ws))
        network_support::sendEmptyCommonEvent(socket, HandlerType::WEBSOCKET_OPEN);
}

void LuaWebSocket::onClose(engine::network::WebSocket* ws) {
    if (auto* socket = dynamic_cast<LuaWebSocket*>(ws))
        network_support::sendEmptyCommonEvent(socket, HandlerType::WEBSOCKET_CLOSE);
}

// A connection that could not be made: the error handler hears of it once, before close.
void LuaWebSocket::onError(engine::network::WebSocket* ws, const engine::network::WebSocket::ErrorCode&) {
    if (auto* socket = dynamic_cast<LuaWebSocket*>(ws))
        network_support::sendEmptyCommonEvent(socket, HandlerType::WEBSOCKET_ERROR);
}

void LuaWebSocket::onMessage(engine::network::WebSocket* ws, const engine::network::WebSocket::Data& data) {
    auto* socket = dynamic_cast<LuaWebSocket*>(ws);
    if (!socket)
        return;
    int handler = handlerOf(socket, HandlerType::WEBSOCKET_MESSAGE);
    // Checked before the Lua stack is touched: without a handler or bytes nothing is pushed.
    if (handler <= 0 || !data.bytes)
        return;
    auto* luaEngine = dynamic_cast<LuaEngine*>(engine::ScriptEngineManager::getInstance()->getScriptEngine());
    LuaStack* stack = luaEngine ? luaEngine->getLuaStack() : nullptr;
    if (!stack || !stack->getLuaState())
        return;
    // The length goes along with the bytes, so a zero byte inside a text message does not cut it
    // short.
    if (data.isBinary)
        network_support::pushByteTable(stack->getLuaState(), data.bytes, static_cast<std::size_t>(data.len));
    else
        stack->pushLString(data.bytes, static_cast<std::size_t>(data.len));
    stack->executeFunctionByHandler(handler, 1);
    stack->clean();
}
