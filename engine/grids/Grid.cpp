/*
 * Draws a node through a deformable mesh. beforeDraw() builds the mesh from the current positions
 * and starts capturing the node into a render texture; afterDraw() ends the capture and queues
 * three renderer commands that load a perspective projection, draw the mesh with the captured
 * picture and restore the projection. The plain grid is one flat quad, Grid3D shares its vertices
 * between cells, and TiledGrid3D gives each tile its own four corners. The latter two keep current
 * and original positions side by side. Any change of size, rectangle or flipping has to go through
 * calculateVertexPoints(), which lays the positions out flat again.
 */
#include "engine/grids/Grid.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/2d/Node.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/RefOwnership.h"
#include "engine/drawing/RenderTexture.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture2D.h"

namespace engine {

namespace {

// Takes over a grid fresh from new: a failed init deletes it and yields nullptr, otherwise it is
// autoreleased, so a caller who wants to keep it has to retain it.
template <class T>
T* created(T* grid, bool ok) {
    if (!ok) {
        delete grid;
        return nullptr;
    }
    grid->autorelease();
    return grid;
}

} // namespace

// ---- GridBase ---------------------------------------------------------------------

GridBase* GridBase::create(const Size& gridSize) {
    auto* grid = new GridBase();
    return created(grid, grid->initWithSize(gridSize));
}

GridBase* GridBase::create(const Size& gridSize, Texture2D* texture, bool flipped) {
    auto* grid = new GridBase();
    return created(grid, grid->initWithSize(gridSize, texture, flipped));
}

// The silent form of the test in isDrawableSize(), with the same limits. A 10 x 10 grid counts 400
// vertices when tiled but 121 when cells share them. The arithmetic is in doubles so that a huge
// size cannot overflow before it is compared.
bool GridBase::meshFits(const Size& gridSize, bool tiled) {
    const double w = std::floor(static_cast<double>(gridSize.width));
    const double h = std::floor(static_cast<double>(gridSize.height));
    return w >= 1.0 && h >= 1.0 && (tiled ? 4.0 * w * h : (w + 1.0) * (h + 1.0)) <= kMaxVertices;
}

bool GridBase::isDrawableSize(const Size& gridSize, bool tiled) {
    const double w = std::floor(static_cast<double>(gridSize.width));
    const double h = std::floor(static_cast<double>(gridSize.height));
    // Written as a negated test so that a NaN size, for which each comparison is false, is refused
    // too.
    if (!(w >= 1.0 && h >= 1.0)) {
        log("Grid: a grid of %g x %g tiles has nothing to draw", static_cast<double>(gridSize.width),
            static_cast<double>(gridSize.height));
        return false;
    }
    const double vertices = tiled ? 4.0 * w * h : (w + 1.0) * (h + 1.0);
    if (vertices > kMaxVertices) {
        log("Grid: a grid of %g x %g tiles needs %.0f vertices, more than the %.0f allowed", w, h, vertices,
            kMaxVertices);
        return false;
    }
    return true;
}

bool GridBase::initWithSize(const Size& gridSize) { return initWithSize(gridSize, nullptr, false); }

// The size is floored, so 0.5 x 3 passes as an empty 0 x 3 grid, while negative and NaN sizes fail
// the first test. The area covered is the texture's pixel size if one is given, else the window,
// else one unit a cell.
bool GridBase::initWithSize(const Size& gridSize, Texture2D* texture, bool flipped) {
    // An empty grid is allowed (it draws nothing); a negative or huge one is not.
    const bool empty = !(gridSize.width >= 1.0f && gridSize.height >= 1.0f);
    if (!(gridSize.width >= 0.0f && gridSize.height >= 0.0f) ||
        (!empty && !isDrawableSize(gridSize, dynamic_cast<TiledGrid3D*>(this) != nullptr)))
        return false;
    _active = false;
    _reuseGrid = 0;
    _gridSize = Size(std::floor(gridSize.width), std::floor(gridSize.height));
    assignRetained(_texture, texture);
    _isTextureFlipped = flipped;
    if (texture) {
        _gridRect = Rect(Vec2::ZERO, texture->getContentSizeInPixels());
    } else {
        // Headless without a view there is no window: cells of one pixel.
        const Size area = Director::getInstance()->getWinSizeInPixels();
        _gridRect =
            area.width > 0 && area.height > 0 ? Rect(Vec2::ZERO, area) : Rect(0, 0, _gridSize.width, _gridSize.height);
    }
    stepFromRect();
    // A virtual call that fills the positions of the derived grid. It works because create() runs
    // the init on the finished object, not from a constructor, and it needs _gridRect and _step to
    // be set first.
    calculateVertexPoints();
    return true;
}

// The extent of one cell: a rectangle 480 wide with 12 columns gives a step of 40. An empty grid
// gets (1, 1) instead of a division by zero.
void GridBase::stepFromRect() {
    if (_gridSize.width > 0 && _gridSize.height > 0)
        _step = Vec2(_gridRect.size.width / _gridSize.width, _gridRect.size.height / _gridSize.height);
    else
        _step = Vec2(1, 1);
}

// Lays the grid out again over the new rectangle, so a deformation in progress is lost. A
// rectangle without area, or with a NaN side, changes nothing.
void GridBase::setGridRect(const Rect& rect) {
    if (!(rect.size.width > 0 && rect.size.height > 0)) {
        log("Grid: a grid rectangle of %g x %g covers nothing; kept the old one", static_cast<double>(rect.size.width),
            static_cast<double>(rect.size.height));
        return;
    }
    _gridRect = rect;
    stepFromRect();
    calculateVertexPoints();
}

GridBase::~GridBase() {
    if (_texture)
        _texture->release();
    if (_renderTexture)
        _renderTexture->release();
}

void GridBase::setActive(bool active) { _active = active; }

// Rebuilds just on a real change, since the rebuild flattens a deformed grid. For Grid3D the
// rebuild is also what makes meshTriangles() refill its stored texture coordinates.
void GridBase::setTextureFlipped(bool flipped) {
    if (_isTextureFlipped != flipped) {
        _isTextureFlipped = flipped;
        calculateVertexPoints();
    }
}

// Maps a grid line to the texture's 0 to 1 range: row 2 of 8 gives v = 0.25, or 0.75 when flipped.
// An axis without cells yields 0 before flipping.
Tex2F GridBase::texCoordAt(float column, float row) const {
    Tex2F t;
    t.u = _gridSize.width > 0 ? column / _gridSize.width : 0.0f;
    const float v = _gridSize.height > 0 ? row / _gridSize.height : 0.0f;
    // The texture's first row is the bottom of what was drawn.
    t.v = _isTextureFlipped ? 1.0f - v : v;
    return t;
}

// One flat quad over the whole rectangle. Its colours stay zero, which does not show because
// drawGridMesh() feeds no colour attribute.
void GridBase::meshQuads(std::vector<V3F_C4B_T2F_Quad>& quads) const {
    const Vec2 o = _gridRect.origin;
    const Size s = _gridRect.size;
    V3F_C4B_T2F_Quad quad{};
    quad.bl.vertices = Vec3(o.x, o.y, 0);
    quad.br.vertices = Vec3(o.x + s.width, o.y, 0);
    quad.tl.vertices = Vec3(o.x, o.y + s.height, 0);
    quad.tr.vertices = Vec3(o.x + s.width, o.y + s.height, 0);
    quad.bl.texCoords = texCoordAt(0, 0);
    quad.br.texCoords = texCoordAt(_gridSize.width, 0);
    quad.tl.texCoords = texCoordAt(0, _gridSize.height);
    quad.tr.texCoords = texCoordAt(_gridSize.width, _gridSize.height);
    quads.push_back(quad);
}

// Puts the eye zEye in front of the window's centre, looking at the plane z = 0, so that vertices
// moved in z change in apparent size. The far plane lies half a window height behind that plane:
// with a window 640 high, what is pushed beyond z = -320 is clipped.
Mat4 GridBase::perspectiveProjection() {
    Director* director = Director::getInstance();
    const Size size = director->getWinSizeInPixels();
    const float zEye = director->getZEye();
    Mat4 perspective, lookAt;
    const float aspect = size.height > 0.0f ? size.width / size.height : 1.0f;
    Mat4::createPerspective(60, aspect, 10, zEye + size.height / 2, &perspective);
    Mat4::createLookAt(Vec3(size.width / 2, size.height / 2, zEye), Vec3(size.width / 2, size.height / 2, 0.0f),
                       Vec3(0.0f, 1.0f, 0.0f), &lookAt);
    return perspective * lookAt;
}

bool GridBase::prepareTexture() {
    const int w = static_cast<int>(std::ceil(_gridRect.size.width));
    const int h = static_cast<int>(std::ceil(_gridRect.size.height));
    if (w <= 0 || h <= 0 || !GL::isContextAvailable())
        return false;
    if (_renderTexture && _renderTexture->getPixelsWide() == w && _renderTexture->getPixelsHigh() == h)
        return _renderTexture->getFramebuffer() != 0;
    RenderTexture* made = RenderTexture::create(w, h);
    assignRetained(_renderTexture, made);
    return _renderTexture && _renderTexture->getFramebuffer() != 0;
}

// Makes the part of the window under _gridRect fill the texture. With a window 800 wide and a
// rectangle 400 wide at x = 200, the scale is 2 and the shift (800 - 400) / 400 - 1 = 0: window
// pixel 200 has ndc -0.5 and lands on -1, pixel 600 has 0.5 and lands on 1.
Mat4 GridBase::captureProjection(const Mat4& viewProjection) const {
    // Window x in pixels is (ndc + 1) * width / 2; the texture's ndc is
    // 2 * (pixels - origin) / its width - 1. Both are linear: scale x and y,
    // shift them by a share of w.
    const Size window = Director::getInstance()->getWinSizeInPixels();
    const float textureWidth = _renderTexture ? static_cast<float>(_renderTexture->getPixelsWide()) : 0.0f;
    const float textureHeight = _renderTexture ? static_cast<float>(_renderTexture->getPixelsHigh()) : 0.0f;
    if (!(window.width > 0 && window.height > 0 && textureWidth > 0 && textureHeight > 0))
        return viewProjection;
    Mat4 windowToTexture;
    windowToTexture.m[0] = window.width / textureWidth;
    windowToTexture.m[5] = window.height / textureHeight;
    windowToTexture.m[12] = (window.width - 2.0f * _gridRect.origin.x) / textureWidth - 1.0f;
    windowToTexture.m[13] = (window.height - 2.0f * _gridRect.origin.y) / textureHeight - 1.0f;
    return windowToTexture * viewProjection;
}

// Pairs with afterDraw() through _capturing, which is set once there are both triangles and a
// framebuffer. On every early return here no capture is begun, and afterDraw() then has nothing to
// end. A second call during a capture is ignored.
void GridBase::beforeDraw() {
    if (_capturing || !Director::getInstance()->getRenderer())
        return;
    // A mesh the renderer still holds from an earlier blit is left to it;
    // otherwise the grid refreshes the one it has.
    if (!_mesh || _mesh.use_count() > 1)
        _mesh = std::make_shared<Mesh>();
    // The positions are taken now, before the node draws, so a change made to the grid during the
    // capture shows in the next frame's mesh.
    meshTriangles(*_mesh);
    if (_mesh->indices.empty() || !prepareTexture())
        return;
    _capturing = true;
    // The node is seen as the window would show it: by the camera drawing
    // now (or whatever projection is loaded), not the texture's pixels.
    Director* director = Director::getInstance();
    const Mat4 capture = captureProjection(director->getMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION));
    _renderTexture->setDrawingProjection(&capture);
    _renderTexture->beginWithClear(0, 0, 0, 0);
}

// Ends what beforeDraw() began. The three commands share the target's global z order and are
// queued as push, draw, pop; in another order the mesh would be drawn with the wrong projection or
// the matrix stack left unbalanced.
void GridBase::afterDraw(Node* target) {
    if (!_capturing)
        return;
    _capturing = false;
    _renderTexture->end();
    _blitOrder = target ? target->getGlobalZOrder() : 0.0f;
    beforeBlit();
    blit();
    afterBlit();
}

// Overwrites the top of the projection stack without pushing, so a caller who needs the old matrix
// back has to push first. One unit is one pixel, with the origin at the bottom left.
void GridBase::set2DProjection() {
    Director* director = Director::getInstance();
    const Size size = director->getWinSizeInPixels();
    Mat4 orthographic;
    Mat4::createOrthographicOffCenter(0, size.width, 0, size.height, -1024, 1024, &orthographic);
    director->loadMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, orthographic);
}

// The projection is changed from within a command because the mesh is drawn when the renderer runs
// its queue, not at this call. The push here is undone by the pop in afterBlit().
void GridBase::beforeBlit() {
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (!renderer)
        return;
    _beforeBlitCommand.init(_blitOrder);
    _beforeBlitCommand.func = [] {
        Director* director = Director::getInstance();
        director->pushMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
        director->loadMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, perspectiveProjection());
    };
    renderer->addCommand(&_beforeBlitCommand);
}

// Bails out under the same condition as beforeBlit(), so that pushes and pops stay matched.
void GridBase::afterBlit() {
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (!renderer)
        return;
    _afterBlitCommand.init(_blitOrder);
    _afterBlitCommand.func = [] {
        Director::getInstance()->popMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    };
    renderer->addCommand(&_afterBlitCommand);
}

namespace {

// One indexed draw of the grid's mesh from client memory, with the texture's
// premultiplied colour.
void drawGridMesh(const GridBase::Mesh& mesh, unsigned int texture, GLProgramState* state) {
    state->applyGLProgram(Mat4::IDENTITY);
    state->applyUniforms();
    GL::bindTexture2D(texture);
    GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The mesh is white: no colour to interpolate.
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION | GL::VERTEX_ATTRIB_FLAG_TEX_COORD);
    // With a buffer bound, GL would read the pointers below as offsets into it; unbinding both
    // makes them plain client memory addresses.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    const GLsizei stride = sizeof(V3F_C4B_T2F);
    const char* base = reinterpret_cast<const char*>(mesh.vertices.data());
    // The pointers lead straight into the mesh's vector, which therefore must not grow or be freed
    // before the draw call below has read it.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(V3F_C4B_T2F, vertices));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(V3F_C4B_T2F, texCoords));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.indices.size()), GL_UNSIGNED_INT, mesh.indices.data());
    if (Renderer* renderer = Renderer::existing()) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(static_cast<ssize_t>(mesh.vertices.size()));
    }
}

} // namespace

// Turns the quads of meshQuads() into triangles. Corners are not shared between quads, so
// neighbouring tiles can move apart. The second quad starts at vertex 4 and gets the indices 4, 5,
// 6 and 6, 5, 7.
void GridBase::meshTriangles(Mesh& mesh) const {
    mesh.vertices.clear();
    mesh.indices.clear();
    std::vector<V3F_C4B_T2F_Quad> quads;
    meshQuads(quads);
    mesh.vertices.reserve(quads.size() * 4);
    mesh.indices.reserve(quads.size() * 6);
    for (const V3F_C4B_T2F_Quad& quad : quads) {
        const auto first = static_cast<unsigned int>(mesh.vertices.size());
        for (const V3F_C4B_T2F* corner : {&quad.tl, &quad.bl, &quad.tr, &quad.br})
            mesh.vertices.push_back(*corner);
        // tl, bl, tr and tr, bl, br
        for (unsigned int k : {0u, 1u, 2u, 2u, 1u, 3u})
            mesh.indices.push_back(first + k);
    }
}

// Queues the draw of the captured picture. Without a texture, a program or any triangles nothing
// is queued, and the projection commands around it simply cancel out.
void GridBase::blit() {
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (!renderer || !_renderTexture || !_renderTexture->getSprite() || !_mesh || _mesh->indices.empty())
        return;
    Texture2D* texture = _renderTexture->getSprite()->getTexture();
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE);
    if (!texture || !state)
        return;
    _blitCommand.init(_blitOrder);
    // The command shares the mesh instead of copying it. While the renderer holds the command the
    // use count is above one, which is how beforeDraw() knows to build a new mesh rather than
    // overwrite one still to be drawn.
    _blitCommand.func = [mesh = std::shared_ptr<const Mesh>(_mesh), name = texture->getName(), state] {
        drawGridMesh(*mesh, name, state);
    };
    renderer->addCommand(&_blitCommand);
    // The renderer has its copy: the mesh is the grid's alone again once drawn.
    _blitCommand.func = nullptr;
}

// ---- Grid3D ---------------------------------------------------------------------------

Grid3D* Grid3D::create(const Size& gridSize) {
    auto* grid = new Grid3D();
    return created(grid, grid->initWithSize(gridSize));
}

Grid3D* Grid3D::create(const Size& gridSize, Texture2D* texture, bool flipped) {
    auto* grid = new Grid3D();
    return created(grid, grid->initWithSize(gridSize, texture, flipped));
}

// Vertices lie column by column, h + 1 in each: on a 4 x 3 grid (2, 1) is 2 * 4 + 1 = 9. x = w and
// y = h are valid, being the far edges. Fractions are cut toward zero, so -0.5 counts as 0;
// positions outside give -1.
long Grid3D::indexOf(const Vec2& pos) const {
    const long w = static_cast<long>(_gridSize.width);
    const long h = static_cast<long>(_gridSize.height);
    const long x = static_cast<long>(pos.x);
    const long y = static_cast<long>(pos.y);
    if (x < 0 || y < 0 || x > w || y > h)
        return -1;
    return x * (h + 1) + y;
}

// A position outside the grid reads as the zero vector, which a caller cannot tell from a vertex
// lying at the origin.
Vec3 Grid3D::getVertex(const Vec2& pos) const {
    const long i = indexOf(pos);
    return i < 0 || static_cast<std::size_t>(i) >= _vertices.size() ? Vec3::ZERO
                                                                    : _vertices[static_cast<std::size_t>(i)];
}

// The position as laid out, or as copied by the last effective reuse(). setVertex() does not alter
// it, so computing each step from here keeps deformations from adding up.
Vec3 Grid3D::getOriginalVertex(const Vec2& pos) const {
    const long i = indexOf(pos);
    return i < 0 || static_cast<std::size_t>(i) >= _originalVertices.size()
               ? Vec3::ZERO
               : _originalVertices[static_cast<std::size_t>(i)];
}

// A position outside the grid is ignored.
void Grid3D::setVertex(const Vec2& pos, const Vec3& vertex) {
    const long i = indexOf(pos);
    if (i >= 0 && static_cast<std::size_t>(i) < _vertices.size())
        _vertices[static_cast<std::size_t>(i)] = vertex;
}

// Discards the deformation and any original positions set by reuse(). Raising _layout makes
// meshTriangles() refill the texture coordinates of a mesh it has kept. An empty grid ends with no
// vertices, which the mesh code takes as nothing to draw.
void Grid3D::calculateVertexPoints() {
    ++_layout;
    _vertices.clear();
    _originalVertices.clear();
    if (!meshFits(_gridSize, false))
        return;
    const long w = static_cast<long>(_gridSize.width);
    const long h = static_cast<long>(_gridSize.height);
    _vertices.reserve(static_cast<std::size_t>((w + 1) * (h + 1)));
    // Columns outside, rows inside: indexOf(), coarseMeshFits() and meshTriangles() compute their
    // indices from this order.
    for (long x = 0; x <= w; ++x)
        for (long y = 0; y <= h; ++y)
            _vertices.emplace_back(_gridRect.origin.x + static_cast<float>(x) * _step.x,
                                   _gridRect.origin.y + static_cast<float>(y) * _step.y, 0.0f);
    _originalVertices = _vertices;
}

// Whether a mesh with just every columnStep-th column line and rowStep-th row line still puts each
// vertex within tolerance of its real place. Points are compared at the same share of the cell,
// not with the nearest point of the surface, so the picture does not slide along the mesh either.
// Where the step does not divide the grid the last cell is narrower: 10 columns by 4 split into 4,
// 4 and 2.
bool Grid3D::coarseMeshFits(long columnStep, long rowStep, float tolerance) const {
    const long w = static_cast<long>(_gridSize.width);
    const long h = static_cast<long>(_gridSize.height);
    // Comparing squared distances spares a square root for each vertex.
    const float limit = tolerance * tolerance;
    // Reads without a bounds check: meshSteps() has compared the vertex count with the grid size
    // before calling.
    const auto at = [&](long x, long y) -> const Vec3& { return _vertices[static_cast<std::size_t>(x * (h + 1) + y)]; };
    for (long x0 = 0; x0 < w; x0 += columnStep) {
        const long x1 = std::min(x0 + columnStep, w);
        for (long y0 = 0; y0 < h; y0 += rowStep) {
            const long y1 = std::min(y0 + rowStep, h);
            // A single cell holds nothing but its own four corners, which are drawn exactly.
            if (x1 - x0 == 1 && y1 - y0 == 1)
                continue;
            // The two triangles of the coarse cell, split from bottom left to
            // top right as every cell is; (a, b) is a vertex's place in it.
            const Vec3 &bl = at(x0, y0), &br = at(x1, y0), &tl = at(x0, y1), &tr = at(x1, y1);
            const float across = 1.0f / static_cast<float>(x1 - x0), up = 1.0f / static_cast<float>(y1 - y0);
            for (long x = x0; x <= x1; ++x) {
                const float a = static_cast<float>(x - x0) * across;
                for (long y = y0; y <= y1; ++y) {
                    const float b = static_cast<float>(y - y0) * up;
                    const Vec3& v = at(x, y);
                    float px, py, pz;
                    // Below the diagonal the point lies in the triangle bl, br, tr, otherwise in
                    // bl, tl, tr. In a 4 x 4 coarse cell the vertex at (3, 1) has a = 0.75 and b =
                    // 0.25, which weighs bl by 0.25, br by 0.5 and tr by 0.25.
                    if (a >= b) {
                        px = bl.x + (br.x - bl.x) * a + (tr.x - br.x) * b;
                        py = bl.y + (br.y - bl.y) * a + (tr.y - br.y) * b;
                        pz = bl.z + (br.z - bl.z) * a + (tr.z - br.z) * b;
                    } else {
                        px = bl.x + (tl.x - bl.x) * b + (tr.x - tl.x) * a;
                        py = bl.y + (tl.y - bl.y) * b + (tr.y - tl.y) * a;
                        pz = bl.z + (tl.z - bl.z) * b + (tr.z - tl.z) * a;
                    }
                    const float dx = px - v.x, dy = py - v.y, dz = pz - v.z;
                    // Negated so that a NaN distance counts as a misfit.
                    if (!(dx * dx + dy * dy + dz * dz <= limit))
                        return false;
                }
            }
        }
    }
    return true;
}

// Chooses how many grid lines the triangles may skip. The arguments come in as the steps of the
// frame before, 0 standing for none, and go out as the new ones; both are 1 when the vertices do
// not match the grid size or the grid comes too near the eye.
void Grid3D::meshSteps(long& columnStep, long& rowStep) const {
    const long w = static_cast<long>(_gridSize.width);
    const long h = static_cast<long>(_gridSize.height);
    const long lastColumnStep = columnStep, lastRowStep = rowStep;
    columnStep = rowStep = 1;
    if (_vertices.size() != static_cast<std::size_t>((w + 1) * (h + 1)))
        return;
    // Nearer the eye a pixel is less than a unit: the tolerance shrinks by
    // the largest magnification; a grid close to the eye keeps every line.
    const float zEye = Director::getInstance()->getZEye();
    float nearest = -1e30f;
    for (const Vec3& v : _vertices)
        nearest = std::max(nearest, v.z);
    if (!(zEye > 0.0f) || !(nearest < zEye * 0.5f))
        return;
    // With the eye at 600 and the nearest vertex at z = 150 the tolerance is 0.75 of
    // kMeshTolerance. Vertices behind z = 0 do not loosen it, hence the max with 0.
    const float tolerance = kMeshTolerance * (zEye - std::max(nearest, 0.0f)) / zEye;
    // Effects move little from frame to frame: the steps of the frame
    // before usually still fit, and then only one coarser step is tried.
    if (lastColumnStep >= 1 && lastColumnStep <= w && lastRowStep >= 1 && lastRowStep <= h &&
        coarseMeshFits(lastColumnStep, lastRowStep, tolerance)) {
        columnStep = lastColumnStep;
        rowStep = lastRowStep;
        // At most one step doubles in a frame, columns before rows, so a mesh that has become flat
        // again coarsens over several frames: 2 by 2, then 4 by 2, and so on. The min keeps a step
        // from exceeding the grid.
        const long wider = std::min(columnStep * 2, w), taller = std::min(rowStep * 2, h);
        if (wider > columnStep && coarseMeshFits(wider, rowStep, tolerance))
            columnStep = wider;
        else if (taller > rowStep && coarseMeshFits(columnStep, taller, tolerance))
            rowStep = taller;
        return;
    }
    // The coarsest step each way with every line of the other, from the
    // whole grid down by halves; then both together, halving the one
    // covering more pixels until they fit. Every line always does.
    const auto coarsest = [](long lines, auto fits) {
        // Halving rounds up, so the step reaches 1 and not 0: 10, 5, 3, 2, 1. Step 1 is accepted
        // without a test.
        long step = lines;
        while (step > 1 && !fits(step))
            step = (step + 1) / 2;
        return step;
    };
    columnStep = coarsest(w, [&](long step) { return coarseMeshFits(step, 1, tolerance); });
    rowStep = coarsest(h, [&](long step) { return coarseMeshFits(1, step, tolerance); });
    // Two steps that fit alone may fail together, as their errors add up. Each pass lowers one
    // step, so the loop ends at 1 by 1 at the latest.
    while ((columnStep > 1 || rowStep > 1) && !coarseMeshFits(columnStep, rowStep, tolerance)) {
        // Compares the spans covered: 8 columns of 10 units span 80 and 4 rows of 30 span 120, so
        // the rows are halved to 2. A step already at 1 is passed over in favour of the other.
        const bool halveColumns = rowStep <= 1 || (columnStep > 1 && static_cast<float>(columnStep) * _step.x >=
                                                                         static_cast<float>(rowStep) * _step.y);
        long& step = halveColumns ? columnStep : rowStep;
        step = (step + 1) / 2;
    }
}

// Refreshes a mesh in place. It holds all grid vertices whatever the steps are, and coarser steps
// just leave some without a triangle; vertex numbers therefore stay the same, and a change of
// steps costs new indices alone.
void Grid3D::meshTriangles(Mesh& mesh) const {
    const long w = static_cast<long>(_gridSize.width);
    const long h = static_cast<long>(_gridSize.height);
    const std::size_t count = static_cast<std::size_t>((w + 1) * (h + 1));
    if (_vertices.size() != count) {
        mesh.vertices.clear();
        mesh.indices.clear();
        return;
    }
    // Colours and texture coordinates stay while the layout does; the
    // positions follow the effect every frame.
    if (mesh.layout != _layout || mesh.vertices.size() != count) {
        mesh.vertices.resize(count);
        for (long x = 0; x <= w; ++x) {
            for (long y = 0; y <= h; ++y) {
                V3F_C4B_T2F& v = mesh.vertices[static_cast<std::size_t>(x * (h + 1) + y)];
                v.colors = Color4B(255, 255, 255, 255);
                v.texCoords = texCoordAt(static_cast<float>(x), static_cast<float>(y));
            }
        }
        mesh.layout = _layout;
        // Steps of 0 make meshSteps() search from the whole grid, and since it returns at least 1,
        // they also force new indices below.
        mesh.columnStep = mesh.rowStep = 0;
    }
    for (std::size_t i = 0; i < count; ++i)
        mesh.vertices[i].vertices = _vertices[i];
    long columnStep = mesh.columnStep, rowStep = mesh.rowStep;
    meshSteps(columnStep, rowStep);
    // The indices depend on the steps and the layout alone, so with both unchanged the new
    // positions are all the mesh needed.
    if (mesh.columnStep == columnStep && mesh.rowStep == rowStep && !mesh.indices.empty())
        return;
    mesh.columnStep = columnStep;
    mesh.rowStep = rowStep;
    mesh.indices.clear();
    for (long x = 0; x < w; x += columnStep) {
        // The last cell ends at the grid's edge when the step does not divide the width.
        const long nextX = std::min(x + columnStep, w);
        for (long y = 0; y < h; y += rowStep) {
            const long nextY = std::min(y + rowStep, h);
            const auto bl = static_cast<unsigned int>(x * (h + 1) + y);
            const auto tl = static_cast<unsigned int>(x * (h + 1) + nextY);
            const auto br = static_cast<unsigned int>(nextX * (h + 1) + y);
            const auto tr = static_cast<unsigned int>(nextX * (h + 1) + nextY);
            // The diagonal runs from bottom left to top right, the split coarseMeshFits() measures
            // against; changing one without the other would void its tolerance.
            for (unsigned int i : {tl, bl, tr, tr, bl, br})
                mesh.indices.push_back(i);
        }
    }
}

// Each call uses up one of the counted reuses. With none left the original positions stay as they
// are.
void Grid3D::reuse() {
    // The next effect starts from this one's result.
    if (_reuseGrid > 0) {
        _originalVertices = _vertices;
        --_reuseGrid;
    }
}

// ---- TiledGrid3D ----------------------------------------------------------------------------

TiledGrid3D* TiledGrid3D::create(const Size& gridSize) {
    auto* grid = new TiledGrid3D();
    return created(grid, grid->initWithSize(gridSize));
}

TiledGrid3D* TiledGrid3D::create(const Size& gridSize, Texture2D* texture, bool flipped) {
    auto* grid = new TiledGrid3D();
    return created(grid, grid->initWithSize(gridSize, texture, flipped));
}

// Counts tiles, not vertices, so a column holds h entries and x = w is already outside: on a 4 x 3
// grid (2, 1) is 2 * 3 + 1 = 7.
long TiledGrid3D::indexOf(const Vec2& pos) const {
    const long w = static_cast<long>(_gridSize.width);
    const long h = static_cast<long>(_gridSize.height);
    const long x = static_cast<long>(pos.x);
    const long y = static_cast<long>(pos.y);
    if (x < 0 || y < 0 || x >= w || y >= h)
        return -1;
    return x * h + y;
}

// Outside the grid the result is a quad with all corners at zero.
Quad3 TiledGrid3D::getTile(const Vec2& pos) const {
    const long i = indexOf(pos);
    return i < 0 || static_cast<std::size_t>(i) >= _tiles.size() ? Quad3{} : _tiles[static_cast<std::size_t>(i)];
}

Quad3 TiledGrid3D::getOriginalTile(const Vec2& pos) const {
    const long i = indexOf(pos);
    return i < 0 || static_cast<std::size_t>(i) >= _originalTiles.size() ? Quad3{}
                                                                         : _originalTiles[static_cast<std::size_t>(i)];
}

void TiledGrid3D::setTile(const Vec2& pos, const Quad3& coords) {
    const long i = indexOf(pos);
    if (i >= 0 && static_cast<std::size_t>(i) < _tiles.size())
        _tiles[static_cast<std::size_t>(i)] = coords;
}

// Stores four corners for each tile, although neighbours start out with equal ones, so that a tile
// can move without dragging others along. With steps of 40 by 30 and the origin at zero, tile (1,
// 2) spans x from 40 to 80 and y from 60 to 90.
void TiledGrid3D::calculateVertexPoints() {
    _tiles.clear();
    _originalTiles.clear();
    if (!meshFits(_gridSize, true))
        return;
    const long w = static_cast<long>(_gridSize.width);
    const long h = static_cast<long>(_gridSize.height);
    _tiles.reserve(static_cast<std::size_t>(w * h));
    for (long x = 0; x < w; ++x) {
        for (long y = 0; y < h; ++y) {
            const float x1 = _gridRect.origin.x + static_cast<float>(x) * _step.x;
            const float x2 = x1 + _step.x;
            const float y1 = _gridRect.origin.y + static_cast<float>(y) * _step.y;
            const float y2 = y1 + _step.y;
            _tiles.push_back(Quad3{Vec3(x1, y1, 0), Vec3(x2, y1, 0), Vec3(x1, y2, 0), Vec3(x2, y2, 0)});
        }
    }
    _originalTiles = _tiles;
}

// Feeds GridBase::meshTriangles(), which this class leaves as it is. When the tile count does not
// match the size no quads are added, and beforeDraw() then starts no capture.
void TiledGrid3D::meshQuads(std::vector<V3F_C4B_T2F_Quad>& quads) const {
    const long w = static_cast<long>(_gridSize.width);
    const long h = static_cast<long>(_gridSize.height);
    if (_tiles.size() != static_cast<std::size_t>(w * h))
        return;
    quads.reserve(_tiles.size());
    auto corner = [&](const Vec3& at, long x, long y) {
        V3F_C4B_T2F v{};
        v.vertices = at;
        v.colors = Color4B(255, 255, 255, 255);
        // Taken from the tile's place in the grid, not from its moved corner, so a displaced tile
        // carries its own piece of the picture along.
        v.texCoords = texCoordAt(static_cast<float>(x), static_cast<float>(y));
        return v;
    };
    for (long x = 0; x < w; ++x) {
        for (long y = 0; y < h; ++y) {
            const Quad3& tile = _tiles[static_cast<std::size_t>(x * h + y)];
            quads.push_back(V3F_C4B_T2F_Quad{corner(tile.tl, x, y + 1), corner(tile.bl, x, y),
                                             corner(tile.tr, x + 1, y + 1), corner(tile.br, x + 1, y)});
        }
    }
}

// The counterpart of Grid3D::reuse(): the moved tiles become the original ones for the effect that
// follows, as long as reuses are left.
void TiledGrid3D::reuse() {
    if (_reuseGrid > 0) {
        _originalTiles = _tiles;
        --_reuseGrid;
    }
}

} // namespace engine
