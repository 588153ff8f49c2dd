#pragma once
// Which script functions of the generated classes a whole start-up holds
// other than the class registrars set them: a hand-written function may reach
// a generated class only through its table ("by_hand"), which the registrar
// registers in its place.

#include <set>
#include <string>
#include <vector>

#include <lua.hpp>

#include "bindings/generator/binding_manifest.h"

namespace hand_functions {

struct GeneratedUnit {
    int (*registrar)(lua_State*);
    const std::vector<BindingClassEntry>& (*manifest)();
};

// Every generated unit, bases before the classes derived from them.
const std::vector<GeneratedUnit>& generatedUnits();

// "cc.Node.getPosition": each own function of a generated class in started
// that is missing from, or differs from, what the registrars alone set.
std::set<std::string> functionsSetAfterRegistrars(lua_State* started);

// "cc.Node.registerScriptHandler": the functions a unit's tables give to
// hand-written code ("by_hand" rows and class lists).
std::set<std::string> declaredByHand(const std::vector<BindingClassEntry>& manifest);

// Of names ("cc.Node.getPosition"), those of the unit's classes.
std::set<std::string> ofUnit(const std::set<std::string>& names, const std::vector<BindingClassEntry>& manifest);

} // namespace hand_functions
