// cc.Control's script handlers of control events: one function tied to bits of an event
// mask, stored in the handler registry under the control with kind 7 + bit.

#include <cmath>

#include "bindings/manual/manual_support.h"
#include "engine/extension/Control.h"
#include "lua_engine_extension_auto.h"
#include "lua_engine_extension_classes.h"
#include "scripting/ScriptHandlerMgr.h"

namespace {

using engine::extension::Control;
using HandlerType = ScriptHandlerMgr::HandlerType;

// The mask argument truncated toward zero; anything out of range reads as no bits.
int maskAt(lua_State* L, int index) {
    const double mask = tolua_tonumber(L, index, 0);
    return std::isfinite(mask) && std::fabs(mask) < 2147483647.0 ? static_cast<int>(mask) : 0;
}

HandlerType kindOfBit(int bit) {
    return static_cast<HandlerType>(static_cast<int>(HandlerType::CONTROL_EVENT_0) + bit);
}

} // namespace

int lua_manual_extension_Control_registerControlEventHandler(lua_State* L) {
    auto* control = checkSelf<Control>(L, 1, "cc.Control:registerControlEventHandler");
    const int argc = manual_argc(L);
    if (argc != 2)
        return luaL_error(L, "%s function of Control has wrong number of arguments: %d, was expecting %d\n",
                          "cc.Control:registerControlEventHandler", argc, 2);
    // One handler id for every bit: removing one kind later frees it for all.
    const int handler = toluafix_ref_function(L, 2, 0);
    const int mask = maskAt(L, 3);
    for (int bit = 0; bit < Control::kEventBits; ++bit)
        if (mask & (1 << bit))
            ScriptHandlerMgr::getInstance()->addObjectHandler(control, handler, kindOfBit(bit));
    return 0;
}

int lua_manual_extension_Control_unregisterControlEventHandler(lua_State* L) {
    auto* control = checkSelf<Control>(L, 1, "cc.Control:unregisterControlEventHandler");
    const int argc = manual_argc(L);
    if (argc != 1)
        return luaL_error(L, "%s function of Control  has wrong number of arguments: %d, was expecting %d\n",
                          "cc.Control:unregisterControlEventHandler", argc, 1);
    // Only the lowest set bit's kind goes.
    const int mask = maskAt(L, 2);
    for (int bit = 0; bit < Control::kEventBits; ++bit) {
        if (mask & (1 << bit)) {
            ScriptHandlerMgr::getInstance()->removeObjectHandler(control, kindOfBit(bit));
            break;
        }
    }
    return 0;
}
