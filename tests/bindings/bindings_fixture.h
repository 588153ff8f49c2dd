#pragma once
// A Lua state with the class runtime, the reference maps and module `cc`
// registered by lua_engine_registerAll, as the script stack's start-up leaves
// it (hand-written additions not included). Destroyed engine objects empty
// their boxes through a small script engine, so dead objects can be tested.

#include <gtest/gtest.h>

#include <string>

#include <lua.hpp>

#include "engine/base/Ref.h"

namespace bindings_test {

class BindingsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a chunk; returns "" or the error message. Leaves the stack unchanged.
    std::string run(const std::string& code);
    // Runs `return <expression>` and gives tostring() of the first result ("error: ..." on failure).
    std::string eval(const std::string& expression);
    // Pushes an engine object as a binding would, under its most derived class.
    void push(engine::Ref* object, const char* declared);
    // Stores an engine object in a global; leaves the stack unchanged.
    void setGlobal(const char* name, engine::Ref* object, const char* declared);
    // Drops every autoreleased object created so far.
    void drainPool();

    lua_State* L = nullptr;
};

} // namespace bindings_test
