#pragma once
// Process-wide type-name maps written by every class registrar.

#include <string>
#include <unordered_map>

// Run-time type name (typeid(...).name() of this build) -> script class name.
extern std::unordered_map<std::string, std::string> g_luaType;
// Short class name given to tolua_cclass -> script class name.
extern std::unordered_map<std::string, std::string> g_typeCast;
