// checkSelf<T> for hand-written bindings: the script class comes from the
// generated class trait, and a failed check names the function as the
// script called it unless the binding gives its own label.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cstring>
#include <string>

#include "bindings/manual/manual_support.h"
#include "engine/2d/Node.h"
#include "lua_engine_cc_classes.h"
#include "tests/bindings/manual_fixture.h"

namespace {

using manual_test::ManualTest;
using ::testing::HasSubstr;

int probeTag(lua_State* L) {
    lua_pushinteger(L, checkSelf<engine::Node>(L, 1)->getTag());
    return 1;
}

int labelledProbe(lua_State* L) {
    checkSelf<engine::Node>(L, 1, "cc.Node:labelledProbe");
    return 0;
}

class CheckSelfTest : public ManualTest {
protected:
    void SetUp() override {
        ManualTest::SetUp();
        lua_register(L, "probeTag", probeTag);
        lua_register(L, "labelledProbe", labelledProbe);
    }
};

TEST_F(CheckSelfTest, TakesTheObjectOfTheTraitsClassOrADerivedOne) {
    EXPECT_EQ("7", eval("(function() local n = cc.Node:create() n:setTag(7) return probeTag(n) end)()"));
    EXPECT_EQ("3", eval("(function() local s = cc.Sprite:create() s:setTag(3) return probeTag(s) end)()"));
}

TEST_F(CheckSelfTest, RefusesBadSelvesNamingTheFunctionAsCalled) {
    EXPECT_THAT(run("probeTag(nil)"),
                HasSubstr("invalid 'self' in function 'cc.Node:probeTag': 'cc.Node' expected, got 'nil'"));
    EXPECT_THAT(run("local t = {tag = probeTag} t.tag(cc.Director:getInstance())"),
                HasSubstr("invalid 'self' in function 'cc.Node:tag': 'cc.Node' expected, got 'cc.Director'"));
    EXPECT_THAT(run("labelledProbe(1)"), HasSubstr("invalid 'self' in function 'cc.Node:labelledProbe'"));
    ASSERT_EQ("", run("gone = cc.Node:create()"));
    drain(); // nothing holds the node: it dies, its box stays with the script
    EXPECT_THAT(run("probeTag(gone)"),
                HasSubstr("invalid 'self' in function 'cc.Node:probeTag': the object has been destroyed"));
    run("gone = nil");
}

// The quick check reads the box: a userdata of a box's size that is no box,
// and a light userdata (whose address could be anything), are refused as before.
TEST_F(CheckSelfTest, RefusesUserdataThatIsNoBox) {
    std::memset(lua_newuserdata(L, sizeof(tolua_Box)), 0, sizeof(tolua_Box));
    lua_setglobal(L, "forged");
    static int somewhere = 0;
    lua_pushlightuserdata(L, &somewhere);
    lua_setglobal(L, "light");
    for (const char* self : {"forged", "light"})
        EXPECT_THAT(run(std::string("probeTag(") + self + ")"),
                    HasSubstr("invalid 'self' in function 'cc.Node:probeTag': 'cc.Node' expected, got 'userdata'"))
            << self;
}

} // namespace
