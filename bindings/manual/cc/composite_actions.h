#pragma once
// The constructor of the actions made of other actions (cc.Sequence,
// cc.Spawn): (actions...) or ({actions}); nils and non-objects are skipped,
// objects of other classes refused.

#include "bindings/manual/manual_objects.h"
#include "bindings/manual/manual_support.h"
#include "engine/actions/ActionInterval.h"

template <class T>
int lua_engine_createCompositeAction(lua_State* L, const char* label, const char* scriptClass) {
    const int argc = manual_argc(L);
    if (argc < 1)
        return manual_wrong_count(L, label, argc, 1);
    engine::Vector<engine::FiniteTimeAction*> actions;
    if (argc == 1 && lua_istable(L, 2))
        manual_collect_table_objects(L, 2, "cc.FiniteTimeAction", label, &actions);
    else
        manual_collect_objects(L, 2, argc + 1, "cc.FiniteTimeAction", label, &actions);
    manual_push_object(L, T::create(actions), scriptClass);
    return 1;
}
