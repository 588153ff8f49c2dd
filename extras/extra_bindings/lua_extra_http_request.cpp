// cc.HTTPRequest: thin wrappers over engine::extra::HTTPRequest. Instance
// functions refuse a nil, foreign or destroyed self with a script error.

#include <string>
#include <typeinfo>

#include "extras/extra_bindings/lua_extra_args.h"
#include "extras/extra_bindings/lua_extra_classes.h"
#include "extras/http/HTTPRequest.h"
#include "scripting/tolua/checked_self.h"
#include "scripting/tolua/tolua_fix.h"
#include "scripting/tolua/type_maps.h"

namespace engine {
namespace extra {

namespace {

using namespace lua_args;

// Fetches the request at index 1. A bad self raises a script error and does not come back, which
// is why the callers below use the result without a null check. The label names the function in
// that error.
HTTPRequest* self(lua_State* L, const char* label) { return tolua_checkself<HTTPRequest>(L, "HTTPRequest", label); }

// Passes the length explicitly, so texts and response bodies with zero bytes inside reach the
// script whole.
void pushText(lua_State* L, const std::string& text) { lua_pushlstring(L, text.data(), text.size()); }

// Called on the class, not on an instance, so there is no self check. The request is returned
// without being started; the script calls start itself once headers, body and timeout are set.
int lua_engine_extra_HTTPRequest_createWithUrl(lua_State* L) {
    pushRequest(L, createRequestFromScript(L));
    return 1;
}

// An absent or non-text URL is passed on as the empty text, as with the other cStringAt arguments
// below.
int lua_engine_extra_HTTPRequest_setRequestUrl(lua_State* L) {
    self(L, "HTTPRequest:setRequestUrl")->setRequestUrl(cStringAt(L, 2));
    return 0;
}

int lua_engine_extra_HTTPRequest_getRequestUrl(lua_State* L) {
    pushText(L, self(L, "HTTPRequest:getRequestUrl")->getRequestUrl());
    return 1;
}

// Takes the whole header as one text, such as "Accept: text/html", not as a separate name and
// value.
int lua_engine_extra_HTTPRequest_addRequestHeader(lua_State* L) {
    self(L, "HTTPRequest:addRequestHeader")->addRequestHeader(cStringAt(L, 2));
    return 0;
}

// Name at index 2, value at 3; a missing value is sent on as the empty text rather than refused.
int lua_engine_extra_HTTPRequest_addPOSTValue(lua_State* L) {
    self(L, "HTTPRequest:addPOSTValue")->addPOSTValue(cStringAt(L, 2), cStringAt(L, 3));
    return 0;
}

int lua_engine_extra_HTTPRequest_setPOSTData(lua_State* L) {
    HTTPRequest* request = self(L, "HTTPRequest:setPOSTData");
    Bytes data = bytesAt(L, 2); // the Lua length: zero bytes inside count
    // An absent body has null data and length 0, and is handed over as an empty text so that
    // setPOSTData gets a real pointer.
    request->setPOSTData(data.data ? data.data : "", data.length);
    return 0;
}

int lua_engine_extra_HTTPRequest_addFormFile(lua_State* L) {
    HTTPRequest* request = self(L, "HTTPRequest:addFormFile");
    // The fourth argument is the content type. It alone has a fallback other than the empty text,
    // used when the script leaves it out.
    request->addFormFile(cStringAt(L, 2), cStringAt(L, 3), tolua_tostring(L, 4, "application/octet-stream"));
    return 0;
}

// Unlike addFormFile, both arguments are plain texts and there is no content type.
int lua_engine_extra_HTTPRequest_addFormContents(lua_State* L) {
    self(L, "HTTPRequest:addFormContents")->addFormContents(cStringAt(L, 2), cStringAt(L, 3));
    return 0;
}

int lua_engine_extra_HTTPRequest_setCookieString(lua_State* L) {
    self(L, "HTTPRequest:setCookieString")->setCookieString(cStringAt(L, 2));
    return 0;
}

int lua_engine_extra_HTTPRequest_getCookieString(lua_State* L) {
    pushText(L, self(L, "HTTPRequest:getCookieString")->getCookieString());
    return 1;
}

// The value is meant to be one of the kCCHTTPRequestAcceptEncoding constants registered in cc; it
// is not checked here.
int lua_engine_extra_HTTPRequest_setAcceptEncoding(lua_State* L) {
    self(L, "HTTPRequest:setAcceptEncoding")->setAcceptEncoding(intAt(L, 2));
    return 0;
}

// Fractions are cut off by intAt: 2.5 is passed as 2 and 0.5 as 0.
int lua_engine_extra_HTTPRequest_setTimeout(lua_State* L) {
    self(L, "HTTPRequest:setTimeout")->setTimeout(intAt(L, 2));
    return 0;
}

// Hands the result of start back as a boolean, so a script can tell at once whether the request
// began.
int lua_engine_extra_HTTPRequest_start(lua_State* L) {
    lua_pushboolean(L, self(L, "HTTPRequest:start")->start());
    return 1;
}

int lua_engine_extra_HTTPRequest_cancel(lua_State* L) {
    self(L, "HTTPRequest:cancel")->cancel();
    return 0;
}

// The number compares with the kCCHTTPRequestState constants that lua_engine_extra_registerAll
// puts in cc.
int lua_engine_extra_HTTPRequest_getState(lua_State* L) {
    lua_pushnumber(L, self(L, "HTTPRequest:getState")->getState());
    return 1;
}

int lua_engine_extra_HTTPRequest_getResponseStatusCode(lua_State* L) {
    lua_pushnumber(L, self(L, "HTTPRequest:getResponseStatusCode")->getResponseStatusCode());
    return 1;
}

int lua_engine_extra_HTTPRequest_getResponseHeadersString(lua_State* L) {
    pushText(L, self(L, "HTTPRequest:getResponseHeadersString")->getResponseHeadersString());
    return 1;
}

int lua_engine_extra_HTTPRequest_getResponseString(lua_State* L) {
    pushText(L, self(L, "HTTPRequest:getResponseString")->getResponseString());
    return 1;
}

// Returned as a Lua string with its full length, so binary bodies are kept intact just as in
// getResponseString.
int lua_engine_extra_HTTPRequest_getResponseData(lua_State* L) {
    pushText(L, self(L, "HTTPRequest:getResponseData")->getResponseData());
    return 1;
}

int lua_engine_extra_HTTPRequest_getResponseDataLength(lua_State* L) {
    // Lua numbers are doubles here, so the byte count is cast explicitly; whole values stay exact
    // up to 2 to the power 53.
    lua_pushnumber(L, static_cast<lua_Number>(self(L, "HTTPRequest:getResponseDataLength")->getResponseDataLength()));
    return 1;
}

int lua_engine_extra_HTTPRequest_saveResponseData(lua_State* L) {
    // Self is checked in its own statement, before the file name is read, so a bad self raises the
    // error before anything is written.
    HTTPRequest* request = self(L, "HTTPRequest:saveResponseData");
    // The number that saveResponseData reports is passed to the script unchanged.
    lua_pushnumber(L, static_cast<lua_Number>(request->saveResponseData(cStringAt(L, 2))));
    return 1;
}

// Gives the numeric code only; getErrorMessage supplies the text.
int lua_engine_extra_HTTPRequest_getErrorCode(lua_State* L) {
    lua_pushnumber(L, self(L, "HTTPRequest:getErrorCode")->getErrorCode());
    return 1;
}

int lua_engine_extra_HTTPRequest_getErrorMessage(lua_State* L) {
    pushText(L, self(L, "HTTPRequest:getErrorMessage")->getErrorMessage());
    return 1;
}

} // namespace

// Index 1 holds the class table the script called on, so the arguments start at 2. A missing URL
// becomes the empty text and a missing method 0. Nothing is pushed, which lets the Network caller
// start the request before handing it over.
HTTPRequest* createRequestFromScript(lua_State* L) {
    // The request receives an integer handle to the function, not the Lua value, because the value
    // on the stack is gone once the call returns.
    int listener = toluafix_ref_function(L, 2, 0);
    return HTTPRequest::createWithUrl(listener, cStringAt(L, 3), intAt(L, 4));
}

// The request must not be null, since its _ID is read before the push. The address of _luaID is
// passed along with it so that the binding layer can tie the object to its script value.
void pushRequest(lua_State* L, HTTPRequest* request) {
    toluafix_pushusertype_ccobject(L, static_cast<int>(request->_ID), &request->_luaID, request, "HTTPRequest");
}

void registerHTTPRequestClass(lua_State* L) {
    // Links the C++ type name to the script class name, for code that looks up the class from an
    // object's type.
    g_luaType[typeid(HTTPRequest).name()] = "HTTPRequest";
    static const luaL_Reg functions[] = {
        {"createWithUrl", lua_engine_extra_HTTPRequest_createWithUrl},
        {"setRequestUrl", lua_engine_extra_HTTPRequest_setRequestUrl},
        {"getRequestUrl", lua_engine_extra_HTTPRequest_getRequestUrl},
        {"addRequestHeader", lua_engine_extra_HTTPRequest_addRequestHeader},
        {"addPOSTValue", lua_engine_extra_HTTPRequest_addPOSTValue},
        {"setPOSTData", lua_engine_extra_HTTPRequest_setPOSTData},
        {"addFormFile", lua_engine_extra_HTTPRequest_addFormFile},
        {"addFormContents", lua_engine_extra_HTTPRequest_addFormContents},
        {"setCookieString", lua_engine_extra_HTTPRequest_setCookieString},
        {"getCookieString", lua_engine_extra_HTTPRequest_getCookieString},
        {"setAcceptEncoding", lua_engine_extra_HTTPRequest_setAcceptEncoding},
        {"setTimeout", lua_engine_extra_HTTPRequest_setTimeout},
        {"start", lua_engine_extra_HTTPRequest_start},
        {"cancel", lua_engine_extra_HTTPRequest_cancel},
        {"getState", lua_engine_extra_HTTPRequest_getState},
        {"getResponseStatusCode", lua_engine_extra_HTTPRequest_getResponseStatusCode},
        {"getResponseHeadersString", lua_engine_extra_HTTPRequest_getResponseHeadersString},
        {"getResponseString", lua_engine_extra_HTTPRequest_getResponseString},
        {"getResponseData", lua_engine_extra_HTTPRequest_getResponseData},
        {"getResponseDataLength", lua_engine_extra_HTTPRequest_getResponseDataLength},
        {"saveResponseData", lua_engine_extra_HTTPRequest_saveResponseData},
        {"getErrorCode", lua_engine_extra_HTTPRequest_getErrorCode},
        {"getErrorMessage", lua_engine_extra_HTTPRequest_getErrorMessage},
        {nullptr, nullptr},
    };
    // The base "cc.Ref" has to be declared as a user type beforehand, which
    // lua_engine_extra_registerAll does first. The other extras classes have no base.
    tolua_registerclass(L, "HTTPRequest", "HTTPRequest", "cc.Ref", nullptr, -1, functions, nullptr);
}

} // namespace extra
} // namespace engine
