// cc.MenuItemImage:create([normal image, selected image[, disabled image]]).

#include "bindings/manual/cc/menu_item_strings.h"
#include "bindings/manual/manual_objects.h"
#include "bindings/manual/manual_support.h"
#include "engine/menus/MenuItem.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"

// Accepts 0, 2 or 3 image arguments. A single image is refused, since the normal and selected
// images come as a pair.
int lua_manual_MenuItemImage_create(lua_State* L) {
    constexpr const char* label = "cc.MenuItemImage:create";
    const int argc = manual_argc(L);
    engine::MenuItemImage* item = nullptr;
    if (argc == 0)
        item = engine::MenuItemImage::create();
    else if (argc == 2)
        item = engine::MenuItemImage::create(lua_engine_menuItemString(L, 2), lua_engine_menuItemString(L, 3));
    else if (argc == 3)
        item = engine::MenuItemImage::create(lua_engine_menuItemString(L, 2), lua_engine_menuItemString(L, 3),
                                             lua_engine_menuItemString(L, 4));
    else
        return manual_wrong_count(L, label, argc, 0);
    manual_push_object(L, item, "cc.MenuItemImage");
    return 1;
}
