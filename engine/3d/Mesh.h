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

private:
    std::string _name;
    std::vector<MeshVertexAttrib> _attribs;
    int _floatsPerVertex = 0;
    std::vector<float> _vertices;
    std::vector<unsigned int> _indices;
    AABB _aabb;
    Texture2D* _texture = nullptr;
    BlendFunc _blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    bool _visible = true;
};

} // namespace engine
