// A sprite's quad: corners from the texture rect and the frame offset,
// texture coordinates from the rect (rotated frames lie 90 degrees
// clockwise in their sheet), colour premultiplied for premultiplied textures.
#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/Renderer.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture2D.h"

namespace engine {

namespace {
// Corner 1 is the lower left and corner 2 the upper right, with y growing upwards, so the top
// vertices take y2.
void setCorners(V3F_C4B_T2F_Quad* quad, float x1, float y1, float x2, float y2) {
    quad->bl.vertices = Vec3(x1, y1, 0.0f);
    quad->br.vertices = Vec3(x2, y1, 0.0f);
    quad->tl.vertices = Vec3(x1, y2, 0.0f);
    quad->tr.vertices = Vec3(x2, y2, 0.0f);
}

// A value's bits, so that a float compares as the byte copy it is kept in.
template <class T>
uint32_t spriteSourceBits(const T& value) {
    // The copy below moves four bytes, so a wider field would lose bits from the comparison and a
    // narrower one would be read past its end.
    static_assert(sizeof(T) == sizeof(uint32_t), "four-byte fields");
    uint32_t bits;
    // Copying the bytes is the defined way to read a float's bits; reading it through an integer
    // pointer is not.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

Tex2F tex(float u, float v) {
    Tex2F t;
    t.u = u;
    t.v = v;
    return t;
}
} // namespace

Sprite::QuadSource Sprite::quadSource() const {
    // The size adds up as 16 bytes of rect, 8 of offset, 8 of texture size, 4 of colour and 4
    // flags.
    static_assert(sizeof(QuadSource) == 40, "compared as bytes: no padding");
    QuadSource source;
    source.rect[0] = _rect.origin.x;
    source.rect[1] = _rect.origin.y;
    source.rect[2] = _rect.size.width;
    source.rect[3] = _rect.size.height;
    source.offset[0] = _offsetPosition.x;
    source.offset[1] = _offsetPosition.y;
    // A missing texture counts as 0 by 0, so giving the sprite a texture with a real size shows up
    // as a change.
    source.texturePixels[0] = _texture ? _texture->getPixelsWide() : 0;
    source.texturePixels[1] = _texture ? _texture->getPixelsHigh() : 0;
    source.color[0] = _displayedColor.r;
    source.color[1] = _displayedColor.g;
    source.color[2] = _displayedColor.b;
    source.color[3] = _displayedOpacity;
    source.rotated = _rectRotated;
    source.flippedX = _flippedX;
    source.flippedY = _flippedY;
    source.opacityModifyRGB = _opacityModifyRGB;
    return source;
}

// Tells draw() whether an input of updateQuad() differs from the copy taken at the last rebuild.
// An input added to updateQuad() must be added to quadSource() and here too, or the sprite keeps
// showing its old quad.
bool Sprite::quadSourceChanged() const {
    // Field by field against the copy, as quadSource() would fill it: no
    // whole copy is built and read back at once, which stalls the reads.
    static_assert(sizeof(QuadSource) == 40, "a field added to QuadSource is compared here too");
    const QuadSource& was = _quadSource;
    const int wide = _texture ? _texture->getPixelsWide() : 0;
    const int high = _texture ? _texture->getPixelsHigh() : 0;
    const unsigned char color[4] = {_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity};
    const bool flags[4] = {_rectRotated, _flippedX, _flippedY, _opacityModifyRGB};
    // XOR leaves zero only for equal bits, and OR gathers the differences without a branch per
    // field. Comparing bits makes a NaN equal to itself, so it does not force a rebuild on every
    // draw; 0.0 and -0.0 do differ, which costs one extra rebuild.
    uint32_t differ = (spriteSourceBits(_rect.origin.x) ^ spriteSourceBits(was.rect[0])) |
                      (spriteSourceBits(_rect.origin.y) ^ spriteSourceBits(was.rect[1])) |
                      (spriteSourceBits(_rect.size.width) ^ spriteSourceBits(was.rect[2])) |
                      (spriteSourceBits(_rect.size.height) ^ spriteSourceBits(was.rect[3])) |
                      (spriteSourceBits(_offsetPosition.x) ^ spriteSourceBits(was.offset[0])) |
                      (spriteSourceBits(_offsetPosition.y) ^ spriteSourceBits(was.offset[1])) |
                      (spriteSourceBits(wide) ^ spriteSourceBits(was.texturePixels[0])) |
                      (spriteSourceBits(high) ^ spriteSourceBits(was.texturePixels[1]));
    differ |= std::memcmp(color, was.color, sizeof color) != 0 ? 1u : 0u;
    differ |= (flags[0] != was.rotated || flags[1] != was.flippedX || flags[2] != was.flippedY ||
               flags[3] != was.opacityModifyRGB)
                  ? 1u
                  : 0u;
    return differ != 0;
}

void Sprite::updateQuad() {
    // The copy is taken from the same fields the quad is built from below, so the next
    // quadSourceChanged() is false until one of them changes.
    _quadSource = quadSource();
    const float x1 = _offsetPosition.x, y1 = _offsetPosition.y;
    // An offset of (3, 5) with a 20 by 10 rect gives corners (3, 5) and (23, 15).
    setCorners(&_quad, x1, y1, x1 + _rect.size.width, y1 + _rect.size.height);

    // Without a texture the divisor is 1, which leaves the coordinates in pixels; draw() does not
    // submit such a quad.
    const float wide = _texture ? static_cast<float>(_texture->getPixelsWide()) : 1.0f;
    const float high = _texture ? static_cast<float>(_texture->getPixelsHigh()) : 1.0f;
    if (_rectRotated) {
        // The sheet holds the frame turned: its width runs down the sheet.
        float left = _rect.origin.x / wide, right = (_rect.origin.x + _rect.size.height) / wide;
        float top = _rect.origin.y / high, bottom = (_rect.origin.y + _rect.size.width) / high;
        // The sprite's width runs along v here, so a horizontal flip swaps top and bottom, and a
        // vertical one left and right.
        if (_flippedX)
            std::swap(top, bottom);
        if (_flippedY)
            std::swap(left, right);
        // A 30 by 40 rect at (10, 20) in a 100 by 200 texture spans u 0.1 to 0.5 and v 0.1 to
        // 0.25. The sprite's bottom edge then runs down the sheet from (0.1, 0.1) to (0.1, 0.25).
        _quad.bl.texCoords = tex(left, top);
        _quad.br.texCoords = tex(left, bottom);
        _quad.tl.texCoords = tex(right, top);
        _quad.tr.texCoords = tex(right, bottom);
    } else {
        float left = _rect.origin.x / wide, right = (_rect.origin.x + _rect.size.width) / wide;
        float top = _rect.origin.y / high, bottom = (_rect.origin.y + _rect.size.height) / high;
        if (_flippedX)
            std::swap(left, right);
        if (_flippedY)
            std::swap(top, bottom);
        // v grows down the texture while y grows up, so the bottom vertices take the larger v
        // unless flipped.
        _quad.bl.texCoords = tex(left, bottom);
        _quad.br.texCoords = tex(right, bottom);
        _quad.tl.texCoords = tex(left, top);
        _quad.tr.texCoords = tex(right, top);
    }

    Color4B color(_displayedColor, _displayedOpacity);
    if (_opacityModifyRGB) {
        // The product is an int, so it does not overflow a byte: 200 at alpha 128 gives 25600 /
        // 255, cut to 100.
        color.r = static_cast<uint8_t>(color.r * color.a / 255);
        color.g = static_cast<uint8_t>(color.g * color.a / 255);
        color.b = static_cast<uint8_t>(color.b * color.a / 255);
    }
    _quad.bl.colors = _quad.br.colors = _quad.tl.colors = _quad.tr.colors = color;
}

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Node::draw(renderer, transform, flags);
    if (!renderer || !_texture || _rect.size.width <= 0.0f || _rect.size.height <= 0.0f)
        return;
    // The visibility result is kept between draws and worked out again when the flags report a
    // change or the renderer's view stamp has moved on.
    if ((flags & FLAGS_DIRTY_MASK) || _visibilityStamp != renderer->getViewStamp()) {
        _insideBounds = renderer->checkVisibility(transform, _contentSize);
        _visibilityStamp = renderer->getViewStamp();
    }
    if (!_insideBounds)
        return;
    GLProgramState* state = programStateOrDefault(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    if (!state)
        return;
    // This comes after the visibility test, so a sprite outside the view puts off its rebuild. The
    // old copy stays in place meanwhile, and the change is still found at the next visible draw.
    if (quadSourceChanged())
        updateQuad();
    renderer->addQuads(_globalZOrder, _texture->getName(), state, _blendFunc, &_quad, 1, transform);
}

} // namespace engine
