/*
 * Builds interval actions from Lua arguments: a duration, a list of points and, for some splines,
 * a tension. Both templates check the argument count first, then read the duration, take the
 * points through lua_engine_readPointList and push the created action under the script class their
 * caller names. The list struct owns the array that the conversion hands over, so a return on a
 * later failed check also frees it.
 */
#pragma once
// The constructors of the actions that follow a path of points: the spline
// actions (duration, points[, tension]) and the Bezier actions (duration,
// {control 1, control 2, end, ...}).

#include <memory>

#include "bindings/manual/manual_objects.h"
#include "bindings/manual/manual_support.h"
#include "engine/actions/ActionInterval.h"

// A point list argument; null (with count 0) for an empty list.
struct LuaEnginePointList {
    // The array form of unique_ptr, so the buffer is freed with delete[].
    std::unique_ptr<engine::Vec2[]> points;
    int count = 0;
};

inline bool lua_engine_readPointList(lua_State* L, int slot, LuaEnginePointList* out, const char* label) {
    engine::Vec2* points = nullptr;
    int count = 0;
    if (!luaval_to_array_of_vec2(L, slot, &points, &count, label))
        return false;
    out->points.reset(points);
    // The count follows the pointer: a conversion that succeeds without an array gives 0, so no
    // loop indexes a null pointer.
    out->count = points ? count : 0;
    return true;
}

template <class T, bool hasTension>
int lua_engine_createSplineAction(lua_State* L, const char* label, const char* scriptClass) {
    constexpr int expected = hasTension ? 3 : 2;
    const int argc = manual_argc(L);
    if (argc != expected)
        return manual_wrong_count(L, label, argc, expected);
    double duration = 0;
    if (!luaval_to_number(L, 2, &duration, label))
        return 0;
    LuaEnginePointList list;
    if (!lua_engine_readPointList(L, 3, &list, label))
        return 0;
    double tension = 0;
    if (hasTension && !luaval_to_number(L, 4, &tension, label))
        return 0;
    if (list.count == 0)
        return manual_wrong_count(L, label, argc, expected);
    // The engine's point array is filled point by point from the list, which keeps its own buffer
    // and frees it on return.
    auto* points = engine::PointArray::create(static_cast<std::size_t>(list.count));
    if (!points)
        return 0;
    for (int i = 0; i < list.count; ++i)
        points->addControlPoint(list.points[i]);
    T* action = nullptr;
    // Only the create overload that T has may be compiled; a plain if would need both to exist.
    if constexpr (hasTension)
        action = T::create(static_cast<float>(duration), points, static_cast<float>(tension));
    else
        action = T::create(static_cast<float>(duration), points);
    if (!action)
        return manual_wrong_count(L, label, argc, expected);
    manual_push_object(L, action, scriptClass);
    return 1;
}

template <class T>
int lua_engine_createBezierAction(lua_State* L, const char* label, const char* scriptClass) {
    const int argc = manual_argc(L);
    if (argc != 2)
        return manual_wrong_count(L, label, argc, 2);
    double duration = 0;
    if (!luaval_to_number(L, 2, &duration, label))
        return 0;
    LuaEnginePointList list;
    // The length test also guards the fixed indices 0 to 2 below; points after the third are
    // ignored.
    if (!lua_engine_readPointList(L, 3, &list, label) || list.count < 3)
        return 0;
    engine::BezierConfig config;
    config.controlPoint_1 = list.points[0];
    config.controlPoint_2 = list.points[1];
    config.endPosition = list.points[2];
    T* action = T::create(static_cast<float>(duration), config);
    if (!action)
        return manual_wrong_count(L, label, argc, 2);
    manual_push_object(L, action, scriptClass);
    return 1;
}
