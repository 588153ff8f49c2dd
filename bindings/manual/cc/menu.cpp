// cc.Menu:create over its items, and the menu alignments by counts.

#include "bindings/manual/manual_objects.h"
#include "bindings/manual/manual_support.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItem.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"

int lua_manual_Menu_create(lua_State* L) {
    constexpr const char* label = "cc.Menu:create";
    // Slot 1 must be the class table, as in cc.Menu:create(...); calling with a dot and no
    // arguments fails here. The -1 in the message is fixed, not a count.
    if (lua_gettop(L) < 1 || !lua_istable(L, 1))
        return luaL_error(L, "create wrong number of arguments: %d, was expecting %d\n", -1, 0);
    const int argc = manual_argc(L);
    engine::Menu* menu = nullptr;
    // Without items the plain create is used, so no empty list is built.
    if (argc == 0) {
        menu = engine::Menu::create();
    } else {
        engine::Vector<engine::MenuItem*> items;
        // Items start at slot 2, after the class table, and keep their argument order.
        manual_collect_objects(L, 2, argc + 1, "cc.MenuItem", label, &items);
        menu = engine::Menu::createWithArray(items);
    }
    manual_push_object(L, menu, "cc.Menu");
    return 1;
}

// Each argument after the menu is one entry of the list, so menu:alignItemsInRows(3, 2) passes on
// the counts 3 and 2.
int lua_manual_Menu_alignItemsInRows(lua_State* L) {
    auto* menu = checkSelf<engine::Menu>(L, 1, "cc.Menu:alignItemsInRows");
    const int argc = manual_argc(L);
    if (argc < 1)
        return luaL_error(L,
                          "'alignItemsInRows' has wrong number of arguments in tolua_engine_Menu_alignItemsInRows: "
                          "%d, was expecting %d\n",
                          argc, 1);
    engine::ValueVector counts;
    // If the arguments do not convert, the menu keeps its present layout and the script still gets
    // no return value.
    if (luavals_variadic_to_ccvaluevector(L, argc, &counts))
        menu->alignItemsInRowsWithArray(counts);
    return 0;
}

// Same steps as the rows variant, ending in the column layout; at least one count is required.
int lua_manual_Menu_alignItemsInColumns(lua_State* L) {
    auto* menu = checkSelf<engine::Menu>(L, 1, "cc.Menu:alignItemsInColumns");
    const int argc = manual_argc(L);
    if (argc < 1)
        return luaL_error(L,
                          "'alignItemsInColumns' has wrong number of arguments in "
                          "tolua_engine_Menu_alignItemsInColumns: %d, was expecting %d\n",
                          argc, 1);
    engine::ValueVector counts;
    if (luavals_variadic_to_ccvaluevector(L, argc, &counts))
        menu->alignItemsInColumnsWithArray(counts);
    return 0;
}
