#pragma once
// The extenders of module cc: each adds the hand-written functions of one
// class to the class table the generated registrars made. They run in the
// order of lua_engine_registerManual's table.

#include <lua.hpp>

int lua_engine_extendClass_Node(lua_State* L);
int lua_engine_extendClass_Scene(lua_State* L);
int lua_engine_extendClass_Layer(lua_State* L);
int lua_engine_extendClass_MenuItem(lua_State* L);
int lua_engine_extendClass_MenuItemImage(lua_State* L);
int lua_engine_extendClass_MenuItemLabel(lua_State* L);
int lua_engine_extendClass_MenuItemFont(lua_State* L);
int lua_engine_extendClass_MenuItemSprite(lua_State* L);
int lua_engine_extendClass_MenuItemToggle(lua_State* L);
int lua_engine_extendClass_Menu(lua_State* L);
int lua_engine_extendClass_Scheduler(lua_State* L);
int lua_engine_extendClass_Sequence(lua_State* L);
int lua_engine_extendClass_CallFunc(lua_State* L);
int lua_engine_extendClass_Spawn(lua_State* L);
int lua_engine_extendClass_CardinalSplineBy(lua_State* L);
int lua_engine_extendClass_CatmullRomBy(lua_State* L);
int lua_engine_extendClass_CatmullRomTo(lua_State* L);
int lua_engine_extendClass_BezierBy(lua_State* L);
int lua_engine_extendClass_BezierTo(lua_State* L);
int lua_engine_extendClass_DrawNode(lua_State* L);
int lua_engine_extendClass_LayerMultiplex(lua_State* L);
int lua_engine_extendClass_SpriteBatchNode(lua_State* L);
int lua_engine_extendClass_ActionCamera(lua_State* L);
int lua_engine_extendClass_GridAction(lua_State* L);
int lua_engine_extendClass_Label(lua_State* L);
int lua_engine_extendClass_OrbitCamera(lua_State* L);
