#pragma once
// What the generated registrars of a module bind, class by class: the script
// names built now and those whose bindings are still to come. Tests compare
// it with the committed list of script functions and with the live classes.

#include <vector>

struct BindingClassEntry {
    const char* scriptClass;            // "cc.Node"
    const char* base;                   // "cc.Ref", or "" for none
    std::vector<const char*> built;     // registered by the class registrar
    std::vector<const char*> pending;   // named by the class, not bound yet
};

const std::vector<BindingClassEntry>& lua_engine_cc_manifest();
