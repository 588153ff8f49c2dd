#pragma once
// Value forms of cc.Node, the draw node's point-list forms and the batch
// node's descendants, for the extenders that set them in their class's order.

#include <lua.hpp>

int lua_engine_Node_getPosition(lua_State* L);
int lua_engine_Node_setContentSize(lua_State* L);
int lua_engine_Node_setAnchorPoint(lua_State* L);
int lua_engine_Node_enumerateChildren(lua_State* L);
int lua_engine_Node_setAdditionalTransform(lua_State* L);
int lua_engine_Node_setRotationQuat(lua_State* L);
// Adds drawPolygon ... drawPoints to cc.DrawNode.
int lua_engine_DrawNode_drawForms(lua_State* L);
int lua_engine_SpriteBatchNode_getDescendants(lua_State* L);
