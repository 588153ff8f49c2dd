// ccui.PageView's page and scroll listeners.

#include "bindings/manual/ui/widget_listeners.h"
#include "engine/ui/PageView.h"
#include "lua_engine_ui_auto.h"
#include "scripting/LuaEngine.h"
#include "scripting/LuaStack.h"

using engine::ui::PageView;

// The explicit ccPageViewCallback selects the page listener; the script function receives the view
// and the event type as an integer.
int lua_manual_ui_PageView_addEventListener(lua_State* L) {
    return lua_engine_ui_addWidgetListener<PageView>(
        L, "ccui.PageView:addEventListener",
        "'addEventListener' function of PageView has wrong number of arguments: %d, was expecting %d\n",
        [](PageView* view, int handler) {
            view->addEventListener(
                PageView::ccPageViewCallback(lua_engine_ui_senderAndType<PageView::EventType>(handler)));
        });
}

// Builds its own callable, because this event carries a float position and neither a sender nor an
// event type.
int lua_manual_ui_PageView_addScrollEventListener(lua_State* L) {
    return lua_engine_ui_addWidgetListener<PageView>(
        L, "ccui.PageView:addScrollEventListener",
        "'addScrollEventListener' function of PageView has wrong number of arguments: %d, was expecting %d\n",
        [](PageView* view, int handler) {
            // Only the handler id is captured, by value, so the callable stays valid after this
            // function returns; the script stack is looked up anew for each event.
            view->addScrollEventListener([handler](float position) {
                LuaStack* stack = LuaEngine::getInstance()->getLuaStack();
                stack->pushFloat(position);
                stack->executeFunctionByHandler(handler, 1);
                // Clears what the call left on the stack, so repeated scroll events do not pile up
                // values.
                stack->clean();
            });
        });
}
