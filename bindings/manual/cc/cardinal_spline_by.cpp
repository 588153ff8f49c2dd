// cc.CardinalSplineBy:create(duration, points, tension).

#include "bindings/manual/cc/path_actions.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"

// The flag true asks the template for a tension argument as well; the Catmull-Rom bindings pass
// false for it.
int lua_manual_CardinalSplineBy_create(lua_State* L) {
    return lua_engine_createSplineAction<engine::CardinalSplineBy, true>(L, "cc.CardinalSplineBy:create",
                                                                         "cc.CardinalSplineBy");
}
