// ccui.ListView's item and scroll listeners.

#include "bindings/manual/ui/widget_listeners.h"
#include "engine/ui/ListView.h"
#include "lua_engine_ui_auto.h"

using engine::ui::ListView;

int lua_manual_ui_ListView_addEventListener(lua_State* L) {
    return lua_engine_ui_addWidgetListener<ListView>(
        L, "ccui.ListView:addEventListener",
        "'addEventListener' function of ListView has wrong number of arguments: %d, was expecting %d\n",
        [](ListView* view, int handler) {
            // Naming the callback type shows which listener is meant: a ListView is also a
            // ScrollView, whose addEventListener takes a ccScrollViewCallback.
            view->addEventListener(
                ListView::ccListViewCallback(lua_engine_ui_senderAndType<ListView::EventType>(handler)));
        });
}

// Files its handler separately from the item listener's, so a list can have both. The view is
// passed on as a ScrollView, and the shared function wraps the id with ScrollView's event type.
int lua_manual_ui_ListView_addScrollViewEventListener(lua_State* L) {
    return lua_engine_ui_addWidgetListener<ListView>(
        L, "ccui.ListView:addScrollViewEventListener",
        "'addScrollViewEventListener' function of ListView has wrong number of arguments: %d, was expecting %d\n",
        [](ListView* view, int handler) { lua_engine_ui_addScrollViewListener(view, handler); });
}
