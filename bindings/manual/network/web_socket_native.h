#pragma once

#include "engine/network/WebSocket.h"

// The native side of cc.WebSocket: the engine socket and, at once, its own
// delegate, turning the delegate's notifications into calls of the script
// handlers filed under the socket (kinds 16 open, 17 message, 18 close,
// 19 error). Owned by the script's collector.
class LuaWebSocket : public engine::network::WebSocket, public engine::network::WebSocket::Delegate {
public:
    ~LuaWebSocket() override;

    void onOpen(engine::network::WebSocket* ws) override;
    void onMessage(engine::network::WebSocket* ws, const engine::network::WebSocket::Data& data) override;
    void onClose(engine::network::WebSocket* ws) override;
    void onError(engine::network::WebSocket* ws, const engine::network::WebSocket::ErrorCode& error) override;
};
