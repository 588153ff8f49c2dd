// A hand-written binding reaches a generated class only where the class's
// table declares it ("by_hand"), and the class registrar then sets it in its
// place: after every binding module has opened, each function of a generated
// class is the one its registrar set.

#include "bindings/BindingModules.h"
#include "tests/bindings/manual_fixture.h"
#include "tests/support/hand_functions.h"

namespace manual_test {
namespace {

class HandReplacementsTest : public ManualTest {};

TEST_F(HandReplacementsTest, OnlyTheClassRegistrarsSetFunctionsOfGeneratedClasses) {
    for (LuaModuleFunction open : bindingScriptModules().openers)
        open(L);
    EXPECT_EQ(hand_functions::functionsSetAfterRegistrars(L), std::set<std::string>{});
}

} // namespace
} // namespace manual_test
