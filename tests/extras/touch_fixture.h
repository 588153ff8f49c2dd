/*
 * Gives touch tests a director, scene and Lua state, and turns what scripts hear into one string
 * to compare. SetUp builds the scene before it runs the recorder chunk, because that chunk looks
 * up the running scene. A test then builds nodes through run() and sends fingers through began(),
 * moved(), ended() or cancelled(), which dispatch at once and return the log, emptying it on the
 * way. Touch objects stay in a map by finger id, so a later call carries on from the earlier
 * position. TearDown takes everything apart and checks that both touch managers went away with the
 * nodes.
 */
#pragma once
// A running scene on a 480x320 view, the script engine with the node touch
// functions, and a recorder installed as cc.Node.EventDispatcher that writes
// "name:id:event" (multi-touch: "name:id:event[ids]") for every script event
// and answers with T.answers[entry] or T.answers[name] (true when neither).
// Scripts build the nodes; touches go in through the engine's dispatcher.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <lua.hpp>

#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/ScriptSupport.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/EventTouch.h"
#include "engine/events/Touch.h"
#include "engine/platform/GLView.h"
#include "extras/touch/LuaNodeManager.h"
#include "extras/touch/LuaTouchEventManager.h"
#include "extras/touch/LuaNodeExt.h"
#include "scripting/LuaEngine.h"
#include "scripting/tolua/tolua.h"
#include "touch_node_classes.h"
#include "tests/support/lua_test_support.h"

namespace touch_test {

// Empty overrides let the director run frames without a window or a GL context.
class FixedView : public engine::GLView {
public:
    // touch() flips y with the same height, 320, so the two numbers have to change together.
    FixedView() { setFrameSize(480, 320); }
    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    bool windowShouldClose() override { return false; }
};

// T.place(node, x, y, width, height): position and content size in one call.
inline int placeNode(lua_State* L) {
    auto* node = static_cast<engine::Node*>(tolua_tousertype(L, 1, nullptr));
    if (!node)
        return luaL_error(L, "T.place: no node");
    node->setPosition(static_cast<float>(luaL_checknumber(L, 2)), static_cast<float>(luaL_checknumber(L, 3)));
    node->setContentSize(
        engine::Size(static_cast<float>(luaL_checknumber(L, 4)), static_cast<float>(luaL_checknumber(L, 5))));
    return 0;
}

// The entry is logged before its hook runs, and the hook runs before the answer is looked up, so a
// hook may still change the answer. An entry key wins over a name key: with T.answers.P = false, P
// refuses in both phases, while T.answers['A:2:began'] touches that one event alone. A nil answer
// is stored as the string "nil", since a Lua table can't hold nil. A wrong phase adds "!phase",
// which makes the text comparison fail. The ids are sorted because pairs() has no fixed order, and
// as strings, so "10" comes before "2".
constexpr const char* kRecorder = R"(
T = { log = {}, answers = {}, hooks = {} }
local function ids(points)
    local list = {}
    for id, point in pairs(points) do
        assert(point.id == id and type(point.id) == "string")
        list[#list + 1] = id
    end
    table.sort(list)
    return table.concat(list, ",")
end
cc.Node.EventDispatcher = function(node, id, event)
    local entry = node:getName() .. ":" .. id .. ":" .. event.name
    if event.mode == 0 then entry = entry .. "[" .. ids(event.points) .. "]" end
    if (id == 3) ~= (event.phase == "capturing") then entry = entry .. "!phase" end
    T.log[#T.log + 1] = entry
    local hook = T.hooks[entry]
    if hook then hook(node, event) end
    local answer = T.answers[entry]
    if answer == nil then answer = T.answers[node:getName()] end
    if answer == nil then return true end
    if answer == "nil" then return nil end
    return answer
end
function T.take()
    local text = table.concat(T.log, " ")
    T.log = {}
    return text
end
-- T.node(name, parent, x, y, w, h [, z]): a touch-enabled node in the tree.
function T.node(name, parent, x, y, w, h, z)
    local node = cc.Node:create()
    node:setName(name)
    T.place(node, x, y, w, h)
    parent:addChild(node, z or 0)
    node:setTouchEnabled(true)
    T[name] = node
    return node
end
T.scene = cc.Director:getInstance():getRunningScene()
)";

class TouchScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Autoreleased objects left from earlier go first, while the old director still exists.
        drainPool();
        engine::Director::destroyInstance();
        director = engine::Director::getInstance();
        auto* view = new FixedView();
        director->setOpenGLView(view);
        // Gives up the reference that came with new, so the director's own reference decides how
        // long the view lives.
        view->release();

        LuaEngine* luaEngine = LuaEngine::getInstance();
        auto* manager = engine::ScriptEngineManager::getInstance();
        if (manager->getScriptEngine() != luaEngine)
            manager->setScriptEngine(luaEngine);
        L = luaEngine->getLuaStack()->getLuaState();
        lua_settop(L, 0);
        registerTouchNodeClasses(L);
        // The extension gets the globals table on top of the stack. It comes after the class
        // registration because it adds functions to cc.Node, among them the setTouchEnabled that
        // T.node calls.
        lua_pushvalue(L, LUA_GLOBALSINDEX);
        lua_engine_nodeext_registerAll(L);
        lua_pop(L, 1);

        scene = engine::Scene::create();
        director->runWithScene(scene);
        // One frame makes the new scene the running one; without it T.scene in the recorder would
        // not be this scene.
        director->mainLoop(0.0f);
        ASSERT_EQ(director->getRunningScene(), scene);
        ASSERT_EQ(run(kRecorder), "");
        // T exists only once the recorder chunk has run. T.node looks up T.place when it is
        // called, so adding it afterwards is early enough.
        lua_getglobal(L, "T");
        lua_pushcfunction(L, placeNode);
        lua_setfield(L, -2, "place");
        lua_pop(L, 1);
        ASSERT_EQ(lua_gettop(L), 0);
    }

    void TearDown() override {
        EXPECT_EQ(lua_gettop(L), 0) << "a test left values on the stack";
        // Drops the script's references to the nodes, and the recorder with them, before the nodes
        // are destroyed.
        run("cc.Node.EventDispatcher = nil T = nil");
        // The map owns one reference to each touch, taken by new in touch().
        for (auto& entry : touches)
            entry.second->release();
        touches.clear();
        // The scene and its nodes die here; their touch state must go with them.
        engine::Director::destroyInstance();
        drainPool();
        lua_gc(L, LUA_GCCOLLECT, 0);
        EXPECT_EQ(LuaTouchEventManager::getInstanceIfAny(), nullptr) << "dispatcher outlived its nodes";
        EXPECT_EQ(LuaNodeManager::getInstanceIfAny(), nullptr) << "event nodes outlived their nodes";
        // By now both should be gone already. Destroying them after the checks keeps a failed test
        // from passing its state on to the next one.
        LuaTouchEventManager::destroyInstance();
        LuaNodeManager::destroyInstance();
        lua_settop(L, 0);
    }

    static void drainPool() { engine::PoolManager::getInstance()->getCurrentPool()->clear(); }

    // Runs a chunk; "" or the error message. The stack is left as found.
    std::string run(const std::string& code) { return lua_test_support::runChunk(L, code); }

    // tostring of `return <expression>`, or "error: ...".
    std::string eval(const std::string& expression) { return lua_test_support::evalToString(L, expression); }

    // The recorded script events since the last call.
    std::string take() { return eval("T.take()"); }

    struct Finger {
        int id;
        float x; // GL coordinates: origin at the bottom left
        float y;
    };

    // Sends one touch event through the engine's dispatcher; returns what the scripts saw.
    std::string touch(engine::EventTouch::EventCode code, const std::vector<Finger>& fingers) {
        std::vector<engine::Touch*> list;
        for (const Finger& finger : fingers) {
            // A reference into the map: an unknown id creates a null slot, which is filled here
            // and found again by the next call with that id.
            engine::Touch*& slot = touches[finger.id];
            if (!slot)
                slot = new engine::Touch();
            // The touch takes y from the top of the view, a Finger from the bottom: y = 40 is
            // passed as 320 - 40 = 280, and scripts read 40 again.
            slot->setTouchInfo(finger.id, finger.x, 320.0f - finger.y);
            list.push_back(slot);
        }
        // The event lives on the stack, which is enough because dispatchEvent runs the handlers
        // before it returns.
        engine::EventTouch event;
        event.setEventCode(code);
        event.setTouches(list);
        director->getEventDispatcher()->dispatchEvent(&event);
        EXPECT_EQ(lua_gettop(L), 0);
        return take();
    }
    std::string began(const std::vector<Finger>& f) { return touch(engine::EventTouch::EventCode::BEGAN, f); }
    std::string moved(const std::vector<Finger>& f) { return touch(engine::EventTouch::EventCode::MOVED, f); }
    std::string ended(const std::vector<Finger>& f) { return touch(engine::EventTouch::EventCode::ENDED, f); }
    std::string cancelled(const std::vector<Finger>& f) { return touch(engine::EventTouch::EventCode::CANCELLED, f); }

    static std::size_t touchableCount() {
        // Asks without creating a manager, so counting can't bring back one that a test expects to
        // be gone. No manager counts as 0.
        LuaTouchEventManager* manager = LuaTouchEventManager::getInstanceIfAny();
        return manager ? manager->getTouchableNodes().size() : 0;
    }
    static std::size_t targetCount() {
        LuaTouchEventManager* manager = LuaTouchEventManager::getInstanceIfAny();
        return manager ? manager->getTouchTargets().size() : 0;
    }
    std::size_t touchListenerCount() const {
        return director->getEventDispatcher()->getListenerCount(engine::EventListenerTouchAllAtOnce::LISTENER_ID);
    }

    engine::Director* director = nullptr;
    engine::Scene* scene = nullptr;
    lua_State* L = nullptr;
    // Owned touches by finger id. Lifting a finger leaves its entry here, and a later gesture with
    // that id reuses the object.
    std::map<int, engine::Touch*> touches;
};

} // namespace touch_test
