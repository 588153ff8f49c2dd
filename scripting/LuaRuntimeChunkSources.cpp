// The sources of the host's own Lua chunks: the one truth both for the
// bytecode compiled from them at build time and for the fallback that
// compiles them at run time. No Lua here: the build-time compiler links it.
#include "scripting/LuaRuntimeChunkSources.h"

#include <cstring>

namespace {

// One step of the walk up the class chain: the raw member, else a getter.
// The steps are unrolled because LuaJIT does not compile an inner loop into
// the trace of the calling script; chains deeper than the unrolled steps
// finish in a loop.
std::string classIndexWalkStep(const char* getterCall) {
    return std::string(R"lua(
        if mt == nil then return nil end
        value = rawget(mt, key)
        if value ~= nil then return value end
        getters = rawget(mt, ".get")
        if getters then
            local getter = rawget(getters, key)
            if type(getter) == "function" then return (getter()lua") +
           getterCall + R"lua()) end
        end
        mt = getmetatable(mt))lua";
}

std::string classIndexWalk(const char* getterCall) {
    constexpr int unrolledSteps = 12;
    std::string code;
    for (int i = 0; i < unrolledSteps; ++i)
        code += classIndexWalkStep(getterCall);
    code += "\n        while true do" + classIndexWalkStep(getterCall) + "\n        end";
    return code;
}

// Member reads: on an object, its peer first, then the chain of class
// metatables (numeric keys only from the peer); on a class table, the chain,
// getters called without arguments. Raw reads only, apart from the peer's own.
// Metatables are read with debug.getmetatable when there is one: LuaJIT
// compiles it into a plain load, where getmetatable also looks up
// "__metatable" in every metatable it passes.
// The chunk returns the index event and the replacement of debug.setfenv
// (nil without the debug library): a script may give a box its peer that
// way too, so the mirror the event reads follows every environment change.
std::string classIndexSource() {
    return R"lua(
local peers, registry = ...
local rawget, type = rawget, type
local getmetatable = debug and debug.getmetatable or getmetatable
local setfenv = debug and debug.setfenv
local peerSetter = setfenv and function(object, env)
    if type(object) ~= "userdata" or type(env) ~= "table" then
        return setfenv(object, env) -- a tail call: its messages name the caller's line
    end
    setfenv(object, env)
    if env == registry then env = nil end -- the registry stands for no peer
    peers[object] = env
    return object
end
local index = function(object, key)
    local kind = type(object)
    local mt, value, getters
    if kind == "userdata" then
        local peer = rawget(peers, object)
        if peer ~= nil then
            value = peer[key]
            if value ~= nil then return value end
        end
        if type(key) == "number" then return nil end
        mt = getmetatable(object))lua" +
           classIndexWalk("object, key") + R"lua(
    elseif kind == "table" then
        mt = getmetatable(object))lua" +
           classIndexWalk("") + R"lua(
    end
    return nil
end
return index, peerSetter
)lua";
}

// The stores of the events of the new class metatable mt, in the order
// they always had: its own comparison events first, then the shared ones
// (locals of the chunk).
std::string classEventStores() {
    return R"lua(
    mt.__lt = lt
    mt.__le = le
    mt.__eq = eq
    mt.__newindex = newindex
    mt.__add = add
    mt.__sub = sub
    mt.__mul = mul
    mt.__div = div
    mt.__call = call
    mt.__index = index
    mt.__gc = gc
)lua";
}

// Sets the events of a new class metatable (see tolua_open.cpp).
std::string classEventsSource() {
    return R"lua(
local newindex, add, sub, mul, div, call, index, gc = ...
return function(mt, lt, le, eq)
)lua" + classEventStores() +
           R"lua(
end
)lua";
}

// Declaring types and classes (see tolua_register.cpp).
std::string classDeclarationsSource() {
    return R"lua(
local registry, super, events, commonClass, recordKey = ...
local rawget, rawset, type, next = rawget, rawset, type, next
-- rawset and the debug library's metatable functions are C functions, where
-- a plain store is a bytecode and the plain metatable functions are built
-- in: stores go plain into the tables that have no metatable (the registry,
-- as luaL_newmetatable stores there, the super table, new tables, and
-- class metatables and module tables while they have none). Tables that
-- have one keep rawset and the debug library's functions, which ignore
-- "__metatable".
local setNewMetatable, plainGetmetatable = setmetatable, getmetatable
local getmetatable = debug and debug.getmetatable or getmetatable
local setmetatable = debug and debug.setmetatable or setmetatable
local newindex, add, sub, mul, div, call, index, gc = events.__newindex, events.__add, events.__sub,
    events.__mul, events.__div, events.__call, events.__index, events.__gc

-- The events of a class metatable. A new metatable is copied from the
-- constant table of its constructor in one step, the events replacing its
-- placeholders in place (inserting each into an empty table would cost a
-- search for a free slot), at the 16 slots a const twin's events, box
-- table, record and collector fill. A class with more members gets its
-- metatable from the caller, made at its size.
local function addEvents(mt, lt, le, eq)
    mt = mt or {__lt = false, __le = false, __eq = false, __newindex = false, __add = false, __sub = false,
        __mul = false, __div = false, __call = false, __index = false, __gc = false}
)lua" + classEventStores() +
           R"lua(
    return mt
end

-- luaL_newmetatable for a class, with its events; nil when name exists.
local function newClass(name, mt, lt, le, eq)
    if rawget(registry, name) ~= nil then return nil end
    mt = addEvents(mt, lt, le, eq)
    registry[name] = mt
    registry[mt] = name
    return mt
end

-- The super set set gets base = true and all of base's set. Returns base's
-- metatable.
local function joinSuper(set, base)
    local baseMt = rawget(registry, base)
    set[base] = true
    local baseSet = baseMt ~= nil and rawget(super, baseMt) or nil
    if baseSet then
        for key, value in next, baseSet do
            set[key] = value
        end
    end
    return baseMt
end

-- The super set of name's metatable (spare, a new table, when it has none
-- yet) joins base's. Returns both metatables.
local function addSuper(name, base, spare)
    local mt = rawget(registry, name)
    local set = rawget(super, mt)
    if type(set) ~= "table" then
        set = spare or {}
        super[mt] = set
    end
    return mt, joinSuper(set, base)
end

-- target[lname] = a new class table of the class metatable mt.
local function storeClassTable(target, lname, mt)
    local class = setNewMetatable({[".isclass"] = true}, mt)
    if plainGetmetatable(target) == nil then
        target[lname] = class
    else
        rawset(target, lname, class)
    end
end

-- Gives the metatable of name its parent (base's metatable, or the common
-- class) and the parent's box table, so one object has one box per class
-- tree, and its collector when it has one. A new metatable has no
-- metatable yet: plain stores into it are raw ones.
local function inherit(name, base, collector)
    local mt = rawget(registry, name)
    local fresh = plainGetmetatable(mt) == nil
    local parent
    if base ~= "" or fresh then -- a root class keeps an existing parent
        parent = rawget(registry, base ~= "" and base or commonClass)
        local boxes = rawget(parent, "tolua_ubox")
        if boxes == nil then -- first class of a tree: a new weak-valued box table
            boxes = setNewMetatable({}, {__mode = "v"})
        end
        if fresh then
            mt.tolua_ubox = boxes
        else
            rawset(mt, "tolua_ubox", boxes)
        end
    end
    if collector then
        if fresh then
            mt[".collector"] = collector
        else
            rawset(mt, ".collector", collector)
        end
    end
    if parent ~= nil then
        if fresh then
            setNewMetatable(mt, parent)
        else
            setmetatable(mt, parent)
        end
    end
end

-- The metatables of "const " .. name and name (mt: the class's own, nil
-- for one at the twin's size), stopping at the first that exists, with
-- their records crecord and record; with both, name counts as its twin.
local function declareType(ctype, name, clt, cle, ceq, mt, lt, le, eq, spare, crecord, record)
    local cmt = newClass(ctype, nil, clt, cle, ceq)
    if not cmt then return end
    mt = newClass(name, mt, lt, le, eq)
    if mt then addSuper(name, ctype, spare) end
    cmt[recordKey] = crecord -- new tables, no metatable yet
    if mt then mt[recordKey] = record end
end

-- The class name (and its twin) under base, and its class table target[lname].
-- Returns what takes the bases' records: the twin's metatable, its record
-- and its base's record, then the same for the class.
local function declareClass(target, lname, name, ctype, base, cbase, spare, collector, ccollector)
    inherit(name, base, collector)
    inherit(ctype, name, ccollector)
    local cmt, cbaseMt = addSuper(ctype, cbase, spare)
    local mt, baseMt = addSuper(name, base)
    storeClassTable(target, lname, mt)
    return cmt, rawget(cmt, recordKey), cbaseMt and rawget(cbaseMt, recordKey),
        mt, rawget(mt, recordKey), baseMt and rawget(baseMt, recordKey)
end

-- A type and its class in one call (what generated registrars do). When
-- both metatables are new, the steps of declareType and declareClass run
-- in their order without the look-ups of what is at hand.
local function declareTypeAndClass(target, lname, name, ctype, base, cbase, clt, cle, ceq, mt, lt, le, eq, spare,
                                   crecord, record, cspare, collector, ccollector)
    if rawget(registry, ctype) ~= nil or rawget(registry, name) ~= nil then
        declareType(ctype, name, clt, cle, ceq, mt, lt, le, eq, spare, crecord, record)
        return declareClass(target, lname, name, ctype, base, cbase, cspare, collector, ccollector)
    end
    local cmt = addEvents(nil, clt, cle, ceq)
    registry[ctype] = cmt
    registry[cmt] = ctype
    mt = addEvents(mt, lt, le, eq)
    registry[name] = mt
    registry[mt] = name
    super[mt] = spare
    spare[ctype] = true
    cmt[recordKey] = crecord
    mt[recordKey] = record

    local parent = rawget(registry, base ~= "" and base or commonClass)
    local boxes = rawget(parent, "tolua_ubox")
    if boxes == nil then -- first class of a tree: a new weak-valued box table
        boxes = setNewMetatable({}, {__mode = "v"})
    end
    mt.tolua_ubox = boxes
    if collector then mt[".collector"] = collector end
    setNewMetatable(mt, parent)
    cmt.tolua_ubox = boxes
    if ccollector then cmt[".collector"] = ccollector end
    setNewMetatable(cmt, mt)

    super[cmt] = cspare
    local cbaseMt = joinSuper(cspare, cbase)
    local baseMt = joinSuper(spare, base)
    storeClassTable(target, lname, mt)
    return cmt, crecord, cbaseMt and rawget(cbaseMt, recordKey), mt, record, baseMt and rawget(baseMt, recordKey)
end

return declareType, declareClass, declareTypeAndClass
)lua";
}

// The tail call replaces this function's frame with the handler's.
std::string errorHandlerCallerSource() {
    return "local pick = ... return function(message) return pick()(message) end";
}

} // namespace

const LuaRuntimeChunkSource kLuaRuntimeChunkSources[] = {
    {"=tolua_class_index", classIndexSource},
    {"=tolua_class_events", classEventsSource},
    {"=tolua_declarations", classDeclarationsSource},
    {"=error handler caller", errorHandlerCallerSource},
};
const std::size_t kLuaRuntimeChunkSourceCount = sizeof kLuaRuntimeChunkSources / sizeof kLuaRuntimeChunkSources[0];

std::string lua_runtime_chunk_source(const char* chunkName) {
    for (const LuaRuntimeChunkSource& chunk : kLuaRuntimeChunkSources)
        if (std::strcmp(chunk.name, chunkName) == 0)
            return chunk.source();
    return {};
}
