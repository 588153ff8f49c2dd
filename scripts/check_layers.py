#!/usr/bin/env python3
"""Checks the include rules between the layers (docs/architecture.md):

  engine/     the standard library and real libraries only (no Lua, no script host)
  scripting/  engine/
  bindings/   engine/, scripting/ and the generated binding headers
  extras/     engine/ and scripting/
  shell/      everything

Every "..." include of a layer's sources must start with a folder the layer
may use (its own included). Inside engine/, the families keep an order
(ENGINE_ORDER, bottom first): a family includes only itself and the families
below it. The upward includes that are still there are listed, one
"file include" pair a line, in scripts/engine_upward_includes.txt; the list
may only shrink: a new upward include is a breach, and so is a listed one that
is gone. Prints each breach and exits 1; prints a count and exits 0 when there
is none.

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
# The engine's families, bottom first (docs/architecture.md, "The engine's order").
ENGINE_ORDER = [
    "math", "base", "events", "renderer", "platform", "legacy", "audio", "network", "textures", "2d", "sprites",
    "actions", "particles", "label", "menus", "tilemaps", "drawing", "grids", "skeleton", "transitions", "3d",
    "physics", "ui", "extension", "builder", "studio", "director",
]
UPWARD_INCLUDES = os.path.join("scripts", "engine_upward_includes.txt")


def engine_family(path):
    """The family of a path "engine/<family>/...", or None for a file of engine/ itself."""
    parts = path.split("/")
    return parts[1] if len(parts) > 2 and parts[0] == "engine" else None


def read_upward_includes(root):
    """The listed upward includes: {(file, include): line number}."""
    listed = {}
    path = os.path.join(root, UPWARD_INCLUDES)
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                words = line.split("#", 1)[0].split()
                if len(words) == 2:
                    listed[(words[0], words[1])] = number
    return listed


def order_breach(where, source, target, listed, seen):
    """The breach of the engine's order by source including target, or None."""
    rank = {family: index for index, family in enumerate(ENGINE_ORDER)}
    for family in (engine_family(source), engine_family(target)):
        if family is not None and family not in rank:
            return "%s: engine/%s/ has no place in the engine's order (ENGINE_ORDER)" % (where, family)
    low, high = engine_family(source), engine_family(target)
    if low is None or high is None or rank[high] <= rank[low]:
        return None
    if (source, target) in listed:
        seen.add((source, target))
        return None
    return '%s: engine/%s/ may not include "%s" from a family above it (%s)' % (where, low, target, high)


def breaches(root):
    found = []
    checked = 0
    listed = read_upward_includes(root)
    seen = set()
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
                        elif layer == "engine":
                            source = os.path.relpath(path, root).replace(os.sep, "/")
                            breach = order_breach(where, source, target, listed, seen)
                            if breach:
                                found.append(breach)
    for (source, target), number in sorted(listed.items(), key=lambda item: item[1]):
        if (source, target) not in seen:
            found.append("%s:%d: %s no longer includes %s upward: drop the line"
                         % (UPWARD_INCLUDES, number, source, target))
    return found, checked


def self_test():
    """The checker on a small tree: one allowed include per rule, one breach of each kind."""
    import tempfile
    cases = {
        "engine/a.cpp": ['#include "engine/b.h"', "#include <vector>"],
        "engine/bad.cpp": ['#include "scripting/LuaStack.h"', "#include <lua.hpp>"],
        "engine/2d/Node.cpp": ['#include "engine/base/Ref.h"', '#include "engine/3d/Camera.h"'],
        "engine/base/low.cpp": ['#include "engine/math/Vec2.h"', '#include "engine/2d/Node.h"'],
        "engine/nowhere/x.cpp": ['#include "engine/base/Ref.h"'],
        "engine/director/Director.cpp": ['#include "engine/studio/Armature.h"'],
        "scripting/a.cpp": ['#include "engine/b.h"'],
        "scripting/bad.cpp": ['#include "bindings/x.h"'],
        "bindings/a.cpp": ['#include "lua_engine_cc_auto.h"', '#include "scripting/s.h"'],
        "extras/bad.cpp": ['#include "bindings/x.h"', '#include "local.h"'],
        "shell/a.cpp": ['#include "extras/e.h"', '#include "bindings/b.h"'],
    }
    with tempfile.TemporaryDirectory() as root:
        listed = {UPWARD_INCLUDES: ["# file include", "engine/2d/Node.cpp engine/3d/Camera.h",
                                    "engine/2d/Gone.cpp engine/3d/Camera.h"]}
        for path, lines in list(cases.items()) + list(listed.items()):
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write("\n".join(lines) + "\n")
        found, checked = breaches(root)
    expected = ["engine/bad.cpp:1", "engine/bad.cpp:2", "engine/base/low.cpp:2", "engine/nowhere/x.cpp:1",
                "extras/bad.cpp:1", "extras/bad.cpp:2", "scripting/bad.cpp:1", UPWARD_INCLUDES + ":3"]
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
