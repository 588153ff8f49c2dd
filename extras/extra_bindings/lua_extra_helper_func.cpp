// cc.HelperFunc: whole-file reads through the engine's file layer.

#include <cstdlib>
#include <string>

#include "engine/platform/FileUtils.h"
#include "extras/extra_bindings/lua_extra_args.h"
#include "extras/ExtrasRegistrars.h"
#include "scripting/tolua/tolua.h"
#include "scripting/tolua/type_maps.h"

namespace {

// The file's bytes as a string (binary-safe); nil for a missing or empty file.
int lua_engine_extra_HelperFunc_getFileData(lua_State* L) {
    // The path is copied out of the Lua string, so clearing the stack below cannot invalidate it.
    std::string path = engine::extra::lua_args::cStringAt(L, 2);
    ssize_t size = 0;
    // The buffer belongs to this function from here on, and size tells how much of it is file
    // content.
    unsigned char* data = engine::FileUtils::getInstance()->getFileData(path, "rb", &size);
    lua_settop(L, 0);
    if (data && size > 0)
        lua_pushlstring(L, reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
    else
        lua_pushnil(L);
    // Released only after lua_pushlstring has made its own copy; free accepts the null of a failed
    // read.
    std::free(data);
    return 1;
}

} // namespace

int lua_engine_extra_registerClass_HelperFunc(lua_State* L) {
    tolua_open(L);
    tolua_usertype(L, "HelperFunc");
    g_typeCast["HelperFunc"] = "HelperFunc";
    tolua_module(L, "cc", 0);
    // The class table is created in the module that is open, so this has to precede
    // tolua_registerclass for scripts to find cc.HelperFunc.
    tolua_beginmodule(L, "cc");
    static const luaL_Reg functions[] = {
        {"getFileData", lua_engine_extra_HelperFunc_getFileData},
        {nullptr, nullptr},
    };
    tolua_registerclass(L, "HelperFunc", "HelperFunc", "", nullptr, -1, functions, nullptr);
    tolua_endmodule(L);
    return 1;
}
