/*
 * Joins the two lists once, on the first call, and hands later callers a reference to that object.
 */
#include "shell/ScriptModules.h"

#include "bindings/BindingModules.h"

const ScriptModules& programScriptModules() {
    static const ScriptModules modules = [] {
        ScriptModules all = bindingScriptModules();
        const LuaModuleList& extras = extrasOpeners();
        all.openers.insert(all.openers.end(), extras.begin(), extras.end());
        return all;
    }();
    return modules;
}
