// ccui.TextField:addEventListener.

#include "bindings/manual/ui/widget_listeners.h"
#include "engine/ui/TextWidgets.h"
#include "lua_engine_ui_auto.h"

using engine::ui::TextField;

// The field gets a callable that holds just the handler id; when an event comes, the script
// function is called with the field and the event type's integer value.
int lua_manual_ui_TextField_addEventListener(lua_State* L) {
    return lua_engine_ui_addWidgetListener<TextField>(
        L, "ccui.TextField:addEventListener",
        "'addEventListener' function of TextField has wrong number of arguments: %d, was expecting %d\n",
        [](TextField* field, int handler) {
            field->addEventListener(lua_engine_ui_senderAndType<TextField::EventType>(handler));
        });
}
