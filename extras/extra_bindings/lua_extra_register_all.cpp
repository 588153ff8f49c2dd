// Registrar of the extras classes cc.Crypto, cc.Native, cc.HTTPRequest and
// cc.Network with their constants, run once by the native extras opener
// after module `cc` exists. Leaves the stack as it found it.

#include "extras/extra_bindings/lua_extra_classes.h"
#include "extras/http/HTTPRequest.h"
#include "extras/ExtrasRegistrars.h"
#include "scripting/tolua/tolua.h"
#include "scripting/tolua/type_maps.h"

using namespace engine::extra;

namespace {

// Writes into whichever module is open, so it has to run between tolua_beginmodule and
// tolua_endmodule. The values come from the C++ constants, which keeps scripts in step with them.
void registerRequestConstants(lua_State* L) {
    tolua_constant(L, "kCCHTTPRequestMethodGET", kCCHTTPRequestMethodGET);
    tolua_constant(L, "kCCHTTPRequestMethodPOST", kCCHTTPRequestMethodPOST);
    tolua_constant(L, "kCCHTTPRequestAcceptEncodingIdentity", kCCHTTPRequestAcceptEncodingIdentity);
    tolua_constant(L, "kCCHTTPRequestAcceptEncodingGzip", kCCHTTPRequestAcceptEncodingGzip);
    tolua_constant(L, "kCCHTTPRequestAcceptEncodingDeflate", kCCHTTPRequestAcceptEncodingDeflate);
    tolua_constant(L, "kCCHTTPRequestStateIdle", kCCHTTPRequestStateIdle);
    tolua_constant(L, "kCCHTTPRequestStateCleared", kCCHTTPRequestStateCleared);
    tolua_constant(L, "kCCHTTPRequestStateInProgress", kCCHTTPRequestStateInProgress);
    tolua_constant(L, "kCCHTTPRequestStateCompleted", kCCHTTPRequestStateCompleted);
    tolua_constant(L, "kCCHTTPRequestStateCancelled", kCCHTTPRequestStateCancelled);
    tolua_constant(L, "kCCHTTPRequestStateFailed", kCCHTTPRequestStateFailed);
}

// These values are written out as numbers; the 0 has to match what getInternetConnectionStatus
// pushes.
void registerNetworkConstants(lua_State* L) {
    tolua_constant(L, "kCCNetworkStatusNotReachable", 0);
    tolua_constant(L, "kCCNetworkStatusReachableViaWiFi", 1);
    tolua_constant(L, "kCCNetworkStatusReachableViaWWAN", 2);
}

} // namespace

int lua_engine_extra_registerAll(lua_State* L) {
    tolua_open(L);
    // Declared ahead of the classes because HTTPRequest names it as its base.
    tolua_usertype(L, "cc.Ref");
    tolua_usertype(L, "Network");
    tolua_usertype(L, "Crypto");
    tolua_usertype(L, "Native");
    tolua_usertype(L, "HTTPRequest");
    // Each class is entered under its own name, so a cast lookup gives the same name back.
    for (const char* name : {"Network", "Crypto", "Native", "HTTPRequest"})
        g_typeCast[name] = name;

    tolua_module(L, "cc", 0);
    // Makes cc the table that the registrars and constants below fill. The tolua_endmodule call
    // after them takes it off the stack again, so the two calls must stay paired.
    tolua_beginmodule(L, "cc");
    registerCryptoClass(L);
    registerNativeClass(L);
    registerRequestConstants(L);
    registerHTTPRequestClass(L);
    registerNetworkConstants(L);
    registerNetworkClass(L);
    tolua_endmodule(L);
    return 1;
}
