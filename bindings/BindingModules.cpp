/*
 * Builds the start-up list once, on the first call, and hands every caller the same constant
 * object. The first group holds the nine registrars, the second the nine openers.
 */
#include "bindings/BindingModules.h"

#include "bindings/ModuleRegistrars.h"

const ScriptModules& bindingScriptModules() {
    // Order matters inside each group: for physics and deprecated, registerManual comes after the
    // registerAll of the same module. The list is constant, so a caller that wants extra entries
    // needs its own copy.
    static const ScriptModules modules{
        {
            lua_engine_registerAll,
            lua_engine_gl_registerAll,
            lua_engine_utils_registerAll,
            lua_engine_math_registerAll,
            lua_engine_experimental_registerAll,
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
        },
    };
    return modules;
}
