#pragma once
// What the generated registrars of a module bind, class by class. Tests
// compare it with the committed list of script functions, which also names
// what no registrar binds yet, and with the live classes.

#include <utility>
#include <vector>

struct BindingClassEntry {
    const char* scriptClass;         // "cc.Node"
    const char* base;                // "cc.Ref", or "" for none
    std::vector<const char*> built;  // the class's rows: a generated function each
    std::vector<const char*> byHand; // of built, the rows a hand-written function takes the place of
    std::vector<const char*> added;  // hand-written functions the class adds beside its rows

    // Entries without hand-written functions leave the last two lists out.
    BindingClassEntry(const char* scriptClass_, const char* base_, std::vector<const char*> built_,
                      std::vector<const char*> byHand_ = {}, std::vector<const char*> added_ = {})
        : scriptClass(scriptClass_), base(base_), built(std::move(built_)), byHand(std::move(byHand_)),
          added(std::move(added_)) {}
};

const std::vector<BindingClassEntry>& lua_engine_cc_manifest();
