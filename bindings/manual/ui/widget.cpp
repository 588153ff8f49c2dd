// ccui.Widget's touch and click listeners.

#include "bindings/manual/ui/widget_listeners.h"
#include "engine/ui/Widget.h"
#include "lua_engine_ui_auto.h"
#include "scripting/LuaEngine.h"
#include "scripting/LuaStack.h"

using engine::ui::Widget;

// Uses the common sender and type callable, so the script function sees the touch phase as the
// integer value of TouchEventType.
int lua_manual_ui_Widget_addTouchEventListener(lua_State* L) {
    return lua_engine_ui_addWidgetListener<Widget>(
        L, "ccui.Widget:addTouchEventListener",
        "'addTouchEventListener' function of Widget has wrong number of arguments: %d, was expecting %d\n",
        [](Widget* widget, int handler) {
            widget->addTouchEventListener(lua_engine_ui_senderAndType<Widget::TouchEventType>(handler));
        });
}

// Files its id apart from the touch listener's, so adding one does not release the other's
// function.
int lua_manual_ui_Widget_addClickEventListener(lua_State* L) {
    return lua_engine_ui_addWidgetListener<Widget>(
        L, "ccui.Widget:addClickEventListener",
        "'addClickEventListener' function of Widget has wrong number of arguments: %d, was expecting %d\n",
        [](Widget* widget, int handler) {
            // A click has no event type, so the common callable does not fit: this one pushes the
            // sender alone and calls the handler with one argument.
            widget->addClickEventListener([handler](engine::Ref* sender) {
                LuaStack* stack = LuaEngine::getInstance()->getLuaStack();
                stack->pushObject(sender, "cc.Ref");
                stack->executeFunctionByHandler(handler, 1);
                // Leaves the stack empty for the next event.
                stack->clean();
            });
        });
}
