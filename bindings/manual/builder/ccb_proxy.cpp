// cc.CCBProxy: reading builder files with an owner, node type names, and
// script functions tied to loaded menu items and controls.

#include <cmath>
#include <string>

#include "bindings/manual/builder/ccb_proxy_native.h"
#include "bindings/manual/builder/module.h"
#include "bindings/manual/builder/object_argument.h"
#include "bindings/manual/manual_support.h"
#include "engine/builder/CCBReader.h"
#include "scripting/tolua/type_maps.h"

namespace {

using engine::builder::CCBReader;

// The two blanks after CCBProxy are part of the message text, unlike the otherwise equal message
// in CCBProxy_create.
constexpr const char* kProxyTwoBlankFormat =
    "%s function of CCBProxy  has wrong number of arguments: %d, was expecting %d\n";
constexpr const char* kProxyLeadingBlankFormat = " %s has wrong number of arguments: %d, was expecting %d\n";

int CCBProxy_create(lua_State* L) {
    const int argc = manual_argc(L);
    if (argc != 0)
        return luaL_error(L, "%s function of CCBProxy has wrong number of arguments: %d, was expecting %d\n",
                          "cc.CCBProxy:create", argc, 0);
    object_to_luaval<CCBProxy>(L, "cc.CCBProxy", CCBProxy::create());
    return 1;
}

int CCBProxy_createCCBReader(lua_State* L) {
    auto* proxy = tolua_checkself<CCBProxy>(L, "cc.CCBProxy", "cc.CCBProxy:createCCBReader");
    const int argc = manual_argc(L);
    if (argc != 0)
        return luaL_error(L, kProxyTwoBlankFormat, "cc.CCBProxy:createCCBReader", argc, 0);
    object_to_luaval<CCBReader>(L, "cc.CCBReader", proxy->createCCBReader());
    return 1;
}

// The owner flag is optional: with two arguments the proxy becomes the owner.
int CCBProxy_readCCBFromFile(lua_State* L) {
    constexpr const char* label = "cc.CCBReader:readCCBFromFile";
    auto* proxy = tolua_checkself<CCBProxy>(L, "cc.CCBProxy", "cc.CCBProxy:readCCBFromFile");
    const int argc = manual_argc(L);
    if (argc != 2 && argc != 3)
        return luaL_error(L, kProxyTwoBlankFormat, label, argc, 2);
    // A path that is not a string becomes null here and an empty string at the call, as
    // std::string cannot be built from null. The proxy answers an empty path with a null node.
    const char* path = lua_isstring(L, 2) ? lua_tostring(L, 2) : nullptr;
    auto* reader = builder_object_argument<CCBReader>(L, 3, "cc.CCBReader", "cc.CCBProxy:readCCBFromFile");
    // The count decides, so an explicit nil as third argument means false, while leaving it out
    // means true. By Lua's rules only nil and false are false; 0 counts as true.
    const bool setOwner = argc == 3 ? lua_toboolean(L, 4) != 0 : true;
    object_to_luaval<engine::Node>(L, "cc.Node", proxy->readCCBFromFile(path ? path : "", reader, setOwner));
    return 1;
}

int CCBProxy_getNodeTypeName(lua_State* L) {
    constexpr const char* label = "cc.CCBProxy:getNodeTypeName";
    auto* proxy = tolua_checkself<CCBProxy>(L, "cc.CCBProxy", label);
    const int argc = manual_argc(L);
    if (argc != 1)
        return luaL_error(L, kProxyLeadingBlankFormat, label, argc, 1);
    const char* name = proxy->getNodeTypeName(builder_object_argument<engine::Ref>(L, 2, "cc.Ref", label));
    // Null comes back only for a null object and becomes nil in the script; an object of an
    // unlisted class gives a string.
    if (name)
        tolua_pushstring(L, name);
    else
        lua_pushnil(L);
    return 1;
}

// The mask truncated toward zero; a value out of range has no bits.
int builderEventMask(lua_State* L, int index) {
    // An absent or nil mask selects bit 0 alone.
    if (lua_isnoneornil(L, index))
        return 1;
    const double mask = tolua_tonumber(L, index, 1);
    // The range test comes before the cast because converting NaN or an oversized double to int is
    // undefined in C++. So 2.9 gives 2, which is bit 1, and 1e10 gives 0.
    return std::isfinite(mask) && std::fabs(mask) < 2147483647.0 ? static_cast<int>(mask) : 0;
}

int CCBProxy_setCallback(lua_State* L) {
    constexpr const char* label = "cc.CCBProxy:setCallback";
    auto* proxy = tolua_checkself<CCBProxy>(L, "cc.CCBProxy", label);
    const int argc = manual_argc(L);
    if (argc != 2 && argc != 3)
        return luaL_error(L, kProxyLeadingBlankFormat, label, argc, 2);
    auto* node = builder_object_argument<engine::Node>(L, 2, "cc.Node", label);
    // Turns the Lua function into an integer id that native code can hold; 0 means there is none
    // to release. Once filed, the id belongs to the handler manager. If the proxy refuses it, for
    // a node that is neither menu item nor control, say, it is released here.
    const int handler = toluafix_ref_function(L, 3, 0);
    // An id filed nowhere would never be freed.
    if (!proxy->setCallback(node, handler, builderEventMask(L, 4)) && handler)
        toluafix_remove_function_by_refid(L, handler);
    return 0;
}

} // namespace

int lua_engine_builder_registerClass_CCBProxy(lua_State* L) {
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");
    static const luaL_Reg functions[] = {
        {"create", CCBProxy_create},
        {"createCCBReader", CCBProxy_createCCBReader},
        {"readCCBFromFile", CCBProxy_readCCBFromFile},
        {"getNodeTypeName", CCBProxy_getNodeTypeName},
        {"setCallback", CCBProxy_setCallback},
        {nullptr, nullptr},
    };
    // The type name argument is null here, so the C++ type is tied to its script class through
    // g_luaType below.
    tolua_registerclass(L, "CCBProxy", "cc.CCBProxy", "cc.Layer", nullptr, -1, functions, nullptr);
    tolua_endmodule(L);
    g_luaType[typeid(CCBProxy).name()] = "cc.CCBProxy";
    return 1;
}
