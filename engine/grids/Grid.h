#pragma once

// Grids that grid actions deform: a mesh of (w + 1) x (h + 1) vertices
// (Grid3D) or w x h separate tiles of four corners each (TiledGrid3D), laid
// over the grid's rectangle of the window (the whole window unless set).
// While a grid is active its node draws into the grid's render texture, seen
// through the camera drawing it (so the texture holds what the window would
// show in the grid's rectangle), and the texture is drawn on the mesh with
// the director's perspective, so that depth (z) the effects give the
// vertices shows and a flat mesh puts every pixel back where it was.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Geometry.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/VertexTypes.h"

namespace engine {

class Node;
class RenderTexture;
class Texture2D;

// The four corners of a tile.
struct Quad3 {
    Vec3 bl, br, tl, tr;
};

class GridBase : public Ref {
public:
    static GridBase* create(const Size& gridSize = Size::ZERO);
    static GridBase* create(const Size& gridSize, Texture2D* texture, bool flipped);

    // Without a texture the grid spans the window (in pixels). A size of no
    // tile, or of more vertices than kMaxVertices, is refused with a log line.
    virtual bool initWithSize(const Size& gridSize);
    virtual bool initWithSize(const Size& gridSize, Texture2D* texture, bool flipped);

    // Bounds every grid's mesh (a grid of 255 x 255 cells fits).
    static constexpr double kMaxVertices = 65536.0;
    // Whether a grid of the size has at least one tile and at most
    // kMaxVertices vertices (tiled: four per tile); logs why not.
    static bool isDrawableSize(const Size& gridSize, bool tiled);
    // The same without the log line.
    static bool meshFits(const Size& gridSize, bool tiled);

    bool isActive() const { return _active; }
    void setActive(bool active);
    // How many more times an effect may reuse the grid as it is.
    int getReuseGrid() const { return _reuseGrid; }
    void setReuseGrid(int reuseGrid) { _reuseGrid = reuseGrid; }
    const Size& getGridSize() const { return _gridSize; }
    void setGridSize(const Size& gridSize) { _gridSize = gridSize; }
    // The size of one cell, in pixels.
    const Vec2& getStep() const { return _step; }
    void setStep(const Vec2& step) { _step = step; }
    // Upside down: the texture's rows are laid on the mesh from the top.
    bool isTextureFlipped() const { return _isTextureFlipped; }
    void setTextureFlipped(bool flipped);
    // The part of the window the grid covers (window pixels, origin bottom
    // left); what the node draws outside it is not shown while the grid is
    // active. The cells are laid out again over it.
    const Rect& getGridRect() const { return _gridRect; }
    void setGridRect(const Rect& rect);

    // Drawing, in the order NodeGrid::visit queues it: beforeDraw starts
    // drawing into the grid's texture (nothing when there is no GL or no
    // area) through captureProjection of the projection loaded then, the
    // node and its children are visited as without the grid, afterDraw ends
    // it and blits: beforeBlit sets the perspective, blit queues the mesh,
    // afterBlit puts the projection back.
    void beforeDraw();
    void afterDraw(Node* target);
    void beforeBlit();
    void afterBlit();
    virtual void blit();
    bool isCapturing() const { return _capturing; }
    // What the node drawn into the texture is seen through: the view and
    // projection it is drawn with on the window, followed by the window's
    // grid rectangle stretched over the texture.
    Mat4 captureProjection(const Mat4& viewProjection) const;
    // The director's perspective over the window: the z = 0 plane fills the
    // window exactly as the flat projection does.
    static Mat4 perspectiveProjection();

    // Triangles in window coordinates, as one draw call takes them. A grid
    // that keeps its mesh from frame to frame notes what it was made for.
    struct Mesh {
        std::vector<V3F_C4B_T2F> vertices;
        std::vector<unsigned int> indices;
        unsigned int layout = 0;          // the grid's layout the vertices were laid for
        long columnStep = 0, rowStep = 0; // the grid lines the indices draw
    };

    virtual void reuse() {}
    virtual void calculateVertexPoints() {}
    void set2DProjection();

    ~GridBase() override;

protected:
    GridBase() = default;
    // Whether the render texture exists at the grid rectangle's size.
    bool prepareTexture();
    // The mesh as quads (window coordinates), texture coordinates from the
    // undeformed layout: u = column / width, v = row / height. The plain
    // grid has one flat quad over its rectangle.
    virtual void meshQuads(std::vector<V3F_C4B_T2F_Quad>& quads) const;
    // The mesh to draw: the quads, unless the grid shares its vertices.
    virtual void meshTriangles(Mesh& mesh) const;
    Tex2F texCoordAt(float column, float row) const;
    // The cell size over the grid rectangle.
    void stepFromRect();

    bool _active = false;
    int _reuseGrid = 0;
    Size _gridSize;
    Texture2D* _texture = nullptr; // held
    Vec2 _step;
    Rect _gridRect;
    bool _isTextureFlipped = false;
    bool _capturing = false;
    float _blitOrder = 0.0f;
    RenderTexture* _renderTexture = nullptr; // held
    // What the next blit draws; shared with the drawing command queued.
    std::shared_ptr<Mesh> _mesh;
    CustomCommand _blitCommand;
    CustomCommand _beforeBlitCommand;
    CustomCommand _afterBlitCommand;
};

class Grid3D : public GridBase {
public:
    static Grid3D* create(const Size& gridSize);
    static Grid3D* create(const Size& gridSize, Texture2D* texture, bool flipped);
    Grid3D() = default;

    // Vertex (x, y) for 0 <= x <= width, 0 <= y <= height; outside reads zero.
    Vec3 getVertex(const Vec2& pos) const;
    Vec3 getOriginalVertex(const Vec2& pos) const;
    void setVertex(const Vec2& pos, const Vec3& vertex);

    // The vertices column by column (vertex (x, y) at x * (height + 1) + y),
    // for effects that move them all; as many as vertexCount().
    std::size_t vertexCount() const { return _vertices.size(); }
    Vec3* vertexData() { return _vertices.data(); }
    const Vec3* originalVertexData() const { return _originalVertices.data(); }

    // How far (window pixels) a vertex may be from its place when the mesh
    // is drawn with fewer triangles: the mesh draws every columnStep-th
    // column and rowStep-th row of the grid (and the last ones) when the
    // triangles between them pass through all the other vertices this
    // closely; a smooth effect then costs a few triangles instead of two a
    // cell, and looks the same.
    static constexpr float kMeshTolerance = 1.0f / 16.0f;
    // The coarsest such steps for the vertices as they are now (1, 1: every
    // line, as a grid with sharp bends needs). Given the steps of the frame
    // before (zeros for none), it starts from them.
    void meshSteps(long& columnStep, long& rowStep) const;

    bool getNeedDepthTestForBlit() const { return _needDepthTestForBlit; }
    void setNeedDepthTestForBlit(bool neededDepthTest) { _needDepthTestForBlit = neededDepthTest; }

    void reuse() override;
    void calculateVertexPoints() override;

protected:
    // One vertex per grid point, shared by the cells around it.
    void meshTriangles(Mesh& mesh) const override;

private:
    long indexOf(const Vec2& pos) const;
    // Whether the triangles over every columnStep-th column and rowStep-th
    // row pass within the tolerance (world units) of every vertex.
    bool coarseMeshFits(long columnStep, long rowStep, float tolerance) const;

    std::vector<Vec3> _vertices;
    std::vector<Vec3> _originalVertices;
    bool _needDepthTestForBlit = false;
    // Changes whenever the vertices are laid out again (size, rectangle, flip).
    unsigned int _layout = 0;
};

class TiledGrid3D : public GridBase {
public:
    static TiledGrid3D* create(const Size& gridSize);
    static TiledGrid3D* create(const Size& gridSize, Texture2D* texture, bool flipped);
    TiledGrid3D() = default;

    // Tile (x, y) for 0 <= x < width, 0 <= y < height; outside reads zero.
    Quad3 getTile(const Vec2& pos) const;
    Quad3 getOriginalTile(const Vec2& pos) const;
    void setTile(const Vec2& pos, const Quad3& coords);

    void reuse() override;
    void calculateVertexPoints() override;

protected:
    void meshQuads(std::vector<V3F_C4B_T2F_Quad>& quads) const override;

private:
    long indexOf(const Vec2& pos) const;

    std::vector<Quad3> _tiles;
    std::vector<Quad3> _originalTiles;
};

} // namespace engine
