/*
 * Gives each test a script host of its own: SetUp installs the registrars, obtains the engine and
 * its Lua state, starts a scene on a new director and defines the Lua helpers describe and
 * recorder. Scripts append what their handlers receive to the global string calls, which takeCalls
 * reads and empties. Tests drive the engine by hand through tick and touch, and run Lua through
 * run and eval on the same state. TearDown lets go of script references and touches first, then
 * the director, then the engine.
 */
#include "manual_fixture.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "bindings/BindingModules.h"
#include "bindings/ModuleRegistrars.h"
#include "scripting/tolua/tolua.h"
#include "tests/support/lua_test_support.h"

namespace manual_test {

void registerNetworkClasses(lua_State* L) { lua_engine_network_openModule(L); }

// Drains on both sides of the destruction: first what a test left in the pool, then whatever was
// autoreleased while the director and the listeners went away.
void ManualTest::resetDirector() {
    drain();
    engine::Director::destroyInstance();
    // Listeners left by an earlier test would otherwise hear the events of the next one.
    if (auto* shared = engine::EventDispatcher::forDirector(engine::Director::getInstance()))
        shared->removeAllEventListeners();
    drain();
}

void ManualTest::SetUp() {
    // The binding registrars of the program's start-up, in its order.
    LuaEngine::setStartupRegistrars(bindingScriptModules().registrars);
    luaEngine = LuaEngine::getInstance();
    L = luaEngine->getLuaStack()->getLuaState();
    engine::ScriptEngineManager::getInstance()->setScriptEngine(luaEngine);
    resetDirector();
    auto* director = engine::Director::getInstance();
    scene = engine::Scene::create();
    director->runWithScene(scene);
    director->startAnimation();
    director->mainLoop(0.0f);
    // Fetched only now, because resetDirector destroyed the previous director.
    dispatcher = director->getEventDispatcher();
    setGlobal("scene", scene, "cc.Scene");
    // describe(): numbers as %g, objects by script class, tables by their elements.
    ASSERT_EQ("", run(R"(
        calls = ''
        function describe(v)
            if type(v) == 'number' then return string.format('%g', v) end
            if type(v) == 'userdata' then return tolua.type(v) end
            if type(v) == 'table' then
                local parts = {}
                for i = 1, #v do parts[i] = describe(v[i]) end
                return '{' .. table.concat(parts, ',') .. '}'
            end
            return tostring(v)
        end
        function recorder(label, result)
            return function(...)
                local parts = {}
                for i = 1, select('#', ...) do parts[i] = describe((select(i, ...))) end
                calls = calls .. label .. '(' .. table.concat(parts, ',') .. ')'
                return result
            end
        end
    )"));
}

void ManualTest::TearDown() {
    // Checked before any cleanup, so that a leftover value is reported against the test that
    // pushed it.
    EXPECT_EQ(0, lua_gettop(L)) << "a test left values on the stack";
    // Dropping the globals and collecting here runs finalizers while the director and the engine
    // still exist.
    run("scene = nil; calls = ''; collectgarbage()");
    for (engine::Touch* t : _touches)
        t->release();
    _touches.clear();
    resetDirector();
    // Each test starts with an engine of its own registrars: one made for an
    // earlier test, with other modules added, would leak into the next.
    engine::ScriptEngineManager::getInstance()->removeScriptEngine();
}

// Strips the chunk position from an error: [string "f()"]:1: bad call becomes bad call. Other
// messages come back whole, and success gives an empty string.
std::string ManualTest::run(const std::string& code) {
    std::string error = lua_test_support::runChunk(L, code);
    // Errors raised by C functions carry the chunk's position; the text after it is what a binding said.
    const std::string chunkPrefix = "[string \"";
    // The search for the colon starts behind the chunk name, since the quoted code may itself
    // contain a colon and a space.
    const std::size_t position = error.find("\"]:");
    if (error.compare(0, chunkPrefix.size(), chunkPrefix) == 0 && position != std::string::npos) {
        const std::size_t colon = error.find(": ", position);
        if (colon != std::string::npos)
            error = error.substr(colon + 2);
    }
    return error;
}

std::string ManualTest::eval(const std::string& expression) { return lua_test_support::evalToString(L, expression); }

std::string ManualTest::takeCalls() {
    std::string calls = eval("calls");
    run("calls = ''");
    return calls;
}

void ManualTest::setGlobal(const char* name, engine::Ref* object, const char* scriptClass) {
    luaEngine->getLuaStack()->pushObject(object, scriptClass);
    lua_setglobal(L, name);
}

// Counts the entries of a registry table by walking it; if the table does not exist the result is
// 0.
int ManualTest::handlerCount() {
    lua_pushstring(L, "toluafix_refid_function_mapping");
    lua_rawget(L, LUA_REGISTRYINDEX);
    int count = 0;
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        while (lua_next(L, -2)) {
            ++count;
            // Pops the value only, because lua_next needs the key to find the next entry.
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    return count;
}

void ManualTest::drain() { engine::PoolManager::getInstance()->getCurrentPool()->clear(); }

void ManualTest::tick(float dt) { engine::Director::getInstance()->getScheduler()->update(dt); }

void ManualTest::touch(engine::EventTouch::EventCode code, const std::vector<engine::Touch*>& touches) {
    engine::EventTouch event;
    event.setEventCode(code);
    event.setTouches(touches);
    dispatcher->dispatchEvent(&event);
}

// The fixture keeps the reference that new created and releases it in TearDown, so a test must not
// release the touch itself.
engine::Touch* ManualTest::newTouch(int id, float x, float y) {
    auto* t = new engine::Touch();
    t->setTouchInfo(id, x, y);
    _touches.push_back(t);
    return t;
}

} // namespace manual_test
