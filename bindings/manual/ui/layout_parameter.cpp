// ccui.LayoutParameter: its margin crosses as a table {left, top, right, bottom}.

#include "bindings/manual/manual_support.h"
#include "engine/ui/LayoutParameter.h"
#include "lua_engine_ui_auto.h"
#include "lua_engine_ui_classes.h"

namespace {

using engine::ui::LayoutParameter;
using engine::ui::Margin;

// The order is shared: setMargin's field pointers and getMargin's values are matched to these
// names by index, so a change here must be made in both.
constexpr const char* kSides[] = {"left", "top", "right", "bottom"};

} // namespace

// Replaces the whole margin: a side missing from the table becomes 0 and does not keep its earlier
// value. For example, {left = 5, top = "7"} sets left 5, top 7, right 0 and bottom 0, as
// lua_tonumber also converts numeric strings.
int lua_manual_ui_LayoutParameter_setMargin(lua_State* L) {
    if (!L)
        return 0;
    auto* parameter = checkSelf<LayoutParameter>(L, 1, "ccui.LayoutParameter:setMargin");
    const int argc = manual_argc(L);
    if (argc != 1)
        return luaL_error(
            L, "'setMargin' function of LayoutParameter has wrong number of arguments: %d, was expecting %d\n", argc,
            1);
    Margin margin;
    float* fields[] = {&margin.left, &margin.top, &margin.right, &margin.bottom};
    for (int i = 0; i < 4; ++i) {
        // Ordinary indexing: a string reads nil, a value that cannot be indexed raises.
        lua_pushstring(L, kSides[i]);
        // Replaces the pushed key with the value found, and honours an __index metamethod.
        lua_gettable(L, 2);
        *fields[i] = lua_isnil(L, -1) ? 0.0f : static_cast<float>(lua_tonumber(L, -1));
        // Drops the value so that each round starts at the same stack height.
        lua_pop(L, 1);
    }
    parameter->setMargin(margin);
    return 0;
}

int lua_manual_ui_LayoutParameter_getMargin(lua_State* L) {
    if (!L)
        return 0;
    auto* parameter = checkSelf<LayoutParameter>(L, 1, "ccui.LayoutParameter:getMargin");
    const int argc = manual_argc(L);
    if (argc != 0)
        return luaL_error(
            L, "'getMargin' function of LayoutParameter has wrong number of arguments: %d, was expecting %d\n", argc,
            0);
    const Margin margin = parameter->getMargin();
    const float values[] = {margin.left, margin.top, margin.right, margin.bottom};
    // Room for four named fields and no array part.
    lua_createtable(L, 0, 4);
    for (int i = 0; i < 4; ++i) {
        lua_pushstring(L, kSides[i]);
        lua_pushnumber(L, values[i]);
        // Key and value lie above the table, which puts it at -3; the call pops both and leaves
        // the table on top as the result.
        lua_rawset(L, -3);
    }
    return 1;
}
