// The replacement of tolua.cast that also takes old class names ("CCSprite"
// for "Sprite", short names through the type map). It keeps the cast's job,
// re-typing an object's box, but refuses a type the object is not: a box
// typed wrongly would hand a foreign object to every binding of that class.

#include <cstring>
#include <string>
#include <typeinfo>

#include "bindings/ModuleRegistrars.h"
#include "bindings/manual/deprecated/support.h"
#include "engine/base/Ref.h"
#include "engine/legacy/Array.h"
#include "engine/legacy/String.h"
#include "scripting/conversions/LuaObjectConversions.h"
#include "scripting/tolua/type_maps.h"

namespace {

// Names with "CC" in front that are not old names of a class without it.
constexpr const char* kNotOldNames[] = {"CCBAnimationManager", "CCString", "CCPoint", "CCRect", "CCSize", "CCArray"};

bool isOldName(const char* name) {
    if (std::strncmp(name, "CC", 2) != 0)
        return false;
    for (const char* excluded : kNotOldNames)
        if (std::strstr(name, excluded))
            return false;
    return true;
}

// Whether class `type` is `target` or derives from it; false when either is not registered.
bool classCountsAs(lua_State* L, const char* type, const char* target) {
    luaL_getmetatable(L, type);
    luaL_getmetatable(L, target);
    const int top = lua_gettop(L);
    const bool counts = lua_istable(L, top - 1) && lua_istable(L, top) && tolua_fast_isa(L, top - 1, top, 0);
    lua_pop(L, 2);
    return counts;
}

// The registered class of the box in slot 1 ("" when it has none).
std::string boxClass(lua_State* L) {
    std::string name;
    if (lua_getmetatable(L, 1)) {
        lua_rawget(L, LUA_REGISTRYINDEX);
        if (lua_isstring(L, -1))
            name = lua_tostring(L, -1);
        lua_pop(L, 1);
    }
    return name;
}

// The script class of an engine object's run-time class, for the old
// containers too (they write no type-map entry); null when none is known.
const char* runTimeClass(engine::Ref* object) {
    const std::type_info& type = typeid(*object);
    if (type == typeid(engine::__String))
        return "CCString";
    if (type == typeid(engine::__Array))
        return "CCArray";
    return registeredLuaTypeName(type);
}

// Whether the object boxed in slot 1 may be seen as target: an engine
// object by its run-time class (any engine object as cc.Ref); any other
// box by its own class.
bool mayBeSeenAs(lua_State* L, void* pointer, const char* target) {
    const std::string current = boxClass(L);
    if (current.empty())
        return false;
    const bool engineObject =
        classCountsAs(L, current.c_str(), "cc.Ref") || classCountsAs(L, current.c_str(), "CCArray");
    if (!engineObject)
        return classCountsAs(L, current.c_str(), target);
    if (classCountsAs(L, "cc.Ref", target))
        return true;
    const char* runTime = runTimeClass(static_cast<engine::Ref*>(pointer));
    return classCountsAs(L, runTime ? runTime : current.c_str(), target);
}

// Pushes the object of slot 1 as target: nil without an object or for a
// type that no class has; a script error for a type the object is not.
int castTo(lua_State* L, void* pointer, const char* target) {
    if (!pointer || !target || !*target) {
        lua_pushnil(L);
        return 1;
    }
    luaL_getmetatable(L, target);
    const bool registered = lua_istable(L, -1);
    lua_pop(L, 1);
    if (!registered) {
        lua_pushnil(L);
        return 1;
    }
    if (!mayBeSeenAs(L, pointer, target))
        return luaL_error(L, "tolua.cast: a '%s' object cannot be cast to '%s'", tolua_typename(L, 1), target);
    tolua_pushusertype(L, pointer, target);
    return 1;
}

int cast(lua_State* L) {
    if (lua_islightuserdata(L, 1))
        return luaL_error(L, "tolua.cast: a light userdata cannot be cast");
    const char* name = tolua_tostring(L, 2, nullptr);
    if (!name || lua_gettop(L) < 1) {
        lua_pushnil(L);
        return 1;
    }
    void* pointer = tolua_tousertype(L, 1, nullptr);
    if (isOldName(name)) {
        const std::string rest(name + 2);
        return castTo(L, pointer, rest.c_str());
    }
    auto mapped = g_typeCast.find(name);
    const std::string target = mapped != g_typeCast.end() ? mapped->second : std::string(name);
    return castTo(L, pointer, target.c_str());
}

} // namespace

// The old registrar also carried additions for Animation, Sequence, Menu and
// LayerMultiplex that looked their classes up under bare names, found
// nothing and installed nothing; they stay out, so those classes are unchanged.
int lua_engine_deprecated_registerManual(lua_State* L) {
    if (!L)
        return 0;
    lua_getglobal(L, "_G");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "tolua");
        if (lua_istable(L, -1)) {
            lua_pushcfunction(L, cast);
            lua_setfield(L, -2, "cast");
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return 0;
}
