// The four cc.NVGDrawNode functions that take a Lua array of points, which
// the class's registrar lists with the others. A bad call leaves the node unchanged and
// raises nothing (scripts rely on that) but says why in one log line. Entries
// are read one at a time, so a huge count costs only as much as the array
// really holds.

#include <cmath>
#include <vector>

#include "engine/base/Log.h"
#include "extras/ExtrasRegistrars.h"
#include "extras/vector/NVGNode.h"
#include "scripting/conversions/LuaBasicConversions.h"
#include "scripting/tolua/checked_self.h"

using engine::Color4F;
using engine::Vec2;
using engine::extension::NVGDrawNode;

namespace {

bool refuse(const char* function, const char* reason) {
    engine::log("cc.NVGDrawNode:%s: %s; nothing changed", function, reason);
    return false;
}

// How the count argument is read: lua_tonumber truncated, or luaval_to_uint32.
enum class CountReader { Number, Uint32 };

struct PointCall {
    lua_State* L;
    const char* function;
    NVGDrawNode* node;
    std::vector<Vec2> points;

    // Stack: node, array, count, further arguments.
    bool read(int expectedTop, CountReader reader) {
        const int top = lua_gettop(L);
        if (top != expectedTop) {
            engine::log("cc.NVGDrawNode:%s: wrong number of arguments: %d, was expecting %d; nothing changed", function,
                        top - 1, expectedTop - 1);
            return false;
        }
        if (lua_isnil(L, 2))
            return refuse(function, "the point array is nil");
        if (!lua_isnumber(L, 3))
            return refuse(function, "the count is not a number");
        const double number = lua_tonumber(L, 3);
        if (!(number >= 0.0))
            return refuse(function, "the count is negative");
        unsigned int count = 0;
        if (reader == CountReader::Uint32)
            luaval_to_uint32(L, 3, &count);
        else
            count = number >= 4294967295.0 ? 4294967295u : static_cast<unsigned int>(number);
        if (count == 0)
            return false;
        for (unsigned int i = 1; i <= count; ++i) {
            lua_pushnumber(L, i);
            lua_gettable(L, 2); // honours __index
            Vec2 point;
            const bool ok = lua_istable(L, -1) && luaval_to_vec2(L, -1, &point);
            lua_pop(L, 1);
            if (!ok)
                return refuse(function, "the point array ends before the count or holds a value that is not a point");
            points.push_back(point);
        }
        return true;
    }

    bool colour(int index, Color4F* out) {
        return luaval_to_color4f(L, index, out) || refuse(function, "the colour is not a colour table");
    }

    unsigned int count() const { return static_cast<unsigned int>(points.size()); }
};

PointCall begin(lua_State* L, const char* function, const char* label) {
    return PointCall{L, function, tolua_checkself<NVGDrawNode>(L, "cc.NVGDrawNode", label), {}};
}

} // namespace

int lua_engine_extension_nanovg_NVGDrawNode_setPoints(lua_State* L) {
    PointCall call = begin(L, "setPoints", "cc.NVGDrawNode:setPoints");
    if (call.read(3, CountReader::Number))
        call.node->setPoints(call.points.data(), call.count());
    return 0;
}

int lua_engine_extension_nanovg_NVGDrawNode_drawPoints(lua_State* L) {
    PointCall call = begin(L, "drawPoints", "cc.NVGDrawNode:drawPoints");
    Color4F color;
    if (call.read(4, CountReader::Uint32) && call.colour(4, &color))
        call.node->drawPoints(call.points.data(), call.count(), color);
    return 0;
}

int lua_engine_extension_nanovg_NVGDrawNode_drawPolygon(lua_State* L) {
    PointCall call = begin(L, "drawPolygon", "cc.NVGDrawNode:drawPolygon");
    if (!call.read(5, CountReader::Uint32))
        return 0;
    bool closed = false;
    if (!luaval_to_boolean(L, 4, &closed)) {
        refuse("drawPolygon", "the closed flag is not a boolean");
        return 0;
    }
    Color4F color;
    if (call.colour(5, &color))
        call.node->drawPolygon(call.points.data(), call.count(), closed, color);
    return 0;
}

int lua_engine_extension_nanovg_NVGDrawNode_drawSolidPolygon(lua_State* L) {
    PointCall call = begin(L, "drawSolidPolygon", "cc.NVGDrawNode:drawSolidPolygon");
    Color4F color;
    if (call.read(4, CountReader::Number) && call.colour(4, &color))
        call.node->drawSolidPolygon(call.points.data(), call.count(), color);
    return 0;
}
