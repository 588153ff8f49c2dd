// The deprecated script layer: old value and container classes in the
// globals, the old label classes in module cc, the matrix-stack globals.

#include "bindings/ModuleRegistrars.h"
#include "bindings/manual/deprecated/support.h"

int lua_engine_deprecated_registerAll(lua_State* L) {
    tolua_open(L);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    deprecated_register_values(L);
    deprecated_register_array(L);
    deprecated_register_string(L);
    // The label classes enter module cc themselves.
    lua_engine_deprecated_labels_registerAll(L);
    deprecated_register_matrix_globals(L);
    tolua_endmodule(L);
    return 0;
}
