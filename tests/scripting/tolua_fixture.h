#pragma once
// A bare Lua state with the class runtime and the reference maps open, and a
// tiny class tree registered in module `t`:
//   t.Base <- t.Node <- t.Sprite      (engine objects, engine::Ref first base)
//   t.Other                           (engine object, its own class tree)
//   t.Owned <- t.OwnedChild           (plain objects, collectors count calls)
//   t.Bare                            (plain object, no collector)
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/base/ScriptSupport.h"
#include "scripting/tolua/checked_self.h"
#include "scripting/tolua/tolua.h"
#include "scripting/tolua/tolua_fix.h"
#include "scripting/tolua/type_maps.h"

namespace tolua_test {

class Base : public engine::Ref {
public:
    static Base* create() { return new Base(); }
    int tag = 0;
};
class Node : public Base {};
class Sprite : public Node {};
class Other : public engine::Ref {};
// Not registered in g_luaType: pushes under the caller's class name.
class Unmapped : public Node {};

struct Owned {
    static int collected;
    int value = 7;
};
struct OwnedChild : Owned {
    static int collected;
};
struct Bare {
    int value = 9;
};

// Forwards engine object destruction to the reference maps, like the real script engine.
class RemovingScriptEngine : public engine::ScriptEngineProtocol {
public:
    explicit RemovingScriptEngine(lua_State* L) : _L(L) {}
    void removeScriptObjectByObject(engine::Ref* object) override {
        toluafix_remove_ccobject_by_refid(_L, object->_luaID);
    }

private:
    lua_State* _L;
};

void registerTestClasses(lua_State* L);

class ToluaTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Pushes an engine object the way bindings do (declared class "t.Base" unless given).
    void push(engine::Ref* object, const char* declared = "t.Base") {
        toluafix_pushusertype_ccobject(L, static_cast<int>(object->_ID), &object->_luaID, object, declared);
    }
    // Pushes an object and stores it in global name; leaves the stack unchanged.
    void setGlobal(const char* name, engine::Ref* object, const char* declared = "t.Base") {
        push(object, declared);
        lua_setglobal(L, name);
    }
    // Runs a chunk; returns "" or its error message. Leaves the stack unchanged.
    std::string run(const std::string& code);
    // Runs an expression and returns tostring() of its first result.
    std::string eval(const std::string& expression);

    lua_State* L = nullptr;
};

} // namespace tolua_test
