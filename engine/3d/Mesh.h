#pragma once

// One mesh of a 3D sprite: its vertex layout and data, indices, texture,
// blend function and visibility.

#include <string>
#include <vector>

#include "engine/3d/ModelData.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Texture2D;

class Mesh : public Ref {
public:
    static Mesh* create(const MeshData& data);
    ~Mesh() override;

    const std::string& getName() const { return _name; }
    ssize_t getMeshVertexAttribCount() const { return static_cast<ssize_t>(_attribs.size()); }
    // The attribute at index; a zero attribute when out of range.
    MeshVertexAttrib getMeshVertexAttribute(int index) const;
    int getVertexSizeInBytes() const { return _floatsPerVertex * 4; }
    const std::vector<float>& getVertices() const { return _vertices; }
    const std::vector<unsigned int>& getIndices() const { return _indices; }
    const AABB& getAABB() const { return _aabb; }

    void setTexture(Texture2D* texture);
    void setTexture(const std::string& file);
    Texture2D* getTexture() const { return _texture; }
    void setBlendFunc(const BlendFunc& blendFunc) { _blend = blendFunc; }
    const BlendFunc& getBlendFunc() const { return _blend; }
    void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }
    // The material's colour, shown where there is no texture.
    const Color4F& getDiffuseColor() const { return _diffuse; }

    bool hasNormals() const { return hasAttrib(kMeshNormal); }
    // Whether its vertices name bones (blend indices and weights).
    bool isSkinned() const { return hasAttrib(kMeshBlendIndex) && hasAttrib(kMeshBlendWeight); }
    // The highest bone a vertex names; -1 for none, kBadBoneIndex when an
    // index is not a whole number from 0 up.
    int getMaxBoneIndex() const { return _maxBoneIndex; }
    static constexpr int kBadBoneIndex = 0x7fffffff;

    // Binds the mesh's GL buffers (made on the first call and kept) and
    // points each attribute slot at its data; returns the slots' bits, 0
    // when there is nothing to draw. GL context only.
    unsigned int bindForDrawing();
    void drawTriangles() const;

private:
    bool hasAttrib(int slot) const;
    void findMaxBoneIndex();
    void releaseBuffers();

    std::string _name;
    std::vector<MeshVertexAttrib> _attribs;
    int _floatsPerVertex = 0;
    std::vector<float> _vertices;
    std::vector<unsigned int> _indices;
    AABB _aabb;
    Texture2D* _texture = nullptr;
    BlendFunc _blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    bool _visible = true;
    Color4F _diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    int _maxBoneIndex = -1;
    unsigned int _vertexBuffer = 0;
    unsigned int _indexBuffer = 0;
};

} // namespace engine
