// cc.GLProgramState:setVertexAttribPointer, which the generated bindings
// lack: an offset into the bound array buffer, or client-side vertex data.

#include <GL/glew.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bindings/manual/gl/support.h"
#include "bindings/manual/manual_support.h"
#include "engine/renderer/GLProgramState.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"

// Six arguments: an offset into the bound array buffer (refused without
// one). Seven: a table of count floats that the state keeps while it uses them.
int lua_manual_GLProgramState_setVertexAttribPointer(lua_State* L) {
    const char* label = "cc.GLProgramState:setVertexAttribPointer";
    auto* state = checkSelf<engine::GLProgramState>(L, 1, label);
    const int argc = manual_argc(L);
    std::string name;
    int size = 0, stride = 0;
    unsigned int type = 0;
    bool normalized = false;
    if (argc == 6) {
        long offset = 0;
        if (!luaval_to_std_string(L, 2, &name, label) || !luaval_to_int32(L, 3, &size, label) ||
            !luaval_to_uint32(L, 4, &type, label) || !luaval_to_boolean(L, 5, &normalized, label) ||
            !luaval_to_int32(L, 6, &stride, label) || !luaval_to_long(L, 7, &offset, label))
            return 0;
        glwrap::requireContext(L, label);
        GLint buffer = 0;
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
        if (buffer == 0)
            return luaL_error(L, "%s: no array buffer is bound, so the offset %d would be an address", label,
                              static_cast<int>(offset));
        if (offset < 0)
            return luaL_error(L, "%s: the offset cannot be negative", label);
        state->setVertexAttribPointer(name, size, type, normalized, stride,
                                      reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)));
        lua_settop(L, 1);
        return 1;
    }
    if (argc == 7) {
        luaval_to_std_string(L, 2, &name, label);
        luaval_to_int32(L, 3, &size, label);
        luaval_to_uint32(L, 4, &type, label);
        luaval_to_boolean(L, 5, &normalized, label);
        luaval_to_int32(L, 6, &stride, label);
        int count = 0;
        luaval_to_int32(L, 8, &count, label);
        const std::size_t length = lua_istable(L, 7) ? lua_objlen(L, 7) : 0;
        if (count < 0 || length != static_cast<std::size_t>(count)) {
            // luaL_error has no %zu: the text is made here.
            char message[96];
            std::snprintf(message, sizeof message, "table size is  %zu,but input size is %d \n", length, count);
            return luaL_error(L, "%s", message);
        }
        // GL reads size floats per vertex: the data must hold one whole vertex.
        if (count == 0 || count < size)
            return luaL_error(L, "%s: %d floats cannot hold one vertex of %d", label, count, size);
        std::vector<float> data(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            data[static_cast<std::size_t>(i)] = static_cast<float>(tolua_tofieldnumber(L, 7, i + 1, 0));
        state->setVertexAttribPointer(name, size, type, normalized, stride, std::move(data));
        lua_settop(L, 1);
        return 1;
    }
    return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n", label, argc, 6);
}
