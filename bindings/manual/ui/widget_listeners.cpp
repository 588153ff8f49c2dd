// Widget listeners: each turns the script function into a handler id, files
// the id under a new per-widget kind (so it lives until the widget dies) and
// hands the widget a callable that calls the function through the script
// engine. A value that is not a function gives id 0: the callable then calls
// nothing.

#include "bindings/manual/manual_support.h"
#include "bindings/manual/ui/module.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextWidgets.h"
#include "lua_engine_ui_auto.h"
#include "lua_engine_ui_classes.h"
#include "scripting/LuaEngine.h"
#include "scripting/LuaStack.h"
#include "scripting/ScriptHandlerMgr.h"

namespace {

// The sender under its most derived script class, then the event type.
int callWidgetEventHandler(int handler, engine::Ref* sender, int eventType) {
    LuaStack* stack = LuaEngine::getInstance()->getLuaStack();
    stack->pushObject(sender, "cc.Ref");
    stack->pushInt(eventType);
    stack->executeFunctionByHandler(handler, 2);
    stack->clean();
    return 0;
}

template <class Type>
auto senderAndType(int handler) {
    return [handler](engine::Ref* sender, Type type) {
        callWidgetEventHandler(handler, sender, static_cast<int>(type));
    };
}

// Steps shared by every listener function; install hands the callable over.
template <class T, class Install>
int addListener(lua_State* L, const char* label, const char* countMessage, Install install) {
    if (!L)
        return 0;
    T* widget = checkSelf<T>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 1)
        return luaL_error(L, countMessage, argc, 1);
    const int handler = toluafix_ref_function(L, 2, 0);
    install(widget, handler);
    ScriptHandlerMgr::getInstance()->addCustomHandler(widget, handler);
    return 0;
}

using engine::ui::CheckBox;
using engine::ui::ListView;
using engine::ui::PageView;
using engine::ui::ScrollView;
using engine::ui::Slider;
using engine::ui::TextField;
using engine::ui::Widget;

// Through the virtual setter, so derived views' overrides receive it.
void addScrollViewListener(ScrollView* view, int handler) {
    view->addEventListener(ScrollView::ccScrollViewCallback(senderAndType<ScrollView::EventType>(handler)));
}

} // namespace

int lua_manual_ui_Widget_addTouchEventListener(lua_State* L) {
    return addListener<Widget>(
        L, "ccui.Widget:addTouchEventListener",
        "'addTouchEventListener' function of Widget has wrong number of arguments: %d, was expecting %d\n",
        [](Widget* widget, int handler) {
            widget->addTouchEventListener(senderAndType<Widget::TouchEventType>(handler));
        });
}

int lua_manual_ui_Widget_addClickEventListener(lua_State* L) {
    return addListener<Widget>(
        L, "ccui.Widget:addClickEventListener",
        "'addClickEventListener' function of Widget has wrong number of arguments: %d, was expecting %d\n",
        [](Widget* widget, int handler) {
            widget->addClickEventListener([handler](engine::Ref* sender) {
                LuaStack* stack = LuaEngine::getInstance()->getLuaStack();
                stack->pushObject(sender, "cc.Ref");
                stack->executeFunctionByHandler(handler, 1);
                stack->clean();
            });
        });
}

int lua_manual_ui_CheckBox_addEventListener(lua_State* L) {
    return addListener<CheckBox>(
        L, "ccui.CheckBox:addEventListener",
        "'addEventListener' function of CheckBox has wrong number of arguments: %d, was expecting %d\n",
        [](CheckBox* box, int handler) { box->addEventListener(senderAndType<CheckBox::EventType>(handler)); });
}

int lua_manual_ui_Slider_addEventListener(lua_State* L) {
    return addListener<Slider>(
        L, "ccui.Slider:addEventListener",
        "'addEventListener' function of Slider has wrong number of arguments: %d, was expecting %d\n",
        [](Slider* slider, int handler) { slider->addEventListener(senderAndType<Slider::EventType>(handler)); });
}

int lua_manual_ui_TextField_addEventListener(lua_State* L) {
    return addListener<TextField>(
        L, "ccui.TextField:addEventListener",
        "'addEventListener' function of TextField has wrong number of arguments: %d, was expecting %d\n",
        [](TextField* field, int handler) {
            field->addEventListener(senderAndType<TextField::EventType>(handler));
        });
}

int lua_manual_ui_PageView_addEventListener(lua_State* L) {
    return addListener<PageView>(
        L, "ccui.PageView:addEventListener",
        "'addEventListener' function of PageView has wrong number of arguments: %d, was expecting %d\n",
        [](PageView* view, int handler) {
            view->addEventListener(PageView::ccPageViewCallback(senderAndType<PageView::EventType>(handler)));
        });
}

int lua_manual_ui_PageView_addScrollEventListener(lua_State* L) {
    return addListener<PageView>(
        L, "ccui.PageView:addScrollEventListener",
        "'addScrollEventListener' function of PageView has wrong number of arguments: %d, was expecting %d\n",
        [](PageView* view, int handler) {
            view->addScrollEventListener([handler](float position) {
                LuaStack* stack = LuaEngine::getInstance()->getLuaStack();
                stack->pushFloat(position);
                stack->executeFunctionByHandler(handler, 1);
                stack->clean();
            });
        });
}

int lua_manual_ui_ScrollView_addEventListener(lua_State* L) {
    return addListener<ScrollView>(
        L, "ccui.ScrollView:addEventListener",
        "'addEventListener' function of ScrollView has wrong number of arguments: %d, was expecting %d\n",
        addScrollViewListener);
}

int lua_manual_ui_ListView_addEventListener(lua_State* L) {
    return addListener<ListView>(
        L, "ccui.ListView:addEventListener",
        "'addEventListener' function of ListView has wrong number of arguments: %d, was expecting %d\n",
        [](ListView* view, int handler) {
            view->addEventListener(ListView::ccListViewCallback(senderAndType<ListView::EventType>(handler)));
        });
}

int lua_manual_ui_ListView_addScrollViewEventListener(lua_State* L) {
    return addListener<ListView>(
        L, "ccui.ListView:addScrollViewEventListener",
        "'addScrollViewEventListener' function of ListView has wrong number of arguments: %d, was expecting %d\n",
        [](ListView* view, int handler) { addScrollViewListener(view, handler); });
}
