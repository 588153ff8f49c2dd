// The table cc.DrawPrimitives: immediate drawing on the current GL context.

#include <string>
#include <vector>

#include "bindings/manual/gl/module.h"
#include "bindings/manual/gl/support.h"
#include "bindings/manual/manual_support.h"
#include "engine/actions/ActionInterval.h"
#include "engine/drawing/DrawPrimitives.h"

namespace {

// Exposes immediate drawing calls to script as the functions of one table. Each binding first
// checks its arguments against a short signature with one letter per slot, then converts the slots
// and passes them straight to the engine. Arguments start at slot 1, since the functions take no
// self. Point lists go through one of two readers: polygons and point sets raise an error on a bad
// entry, while splines draw nothing. Registration at the end fills the table.
engine::Vec2 primitivePoint(lua_State* L, int lo) {
    engine::Vec2 point;
    luaval_to_vec2(L, lo, &point, "cc.DrawPrimitives");
    return point;
}

// Starts as fully transparent black, which is what remains if the conversion writes nothing.
engine::Color4F primitiveColor(lua_State* L, int lo) {
    engine::Color4F color(0, 0, 0, 0);
    luaval_to_color4f(L, lo, &color, "cc.DrawPrimitives");
    return color;
}

unsigned int primitiveSegments(lua_State* L, int lo) { return glwrap::toUint(L, lo); }
float primitiveFloat(lua_State* L, int lo) { return static_cast<float>(lua_tonumber(L, lo)); }

// Entries 1..n of the list at slot 1; an entry that is not a table raises
// the function's argument error. False (nothing read) for n = 0.
bool primitivePointList(lua_State* L, const char* function, unsigned int n, std::vector<engine::Vec2>* points) {
    if (n == 0)
        return false;
    // Lua lists start at 1. The count comes from script, not from the list, so n = 4 with three
    // points reads nil at entry 4 and raises the error.
    for (unsigned int i = 1; i <= n; ++i) {
        lua_rawgeti(L, 1, static_cast<int>(i));
        const bool table = lua_istable(L, -1);
        if (!table) {
            // The stack and the list are tidied before the raise, because tolua_error does not
            // return normally.
            lua_pop(L, 1);
            points->clear();
            tolua_error(L, (std::string("#ferror in function '") + function + "'.").c_str(), nullptr);
            return false;
        }
        engine::Vec2 point;
        // The absolute index keeps pointing at the entry even if the conversion pushes values of
        // its own, which -1 would not.
        luaval_to_vec2(L, lua_gettop(L), &point, function);
        lua_pop(L, 1);
        points->push_back(point);
    }
    return true;
}

int DrawPrimitives_drawPoint(lua_State* L) {
    glwrap::checkArguments(L, "p", "drawPoint");
    engine::DrawPrimitives::drawPoint(primitivePoint(L, 1));
    return 0;
}

// Draws the first n entries of the list; a smaller n than the list's length leaves the rest out.
int DrawPrimitives_drawPoints(lua_State* L) {
    glwrap::checkArguments(L, "pn", "drawPoints");
    std::vector<engine::Vec2> points;
    const unsigned int n = glwrap::toUint(L, 2);
    if (primitivePointList(L, "drawPoints", n, &points))
        engine::DrawPrimitives::drawPoints(points.data(), n);
    return 0;
}

int DrawPrimitives_drawLine(lua_State* L) {
    glwrap::checkArguments(L, "pp", "drawLine");
    // C++ does not fix the order in which these arguments are evaluated; that does no harm because
    // each reads its own fixed slot.
    engine::DrawPrimitives::drawLine(primitivePoint(L, 1), primitivePoint(L, 2));
    return 0;
}

int DrawPrimitives_drawRect(lua_State* L) {
    glwrap::checkArguments(L, "pp", "drawRect");
    engine::DrawPrimitives::drawRect(primitivePoint(L, 1), primitivePoint(L, 2));
    return 0;
}

int DrawPrimitives_drawSolidRect(lua_State* L) {
    glwrap::checkArguments(L, "ppc", "drawSolidRect");
    engine::DrawPrimitives::drawSolidRect(primitivePoint(L, 1), primitivePoint(L, 2), primitiveColor(L, 3));
    return 0;
}

int DrawPrimitives_drawPoly(lua_State* L) {
    // Script knows this function as drawPoly, but its argument errors name it ccDrawPoly, here and
    // in the list reader.
    glwrap::checkArguments(L, "pnb", "ccDrawPoly");
    std::vector<engine::Vec2> points;
    const unsigned int n = glwrap::toUint(L, 2);
    // Lua truth applies: only nil and false leave the polygon open, so the number 0 would count as
    // true.
    const bool close = lua_toboolean(L, 3) != 0;
    if (primitivePointList(L, "ccDrawPoly", n, &points))
        engine::DrawPrimitives::drawPoly(points.data(), n, close);
    return 0;
}

int DrawPrimitives_drawSolidPoly(lua_State* L) {
    glwrap::checkArguments(L, "pnc", "drawSolidPoly");
    std::vector<engine::Vec2> points;
    const unsigned int n = glwrap::toUint(L, 2);
    // The colour in slot 3 is converted only once the whole list has been read.
    if (primitivePointList(L, "drawSolidPoly", n, &points))
        engine::DrawPrimitives::drawSolidPoly(points.data(), n, primitiveColor(L, 3));
    return 0;
}

// The last two numbers are optional and default to 1. A nil counts as absent, so slot 7 can be
// given alone by passing nil in slot 6.
int DrawPrimitives_drawCircle(lua_State* L) {
    glwrap::checkArguments(L, "pnnnb??", "drawCircle");
    engine::DrawPrimitives::drawCircle(primitivePoint(L, 1), primitiveFloat(L, 2), primitiveFloat(L, 3),
                                       primitiveSegments(L, 4), lua_toboolean(L, 5) != 0,
                                       lua_isnoneornil(L, 6) ? 1.0f : primitiveFloat(L, 6),
                                       lua_isnoneornil(L, 7) ? 1.0f : primitiveFloat(L, 7));
    return 0;
}

// There is no boolean here, unlike drawCircle, so the optional numbers move down to slots 5 and 6.
int DrawPrimitives_drawSolidCircle(lua_State* L) {
    glwrap::checkArguments(L, "pnnn??", "drawSolidCircle");
    engine::DrawPrimitives::drawSolidCircle(
        primitivePoint(L, 1), primitiveFloat(L, 2), primitiveFloat(L, 3), primitiveSegments(L, 4),
        lua_isnoneornil(L, 5) ? 1.0f : primitiveFloat(L, 5), lua_isnoneornil(L, 6) ? 1.0f : primitiveFloat(L, 6));
    return 0;
}

int DrawPrimitives_drawQuadBezier(lua_State* L) {
    glwrap::checkArguments(L, "pppn", "drawQuadBezier");
    engine::DrawPrimitives::drawQuadBezier(primitivePoint(L, 1), primitivePoint(L, 2), primitivePoint(L, 3),
                                           primitiveSegments(L, 4));
    return 0;
}

// One more point than the quadratic form, which moves the segment count from slot 4 to slot 5.
int DrawPrimitives_drawCubicBezier(lua_State* L) {
    glwrap::checkArguments(L, "ppppn", "drawCubicBezier");
    engine::DrawPrimitives::drawCubicBezier(primitivePoint(L, 1), primitivePoint(L, 2), primitivePoint(L, 3),
                                            primitivePoint(L, 4), primitiveSegments(L, 5));
    return 0;
}

// A list entry that is not a table draws nothing, silently.
engine::PointArray* primitiveSplinePoints(lua_State* L, const char* function) {
    // On success the conversion leaves an array that this function has to delete.
    engine::Vec2* points = nullptr;
    int count = 0;
    if (!luaval_to_array_of_vec2(L, 1, &points, &count, function))
        return nullptr;
    engine::PointArray* array = engine::PointArray::create(static_cast<std::size_t>(count));
    // The null test sits in the loop condition, so a failed create skips the loop and still
    // reaches the delete below.
    for (int i = 0; array && i < count; ++i)
        array->addControlPoint(points[i]);
    delete[] points;
    return array;
}

int DrawPrimitives_drawCatmullRom(lua_State* L) {
    glwrap::checkArguments(L, "pn", "drawCatmullRom");
    // Null means the list could not be read or the array not created; the call then ends without
    // drawing.
    if (engine::PointArray* points = primitiveSplinePoints(L, "drawCatmullRom"))
        engine::DrawPrimitives::drawCatmullRom(points, primitiveSegments(L, 2));
    return 0;
}

int DrawPrimitives_drawCardinalSpline(lua_State* L) {
    glwrap::checkArguments(L, "pnn", "drawCardinalSpline");
    // Slot 2 is passed on as a float and slot 3 as the segment count, which drawCatmullRom takes
    // from slot 2.
    if (engine::PointArray* points = primitiveSplinePoints(L, "drawCardinalSpline"))
        engine::DrawPrimitives::drawCardinalSpline(points, primitiveFloat(L, 2), primitiveSegments(L, 3));
    return 0;
}

// Components 0..255: the low 8 bits of each truncated number.
int DrawPrimitives_drawColor4B(lua_State* L) {
    glwrap::checkArguments(L, "nnnn", "drawColor4B");
    // Values wrap instead of being limited: 300 becomes 44 and -1 becomes 255.
    auto byte = [L](int lo) { return static_cast<uint8_t>(glwrap::truncated(lua_tonumber(L, lo)) & 0xFF); };
    engine::DrawPrimitives::setDrawColor4B(byte(1), byte(2), byte(3), byte(4));
    return 0;
}

// Sets the colour and draws nothing itself. Components are passed as floats without scaling or
// limiting.
int DrawPrimitives_drawColor4F(lua_State* L) {
    glwrap::checkArguments(L, "nnnn", "drawColor4F");
    engine::DrawPrimitives::setDrawColor4F(primitiveFloat(L, 1), primitiveFloat(L, 2), primitiveFloat(L, 3),
                                           primitiveFloat(L, 4));
    return 0;
}

int DrawPrimitives_setPointSize(lua_State* L) {
    glwrap::checkArguments(L, "n", "setPointSize");
    engine::DrawPrimitives::setPointSize(primitiveFloat(L, 1));
    return 0;
}

} // namespace

// Creates the table inside the module that is open on the Lua stack, so the caller must have
// opened the parent first.
void gl_register_DrawPrimitives_table(lua_State* L) {
    tolua_module(L, "DrawPrimitives", 0);
    tolua_beginmodule(L, "DrawPrimitives");
    // The array needs no closing null pair because the loop below goes by its size.
    const luaL_Reg functions[] = {
        {"drawPoint", DrawPrimitives_drawPoint},
        {"drawPoints", DrawPrimitives_drawPoints},
        {"drawLine", DrawPrimitives_drawLine},
        {"drawRect", DrawPrimitives_drawRect},
        {"drawSolidRect", DrawPrimitives_drawSolidRect},
        {"drawPoly", DrawPrimitives_drawPoly},
        {"drawSolidPoly", DrawPrimitives_drawSolidPoly},
        {"drawCircle", DrawPrimitives_drawCircle},
        {"drawSolidCircle", DrawPrimitives_drawSolidCircle},
        {"drawQuadBezier", DrawPrimitives_drawQuadBezier},
        {"drawCubicBezier", DrawPrimitives_drawCubicBezier},
        {"drawCatmullRom", DrawPrimitives_drawCatmullRom},
        {"drawCardinalSpline", DrawPrimitives_drawCardinalSpline},
        {"drawColor4B", DrawPrimitives_drawColor4B},
        {"drawColor4F", DrawPrimitives_drawColor4F},
        {"setPointSize", DrawPrimitives_setPointSize},
    };
    for (const luaL_Reg& entry : functions)
        tolua_function(L, entry.name, entry.func);
    // Balances tolua_beginmodule; without it the table would stay on the stack and later
    // registrations would land inside it.
    tolua_endmodule(L);
}
