// cc.Application:isIOS64bit, always false on this host.

#include "bindings/generator/binding_support.h"
#include "bindings/manual/manual_support.h"
#include "engine/platform/Application.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"

int lua_manual_Application_isIOS64bit(lua_State* L) {
    constexpr const char* label = "cc.Application:isIOS64bit";
    // Called just for its check of self; the pointer is dropped because the answer needs nothing
    // from the object.
    checkSelf<engine::Application>(L, 1, label);
    const int argc = manual_argc(L);
    // Extra arguments are still refused, although they could not change the answer.
    if (argc != 0)
        return binding_wrong_count(L, WrongCount::Method, label, argc, 0);
    lua_pushboolean(L, 0);
    return 1;
}
