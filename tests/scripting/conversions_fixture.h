#pragma once
// A Lua state with the class runtime, the reference maps and a small class
// tree registered the way the binding modules register theirs:
//   cc.Ref <- cc.Node <- cc.Sprite,   cc.Ref <- cc.Action,   cc.Plain (no engine::Ref)
#include <gtest/gtest.h>

#include <string>

#include <lua.hpp>

#include "engine/base/Ref.h"

namespace conversions_test {

class TestNode : public engine::Ref {};
class TestSprite : public TestNode {};
class TestAction : public engine::Ref {};
// A node subclass with no script class of its own.
class TestUnregisteredNode : public TestNode {};
// A bound class that does not derive from engine::Ref.
struct TestPlain {
    int value = 3;
};

class ConversionsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Pushes the value of a Lua expression; the stack grows by one.
    void pushExpression(const std::string& expression);
    // Runs a chunk; "" or its error. Leaves the stack unchanged.
    std::string run(const std::string& code);
    // Pops the value on top into global name.
    void popToGlobal(const char* name) { lua_setglobal(L, name); }
    // Runs `return <expression>` with the value on top as `v`, pops that value,
    // and returns tostring() of the result.
    std::string inspectTop(const std::string& expression);

    lua_State* L = nullptr;
};

} // namespace conversions_test
