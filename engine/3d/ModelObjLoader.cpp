// Wavefront .obj models through tinyobjloader: one mesh per shape, one vertex
// per face corner (positions, normals and texture coordinates as present).

#include <tiny_obj_loader.h>

#include "engine/3d/ModelData.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

// The value of GL_FLOAT, written out here because no GL header is included.
constexpr unsigned int kGLFloat = 0x1406;

// Attributes are interleaved in the order of these calls, so the vertex floats have to be appended
// in that same order. The size counts floats and the last value is in bytes: a position, a normal
// and texture coordinates give 3 + 3 + 2 = 8 floats, or 32 bytes, per vertex.
void addAttrib(MeshData& mesh, int size, int slot) {
    mesh.attribs.push_back(MeshVertexAttrib{size, kGLFloat, slot, size * 4});
    mesh.floatsPerVertex += size;
}

} // namespace

// LoadObj triangulates by default, so three corners in a row form one triangle. A failed read or a
// bad position index gives null instead of a partly built model.
std::shared_ptr<const ModelData> loadObjModel(const std::string& fullPath) {
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warn, err;
    // Keeps the trailing slash: models/a/b.obj gives models/a/. Without a slash, find_last_of
    // returns npos, adding 1 wraps it to 0 and the folder is empty.
    const std::string folder = fullPath.substr(0, fullPath.find_last_of('/') + 1);
    if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, fullPath.c_str(), folder.c_str())) {
        log("Sprite3D: cannot read model %s: %s", fullPath.c_str(), err.empty() ? "not an OBJ file" : err.c_str());
        return nullptr;
    }
    auto model = std::make_shared<ModelData>();
    for (const auto& shape : shapes) {
        MeshData mesh;
        mesh.name = shape.name;
        const auto& corners = shape.mesh.indices;
        // The first corner settles the layout for the whole shape, since its vertices share one
        // stride. Later corners that lack a value are filled with zeros.
        const bool normals = !corners.empty() && corners[0].normal_index >= 0;
        const bool uvs = !corners.empty() && corners[0].texcoord_index >= 0;
        addAttrib(mesh, 3, kMeshPosition);
        if (normals)
            addAttrib(mesh, 3, kMeshNormal);
        if (uvs)
            addAttrib(mesh, 2, kMeshTexCoord);
        for (const auto& corner : corners) {
            const size_t v = static_cast<size_t>(corner.vertex_index) * 3;
            // Eight positions are 24 floats: index 7 reads floats 21 to 23 and passes, index 8
            // fails. A negative index would wrap to a huge size_t, hence the sign test.
            if (corner.vertex_index < 0 || v + 2 >= attrib.vertices.size()) {
                log("Sprite3D: cannot read model %s: vertex index out of range", fullPath.c_str());
                return nullptr;
            }
            const Vec3 p(attrib.vertices[v], attrib.vertices[v + 1], attrib.vertices[v + 2]);
            mesh.vertices.insert(mesh.vertices.end(), {p.x, p.y, p.z});
            mesh.aabb.updateMinMax(&p, 1);
            if (normals) {
                const size_t n = static_cast<size_t>(corner.normal_index) * 3;
                const bool ok = corner.normal_index >= 0 && n + 2 < attrib.normals.size();
                mesh.vertices.insert(mesh.vertices.end(),
                                     {ok ? attrib.normals[n] : 0.0f, ok ? attrib.normals[n + 1] : 0.0f,
                                      ok ? attrib.normals[n + 2] : 0.0f});
            }
            if (uvs) {
                const size_t t = static_cast<size_t>(corner.texcoord_index) * 2;
                const bool ok = corner.texcoord_index >= 0 && t + 1 < attrib.texcoords.size();
                // OBJ measures v from the bottom of the image, so it is flipped: 0.25 becomes
                // 0.75.
                mesh.vertices.insert(mesh.vertices.end(),
                                     {ok ? attrib.texcoords[t] : 0.0f, ok ? 1.0f - attrib.texcoords[t + 1] : 0.0f});
            }
            mesh.indices.push_back(static_cast<unsigned int>(mesh.indices.size()));
        }
        // A mesh holds one material, so the first face's serves the whole shape; -1 leaves the
        // mesh's defaults.
        const int materialId = shape.mesh.material_ids.empty() ? -1 : shape.mesh.material_ids[0];
        if (materialId >= 0 && static_cast<size_t>(materialId) < materials.size()) {
            const auto& material = materials[static_cast<size_t>(materialId)];
            // A textured mesh shows its texture; the colour stands in for a missing one.
            if (!material.diffuse_texname.empty())
                mesh.texture = folder + material.diffuse_texname;
            else
                mesh.diffuse =
                    Color4F(material.diffuse[0], material.diffuse[1], material.diffuse[2], material.dissolve);
        }
        model->meshes.push_back(std::move(mesh));
    }
    return model;
}

} // namespace engine
