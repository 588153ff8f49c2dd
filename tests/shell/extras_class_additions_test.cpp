// The native extras sit above the bindings, so the tables cannot name their
// functions: the touch extra adds its functions to cc.Node when it opens.
// After the program's whole start-up these are the only functions of a
// generated class that its registrar did not set, and none of them takes the
// place of a generated one.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "scripting/LuaEngine.h"
#include "shell/ScriptModules.h"
#include "tests/support/hand_functions.h"

namespace {

TEST(ExtrasClassAdditions, TheTouchExtraAloneAddsToAGeneratedClass) {
    LuaEngine::setStartupRegistrars(programScriptModules().registrars);
    lua_State* L = LuaEngine::getInstance()->getLuaStack()->getLuaState();
    for (LuaModuleFunction open : programScriptModules().openers)
        open(L);
    const std::set<std::string> expected = {
        "cc.Node.getCascadeBoundingBox",  "cc.Node.getTouchMode",          "cc.Node.isTouchCaptureEnabled",
        "cc.Node.isTouchEnabled",         "cc.Node.isTouchSwallowEnabled", "cc.Node.removeTouchEvent",
        "cc.Node.setTouchCaptureEnabled", "cc.Node.setTouchEnabled",       "cc.Node.setTouchMode",
        "cc.Node.setTouchSwallowEnabled",
    };
    EXPECT_EQ(hand_functions::functionsSetAfterRegistrars(L), expected);
    for (const std::string& name : expected) {
        const std::string function = name.substr(name.rfind('.') + 1);
        for (const hand_functions::GeneratedUnit& unit : hand_functions::generatedUnits())
            for (const BindingClassEntry& entry : unit.manifest())
                for (const char* built : entry.built)
                    EXPECT_FALSE(std::string(entry.scriptClass) == "cc.Node" && function == built)
                        << name << " takes the place of a generated function";
    }
}

} // namespace
