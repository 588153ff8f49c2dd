#pragma once
// Conversions between engine values and script values.
//
// Readers `luaval_to_<type>` take the state, a stack index, the output and the
// calling script function's name (kept for the bindings' call shape, unused).
// They answer true or false, never raise and never print, leave the stack top
// as they found it, and leave the output untouched when they fail.
//
// Pushers `<type>_to_luaval` push exactly one value (nothing for a null
// state). Tables they make are new, with fields set by raw sets.
//
// Integer readers keep the 32-bit meaning of the engine's API on this 64-bit
// host: `long` and the signed index hold 32-bit values.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <lua.hpp>

#include "engine/3d/MeshVertexAttrib.h"
#include "engine/base/Types.h"
#include "engine/base/Value.h"
#include "engine/math/Math.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/renderer/ShaderTypes.h"
#include "scripting/conversions/LuaObjectConversions.h"

// ---- Scalars ----------------------------------------------------------------

// nil reads false; any value other than nil or a boolean fails.
bool luaval_to_boolean(lua_State* L, int lo, bool* outValue, const char* funcName = "");
// A number or a numeric string.
bool luaval_to_number(lua_State* L, int lo, double* outValue, const char* funcName = "");
// Truncated toward zero; a value outside the 32-bit range reads INT32_MIN.
bool luaval_to_int32(lua_State* L, int lo, int* outValue, const char* funcName = "");
bool luaval_to_long(lua_State* L, int lo, long* outValue, const char* funcName = "");
bool luaval_to_ssize(lua_State* L, int lo, ssize_t* outValue, const char* funcName = "");
// Low 32 bits of the truncation to a 64-bit integer (-1 reads 4294967295).
bool luaval_to_uint32(lua_State* L, int lo, unsigned int* outValue, const char* funcName = "");
bool luaval_to_ushort(lua_State* L, int lo, unsigned short* outValue, const char* funcName = "");
// Byte-sized values (opacity, colour components): the low 8 bits, 300 reads 44.
bool luaval_to_uint16(lua_State* L, int lo, uint16_t* outValue, const char* funcName = "");
// nil reads ""; a number reads its text (and its stack slot becomes that string).
bool luaval_to_std_string(lua_State* L, int lo, std::string* outValue, const char* funcName = "");

// ---- Records (tables with named fields; a missing field reads 0) -------------

bool luaval_to_vec2(lua_State* L, int lo, engine::Vec2* outValue, const char* funcName = "");
bool luaval_to_vec3(lua_State* L, int lo, engine::Vec3* outValue, const char* funcName = "");
bool luaval_to_vec4(lua_State* L, int lo, engine::Vec4* outValue, const char* funcName = "");
bool luaval_to_quaternion(lua_State* L, int lo, engine::Quaternion* outValue, const char* funcName = "");
bool luaval_to_size(lua_State* L, int lo, engine::Size* outValue, const char* funcName = "");
bool luaval_to_rect(lua_State* L, int lo, engine::Rect* outValue, const char* funcName = "");
bool luaval_to_color3b(lua_State* L, int lo, engine::Color3B* outValue, const char* funcName = "");
bool luaval_to_color4b(lua_State* L, int lo, engine::Color4B* outValue, const char* funcName = "");
bool luaval_to_color4f(lua_State* L, int lo, engine::Color4F* outValue, const char* funcName = "");
bool luaval_to_blendfunc(lua_State* L, int lo, engine::BlendFunc* outValue, const char* funcName = "");
bool luaval_to_physics_material(lua_State* L, int lo, engine::PhysicsMaterial* outValue, const char* funcName = "");
// Every key required: the first missing one fails, the fields read before it stay written.
bool luaval_to_affinetransform(lua_State* L, int lo, engine::AffineTransform* outValue, const char* funcName = "");
// An array of exactly 16 entries in storage order; an entry that is not a number reads 0.
bool luaval_to_mat4(lua_State* L, int lo, engine::Mat4* outValue, const char* funcName = "");
bool luaval_to_ttfconfig(lua_State* L, int lo, engine::TTFConfig* outValue, const char* funcName = "");
bool luaval_to_fontdefinition(lua_State* L, int lo, engine::FontDefinition* outValue, const char* funcName = "");

// ---- Lists --------------------------------------------------------------------

// A new[] array of the points (the caller delete[]s it) and its count; an
// empty table writes neither output.
bool luaval_to_array_of_vec2(lua_State* L, int lo, engine::Vec2** points, int* numPoints, const char* funcName = "");
// These append to the output and skip entries of other types.
bool luaval_to_std_vector_string(lua_State* L, int lo, std::vector<std::string>* ret, const char* funcName = "");
bool luaval_to_std_vector_float(lua_State* L, int lo, std::vector<float>* ret, const char* funcName = "");
bool luaval_to_std_vector_int(lua_State* L, int lo, std::vector<int>* ret, const char* funcName = "");

// ---- Value trees --------------------------------------------------------------

// A table whose element 1 is not nil is a list, any other table a map.
bool luaval_to_ccvalue(lua_State* L, int lo, engine::Value* ret, const char* funcName = "");
bool luaval_to_ccvaluemap(lua_State* L, int lo, engine::ValueMap* ret, const char* funcName = "");
bool luaval_to_ccvaluemapintkey(lua_State* L, int lo, engine::ValueMapIntKey* ret, const char* funcName = "");
bool luaval_to_ccvaluevector(lua_State* L, int lo, engine::ValueVector* ret, const char* funcName = "");
// The argc arguments after the object in slot 1.
bool luavals_variadic_to_ccvaluevector(lua_State* L, int argc, engine::ValueVector* ret);

// ---- Pushers --------------------------------------------------------------------

void vec2_to_luaval(lua_State* L, const engine::Vec2& vec2);
void vec3_to_luaval(lua_State* L, const engine::Vec3& vec3);
void vec4_to_luaval(lua_State* L, const engine::Vec4& vec4);
void quaternion_to_luaval(lua_State* L, const engine::Quaternion& inValue);
void size_to_luaval(lua_State* L, const engine::Size& size);
void rect_to_luaval(lua_State* L, const engine::Rect& rect);
void color3b_to_luaval(lua_State* L, const engine::Color3B& color);
void color4b_to_luaval(lua_State* L, const engine::Color4B& color);
void color4f_to_luaval(lua_State* L, const engine::Color4F& color);
void blendfunc_to_luaval(lua_State* L, const engine::BlendFunc& func);
void affinetransform_to_luaval(lua_State* L, const engine::AffineTransform& inValue);
void physics_material_to_luaval(lua_State* L, const engine::PhysicsMaterial& pm);
void uniform_to_luaval(lua_State* L, const engine::Uniform& uniform);
void vertexattrib_to_luaval(lua_State* L, const engine::VertexAttrib& verAttrib);
void mesh_vertex_attrib_to_luaval(lua_State* L, const engine::MeshVertexAttrib& inValue);
void ttfconfig_to_luaval(lua_State* L, const engine::TTFConfig& config);
void fontdefinition_to_luaval(lua_State* L, const engine::FontDefinition& inValue);
// nil for null contact data.
void physics_contactdata_to_luaval(lua_State* L, const engine::PhysicsContactData* data);
void mat4_to_luaval(lua_State* L, const engine::Mat4& mat);
// An empty table for a count of 0 or less.
void vec2_array_to_luaval(lua_State* L, const engine::Vec2* points, int count);
void std_vector_string_to_luaval(lua_State* L, const std::vector<std::string>& inValue);
// A value without a script form (none, byte) pushes nil; in containers it is left out.
void ccvalue_to_luaval(lua_State* L, const engine::Value& inValue);
void ccvaluemap_to_luaval(lua_State* L, const engine::ValueMap& inValue);
void ccvaluemapintkey_to_luaval(lua_State* L, const engine::ValueMapIntKey& inValue);
void ccvaluevector_to_luaval(lua_State* L, const engine::ValueVector& inValue);

// A ray-cast hit; "shape" goes out under its most derived registered class.
// A template so that this header needs only the shape's declaration: the
// caller's translation unit sees the full class.
template <class RayCastInfo>
void physics_raycastinfo_to_luaval(lua_State* L, const RayCastInfo& info) {
    if (!L)
        return;
    lua_createtable(L, 0, 0);
    lua_pushstring(L, "shape");
    if (info.shape) {
        engine::Ref* shape = info.shape;
        toluafix_pushusertype_ccobject(L, static_cast<int>(shape->_ID), &shape->_luaID, static_cast<void*>(info.shape),
                                       "cc.PhysicsShape");
    } else {
        lua_pushnil(L);
    }
    lua_rawset(L, -3);
    const std::pair<const char*, const engine::Vec2*> points[] = {
        {"start", &info.start}, {"ended", &info.end}, {"contact", &info.contact}, {"normal", &info.normal}};
    for (const auto& point : points) {
        lua_pushstring(L, point.first);
        vec2_to_luaval(L, *point.second);
        lua_rawset(L, -3);
    }
    lua_pushstring(L, "fraction");
    lua_pushnumber(L, info.fraction);
    lua_rawset(L, -3);
}
