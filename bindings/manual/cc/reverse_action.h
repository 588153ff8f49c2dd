#pragma once
// reverse() of the actions whose reverse the generated binding cannot push
// under its own class: the result goes under the script class given.

#include "bindings/generator/binding_support.h"
#include "bindings/manual/manual_objects.h"
#include "bindings/manual/manual_support.h"

template <class T>
int lua_engine_reverseAction(lua_State* L, const char* label, const char* resultClass) {
    auto* action = checkSelf<T>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 0)
        return binding_wrong_count(L, WrongCount::Method, label, argc, 0);
    manual_push_object(L, action->reverse(), resultClass);
    return 1;
}
