#pragma once
// The program's script modules: the binding modules' list, then the native
// extras' openers. The script host and the application delegate get these
// lists; neither knows a module by name.

#include "extras/ExtrasRegistrars.h"
#include "scripting/LuaModuleList.h"

// Every module of this program, in start-up order.
const ScriptModules& programScriptModules();
