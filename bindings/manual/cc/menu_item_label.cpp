// cc.MenuItemLabel:create(label node).

#include "bindings/manual/manual_objects.h"
#include "bindings/manual/manual_support.h"
#include "engine/menus/MenuItem.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"

int lua_manual_MenuItemLabel_create(lua_State* L) {
    constexpr const char* label = "cc.MenuItemLabel:create";
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, label, argc, 1);
    // A null node skips the item's create, and null is pushed in its place, so the function still
    // reports one result.
    auto* node = manual_object_arg<engine::Node>(L, 2, "cc.Node", label);
    manual_push_object(L, node ? engine::MenuItemLabel::create(node) : nullptr, "cc.MenuItemLabel");
    return 1;
}
