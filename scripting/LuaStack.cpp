#include "scripting/LuaStack.h"

#include <cstdint>

#include "scripting/LuaErrorReport.h"
#include "scripting/LuaPrint.h"
#include "scripting/ScriptHandlerMgr.h"
#include "scripting/tolua/tolua_fix.h"
#include "scripting/tolua/type_maps.h"

namespace {

// Registry key under which a state keeps its LuaStack (light userdata).
char g_stackRegistryKey;

unsigned g_lastStackSerial = 0;

// An object's script slot holds the registry ref of its box, tagged with the
// serial of the stack whose registry holds it: a slot filled by an earlier
// state reads as empty.
static_assert(sizeof(void*) >= sizeof(std::uint64_t), "the script slot holds a serial and a ref");

void* boxSlotValue(unsigned serial, int ref) {
    return reinterpret_cast<void*>(
        static_cast<std::uintptr_t>((static_cast<std::uint64_t>(serial) << 32) | static_cast<std::uint32_t>(ref)));
}

unsigned boxSlotSerial(const void* slot) {
    return static_cast<unsigned>(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(slot)) >> 32);
}

int boxSlotRef(const void* slot) {
    return static_cast<int>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(slot)));
}

} // namespace

LuaStack::LuaStack() : _serial(++g_lastStackSerial) {}

LuaStack::~LuaStack() {
    cleanupXXTEAKeyAndSign();
    if (_state)
        lua_close(_state);
}

LuaStack* LuaStack::create(const LuaModuleList& registrars) {
    LuaStack* stack = new LuaStack();
    stack->init(registrars);
    stack->autorelease();
    return stack;
}

LuaStack* LuaStack::fromState(lua_State* L) {
    if (!L)
        return nullptr;
    lua_pushlightuserdata(L, &g_stackRegistryKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* stack = static_cast<LuaStack*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return stack;
}

bool LuaStack::init(const LuaModuleList& registrars) {
    _state = luaL_newstate();
    // The refs read on every call are the state's first, taken before the
    // registry fills with names: it then keeps them in its array part, where a
    // read does not hash.
    for (int* ref : {&_errorTrackbackCaller, &_trackbackCaller, &_functionMap}) {
        lua_pushboolean(_state, 0);
        *ref = luaL_ref(_state, LUA_REGISTRYINDEX);
    }
    for (int& ref : _eventValueRefs) {
        lua_pushboolean(_state, 0);
        ref = luaL_ref(_state, LUA_REGISTRYINDEX);
    }
    _handlerFunctions.reserve(_state);
    // Registration makes thousands of long-lived tables and functions and
    // almost no garbage: the collector would only trace them again and again.
    lua_gc(_state, LUA_GCSTOP, 0);
    lua_pushlightuserdata(_state, &g_stackRegistryKey);
    lua_pushlightuserdata(_state, this);
    lua_rawset(_state, LUA_REGISTRYINDEX);

    luaL_openlibs(_state);
    toluafix_open(_state);
    lua_push_error_handler_caller(_state, "__G__ERROR_TRACKBACK__");
    lua_rawseti(_state, LUA_REGISTRYINDEX, _errorTrackbackCaller);
    lua_push_error_handler_caller(_state, "__G__TRACKBACK__");
    lua_rawseti(_state, LUA_REGISTRYINDEX, _trackbackCaller);
    toluafix_push_function_map(_state);
    lua_rawseti(_state, LUA_REGISTRYINDEX, _functionMap);

    // Leaves the globals table on top: the registrars below register into it.
    const luaL_Reg globalFunctions[] = {
        {"print", lua_print},
        {"release_print", lua_release_print},
        {nullptr, nullptr},
    };
    luaL_register(_state, "_G", globalFunctions);

    // Only the registrars (and the module openers after them) fill it.
    g_luaType.clear();

    for (LuaModuleFunction registrar : registrars)
        registrar(_state);
    tolua_engine_ScriptHandlerMgr_open(_state);

    addLuaLoader(fileutils_lua_loader);

    // Start-up leaves nothing behind for the first caller. The collector
    // resumes as after a full cycle (LuaJIT reads -1 so): its next cycle
    // starts when memory has grown by its pause from here.
    lua_settop(_state, 0);
    lua_gc(_state, LUA_GCRESTART, -1);
    return true;
}

void LuaStack::addSearchPath(const char* path) {
    lua_getglobal(_state, "package");
    lua_getfield(_state, -1, "path");
    const char* current = lua_tostring(_state, -1);
    lua_pushfstring(_state, "%s;%s/?.lua", current ? current : "", path ? path : "");
    lua_setfield(_state, -3, "path");
    lua_pop(_state, 2);
}

void LuaStack::addLuaLoader(lua_CFunction func) {
    if (!func)
        return;
    lua_getglobal(_state, "package");
    lua_getfield(_state, -1, "loaders");
    // Shift entries 2..n up by one, then put the new loader at 2.
    int count = static_cast<int>(lua_objlen(_state, -1));
    for (int i = count; i >= 2; --i) {
        lua_rawgeti(_state, -1, i);
        lua_rawseti(_state, -2, i + 1);
    }
    lua_pushcfunction(_state, func);
    lua_rawseti(_state, -2, 2);
    lua_pop(_state, 2);
}

int LuaStack::reload(const char* moduleName) {
    if (!moduleName || !*moduleName)
        return 1;
    lua_getglobal(_state, "package");
    lua_getfield(_state, -1, "loaded");
    lua_getfield(_state, -1, moduleName);
    bool loaded = !lua_isnil(_state, -1);
    lua_pop(_state, 1);
    if (loaded) {
        lua_pushnil(_state);
        lua_setfield(_state, -2, moduleName);
    }
    lua_pop(_state, 2);

    // The name travels as an argument, never as source text.
    lua_getglobal(_state, "require");
    lua_pushstring(_state, moduleName);
    return executeFunction(1);
}

void LuaStack::removeScriptObjectByObject(engine::Ref* object) {
    if (!object)
        return;
    if (object->_scriptObject && boxSlotSerial(object->_scriptObject) == _serial)
        luaL_unref(_state, LUA_REGISTRYINDEX, boxSlotRef(object->_scriptObject));
    object->_scriptObject = nullptr;
    toluafix_remove_ccobject_by_refid(_state, object->_luaID);
}

void LuaStack::removePlainScriptObject(void* object) { tolua_empty_plain_boxes(_state, object); }

void LuaStack::removeScriptHandler(int handler) { toluafix_remove_function_by_refid(_state, handler); }

int LuaStack::reallocateScriptHandler(int handler) {
    if (!pushFunctionByHandler(handler))
        return -1;
    return toluafix_ref_function(_state, lua_gettop(_state), 0);
}

int LuaStack::executeString(const char* codes) {
    // A compile error leaves its message where the function would be;
    // executeFunction pops it as a non-function and gives 0.
    if (luaL_loadstring(_state, codes ? codes : "") != 0)
        lua_report_error(_state, -1);
    return executeFunction(0);
}

int LuaStack::executeGlobalFunction(const char* functionName) {
    lua_getglobal(_state, functionName ? functionName : "");
    if (!lua_isfunction(_state, -1)) {
        lua_pop(_state, 1);
        return 0;
    }
    return executeFunction(0);
}

void LuaStack::clean() { lua_settop(_state, 0); }

void LuaStack::pushInt(int value) { lua_pushinteger(_state, value); }

void LuaStack::pushFloat(float value) { lua_pushnumber(_state, value); }

void LuaStack::pushLong(long value) { lua_pushnumber(_state, static_cast<int32_t>(value)); }

void LuaStack::pushBoolean(bool value) { lua_pushboolean(_state, value); }

void LuaStack::pushString(const char* value) {
    if (value)
        lua_pushstring(_state, value);
    else
        lua_pushnil(_state);
}

void LuaStack::pushLString(const char* value, std::size_t length) { lua_pushlstring(_state, value, length); }

void LuaStack::pushNil() { lua_pushnil(_state); }

void LuaStack::pushObject(engine::Ref* object, const char* typeName) {
    int top = lua_gettop(_state);
    if (object)
        toluafix_pushusertype_ccobject(_state, static_cast<int>(object->_ID), &object->_luaID, object, typeName);
    // A class without a script side pushes nothing; callers count on one value.
    if (lua_gettop(_state) == top)
        lua_pushnil(_state);
}

void LuaStack::pushObjectCached(engine::Ref* object, const char* typeName) {
    if (object && object->_scriptObject && boxSlotSerial(object->_scriptObject) == _serial) {
        lua_rawgeti(_state, LUA_REGISTRYINDEX, boxSlotRef(object->_scriptObject));
        return;
    }
    pushObject(object, typeName);
    if (object && lua_type(_state, -1) == LUA_TUSERDATA) {
        lua_pushvalue(_state, -1);
        object->_scriptObject = boxSlotValue(_serial, luaL_ref(_state, LUA_REGISTRYINDEX));
    }
}

bool LuaStack::pushFunctionByHandler(int handler) { return pushHandlerFunction(handler); }

int LuaStack::keepEventValue() {
    if (_keptEventValues < kEventValueRefs) {
        const int ref = _eventValueRefs[_keptEventValues++];
        lua_rawseti(_state, LUA_REGISTRYINDEX, ref);
        return ref;
    }
    return luaL_ref(_state, LUA_REGISTRYINDEX);
}

bool LuaStack::pushHandlerFunctionFromMap(int handler) {
    // toluafix_get_function_by_refid, through the map's ref.
    lua_rawgeti(_state, LUA_REGISTRYINDEX, _functionMap);
    lua_rawgeti(_state, -1, handler);
    lua_remove(_state, -2);
    if (lua_type(_state, -1) != LUA_TFUNCTION) {
        lua_pop(_state, 1);
        return false;
    }
    _handlerFunctions.remember(_state, handler);
    return true;
}

int LuaStack::insertErrorHandler(int callerRef, int functionIndex) {
    lua_rawgeti(_state, LUA_REGISTRYINDEX, callerRef);
    lua_insert(_state, functionIndex);
    return functionIndex;
}

void LuaStack::reportCallError(int status) {
    // A run-time error went through the game's handler, which decides what is
    // shown, or was written by the host's; anything else (out of memory, a
    // failing handler) never reached either.
    if (status != LUA_ERRRUN)
        lua_report_error(_state, -1);
}

int LuaStack::callUnderErrorHandler(int callerRef, int numArgs, int numResults, int* traceback) {
    *traceback = insertErrorHandler(callerRef, lua_gettop(_state) - numArgs);

    ++_callDepth;
    int error = lua_pcall(_state, numArgs, numResults, *traceback);
    --_callDepth;

    if (error)
        reportCallError(error);
    return error;
}

int LuaStack::executeFunction(int numArgs) {
    int functionIndex = -(numArgs + 1);
    if (!lua_isfunction(_state, functionIndex)) {
        lua_pop(_state, numArgs + 1);
        return 0;
    }
    int traceback = 0;
    int result = 0;
    if (callUnderErrorHandler(_errorTrackbackCaller, numArgs, 1, &traceback) == 0) {
        if (lua_isnumber(_state, -1))
            result = static_cast<int>(lua_tointeger(_state, -1));
        else if (lua_isboolean(_state, -1))
            result = lua_toboolean(_state, -1) ? 1 : 0;
    }
    // The result or the error value, then the handler.
    lua_pop(_state, 2);
    return result;
}

int LuaStack::executeFunctionByHandler(int handler, int numArgs) {
    int result = 0;
    if (pushFunctionByHandler(handler)) {
        if (numArgs > 0)
            lua_insert(_state, -(numArgs + 1));
        result = executeFunction(numArgs);
    }
    lua_settop(_state, 0);
    return result;
}

int LuaStack::reportPreparedCallError(int status) {
    reportCallError(status);
    lua_settop(_state, 0);
    return 0;
}

int LuaStack::executeFunctionWithResults(int handler, int numArgs, int numResults, const ResultReader& reader) {
    if (!pushFunctionByHandler(handler))
        return 1;
    if (numArgs > 0)
        lua_insert(_state, -(numArgs + 1));
    int traceback = 0;
    if (callUnderErrorHandler(_trackbackCaller, numArgs, numResults, &traceback) != 0) {
        lua_pop(_state, 2);
        return 0;
    }
    if (numResults > 0) {
        if (reader)
            reader(_state, numResults);
        else
            lua_pop(_state, numResults); // nobody reads them: keep the stack balanced
    }
    lua_remove(_state, traceback);
    return 1;
}

bool LuaStack::handleAssert(const char* message) {
    if (_callDepth == 0)
        return false;
    lua_pushfstring(_state, "ASSERT FAILED ON LUA EXECUTE: %s", message ? message : "unknown");
    lua_error(_state);
    return true;
}
