// cc.Texture2D:setTexParameters(minFilter, magFilter, wrapS, wrapT), the
// four GL parameters as separate numbers.

#include "bindings/manual/manual_support.h"
#include "engine/textures/Texture2D.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"

int lua_manual_Texture2D_setTexParameters(lua_State* L) {
    auto* texture = checkSelf<engine::Texture2D>(L, 1, "cc.Texture2D:setTexParameters");
    const int argc = manual_argc(L);
    if (argc != 4)
        return luaL_error(
            L, "'setTexParameters' function of Texture2D wrong number of arguments: %d, was expecting %d\n", argc, 4);
    // The step through long long matters because casting a negative double straight to unsigned is
    // undefined; this way -1 becomes 4294967295.
    auto readUnsigned = [L](int slot) {
        return static_cast<unsigned int>(static_cast<long long>(tolua_tonumber(L, slot, 0)));
    };
    // Braces evaluate from left to right and fill the members in declaration order, so slots 2 to
    // 5 must match the order of TexParams.
    engine::Texture2D::TexParams params{readUnsigned(2), readUnsigned(3), readUnsigned(4), readUnsigned(5)};
    texture->setTexParameters(params);
    return 0;
}
