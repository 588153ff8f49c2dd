/*
 * Writes two one-line Lua scripts under a temporary resource root, takes an AppDelegate to the
 * background and back, and compares the events the scripts recorded with the expected order. The
 * Lua state and file utilities are shared singletons, so the test undoes its changes to both at
 * the end.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "scripting/LuaEngine.h"
#include "shell/AppDelegate.h"

namespace {

// A plain C function registered with Lua cannot capture test locals, so events pass through this
// global.
std::vector<std::string> g_events;

// probe(name): records the name and whether the director was animating then.
int probe(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    g_events.push_back(std::string(name) + (engine::Director::getInstance()->isAnimating() ? ":animating" : ":still"));
    return 0;
}

// Background and foreground scripts run before the animation changes.
TEST(AppDelegate, BackgroundAndForegroundScriptsRunBeforeTheAnimationChanges) {
    char pattern[] = "/tmp/varnokt_delegate_XXXXXX";
    std::string root = mkdtemp(pattern);
    mkdir((root + "/src").c_str(), 0755);
    mkdir((root + "/src/app_delegate").c_str(), 0755);
    // Each temporary stream closes at the end of its statement, so the script is on disk before
    // the delegate runs.
    std::ofstream(root + "/" + kBackgroundScript) << "probe('background')\n";
    std::ofstream(root + "/" + kForegroundScript) << "probe('foreground')\n";

    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string oldRoot = files->getDefaultResourceRootPath();
    files->setDefaultResourceRootPath(root);

    lua_State* L = LuaEngine::getInstance()->getLuaStack()->getLuaState();
    int top = lua_gettop(L);
    lua_register(L, "probe", probe);

    g_events.clear();
    {
        AppDelegate app;
        // Gives the first event a known state: a background script run after the stop would record
        // "background:still" and fail the comparison.
        engine::Director::getInstance()->startAnimation();
        app.applicationDidEnterBackground();
        EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
        app.applicationWillEnterForeground();
        EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
    }
    EXPECT_EQ(g_events, (std::vector<std::string>{"background:animating", "foreground:still"}));
    EXPECT_EQ(lua_gettop(L), top);

    lua_pushnil(L);
    lua_setglobal(L, "probe");
    EXPECT_EQ(lua_gettop(L), top);
    files->setDefaultResourceRootPath(oldRoot);
    std::string command = "rm -rf '" + root + "'";
    (void)!std::system(command.c_str());
}

} // namespace
