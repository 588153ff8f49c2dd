// cc.MenuItemSprite:create(normal, selected[, disabled]).

#include "bindings/manual/manual_objects.h"
#include "bindings/manual/manual_support.h"
#include "engine/menus/MenuItem.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"

int lua_manual_MenuItemSprite_create(lua_State* L) {
    constexpr const char* label = "cc.MenuItemSprite:create";
    const int argc = manual_argc(L);
    // The disabled node is optional, yet the count error names 3 as the expected number.
    if (argc != 2 && argc != 3)
        return manual_wrong_count(L, label, argc, 3);
    auto* normal = manual_object_arg<engine::Node>(L, 2, "cc.Node", label);
    auto* selected = manual_object_arg<engine::Node>(L, 3, "cc.Node", label);
    // With two arguments slot 4 is never read and the item is created with a null disabled node.
    auto* disabled = argc == 3 ? manual_object_arg<engine::Node>(L, 4, "cc.Node", label) : nullptr;
    manual_push_object(L, engine::MenuItemSprite::create(normal, selected, disabled), "cc.MenuItemSprite");
    return 1;
}
