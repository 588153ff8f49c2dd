// The forms of cc.GLProgram and cc.GLProgramState the generated bindings
// lack: creation from two files, integer-vector and matrix uniform arrays,
// uniform and attribute descriptions, client-side vertex data.

#include <GL/glew.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bindings/manual/gl/support.h"
#include "bindings/manual/cc/module.h"
#include "bindings/manual/manual_support.h"
#include "engine/base/Log.h"
#include "engine/renderer/GLProgram.h"
#include "lua_engine_cc_classes.h"

namespace {

constexpr const char* kProgramClass = "cc.GLProgram";
constexpr const char* kStateClass = "cc.GLProgramState";

int countError(lua_State* L, const char* label, int argc, int expected) {
    return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n", label, argc, expected);
}

// Always gives the program; building it from the files may fail (logged
// with the compile log), as the Part of the binding wants.
int GLProgram_create(lua_State* L) {
    const int argc = manual_argc(L);
    if (argc != 2)
        return luaL_error(L, "%s wrong number of arguments: %d, was expecting %d\n", "cc.GLProgram:create", argc, 2);
    std::string vertexFile, fragmentFile;
    luaval_to_std_string(L, 2, &vertexFile, "cc.GLProgram:create");
    luaval_to_std_string(L, 3, &fragmentFile, "cc.GLProgram:create");
    auto* program = new engine::GLProgram();
    program->autorelease();
    if (program->initWithFilenames(vertexFile, fragmentFile) && program->link())
        program->updateUniforms();
    else
        engine::log("cc.GLProgram:create: '%s' and '%s' give no usable program%s%s%s", vertexFile.c_str(),
                    fragmentFile.c_str(), program->getVertexShaderLog().empty() ? "" : "\n",
                    program->getVertexShaderLog().c_str(), program->getFragmentShaderLog().c_str());
    object_to_luaval<engine::GLProgram>(L, kProgramClass, program);
    return 1;
}

int GLProgram_getProgram(lua_State* L) {
    auto* program = checkSelf<engine::GLProgram>(L, 1, "cc.GLProgram:getProgram");
    const int argc = manual_argc(L);
    if (argc != 0)
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d\n", "cc.GLProgram:getProgram",
                          argc, 0);
    tolua_pushnumber(L, program->getProgram());
    return 1;
}

// A location out of the 32-bit range gives the most negative integer.
int locationAt(lua_State* L, int lo) {
    const lua_Number value = lua_tonumber(L, lo);
    if (!(value >= -2147483648.0 && value < 2147483648.0))
        return INT32_MIN;
    return static_cast<int>(value);
}

int GLProgram_setUniformLocationF32(lua_State* L) {
    auto* program = checkSelf<engine::GLProgram>(L, 1, "cc.GLProgram:setUniformLocationF32");
    const int argc = manual_argc(L);
    if (argc < 2 || argc > 5)
        return luaL_error(L, " %s has wrong number of arguments: %d, was expecting %d\n",
                          "cc.GLProgram:setUniformLocationF32", argc, 2);
    const int location = locationAt(L, 2);
    float f[4] = {};
    for (int i = 0; i < argc - 1; ++i)
        f[i] = static_cast<float>(tolua_tonumber(L, 3 + i, 0));
    switch (argc - 1) {
    case 1: program->setUniformLocationWith1f(location, f[0]); break;
    case 2: program->setUniformLocationWith2f(location, f[0], f[1]); break;
    case 3: program->setUniformLocationWith3f(location, f[0], f[1], f[2]); break;
    default: program->setUniformLocationWith4f(location, f[0], f[1], f[2], f[3]); break;
    }
    return 0;
}

int GLProgram_getUniform(lua_State* L) {
    auto* program = checkSelf<engine::GLProgram>(L, 1, "cc.GLProgram:getUniform");
    const int argc = manual_argc(L);
    if (argc != 1)
        return countError(L, "cc.GLProgram:getUniform:getUniform", argc, 1);
    std::string name;
    if (!luaval_to_std_string(L, 2, &name, "cc.GLProgram:getUniform"))
        return 0;
    if (engine::Uniform* uniform = program->getUniform(name))
        uniform_to_luaval(L, *uniform);
    else
        lua_pushnil(L);
    return 1;
}

int GLProgram_getVertexAttrib(lua_State* L) {
    auto* program = checkSelf<engine::GLProgram>(L, 1, "cc.GLProgram:getVertexAttrib");
    const int argc = manual_argc(L);
    if (argc != 1)
        return countError(L, "cc.GLProgram:getVertexAttrib", argc, 1);
    std::string name;
    if (!luaval_to_std_string(L, 2, &name, "cc.GLProgram:getVertexAttrib"))
        return 0;
    if (engine::VertexAttrib* attribute = program->getVertexAttrib(name))
        vertexattrib_to_luaval(L, *attribute);
    else
        lua_pushnil(L);
    return 1;
}

// The six array setters: location, value array, count. N values per element.
enum class ArrayKind { Int2, Int3, Int4, Mat2, Mat3, Mat4 };

template <ArrayKind Kind>
int setUniformArray(lua_State* L, const char* name) {
    char label[96];
    std::snprintf(label, sizeof label, "cc.GLProgram:%s", name);
    auto* program = checkSelf<engine::GLProgram>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 3)
        return countError(L, label, argc, 3);
    int location = 0;
    unsigned int count = 0;
    if (!luaval_to_int32(L, 2, &location, label) || !luaval_to_uint32(L, 4, &count, label))
        return luaL_error(L, "Parse params error in the lua_engine_GLProgram_%s", name);
    constexpr int perElement = Kind == ArrayKind::Int2 ? 2 : Kind == ArrayKind::Int3 ? 3
                             : Kind == ArrayKind::Int4 || Kind == ArrayKind::Mat2 ? 4
                             : Kind == ArrayKind::Mat3 ? 9 : 16;
    constexpr bool ints = Kind == ArrayKind::Int2 || Kind == ArrayKind::Int3 || Kind == ArrayKind::Int4;
    // A count no table could fill is an allocation that would fail.
    const unsigned long long total = static_cast<unsigned long long>(count) * perElement;
    if (total > (1ULL << 26))
        return luaL_error(L, ints ? "Allocate intArray in the lua_engine_GLProgram_%s failed!"
                                  : "Allocate matrixArry in the lua_engine_GLProgram_%s failed!",
                          name);
    if (ints) {
        std::vector<int> values(static_cast<std::size_t>(total));
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<int>(
                static_cast<uint32_t>(glwrap::truncated(tolua_tofieldnumber(L, 3, static_cast<int>(i + 1), 0))));
        if (Kind == ArrayKind::Int2) program->setUniformLocationWith2iv(location, values.data(), count);
        if (Kind == ArrayKind::Int3) program->setUniformLocationWith3iv(location, values.data(), count);
        if (Kind == ArrayKind::Int4) program->setUniformLocationWith4iv(location, values.data(), count);
    } else {
        std::vector<float> values(static_cast<std::size_t>(total));
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<float>(tolua_tofieldnumber(L, 3, static_cast<int>(i + 1), 0));
        if (Kind == ArrayKind::Mat2) program->setUniformLocationWithMatrix2fv(location, values.data(), count);
        if (Kind == ArrayKind::Mat3) program->setUniformLocationWithMatrix3fv(location, values.data(), count);
        if (Kind == ArrayKind::Mat4) program->setUniformLocationWithMatrix4fv(location, values.data(), count);
    }
    lua_settop(L, 1);
    return 1;
}

int GLProgram_setUniformLocationWith2iv(lua_State* L) {
    return setUniformArray<ArrayKind::Int2>(L, "setUniformLocationWith2iv");
}
int GLProgram_setUniformLocationWith3iv(lua_State* L) {
    return setUniformArray<ArrayKind::Int3>(L, "setUniformLocationWith3iv");
}
int GLProgram_setUniformLocationWith4iv(lua_State* L) {
    return setUniformArray<ArrayKind::Int4>(L, "setUniformLocationWith4iv");
}
int GLProgram_setUniformLocationWithMatrix2fv(lua_State* L) {
    return setUniformArray<ArrayKind::Mat2>(L, "setUniformLocationWithMatrix2fv");
}
int GLProgram_setUniformLocationWithMatrix3fv(lua_State* L) {
    return setUniformArray<ArrayKind::Mat3>(L, "setUniformLocationWithMatrix3fv");
}
int GLProgram_setUniformLocationWithMatrix4fv(lua_State* L) {
    return setUniformArray<ArrayKind::Mat4>(L, "setUniformLocationWithMatrix4fv");
}

// Six arguments: an offset into the bound array buffer (refused without
// one). Seven: a table of count floats that the state keeps while it uses them.
int GLProgramState_setVertexAttribPointer(lua_State* L) {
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
    return countError(L, label, argc, 6);
}

const luaL_Reg kProgramFunctions[] = {
    {"create", GLProgram_create},
    {"getProgram", GLProgram_getProgram},
    {"setUniformLocationF32", GLProgram_setUniformLocationF32},
    {"getUniform", GLProgram_getUniform},
    {"getVertexAttrib", GLProgram_getVertexAttrib},
    {"setUniformLocationWith2iv", GLProgram_setUniformLocationWith2iv},
    {"setUniformLocationWith3iv", GLProgram_setUniformLocationWith3iv},
    {"setUniformLocationWith4iv", GLProgram_setUniformLocationWith4iv},
    {"setUniformLocationWithMatrix2fv", GLProgram_setUniformLocationWithMatrix2fv},
    {"setUniformLocationWithMatrix3fv", GLProgram_setUniformLocationWithMatrix3fv},
    {"setUniformLocationWithMatrix4fv", GLProgram_setUniformLocationWithMatrix4fv},
    {nullptr, nullptr},
};

const luaL_Reg kStateFunctions[] = {
    {"setVertexAttribPointer", GLProgramState_setVertexAttribPointer},
    {nullptr, nullptr},
};

} // namespace

int lua_engine_extendClass_GLProgram(lua_State* L) {
    manual_extend_class(L, kProgramClass, kProgramFunctions);
    return 0;
}

int lua_engine_extendClass_GLProgramState(lua_State* L) {
    manual_extend_class(L, kStateClass, kStateFunctions);
    return 0;
}
