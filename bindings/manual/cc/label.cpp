// cc.Label:createWithTTF in its two forms: (text, font file, size[,
// dimensions[, horizontal[, vertical alignment]]]) and (TTF configuration,
// text[, horizontal alignment[, maximum line width]]).

#include <cmath>

#include "bindings/generator/binding_support.h"
#include "bindings/manual/manual_objects.h"
#include "bindings/manual/manual_support.h"
#include "engine/label/Label.h"
#include "lua_engine_cc_auto.h"

namespace {

// Alignment numbers outside the enumeration read as its first value, so the
// engine never sees a value it has no case for.
engine::TextHAlignment horizontal(lua_Number value) {
    const int n = std::isfinite(value) ? static_cast<int>(std::trunc(value)) : 0;
    return n >= 0 && n <= 2 ? static_cast<engine::TextHAlignment>(n) : engine::TextHAlignment::LEFT;
}

engine::TextVAlignment vertical(lua_Number value) {
    const int n = std::isfinite(value) ? static_cast<int>(std::trunc(value)) : 0;
    return n >= 0 && n <= 2 ? static_cast<engine::TextVAlignment>(n) : engine::TextVAlignment::TOP;
}

int truncated(lua_Number value) {
    return std::isfinite(value) && std::fabs(value) < 2e9 ? static_cast<int>(std::trunc(value)) : 0;
}

// (configuration, text[, horizontal alignment[, maximum line width]]).
int Label_createWithTTFConfig(lua_State* L) {
    constexpr const char* label = "cc.Label:createWithTTF";
    const int argc = manual_argc(L);
    if (argc < 2 || argc > 4)
        return binding_wrong_count(L, WrongCount::Static, label, argc, 2);
    engine::TTFConfig config;
    std::string text;
    if (!luaval_to_ttfconfig(L, 2, &config, label) || !luaval_to_std_string(L, 3, &text, label))
        return 0;
    const auto alignment = horizontal(argc >= 3 ? tolua_tonumber(L, 4, 1) : 1);
    const int maxLineWidth = argc >= 4 ? truncated(tolua_tonumber(L, 5, 0)) : 0;
    manual_push_object(L, engine::Label::createWithTTF(config, text, alignment, maxLineWidth), "cc.Label");
    return 1;
}

// Slot 1 is the class table cc.Label itself (not an instance, not another class).
bool isLabelClassTable(lua_State* L) {
    if (!lua_istable(L, 1) || !lua_getmetatable(L, 1))
        return false;
    luaL_getmetatable(L, "cc.Label");
    const bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same;
}

bool isTextForm(lua_State* L) {
    const int argc = manual_argc(L);
    if (!isLabelClassTable(L) || argc < 3 || argc > 6)
        return false;
    // Absent optional arguments may also be given as nil.
    return lua_type(L, 2) == LUA_TSTRING && lua_type(L, 3) == LUA_TSTRING && lua_type(L, 4) == LUA_TNUMBER &&
           (lua_istable(L, 5) || lua_isnoneornil(L, 5)) && (lua_type(L, 6) == LUA_TNUMBER || lua_isnoneornil(L, 6)) &&
           (lua_type(L, 7) == LUA_TNUMBER || lua_isnoneornil(L, 7));
}

} // namespace

// The text form when the arguments fit it, else the configuration form.
int lua_manual_Label_createWithTTF(lua_State* L) {
    if (!isTextForm(L))
        return Label_createWithTTFConfig(L);
    const std::string text = lua_tostring(L, 2);
    const std::string font = lua_tostring(L, 3);
    const float size = static_cast<float>(lua_tonumber(L, 4));
    engine::Size dimensions;
    if (lua_istable(L, 5))
        luaval_to_size(L, 5, &dimensions, "cc.Label:createWithTTF");
    const auto h = horizontal(tolua_tonumber(L, 6, 0));
    const auto v = vertical(tolua_tonumber(L, 7, 0));
    manual_push_object(L, engine::Label::createWithTTF(text, font, size, dimensions, h, v), "cc.Label");
    return 1;
}
