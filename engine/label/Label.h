#pragma once

// Text nodes. TTF and system-font labels are laid out and drawn with
// FreeType glyphs (system font names all give DejaVu Sans), bitmap-font
// labels from their .fnt pages, char-map labels from their grid; each
// glyph is a quad of its font's page. Bitmap-font and char-map labels start
// with opacityModifyRGB on, as a sprite of a premultiplied texture does.

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/2d/Protocols.h"
#include "engine/base/Types.h"
#include "engine/label/TextLayout.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/sprites/AtlasNode.h"
#include "engine/sprites/SpriteBatchNode.h"

namespace engine {

class Sprite;
class Texture2D;

// Glyph pages of a font; scripts have no class for it and labels make none.
class FontAtlas : public Ref {
public:
    FontAtlas() = default;
};

class Label : public SpriteBatchNode, public LabelProtocol {
public:
    enum class LabelType { TTF, BMFONT, CHARMAP, STRING_TEXTURE };
    enum class LabelEffect { NORMAL, OUTLINE, SHADOW, GLOW };

    // Anchored at its middle, as scripts place labels. Nodes that hold a
    // label of their own set the anchor they place it by.
    Label();

    static Label* create();
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    // Null (with a log line) when the font file cannot be found.
    static Label* createWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithTTF(const TTFConfig& ttfConfig, const std::string& text,
                                TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0);
    static Label* createWithBMFont(const std::string& bmfontPath, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0,
                                   const Vec2& imageOffset = Vec2::ZERO);
    static Label* createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    static Label* createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    static Label* createWithCharMap(const std::string& plistFile);

    bool setTTFConfig(const TTFConfig& ttfConfig);
    const TTFConfig& getTTFConfig() const { return _ttfConfig; }
    // False when the font file cannot be found.
    bool setBMFontFilePath(const std::string& bmfontFilePath, const Vec2& imageOffset = Vec2::ZERO);
    const std::string& getBMFontFilePath() const { return _bmFontPath; }
    const Vec2& getBMFontImageOffset() const { return _imageOffset; }
    bool setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    bool setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    bool setCharMap(const std::string& plistFile);
    void setSystemFontName(const std::string& systemFont);
    const std::string& getSystemFontName() const { return _systemFont; }
    void setSystemFontSize(float fontSize);
    float getSystemFontSize() const { return _systemFontSize; }
    void requestSystemFontRefresh() { fontChanged(); }
    LabelType getLabelType() const { return _labelType; }

    void setString(const std::string& text) override;
    const std::string& getString() const override { return _text; }
    // Characters (UTF-8 code points), not bytes.
    int getStringLength() const;
    int getStringNumLines();

    void setTextColor(const Color4B& color) { _textColor = color; }
    const Color4B& getTextColor() const { return _textColor; }

    void enableShadow(const Color4B& shadowColor = Color4B::BLACK, const Size& offset = Size(2, -2),
                      int blurRadius = 0);
    void enableOutline(const Color4B& outlineColor, int outlineSize = -1);
    void enableGlow(const Color4B& glowColor);
    void disableEffect();
    LabelEffect getLabelEffect() const { return _effect; }
    bool isShadowEnabled() const { return _shadowEnabled; }
    const Color4B& getShadowColor() const { return _shadowColor; }
    const Size& getShadowOffset() const { return _shadowOffset; }
    int getShadowBlurRadius() const { return _shadowBlurRadius; }
    const Color4B& getEffectColor() const { return _effectColor; }
    int getOutlineSize() const { return _outlineSize; }

    void setAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _vAlignment); }
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    TextHAlignment getTextAlignment() const { return _hAlignment; }
    void setHorizontalAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _vAlignment); }
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    void setVerticalAlignment(TextVAlignment vAlignment) { setAlignment(_hAlignment, vAlignment); }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }

    void setLineBreakWithoutSpace(bool breakWithoutSpace);
    bool isLineBreakWithoutSpace() const { return _lineBreakWithoutSpace; }
    void setMaxLineWidth(float maxLineWidth);
    float getMaxLineWidth() const { return _maxLineWidth; }
    void setWidth(float width) { setDimensions(width, _labelHeight); }
    float getWidth() const { return _labelWidth; }
    void setHeight(float height) { setDimensions(_labelWidth, height); }
    float getHeight() const { return _labelHeight; }
    void setDimensions(float width, float height);
    Size getDimensions() const { return Size(_labelWidth, _labelHeight); }

    void setLineHeight(float height);
    float getLineHeight() const;
    void setAdditionalKerning(float space);
    float getAdditionalKerning() const { return _additionalKerning; }
    // Enabled, a label without a fixed height is as high as its glyphs' ink:
    // the font's margins above and below the text are clipped off.
    void setClipMarginEnabled(bool clipEnabled) {
        _clipEnabled = clipEnabled;
        _contentDirty = true;
    }
    bool isClipMarginEnabled() const { return _clipEnabled; }

    FontAtlas* getFontAtlas() const { return nullptr; }
    // A sprite standing for the letter at that index; null past the end or for a blank.
    Sprite* getLetter(int letterIndex);

    void updateContent();
    const Size& getContentSize() const override;
    std::string getDescription() const override;

    // These lay the text out first when it changed: the anchor's offset in
    // the transform needs the new size.
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using SpriteBatchNode::visit;
    const Vec2& getAnchorPointInPoints() const override;
    const Mat4& getNodeToParentTransform() const override;
    using SpriteBatchNode::getNodeToParentTransform;
    const Mat4& getParentToNodeTransform() const override;
    // Queues the glyph quads: shadow, then glow or outline, then the text
    // (LabelDraw.cpp). A glow is rings of the glow colour, stroked one to
    // three pixels around TrueType glyphs, fainter outwards; bitmap and
    // char-map labels draw none.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    // The glyphs as last laid out.
    const TextLayout& getLayout() const { return _layout; }

private:
    static void clipVerticalMargins(TextLayout& layout);
    float advance() const;
    float naturalLineHeight() const;
    // The font of the label's kind; null when it cannot be had. Fonts found
    // by name are kept until the font settings change or the caches are purged.
    Font* currentFont();
    Font* lookUpFont();
    Font* outlineFont();
    // The label's TrueType font stroked that many pixels wider; null for other kinds.
    Font* strokedFont(int width);
    // Lets the fonts kept go and lays the text out again.
    void fontChanged();
    void queueGlyphs(Renderer* renderer, const Mat4& transform, Font* font, const Vec2& offset, const Color4B& color,
                     bool fromPen);

    LabelType _labelType = LabelType::STRING_TEXTURE;
    std::string _text;
    std::string _systemFont = "Helvetica";
    float _systemFontSize = 12.0f;
    TTFConfig _ttfConfig;
    std::string _bmFontPath;
    Vec2 _imageOffset;
    int _itemWidth = 0;
    int _itemHeight = 0;
    int _startCharMap = 0;
    Color4B _textColor = Color4B::WHITE;
    LabelEffect _effect = LabelEffect::NORMAL;
    Color4B _effectColor = Color4B::BLACK;
    int _outlineSize = 0;
    bool _shadowEnabled = false;
    Color4B _shadowColor = Color4B::BLACK;
    Size _shadowOffset;
    int _shadowBlurRadius = 0;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    bool _lineBreakWithoutSpace = false;
    float _maxLineWidth = 0.0f;
    float _labelWidth = 0.0f;
    float _labelHeight = 0.0f;
    float _lineHeight = 0.0f; // 0: the font's own
    float _additionalKerning = 0.0f;
    bool _clipEnabled = false;
    mutable bool _contentDirty = true;
    int _numLines = 0;
    std::map<int, Sprite*> _letters; // children of the label
    TextLayout _layout;
    Font* _charMapFont = nullptr;
    Font* _font = nullptr;     // retained
    bool _fontMissing = false; // the lookup failed (and said why): not tried again until the font changes
    std::vector<std::pair<int, Font*>> _strokedFonts; // by outline width, retained
    unsigned _fontPurges = 0;                         // fontCachePurges() when they were found
    std::deque<QuadCommand> _commands;                // this frame's, stable addresses
    std::deque<std::vector<V3F_C4B_T2F_Quad>> _quads;
    std::vector<int> _commandPages; // the font page of each command's quads
    std::size_t _commandsUsed = 0;

public:
    ~Label() override;
};

// A label drawn from a char map: one item of the atlas per character. It
// draws through a char-map Label of its texture and grid (kept apart from
// its children), in its colour, opacity and blend function; only the first
// getQuadsToDraw() characters show.
class LabelAtlas : public AtlasNode, public LabelProtocol {
public:
    LabelAtlas() = default;
    ~LabelAtlas() override;

    static LabelAtlas* create();
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                              int startCharMap);
    // The .plist char map description: textureFilename, itemWidth, itemHeight, firstChar.
    static LabelAtlas* create(const std::string& text, const std::string& fntFile);

    bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                        int startCharMap);
    bool initWithString(const std::string& text, const std::string& fntFile);
    bool initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);

    void setString(const std::string& label) override;
    const std::string& getString() const override { return _string; }
    int getMapStartChar() const { return _mapStartChar; }
    void updateAtlasValues() override;
    // LabelAtlasDraw.cpp
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

private:
    std::string _string;
    int _mapStartChar = 0;
    Label* _glyphs = nullptr; // made on the first draw, again when the grid changes
};

} // namespace engine
