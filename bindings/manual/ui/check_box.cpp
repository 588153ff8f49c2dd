// ccui.CheckBox:addEventListener.

#include "bindings/manual/ui/widget_listeners.h"
#include "engine/ui/Button.h"
#include "lua_engine_ui_auto.h"

using engine::ui::CheckBox;

// The shared helper checks the box and the argument count before it runs the lambda, so a bad call
// installs no listener. The script function later receives the box and the event type as an
// integer.
int lua_manual_ui_CheckBox_addEventListener(lua_State* L) {
    return lua_engine_ui_addWidgetListener<CheckBox>(
        L, "ccui.CheckBox:addEventListener",
        "'addEventListener' function of CheckBox has wrong number of arguments: %d, was expecting %d\n",
        [](CheckBox* box, int handler) {
            box->addEventListener(lua_engine_ui_senderAndType<CheckBox::EventType>(handler));
        });
}
