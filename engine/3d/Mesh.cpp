#include "engine/3d/Mesh.h"

#include "engine/base/Director.h"
#include "engine/base/RefOwnership.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

Mesh* Mesh::create(const MeshData& data)
{
    auto* mesh = new Mesh();
    mesh->_name = data.name;
    mesh->_attribs = data.attribs;
    mesh->_floatsPerVertex = data.floatsPerVertex;
    mesh->_vertices = data.vertices;
    mesh->_indices = data.indices;
    mesh->_aabb = data.aabb;
    if (!data.texture.empty())
        mesh->setTexture(data.texture);
    mesh->autorelease();
    return mesh;
}

Mesh::~Mesh()
{
    if (_texture)
        _texture->release();
}

MeshVertexAttrib Mesh::getMeshVertexAttribute(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < _attribs.size() ? _attribs[static_cast<size_t>(index)]
                                                                       : MeshVertexAttrib{};
}

void Mesh::setTexture(Texture2D* texture)
{
    assignRetained(_texture, texture);
}

void Mesh::setTexture(const std::string& file)
{
    setTexture(Director::getInstance()->getTextureCache()->addImage(file));
}

} // namespace engine
