// cc.ParticleSystem3D:getParticlePool.

#include "bindings/manual/manual_support.h"
#include "engine/extension/AssetsAndParticles3D.h"
#include "lua_engine_extension_auto.h"

// Gives script the address of a particle system's pool after checking self and that no arguments
// were passed; the pool is not copied, so the value must not be used after the system is gone.
int lua_manual_extension_ParticleSystem3D_getParticlePool(lua_State* L) {
    auto* system =
        tolua_checkself<engine::ParticleSystem3D>(L, "cc.ParticleSystem3D", "cc.ParticleSystem3D:getParticlePool");
    const int argc = manual_argc(L);
    if (argc != 0)
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n",
                          "cc.ParticleSystem3D:getParticlePool", argc, 0);
    tolua_pushusertype(L, &system->getParticlePool(), "cc.ParticlePool");
    return 1;
}
