// The console's script commands, raw sends and blocking wait, and the
// texture cache's asynchronous load with a script callback.

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

#include "bindings/generator/binding_support.h"
#include "bindings/manual/cc/module.h"
#include "bindings/manual/manual_objects.h"
#include "bindings/manual/manual_support.h"
#include "bindings/manual/script_handler_once.h"
#include "engine/base/Console.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "lua_engine_cc_classes.h"
#include "scripting/LuaEngine.h"
#include "scripting/LuaStack.h"
#include "scripting/ScriptHandlerMgr.h"

namespace {

// Moves script arguments from the Lua stack into the console and the texture cache, and runs
// script functions when those call back. Each binding checks self, then the argument count without
// self, and only then converts the values. A script function is held as an integer handler id,
// which the C++ callback captures and later runs on the engine's Lua stack. The ids live for
// different spans: a command's id stays filed under the console, as a command can run many times,
// while a load's id is given up after its one call. The two extendClass functions add the tables
// to the script classes.
int Console_wait(lua_State* L) {
    constexpr const char* label = "cc.Console:wait";
    checkSelf<engine::Console>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 1)
        return binding_wrong_count(L, WrongCount::StaticOverloads, label, argc, 1);
    // Stays 0 when the conversion fails, so an unreadable, zero or negative value returns at once
    // without sleeping.
    int seconds = 0;
    // In 64 bits: seconds * 1000 would overflow 32 bits past 24 days.
    if (luaval_to_int32(L, 2, &seconds, label) && seconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int64_t>(seconds) * 1000));
    return 0;
}

int Console_send(lua_State* L) {
    constexpr const char* label = "cc.Console:send";
    auto* console = checkSelf<engine::Console>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 2)
        return binding_wrong_count(L, WrongCount::StaticOverloads, label, argc, 2);
    int fd = 0;
    std::string text;
    // The text is converted only once fd has been read, and nothing is sent unless both succeed.
    if (luaval_to_int32(L, 2, &fd, label) && luaval_to_std_string(L, 3, &text, label))
        console->send(fd, text);
    return 0;
}

int Console_addCommand(lua_State* L) {
    constexpr const char* label = "cc.Console:addCommand";
    auto* console = checkSelf<engine::Console>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 2)
        return binding_wrong_count(L, WrongCount::StaticOverloads, label, argc, 2);
    engine::ValueMap description;
    if (luaval_to_ccvaluemap(L, 2, &description, label)) {
        // A missing key gives an empty string, so a description without help still adds a command.
        // The map is captured by reference, as this lambda is used only while the map is in scope.
        auto text = [&description](const char* key) {
            auto found = description.find(key);
            return found == description.end() ? std::string() : found->second.asString();
        };
        // Taken after the description has been read, so a failed conversion leaves no function
        // reference behind.
        const int handler = toluafix_ref_function(L, 3, 0);
        // Filed under the console: freed with the console's handlers.
        ScriptHandlerMgr::getInstance()->addCustomHandler(console, handler);
        engine::Console::Command command;
        command.name = text("name");
        command.help = text("help");
        // The id is captured by value because the callback outlives this call. The pushes, fd and
        // then args, have to match the count of 2 given to executeFunctionByHandler.
        command.callback = [handler](int fd, const std::string& args) {
            LuaStack* stack = LuaEngine::getInstance()->getLuaStack();
            stack->pushInt(fd);
            stack->pushString(args.c_str());
            stack->executeFunctionByHandler(handler, 2);
        };
        console->addCommand(command);
    }
    // Drops everything above self, so the script gets the console back and can chain calls, even
    // when the description could not be read.
    lua_settop(L, 1);
    return 1;
}

int TextureCache_addImageAsync(lua_State* L) {
    constexpr const char* label = "cc.TextureCache:addImageAsync";
    auto* cache = checkSelf<engine::TextureCache>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 2)
        return luaL_error(L, "%s function of TextureCache has wrong number of arguments: %d, was expecting %d\n",
                          label, argc, 2);
    // The type test keeps null out of std::string: lua_tostring returns null for a table or nil. A
    // number is not taken as a name either; it gives the empty string.
    const std::string name = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "";
    // Freed exactly once: after the call, or when the load is dropped uncalled.
    auto handler = std::make_shared<ScriptHandlerOnce>(toluafix_ref_function(L, 3, 0));
    // Copies of this callback share one ScriptHandlerOnce, and so one id.
    cache->addImageAsync(name, [handler](engine::Texture2D* texture) {
        LuaStack* stack = LuaEngine::getInstance()->getLuaStack();
        // A missing texture reaches the script as nil, so the function runs with one argument in
        // both cases.
        if (texture)
            stack->pushObject(texture, "cc.Texture2D");
        else
            stack->pushNil();
        stack->executeFunctionByHandler(handler->id(), 1);
        // Only after the call, since the id must still lead to the function while it runs.
        handler->release();
    });
    return 0;
}

const luaL_Reg kConsoleFunctions[] = {
    {"wait", Console_wait},
    {"send", Console_send},
    {"addCommand", Console_addCommand},
    {nullptr, nullptr},
};
const luaL_Reg kTextureCacheFunctions[] = {{"addImageAsync", TextureCache_addImageAsync}, {nullptr, nullptr}};

} // namespace

int lua_engine_extendClass_Console(lua_State* L) {
    manual_extend_class(L, "cc.Console", kConsoleFunctions);
    return 0;
}

int lua_engine_extendClass_TextureCache(lua_State* L) {
    manual_extend_class(L, "cc.TextureCache", kTextureCacheFunctions);
    return 0;
}
