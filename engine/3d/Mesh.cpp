/*
 * Turns one MeshData into a reference-counted, autoreleased mesh by copying its layout, vertices,
 * indices, bounds and colour, and fetching the texture through the shared texture cache. The
 * highest bone index is worked out once during creation, after layout and vertices are in place,
 * so later callers read a stored number. The mesh keeps its own reference on the texture and gives
 * it up on destruction, together with the GL buffers.
 */
#include "engine/3d/Mesh.h"

#include <algorithm>

#include "engine/base/Director.h"
#include "engine/base/RefOwnership.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

Mesh* Mesh::create(const MeshData& data) {
    auto* mesh = new Mesh();
    mesh->_name = data.name;
    mesh->_attribs = data.attribs;
    mesh->_floatsPerVertex = data.floatsPerVertex;
    mesh->_vertices = data.vertices;
    mesh->_indices = data.indices;
    mesh->_aabb = data.aabb;
    mesh->_diffuse = data.diffuse;
    mesh->findMaxBoneIndex();
    if (!data.texture.empty())
        mesh->setTexture(data.texture);
    mesh->autorelease();
    return mesh;
}

Mesh::~Mesh() {
    releaseBuffers();
    if (_texture)
        _texture->release();
}

MeshVertexAttrib Mesh::getMeshVertexAttribute(int index) const {
    return index >= 0 && static_cast<size_t>(index) < _attribs.size() ? _attribs[static_cast<size_t>(index)]
                                                                      : MeshVertexAttrib{};
}

bool Mesh::hasAttrib(int slot) const {
    for (const auto& attrib : _attribs)
        if (attrib.vertexAttrib == slot)
            return true;
    return false;
}

void Mesh::findMaxBoneIndex() {
    int offset = 0;
    const MeshVertexAttrib* indices = nullptr;
    for (const auto& attrib : _attribs) {
        if (attrib.vertexAttrib == kMeshBlendIndex) {
            indices = &attrib;
            break;
        }
        offset += attrib.size;
    }
    _maxBoneIndex = -1;
    if (!indices || _floatsPerVertex <= 0)
        return;
    // Starts at the first vertex's blend indices and steps by whole vertices: after a position (3)
    // and blend weights (4), offset is 7 and the step 11, so floats 7 to 10, then 18 to 21, are
    // read.
    for (size_t v = static_cast<size_t>(offset); v < _vertices.size(); v += static_cast<size_t>(_floatsPerVertex))
        for (int k = 0; k < indices->size && v + static_cast<size_t>(k) < _vertices.size(); ++k) {
            const float index = _vertices[v + static_cast<size_t>(k)];
            // The negated range test also catches NaN, and it comes before the cast because
            // converting an out-of-range float to int is undefined.
            if (!(index >= 0.0f && index < 65536.0f) || index != static_cast<float>(static_cast<int>(index))) {
                _maxBoneIndex = kBadBoneIndex;
                return;
            }
            _maxBoneIndex = std::max(_maxBoneIndex, static_cast<int>(index));
        }
}

void Mesh::setTexture(Texture2D* texture) { assignRetained(_texture, texture); }

void Mesh::setTexture(const std::string& file) {
    setTexture(Director::getInstance()->getTextureCache()->addImage(file));
}

} // namespace engine
