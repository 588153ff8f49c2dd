// Extenders whose functions have not landed yet: each adds nothing, so the
// order of lua_engine_registerManual is already the final one. A family that
// lands deletes its lines here and provides the real extender.

#include "bindings/manual/manual_extenders.h"

// Node, drawing and sprite value forms.
int lua_engine_extendClass_Label(lua_State*) { return 0; }

// Files, caches, tile maps, console and camera.
int lua_engine_extendClass_TMXTiledMap(lua_State*) { return 0; }
int lua_engine_extendClass_Console(lua_State*) { return 0; }
int lua_engine_extendClass_OrbitCamera(lua_State*) { return 0; }
int lua_engine_extendClass_TMXLayer(lua_State*) { return 0; }
int lua_engine_extendClass_Application(lua_State*) { return 0; }
int lua_engine_extendClass_TextureCache(lua_State*) { return 0; }
int lua_engine_extendClass_Camera(lua_State*) { return 0; }

