// The committed list of the hand-written functions of module cc (one line per
// class: the class, then its functions) is what the core tables declare by
// hand; each of them is live after the program's start-up.

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "bindings/BindingModules.h"
#include "lua_engine_cc_auto.h"
#include "tests/support/hand_functions.h"
#include "tests/bindings/manual_fixture.h"

namespace manual_test {
namespace {

std::set<std::string> readManualList() {
    std::ifstream in(VARNOKT_SOURCE_DIR "/tests/bindings/data/cc_manual_functions.txt");
    std::set<std::string> names;
    std::string text;
    while (std::getline(in, text)) {
        if (text.empty() || text[0] == '#')
            continue;
        std::istringstream words(text);
        std::string scriptClass;
        std::string function;
        words >> scriptClass;
        while (words >> function)
            names.insert(scriptClass + "." + function);
    }
    return names;
}

class ManualFunctionListTest : public ManualTest {};

TEST_F(ManualFunctionListTest, ListIsWhatTheTablesDeclareByHandAndAllIsLive) {
    for (LuaModuleFunction open : bindingScriptModules().openers)
        open(L);
    const std::set<std::string> listed = readManualList();
    EXPECT_EQ(listed, hand_functions::declaredByHand(lua_engine_cc_manifest()));
    for (const std::string& name : listed) {
        const std::size_t dot = name.rfind('.');
        EXPECT_EQ(
            eval("type(rawget(debug.getregistry()['" + name.substr(0, dot) + "'], '" + name.substr(dot + 1) + "'))"),
            "function")
            << name;
    }
}

} // namespace
} // namespace manual_test
