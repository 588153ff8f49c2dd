#pragma once
// What the generated registrars of a module bind, class by class. Tests
// compare it with the committed list of script functions, which also names
// what no registrar binds yet, and with the live classes.

#include <utility>
#include <vector>

struct BindingClassEntry {
    const char* scriptClass;            // "cc.Node"
    const char* base;                   // "cc.Ref", or "" for none
    std::vector<const char*> built;     // registered by the class registrar
    std::vector<const char*> byHand;    // of built, the rows a hand-written function replaces ("extended_by")

    // Entries without replaced rows leave the last list out.
    BindingClassEntry(const char* scriptClass_, const char* base_, std::vector<const char*> built_,
                      std::vector<const char*> byHand_ = {})
        : scriptClass(scriptClass_), base(base_), built(std::move(built_)), byHand(std::move(byHand_)) {}
};

const std::vector<BindingClassEntry>& lua_engine_cc_manifest();
