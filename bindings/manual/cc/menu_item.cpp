// The tap handler of menu items.

#include "bindings/manual/cc/script_handlers.h"
#include "bindings/manual/manual_support.h"
#include "engine/menus/MenuItem.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"

// Files the script function under the pair of item and MENU_ITEM_TAP. The receiver is checked
// while the arguments are evaluated, before the shared helper runs.
int lua_manual_MenuItem_registerScriptTapHandler(lua_State* L) {
    constexpr const char* label = "cc.MenuItem:registerScriptTapHandler";
    return lua_engine_registerObjectHandler(L, checkSelf<engine::MenuItem>(L, 1, label),
                                            ScriptHandlerMgr::HandlerType::MENU_ITEM_TAP, label);
}

// Has to name the same kind as the registration above, because the kind is part of what identifies
// the handler.
int lua_manual_MenuItem_unregisterScriptTapHandler(lua_State* L) {
    constexpr const char* label = "cc.MenuItem:unregisterScriptTapHandler";
    return lua_engine_unregisterObjectHandler(L, checkSelf<engine::MenuItem>(L, 1, label),
                                              ScriptHandlerMgr::HandlerType::MENU_ITEM_TAP, label);
}
