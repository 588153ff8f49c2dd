#pragma once

#include <cstddef>
#include <functional>
#include <lua.hpp>

#include "engine/base/Ref.h"
#include "scripting/HandlerFunctionCache.h"
#include "scripting/LuaModuleList.h"
#include "scripting/LuaValue.h"

namespace engine {
class __Array;
}

// Owner of the process's one LuaJIT state: start-up of the state, search
// paths and loaders, running text and files, pushes, and calls of script
// functions by handler id. Every call leaves the stack as its comment says.
class LuaStack : public engine::Ref {
public:
    using ResultReader = std::function<void(lua_State*, int)>;

    // A new, initialised, autoreleased stack; the keeper must retain it.
    static LuaStack* create(const LuaModuleList& registrars = {});
    // The stack that owns L (or L's main state); null for a foreign state.
    static LuaStack* fromState(lua_State* L);

    ~LuaStack() override;

    // Opens the state and its libraries, runs the registrars in list order,
    // then opens the handler registry's functions.
    bool init(const LuaModuleList& registrars);
    lua_State* getLuaState() const { return _state; }

    // Appends "<path>/?.lua" to package.path.
    virtual void addSearchPath(const char* path);
    // Makes func entry 2 of package.loaders (right after the preload searcher).
    virtual void addLuaLoader(lua_CFunction func);
    // Forgets package.loaded[name] and requires it again; 1 for an empty name.
    virtual int reload(const char* moduleName);

    virtual void removeScriptObjectByObject(engine::Ref* object);
    // Empties the boxes of a deleted plain object (see tolua_plain_class).
    virtual void removePlainScriptObject(void* object);
    virtual void removeScriptHandler(int handler);
    // Registers the handler's function under a new id (the old one stays);
    // -1 when the handler has no function. Leaves the function on the stack.
    virtual int reallocateScriptHandler(int handler);

    virtual int executeString(const char* codes);
    // Runs a script file, preferring name.lua over name.luac.
    virtual int executeScriptFile(const char* filename);
    virtual int executeGlobalFunction(const char* functionName);

    // Empties the stack.
    virtual void clean();
    virtual void pushInt(int value);
    virtual void pushFloat(float value);
    // A 32-bit long, as the engine's API means it.
    virtual void pushLong(long value);
    virtual void pushBoolean(bool value);
    // nil for a null text.
    virtual void pushString(const char* value);
    virtual void pushLString(const char* value, std::size_t length);
    virtual void pushNil();
    // Under the object's most derived registered class; typeName is the fallback.
    virtual void pushObject(engine::Ref* object, const char* typeName);

    // By kind; a dictionary or array becomes a new table, an object goes through pushObject.
    virtual void pushLuaValue(const LuaValue& value);
    virtual void pushLuaValueDict(const LuaValueDict& dict);
    virtual void pushLuaValueArray(const LuaValueArray& array);

    // Pushes the handler's function; false (nothing pushed) when it has none.
    virtual bool pushFunctionByHandler(int handler);
    // The handler id left the function map: its function must not be called
    // through the stack's cache of recent handlers either.
    void forgetHandlerFunction(int handler) { _handlerFunctions.forget(_state, handler); }
    // Calls the function lying below its numArgs arguments under
    // __G__TRACKBACK__ and hands numResults results to the reader. 1 when the
    // call succeeded or the handler has no function (its arguments then stay),
    // 0 when it failed.
    virtual int executeFunctionWithResults(int handler, int numArgs, int numResults, const ResultReader& reader);
    // Calls the function lying below its numArgs arguments under
    // __G__ERROR_TRACKBACK__; pops function, arguments and result. The result
    // as an integer: number or numeric string, boolean 1/0, else 0; 0 on error.
    virtual int executeFunction(int numArgs);
    // Calls the handler's function with the numArgs arguments on top, then
    // empties the whole stack. Result as executeFunction; 0 without a function.
    virtual int executeFunctionByHandler(int handler, int numArgs);
    // executeFunctionByHandler in two halves, for engine events: the error
    // handler and the handler's function are pushed first, so nothing moves
    // under the arguments. prepareHandlerCall pushes them; false (stack as it
    // was) when the handler has no function. The caller then pushes numArgs
    // arguments and calls callPreparedHandler, which calls the function and
    // empties the whole stack. Result as executeFunction.
    bool prepareHandlerCall(int handler) {
        lua_rawgeti(_state, LUA_REGISTRYINDEX, _errorTrackbackCaller);
        if (pushHandlerFunction(handler))
            return true;
        lua_pop(_state, 1);
        return false;
    }
    // Pushes a value kept by keepEventValue.
    void pushEventValue(int key) { lua_rawgeti(_state, LUA_REGISTRYINDEX, key); }
    // Pops the value on top into the registry for pushEventValue, and returns
    // its key: for the few values events push again and again (their names),
    // read without hashing.
    int keepEventValue();
    int callPreparedHandler(int numArgs) {
        lua_State* L = _state;
        ++_callDepth;
        const int error = lua_pcall(L, numArgs, 1, -(numArgs + 2));
        --_callDepth;
        if (error)
            return reportPreparedCallError(error);
        // As executeFunction: a number or numeric string, else a boolean as
        // 1/0 (lua_tointeger reads anything else as 0).
        int result = static_cast<int>(lua_tointeger(L, -1));
        if (result == 0 && lua_isboolean(L, -1))
            result = lua_toboolean(L, -1);
        lua_settop(L, 0);
        return result;
    }

    // pushObject for an object pushed again and again (the source of repeated
    // events): from the second push on its box comes by a registry ref kept in
    // the object's script slot. The box keeps the class of its first push.
    void pushObjectCached(engine::Ref* object, const char* typeName);
    // Unique to this stack for the process's life: a binding that keeps a
    // registry ref per state keeps the serial with it.
    unsigned getSerial() const { return _serial; }

    // Calls the handler's function with the numArgs arguments on top under
    // __G__TRACKBACK__ and appends its numResults results to resultArray, last
    // result first (booleans, numbers and strings boxed, objects as they are).
    // The stack goes back to its height below the arguments (which stay when
    // the handler has no function).
    // True on success and when the handler has no function; false on a failed
    // call or when no result was asked for.
    virtual bool executeFunctionReturnArray(int handler, int numArgs, int numResults, engine::__Array& resultArray);

    // Raises "ASSERT FAILED ON LUA EXECUTE: ..." inside a script call; false outside one.
    virtual bool handleAssert(const char* message);

    // Cipher key and sign of enciphered chunks; a null or empty one turns the cipher off.
    virtual void setXXTEAKeyAndSign(const char* key, int keyLength, const char* sign, int signLength);
    virtual void cleanupXXTEAKeyAndSign();

    // luaL_loadbuffer, deciphering a chunk that carries the sign first.
    // The chunk (status 0) or the error message is left on top.
    int loadBuffer(lua_State* L, const char* chunk, int chunkSize, const char* chunkName);
    // Body of cc.LuaLoadChunksFromZIP: the archive path is the last argument.
    int luaLoadChunksFromZIP(lua_State* L);

    // True when the cipher is on and the data starts with the sign.
    bool carriesSign(const unsigned char* data, std::size_t size) const;
    bool isXXTEAEnabled() const { return _xxteaEnabled; }
    int getCallDepth() const { return _callDepth; }

protected:
    LuaStack();

private:
    // pushFunctionByHandler without the virtual call.
    bool pushHandlerFunction(int handler) {
        const int ref = _handlerFunctions.find(handler);
        if (ref == LUA_NOREF)
            return pushHandlerFunctionFromMap(handler);
        lua_rawgeti(_state, LUA_REGISTRYINDEX, ref);
        return true;
    }
    bool pushHandlerFunctionFromMap(int handler);
    // Puts the error handler caller of callerRef (see
    // lua_push_error_handler_caller) below the function at functionIndex
    // (absolute); returns its absolute index.
    int insertErrorHandler(int callerRef, int functionIndex);
    // After a failed prepared call: reports, empties the stack, gives 0.
    int reportPreparedCallError(int status);
    // After a failed call, with the error value on top; stack unchanged.
    void reportCallError(int status);
    // Calls the function below the numArgs arguments on top under the error
    // handler caller of callerRef (put below the function), reporting a failure.
    // Returns lua_pcall's status; *traceback is the handler's absolute index,
    // the results or the error value sit above it.
    int callUnderErrorHandler(int callerRef, int numArgs, int numResults, int* traceback);
    // Deciphered copy of a signed chunk (malloc'ed, caller frees); null when it does not decipher.
    unsigned char* decipher(const unsigned char* data, std::size_t size, std::size_t* plainSize) const;

    lua_State* _state = nullptr;
    // Registry refs of the error handler callers for the globals
    // "__G__ERROR_TRACKBACK__" and "__G__TRACKBACK__", and of the handler
    // function map, all fixed for the state's life.
    int _errorTrackbackCaller = LUA_NOREF;
    int _trackbackCaller = LUA_NOREF;
    int _functionMap = LUA_NOREF;
    // Registry refs taken at the start for keepEventValue.
    static constexpr int kEventValueRefs = 8;
    int _eventValueRefs[kEventValueRefs] = {};
    int _keptEventValues = 0;
    HandlerFunctionCache _handlerFunctions;
    int _callDepth = 0;
    unsigned _serial = 0;
    bool _xxteaEnabled = false;
    unsigned char* _xxteaKey = nullptr;
    int _xxteaKeyLength = 0;
    unsigned char* _xxteaSign = nullptr;
    int _xxteaSignLength = 0;
};

// package.loaders entry: finds a module through the file layer along package.path.
int fileutils_lua_loader(lua_State* L);
