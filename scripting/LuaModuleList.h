#pragma once

#include <vector>

#include <lua.hpp>

// Module registrars and openers as the program hands them to the script host,
// which calls them in list order and knows none of them by name. A registrar
// of the stack's start-up runs with the globals table on top of the stack.
using LuaModuleFunction = int (*)(lua_State* L);
using LuaModuleList = std::vector<LuaModuleFunction>;

// A program's modules: which registrars and openers run, and in which order
// scripts see them appear.
struct ScriptModules {
    // Run by LuaStack::init with the globals table on top.
    LuaModuleList registrars;
    // Run by the application delegate on the script engine's state, once it exists.
    LuaModuleList openers;
};
