// Entry of the hand-written part of module cc after the generated
// registrars. Every class's hand-written functions are set by its own
// registrar now, so nothing is left to add here.

#include "bindings/ModuleRegistrars.h"

int lua_engine_registerManual(lua_State* /*L*/) { return 0; }
