// cc.Console: script commands, raw sends and a blocking wait.

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "bindings/generator/binding_support.h"
#include "bindings/manual/manual_support.h"
#include "engine/base/Console.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"
#include "scripting/LuaEngine.h"
#include "scripting/LuaStack.h"
#include "scripting/ScriptHandlerMgr.h"

// Blocks the calling thread for the whole time, so no script on that thread runs meanwhile.
int lua_manual_Console_wait(lua_State* L) {
    constexpr const char* label = "cc.Console:wait";
    checkSelf<engine::Console>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 1)
        return binding_wrong_count(L, WrongCount::StaticOverloads, label, argc, 1);
    // Stays 0 when the conversion fails, and zero or negative values return at once without
    // sleeping.
    int seconds = 0;
    // In 64 bits: seconds * 1000 would overflow 32 bits past 24 days.
    if (luaval_to_int32(L, 2, &seconds, label) && seconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int64_t>(seconds) * 1000));
    return 0;
}

int lua_manual_Console_send(lua_State* L) {
    constexpr const char* label = "cc.Console:send";
    auto* console = checkSelf<engine::Console>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 2)
        return binding_wrong_count(L, WrongCount::StaticOverloads, label, argc, 2);
    // Both values must convert before anything is sent; if the descriptor fails, the text is not
    // even read.
    int fd = 0;
    std::string text;
    if (luaval_to_int32(L, 2, &fd, label) && luaval_to_std_string(L, 3, &text, label))
        console->send(fd, text);
    return 0;
}

int lua_manual_Console_addCommand(lua_State* L) {
    constexpr const char* label = "cc.Console:addCommand";
    auto* console = checkSelf<engine::Console>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 2)
        return binding_wrong_count(L, WrongCount::StaticOverloads, label, argc, 2);
    engine::ValueMap description;
    if (luaval_to_ccvaluemap(L, 2, &description, label)) {
        // A missing key gives an empty string, so both entries are optional. The map is captured
        // by reference, so this helper must not outlive the block.
        auto text = [&description](const char* key) {
            auto found = description.find(key);
            return found == description.end() ? std::string() : found->second.asString();
        };
        // The function is referenced only after the description has converted, so a bad
        // description leaves no reference behind.
        const int handler = toluafix_ref_function(L, 3, 0);
        // Filed under the console: freed with the console's handlers.
        ScriptHandlerMgr::getInstance()->addCustomHandler(console, handler);
        engine::Console::Command command;
        command.name = text("name");
        command.help = text("help");
        // The callback outlives this call, so it keeps the handler number by value and fetches the
        // Lua stack each time it runs.
        command.callback = [handler](int fd, const std::string& args) {
            LuaStack* stack = LuaEngine::getInstance()->getLuaStack();
            stack->pushInt(fd);
            stack->pushString(args.c_str());
            // The 2 must match the values pushed above: descriptor first, then the argument text.
            stack->executeFunctionByHandler(handler, 2);
        };
        console->addCommand(command);
    }
    // Cutting the stack to slot 1 leaves the console itself as the result, which allows chained
    // calls. This happens even when the description failed and no command was added.
    lua_settop(L, 1);
    return 1;
}
