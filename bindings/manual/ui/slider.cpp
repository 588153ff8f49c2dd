// ccui.Slider:addEventListener.

#include "bindings/manual/ui/widget_listeners.h"
#include "engine/ui/Button.h"
#include "lua_engine_ui_auto.h"

using engine::ui::Slider;

// The lambda runs only after the slider and the argument count have passed the helper's checks.
// Slider's own event type is cast to an integer for the script.
int lua_manual_ui_Slider_addEventListener(lua_State* L) {
    return lua_engine_ui_addWidgetListener<Slider>(
        L, "ccui.Slider:addEventListener",
        "'addEventListener' function of Slider has wrong number of arguments: %d, was expecting %d\n",
        [](Slider* slider, int handler) {
            slider->addEventListener(lua_engine_ui_senderAndType<Slider::EventType>(handler));
        });
}
