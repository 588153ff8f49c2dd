// Shader and mesh attribute descriptions (pushed only).
#include "scripting/conversions/LuaBasicConversions.h"

#include "scripting/conversions/ConversionSupport.h"

using namespace conversions_detail;

// Leaves one new table on the stack for the caller, or nothing when the state is null.
void uniform_to_luaval(lua_State* L, const engine::Uniform& uniform) {
    if (!L)
        return;
    lua_createtable(L, 0, 0);
    setNumberField(L, "location", uniform.location);
    setNumberField(L, "size", uniform.size);
    setNumberField(L, "type", uniform.type);
    // Only a character pointer is handed over, so a name with an embedded zero byte would be cut
    // there.
    setStringField(L, "name", uniform.name.c_str());
}

// Same stack contract as uniform_to_luaval: one table pushed, and the attribute itself is only
// read.
void vertexattrib_to_luaval(lua_State* L, const engine::VertexAttrib& verAttrib) {
    if (!L)
        return;
    lua_createtable(L, 0, 0);
    setNumberField(L, "index", verAttrib.index);
    setNumberField(L, "size", verAttrib.size);
    setNumberField(L, "type", verAttrib.type);
    setStringField(L, "name", verAttrib.name.c_str());
}

// Unlike the two above, this record has no name field; vertexAttrib goes out as a plain number,
// and so does type.
void mesh_vertex_attrib_to_luaval(lua_State* L, const engine::MeshVertexAttrib& inValue) {
    if (!L)
        return;
    lua_createtable(L, 0, 0);
    setNumberField(L, "size", inValue.size);
    setNumberField(L, "type", inValue.type);
    setNumberField(L, "vertexAttrib", inValue.vertexAttrib);
    setNumberField(L, "attribSizeBytes", inValue.attribSizeBytes);
}
