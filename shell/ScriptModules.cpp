#include "shell/ScriptModules.h"

#include "bindings/ModuleRegistrars.h"
#include "extras/ExtrasRegistrars.h"
#include "extras/openers/lua_extensions.h"
#include "scripting/tolua/tolua.h"

namespace {

// Pushes "_G"; true when it is a table. The caller pops it.
bool pushGlobalTable(lua_State* L) {
    lua_getglobal(L, "_G");
    return lua_istable(L, -1);
}

} // namespace

const ScriptModules& programScriptModules() {
    static const ScriptModules modules{
        {
            lua_engine_registerAll,
            lua_engine_gl_registerAll,
            lua_engine_registerManual,
            lua_engine_utils_registerAll,
            lua_engine_math_registerAll,
            lua_engine_experimental_registerAll,
            lua_engine_experimental_registerManual,
            lua_engine_gl_extendClass_GLNode,
            lua_engine_physics_registerAll,
            lua_engine_physics_registerManual,
            lua_engine_deprecated_registerAll,
            lua_engine_deprecated_registerManual,
        },
        {
            lua_engine_simpleaudio_openModule,
            lua_engine_network_openModule,
            lua_engine_builder_openModule,
            lua_engine_studio_openModule,
            lua_engine_ui_openModule,
            lua_engine_extension_openModule,
            lua_engine_spine_openModule,
            lua_engine_3d_openModule,
            lua_engine_audioengine_openModule,
            lua_engine_addons_openModule,
        },
    };
    return modules;
}

int lua_engine_simpleaudio_openModule(lua_State* L) {
    if (pushGlobalTable(L))
        lua_engine_simpleaudio_registerAll(L);
    lua_pop(L, 1);
    return 1;
}

int lua_engine_network_openModule(lua_State* L) {
    if (pushGlobalTable(L)) {
        preload_luasocket_modules(L);
        lua_engine_network_registerClass_WebSocket(L);
        lua_engine_network_extendClass_WebSocket(L);
        lua_engine_network_registerClass_XMLHttpRequest(L);
    }
    lua_pop(L, 1);
    return 1;
}

int lua_engine_addons_openModule(lua_State* L) {
    preload_lua_extensions(L);
    if (pushGlobalTable(L)) {
        lua_engine_nodeext_registerAll(L);
        lua_engine_extra_registerAll(L);
        lua_engine_extension_filter_registerAll(L);
        tolua_open(L);
        tolua_module(L, "cc", 0);
        tolua_beginmodule(L, "cc");
        lua_engine_extension_nanovg_registerClass_NVGNode(L);
        lua_engine_extension_nanovg_registerClass_NVGDrawNode(L);
        tolua_endmodule(L);
        lua_engine_extension_nanovg_extendClass_NVGDrawNode(L);
        lua_engine_extra_registerClass_HelperFunc(L);
    }
    lua_pop(L, 1);
    return 1;
}
