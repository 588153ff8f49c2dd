// cc.ScrollView's script delegate and handlers: the delegate implements the
// engine's interface by calling the script functions registered on the view.

#include "bindings/manual/extension/view_script_handlers.h"
#include "engine/extension/ScrollView.h"
#include "lua_engine_extension_auto.h"
#include "scripting/LuaEngine.h"

namespace {

using engine::extension::ScrollView;
using HandlerType = ScriptHandlerMgr::HandlerType;

// Forwards a scroll view's scroll and zoom events to script functions. The functions are filed in
// the handler registry under the view, not in the delegate, which has no state and looks them up
// at each event. The delegate must be installed with setDelegate for events to arrive, but
// functions may be registered before or after that, and replacing the delegate keeps them.
class LuaScrollViewDelegate : public engine::Ref, public engine::extension::ScrollViewDelegate {
public:
    void scrollViewDidScroll(ScrollView* view) override { notice(view, HandlerType::SCROLLVIEW_SCROLL); }
    void scrollViewDidZoom(ScrollView* view) override { notice(view, HandlerType::SCROLLVIEW_ZOOM); }

private:
    // A plain scroll view's handler gets one empty string, not the view.
    static void notice(ScrollView* view, HandlerType kind) {
        // A null view is treated like a view without a handler: the event is dropped.
        const int handler = view ? lua_engine_extension_viewHandler(view, kind) : 0;
        if (!handler)
            return;
        engine::CommonEventData data(handler, "");
        engine::ScriptEvent event(engine::SCRIPT_EVENT_COMMON, &data);
        LuaEngine::getInstance()->sendEvent(&event);
    }
};

} // namespace

int lua_manual_extension_ScrollView_setDelegate(lua_State* L) {
    auto* view = checkSelf<ScrollView>(L, 1, "cc.ScrollView:setDelegate");
    const int argc = manual_argc(L);
    if (argc != 0)
        return luaL_error(L, "'setDelegate' function of ScrollView wrong number of arguments: %d, was expecting %d\n",
                          argc, 0);
    auto* delegate = new LuaScrollViewDelegate();
    // The user object reference keeps the delegate alive, so the release below must come after it.
    // Any earlier user object is replaced.
    view->setUserObject(delegate);
    view->setDelegate(delegate, delegate);
    delegate->release();
    return 0;
}

// The shared template does the work; it fills the format with the label, the actual count and the
// expected 2.
int lua_manual_extension_ScrollView_registerScriptHandler(lua_State* L) {
    return lua_engine_extension_registerViewHandler<ScrollView>(
        L, "cc.ScrollView:registerScriptHandler",
        "%s function of ScrollView has wrong number of arguments: %d, was expecting %d\n");
}

// Takes only the event type; the function itself is not needed to remove it.
int lua_manual_extension_ScrollView_unregisterScriptHandler(lua_State* L) {
    return lua_engine_extension_unregisterViewHandler<ScrollView>(
        L, "cc.ScrollView:unregisterScriptHandler",
        "%s function of ScrollView  has wrong number of arguments: %d, was expecting %d\n");
}
