// cc.MenuItemToggle:create(items...).

#include "bindings/manual/manual_objects.h"
#include "bindings/manual/manual_support.h"
#include "engine/menus/MenuItem.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"

// Builds a toggle from the menu items in slots 2 to argc + 1, slot 1 being the class, so three
// items fill slots 2 to 4. Index 0 is selected only once the items are added, because it names the
// first of them.
int lua_manual_MenuItemToggle_create(lua_State* L) {
    constexpr const char* label = "cc.MenuItemToggle:create";
    const int argc = manual_argc(L);
    if (argc < 1)
        return manual_wrong_count(L, label, argc, 1);
    // Read the items first, so a refused one leaves no half-built toggle.
    engine::Vector<engine::MenuItem*> items;
    manual_collect_objects(L, 2, argc + 1, "cc.MenuItem", label, &items);
    auto* toggle = engine::MenuItemToggle::create();
    if (!toggle)
        return 0;
    for (engine::MenuItem* item : items)
        toggle->addSubItem(item);
    toggle->setSelectedIndex(0);
    manual_push_object(L, toggle, "cc.MenuItemToggle");
    return 1;
}
