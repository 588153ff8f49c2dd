// cc.Network: fixed answers (nothing is probed) and the one-call request.

#include "extras/extra_bindings/lua_extra_classes.h"
#include "extras/http/HTTPRequest.h"
#include "scripting/tolua/tolua.h"

namespace engine {
namespace extra {

namespace {

// Serves three names at once. For isHostNameReachable the host argument is not read.
int lua_engine_extra_Network_available(lua_State* L) {
    lua_pushboolean(L, 1);
    return 1;
}

int lua_engine_extra_Network_getInternetConnectionStatus(lua_State* L) {
    lua_pushnumber(L, 0); // kCCNetworkStatusNotReachable
    return 1;
}

// Takes the same arguments as cc.HTTPRequest:createWithUrl but returns a request on which start
// has already been called.
int lua_engine_extra_Network_createHTTPRequest(lua_State* L) {
    HTTPRequest* request = createRequestFromScript(L);
    // The result of start is not passed on; a script finds out about a failure through getState or
    // its listener arguments on the returned request.
    request->start();
    pushRequest(L, request);
    return 1;
}

} // namespace

void registerNetworkClass(lua_State* L) {
    // The three availability names answer true without touching the network.
    static const luaL_Reg functions[] = {
        {"isLocalWiFiAvailable", lua_engine_extra_Network_available},
        {"isInternetConnectionAvailable", lua_engine_extra_Network_available},
        {"isHostNameReachable", lua_engine_extra_Network_available},
        {"getInternetConnectionStatus", lua_engine_extra_Network_getInternetConnectionStatus},
        {"createHTTPRequest", lua_engine_extra_Network_createHTTPRequest},
        {nullptr, nullptr},
    };
    tolua_registerclass(L, "Network", "Network", "", nullptr, -1, functions, nullptr);
}

} // namespace extra
} // namespace engine
