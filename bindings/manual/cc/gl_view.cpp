// cc.GLView:getAllTouches: the touches now down, as a list.

#include <vector>

#include "bindings/generator/binding_support.h"
#include "bindings/manual/manual_objects.h"
#include "bindings/manual/manual_support.h"
#include "engine/events/Touch.h"
#include "engine/platform/GLView.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"

// Copies the view's touches into a new Lua array, in the order the view lists them, and returns an
// empty table when there are none.
int lua_manual_GLView_getAllTouches(lua_State* L) {
    constexpr const char* label = "cc.GLView:getAllTouches";
    auto* view = checkSelf<engine::GLView>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 0)
        return binding_wrong_count(L, WrongCount::Method, label, argc, 0);
    const std::vector<engine::Touch*> touches = view->getAllTouches();
    lua_createtable(L, static_cast<int>(touches.size()), 0);
    int index = 1;
    for (engine::Touch* touch : touches) {
        // Null entries are skipped without advancing index, so the array has no holes: A, null, B
        // becomes [1] = A, [2] = B.
        if (!touch)
            continue;
        manual_push_object(L, touch, "cc.Touch");
        lua_rawseti(L, -2, index++);
    }
    return 1;
}
