// Extenders whose functions have not landed yet: each adds nothing, so the
// order of lua_engine_registerManual is already the final one. A family that
// lands deletes its lines here and provides the real extender.

#include "bindings/manual/manual_extenders.h"

// Action and menu constructors.
int lua_engine_extendClass_MenuItemImage(lua_State*) { return 0; }
int lua_engine_extendClass_MenuItemLabel(lua_State*) { return 0; }
int lua_engine_extendClass_MenuItemFont(lua_State*) { return 0; }
int lua_engine_extendClass_MenuItemSprite(lua_State*) { return 0; }
int lua_engine_extendClass_MenuItemToggle(lua_State*) { return 0; }
int lua_engine_extendClass_Menu(lua_State*) { return 0; }
int lua_engine_extendClass_Sequence(lua_State*) { return 0; }
int lua_engine_extendClass_Spawn(lua_State*) { return 0; }
int lua_engine_extendClass_CardinalSplineBy(lua_State*) { return 0; }
int lua_engine_extendClass_CatmullRomBy(lua_State*) { return 0; }
int lua_engine_extendClass_CatmullRomTo(lua_State*) { return 0; }
int lua_engine_extendClass_BezierBy(lua_State*) { return 0; }
int lua_engine_extendClass_BezierTo(lua_State*) { return 0; }
int lua_engine_extendClass_LayerMultiplex(lua_State*) { return 0; }
int lua_engine_extendClass_ActionCamera(lua_State*) { return 0; }
int lua_engine_extendClass_GridAction(lua_State*) { return 0; }

// Node, drawing and sprite value forms.
int lua_engine_extendClass_Texture2D(lua_State*) { return 0; }
int lua_engine_extendClass_Label(lua_State*) { return 0; }
int lua_engine_extendClass_GLView(lua_State*) { return 0; }

// GL program bindings.
int lua_engine_extendClass_GLProgram(lua_State*) { return 0; }
int lua_engine_extendClass_GLProgramState(lua_State*) { return 0; }

// Files, caches, tile maps, console and camera.
int lua_engine_extendClass_TMXTiledMap(lua_State*) { return 0; }
int lua_engine_extendClass_Console(lua_State*) { return 0; }
int lua_engine_extendClass_OrbitCamera(lua_State*) { return 0; }
int lua_engine_extendClass_TMXLayer(lua_State*) { return 0; }
int lua_engine_extendClass_Application(lua_State*) { return 0; }
int lua_engine_extendClass_TextureCache(lua_State*) { return 0; }
int lua_engine_extendClass_Camera(lua_State*) { return 0; }

// Blending of the particle classes (their engine classes do not blend yet).
int lua_engine_extendClass_ParticleSystem(lua_State*) { return 0; }
int lua_engine_extendClass_ParticleBatchNode(lua_State*) { return 0; }
