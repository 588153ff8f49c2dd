#!/usr/bin/env python3
"""Checks the include rules between the layers (docs/architecture.md):

  engine/     the standard library and real libraries only (no Lua, no script host)
  scripting/  engine/
  bindings/   engine/, scripting/ and the generated binding headers
  extras/     engine/ and scripting/
  shell/      everything

Every "..." include of a layer's sources must start with a folder the layer
may use (its own included). Prints each breach and exits 1; prints a count
and exits 0 when there is none.

Usage: check_layers.py [repository root] | --self-test
"""
import os
import re
import sys

ALLOWED = {
    "engine": {"engine"},
    "scripting": {"engine", "scripting"},
    "bindings": {"engine", "scripting", "bindings"},
    "extras": {"engine", "scripting", "extras"},
    "shell": {"engine", "scripting", "bindings", "extras", "shell"},
}
# Headers the generator writes into the build folder, included by bare name.
GENERATED = re.compile(r"lua_engine_\w+_(auto|classes)\.h$")
# The Lua headers belong to the script host: the engine never sees them.
LUA_HEADERS = {"lua.hpp", "lua.h", "lauxlib.h", "lualib.h", "luajit.h", "tolua++.h"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
SOURCES = (".c", ".cpp", ".h", ".hpp")


def breaches(root):
    found = []
    checked = 0
    for layer, allowed in ALLOWED.items():
        for folder, _, files in os.walk(os.path.join(root, layer)):
            for name in sorted(files):
                if not name.endswith(SOURCES):
                    continue
                path = os.path.join(folder, name)
                checked += 1
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        kind, target = m.groups()
                        where = "%s:%d" % (os.path.relpath(path, root), number)
                        if kind == "<":
                            if layer == "engine" and target in LUA_HEADERS:
                                found.append("%s: the engine includes the script host's <%s>" % (where, target))
                            continue
                        if "/" not in target:
                            if layer in ("bindings", "shell") and GENERATED.search(target):
                                continue
                            found.append('%s: "%s" is not a path from the repository root' % (where, target))
                            continue
                        top = target.split("/", 1)[0]
                        if top not in allowed:
                            found.append('%s: %s/ may not include "%s" (allowed: %s)'
                                         % (where, layer, target, ", ".join(sorted(allowed))))
    return found, checked


def self_test():
    """The checker on a small tree: one allowed include per rule, one breach of each kind."""
    import tempfile
    cases = {
        "engine/a.cpp": ['#include "engine/b.h"', "#include <vector>"],
        "engine/bad.cpp": ['#include "scripting/LuaStack.h"', "#include <lua.hpp>"],
        "scripting/a.cpp": ['#include "engine/b.h"'],
        "scripting/bad.cpp": ['#include "bindings/x.h"'],
        "bindings/a.cpp": ['#include "lua_engine_cc_auto.h"', '#include "scripting/s.h"'],
        "extras/bad.cpp": ['#include "bindings/x.h"', '#include "local.h"'],
        "shell/a.cpp": ['#include "extras/e.h"', '#include "bindings/b.h"'],
    }
    with tempfile.TemporaryDirectory() as root:
        for path, lines in cases.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write("\n".join(lines) + "\n")
        found, checked = breaches(root)
    expected = ["engine/bad.cpp:1", "engine/bad.cpp:2", "extras/bad.cpp:1", "extras/bad.cpp:2", "scripting/bad.cpp:1"]
    got = sorted(line.split(": ", 1)[0] for line in found)
    if got != expected or checked != len(cases):
        print("self-test failed: breaches %s, expected %s" % (got, expected))
        return 1
    return 0


def main(argv):
    if len(argv) > 1 and argv[1] == "--self-test":
        return self_test()
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    found, checked = breaches(root)
    for line in found:
        print(line)
    if found:
        print("%d include(s) break the layer rules" % len(found))
        return 1
    print("%d files follow the layer rules" % checked)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
