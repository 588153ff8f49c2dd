// cc.MenuItemFont:create(text).

#include "bindings/manual/cc/menu_item_strings.h"
#include "bindings/manual/manual_objects.h"
#include "bindings/manual/manual_support.h"
#include "engine/menus/MenuItem.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"

// Exactly one argument is accepted; a call with none does not fall back to an empty text.
int lua_manual_MenuItemFont_create(lua_State* L) {
    constexpr const char* label = "cc.MenuItemFont:create";
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, label, argc, 1);
    // The text is in slot 2, behind the class in slot 1.
    manual_push_object(L, engine::MenuItemFont::create(lua_engine_menuItemString(L, 2)), "cc.MenuItemFont");
    return 1;
}
