// The old matrix-stack globals over the director's model-view stack.

#include "bindings/manual/deprecated/support.h"
#include "engine/legacy/MatrixStack.h"

namespace {

// These globals are called without a self, so slot 1 must already be empty; a stray argument
// raises an error before the stack is touched.
int pushMatrix(lua_State* L) {
    tolua_Error err;
    if (!tolua_isnoobj(L, 1, &err))
        return deprecated_argument_error(L, "kmGLPushMatrix", &err);
    engine::kmGLPushMatrix();
    return 0;
}

int popMatrix(lua_State* L) {
    tolua_Error err;
    if (!tolua_isnoobj(L, 1, &err))
        return deprecated_argument_error(L, "kmGLPopMatrix", &err);
    engine::kmGLPopMatrix();
    return 0;
}

// The tests stop at the first failure, so err describes the leftmost bad argument; slot 4 must be
// empty.
int translate(lua_State* L) {
    tolua_Error err;
    if (!tolua_isnumber(L, 1, 0, &err) || !tolua_isnumber(L, 2, 0, &err) || !tolua_isnumber(L, 3, 0, &err) ||
        !tolua_isnoobj(L, 4, &err))
        return deprecated_argument_error(L, "kmGLTranslatef", &err);
    engine::kmGLTranslatef(static_cast<float>(tolua_tonumber(L, 1, 0)), static_cast<float>(tolua_tonumber(L, 2, 0)),
                           static_cast<float>(tolua_tonumber(L, 3, 0)));
    return 0;
}

int loadMatrix(lua_State* L) {
    tolua_Error err;
    if (!tolua_istable(L, 1, 0, &err) || !tolua_isnoobj(L, 2, &err))
        return deprecated_argument_error(L, "kmGLLoadMatrix", &err);
    const int length = static_cast<int>(lua_objlen(L, 1));
    // The matrix has 16 elements; more would write past it.
    if (length > 16)
        return luaL_error(L, "more than 16 elements (%d) in function 'kmGLLoadMatrix'", length);
    // Slots the table doesn't fill keep their identity values: {2} changes m[0] to 2 and leaves
    // the other 15.
    engine::Mat4 matrix; // identity
    for (int i = 1; i <= length; ++i) {
        lua_rawgeti(L, 1, i);
        const bool number = lua_isnumber(L, -1) != 0;
        matrix.m[i - 1] = static_cast<float>(lua_tonumber(L, -1));
        lua_pop(L, 1);
        // A hole in the table reads as nil and is refused here. The engine is called only after
        // the loop, so a bad element leaves its current matrix unchanged.
        if (!number) {
            // The tests above passed and left no failure in err, so it is filled by hand; array 0
            // makes the message speak of argument 1 itself.
            err.index = 1;
            err.array = 0;
            err.type = "number";
            return deprecated_argument_error(L, "kmGLLoadMatrix", &err);
        }
    }
    engine::kmGLLoadMatrix(matrix);
    return 0;
}

} // namespace

void deprecated_register_matrix_globals(lua_State* L) {
    tolua_function(L, "kmGLPushMatrix", pushMatrix);
    tolua_function(L, "kmGLTranslatef", translate);
    tolua_function(L, "kmGLPopMatrix", popMatrix);
    tolua_function(L, "kmGLLoadMatrix", loadMatrix);
}
