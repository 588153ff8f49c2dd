// Where a label's glyphs come from and how they are queued.
#include "engine/label/FontFNT.h"
#include "engine/label/FontFreeType.h"
#include "engine/label/Label.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/Texture2D.h"

namespace engine {

namespace {

// Char maps: a grid of equal items, the first at startCharMap.
class CharMapFont : public Font {
public:
    // Holds its own reference to the texture until the destructor. Both item sizes must be above
    // zero because glyph() divides by them; Label::lookUpFont checks that first.
    CharMapFont(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
        : _texture(texture), _itemWidth(itemWidth), _itemHeight(itemHeight), _start(startCharMap) {
        _texture->retain();
    }
    ~CharMapFont() override { _texture->release(); }

    bool glyph(uint32_t codePoint, GlyphInfo* info) override {
        *info = GlyphInfo();
        info->advance = static_cast<float>(_itemWidth);
        const int columns = _texture->getPixelsWide() / _itemWidth;
        const int rows = _texture->getPixelsHigh() / _itemHeight;
        // Items count left to right, then down. With start 32, code point 67 gives index 35; with
        // 16 columns of 8x8 items that is column 3, row 2, so the image starts at (24, 16). A code
        // point below the start gives a negative index and a blank.
        const long index = static_cast<long>(codePoint) - _start;
        if (columns <= 0 || index < 0 || index >= static_cast<long>(columns) * rows)
            return true; // no item: a blank of one item's width
        info->hasImage = true;
        info->width = static_cast<float>(_itemWidth);
        info->height = static_cast<float>(_itemHeight);
        info->textureRect = Rect(static_cast<float>((index % columns) * _itemWidth),
                                 static_cast<float>((index / columns) * _itemHeight), info->width, info->height);
        return true;
    }
    float lineHeight() const override { return static_cast<float>(_itemHeight); }
    Texture2D* page(int index) const override { return index == 0 ? _texture : nullptr; }
    bool matches(Texture2D* texture, int w, int h, int start) const {
        return texture == _texture && w == _itemWidth && h == _itemHeight && start == _start;
    }

private:
    Texture2D* _texture;
    int _itemWidth, _itemHeight, _start;
};

// The part of the glow colour's opacity each ring of the glow adds.
constexpr float kGlowRingOpacity = 0.45f;

// Multiplies colour by tint and alpha by opacity, with 255 as one. The products are computed as
// int and divided before the cast to a byte: 200 tinted by 128 is 25600 / 255 = 100, rounded down.
Color4B scaled(const Color4B& color, const Color3B& tint, uint8_t opacity) {
    return Color4B(static_cast<uint8_t>(color.r * tint.r / 255), static_cast<uint8_t>(color.g * tint.g / 255),
                   static_cast<uint8_t>(color.b * tint.b / 255), static_cast<uint8_t>(color.a * opacity / 255));
}

// Runs after scaled() because the colour must be multiplied by the final alpha: red 200 at alpha
// 128 becomes 100.
Color4B premultiplied(const Color4B& c) {
    return Color4B(static_cast<uint8_t>(c.r * c.a / 255), static_cast<uint8_t>(c.g * c.a / 255),
                   static_cast<uint8_t>(c.b * c.a / 255), c.a);
}

} // namespace

Label::~Label() {
    fontChanged();
    if (_charMapFont)
        _charMapFont->release();
}

// Gives back the references taken by currentFont() and strokedFont(), so the next call looks the
// fonts up again. Clearing the missing mark lets a failed lookup be retried, and storing the purge
// count makes one purge cause one reset.
void Label::fontChanged() {
    _contentDirty = true;
    if (_font)
        _font->release();
    _font = nullptr;
    _fontMissing = false;
    for (auto& stroked : _strokedFonts)
        stroked.second->release();
    _strokedFonts.clear();
    _fontPurges = fontCachePurges();
}

Font* Label::currentFont() {
    // Char maps skip the caching below because lookUpFont compares their texture and item size on
    // each call.
    if (_labelType == LabelType::CHARMAP)
        return lookUpFont();
    if (_fontPurges != fontCachePurges())
        fontChanged();
    // _fontMissing remembers a failed lookup, so a label without a font does not search again on
    // each draw. The retain keeps a found font alive while the label holds it.
    if (!_font && !_fontMissing) {
        _font = lookUpFont();
        if (_font)
            _font->retain();
        _fontMissing = !_font;
    }
    return _font;
}

Font* Label::lookUpFont() {
    switch (_labelType) {
        case LabelType::TTF:
            return FontFreeType::getOrCreate(_ttfConfig.fontFilePath, _ttfConfig.fontSize);
        case LabelType::STRING_TEXTURE:
            return FontFreeType::getOrCreate(_systemFont, _systemFontSize);
        case LabelType::BMFONT:
            return FontFNT::getOrCreate(_bmFontPath, _imageOffset);
        case LabelType::CHARMAP: {
            Texture2D* texture = getTexture();
            if (!texture || _itemWidth <= 0 || _itemHeight <= 0)
                return nullptr;
            auto* charMap = static_cast<CharMapFont*>(_charMapFont);
            // The label owns the reference that comes from new, so the old char map font is
            // released before its pointer is overwritten.
            if (!charMap || !charMap->matches(texture, _itemWidth, _itemHeight, _startCharMap)) {
                if (_charMapFont)
                    _charMapFont->release();
                _charMapFont = new CharMapFont(texture, _itemWidth, _itemHeight, _startCharMap);
            }
            return _charMapFont;
        }
    }
    return nullptr;
}

// Keeps one font per stroke width, because a glow asks for several widths in one draw. Other label
// types and widths of zero or less give null; a failed lookup is not stored and is tried again at
// the next call.
Font* Label::strokedFont(int width) {
    if (width <= 0 || (_labelType != LabelType::TTF && _labelType != LabelType::STRING_TEXTURE))
        return nullptr;
    if (_fontPurges != fontCachePurges())
        fontChanged();
    for (const auto& stroked : _strokedFonts)
        if (stroked.first == width)
            return stroked.second;
    Font* font = _labelType == LabelType::TTF
                     ? FontFreeType::getOrCreate(_ttfConfig.fontFilePath, _ttfConfig.fontSize, width)
                     : FontFreeType::getOrCreate(_systemFont, _systemFontSize, width);
    if (font) {
        font->retain();
        _strokedFonts.emplace_back(width, font);
    }
    return font;
}

// Non-null only under the OUTLINE effect, so draw() queues either glow rings or an outline, not
// both.
Font* Label::outlineFont() {
    if (_effect != LabelEffect::OUTLINE || _outlineSize <= 0)
        return nullptr;
    return strokedFont(_outlineSize);
}

// One command per page of the font: the glyphs of the layout, moved by
// offset. fromPen places each glyph from the pen (outline glyphs are
// larger than the ones laid out).
void Label::queueGlyphs(Renderer* renderer, const Mat4& transform, Font* font, const Vec2& offset, const Color4B& color,
                        bool fromPen) {
    // The quads of each page go straight into the label's own buffers (one
    // per command, reused frame after frame): nothing is allocated once they
    // have grown to the text's size. first..._commandsUsed are this pass's.
    const std::size_t first = _commandsUsed;
    // Searches only the slots of this pass: if the shadow and the text both use page 0, they still
    // get separate commands and the shadow stays behind. Clearing a reused buffer keeps its
    // capacity.
    auto bufferOfPage = [&](int pageIndex) -> std::vector<V3F_C4B_T2F_Quad>& {
        for (std::size_t slot = first; slot < _commandsUsed; ++slot)
            if (_commandPages[slot] == pageIndex)
                return _quads[slot];
        if (_commandsUsed == _commands.size()) {
            _commands.emplace_back();
            _quads.emplace_back();
        }
        if (_commandPages.size() <= _commandsUsed)
            _commandPages.resize(_commandsUsed + 1);
        _commandPages[_commandsUsed] = pageIndex;
        _quads[_commandsUsed].clear();
        return _quads[_commandsUsed++];
    };
    // Glyphs mostly follow others of their page: its size is read once per run.
    int lastPage = -1;
    Texture2D* page = nullptr;
    float w = 0.0f, h = 0.0f;
    GlyphInfo stroked;
    for (const PlacedGlyph& placed : _layout.glyphs) {
        const GlyphInfo* found = &placed.glyph;
        Rect box = placed.box;
        if (fromPen) {
            if (!font->glyph(placed.codePoint, &stroked))
                continue;
            found = &stroked;
            // Offsets go down from the line top while y goes up: lineTop 40, offsetY 5 and height
            // 12 give a box from y 23 to 35.
            box = Rect(std::round(placed.penX + stroked.offsetX), placed.lineTop - stroked.offsetY - stroked.height,
                       stroked.width, stroked.height);
        }
        const GlyphInfo& glyph = *found;
        if (!glyph.hasImage)
            continue;
        // page starts null, so glyphs whose page the font can't supply are skipped, and w and h
        // are used only after a page has set them.
        if (glyph.page != lastPage) {
            lastPage = glyph.page;
            page = font->page(glyph.page);
            if (page) {
                w = static_cast<float>(page->getPixelsWide());
                h = static_cast<float>(page->getPixelsHigh());
            }
        }
        if (!page)
            continue;
        const Rect& t = glyph.textureRect;
        // Texture rows run downwards, so the bottom vertices take the larger v. A rect at x 64, 16
        // wide, in a page 256 wide spans 0.25 to 0.3125.
        const float left = t.origin.x / w, right = (t.origin.x + t.size.width) / w;
        const float top = t.origin.y / h, bottom = (t.origin.y + t.size.height) / h;
        const float x1 = box.origin.x + offset.x, y1 = box.origin.y + offset.y;
        const float x2 = x1 + box.size.width, y2 = y1 + box.size.height;
        V3F_C4B_T2F_Quad quad;
        quad.bl.vertices = Vec3(x1, y1, 0.0f);
        quad.br.vertices = Vec3(x2, y1, 0.0f);
        quad.tl.vertices = Vec3(x1, y2, 0.0f);
        quad.tr.vertices = Vec3(x2, y2, 0.0f);
        quad.bl.texCoords = Tex2F{left, bottom};
        quad.br.texCoords = Tex2F{right, bottom};
        quad.tl.texCoords = Tex2F{left, top};
        quad.tr.texCoords = Tex2F{right, top};
        quad.bl.colors = quad.br.colors = quad.tl.colors = quad.tr.colors = color;
        bufferOfPage(glyph.page).push_back(quad);
    }
    // Commands go out page by page, lowest first.
    for (std::size_t slot = first + 1; slot < _commandsUsed; ++slot)
        for (std::size_t k = slot; k > first && _commandPages[k - 1] > _commandPages[k]; --k) {
            // Pages and quads move together so that a slot keeps its own page: 2, 0, 1 becomes 0,
            // 2, 1 and then 0, 1, 2. This must come before init() below takes quads.data().
            std::swap(_commandPages[k - 1], _commandPages[k]);
            _quads[k - 1].swap(_quads[k]);
        }
    const bool alphaOnly = font->pagesAreAlphaOnly();
    GLProgramState* state = _glProgramState;
    if (!state)
        state = GLProgramState::getOrCreateWithGLProgramName(
            alphaOnly ? GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR
                      : GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    if (!state)
        return;
    // Alpha pages give straight colour; image pages are premultiplied.
    const BlendFunc blend = alphaOnly ? BlendFunc::ALPHA_NON_PREMULTIPLIED : getBlendFunc();
    for (std::size_t slot = first; slot < _commandsUsed; ++slot) {
        const std::vector<V3F_C4B_T2F_Quad>& quads = _quads[slot];
        QuadCommand& command = _commands[slot];
        // A slot exists only for a page that was found above, which is why page() is used here
        // without a null check.
        command.init(_globalZOrder, font->page(_commandPages[slot])->getName(), state, blend, quads.data(),
                     static_cast<ssize_t>(quads.size()), transform);
        renderer->addCommand(&command);
    }
}

// Queues the label back to front: shadow, then glow or outline, then the text itself. Each pass
// appends its commands after those of the previous one, so _commandsUsed is reset once per draw
// and not in queueGlyphs.
void Label::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Node::draw(renderer, transform, flags);
    if (!renderer || _text.empty())
        return;
    if (_contentDirty)
        updateContent();
    Font* font = currentFont();
    if (!font)
        return;
    _commandsUsed = 0;
    const bool alphaOnly = font->pagesAreAlphaOnly();
    // Alpha pages take the text colour here; image pages start from white, which leaves their own
    // colours unchanged before the tint.
    const Color4B base = alphaOnly ? _textColor : Color4B::WHITE;
    // Image pages are premultiplied: opacity darkens the colour too unless
    // opacityModifyRGB is turned off, as for a sprite.
    const bool premultiply = !alphaOnly && _opacityModifyRGB;
    auto colorOf = [&](const Color4B& c) {
        Color4B tinted = scaled(c, _displayedColor, _displayedOpacity);
        return premultiply ? premultiplied(tinted) : tinted;
    };
    if (_shadowEnabled)
        queueGlyphs(renderer, transform, font, Vec2(_shadowOffset.width, _shadowOffset.height), colorOf(_shadowColor),
                    false);
    if (_effect == LabelEffect::GLOW) {
        // Each ring covers the ones inside it: the glow is densest at the glyph.
        const float size = _labelType == LabelType::TTF ? static_cast<float>(_ttfConfig.fontSize) : _systemFontSize;
        const int rings = size >= 20.0f ? 3 : 2;
        Color4B ring = _effectColor;
        // An effect alpha of 255 becomes 114 for one ring (114.75, cut). A size of 18 draws widths
        // 2 and 1, a size of 20 draws 3, 2 and 1.
        ring.a = static_cast<uint8_t>(ring.a * kGlowRingOpacity);
        for (int width = rings; width >= 1; --width)
            if (Font* stroked = strokedFont(width))
                queueGlyphs(renderer, transform, stroked, Vec2::ZERO, colorOf(ring), true);
    }
    if (Font* outline = outlineFont())
        queueGlyphs(renderer, transform, outline, Vec2::ZERO, colorOf(_effectColor), true);
    queueGlyphs(renderer, transform, font, Vec2::ZERO, colorOf(base), false);
}

} // namespace engine
