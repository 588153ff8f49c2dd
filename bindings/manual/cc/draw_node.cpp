// The hand-written functions of cc.DrawNode: the point-list forms
// (drawPolygon ... drawPoints) and setBlendFunc also given as two numbers.

#include <memory>
#include <vector>

#include "bindings/generator/binding_support.h"
#include "bindings/manual/cc/blend_func.h"
#include "bindings/manual/manual_support.h"
#include "engine/actions/ActionInterval.h"
#include "engine/drawing/DrawNode.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"

namespace {

// Entries 1..count of the table in slot; false when one is missing or is no point.
bool readCountedPoints(lua_State* L, int slot, unsigned int count, std::vector<engine::Vec2>* points,
                       const char* label) {
    // A table shorter than the count cannot fill it: refused before any allocation.
    if (!lua_istable(L, slot) || count > lua_objlen(L, slot))
        return false;
    // Sized once so that entries are written in place. After a false result the vector may be only
    // partly filled, so callers must not use it then.
    points->resize(count);
    for (unsigned int i = 0; i < count; ++i) {
        // Lua arrays start at 1: with a count of 3, points[0] comes from entry 1 and points[2]
        // from entry 3.
        lua_rawgeti(L, slot, static_cast<int>(i + 1));
        // The table test comes first, so nil or a number is refused without calling the converter.
        // lua_gettop gives the entry's absolute slot, which still names it if further values are
        // pushed.
        const bool read = lua_istable(L, -1) && luaval_to_vec2(L, lua_gettop(L), &(*points)[i], label);
        // Popped before the result is tested, so the stack is balanced on the failing path too.
        lua_pop(L, 1);
        if (!read)
            return false;
    }
    return true;
}

} // namespace

// Slots 2 to 6 hold the points, their count, the fill colour, the border width and the border
// colour. All of them are read before the node is called, so a bad argument never leaves a partial
// drawing.
int lua_manual_DrawNode_drawPolygon(lua_State* L) {
    constexpr const char* label = "cc.DrawNode:drawPolygon";
    auto* node = checkSelf<engine::DrawNode>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 5)
        return manual_wrong_count(L, label, argc, 5);
    const lua_Number number = tolua_tonumber(L, 3, 0);
    // These are the values that truncate to a count of 0, such as 0.5 and -0.5. A missing or
    // non-numeric count lands here as well, because it is read as 0, and is answered as a wrong
    // call.
    if (number > -1 && number < 1)
        return manual_wrong_count(L, label, argc, 5);
    // No table holds a negative or out-of-range count of points (and the
    // conversion of such a number would be undefined): nothing is drawn.
    if (!(number >= 1 && number <= 0xffffffff))
        return 0;
    // The range test above makes this cast defined; 3.9 becomes 3. NaN has already returned, as it
    // fails every comparison.
    const auto count = static_cast<unsigned int>(number);
    std::vector<engine::Vec2> points;
    if (!readCountedPoints(L, 2, count, &points, label))
        return 0;
    engine::Color4F fill, border;
    if (!luaval_to_color4f(L, 4, &fill, label))
        return 0;
    const float width = static_cast<float>(tolua_tonumber(L, 5, 0));
    if (!luaval_to_color4f(L, 6, &border, label))
        return 0;
    // The node gets a raw pointer into the vector, which holds exactly count points here.
    node->drawPolygon(points.data(), static_cast<int>(count), fill, width, border);
    return 0;
}

namespace {

// drawSolidPoly, drawPoly and drawPoints: (points, count, [closed,] colour).
template <int Expected>
int drawCounted(lua_State* L, const char* label,
                void (*draw)(engine::DrawNode*, const std::vector<engine::Vec2>&, bool, const engine::Color4F&)) {
    auto* node = checkSelf<engine::DrawNode>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != Expected)
        return binding_wrong_count(L, WrongCount::Method, label, argc, Expected);
    unsigned int count = 0;
    // A count of zero is answered like one that cannot be read, with the wrong-count result,
    // although argc itself is right.
    if (!luaval_to_uint32(L, 3, &count, label) || count == 0)
        return binding_wrong_count(L, WrongCount::Method, label, argc, Expected);
    std::vector<engine::Vec2> points;
    if (!readCountedPoints(L, 2, count, &points, label))
        return 0;
    // Keeps this value in the three-argument layout, where the draw callbacks ignore it.
    bool closed = false;
    int colourSlot = 4;
    // Four arguments put the closed flag in slot 4 and move the colour to slot 5; with three, the
    // colour is in slot 4.
    if (Expected == 4) {
        if (!luaval_to_boolean(L, 4, &closed, label))
            return 0;
        colourSlot = 5;
    }
    engine::Color4F colour;
    if (!luaval_to_color4f(L, colourSlot, &colour, label))
        return 0;
    // The vector's size equals count by now, so the callbacks take the length from it.
    draw(node, points, closed, colour);
    return 0;
}

} // namespace

// The lambda captures nothing, which lets it convert to the plain function pointer that
// drawCounted takes. Its bool is unnamed because this form has no closed flag.
int lua_manual_DrawNode_drawSolidPoly(lua_State* L) {
    return drawCounted<3>(
        L, "cc.DrawNode:drawSolidPoly",
        [](engine::DrawNode* node, const std::vector<engine::Vec2>& p, bool, const engine::Color4F& c) {
            node->drawSolidPoly(p.data(), static_cast<unsigned int>(p.size()), c);
        });
}

// The one user of the four-argument layout, so closed carries the script's value here.
int lua_manual_DrawNode_drawPoly(lua_State* L) {
    return drawCounted<4>(
        L, "cc.DrawNode:drawPoly",
        [](engine::DrawNode* node, const std::vector<engine::Vec2>& p, bool closed, const engine::Color4F& c) {
            node->drawPoly(p.data(), static_cast<unsigned int>(p.size()), closed, c);
        });
}

int lua_manual_DrawNode_drawPoints(lua_State* L) {
    // Same count as drawSolidPoly; the template's Expected picks the layout.
    constexpr const char* label = "cc.DrawNode:drawPoints";
    return drawCounted<3>(
        L, label, [](engine::DrawNode* node, const std::vector<engine::Vec2>& p, bool, const engine::Color4F& c) {
            node->drawPoints(p.data(), static_cast<unsigned int>(p.size()), c);
        });
}

namespace {

// drawCardinalSpline (points, tension, segments, colour) and drawCatmullRom (points, segments, colour).
template <bool hasTension>
int drawSpline(lua_State* L, const char* label) {
    constexpr int expected = hasTension ? 4 : 3;
    auto* node = checkSelf<engine::DrawNode>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != expected)
        return binding_wrong_count(L, WrongCount::Method, label, argc, expected);
    // Here the length comes from the conversion, not from a script argument as in the counted
    // forms.
    engine::Vec2* raw = nullptr;
    int count = 0;
    if (!luaval_to_array_of_vec2(L, 2, &raw, &count, label))
        return 0;
    // Takes the array over at once, so each return below frees it.
    std::unique_ptr<engine::Vec2[]> points(raw);
    // A null array after a successful conversion counts as empty, which keeps the loop below from
    // reading through it.
    if (!raw)
        count = 0;
    auto* array = engine::PointArray::create(static_cast<std::size_t>(count));
    if (!array)
        return 0;
    for (int i = 0; i < count; ++i)
        array->addControlPoint(points[i]);
    // Declared for both forms because the ordinary if at the end compiles both calls whatever
    // hasTension is.
    double tension = 0;
    int slot = 3;
    // slot moves on only when hasTension is true, as && stops before slot++ otherwise. Segments
    // and colour are thus in slots 4 and 5 with a tension, and in 3 and 4 without.
    if (hasTension && !luaval_to_number(L, slot++, &tension, label))
        return 0;
    unsigned int segments = 0;
    engine::Color4F colour;
    if (!luaval_to_uint32(L, slot, &segments, label) || !luaval_to_color4f(L, slot + 1, &colour, label))
        return 0;
    if (hasTension)
        node->drawCardinalSpline(array, static_cast<float>(tension), segments, colour);
    else
        node->drawCatmullRom(array, segments, colour);
    return 0;
}

} // namespace

int lua_manual_DrawNode_drawCardinalSpline(lua_State* L) {
    return drawSpline<true>(L, "cc.DrawNode:drawCardinalSpline");
}

int lua_manual_DrawNode_drawCatmullRom(lua_State* L) { return drawSpline<false>(L, "cc.DrawNode:drawCatmullRom"); }

int lua_manual_DrawNode_setBlendFunc(lua_State* L) {
    return lua_engine_setBlendFunc<engine::DrawNode, lua_engine_DrawNode_setBlendFunc>(L);
}
