// A hand-written function may take a generated function's place only where the
// class's table says so ("extended_by"): the generated classes alone are
// compared, name by name, with the classes of the program's whole start-up.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "bindings/BindingModules.h"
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
#include "tests/bindings/manual_fixture.h"

namespace manual_test {
namespace {

struct GeneratedUnit {
    LuaModuleFunction registrar;
    const std::vector<BindingClassEntry>& (*manifest)();
};

// Every generated unit, bases before the classes derived from them.
const std::vector<GeneratedUnit>& generatedUnits() {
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

// The C function a class table holds itself under name (null for anything else).
lua_CFunction ownFunction(lua_State* L, const char* scriptClass, const char* name) {
    lua_pushstring(L, scriptClass);
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_CFunction function = nullptr;
    if (lua_istable(L, -1)) {
        lua_pushstring(L, name);
        lua_rawget(L, -2);
        function = lua_iscfunction(L, -1) ? lua_tocfunction(L, -1) : nullptr;
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return function;
}

using Names = std::set<std::string>; // "cc.Node.getPosition"

class HandReplacementsTest : public ManualTest {};

TEST_F(HandReplacementsTest, OnlyTheRowsTheTablesMarkAreReplacedByHand) {
    for (LuaModuleFunction open : bindingScriptModules().openers)
        open(L);

    lua_State* generatedOnly = luaL_newstate();
    luaL_openlibs(generatedOnly);
    for (const GeneratedUnit& unit : generatedUnits()) {
        lua_pushvalue(generatedOnly, LUA_GLOBALSINDEX);
        unit.registrar(generatedOnly);
        lua_settop(generatedOnly, 0);
    }

    Names declared;
    Names replaced;
    for (const GeneratedUnit& unit : generatedUnits()) {
        for (const BindingClassEntry& entry : unit.manifest()) {
            for (const char* name : entry.byHand)
                declared.insert(std::string(entry.scriptClass) + "." + name);
            for (const char* name : entry.built) {
                lua_CFunction generated = ownFunction(generatedOnly, entry.scriptClass, name);
                ASSERT_NE(generated, nullptr) << entry.scriptClass << "." << name;
                if (ownFunction(L, entry.scriptClass, name) != generated)
                    replaced.insert(std::string(entry.scriptClass) + "." + name);
            }
        }
    }
    lua_close(generatedOnly);
    EXPECT_EQ(replaced, declared);
}

} // namespace
} // namespace manual_test
