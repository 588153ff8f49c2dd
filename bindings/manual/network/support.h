#pragma once
// Readers, pushers and the event road shared by the network bindings.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include <lua.hpp>

#include "engine/base/ScriptSupport.h"
#include "scripting/ScriptHandlerMgr.h"

namespace network_support {

// Truncates toward zero, saturating at the type's ends; NaN reads 0.
template <class T>
T saturated(lua_Number value) {
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<lua_Number>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (value >= static_cast<lua_Number>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}
inline std::int32_t saturatedInt32(lua_Number value) { return saturated<std::int32_t>(value); }
inline std::uint32_t saturatedUInt32(lua_Number value) { return saturated<std::uint32_t>(value); }

// A string or number argument as text (all bytes); "" for anything else.
inline std::string stringAt(lua_State* L, int index) {
    const int type = lua_type(L, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        return std::string();
    std::size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return std::string(text, length);
}

// A table of the bytes at indices 1..n, each an integer 0-255.
inline void pushByteTable(lua_State* L, const char* bytes, std::size_t length) {
    lua_createtable(L, static_cast<int>(length), 0);
    for (std::size_t i = 0; i < length; ++i) {
        lua_pushinteger(L, static_cast<unsigned char>(bytes[i]));
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
}

// Calls the object's handler of that kind, when it has one, with one empty
// string, through the script engine's common-event road.
inline void sendEmptyCommonEvent(void* object, ScriptHandlerMgr::HandlerType kind) {
    const int handler = ScriptHandlerMgr::getInstance()->getObjectHandler(object, kind);
    if (handler == 0)
        return;
    engine::ScriptEngineProtocol* scriptEngine = engine::ScriptEngineManager::getInstance()->getScriptEngine();
    if (!scriptEngine)
        return;
    engine::CommonEventData data(handler, "");
    engine::ScriptEvent event(engine::SCRIPT_EVENT_COMMON, &data);
    scriptEngine->sendEvent(&event);
}

} // namespace network_support
