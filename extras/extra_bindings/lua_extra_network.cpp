// cc.Network: fixed answers (nothing is probed) and the one-call request.

#include "extras/extra_bindings/lua_extra_classes.h"
#include "extras/http/HTTPRequest.h"
#include "scripting/tolua/tolua.h"

namespace engine {
namespace extra {

namespace {

int lua_engine_extra_Network_available(lua_State* L) {
    lua_pushboolean(L, 1);
    return 1;
}

int lua_engine_extra_Network_getInternetConnectionStatus(lua_State* L) {
    lua_pushnumber(L, 0); // kCCNetworkStatusNotReachable
    return 1;
}

int lua_engine_extra_Network_createHTTPRequest(lua_State* L) {
    HTTPRequest* request = createRequestFromScript(L);
    request->start();
    pushRequest(L, request);
    return 1;
}

} // namespace

void registerNetworkClass(lua_State* L) {
    tolua_beginclass(L, "Network", "Network", "", nullptr, -1);
    tolua_function(L, "isLocalWiFiAvailable", lua_engine_extra_Network_available);
    tolua_function(L, "isInternetConnectionAvailable", lua_engine_extra_Network_available);
    tolua_function(L, "isHostNameReachable", lua_engine_extra_Network_available);
    tolua_function(L, "getInternetConnectionStatus", lua_engine_extra_Network_getInternetConnectionStatus);
    tolua_function(L, "createHTTPRequest", lua_engine_extra_Network_createHTTPRequest);
    tolua_endmodule(L);
}

} // namespace extra
} // namespace engine
