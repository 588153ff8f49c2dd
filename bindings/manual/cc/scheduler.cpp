// The scheduler's script entries: a script function called every interval.

#include "bindings/manual/manual_support.h"
#include "engine/base/Scheduler.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"

// The scheduler receives the function only as an integer reference. The number returned is the
// entry id, which the script must keep to stop the calls through unscheduleScriptEntry.
int lua_manual_Scheduler_scheduleScriptFunc(lua_State* L) {
    constexpr const char* label = "cc.Scheduler:scheduleScriptFunc";
    auto* scheduler = checkSelf<engine::Scheduler>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 3)
        return manual_wrong_count(L, label, argc, 3);
    // Taken after the count check, so a call refused for its count creates no reference.
    const int handler = toluafix_ref_function(L, 2, 0);
    const auto interval = static_cast<float>(tolua_tonumber(L, 3, 0));
    const bool paused = tolua_toboolean(L, 4, 0) != 0;
    const unsigned int entry = scheduler->scheduleScriptFunc(static_cast<unsigned int>(handler), interval, paused);
    tolua_pushnumber(L, static_cast<lua_Number>(entry));
    return 1;
}

namespace {

// Entry ids are positive 32-bit numbers; anything else names no entry.
unsigned int toEntryId(lua_Number number) {
    // The negated range test also catches NaN, which fails both comparisons, and keeps the cast
    // within its defined range: 7.9 gives 7, while -1 and 4294967296 give 0.
    if (!(number >= 0 && number <= 4294967295.0))
        return 0;
    return static_cast<unsigned int>(number);
}

} // namespace

int lua_manual_Scheduler_unscheduleScriptEntry(lua_State* L) {
    constexpr const char* label = "cc.Scheduler:unscheduleScriptEntry";
    auto* scheduler = checkSelf<engine::Scheduler>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, label, argc, 1);
    scheduler->unscheduleScriptEntry(toEntryId(tolua_tonumber(L, 2, 0)));
    return 0;
}
