// cc.UserDefault:getInstance, which the generated class lacks.

#include "bindings/manual/manual_support.h"
#include "engine/platform/UserDefault.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"

// The singleton is not reference counted: a plain box, not tracked by the reference maps.
int lua_manual_UserDefault_getInstance(lua_State* L) {
    constexpr const char* label = "cc.UserDefault:getInstance";
    const int argc = manual_argc(L);
    if (argc != 0)
        return manual_wrong_count(L, label, argc, 0);
    tolua_pushusertype(L, engine::UserDefault::getInstance(), "cc.UserDefault");
    return 1;
}
