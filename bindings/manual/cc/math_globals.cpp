// Global matrix and vector arithmetic on the table forms of matrices (16
// numbers), vectors and quaternions. A form they do not recognise returns
// nothing; none raises an error of its own.

#include "bindings/ModuleRegistrars.h"
#include "bindings/manual/manual_support.h"
#include "engine/math/Mat4.h"

namespace {

// Reads the matrix into a local copy and returns the inverse as a new value, so the script's own
// table keeps its numbers.
int mat4_getInversed(lua_State* L) {
    engine::Mat4 matrix;
    if (!luaval_to_mat4(L, 1, &matrix, "mat4_getInversed"))
        return 0;
    mat4_to_luaval(L, matrix.getInversed());
    return 1;
}

// Operand order matters, since matrix products do not commute: the first argument is the left
// factor. Both must convert before anything is pushed.
int mat4_multiply(lua_State* L) {
    engine::Mat4 a, b;
    if (!luaval_to_mat4(L, 1, &a, "mat4_multiply") || !luaval_to_mat4(L, 2, &b, "mat4_multiply"))
        return 0;
    mat4_to_luaval(L, a * b);
    return 1;
}

// The argument count picks the form: 3 for matrix, vector and destination, 6 for matrix, four
// separate components and destination. Other counts, such as 4, return nothing.
int mat4_transformVector(lua_State* L) {
    constexpr const char* label = "mat4_transformVector";
    engine::Mat4 matrix;
    const int argc = lua_gettop(L);
    if (argc == 3) {
        engine::Vec4 vector, destination;
        // The destination must convert as well, although the transform then overwrites it; the
        // result reaches the script as the return value.
        if (!luaval_to_mat4(L, 1, &matrix, label) || !luaval_to_vec4(L, 2, &vector, label) ||
            !luaval_to_vec4(L, 3, &destination, label))
            return 0;
        matrix.transformVector(vector, &destination);
        vec4_to_luaval(L, destination);
        return 1;
    }
    if (argc == 6) {
        engine::Vec3 destination;
        if (!luaval_to_mat4(L, 1, &matrix, label) || !luaval_to_vec3(L, 6, &destination, label))
            return 0;
        // A slot that cannot be read as a number counts as 0 instead of ending the call.
        const auto number = [L](int slot) { return static_cast<float>(tolua_tonumber(L, slot, 0)); };
        matrix.transformVector(number(2), number(3), number(4), number(5), &destination);
        vec3_to_luaval(L, destination);
        return 1;
    }
    return 0;
}

// Arguments 2 to 4 act as requests for scale, rotation and translation: a part is computed only
// where its argument is neither missing nor nil. With (m, nil, q) the returned table has the
// single field "rotation".
int mat4_decompose(lua_State* L) {
    constexpr const char* label = "mat4_decompose";
    engine::Mat4 matrix;
    if (!luaval_to_mat4(L, 1, &matrix, label))
        return 0;
    engine::Vec3 scale, translation;
    engine::Quaternion rotation;
    const bool wantScale = !lua_isnoneornil(L, 2);
    const bool wantRotation = !lua_isnoneornil(L, 3);
    const bool wantTranslation = !lua_isnoneornil(L, 4);
    // A requested part whose argument has the wrong form ends the call, even if the other parts
    // are fine.
    if ((wantScale && !luaval_to_vec3(L, 2, &scale, label)) ||
        (wantRotation && !luaval_to_quaternion(L, 3, &rotation, label)) ||
        (wantTranslation && !luaval_to_vec3(L, 4, &translation, label)))
        return 0;
    // With nothing requested the script gets no value, not an empty table.
    if (!wantScale && !wantRotation && !wantTranslation)
        return 0;
    matrix.decompose(wantScale ? &scale : nullptr, wantRotation ? &rotation : nullptr,
                     wantTranslation ? &translation : nullptr);
    lua_newtable(L);
    if (wantScale) {
        vec3_to_luaval(L, scale);
        // The vector just pushed is on top, which puts the result table at -2; lua_setfield pops
        // the vector, leaving the table on top for the next field.
        lua_setfield(L, -2, "scale");
    }
    if (wantRotation) {
        quaternion_to_luaval(L, rotation);
        lua_setfield(L, -2, "rotation");
    }
    if (wantTranslation) {
        vec3_to_luaval(L, translation);
        lua_setfield(L, -2, "translation");
    }
    return 1;
}

int vec3_cross(lua_State* L) {
    constexpr const char* label = "vec3_cross";
    const int argc = lua_gettop(L);
    engine::Vec3 a, b;
    if ((argc != 2 && argc != 3) || !luaval_to_vec3(L, 1, &a, label) || !luaval_to_vec3(L, 2, &b, label))
        return 0;
    if (argc == 2) {
        // Overwrites the local a with the product; the script's first table is not touched.
        a.cross(b);
        vec3_to_luaval(L, a);
        return 1;
    }
    engine::Vec3 destination;
    // The third argument only has to be a valid vector, as its components are replaced by the
    // product.
    if (!luaval_to_vec3(L, 3, &destination, label))
        return 0;
    engine::Vec3::cross(a, b, &destination);
    vec3_to_luaval(L, destination);
    return 1;
}

} // namespace

int lua_engine_math_registerAll(lua_State* L) {
    if (!L)
        return 0;
    // These become plain globals called without a receiver, which is why the functions above read
    // their first argument from slot 1.
    const luaL_Reg functions[] = {
        {"mat4_getInversed", mat4_getInversed},
        {"mat4_transformVector", mat4_transformVector},
        {"mat4_decompose", mat4_decompose},
        {"mat4_multiply", mat4_multiply},
        {"vec3_cross", vec3_cross},
    };
    for (const luaL_Reg& function : functions) {
        lua_pushcfunction(L, function.func);
        lua_setglobal(L, function.name);
    }
    return 0;
}
