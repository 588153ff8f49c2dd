#pragma once
// Which script functions of the generated classes a started state holds other
// than the class registrars set them: a hand-written binding reaches a
// generated class only through its table ("by_hand"), which the registrar
// registers in its place.

#include <set>
#include <string>
#include <utility>
#include <vector>

#include <lua.hpp>

#include "bindings/generator/binding_manifest.h"
#include "lua_engine_3d_auto.h"
#include "lua_engine_builder_auto.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_csloader_auto.h"
#include "lua_engine_deprecated_labels_auto.h"
#include "lua_engine_experimental_auto.h"
#include "lua_engine_extension_auto.h"
#include "lua_engine_physics_auto.h"
#include "lua_engine_spine_auto.h"
#include "lua_engine_studio_auto.h"
#include "lua_engine_ui_auto.h"

namespace hand_functions {

struct GeneratedUnit {
    int (*registrar)(lua_State*);
    const std::vector<BindingClassEntry>& (*manifest)();
};

namespace detail {

// Name to C function of every C function a class table holds itself.
inline std::vector<std::pair<std::string, lua_CFunction>> ownFunctions(lua_State* L, const char* scriptClass) {
    std::vector<std::pair<std::string, lua_CFunction>> functions;
    lua_pushstring(L, scriptClass);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        while (lua_next(L, -2)) {
            if (lua_type(L, -2) == LUA_TSTRING && lua_iscfunction(L, -1))
                functions.emplace_back(lua_tostring(L, -2), lua_tocfunction(L, -1));
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    return functions;
}

inline lua_CFunction ownFunction(lua_State* L, const char* scriptClass, const std::string& name) {
    for (const auto& [own, function] : ownFunctions(L, scriptClass))
        if (own == name)
            return function;
    return nullptr;
}

} // namespace detail

// Every generated unit, bases before the classes derived from them.
inline const std::vector<GeneratedUnit>& generatedUnits() {
    static const std::vector<GeneratedUnit> units = {
        {lua_engine_registerAll, lua_engine_cc_manifest},
        {lua_engine_physics_registerAll, lua_engine_physics_manifest},
        {lua_engine_deprecated_labels_registerAll, lua_engine_deprecated_labels_manifest},
        {lua_engine_experimental_registerAll, lua_engine_experimental_manifest},
        {lua_engine_ui_registerAll, lua_engine_ui_manifest},
        {lua_engine_studio_registerAll, lua_engine_studio_manifest},
        {lua_engine_csloader_registerAll, lua_engine_csloader_manifest},
        {lua_engine_builder_registerAll, lua_engine_builder_manifest},
        {lua_engine_extension_registerAll, lua_engine_extension_manifest},
        {lua_engine_spine_registerAll, lua_engine_spine_manifest},
        {lua_engine_3d_registerAll, lua_engine_3d_manifest},
    };
    return units;
}

// "cc.Node.getPosition": each own function of a generated class in started
// that is missing from, or differs from, what the registrars alone set.
inline std::set<std::string> functionsSetAfterRegistrars(lua_State* started) {
    lua_State* registrarsOnly = luaL_newstate();
    luaL_openlibs(registrarsOnly);
    for (const GeneratedUnit& unit : generatedUnits()) {
        lua_pushvalue(registrarsOnly, LUA_GLOBALSINDEX);
        unit.registrar(registrarsOnly);
        lua_settop(registrarsOnly, 0);
    }
    std::set<std::string> late;
    for (const GeneratedUnit& unit : generatedUnits())
        for (const BindingClassEntry& entry : unit.manifest())
            for (const auto& [name, function] : detail::ownFunctions(started, entry.scriptClass))
                if (detail::ownFunction(registrarsOnly, entry.scriptClass, name) != function)
                    late.insert(std::string(entry.scriptClass) + "." + name);
    lua_close(registrarsOnly);
    return late;
}

// "cc.Node.registerScriptHandler": the functions a unit's tables give to
// hand-written code ("by_hand" rows and class lists).
inline std::set<std::string> declaredByHand(const std::vector<BindingClassEntry>& manifest) {
    std::set<std::string> declared;
    for (const BindingClassEntry& entry : manifest) {
        for (const char* name : entry.byHand)
            declared.insert(std::string(entry.scriptClass) + "." + name);
        for (const char* name : entry.added)
            declared.insert(std::string(entry.scriptClass) + "." + name);
    }
    return declared;
}

} // namespace hand_functions
