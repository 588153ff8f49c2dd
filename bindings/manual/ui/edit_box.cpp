// The edit box keeps its script handler's id itself; nothing is filed.

#include "bindings/manual/manual_support.h"
#include "engine/ui/EditBox.h"
#include "lua_engine_ui_auto.h"
#include "lua_engine_ui_classes.h"

namespace {

using engine::ui::EditBox;

// Shared by both functions; takes the label, the count received and the count expected, in that
// order.
constexpr const char* kCountMessage = "%s function of EditBox  has wrong number of arguments: %d, was expecting %d\n";

} // namespace

int lua_manual_ui_EditBox_registerScriptEditBoxHandler(lua_State* L) {
    if (!L)
        return 0;
    constexpr const char* label = "ccui.EditBox:registerScriptEditBoxHandler";
    auto* box = checkSelf<EditBox>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 1)
        return luaL_error(L, kCountMessage, label, argc, 1);
    // The box gets only the integer id, not the Lua value, and slot 2 is the first argument after
    // the box itself.
    box->registerScriptEditBoxHandler(toluafix_ref_function(L, 2, 0));
    return 0;
}

// Takes nothing besides the box, so the expected count is 0. No id is needed, since the box knows
// which handler it holds.
int lua_manual_ui_EditBox_unregisterScriptEditBoxHandler(lua_State* L) {
    if (!L)
        return 0;
    constexpr const char* label = "ccui.EditBox:unregisterScriptEditBoxHandler";
    auto* box = checkSelf<EditBox>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 0)
        return luaL_error(L, kCountMessage, label, argc, 0);
    box->unregisterScriptEditBoxHandler();
    return 0;
}
