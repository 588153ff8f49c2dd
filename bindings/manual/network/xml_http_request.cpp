// cc.XMLHttpRequest: eight properties and nine functions over
// LuaMinXmlHttpRequest. Every function refuses a nil, foreign or destroyed self.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "bindings/manual/network/xml_http_request_native.h"
#include "bindings/manual/manual_support.h"
#include "bindings/manual/network/support.h"
#include "bindings/manual/network/module.h"
#include "scripting/ScriptHandlerMgr.h"

namespace {

constexpr const char* kClass = "cc.XMLHttpRequest";
constexpr auto kHandlerKind = ScriptHandlerMgr::HandlerType::XHR_READY_STATE_CHANGE;

// A bad self ends in a Lua error, which is why the callers use the result without a null check.
// The label names the property or function in that error.
LuaMinXmlHttpRequest* self(lua_State* L, const char* label) {
    return tolua_checkself<LuaMinXmlHttpRequest>(L, kClass, label);
}

// luaL_error does not return; the int result only lets callers write it as their return statement.
int wrongCount(lua_State* L, const char* function, int argc, int expected) {
    return luaL_error(L, "'%s' function of XMLHttpRequest wrong number of arguments: %d, was expecting %d\n", function,
                      argc, expected);
}

// ---- properties ---------------------------------------------------------------

int getResponseType(lua_State* L) {
    lua_pushinteger(L, self(L, "cc.XMLHttpRequest.responseType")->getResponseType());
    return 1;
}

// The count leaves out self, so one argument means the value sits at stack index 2. The same holds
// for the other setters and functions. A later open of a URL ending in ".json" overwrites this
// type, so a script that wants another one sets it after open.
int setResponseType(lua_State* L) {
    auto* request = self(L, "cc.XMLHttpRequest.responseType");
    if (manual_argc(L) != 1)
        return wrongCount(L, "setResponseType", manual_argc(L), 1);
    // lua_tonumber gives a double, and casting one outside the int range directly is undefined,
    // hence the helper. A value that is not a number reads as 0, the plain string type.
    request->setResponseType(network_support::saturatedInt32(lua_tonumber(L, 2)));
    return 0;
}

int getWithCredentials(lua_State* L) {
    lua_pushboolean(L, self(L, "cc.XMLHttpRequest.withCredentials")->getWithCredentials());
    return 1;
}

int setWithCredentials(lua_State* L) {
    auto* request = self(L, "cc.XMLHttpRequest.withCredentials");
    if (manual_argc(L) != 1)
        return wrongCount(L, "setWithCredentials", manual_argc(L), 1);
    // Lua truth applies: nil and false give false, while 0 and the empty string give true.
    request->setWithCredentials(lua_toboolean(L, 2) != 0);
    return 0;
}

int getTimeout(lua_State* L) {
    // Pushed as a number, not an integer, because an unsigned 32-bit value such as 4294967295 does
    // not fit a signed 32-bit integer.
    lua_pushnumber(L, self(L, "cc.XMLHttpRequest.timeout")->getTimeout());
    return 1;
}

int setTimeout(lua_State* L) {
    auto* request = self(L, "cc.XMLHttpRequest.timeout");
    if (manual_argc(L) != 1)
        return wrongCount(L, "setTimeout", manual_argc(L), 1);
    // Negative or huge doubles cannot be cast straight to an unsigned 32-bit value, so the helper
    // does the narrowing.
    request->setTimeout(network_support::saturatedUInt32(lua_tonumber(L, 2)));
    return 0;
}

int getReadyState(lua_State* L) {
    lua_pushinteger(L, self(L, "cc.XMLHttpRequest.readyState")->getReadyState());
    return 1;
}

int getStatus(lua_State* L) {
    lua_pushinteger(L, self(L, "cc.XMLHttpRequest.status")->getStatus());
    return 1;
}

int getStatusText(lua_State* L) {
    lua_pushstring(L, self(L, "cc.XMLHttpRequest.statusText")->getStatusText().c_str());
    return 1;
}

int getResponseText(lua_State* L) {
    const std::string& body = self(L, "cc.XMLHttpRequest.responseText")->getResponseBody();
    // Pushed with its size, since a reply body may hold zero bytes at which lua_pushstring would
    // stop.
    lua_pushlstring(L, body.data(), body.size());
    return 1;
}

// The result depends on the response type: a byte table for 1, the body as a string for the
// others. JSON (4) is handed over as unparsed text, so decoding is left to the script.
int getResponse(lua_State* L) {
    auto* request = self(L, "cc.XMLHttpRequest.response");
    const int type = request->getResponseType();
    const bool typed = type == static_cast<int>(LuaMinXmlHttpRequest::ResponseType::ARRAY_BUFFER) ||
                       type == static_cast<int>(LuaMinXmlHttpRequest::ResponseType::JSON);
    // Types 1 and 4 give nil until a reply has completed without error, so a script can tell "not
    // there yet" from an empty body. The other types give an empty string in that case.
    if (typed && !request->responseAvailable()) {
        lua_pushnil(L);
        return 1;
    }
    const std::string& body = request->getResponseBody();
    if (type == static_cast<int>(LuaMinXmlHttpRequest::ResponseType::ARRAY_BUFFER))
        network_support::pushByteTable(L, body.data(), body.size());
    else
        lua_pushlstring(L, body.data(), body.size());
    return 1;
}

// ---- functions ----------------------------------------------------------------

int lua_engine_XMLHttpRequest_constructor(lua_State* L) {
    const int argc = manual_argc(L);
    if (argc != 0)
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n", "XMLHttpRequest", argc, 0);
    auto* request = new LuaMinXmlHttpRequest();
    // The new object's first reference goes to the autorelease pool, so this function keeps none.
    // Once sent, the request holds a reference of its own until completion.
    request->autorelease();
    toluafix_pushusertype_ccobject(L, static_cast<int>(request->_ID), &request->_luaID, request, kClass);
    return 1;
}

int lua_engine_XMLHttpRequest_open(lua_State* L) {
    auto* request = self(L, "cc.XMLHttpRequest:open");
    const int argc = manual_argc(L);
    // Only a lower bound, unlike the exact counts elsewhere, because scripts may pass the third
    // value.
    if (argc < 2)
        return wrongCount(L, "open", argc, 2);
    // A third value (asynchronous or not) changes nothing: every request completes later.
    request->open(network_support::stringAt(L, 2), network_support::stringAt(L, 3));
    return 0;
}

// A missing body, or one that is neither string nor number, is not an error: the request goes out
// with a null body. The native side also drops the body when the method is not a post or put.
int lua_engine_XMLHttpRequest_send(lua_State* L) {
    auto* request = self(L, "cc.XMLHttpRequest:send");
    const char* body = nullptr;
    std::size_t length = 0;
    // The type is tested first because lua_tolstring turns a number into a string in place: 12 is
    // sent as "12" with length 2. The pointer belongs to the Lua value at index 2, which stays on
    // the stack until send has returned.
    if (manual_argc(L) == 1 && (lua_type(L, 2) == LUA_TSTRING || lua_type(L, 2) == LUA_TNUMBER))
        body = lua_tolstring(L, 2, &length);
    request->send(body, length);
    return 0;
}

// The transfer itself is not stopped. The native object is only marked, and its completion then
// drops the reply without calling the script handler.
int lua_engine_XMLHttpRequest_abort(lua_State* L) {
    auto* request = self(L, "cc.XMLHttpRequest:abort");
    if (manual_argc(L) == 0)
        request->abort();
    return 0;
}

// Headers are gathered here and reach the engine request in send, so they must be set before it.
// The forbidden set below is built with an explicit length of 3, because from a plain literal it
// would end at its zero byte and lose that character.
int lua_engine_XMLHttpRequest_setRequestHeader(lua_State* L) {
    auto* request = self(L, "cc.XMLHttpRequest:setRequestHeader");
    const int argc = manual_argc(L);
    if (argc != 2)
        return wrongCount(L, "setRequestHeader", argc, 2);
    const std::string name = network_support::stringAt(L, 2);
    const std::string value = network_support::stringAt(L, 3);
    // A line break would let a script write header lines of its own.
    if (name.find_first_of(std::string("\r\n\0", 3)) != std::string::npos ||
        value.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
        return luaL_error(L, "cc.XMLHttpRequest:setRequestHeader: a header may not hold CR, LF or a zero byte");
    request->setRequestHeader(name, value);
    return 0;
}

int lua_engine_XMLHttpRequest_getAllResponseHeaders(lua_State* L) {
    auto* request = self(L, "cc.XMLHttpRequest:getAllResponseHeaders");
    const int argc = manual_argc(L);
    if (argc != 0)
        return wrongCount(L, "getAllResponseHeaders", argc, 0);
    const std::string all = request->getAllResponseHeaders();
    lua_pushlstring(L, all.data(), all.size());
    return 1;
}

// The name must match the reply's spelling exactly, case included. An absent header comes back as
// an empty string, not nil.
int lua_engine_XMLHttpRequest_getResponseHeader(lua_State* L) {
    auto* request = self(L, "cc.XMLHttpRequest:getResponseHeader");
    const int argc = manual_argc(L);
    if (argc != 1)
        return wrongCount(L, "getResponseHeader", argc, 1);
    const std::string value = request->getResponseHeader(network_support::stringAt(L, 2));
    lua_pushlstring(L, value.data(), value.size());
    return 1;
}

int lua_engine_XMLHttpRequest_registerScriptHandler(lua_State* L) {
    auto* request = self(L, "cc.XMLHttpRequest:registerScriptHandler");
    const int argc = manual_argc(L);
    if (argc != 1)
        return wrongCount(L, "registerScriptHandler", argc, 1);
    // The function at index 2 is turned into a handler number, and that number is filed under the
    // request and this one kind. The completion event looks it up by the same pair, so registering
    // and unregistering must use the same kind.
    ScriptHandlerMgr::getInstance()->addObjectHandler(request, toluafix_ref_function(L, 2, 0), kHandlerKind);
    return 0;
}

int lua_engine_XMLHttpRequest_unregisterScriptHandler(lua_State* L) {
    auto* request = self(L, "cc.XMLHttpRequest:unregisterScriptHandler");
    const int argc = manual_argc(L);
    if (argc != 0)
        return wrongCount(L, "unregisterScriptHandler", argc, 0);
    ScriptHandlerMgr::getInstance()->removeObjectHandler(request, kHandlerKind);
    return 0;
}

// Runs only for boxes whose ownership a script took; the object is reference
// counted, so the box gives back its reference instead of deleting it.
int collect_XMLHttpRequest(lua_State* L) {
    // A box whose object is already gone yields null here and has no reference to give back.
    if (auto* request = static_cast<LuaMinXmlHttpRequest*>(tolua_tousertype(L, 1, nullptr)))
        request->release();
    return 0;
}

} // namespace

int lua_engine_network_registerClass_XMLHttpRequest(lua_State* L) {
    tolua_open(L);
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");
    // The list ends at the pair of nulls, so new functions go before it.
    static const luaL_Reg functions[] = {
        {"new", lua_engine_XMLHttpRequest_constructor},
        {"open", lua_engine_XMLHttpRequest_open},
        {"send", lua_engine_XMLHttpRequest_send},
        {"abort", lua_engine_XMLHttpRequest_abort},
        {"setRequestHeader", lua_engine_XMLHttpRequest_setRequestHeader},
        {"getAllResponseHeaders", lua_engine_XMLHttpRequest_getAllResponseHeaders},
        {"getResponseHeader", lua_engine_XMLHttpRequest_getResponseHeader},
        {"registerScriptHandler", lua_engine_XMLHttpRequest_registerScriptHandler},
        {"unregisterScriptHandler", lua_engine_XMLHttpRequest_unregisterScriptHandler},
        {nullptr, nullptr},
    };
    // "cc.Ref" is the base class, which gives scripts the functions registered there. kClass must
    // be the name used by the constructor and by self, or their type checks would not match this
    // class.
    tolua_registerclass(L, "XMLHttpRequest", kClass, "cc.Ref", collect_XMLHttpRequest, -1, functions, nullptr);
    tolua_beginmodule(L, "XMLHttpRequest");
    tolua_variable(L, "responseType", getResponseType, setResponseType);
    tolua_variable(L, "withCredentials", getWithCredentials, setWithCredentials);
    tolua_variable(L, "timeout", getTimeout, setTimeout);
    // From here on the setter is null: these values come from the request's progress and its
    // reply, not from assignment.
    tolua_variable(L, "readyState", getReadyState, nullptr);
    tolua_variable(L, "status", getStatus, nullptr);
    tolua_variable(L, "statusText", getStatusText, nullptr);
    tolua_variable(L, "responseText", getResponseText, nullptr);
    tolua_variable(L, "response", getResponse, nullptr);
    // Closes the class and then "cc", one end for each begin above, so that later registrations
    // start from the outer level.
    tolua_endmodule(L);
    tolua_endmodule(L);
    return 1;
}
