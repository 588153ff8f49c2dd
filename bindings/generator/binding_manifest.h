#pragma once
// What the generated registrars of a module bind, class by class. Tests
// compare it with the committed list of script functions, which also names
// what no registrar binds yet, and with the live classes.

#include <vector>

struct BindingClassEntry {
    const char* scriptClass;            // "cc.Node"
    const char* base;                   // "cc.Ref", or "" for none
    std::vector<const char*> built;     // registered by the class registrar
};

const std::vector<BindingClassEntry>& lua_engine_cc_manifest();
