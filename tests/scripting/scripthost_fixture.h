#pragma once
// Shared pieces of the script host tests: a private LuaStack per test, the
// engine's singleton stack with the classes that events push, a log capture
// and a temporary folder on the file layer's search path.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "scripting/LuaStack.h"

namespace scripthost_test {

// An engine object with nothing of its own.
class Thing : public engine::Ref {
public:
    static Thing* create() { return static_cast<Thing*>((new Thing())->autorelease()); }
};

// Runs code on L; the test fails with the message when it does not run.
void runLua(lua_State* L, const std::string& code);
// Global name as a string ("" when it is not a string or number).
std::string globalString(lua_State* L, const char* name);
double globalNumber(lua_State* L, const char* name);

// A LuaStack of the test's own, released at the end.
class StackTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Registers the function that code evaluates to; returns its handler id.
    int refFunction(const std::string& code);

    LuaStack* stack = nullptr;
    lua_State* L = nullptr;
};

// Lines written to the engine log while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& lines() const { return _lines; }
    bool contains(const std::string& text) const;

private:
    int _sink;
    std::vector<std::string> _lines;
};

// A fresh folder, put first on the file layer's search paths; everything is
// removed and the search paths restored at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return _path; }
    // Writes bytes to path()/name, creating folders; returns the full path.
    std::string write(const std::string& name, const std::string& bytes) const;

private:
    std::string _path;
    std::vector<std::string> _savedSearchPaths;
    std::string _savedRoot;
};

// Ensures script classes (and the chain of bases given, base first) exist in
// the state, as the binding modules would register them.
void ensureClasses(lua_State* L, const std::vector<std::pair<std::string, std::string>>& classAndBase);

} // namespace scripthost_test
