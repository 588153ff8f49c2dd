// CCString: the old string object (engine __String) under the older
// argument scheme; it inherits the functions of cc.Ref.

#include <cstdint>

#include "bindings/manual/deprecated/support.h"
#include "engine/legacy/String.h"
#include "scripting/tolua/tolua_fix.h"

namespace {

using engine::__String;

constexpr const char* kString = "CCString";

void pushString(lua_State* L, __String* text) {
    if (!text) {
        lua_pushnil(L);
        return;
    }
    // The object's _ID and the address of its _luaID go along with the pointer, so the script
    // runtime can tie the box to this object and recognise it when it is pushed again.
    toluafix_pushusertype_ccobject(L, static_cast<int>(text->_ID), &text->_luaID, text, kString);
}

// The getters take any CCString object ("const CCString").
template <void (*Push)(lua_State*, const __String*)>
int getter(lua_State* L, const char* name) {
    // Shared body of the getters without arguments: it checks self, then lets Push leave the
    // single result. The name serves only the error messages.
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "const CCString", 0, &err) || !tolua_isnoobj(L, 2, &err))
        return deprecated_argument_error(L, name, &err);
    auto* text = static_cast<const __String*>(tolua_tousertype(L, 1, nullptr));
    // The type test lets nil through, and a destroyed object has no pointer left, so null has to
    // be caught before Push dereferences it.
    if (!text)
        return deprecated_self_error(L, name);
    Push(L, text);
    return 1;
}

void pushInt(lua_State* L, const __String* s) { tolua_pushnumber(L, s->intValue()); }
void pushUint(lua_State* L, const __String* s) { tolua_pushnumber(L, s->uintValue()); }
void pushFloat(lua_State* L, const __String* s) { tolua_pushnumber(L, s->floatValue()); }
void pushDouble(lua_State* L, const __String* s) { tolua_pushnumber(L, s->doubleValue()); }
void pushBool(lua_State* L, const __String* s) { tolua_pushboolean(L, s->boolValue()); }
// Pushed with its size, so zero bytes inside the text survive: "a\0b" reaches the script as three
// bytes, where a plain C string push would stop after the first.
void pushText(lua_State* L, const __String* s) { lua_pushlstring(L, s->_string.data(), s->_string.size()); }
void pushLength(lua_State* L, const __String* s) { tolua_pushnumber(L, s->length()); }

int intValue(lua_State* L) { return getter<pushInt>(L, "intValue"); }
int uintValue(lua_State* L) { return getter<pushUint>(L, "uintValue"); }
int floatValue(lua_State* L) { return getter<pushFloat>(L, "floatValue"); }
int doubleValue(lua_State* L) { return getter<pushDouble>(L, "doubleValue"); }
int boolValue(lua_State* L) { return getter<pushBool>(L, "boolValue"); }
int getCString(lua_State* L) { return getter<pushText>(L, "getCString"); }
int length(lua_State* L) { return getter<pushLength>(L, "length"); }

// Takes one argument besides self, so it repeats the self checks of getter instead of using it.
int compare(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "const CCString", 0, &err) || !tolua_isstring(L, 2, 0, &err) ||
        !tolua_isnoobj(L, 3, &err))
        return deprecated_argument_error(L, "compare", &err);
    auto* text = static_cast<const __String*>(tolua_tousertype(L, 1, nullptr));
    if (!text)
        return deprecated_self_error(L, "compare");
    const char* other = tolua_tostring(L, 2, nullptr);
    // A nil also passes the string test and comes back as null, which must not reach the engine's
    // compare.
    if (!other)
        return deprecated_refuse(L, "compare", "a nil string");
    tolua_pushnumber(L, text->compare(other));
    return 1;
}

// Self is tested against plain "CCString" here, not the "const CCString" of the getters and
// compare, so a box typed const is refused.
int isEqual(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, kString, 0, &err) || !tolua_isusertype(L, 2, "const CCObject", 0, &err) ||
        !tolua_isnoobj(L, 3, &err))
        return deprecated_argument_error(L, "isEqual", &err);
    auto* text = static_cast<const __String*>(tolua_tousertype(L, 1, nullptr));
    if (!text)
        return deprecated_self_error(L, "isEqual");
    // Besides nil only CCArray objects (base "CCObject") pass that test; the engine compares any object safely.
    tolua_pushboolean(L, text->isEqual(static_cast<const engine::Ref*>(tolua_tousertype(L, 2, nullptr))));
    return 1;
}

// Called on the class, as CCString:create(text): slot 1 holds the class table and the text sits in
// slot 2.
int create(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertable(L, 1, kString, 0, &err) || !tolua_isstring(L, 2, 0, &err) || !tolua_isnoobj(L, 3, &err))
        return deprecated_argument_error(L, "create", &err);
    std::size_t size = 0;
    // Reads the length as well, so the std::string below is built from the full byte count and not
    // cut at the first zero byte.
    const char* text = lua_tolstring(L, 2, &size);
    if (!text)
        return deprecated_refuse(L, "create", "a nil string");
    pushString(L, __String::create(std::string(text, size)));
    return 1;
}

// Makes a string from the first bytes of slot 2, as many as slot 3 says: "abcdef" with 4 uses
// "abcd".
int createWithData(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertable(L, 1, kString, 0, &err) || !tolua_isstring(L, 2, 0, &err) ||
        !tolua_isnumber(L, 3, 0, &err) || !tolua_isnoobj(L, 4, &err))
        return deprecated_argument_error(L, "createWithData", &err);
    std::size_t size = 0;
    const char* bytes = lua_tolstring(L, 2, &size);
    if (!bytes)
        return deprecated_refuse(L, "createWithData", "a nil string");
    const lua_Number wanted = tolua_tonumber(L, 3, 0);
    // The count is unsigned: a negative one reads as a huge one, more than the string holds.
    if (!(wanted >= 0 && wanted <= static_cast<lua_Number>(size)))
        return luaL_error(L, "byte count larger than the string (%d bytes) in function 'createWithData'",
                          static_cast<int>(size));
    pushString(
        L, __String::createWithData(reinterpret_cast<const unsigned char*>(bytes), static_cast<std::size_t>(wanted)));
    return 1;
}

int createWithContentsOfFile(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertable(L, 1, kString, 0, &err) || !tolua_isstring(L, 2, 0, &err) || !tolua_isnoobj(L, 3, &err))
        return deprecated_argument_error(L, "createWithContentsOfFile", &err);
    const char* file = tolua_tostring(L, 2, nullptr);
    if (!file)
        return deprecated_refuse(L, "createWithContentsOfFile", "a nil file name");
    // A null result from the engine becomes nil in pushString, so the script has to test for nil;
    // no error is raised for it.
    pushString(L, __String::createWithContentsOfFile(file));
    return 1;
}

// Functions called on the class and on its objects share this one list; the null pair ends it and
// must stay last.
const luaL_Reg kFunctions[] = {
    {"intValue", intValue},
    {"uintValue", uintValue},
    {"floatValue", floatValue},
    {"doubleValue", doubleValue},
    {"boolValue", boolValue},
    {"getCString", getCString},
    {"length", length},
    {"compare", compare},
    {"isEqual", isEqual},
    {"create", create},
    {"createWithData", createWithData},
    {"createWithContentsOfFile", createWithContentsOfFile},
    {nullptr, nullptr},
};

} // namespace

// Expects the globals table on top of the stack, as the module registrar arranges before calling
// it.
void deprecated_register_string(lua_State* L) {
    tolua_registerclass(L, kString, kString, "cc.Ref", nullptr, -1, kFunctions, nullptr);
}
