#pragma once
// The hand-written bindings under the real script host start-up: the one
// LuaEngine state, registered in the real order, a running scene, and a
// recorder that scripts use to write down what their handlers received.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <lua.hpp>

#include "engine/2d/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventTouch.h"
#include "engine/events/Touch.h"
#include "scripting/LuaEngine.h"
#include "scripting/tolua/tolua.h"

namespace manual_test {

// The network module's classes, registered into the globals as the
// program's network opener does. Leaves the stack as it was.
void registerNetworkClasses(lua_State* L);

class ManualTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a chunk; "" or the error message. Leaves the stack unchanged.
    std::string run(const std::string& code);
    // tostring() of an expression ("error: ..." on failure).
    std::string eval(const std::string& expression);
    // What the recorders wrote since the last call, then cleared.
    std::string takeCalls();
    void setGlobal(const char* name, engine::Ref* object, const char* scriptClass);
    // The object a global names (null when it is no live object).
    template <class T>
    T* global(const char* name) {
        lua_getglobal(L, name);
        void* object = lua_isuserdata(L, -1) ? tolua_tousertype(L, -1, nullptr) : nullptr;
        lua_pop(L, 1);
        return static_cast<T*>(object);
    }
    // Live handler ids (function references in the registry).
    int handlerCount();

    void drain();
    void tick(float dt);
    // Dispatches one touch event with the given touches through the director's dispatcher.
    void touch(engine::EventTouch::EventCode code, const std::vector<engine::Touch*>& touches);
    engine::Touch* newTouch(int id, float x, float y);

    LuaEngine* luaEngine = nullptr;
    lua_State* L = nullptr;
    engine::Scene* scene = nullptr;
    engine::EventDispatcher* dispatcher = nullptr;

private:
    void resetDirector();
    std::vector<engine::Touch*> _touches;
};

} // namespace manual_test
