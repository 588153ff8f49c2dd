// cc.LayerMultiplex:create(layers...).

#include "bindings/manual/manual_objects.h"
#include "bindings/manual/manual_support.h"
#include "engine/2d/Layer.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"

// Takes one or more layers; a call without any ends in the count error.
int lua_manual_LayerMultiplex_create(lua_State* L) {
    constexpr const char* label = "cc.LayerMultiplex:create";
    const int argc = manual_argc(L);
    if (argc < 1)
        return manual_wrong_count(L, label, argc, 1);
    // Slot 1 holds the receiver, so two layers sit in slots 2 and 3. Only userdata that is not a
    // cc.Ref stops here; other Lua types go on to manual_collect_objects.
    for (int slot = 2; slot <= argc + 1; ++slot) {
        tolua_Error err;
        if (lua_type(L, slot) == LUA_TUSERDATA && !tolua_isusertype(L, slot, "cc.Ref", 0, &err))
            return luaL_error(L, "error in tolua_engine_LayerMultiplex_create \n");
    }
    engine::Vector<engine::Layer*> layers;
    manual_collect_objects(L, 2, argc + 1, "cc.Layer", label, &layers);
    manual_push_object(L, engine::LayerMultiplex::createWithArray(layers), "cc.LayerMultiplex");
    return 1;
}
