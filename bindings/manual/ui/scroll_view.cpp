// ccui.ScrollView:addEventListener.

#include "bindings/manual/ui/widget_listeners.h"
#include "engine/ui/ScrollView.h"
#include "lua_engine_ui_auto.h"

using engine::ui::ScrollView;

// The shared function already has the form install needs, a view and a handler id, so it is passed
// directly with no lambda around it.
int lua_manual_ui_ScrollView_addEventListener(lua_State* L) {
    return lua_engine_ui_addWidgetListener<ScrollView>(
        L, "ccui.ScrollView:addEventListener",
        "'addEventListener' function of ScrollView has wrong number of arguments: %d, was expecting %d\n",
        lua_engine_ui_addScrollViewListener);
}
