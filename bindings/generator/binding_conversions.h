#pragma once
// The readers and pushers the generated bindings call.

#include "scripting/conversions/LuaBasicConversions.h"
#include "scripting/conversions/LuaObjectConversions.h"
