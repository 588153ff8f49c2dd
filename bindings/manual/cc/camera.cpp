// cc.Camera:unproject: a screen point back into the world, in the one-point
// and the viewport form.

#include "bindings/generator/binding_support.h"
#include "bindings/manual/manual_support.h"
#include "engine/3d/Camera.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"

int lua_manual_Camera_unproject(lua_State* L) {
    constexpr const char* label = "cc.Camera:unproject";
    auto* camera = checkSelf<engine::Camera>(L, 1, label);
    const int argc = manual_argc(L);
    // The argument count alone picks the form, before any type is looked at.
    if (argc == 1) {
        engine::Vec3 point;
        // A bad point is reported as invalid arguments here, whereas the viewport form below
        // returns no results.
        if (!luaval_to_vec3(L, 2, &point, label))
            return binding_invalid_arguments(L, "lua_engine_Camera_unproject");
        vec3_to_luaval(L, camera->unproject(point));
        return 1;
    }
    if (argc == 3) {
        engine::Size viewport;
        engine::Vec3 source, destination;
        if (!luaval_to_size(L, 2, &viewport, label) || !luaval_to_vec3(L, 3, &source, label) ||
            !luaval_to_vec3(L, 4, &destination, label))
            return 0;
        // destination starts with the value from slot 4 and receives the result through its
        // pointer. It is a local copy, so the script must use the returned vector.
        camera->unproject(viewport, &source, &destination);
        vec3_to_luaval(L, destination);
        return 1;
    }
    return binding_wrong_count(L, WrongCount::Method, label, argc, 3);
}
