// cc.NVGNode and cc.NVGDrawNode: the class registrars and the twenty functions
// written in the generated bindings' shape (argument counts, readers, the
// fixed wrong-count and invalid-argument messages). None but create returns
// a value.

#include <typeinfo>

#include "extras/ExtrasRegistrars.h"
#include "extras/vector/NVGNode.h"
#include "scripting/conversions/LuaBasicConversions.h"
#include "scripting/conversions/LuaObjectConversions.h"
#include "scripting/tolua/checked_self.h"
#include "scripting/tolua/tolua.h"

using engine::Color4F;
using engine::Rect;
using engine::Vec2;
using engine::extension::NVGDrawNode;
using engine::extension::NVGNode;

namespace {

// Used to check the receiver, to push new objects and to register the class, so these three must
// share one string.
constexpr const char* kClass = "cc.NVGDrawNode";

int wrongCount(lua_State* L, const char* label, int argc, int expected) {
    // luaL_error leaves through Lua's error handling and does not come back; the int result only
    // lets callers write it as a return statement.
    return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n", label, argc, expected);
}

int invalidArguments(lua_State* L, const char* binding) {
    // The formatted text stays on the Lua stack, which keeps the pointer valid while tolua_error
    // uses it.
    const char* message = lua_pushfstring(L, "invalid arguments in function '%s'", binding);
    tolua_error(L, message, nullptr);
    return 0;
}

// The methods run this before they count their arguments; only create goes without it.
NVGDrawNode* self(lua_State* L, const char* label) { return tolua_checkself<NVGDrawNode>(L, kClass, label); }

// Stack index 1 is the receiver of a colon call. For node:drawLine(a, b, c) the top is 4, so the
// count is 3 and the arguments start at index 2.
int argCount(lua_State* L) { return lua_gettop(L) - 1; }

bool toFloat(lua_State* L, int index, float* out) {
    // Lua numbers are read as double and narrowed, so large whole numbers lose precision: 16777217
    // becomes 16777216. On failure the caller's value is left as it was.
    double value = 0;
    if (!luaval_to_number(L, index, &value))
        return false;
    *out = static_cast<float>(value);
    return true;
}

// Functions taking one argument of one reader: (node, value) -> nothing.
template <class T, bool (*Read)(lua_State*, int, T*, const char*), void (NVGDrawNode::*Set)(const T&)>
int oneArgument(lua_State* L, const char* label, const char* binding) {
    NVGDrawNode* node = self(L, label);
    const int argc = argCount(L);
    if (argc != 1)
        return wrongCount(L, label, argc, 1);
    T value;
    // The reader is called through a pointer, where default arguments do not apply, so the name
    // has to be passed even though direct calls elsewhere leave it out.
    if (!Read(L, 2, &value, binding))
        return invalidArguments(L, binding);
    (node->*Set)(value);
    return 0;
}

// Separate from oneArgument because these setters take a float by value and toFloat has no name
// parameter, so neither fits that template's pointer types.
template <void (NVGDrawNode::*Set)(float)>
int oneNumber(lua_State* L, const char* label, const char* binding) {
    NVGDrawNode* node = self(L, label);
    const int argc = argCount(L);
    if (argc != 1)
        return wrongCount(L, label, argc, 1);
    float value = 0;
    if (!toFloat(L, 2, &value))
        return invalidArguments(L, binding);
    (node->*Set)(value);
    return 0;
}

// drawSolidCircle, drawDot: centre, radius, colour.
template <void (NVGDrawNode::*Draw)(const Vec2&, float, const Color4F&)>
int centreRadiusColour(lua_State* L, const char* label, const char* binding) {
    NVGDrawNode* node = self(L, label);
    const int argc = argCount(L);
    if (argc != 3)
        return wrongCount(L, label, argc, 3);
    Vec2 centre;
    float radius = 0;
    Color4F color;
    // Read left to right at indices 2, 3 and 4. The first failure stops the rest, and nothing is
    // drawn.
    if (!luaval_to_vec2(L, 2, &centre) || !toFloat(L, 3, &radius) || !luaval_to_color4f(L, 4, &color))
        return invalidArguments(L, binding);
    (node->*Draw)(centre, radius, color);
    return 0;
}

// Several points then a colour.
template <int N>
bool readPointsAndColour(lua_State* L, Vec2 (&points)[N], Color4F* color) {
    // N comes from the array's size, so the array fixes which indices are read: with four points
    // they are 2 to 5 and the colour is at 6. Callers must first check for exactly N + 1
    // arguments. On failure some points may already be filled in, so the caller must not use them.
    for (int i = 0; i < N; ++i)
        if (!luaval_to_vec2(L, 2 + i, &points[i]))
            return false;
    return luaval_to_color4f(L, 2 + N, color);
}

int lua_engine_extension_nanovg_NVGDrawNode_drawArc(lua_State* L) {
    constexpr const char* label = "cc.NVGDrawNode:drawArc";
    NVGDrawNode* node = self(L, label);
    const int argc = argCount(L);
    if (argc != 6)
        return wrongCount(L, label, argc, 6);
    Vec2 centre;
    float radius = 0, start = 0, end = 0;
    int direction = 0;
    Color4F color;
    // The script order is centre, radius, start, end, direction, colour, at indices 2 to 7. The
    // angles and the direction go to the node as given, with no range check here.
    if (!luaval_to_vec2(L, 2, &centre) || !toFloat(L, 3, &radius) || !toFloat(L, 4, &start) || !toFloat(L, 5, &end) ||
        !luaval_to_int32(L, 6, &direction) || !luaval_to_color4f(L, 7, &color))
        return invalidArguments(L, "lua_engine_extension_nanovg_NVGDrawNode_drawArc");
    node->drawArc(centre, radius, start, end, direction, color);
    return 0;
}

int lua_engine_extension_nanovg_NVGDrawNode_drawLine(lua_State* L) {
    constexpr const char* label = "cc.NVGDrawNode:drawLine";
    NVGDrawNode* node = self(L, label);
    const int argc = argCount(L);
    if (argc != 3)
        return wrongCount(L, label, argc, 3);
    // The array size of two makes the reader take the ends from indices 2 and 3 and the colour
    // from 4, which matches the count of 3 checked above.
    Vec2 ends[2];
    Color4F color;
    if (!readPointsAndColour(L, ends, &color))
        return invalidArguments(L, "lua_engine_extension_nanovg_NVGDrawNode_drawLine");
    node->drawLine(ends[0], ends[1], color);
    return 0;
}

// The form is chosen by the count; a failed conversion reports a wrong count too.
int lua_engine_extension_nanovg_NVGDrawNode_drawRect(lua_State* L) {
    constexpr const char* label = "cc.NVGDrawNode:drawRect";
    NVGDrawNode* node = self(L, label);
    const int argc = argCount(L);
    Color4F color;
    // Two arguments mean a rectangle and a colour, three mean two corners and a colour, five mean
    // four corners and a colour. The counts differ, so the types need not be inspected to pick a
    // form.
    if (argc == 2) {
        Rect rect;
        if (luaval_to_rect(L, 2, &rect) && luaval_to_color4f(L, 3, &color)) {
            node->drawRect(rect, color);
            return 0;
        }
    } else if (argc == 3) {
        Vec2 corners[2];
        if (readPointsAndColour(L, corners, &color)) {
            node->drawRect(corners[0], corners[1], color);
            return 0;
        }
    } else if (argc == 5) {
        // The four corners are passed on in the script's order, with no sorting or check that they
        // form a rectangle.
        Vec2 corners[4];
        if (readPointsAndColour(L, corners, &color)) {
            node->drawRect(corners[0], corners[1], corners[2], corners[3], color);
            return 0;
        }
    }
    // The message names the longest form whatever was tried: three arguments with an unreadable
    // colour report 3, was expecting 5. Someone chasing that message should check the argument
    // types as well as their number.
    return wrongCount(L, label, argc, 5);
}

// Two names travel with the call: the script-style label appears in the count message, the C
// function's name in the conversion message.
int lua_engine_extension_nanovg_NVGDrawNode_setLineColor(lua_State* L) {
    return oneArgument<Color4F, luaval_to_color4f, &NVGDrawNode::setLineColor>(
        L, "cc.NVGDrawNode:setLineColor", "lua_engine_extension_nanovg_NVGDrawNode_setLineColor");
}

int lua_engine_extension_nanovg_NVGDrawNode_drawSolidCircle(lua_State* L) {
    // The node's method is a template argument, so its signature must match the template exactly;
    // a changed parameter type in the class shows up as a compile error here.
    return centreRadiusColour<&NVGDrawNode::drawSolidCircle>(L, "cc.NVGDrawNode:drawSolidCircle",
                                                             "lua_engine_extension_nanovg_NVGDrawNode_drawSolidCircle");
}

int lua_engine_extension_nanovg_NVGDrawNode_setLineWidth(lua_State* L) {
    return oneNumber<&NVGDrawNode::setLineWidth>(L, "cc.NVGDrawNode:setLineWidth",
                                                 "lua_engine_extension_nanovg_NVGDrawNode_setLineWidth");
}

int lua_engine_extension_nanovg_NVGDrawNode_drawDot(lua_State* L) {
    return centreRadiusColour<&NVGDrawNode::drawDot>(L, "cc.NVGDrawNode:drawDot",
                                                     "lua_engine_extension_nanovg_NVGDrawNode_drawDot");
}

int lua_engine_extension_nanovg_NVGDrawNode_setOpacityf(lua_State* L) {
    // The number is handed on as given; no range is enforced on this side.
    return oneNumber<&NVGDrawNode::setOpacityf>(L, "cc.NVGDrawNode:setOpacityf",
                                                "lua_engine_extension_nanovg_NVGDrawNode_setOpacityf");
}

int lua_engine_extension_nanovg_NVGDrawNode_addPoint(lua_State* L) {
    return oneArgument<Vec2, luaval_to_vec2, &NVGDrawNode::addPoint>(
        L, "cc.NVGDrawNode:addPoint", "lua_engine_extension_nanovg_NVGDrawNode_addPoint");
}

int lua_engine_extension_nanovg_NVGDrawNode_setFillColor(lua_State* L) {
    return oneArgument<Color4F, luaval_to_color4f, &NVGDrawNode::setFillColor>(
        L, "cc.NVGDrawNode:setFillColor", "lua_engine_extension_nanovg_NVGDrawNode_setFillColor");
}

int lua_engine_extension_nanovg_NVGDrawNode_drawCircle(lua_State* L) {
    constexpr const char* label = "cc.NVGDrawNode:drawCircle";
    NVGDrawNode* node = self(L, label);
    // Three arguments draw a plain circle; eight add angle, segments, the line-to-centre flag and
    // the two scales between the radius and the colour.
    const int argc = argCount(L);
    Vec2 centre;
    float radius = 0;
    Color4F color;
    if (argc == 3) {
        if (luaval_to_vec2(L, 2, &centre) && toFloat(L, 3, &radius) && luaval_to_color4f(L, 4, &color)) {
            node->drawCircle(centre, radius, color);
            return 0;
        }
    } else if (argc == 8) {
        float angle = 0, scaleX = 0, scaleY = 0;
        unsigned int segments = 0;
        bool lineToCentre = false;
        // The long form reads indices 2 to 9 and calls the node only when all eight conversions
        // succeed, so a failure halfway draws nothing.
        if (luaval_to_vec2(L, 2, &centre) && toFloat(L, 3, &radius) && toFloat(L, 4, &angle) &&
            luaval_to_uint32(L, 5, &segments) && luaval_to_boolean(L, 6, &lineToCentre) && toFloat(L, 7, &scaleX) &&
            toFloat(L, 8, &scaleY) && luaval_to_color4f(L, 9, &color)) {
            node->drawCircle(centre, radius, angle, segments, lineToCentre, scaleX, scaleY, color);
            return 0;
        }
    }
    // As in drawRect, a failed conversion ends here too: three arguments with an unreadable radius
    // report 3, was expecting 8.
    return wrongCount(L, label, argc, 8);
}

int lua_engine_extension_nanovg_NVGDrawNode_drawQuadBezier(lua_State* L) {
    constexpr const char* label = "cc.NVGDrawNode:drawQuadBezier";
    NVGDrawNode* node = self(L, label);
    const int argc = argCount(L);
    if (argc != 4)
        return wrongCount(L, label, argc, 4);
    // Three points at indices 2 to 4, then the colour at 5; the node receives the points in that
    // same order.
    Vec2 points[3];
    Color4F color;
    if (!readPointsAndColour(L, points, &color))
        return invalidArguments(L, "lua_engine_extension_nanovg_NVGDrawNode_drawQuadBezier");
    node->drawQuadBezier(points[0], points[1], points[2], color);
    return 0;
}

int lua_engine_extension_nanovg_NVGDrawNode_setColor(lua_State* L) {
    return oneArgument<Color4F, luaval_to_color4f, &NVGDrawNode::setColor>(
        L, "cc.NVGDrawNode:setColor", "lua_engine_extension_nanovg_NVGDrawNode_setColor");
}

int lua_engine_extension_nanovg_NVGDrawNode_clear(lua_State* L) {
    constexpr const char* label = "cc.NVGDrawNode:clear";
    NVGDrawNode* node = self(L, label);
    const int argc = argCount(L);
    // An extra argument is an error rather than being ignored, so node:clear(true) raises the
    // count message with 1 and 0.
    if (argc != 0)
        return wrongCount(L, label, argc, 0);
    node->clear();
    return 0;
}

int lua_engine_extension_nanovg_NVGDrawNode_drawSolidRect(lua_State* L) {
    constexpr const char* label = "cc.NVGDrawNode:drawSolidRect";
    NVGDrawNode* node = self(L, label);
    const int argc = argCount(L);
    if (argc != 3)
        return wrongCount(L, label, argc, 3);
    Vec2 corners[2];
    Color4F color;
    // Unlike the three-argument form of drawRect, which reads the same layout, a failed conversion
    // here is reported as invalid arguments and not as a wrong count.
    if (!readPointsAndColour(L, corners, &color))
        return invalidArguments(L, "lua_engine_extension_nanovg_NVGDrawNode_drawSolidRect");
    node->drawSolidRect(corners[0], corners[1], color);
    return 0;
}

int lua_engine_extension_nanovg_NVGDrawNode_drawPoint(lua_State* L) {
    constexpr const char* label = "cc.NVGDrawNode:drawPoint";
    NVGDrawNode* node = self(L, label);
    const int argc = argCount(L);
    if (argc != 2)
        return wrongCount(L, label, argc, 2);
    // An array of one, so that the shared reader fits: the point is at index 2 and the colour at
    // 3.
    Vec2 point[1];
    Color4F color;
    if (!readPointsAndColour(L, point, &color))
        return invalidArguments(L, "lua_engine_extension_nanovg_NVGDrawNode_drawPoint");
    node->drawPoint(point[0], color);
    return 0;
}

int lua_engine_extension_nanovg_NVGDrawNode_drawCubicBezier(lua_State* L) {
    constexpr const char* label = "cc.NVGDrawNode:drawCubicBezier";
    NVGDrawNode* node = self(L, label);
    const int argc = argCount(L);
    if (argc != 5)
        return wrongCount(L, label, argc, 5);
    // Four points at indices 2 to 5 and the colour at 6, handed on in script order.
    Vec2 points[4];
    Color4F color;
    if (!readPointsAndColour(L, points, &color))
        return invalidArguments(L, "lua_engine_extension_nanovg_NVGDrawNode_drawCubicBezier");
    node->drawCubicBezier(points[0], points[1], points[2], points[3], color);
    return 0;
}

int lua_engine_extension_nanovg_NVGDrawNode_setRadius(lua_State* L) {
    return oneNumber<&NVGDrawNode::setRadius>(L, "cc.NVGDrawNode:setRadius",
                                              "lua_engine_extension_nanovg_NVGDrawNode_setRadius");
}

int lua_engine_extension_nanovg_NVGDrawNode_setFill(lua_State* L) {
    constexpr const char* label = "cc.NVGDrawNode:setFill";
    NVGDrawNode* node = self(L, label);
    const int argc = argCount(L);
    if (argc != 1)
        return wrongCount(L, label, argc, 1);
    // The starting value never reaches the node: either the conversion succeeds and overwrites it,
    // or the function leaves first.
    bool fill = false;
    if (!luaval_to_boolean(L, 2, &fill))
        return invalidArguments(L, "lua_engine_extension_nanovg_NVGDrawNode_setFill");
    node->setFill(fill);
    return 0;
}

int lua_engine_extension_nanovg_NVGDrawNode_create(lua_State* L) {
    // Called on the class table, so there is no object to check, but the colon is still needed.
    // cc.NVGDrawNode.create() with a dot leaves the stack empty, the count becomes -1 and the call
    // fails.
    const int argc = argCount(L);
    if (argc != 0)
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d\n ", "cc.NVGDrawNode:create", argc,
                          0);
    // The new object is pushed under the class name, and returning 1 hands that value to the
    // script.
    object_to_luaval<NVGDrawNode>(L, kClass, NVGDrawNode::create());
    return 1;
}

} // namespace

int lua_engine_extension_nanovg_registerAll(lua_State* L) {
    tolua_open(L);
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");
    // The parent class is registered first, because cc.NVGDrawNode names cc.NVGNode as its base.
    // Both calls must stay between beginmodule and endmodule, which make cc the table being
    // filled.
    lua_engine_extension_nanovg_registerClass_NVGNode(L);
    lua_engine_extension_nanovg_registerClass_NVGDrawNode(L);
    tolua_endmodule(L);
    return 0;
}

int lua_engine_extension_nanovg_registerClass_NVGNode(lua_State* L) {
    // No function list is given, so the type adds no methods of its own here; it serves as the
    // link between cc.Node and cc.NVGDrawNode.
    tolua_registerclass(L, "NVGNode", "cc.NVGNode", "cc.Node", nullptr, -1, nullptr, typeid(NVGNode).name());
    return 1;
}

int lua_engine_extension_nanovg_registerClass_NVGDrawNode(lua_State* L) {
    // The names on the left are what scripts call. The pair of nulls ends the list, so a new
    // function needs its row above it; a row placed after it would not be seen.
    static const luaL_Reg functions[] = {
        {"drawArc", lua_engine_extension_nanovg_NVGDrawNode_drawArc},
        {"drawLine", lua_engine_extension_nanovg_NVGDrawNode_drawLine},
        {"drawRect", lua_engine_extension_nanovg_NVGDrawNode_drawRect},
        {"setLineColor", lua_engine_extension_nanovg_NVGDrawNode_setLineColor},
        {"drawSolidCircle", lua_engine_extension_nanovg_NVGDrawNode_drawSolidCircle},
        {"setLineWidth", lua_engine_extension_nanovg_NVGDrawNode_setLineWidth},
        {"drawDot", lua_engine_extension_nanovg_NVGDrawNode_drawDot},
        {"setOpacityf", lua_engine_extension_nanovg_NVGDrawNode_setOpacityf},
        {"addPoint", lua_engine_extension_nanovg_NVGDrawNode_addPoint},
        {"setFillColor", lua_engine_extension_nanovg_NVGDrawNode_setFillColor},
        {"drawCircle", lua_engine_extension_nanovg_NVGDrawNode_drawCircle},
        {"drawQuadBezier", lua_engine_extension_nanovg_NVGDrawNode_drawQuadBezier},
        {"setColor", lua_engine_extension_nanovg_NVGDrawNode_setColor},
        {"clear", lua_engine_extension_nanovg_NVGDrawNode_clear},
        {"drawSolidRect", lua_engine_extension_nanovg_NVGDrawNode_drawSolidRect},
        {"drawPoint", lua_engine_extension_nanovg_NVGDrawNode_drawPoint},
        {"drawCubicBezier", lua_engine_extension_nanovg_NVGDrawNode_drawCubicBezier},
        {"setRadius", lua_engine_extension_nanovg_NVGDrawNode_setRadius},
        {"setFill", lua_engine_extension_nanovg_NVGDrawNode_setFill},
        {"create", lua_engine_extension_nanovg_NVGDrawNode_create},
        {"drawPoints", lua_engine_extension_nanovg_NVGDrawNode_drawPoints},
        {"drawPolygon", lua_engine_extension_nanovg_NVGDrawNode_drawPolygon},
        {"drawSolidPolygon", lua_engine_extension_nanovg_NVGDrawNode_drawSolidPolygon},
        {"setPoints", lua_engine_extension_nanovg_NVGDrawNode_setPoints},
        {nullptr, nullptr},
    };
    // The type name from typeid is chosen by the compiler and can differ between platforms, so
    // scripts should use the cc name and not this one.
    tolua_registerclass(L, "NVGDrawNode", kClass, "cc.NVGNode", nullptr, -1, functions, typeid(NVGDrawNode).name());
    return 1;
}
