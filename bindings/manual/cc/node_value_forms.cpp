// Value forms of node, drawing and sprite calls: results returned as
// several numbers, arguments given as one table or as separate numbers,
// point lists and a per-child script callback.

#include <memory>
#include <vector>

#include "bindings/generator/binding_support.h"
#include "bindings/manual/cc/module.h"
#include "bindings/manual/manual_objects.h"
#include "bindings/manual/manual_support.h"
#include "bindings/manual/cc/node_value_forms.h"
#include "engine/2d/Node.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Director.h"
#include "engine/drawing/DrawNode.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteBatchNode.h"
#include "lua_engine_cc_classes.h"
#include "scripting/LuaEngine.h"
#include "scripting/LuaStack.h"

// Converts between Lua stack values and engine values for node, draw node and batch node calls. A
// call checks self in slot 1 and the argument count, converts the arguments from slot 2 on, and
// only then acts on the engine object. Node setters cut the stack back to self for chaining, while
// the draw calls return nothing. Polygons and point sets pass through readCountedPoints with a
// count given by the script; splines are copied into a PointArray. The DrawNode functions stay
// local and are installed by lua_engine_DrawNode_drawForms.
int lua_engine_Node_getPosition(lua_State* L) {
    constexpr const char* label = "cc.Node:getPosition";
    auto* node = checkSelf<engine::Node>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc > 2)
        return luaL_error(L, "%s function in Node has wrong number of arguments: %d, was expecting %d\n", label, argc,
                          0);
    float x = static_cast<float>(tolua_tonumber(L, 2, 0));
    float y = static_cast<float>(tolua_tonumber(L, 3, 0));
    node->getPosition(&x, &y);
    lua_pushnumber(L, x);
    lua_pushnumber(L, y);
    return 2;
}

// The argument count picks the form: one size table, or width and height as numbers. With (100,
// 50) the size becomes 100 by 50, the same as from one table holding these values.
int lua_engine_Node_setContentSize(lua_State* L) {
    constexpr const char* label = "cc.Node:setContentSize";
    auto* node = checkSelf<engine::Node>(L, 1, label);
    const int argc = manual_argc(L);
    engine::Size size;
    if (argc == 1) {
        if (!luaval_to_size(L, 2, &size, label))
            return 0;
    } else if (argc == 2) {
        double width = 0, height = 0;
        // The second conversion is tried only if the first succeeds, and either failure returns
        // before the node is changed.
        if (!luaval_to_number(L, 2, &width, label) || !luaval_to_number(L, 3, &height, label))
            return 0;
        size = engine::Size(static_cast<float>(width), static_cast<float>(height));
    } else {
        return binding_wrong_count(L, WrongCount::Method, label, argc, 1);
    }
    node->setContentSize(size);
    lua_settop(L, 1);
    return 1;
}

// Shares the two-form layout of setContentSize, with a point in place of the size. Any count but 1
// or 2 ends in the wrong-count error.
int lua_engine_Node_setAnchorPoint(lua_State* L) {
    constexpr const char* label = "cc.Node:setAnchorPoint";
    auto* node = checkSelf<engine::Node>(L, 1, label);
    const int argc = manual_argc(L);
    engine::Vec2 point;
    if (argc == 1) {
        if (!luaval_to_vec2(L, 2, &point, label))
            return 0;
    } else if (argc == 2) {
        double x = 0, y = 0;
        if (!luaval_to_number(L, 2, &x, label) || !luaval_to_number(L, 3, &y, label))
            return 0;
        point = engine::Vec2(static_cast<float>(x), static_cast<float>(y));
    } else {
        return binding_wrong_count(L, WrongCount::Method, label, argc, 1);
    }
    node->setAnchorPoint(point);
    // Drops the arguments so that self is the top value and becomes the one result.
    lua_settop(L, 1);
    return 1;
}

// Runs a script function over children chosen by name. The function's id lives only from the
// reference below to removeScriptHandler, so it must not be kept anywhere past this call.
int lua_engine_Node_enumerateChildren(lua_State* L) {
    auto* node = checkSelf<engine::Node>(L, 1, "cc.Node:enumerateChildren");
    const int argc = manual_argc(L);
    if (argc != 2)
        return binding_wrong_count(L, WrongCount::Method, "enumerateChildren", argc, 2);
    // Reads a non-string as empty text, and copies the string so that it does not depend on the
    // Lua stack, which the handler calls empty.
    const std::string name = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "";
    const int handler = toluafix_ref_function(L, 3, 0);
    // The handler runs on the script stack, which it leaves empty: the node
    // is pushed again at the end, and kept alive across the calls.
    node->retain();
    LuaStack* stack = LuaEngine::getInstance()->getLuaStack();
    // Pushes the child as the handler's one argument and turns its integer result into the boolean
    // the enumeration expects.
    node->enumerateChildren(name, [stack, handler](engine::Node* child) {
        stack->pushObject(child, "cc.Node");
        return stack->executeFunctionByHandler(handler, 1) != 0;
    });
    LuaEngine::getInstance()->removeScriptHandler(handler);
    lua_settop(L, 0);
    // Slot 1 cannot be relied on after the handler calls, so the result is pushed afresh from the
    // C++ pointer, before the matching release.
    manual_push_object(L, node, "cc.Node");
    node->release();
    return 1;
}

// Tries slot 2 as an affine transform, then as a 4x4 matrix. The order matters if a table could be
// read as both: the affine form wins.
int lua_engine_Node_setAdditionalTransform(lua_State* L) {
    constexpr const char* label = "cc.Node:setAdditionalTransform";
    auto* node = checkSelf<engine::Node>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc == 1) {
        engine::AffineTransform affine;
        if (luaval_to_affinetransform(L, 2, &affine, label)) {
            node->setAdditionalTransform(affine);
            lua_settop(L, 1);
            return 1;
        }
        engine::Mat4 matrix;
        if (luaval_to_mat4(L, 2, &matrix, label)) {
            node->setAdditionalTransform(&matrix);
            lua_settop(L, 1);
            return 1;
        }
    }
    // Serves both a wrong count and an argument neither converter accepts; in both cases the node
    // is unchanged.
    return binding_wrong_count(L, WrongCount::Method, label, argc, 1);
}

// Takes exactly one quaternion. The count test stands first in the condition, so slot 2 is not
// read when it may be absent.
int lua_engine_Node_setRotationQuat(lua_State* L) {
    constexpr const char* label = "cc.Node:setRotationQuat";
    auto* node = checkSelf<engine::Node>(L, 1, label);
    const int argc = manual_argc(L);
    engine::Quaternion quat;
    if (argc != 1 || !luaval_to_quaternion(L, 2, &quat, label))
        return binding_wrong_count(L, WrongCount::Method, label, argc, 1);
    node->setRotationQuat(quat);
    lua_settop(L, 1);
    return 1;
}

namespace {

// Entries 1..count of the table in slot; false when one is missing or is no point.
bool readCountedPoints(lua_State* L, int slot, unsigned int count, std::vector<engine::Vec2>* points,
                       const char* label) {
    // A table shorter than the count cannot fill it: refused before any allocation.
    if (!lua_istable(L, slot) || count > lua_objlen(L, slot))
        return false;
    // Sizing the vector up front gives the converter a place to write each point directly. With a
    // count of 3 and a table of 5 entries, the first 3 are read and the rest ignored.
    points->resize(count);
    for (unsigned int i = 0; i < count; ++i) {
        // Lua lists start at 1, so the C++ index 0 reads entry 1.
        lua_rawgeti(L, slot, static_cast<int>(i + 1));
        // The entry is named by its absolute slot, which stays correct even if the converter
        // pushes values of its own; -1 would then point elsewhere.
        const bool read = lua_istable(L, -1) && luaval_to_vec2(L, lua_gettop(L), &(*points)[i], label);
        // Popped before the result is tested, so the stack is level on the failing path too.
        lua_pop(L, 1);
        if (!read)
            return false;
    }
    return true;
}

// Takes (points, count, fill, width, border) in slots 2 to 6. Nothing is drawn unless the points
// and both colours have converted.
int DrawNode_drawPolygon(lua_State* L) {
    constexpr const char* label = "cc.DrawNode:drawPolygon";
    auto* node = checkSelf<engine::DrawNode>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 5)
        return manual_wrong_count(L, label, argc, 5);
    const lua_Number number = tolua_tonumber(L, 3, 0);
    // These are the numbers that would truncate to 0, such as 0.5 or -0.5, and they are reported
    // as an error. NaN fails both comparisons here and is stopped by the next test.
    if (number > -1 && number < 1)
        return manual_wrong_count(L, label, argc, 5);
    // No table holds a negative or out-of-range count of points (and the
    // conversion of such a number would be undefined): nothing is drawn.
    if (!(number >= 1 && number <= 0xffffffff))
        return 0;
    // The fraction is cut off, so 3.7 asks for 3 points. The range test above is what makes this
    // cast well defined.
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
    // The pointer leads into a local vector, so it holds only until this function returns.
    node->drawPolygon(points.data(), static_cast<int>(count), fill, width, border);
    return 0;
}

// drawSolidPoly, drawPoly and drawPoints: (points, count, [closed,] colour).
template <int Expected>
int drawCounted(lua_State* L, const char* label,
                void (*draw)(engine::DrawNode*, const std::vector<engine::Vec2>&, bool, const engine::Color4F&)) {
    // Expected fixes both the number of arguments and their layout: 3 means (points, count,
    // colour), 4 puts a closed flag before the colour.
    auto* node = checkSelf<engine::DrawNode>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != Expected)
        return binding_wrong_count(L, WrongCount::Method, label, argc, Expected);
    unsigned int count = 0;
    // A count of zero is refused with the same error as one that does not convert, so draw never
    // gets an empty list.
    if (!luaval_to_uint32(L, 3, &count, label) || count == 0)
        return binding_wrong_count(L, WrongCount::Method, label, argc, Expected);
    std::vector<engine::Vec2> points;
    if (!readCountedPoints(L, 2, count, &points, label))
        return 0;
    bool closed = false;
    // The colour sits in slot 4 without the flag. With it, slot 4 holds the flag and the colour
    // moves to slot 5.
    int colourSlot = 4;
    if (Expected == 4) {
        if (!luaval_to_boolean(L, 4, &closed, label))
            return 0;
        colourSlot = 5;
    }
    engine::Color4F colour;
    if (!luaval_to_color4f(L, colourSlot, &colour, label))
        return 0;
    // In the three-argument form closed is still false here, and the callbacks for that form
    // ignore it.
    draw(node, points, closed, colour);
    return 0;
}

int DrawNode_drawSolidPoly(lua_State* L) {
    // The lambda captures nothing, which is what lets it convert to the plain function pointer
    // drawCounted takes. The size of p equals the count the script gave.
    return drawCounted<3>(L, "cc.DrawNode:drawSolidPoly", [](engine::DrawNode* node, const std::vector<engine::Vec2>& p,
                                                             bool, const engine::Color4F& c) {
        node->drawSolidPoly(p.data(), static_cast<unsigned int>(p.size()), c);
    });
}

int DrawNode_drawPoly(lua_State* L) {
    // The only user of the four-argument layout, so the one callback that passes closed on.
    return drawCounted<4>(L, "cc.DrawNode:drawPoly", [](engine::DrawNode* node, const std::vector<engine::Vec2>& p,
                                                        bool closed, const engine::Color4F& c) {
        node->drawPoly(p.data(), static_cast<unsigned int>(p.size()), closed, c);
    });
}

int DrawNode_drawPoints(lua_State* L) {
    // Same count as drawSolidPoly; the template's Expected picks the layout.
    constexpr const char* label = "cc.DrawNode:drawPoints";
    return drawCounted<3>(L, label, [](engine::DrawNode* node, const std::vector<engine::Vec2>& p, bool,
                                       const engine::Color4F& c) {
        node->drawPoints(p.data(), static_cast<unsigned int>(p.size()), c);
    });
}

// drawCardinalSpline (points, tension, segments, colour) and drawCatmullRom (points, segments, colour).
template <bool hasTension>
int drawSpline(lua_State* L, const char* label) {
    // Known at compile time from the template flag: 4 arguments with a tension, 3 without.
    constexpr int expected = hasTension ? 4 : 3;
    auto* node = checkSelf<engine::DrawNode>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != expected)
        return binding_wrong_count(L, WrongCount::Method, label, argc, expected);
    engine::Vec2* raw = nullptr;
    int count = 0;
    if (!luaval_to_array_of_vec2(L, 2, &raw, &count, label))
        return 0;
    // Takes ownership of the converter's array, so the early returns below free it. A null array
    // is held without harm and its count is then set to 0.
    std::unique_ptr<engine::Vec2[]> points(raw);
    if (!raw)
        count = 0;
    auto* array = engine::PointArray::create(static_cast<std::size_t>(count));
    if (!array)
        return 0;
    // The points are copied over one by one, as the draw calls take a PointArray and not a plain
    // array.
    for (int i = 0; i < count; ++i)
        array->addControlPoint(points[i]);
    double tension = 0;
    int slot = 3;
    // With a tension, slot 3 is read and slot moves on, leaving segments in 4 and colour in 5.
    // Without one the condition stops before the increment, so segments are in 3 and colour in 4.
    if (hasTension && !luaval_to_number(L, slot++, &tension, label))
        return 0;
    unsigned int segments = 0;
    engine::Color4F colour;
    if (!luaval_to_uint32(L, slot, &segments, label) || !luaval_to_color4f(L, slot + 1, &colour, label))
        return 0;
    // Both branches are compiled for both versions; the flag only selects which one runs.
    if (hasTension)
        node->drawCardinalSpline(array, static_cast<float>(tension), segments, colour);
    else
        node->drawCatmullRom(array, segments, colour);
    return 0;
}

// Expects (points, tension, segments, colour).
int DrawNode_drawCardinalSpline(lua_State* L) { return drawSpline<true>(L, "cc.DrawNode:drawCardinalSpline"); }
// Expects (points, segments, colour); the tension stays 0 and is not passed on.
int DrawNode_drawCatmullRom(lua_State* L) { return drawSpline<false>(L, "cc.DrawNode:drawCatmullRom"); }

} // namespace

// Returns the batch node's sprites as a Lua list in the order the node holds them.
int lua_engine_SpriteBatchNode_getDescendants(lua_State* L) {
    constexpr const char* label = "cc.SpriteBatchNode:getDescendants";
    auto* batch = checkSelf<engine::SpriteBatchNode>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 0)
        return binding_wrong_count(L, WrongCount::Method, label, argc, 0);
    // A copy: pushing may run script code that changes the batch node.
    const std::vector<engine::Sprite*> descendants = batch->getDescendants();
    // The size is only a hint for the allocation, so it does no harm that skipped null entries are
    // counted in it.
    lua_createtable(L, static_cast<int>(descendants.size()), 0);
    int index = 1;
    for (engine::Sprite* sprite : descendants) {
        // Nulls are skipped without advancing index, which keeps the list free of holes: A, null,
        // B gives A at 1 and B at 2.
        if (!sprite)
            continue;
        manual_push_object(L, sprite, "cc.Sprite");
        // The sprite is on top and the table just below it, hence -2. Storing pops the sprite, so
        // the table is on top again for the next round and for the return.
        lua_rawseti(L, -2, index++);
    }
    return 1;
}

// Installs the local draw functions on cc.DrawNode under their script names. The class table must
// already exist, and the null pair has to stay at the end of the list.
int lua_engine_DrawNode_drawForms(lua_State* L) {
    static const luaL_Reg forms[] = {
        {"drawPolygon", DrawNode_drawPolygon},
        {"drawSolidPoly", DrawNode_drawSolidPoly},
        {"drawPoly", DrawNode_drawPoly},
        {"drawCardinalSpline", DrawNode_drawCardinalSpline},
        {"drawCatmullRom", DrawNode_drawCatmullRom},
        {"drawPoints", DrawNode_drawPoints},
        {nullptr, nullptr},
    };
    manual_extend_class(L, "cc.DrawNode", forms);
    return 0;
}
