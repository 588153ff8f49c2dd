// The committed list of the hand-written additions of module cc: each
// extender, run in the list's order on a state holding only the generated
// classes, sets exactly its line's functions on its line's class.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <lua.hpp>

#include "bindings/ModuleRegistrars.h"
#include "bindings/manual/cc/module.h"
#include "scripting/tolua/tolua.h"
#include "scripting/tolua/tolua_fix.h"

namespace {

struct Line {
    std::string scriptClass;
    std::vector<std::string> functions;
};

std::vector<Line> readList() {
    std::ifstream in(VARNOKT_SOURCE_DIR "/tests/bindings/data/cc_manual_functions.txt");
    std::vector<Line> lines;
    std::string text;
    while (std::getline(in, text)) {
        if (text.empty() || text[0] == '#')
            continue;
        std::istringstream words(text);
        Line line;
        words >> line.scriptClass;
        std::string function;
        while (words >> function)
            line.functions.push_back(function);
        lines.push_back(line);
    }
    return lines;
}

using Extender = int (*)(lua_State*);

// In the order of lua_engine_registerManual.
const Extender kExtenders[] = {
    lua_engine_extendClass_Node, lua_engine_extendClass_Scene, lua_engine_extendClass_Layer,
    lua_engine_extendClass_MenuItem, lua_engine_extendClass_MenuItemImage, lua_engine_extendClass_MenuItemLabel,
    lua_engine_extendClass_MenuItemFont, lua_engine_extendClass_MenuItemSprite,
    lua_engine_extendClass_MenuItemToggle, lua_engine_extendClass_Menu, lua_engine_extendClass_Scheduler,
    lua_engine_extendClass_Sequence, lua_engine_extendClass_CallFunc, lua_engine_extendClass_Spawn,
    lua_engine_extendClass_CardinalSplineBy, lua_engine_extendClass_CatmullRomBy,
    lua_engine_extendClass_CatmullRomTo, lua_engine_extendClass_BezierBy, lua_engine_extendClass_BezierTo,
    lua_engine_extendClass_DrawNode, lua_engine_extendClass_Sprite, lua_engine_extendClass_LayerColor,
    lua_engine_extendClass_LayerMultiplex, lua_engine_extendClass_ParticleSystem,
    lua_engine_extendClass_FileUtils, lua_engine_extendClass_UserDefault, lua_engine_extendClass_GLProgram,
    lua_engine_extendClass_Texture2D, lua_engine_extendClass_SpriteBatchNode,
    lua_engine_extendClass_EventListenerKeyboard, lua_engine_extendClass_EventListenerTouchOneByOne,
    lua_engine_extendClass_EventListenerTouchAllAtOnce, lua_engine_extendClass_EventListenerMouse,
    lua_engine_extendClass_EventListenerCustom, lua_engine_extendClass_EventListenerAcceleration,
    lua_engine_extendClass_ActionCamera, lua_engine_extendClass_GridAction, lua_engine_extendClass_MotionStreak,
    lua_engine_extendClass_AtlasNode, lua_engine_extendClass_ParticleBatchNode, lua_engine_extendClass_Label,
    lua_engine_extendClass_TMXTiledMap, lua_engine_extendClass_Console, lua_engine_extendClass_GLProgramState,
    lua_engine_extendClass_OrbitCamera, lua_engine_extendClass_TMXLayer, lua_engine_extendClass_Application,
    lua_engine_extendClass_TextureCache, lua_engine_extendClass_GLView, lua_engine_extendClass_Camera,
};

// The C function a class's metatable itself holds under the name (null for
// none; inherited ones do not count).
lua_CFunction ownFunction(lua_State* L, const std::string& scriptClass, const std::string& name) {
    luaL_getmetatable(L, scriptClass.c_str());
    lua_CFunction function = nullptr;
    if (lua_istable(L, -1)) {
        lua_pushstring(L, name.c_str());
        lua_rawget(L, -2);
        function = lua_iscfunction(L, -1) ? lua_tocfunction(L, -1) : nullptr;
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return function;
}

TEST(ManualFunctionList, EachExtenderSetsItsLineInOrder) {
    const std::vector<Line> lines = readList();
    ASSERT_EQ(50u, lines.size());
    ASSERT_EQ(50u, sizeof(kExtenders) / sizeof(kExtenders[0]));
    int registrations = 0;
    for (const Line& line : lines)
        registrations += static_cast<int>(line.functions.size());
    EXPECT_EQ(112, registrations);

    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    tolua_open(L);
    toluafix_open(L);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    lua_engine_registerAll(L);
    lua_pop(L, 1);

    using Key = std::pair<std::string, std::string>;
    std::map<Key, lua_CFunction> current;
    for (const Line& line : lines)
        for (const std::string& name : line.functions)
            current[{line.scriptClass, name}] = ownFunction(L, line.scriptClass, name);

    int live = 0;
    for (std::size_t step = 0; step < lines.size(); ++step) {
        const Line& line = lines[step];
        SCOPED_TRACE(line.scriptClass);
        kExtenders[step](L);
        EXPECT_EQ(0, lua_gettop(L));
        std::set<Key> changed;
        for (auto& [key, function] : current) {
            const lua_CFunction now = ownFunction(L, key.first, key.second);
            if (now != function)
                changed.insert(key);
            function = now;
        }
        const std::set<std::string> names(line.functions.begin(), line.functions.end());
        for (const Key& key : changed) {
            EXPECT_EQ(line.scriptClass, key.first) << key.second << " set by another class's extender";
            EXPECT_TRUE(names.count(key.second)) << key.second << " is not on the line";
        }
        for (const std::string& name : line.functions) {
            const bool set = changed.count({line.scriptClass, name}) > 0;
            EXPECT_TRUE(set) << name << " was not set";
            live += set;
        }
    }
    lua_close(L);
    EXPECT_EQ(registrations, live);
    std::printf("hand-written core of module cc: %d of %d registrations live\n", live, registrations);
}

} // namespace
