// A char-map label node draws what a char-map Label of its grid draws.
#include "engine/label/Label.h"
#include "engine/textures/Texture2D.h"

namespace engine {

LabelAtlas::~LabelAtlas() {
    if (_glyphs)
        _glyphs->release();
}

void LabelAtlas::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Node::draw(renderer, transform, flags);
    const std::size_t shown = quadsShown(_string.size());
    if (!renderer || !_texture || shown == 0)
        return;
    // The glyph label is bound to the texture it was made with, so a change of _texture drops it
    // and the block below builds another.
    if (_glyphs && _glyphs->getTexture() != _texture) {
        _glyphs->release();
        _glyphs = nullptr;
    }
    if (!_glyphs) {
        _glyphs = Label::createWithCharMap(_texture, _itemWidth, _itemHeight, _mapStartChar);
        if (!_glyphs)
            return;
        // Held by this reference alone, as it is not a child; the destructor and the texture check
        // above release it.
        _glyphs->retain();
    }
    // With "12345" and three quads to show, the glyph label gets "123".
    _glyphs->setString(shown < _string.size() ? _string.substr(0, shown) : _string);
    _glyphs->setColor(_displayedColor);
    _glyphs->setOpacity(_displayedOpacity);
    _glyphs->setBlendFunc(_blendFunc);
    _glyphs->setGlobalZOrder(_globalZOrder);
    _glyphs->draw(renderer, transform, flags);
}

} // namespace engine
