// A hand-written function reaches a generated class only where the class's
// table declares it ("by_hand"), and the class registrar then sets it in its
// place: after the program's whole start-up, every function of a generated
// class is the one its registrar set. The functions that hand-written code
// still sets afterwards are listed in data/hand_functions_set_late.txt, a
// list that only shrinks.

#include <fstream>
#include <set>
#include <string>

#include "bindings/BindingModules.h"
#include "tests/bindings/hand_functions.h"
#include "tests/bindings/manual_fixture.h"

namespace manual_test {
namespace {

std::set<std::string> readSetLateList() {
    std::set<std::string> names;
    std::ifstream in(VARNOKT_SOURCE_DIR "/tests/bindings/data/hand_functions_set_late.txt");
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#')
            names.insert(line);
    return names;
}

class HandReplacementsTest : public ManualTest {};

TEST_F(HandReplacementsTest, OnlyTheClassRegistrarsSetFunctionsOfGeneratedClasses) {
    for (LuaModuleFunction open : bindingScriptModules().openers)
        open(L);
    EXPECT_EQ(hand_functions::functionsSetAfterRegistrars(L), readSetLateList());
}

} // namespace
} // namespace manual_test
