#pragma once
// Class registrars of the extras, called by lua_engine_extra_registerAll in
// its fixed order with module `cc` entered. Each creates its class table and
// fills it.

#include <lua.hpp>

namespace engine {
namespace extra {

void registerCryptoClass(lua_State* L);
void registerNativeClass(lua_State* L);
void registerHTTPRequestClass(lua_State* L);
void registerNetworkClass(lua_State* L);

// Body of cc.HTTPRequest:createWithUrl, shared with cc.Network:createHTTPRequest:
// listener at index 2, URL at 3, method at 4. Pushes nothing; returns the request.
class HTTPRequest;
HTTPRequest* createRequestFromScript(lua_State* L);
void pushRequest(lua_State* L, HTTPRequest* request);

} // namespace extra
} // namespace engine
