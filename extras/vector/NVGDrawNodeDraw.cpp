// Drawing: the shape is painted by the vector-drawing kit into an image that
// covers its bounds on screen, at the frame's pixels per design unit, and the
// image is drawn as a premultiplied quad where the shape lies, from its room
// on a shared atlas page. The image is kept until the shape, its style, the node's world transform or the frame
// changes.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/VertexTypes.h"
#include "engine/textures/Texture2D.h"
#include "extras/vector/NVGNode.h"
#include "extras/vector/VectorCanvas.h"

namespace engine {
namespace extension {

namespace {

// One canvas for all nodes: everything runs on the main thread.
vector::Canvas& sharedCanvas() {
    // Built on first use and then reused, so a node must finish its frame and copy the pixels out
    // before another node begins one.
    static vector::Canvas canvas;
    return canvas;
}

vector::Paint paintOf(const Color4F& color) { return vector::Paint{color.r, color.g, color.b, color.a}; }

// Extents of the shape in kit units (y down), each position widened by a margin.
struct Extents {
    // The box starts inside out, so the first add() sets all four sides and a box that received
    // nothing counts as empty.
    float minX = std::numeric_limits<float>::infinity();
    float minY = std::numeric_limits<float>::infinity();
    float maxX = -std::numeric_limits<float>::infinity();
    float maxY = -std::numeric_limits<float>::infinity();
    bool finite = true;

    // A bad value leaves the box untouched and clears finite for good. The flag is needed because
    // comparisons with NaN are false, so min and max could hide it.
    void add(float x, float y, float margin) {
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(margin)) {
            finite = false;
            return;
        }
        minX = std::min(minX, x - margin);
        maxX = std::max(maxX, x + margin);
        minY = std::min(minY, y - margin);
        maxY = std::max(maxY, y + margin);
    }
    // Written as a negation so that a box without width or height is empty too, as is one with a
    // NaN side.
    bool empty() const { return !(minX < maxX && minY < maxY); }
};

// A position after the node's transform, measured downwards from the top of the visible area in
// design units.
struct KitPoint {
    float x, y;
};

} // namespace

// Floats are compared by their bytes, so a transform holding NaN still equals itself and does not
// cause a repaint every frame. The price is that 0 and -0 differ, which costs one extra repaint.
bool NVGDrawNode::RasterKey::operator==(const RasterKey& other) const {
    return shape == other.shape && std::memcmp(transform.m, other.transform.m, sizeof(transform.m)) == 0 &&
           std::memcmp(visible, other.visible, sizeof(visible)) == 0 &&
           std::memcmp(pixelsPerUnit, other.pixelsPerUnit, sizeof(pixelsPerUnit)) == 0;
}

NVGDrawNode::~NVGDrawNode() { dropImage(); }

// Also runs when rasterise() fails before anything was stored, so it can be called with an empty
// _image.
void NVGDrawNode::dropImage() { RasterAtlas::shared().release(_image); }

// Refreshes the cached image if needed, then queues one textured quad at the image's place in the
// world. Nothing is queued when the shape has no image or there is no GL texture or context.
void NVGDrawNode::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer)
        return;
    // Must precede the reads below, since a repaint can change the page, the place on it and
    // _imageRect.
    updateImage(transform);
    if (_image.empty() || !_image.page->getName() || !GL::isContextAvailable())
        return;
    GLProgramState* state = programStateOrDefault(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    if (!state)
        return;
    // World positions already: the quad's model-view is identity.
    const float left = _imageRect.origin.x, bottom = _imageRect.origin.y;
    const float right = left + _imageRect.size.width, top = bottom + _imageRect.size.height;
    const float pageWide = static_cast<float>(_image.page->getPixelsWide());
    const float pageHigh = static_cast<float>(_image.page->getPixelsHigh());
    // Page pixels become texture fractions: an image at x 64, 32 wide, on a page 256 wide spans
    // 0.25 to 0.375.
    const float u0 = static_cast<float>(_image.x) / pageWide,
                u1 = static_cast<float>(_image.x + _image.width) / pageWide;
    const float v0 = static_cast<float>(_image.y) / pageHigh; // the image's first row is its top
    const float v1 = static_cast<float>(_image.y + _image.height) / pageHigh;
    auto corner = [](V3F_C4B_T2F& vertex, float x, float y, float u, float v) {
        vertex.vertices = Vec3(x, y, 0.0f);
        // Plain white, because colour and opacity are already in the image's pixels.
        vertex.colors = Color4B(255, 255, 255, 255);
        vertex.texCoords.u = u;
        vertex.texCoords.v = v;
    };
    // The bottom corners take v1, the image's last row; swapping v0 and v1 would turn the shape
    // upside down.
    corner(_quad.bl, left, bottom, u0, v1);
    corner(_quad.br, right, bottom, u1, v1);
    corner(_quad.tl, left, top, u0, v0);
    corner(_quad.tr, right, top, u1, v0);
    // The pixels already carry their alpha, so a blend that multiplied by it again would darken
    // soft edges.
    _quadCommand.init(_globalZOrder, _image.page->getName(), state, BlendFunc::ALPHA_PREMULTIPLIED, &_quad, 1,
                      Mat4::IDENTITY);
    renderer->addCommand(&_quadCommand);
}

// Gathers what the painting depends on into a key and repaints only when it differs from the last
// one. Anything new that rasterise() reads must enter the key or go through the shape version, or
// the old image stays on screen.
void NVGDrawNode::updateImage(const Mat4& transform) {
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    RasterKey key;
    key.shape = _shapeVersion;
    key.transform = transform;
    const Size visible = director->getVisibleSize();
    const Vec2 origin = director->getVisibleOrigin();
    key.visible[0] = origin.x;
    key.visible[1] = origin.y;
    key.visible[2] = visible.width;
    key.visible[3] = visible.height;
    key.pixelsPerUnit[0] = view ? view->getScaleX() : 1.0f;
    key.pixelsPerUnit[1] = view ? view->getScaleY() : 1.0f;
    if (_keyValid && key == _key)
        return;
    // Stored before the attempt, so a failure is remembered too: a shape that cannot be painted is
    // not retried each frame, only once its key changes.
    _key = key;
    _keyValid = true;
    if (!rasterise(key))
        dropImage();
}

// Works in four steps: measure the shape, clip and snap its box to pixels, paint it on the shared
// canvas, and copy the result to the atlas. False means there is nothing to show, and the caller
// then drops the old image.
bool NVGDrawNode::rasterise(const RasterKey& key) {
    const float top = key.visible[1] + key.visible[3]; // kit y = top - world y
    const Mat4& transform = key.transform;
    auto toKit = [&](const Vec2& p) {
        Vec3 w;
        // Only positions pass through the transform. Radii, line widths and rectangle sizes are
        // used as given.
        transform.transformPoint(Vec3(p.x, p.y, 0.0f), &w);
        return KitPoint{w.x, top - w.y};
    };

    const bool filled = _fill && _fillColor.a >= 0.0f;
    const bool strokeDue = _lineWidth > 0.0f;
    // A positive width asks for a stroke even when the line alpha is negative; it is then painted
    // in the canvas's own colour.
    const bool stroked = _lineColor.a >= 0.0f || strokeDue;
    // Without a set width, strokeWidth() is not called below, and the margins reckon with one
    // unit.
    const float width = strokeDue ? _lineWidth : 1.0f;
    if (!filled && !stroked)
        return false;

    // Miter joins reach out at most five widths (limit 10), right-angled ones
    // under one width; round shapes half a width.
    const float joinMargin = stroked ? 5.0f * width : 0.0f;
    // For a stroke of width 4 the margins are 20 for joins, 4 for rectangle corners and 2 for
    // round shapes.
    const float cornerMargin = stroked ? width : 0.0f;
    const float roundMargin = stroked ? 0.5f * width : 0.0f;
    Extents extents;
    std::vector<KitPoint> kit;
    kit.reserve(_points.size());
    for (const Vec2& p : _points)
        kit.push_back(toKit(p));
    // A negative radius would shrink the box instead of widening it, so its size is used for
    // measuring.
    const float radius = std::fabs(_radius);
    switch (_kind) {
        case POINTS:
            for (const KitPoint& p : kit)
                extents.add(p.x, p.y, 1.0f + roundMargin);
            break;
        case PATH:
            // Also guarantees the kit[0] that the painting step starts from.
            if (kit.size() < 2)
                return false;
            for (const KitPoint& p : kit)
                extents.add(p.x, p.y, joinMargin);
            break;
        case RECTS:
            for (const Rect& r : _rects) {
                const KitPoint o = toKit(r.origin);
                extents.add(o.x, o.y, cornerMargin);
                // World height runs up and kit y runs down, hence the minus. Adding both opposite
                // corners also covers negative sizes.
                extents.add(o.x + r.size.width, o.y - r.size.height, cornerMargin);
            }
            break;
        case CIRCLES:
            for (const KitPoint& p : kit)
                extents.add(p.x, p.y, radius + roundMargin);
            break;
        case BEZIER:
            if (kit.size() != 3 && kit.size() != 4)
                return false;
            for (const KitPoint& p : kit) // the curve stays inside its control points
                extents.add(p.x, p.y, joinMargin);
            break;
        case ARC:
            if (kit.empty())
                return false;
            // Takes the whole circle's box, whatever part of it the angles cover.
            extents.add(kit[0].x, kit[0].y, radius + joinMargin);
            // The angles never enter the box, so add() cannot catch a bad one.
            if (!std::isfinite(_arcStart) || !std::isfinite(_arcEnd))
                extents.finite = false;
            break;
        default:
            return false;
    }
    if (!extents.finite) {
        // One flag serves all the failure messages here, so a node that keeps failing logs once
        // until a paint succeeds.
        if (!_loggedFailure)
            engine::log("NVGDrawNode: a coordinate, radius or width is not a finite number; the shape is not drawn");
        _loggedFailure = true;
        return false;
    }

    // Clip to the frame, then snap to whole pixels of the frame's grid.
    const float sx = key.pixelsPerUnit[0], sy = key.pixelsPerUnit[1];
    // Rejects zero before the division below, and NaN through the negated tests.
    if (!(sx > 0.0f) || !(sy > 0.0f))
        return false;
    // Dividing by the smaller scale gives at least one pixel on both axes: scales 2 and 1.5 give
    // 0.667 units, or 1.33 and 1 pixels.
    const float edge = 1.0f / std::min(sx, sy); // room for the antialiased edge
    extents.minX = std::max(extents.minX - edge, key.visible[0]);
    extents.maxX = std::min(extents.maxX + edge, key.visible[0] + key.visible[2]);
    extents.minY = std::max(extents.minY - edge, 0.0f);
    extents.maxY = std::min(extents.maxY + edge, key.visible[3]);
    // A shape wholly outside the frame ends here, without a log line.
    if (extents.empty())
        return false;
    // Rounding outwards keeps partly covered pixels: 10.3 to 20.2 at scale 2 is 20.6 to 40.4,
    // which becomes pixels 20 to 41, 21 wide.
    const double px0 = std::floor(static_cast<double>(extents.minX) * sx);
    const double px1 = std::ceil(static_cast<double>(extents.maxX) * sx);
    const double py0 = std::floor(static_cast<double>(top - extents.maxY) * sy); // world bottom
    const double py1 = std::ceil(static_cast<double>(top - extents.minY) * sy);  // world top
    const int pixelsWide = static_cast<int>(px1 - px0), pixelsHigh = static_cast<int>(py1 - py0);

    vector::UnitsToPixels mapping;
    mapping.scaleX = sx;
    mapping.scaleY = sy;
    mapping.offsetX = -px0;
    // Puts the top pixel edge at row 0. With top 640, scale 2 and py1 1000, kit y 140 (world y
    // 500) gives 280 + 1000 - 1280 = 0.
    mapping.offsetY = py1 - static_cast<double>(sy) * top;
    vector::Canvas& canvas = sharedCanvas();
    // Counts attempts to paint, failed ones included; frames served from the kept image do not add
    // to it.
    ++_rasterCount;
    if (!canvas.beginFrame(pixelsWide, pixelsHigh, mapping)) {
        if (!_loggedFailure)
            engine::log("NVGDrawNode: the kit cannot make a %dx%d image; the shape is not drawn", pixelsWide,
                        pixelsHigh);
        _loggedFailure = true;
        return false;
    }
    canvas.beginPath();
    switch (_kind) {
        case POINTS:
            for (const KitPoint& p : kit)
                canvas.ellipse(p.x, p.y, 1.0f, 1.0f);
            break;
        case PATH:
            canvas.moveTo(kit[0].x, kit[0].y);
            for (std::size_t i = 1; i < kit.size(); ++i)
                canvas.lineTo(kit[i].x, kit[i].y);
            if (_closed)
                canvas.closePath();
            break;
        case RECTS:
            for (const Rect& r : _rects) {
                const KitPoint o = toKit(r.origin);
                // The origin is the bottom-left corner in the world, but the kit wants the top
                // one: with top 640, origin y 100 and height 30, the rectangle runs from kit y 510
                // to 540.
                canvas.rect(o.x, o.y - r.size.height, r.size.width, r.size.height);
            }
            break;
        case CIRCLES:
            for (const KitPoint& p : kit)
                canvas.ellipse(p.x, p.y, _radius, _radius);
            break;
        case BEZIER:
            canvas.moveTo(kit[0].x, kit[0].y);
            // Other counts were turned away while measuring, so the else branch has four points.
            if (kit.size() == 3)
                canvas.quadTo(kit[1].x, kit[1].y, kit[2].x, kit[2].y);
            else
                canvas.bezierTo(kit[1].x, kit[1].y, kit[2].x, kit[2].y, kit[3].x, kit[3].y);
            break;
        case ARC:
            canvas.arc(kit[0].x, kit[0].y, _radius, _arcStart, _arcEnd,
                       static_cast<int>(_arcDirection) == 2 ? vector::Winding::Clockwise
                                                            : vector::Winding::CounterClockwise);
            break;
        default:
            break;
    }
    // The fill goes first so that the stroke lies over its edge; both use the path built above.
    if (filled) {
        canvas.fillColor(paintOf(_fillColor));
        canvas.fill();
    }
    if (strokeDue)
        canvas.strokeWidth(_lineWidth);
    if (_lineColor.a >= 0.0f) {
        canvas.strokeColor(paintOf(_lineColor));
        canvas.stroke();
    } else if (strokeDue) {
        canvas.stroke(); // the frame's own stroke colour
    }
    if (!canvas.endFrame()) {
        if (!_loggedFailure)
            engine::log("NVGDrawNode: the kit failed to paint the shape; it is not drawn");
        _loggedFailure = true;
        return false;
    }

    // Cairo's native-endian premultiplied ARGB words become RGBA bytes, rows top first.
    std::vector<unsigned char> rgba(static_cast<std::size_t>(pixelsWide) * pixelsHigh * 4);
    const std::uint8_t* pixels = canvas.pixels();
    for (int y = 0; y < pixelsHigh; ++y) {
        // Rows are stepped by the canvas's stride, which may be more than four bytes per pixel
        // times the width.
        const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * canvas.stride();
        unsigned char* out = &rgba[static_cast<std::size_t>(y) * pixelsWide * 4];
        for (int x = 0; x < pixelsWide; ++x) {
            std::uint32_t v;
            // Copying the word avoids an unaligned read, and shifting it gives the same bytes on
            // either byte order: 0x80402010 becomes 40 20 10 80 in hex.
            std::memcpy(&v, row + x * 4, 4);
            out[x * 4 + 0] = static_cast<unsigned char>(v >> 16);
            out[x * 4 + 1] = static_cast<unsigned char>(v >> 8);
            out[x * 4 + 2] = static_cast<unsigned char>(v);
            out[x * 4 + 3] = static_cast<unsigned char>(v >> 24);
        }
    }
    // On failure the caller releases _image, so no quad is drawn from a half-updated state.
    if (!RasterAtlas::shared().store(_image, rgba.data(), pixelsWide, pixelsHigh))
        return false;
    // Set only after the store succeeds, so image and place match. It uses the snapped edges, not
    // the measured ones, so image pixels fall on frame pixels: 20 to 41 at scale 2 is x 10, width
    // 10.5.
    _imageRect = Rect(static_cast<float>(px0 / sx), static_cast<float>(py0 / sy), static_cast<float>((px1 - px0) / sx),
                      static_cast<float>((py1 - py0) / sy));
    // A later failure may log again.
    _loggedFailure = false;
    return true;
}

} // namespace extension
} // namespace engine
