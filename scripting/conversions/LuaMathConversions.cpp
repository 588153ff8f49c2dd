// Vectors, sizes, rectangles, transforms, matrices and point arrays.
#include "scripting/conversions/LuaBasicConversions.h"

#include <memory>

#include "scripting/conversions/ConversionSupport.h"

using namespace conversions_detail;

bool luaval_to_vec2(lua_State* L, int lo, engine::Vec2* outValue, const char*) {
    if (!outValue)
        return false;
    // The fields are read into a copy, so a failed read leaves the caller's vector as it was. The
    // null test has to come first because this line dereferences the output.
    engine::Vec2 v = *outValue;
    // Keys and destinations pair up by position, so the two lists must keep the same order and
    // length.
    if (!readFloatFields(L, lo, {"x", "y"}, {&v.x, &v.y}))
        return false;
    *outValue = v;
    return true;
}

bool luaval_to_vec3(lua_State* L, int lo, engine::Vec3* outValue, const char*) {
    if (!outValue)
        return false;
    engine::Vec3 v = *outValue;
    if (!readFloatFields(L, lo, {"x", "y", "z"}, {&v.x, &v.y, &v.z}))
        return false;
    *outValue = v;
    return true;
}

bool luaval_to_vec4(lua_State* L, int lo, engine::Vec4* outValue, const char*) {
    if (!outValue)
        return false;
    engine::Vec4 v = *outValue;
    if (!readFloatFields(L, lo, {"x", "y", "z", "w"}, {&v.x, &v.y, &v.z, &v.w}))
        return false;
    *outValue = v;
    return true;
}

bool luaval_to_quaternion(lua_State* L, int lo, engine::Quaternion* outValue, const char*) {
    if (!outValue)
        return false;
    engine::Quaternion q = *outValue;
    // The components are stored as read, without normalising. An empty table gives 0, 0, 0, 0,
    // which is not the identity rotation, as "w" has no default of 1.
    if (!readFloatFields(L, lo, {"x", "y", "z", "w"}, {&q.x, &q.y, &q.z, &q.w}))
        return false;
    *outValue = q;
    return true;
}

bool luaval_to_size(lua_State* L, int lo, engine::Size* outValue, const char*) {
    if (!outValue)
        return false;
    engine::Size s = *outValue;
    // The keys are "width" and "height"; a table with "x" and "y" is accepted but reads as 0 by 0.
    if (!readFloatFields(L, lo, {"width", "height"}, {&s.width, &s.height}))
        return false;
    *outValue = s;
    return true;
}

bool luaval_to_rect(lua_State* L, int lo, engine::Rect* outValue, const char*) {
    if (!outValue)
        return false;
    engine::Rect r = *outValue;
    // The script side is flat while the engine's rectangle nests an origin and a size, so four
    // plain keys are spread over both.
    if (!readFloatFields(L, lo, {"x", "y", "width", "height"},
                         {&r.origin.x, &r.origin.y, &r.size.width, &r.size.height}))
        return false;
    *outValue = r;
    return true;
}

bool luaval_to_affinetransform(lua_State* L, int lo, engine::AffineTransform* outValue, const char*) {
    if (!L || !outValue || !isTable(L, lo))
        return false;
    lo = absoluteIndex(L, lo);
    const char* const keys[] = {"a", "b", "c", "d", "tx", "ty"};
    // Parallel to keys, and pointing straight into the output: if "d" is missing, a, b and c are
    // already new while d, tx and ty keep their old values.
    float* const fields[] = {&outValue->a, &outValue->b, &outValue->c, &outValue->d, &outValue->tx, &outValue->ty};
    for (size_t i = 0; i < 6; ++i) {
        // Only nil counts as missing. A key holding something that is not a number passes that
        // test and reads 0 through lua_tonumber.
        pushField(L, lo, keys[i]);
        // Every key is required; the fields read so far stay written.
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            return false;
        }
        *fields[i] = static_cast<float>(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    return true;
}

bool luaval_to_mat4(lua_State* L, int lo, engine::Mat4* outValue, const char*) {
    if (!L || !outValue || !isTable(L, lo))
        return false;
    lo = absoluteIndex(L, lo);
    // Tested before anything is written, so a table of 15 or 17 entries leaves the matrix
    // untouched.
    if (lua_objlen(L, lo) != 16)
        return false;
    for (int i = 0; i < 16; ++i) {
        // Script arrays count from 1 and m from 0: entry 1 lands in m[0] and entry 16 in m[15].
        lua_pushnumber(L, i + 1);
        lua_gettable(L, lo);
        outValue->m[i] = lua_isnumber(L, -1) ? static_cast<float>(lua_tonumber(L, -1)) : 0.0f;
        lua_pop(L, 1);
    }
    return true;
}

bool luaval_to_array_of_vec2(lua_State* L, int lo, engine::Vec2** points, int* numPoints, const char* funcName) {
    if (!L || !points || !numPoints || !isTable(L, lo))
        return false;
    lo = absoluteIndex(L, lo);
    const size_t length = lua_objlen(L, lo);
    // Success with nothing written: callers should set the pointer to null and the count to 0
    // beforehand, since the result alone does not tell this case apart.
    if (length == 0)
        return true;
    // Owned here until every point has been read, so an early return frees the array. Only the
    // release at the end hands it to the caller.
    std::unique_ptr<engine::Vec2[]> array(new engine::Vec2[length]);
    for (size_t i = 0; i < length; ++i) {
        lua_pushnumber(L, static_cast<lua_Number>(i + 1));
        lua_gettable(L, lo);
        // One entry that is not a table fails the whole list, unlike the string and number lists,
        // which skip entries.
        const bool read = lua_istable(L, -1) && luaval_to_vec2(L, lua_gettop(L), &array[i], funcName);
        // Popped before the result is tested, so the stack is balanced on both ways out.
        lua_pop(L, 1);
        if (!read)
            return false;
    }
    *points = array.release();
    *numPoints = static_cast<int>(length);
    return true;
}

void vec2_to_luaval(lua_State* L, const engine::Vec2& vec2) {
    if (!L)
        return;
    lua_createtable(L, 0, 0);
    setNumberField(L, "x", vec2.x);
    setNumberField(L, "y", vec2.y);
}

void vec3_to_luaval(lua_State* L, const engine::Vec3& vec3) {
    if (!L)
        return;
    lua_createtable(L, 0, 0);
    setNumberField(L, "x", vec3.x);
    setNumberField(L, "y", vec3.y);
    setNumberField(L, "z", vec3.z);
}

void vec4_to_luaval(lua_State* L, const engine::Vec4& vec4) {
    if (!L)
        return;
    lua_createtable(L, 0, 0);
    setNumberField(L, "x", vec4.x);
    setNumberField(L, "y", vec4.y);
    setNumberField(L, "z", vec4.z);
    setNumberField(L, "w", vec4.w);
}

// Same four keys as a Vec4, so either reader accepts the table.
void quaternion_to_luaval(lua_State* L, const engine::Quaternion& q) {
    if (!L)
        return;
    lua_createtable(L, 0, 0);
    setNumberField(L, "x", q.x);
    setNumberField(L, "y", q.y);
    setNumberField(L, "z", q.z);
    setNumberField(L, "w", q.w);
}

void size_to_luaval(lua_State* L, const engine::Size& size) {
    if (!L)
        return;
    lua_createtable(L, 0, 0);
    setNumberField(L, "width", size.width);
    setNumberField(L, "height", size.height);
}

void rect_to_luaval(lua_State* L, const engine::Rect& rect) {
    if (!L)
        return;
    lua_createtable(L, 0, 0);
    // Flattens origin and size into the four keys luaval_to_rect reads.
    setNumberField(L, "x", rect.origin.x);
    setNumberField(L, "y", rect.origin.y);
    setNumberField(L, "width", rect.size.width);
    setNumberField(L, "height", rect.size.height);
}

void affinetransform_to_luaval(lua_State* L, const engine::AffineTransform& t) {
    if (!L)
        return;
    lua_createtable(L, 0, 0);
    // All six keys are written because luaval_to_affinetransform refuses a table that lacks one.
    setNumberField(L, "a", t.a);
    setNumberField(L, "b", t.b);
    setNumberField(L, "c", t.c);
    setNumberField(L, "d", t.d);
    setNumberField(L, "tx", t.tx);
    setNumberField(L, "ty", t.ty);
}

void mat4_to_luaval(lua_State* L, const engine::Mat4& mat) {
    if (!L)
        return;
    lua_createtable(L, 0, 0);
    for (int i = 0; i < 16; ++i) {
        // The pushed number moves the table to -2, and the raw set removes the number again.
        // Filling 1 to 16 gives the length luaval_to_mat4 insists on.
        lua_pushnumber(L, mat.m[i]);
        lua_rawseti(L, -2, i + 1);
    }
}

void vec2_array_to_luaval(lua_State* L, const engine::Vec2* points, int count) {
    if (!L)
        return;
    lua_createtable(L, 0, 0);
    // Tested after the table is made, so null points still push one value, an empty table.
    if (!points)
        return;
    for (int i = 0; i < count; ++i) {
        // Each point becomes its own table, so the script gets a copy that does not follow later
        // changes to the engine's array.
        vec2_to_luaval(L, points[i]);
        lua_rawseti(L, -2, i + 1);
    }
}
