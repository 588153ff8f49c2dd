// The forms of cc.GLProgram the generated bindings lack: creation from two
// files, integer-vector and matrix uniform arrays, uniform and attribute
// descriptions.

#include <GL/glew.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bindings/manual/gl/support.h"
#include "bindings/manual/manual_support.h"
#include "engine/base/Log.h"
#include "engine/renderer/GLProgram.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"

namespace {

// Lua functions that read their arguments from the stack, call an engine program and push what the
// script gets back. Slot 1 is what the method was called on and manual_argc leaves it out, so the
// first argument sits in slot 2. A script creates a program from two shader files, then sets
// uniforms on it or asks for descriptions by name. The six array setters share one template that
// copies a flat Lua table into a vector; they hand the program back, while setUniformLocationF32
// returns nothing.
constexpr const char* kProgramClass = "cc.GLProgram";

// luaL_error leaves by a jump and does not come back; the int return type only lets callers end
// with return programCountError(...).
int programCountError(lua_State* L, const char* label, int argc, int expected) {
    return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n", label, argc, expected);
}

// A location out of the 32-bit range gives the most negative integer.
int uniformLocationAt(lua_State* L, int lo) {
    const lua_Number value = lua_tonumber(L, lo);
    // The range test is negated so that NaN, which fails both comparisons, also takes this branch;
    // casting it to int would be undefined. Inside the range the fraction is dropped: 3.9 gives 3.
    if (!(value >= -2147483648.0 && value < 2147483648.0))
        return INT32_MIN;
    return static_cast<int>(value);
}

// The six array setters: location, value array, count. N values per element.
enum class UniformArrayKind { Int2, Int3, Int4, Mat2, Mat3, Mat4 };

// Kind is a template argument, so the element size and the engine call are fixed for each
// instantiation; name serves only the error texts.
template <UniformArrayKind Kind>
int setUniformArray(lua_State* L, const char* name) {
    char label[96];
    std::snprintf(label, sizeof label, "cc.GLProgram:%s", name);
    auto* program = checkSelf<engine::GLProgram>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 3)
        return programCountError(L, label, argc, 3);
    int location = 0;
    unsigned int count = 0;
    // Slot 4, the count, is needed before the table in slot 3 can be read, because it decides how
    // many entries are taken. It counts vectors or matrices, not single numbers.
    if (!luaval_to_int32(L, 2, &location, label) || !luaval_to_uint32(L, 4, &count, label))
        return luaL_error(L, "Parse params error in the lua_engine_GLProgram_%s", name);
    // Numbers taken from the table for one element. Int3 with a count of 2 reads entries 1 to 6;
    // Mat3 with the same count reads 1 to 18.
    constexpr int perElement = Kind == UniformArrayKind::Int2                                     ? 2
                               : Kind == UniformArrayKind::Int3                                   ? 3
                               : Kind == UniformArrayKind::Int4 || Kind == UniformArrayKind::Mat2 ? 4
                               : Kind == UniformArrayKind::Mat3                                   ? 9
                                                                                                  : 16;
    constexpr bool ints =
        Kind == UniformArrayKind::Int2 || Kind == UniformArrayKind::Int3 || Kind == UniformArrayKind::Int4;
    // A count no table could fill is an allocation that would fail.
    const unsigned long long total = static_cast<unsigned long long>(count) * perElement;
    // The product is made in 64 bits, so the largest 32-bit count times 16 cannot wrap round and
    // slip under the limit. The limit is 67108864 values, which for Mat4 means at most 4194304
    // matrices. It also keeps the int index i + 1 below from overflowing.
    if (total > (1ULL << 26))
        return luaL_error(L,
                          ints ? "Allocate intArray in the lua_engine_GLProgram_%s failed!"
                               : "Allocate matrixArry in the lua_engine_GLProgram_%s failed!",
                          name);
    if (ints) {
        std::vector<int> values(static_cast<std::size_t>(total));
        // Lua tables start at 1, hence i + 1. A missing entry reads as 0, so a table shorter than
        // count * perElement is filled up with zeros. The table's own length is not compared with
        // the count.
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<int>(
                static_cast<uint32_t>(glwrap::truncated(tolua_tofieldnumber(L, 3, static_cast<int>(i + 1), 0))));
        // Exactly one of these tests holds for an integer Kind. The engine gets the element count,
        // not values.size().
        if (Kind == UniformArrayKind::Int2)
            program->setUniformLocationWith2iv(location, values.data(), count);
        if (Kind == UniformArrayKind::Int3)
            program->setUniformLocationWith3iv(location, values.data(), count);
        if (Kind == UniformArrayKind::Int4)
            program->setUniformLocationWith4iv(location, values.data(), count);
    } else {
        std::vector<float> values(static_cast<std::size_t>(total));
        // The entries are one flat run of numbers, matrix after matrix, passed on in table order
        // without transposing: entry 17 of a Mat4 table is the first number of the second matrix.
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<float>(tolua_tofieldnumber(L, 3, static_cast<int>(i + 1), 0));
        if (Kind == UniformArrayKind::Mat2)
            program->setUniformLocationWithMatrix2fv(location, values.data(), count);
        if (Kind == UniformArrayKind::Mat3)
            program->setUniformLocationWithMatrix3fv(location, values.data(), count);
        if (Kind == UniformArrayKind::Mat4)
            program->setUniformLocationWithMatrix4fv(location, values.data(), count);
    }
    // Cutting the stack down to slot 1 leaves the program itself as the result, so a script can
    // chain calls.
    lua_settop(L, 1);
    return 1;
}

} // namespace

// Always gives the program; building it from the files may fail (logged
// with the compile log).
int lua_manual_GLProgram_create(lua_State* L) {
    const int argc = manual_argc(L);
    if (argc != 2)
        return luaL_error(L, "%s wrong number of arguments: %d, was expecting %d\n", "cc.GLProgram:create", argc, 2);
    std::string vertexFile, fragmentFile;
    luaval_to_std_string(L, 2, &vertexFile, "cc.GLProgram:create");
    luaval_to_std_string(L, 3, &fragmentFile, "cc.GLProgram:create");
    auto* program = new engine::GLProgram();
    // The autorelease pool takes over the creating reference, so no path below has to delete the
    // program, whether or not building it succeeds.
    program->autorelease();
    // The order matters: linking needs both shaders compiled, and uniforms can be looked up only
    // in a linked program. The && stops at the first failure, so updateUniforms never runs on an
    // unlinked program.
    if (program->initWithFilenames(vertexFile, fragmentFile) && program->link())
        program->updateUniforms();
    else
        engine::log("cc.GLProgram:create: '%s' and '%s' give no usable program%s%s%s", vertexFile.c_str(),
                    fragmentFile.c_str(), program->getVertexShaderLog().empty() ? "" : "\n",
                    program->getVertexShaderLog().c_str(), program->getFragmentShaderLog().c_str());
    // Reached on failure too, so a script cannot tell from a nil result that the build went wrong.
    object_to_luaval<engine::GLProgram>(L, kProgramClass, program);
    return 1;
}

int lua_manual_GLProgram_getProgram(lua_State* L) {
    auto* program = checkSelf<engine::GLProgram>(L, 1, "cc.GLProgram:getProgram");
    const int argc = manual_argc(L);
    if (argc != 0)
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d\n", "cc.GLProgram:getProgram",
                          argc, 0);
    // The script gets the GL object name as a plain number.
    tolua_pushnumber(L, program->getProgram());
    return 1;
}

int lua_manual_GLProgram_setUniformLocationF32(lua_State* L) {
    auto* program = checkSelf<engine::GLProgram>(L, 1, "cc.GLProgram:setUniformLocationF32");
    const int argc = manual_argc(L);
    // One location plus one to four floats, which makes two to five arguments. This bound also
    // keeps the loop below inside f.
    if (argc < 2 || argc > 5)
        return luaL_error(L, " %s has wrong number of arguments: %d, was expecting %d\n",
                          "cc.GLProgram:setUniformLocationF32", argc, 2);
    const int location = uniformLocationAt(L, 2);
    float f[4] = {};
    // The floats start in slot 3, after the location. With argc 4 the loop reads slots 3, 4 and 5,
    // and the switch then picks the three-float call.
    for (int i = 0; i < argc - 1; ++i)
        f[i] = static_cast<float>(tolua_tonumber(L, 3 + i, 0));
    switch (argc - 1) {
        case 1:
            program->setUniformLocationWith1f(location, f[0]);
            break;
        case 2:
            program->setUniformLocationWith2f(location, f[0], f[1]);
            break;
        case 3:
            program->setUniformLocationWith3f(location, f[0], f[1], f[2]);
            break;
        // The count check leaves only four floats for this case.
        default:
            program->setUniformLocationWith4f(location, f[0], f[1], f[2], f[3]);
            break;
    }
    return 0;
}

int lua_manual_GLProgram_getUniform(lua_State* L) {
    auto* program = checkSelf<engine::GLProgram>(L, 1, "cc.GLProgram:getUniform");
    const int argc = manual_argc(L);
    if (argc != 1)
        return programCountError(L, "cc.GLProgram:getUniform:getUniform", argc, 1);
    std::string name;
    // A name that cannot be read gives the script no result at all, while a name the program does
    // not know gives nil.
    if (!luaval_to_std_string(L, 2, &name, "cc.GLProgram:getUniform"))
        return 0;
    if (engine::Uniform* uniform = program->getUniform(name))
        uniform_to_luaval(L, *uniform);
    else
        lua_pushnil(L);
    return 1;
}

int lua_manual_GLProgram_getVertexAttrib(lua_State* L) {
    auto* program = checkSelf<engine::GLProgram>(L, 1, "cc.GLProgram:getVertexAttrib");
    const int argc = manual_argc(L);
    if (argc != 1)
        return programCountError(L, "cc.GLProgram:getVertexAttrib", argc, 1);
    std::string name;
    if (!luaval_to_std_string(L, 2, &name, "cc.GLProgram:getVertexAttrib"))
        return 0;
    // Same scheme as getUniform: a description when the name is found, otherwise an explicit nil,
    // so exactly one value is on the stack for the return.
    if (engine::VertexAttrib* attribute = program->getVertexAttrib(name))
        vertexattrib_to_luaval(L, *attribute);
    else
        lua_pushnil(L);
    return 1;
}

// This wrapper and the five after it differ only in Kind and in the name shown in errors; the two
// must be kept in step.
int lua_manual_GLProgram_setUniformLocationWith2iv(lua_State* L) {
    return setUniformArray<UniformArrayKind::Int2>(L, "setUniformLocationWith2iv");
}
int lua_manual_GLProgram_setUniformLocationWith3iv(lua_State* L) {
    return setUniformArray<UniformArrayKind::Int3>(L, "setUniformLocationWith3iv");
}
int lua_manual_GLProgram_setUniformLocationWith4iv(lua_State* L) {
    return setUniformArray<UniformArrayKind::Int4>(L, "setUniformLocationWith4iv");
}
int lua_manual_GLProgram_setUniformLocationWithMatrix2fv(lua_State* L) {
    return setUniformArray<UniformArrayKind::Mat2>(L, "setUniformLocationWithMatrix2fv");
}
int lua_manual_GLProgram_setUniformLocationWithMatrix3fv(lua_State* L) {
    return setUniformArray<UniformArrayKind::Mat3>(L, "setUniformLocationWithMatrix3fv");
}
int lua_manual_GLProgram_setUniformLocationWithMatrix4fv(lua_State* L) {
    return setUniformArray<UniformArrayKind::Mat4>(L, "setUniformLocationWithMatrix4fv");
}
