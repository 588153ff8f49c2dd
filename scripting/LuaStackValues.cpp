// LuaStack: pushes of script values, and the call that collects results into
// an engine array.
#include "engine/legacy/Array.h"
#include "engine/legacy/Numbers.h"
#include "engine/legacy/String.h"
#include "scripting/LuaStack.h"
#include "scripting/tolua/tolua.h"

// Leaves one value on the stack for each kind, and the container pushes below depend on that. They
// call back into this method, so nested dictionaries and arrays become nested tables. A new kind
// needs its own case: with nothing pushed, the table stores would take the wrong slots.
void LuaStack::pushLuaValue(const LuaValue& value) {
    switch (value.getType()) {
        case LuaValueType::INT:
            pushInt(value.intValue());
            break;
        case LuaValueType::FLOAT:
            pushFloat(value.floatValue());
            break;
        case LuaValueType::BOOLEAN:
            pushBoolean(value.booleanValue());
            break;
        case LuaValueType::STRING:
            pushString(value.stringValue().c_str());
            break;
        case LuaValueType::DICT:
            pushLuaValueDict(value.dictValue());
            break;
        case LuaValueType::ARRAY:
            pushLuaValueArray(value.arrayValue());
            break;
        case LuaValueType::OBJECT:
            pushObject(value.ccobjectValue(), value.getObjectTypename().c_str());
            break;
    }
}

void LuaStack::pushLuaValueDict(const LuaValueDict& dict) {
    lua_newtable(_state);
    for (const auto& entry : dict) {
        lua_pushstring(_state, entry.first.c_str());
        pushLuaValue(entry.second);
        // Table at -3, key at -2, value at -1; the store pops key and value, leaving the table on
        // top for the next entry.
        lua_rawset(_state, -3);
    }
}

void LuaStack::pushLuaValueArray(const LuaValueArray& array) {
    lua_newtable(_state);
    // Lua arrays count from 1, so the first element lands in t[1].
    int index = 1;
    for (const LuaValue& value : array) {
        pushLuaValue(value);
        lua_rawseti(_state, -2, index++);
    }
}

bool LuaStack::executeFunctionReturnArray(int handler, int numArgs, int numResults, engine::__Array& resultArray) {
    int top = lua_gettop(_state);
    if (!pushFunctionByHandler(handler)) {
        lua_settop(_state, top);
        return true;
    }
    // Moves the function below its arguments, as the call needs: with two arguments, "a b f"
    // becomes "f a b".
    if (numArgs > 0)
        lua_insert(_state, -(numArgs + 1));
    int traceback = 0;
    const int error = callUnderErrorHandler(_trackbackCaller, numArgs, numResults, &traceback);

    // The call consumed the arguments: the stack goes back to below them.
    int base = top - numArgs;
    if (error || numResults <= 0) {
        lua_settop(_state, base);
        return false;
    }
    // Reads from the top down, so "return 1, 2, 3" is appended as 3, 2, 1. Lua pads missing
    // results with nil, so there are exactly numResults values to pop.
    for (int i = 0; i < numResults; ++i) {
        // Switches on the actual type because Lua's own conversions are loose: the string "10"
        // stays a string here and is not boxed as a number.
        switch (lua_type(_state, -1)) {
            case LUA_TBOOLEAN:
                resultArray.addObject(engine::__Bool::create(lua_toboolean(_state, -1)));
                break;
            case LUA_TNUMBER:
                resultArray.addObject(engine::__Double::create(lua_tonumber(_state, -1)));
                break;
            case LUA_TSTRING: {
                std::size_t length = 0;
                const char* text = lua_tolstring(_state, -1, &length);
                // Copied by length, which keeps embedded zero bytes, and before the pop, after
                // which Lua may free the text.
                resultArray.addObject(engine::__String::create(std::string(text, length)));
                break;
            }
            default:
                // The array ignores a null pointer (a value that is no engine object).
                resultArray.addObject(static_cast<engine::Ref*>(tolua_tousertype(_state, -1, nullptr)));
                break;
        }
        lua_pop(_state, 1);
    }
    lua_settop(_state, base);
    return true;
}
