// The openers of the native extras, which the program runs after the binding
// modules' openers.

#include "extras/ExtrasRegistrars.h"
#include "extras/openers/lua_extensions.h"
#include "scripting/tolua/tolua.h"

namespace {

// Pushes "_G"; true when it is a table. The caller pops it.
bool pushExtrasGlobalTable(lua_State* L) {
    lua_getglobal(L, "_G");
    return lua_istable(L, -1);
}

} // namespace

int lua_engine_luasocket_openModule(lua_State* L) {
    if (pushExtrasGlobalTable(L))
        preload_luasocket_modules(L);
    lua_pop(L, 1);
    return 1;
}

int lua_engine_addons_openModule(lua_State* L) {
    preload_lua_extensions(L);
    if (pushExtrasGlobalTable(L)) {
        lua_engine_nodeext_registerAll(L);
        lua_engine_extra_registerAll(L);
        lua_engine_extension_filter_registerAll(L);
        lua_engine_extension_nanovg_registerAll(L);
        lua_engine_extra_registerClass_HelperFunc(L);
    }
    lua_pop(L, 1);
    return 1;
}

const LuaModuleList& extrasOpeners() {
    static const LuaModuleList openers{lua_engine_luasocket_openModule, lua_engine_addons_openModule};
    return openers;
}
