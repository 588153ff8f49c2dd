/*
 * Carries widget events into the script: the callables made by the header's template end in the
 * function that pushes sender and type, runs the handler with those two arguments and cleans the
 * stack.
 */
#include "bindings/manual/ui/widget_listeners.h"

#include "scripting/LuaEngine.h"
#include "scripting/LuaStack.h"

int lua_engine_ui_callWidgetEventHandler(int handler, engine::Ref* sender, int eventType) {
    LuaStack* stack = LuaEngine::getInstance()->getLuaStack();
    stack->pushObject(sender, "cc.Ref");
    stack->pushInt(eventType);
    stack->executeFunctionByHandler(handler, 2);
    stack->clean();
    return 0;
}

void lua_engine_ui_addScrollViewListener(engine::ui::ScrollView* view, int handler) {
    view->addEventListener(engine::ui::ScrollView::ccScrollViewCallback(
        lua_engine_ui_senderAndType<engine::ui::ScrollView::EventType>(handler)));
}
