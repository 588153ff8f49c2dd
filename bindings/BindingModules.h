#pragma once
// The binding modules in start-up order: one list, which the program (with
// the native extras after it) and the binding tests start from alike.

#include "scripting/LuaModuleList.h"

// Registrars the script stack runs when it starts, then the openers the
// application delegate runs once the script engine exists.
const ScriptModules& bindingScriptModules();
