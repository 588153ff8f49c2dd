/*
 * Builds labels from system, TrueType, bitmap and character-map fonts, and lays out their text
 * lazily. Setters for text, size and alignment store a value and mark the content stale; the next
 * draw or query that depends on size runs updateContent, which lays out the text and sets the
 * content size. Several changes in a row thus cost one layout. The factories share one pattern:
 * initialise the batch node, choose the font, then set the text, and destroy the label if an early
 * step fails. LabelAtlas is simpler, giving each byte of its string one fixed cell and updating
 * its size at once.
 */
#include "engine/label/Label.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {
// Ends the factories: a failed label is deleted directly, as nobody else holds it yet, and a good
// one is autoreleased, so the caller must retain it or add it to a parent to keep it.
Label* finish(Label* label, bool ok) {
    if (!ok) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

// UTF-8 code points: every byte that does not continue a sequence.
int codePoints(const std::string& text) {
    // Continuation bytes have the form 10xxxxxx and are left out, so the two bytes C3 A9 count as
    // one.
    return static_cast<int>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

} // namespace

Label::Label() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

Label* Label::create() {
    auto* label = new Label();
    return finish(label, label->initWithTexture(nullptr, DEFAULT_CAPACITY));
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new Label();
    if (!label->initWithTexture(nullptr, DEFAULT_CAPACITY))
        return finish(label, false);
    // The type is set here because the system font setters below do not change it.
    label->_labelType = LabelType::STRING_TEXTURE;
    label->setSystemFontName(font);
    label->setSystemFontSize(fontSize);
    label->setDimensions(dimensions.width, dimensions.height);
    label->setAlignment(hAlignment, vAlignment);
    label->setString(text);
    return finish(label, true);
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new Label();
    // The fraction of the size is dropped, not rounded: 17.9 becomes 17.
    TTFConfig config(fontFilePath, static_cast<int>(fontSize));
    // The font is tried only once the batch node is ready, and the text is set only if both
    // succeed.
    const bool ok = label->initWithTexture(nullptr, DEFAULT_CAPACITY) && label->setTTFConfig(config);
    if (ok) {
        label->setDimensions(dimensions.width, dimensions.height);
        label->setAlignment(hAlignment, vAlignment);
        label->setString(text);
    }
    return finish(label, ok);
}

Label* Label::createWithTTF(const TTFConfig& ttfConfig, const std::string& text, TextHAlignment hAlignment,
                            int maxLineWidth) {
    auto* label = new Label();
    const bool ok = label->initWithTexture(nullptr, DEFAULT_CAPACITY) && label->setTTFConfig(ttfConfig);
    if (ok) {
        label->setMaxLineWidth(static_cast<float>(maxLineWidth));
        // Passing the label's current vertical alignment back changes the horizontal one alone.
        label->setAlignment(hAlignment, label->_vAlignment);
        label->setString(text);
    }
    return finish(label, ok);
}

Label* Label::createWithBMFont(const std::string& bmfontPath, const std::string& text, TextHAlignment hAlignment,
                               int maxLineWidth, const Vec2& imageOffset) {
    auto* label = new Label();
    const bool ok =
        label->initWithTexture(nullptr, DEFAULT_CAPACITY) && label->setBMFontFilePath(bmfontPath, imageOffset);
    if (ok) {
        label->setMaxLineWidth(static_cast<float>(maxLineWidth));
        label->setAlignment(hAlignment, label->_vAlignment);
        label->setString(text);
    }
    return finish(label, ok);
}

Label* Label::createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
    auto* label = new Label();
    return finish(label, label->initWithTexture(nullptr, DEFAULT_CAPACITY) &&
                             label->setCharMap(texture, itemWidth, itemHeight, startCharMap));
}

Label* Label::createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap) {
    auto* label = new Label();
    return finish(label, label->initWithTexture(nullptr, DEFAULT_CAPACITY) &&
                             label->setCharMap(charMapFile, itemWidth, itemHeight, startCharMap));
}

Label* Label::createWithCharMap(const std::string& plistFile) {
    auto* label = new Label();
    return finish(label, label->initWithTexture(nullptr, DEFAULT_CAPACITY) && label->setCharMap(plistFile));
}

bool Label::setTTFConfig(const TTFConfig& ttfConfig) {
    // Checked before anything is stored, so a refused file leaves the label with its former font.
    // A system font name that is no file is refused here as well.
    if (ttfConfig.fontFilePath.empty() || !FileUtils::getInstance()->isFileExist(ttfConfig.fontFilePath)) {
        log("Label: cannot use the font file '%s': no such file", ttfConfig.fontFilePath.c_str());
        return false;
    }
    _ttfConfig = ttfConfig;
    _labelType = LabelType::TTF;
    fontChanged();
    return true;
}

bool Label::setBMFontFilePath(const std::string& bmfontFilePath, const Vec2& imageOffset) {
    if (bmfontFilePath.empty() || !FileUtils::getInstance()->isFileExist(bmfontFilePath)) {
        log("Label: cannot use the bitmap font file '%s': no such file", bmfontFilePath.c_str());
        return false;
    }
    _bmFontPath = bmfontFilePath;
    _imageOffset = imageOffset;
    _labelType = LabelType::BMFONT;
    _opacityModifyRGB = true; // its pages are premultiplied textures
    fontChanged();
    return true;
}

bool Label::setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
    // A missing texture or an empty cell is refused before the label changes. The cell width later
    // serves as the advance and the height as the natural line height.
    if (!texture || itemWidth <= 0 || itemHeight <= 0)
        return false;
    setTexture(texture);
    _itemWidth = itemWidth;
    _itemHeight = itemHeight;
    _startCharMap = startCharMap;
    _labelType = LabelType::CHARMAP;
    _opacityModifyRGB = true; // its texture is premultiplied
    fontChanged();
    return true;
}

bool Label::setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(charMapFile);
    // An image that gave no texture is turned down by the overload called here.
    return setCharMap(texture, itemWidth, itemHeight, startCharMap);
}

// Reads the texture name, cell size and first character from a property list, then hands them to
// the texture file overload. A failed read is not reported at once: the missing texture name leads
// to the one error branch, which picks the message.
bool Label::setCharMap(const std::string& plistFile) {
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(plistFile);
    std::string text, unread;
    const bool read = files->readFile(fullPath, text, &unread);
    const ValueMap dict = plistDictionaryFromText(text.data(), text.size());
    auto get = [&](const char* key) {
        auto it = dict.find(key);
        return it == dict.end() ? Value() : it->second;
    };
    const std::string textureName = get("textureFilename").asString();
    if (textureName.empty()) {
        // The read error comes first, then a fault in the list itself; if neither exists, the list
        // is well formed and merely lacks the texture name.
        const char* problem = read ? plistProblem(text.data(), text.size(), "dict", true) : unread.c_str();
        log("Label: cannot read the character map '%s': %s", plistFile.c_str(),
            problem ? problem : "no textureFilename in it");
        return false;
    }
    const auto slash = fullPath.rfind('/');
    // The texture is looked for beside the list: "ui/digits.plist" gives the folder "ui/", and a
    // path without a slash gives an empty one.
    const std::string folder = slash == std::string::npos ? std::string() : fullPath.substr(0, slash + 1);
    return setCharMap(folder + textureName, get("itemWidth").asInt(), get("itemHeight").asInt(),
                      get("firstChar").asInt());
}

// Stores the name without switching the label type, unlike the TTF, bitmap font and character map
// setters.
void Label::setSystemFontName(const std::string& systemFont) {
    _systemFont = systemFont;
    fontChanged();
}

void Label::setSystemFontSize(float fontSize) {
    _systemFontSize = fontSize;
    fontChanged();
}

void Label::setString(const std::string& text) {
    // Setting the same text again costs no new layout, which matters for labels refreshed every
    // frame.
    if (text == _text)
        return;
    _text = text;
    _contentDirty = true;
}

// Counts code points in the stored text, so it needs no layout and takes line breaks into account
// too.
int Label::getStringLength() const { return codePoints(_text); }

int Label::getStringNumLines() {
    // The number of lines depends on wrapping, so a stale layout is redone before answering.
    if (_contentDirty)
        updateContent();
    return _numLines;
}

// The shadow has its own flag and colour, so it can be combined with an outline or a glow.
void Label::enableShadow(const Color4B& shadowColor, const Size& offset, int blurRadius) {
    _contentDirty = true;
    _shadowEnabled = true;
    _shadowColor = shadowColor;
    _shadowOffset = offset;
    _shadowBlurRadius = blurRadius;
}

// Outline and glow share one effect and one colour, so the later call replaces the earlier.
void Label::enableOutline(const Color4B& outlineColor, int outlineSize) {
    _effect = LabelEffect::OUTLINE;
    _effectColor = outlineColor;
    _outlineSize = outlineSize;
}

void Label::enableGlow(const Color4B& glowColor) {
    _effect = LabelEffect::GLOW;
    _effectColor = glowColor;
}

// Turns off the shadow as well as the outline or glow.
void Label::disableEffect() {
    _effect = LabelEffect::NORMAL;
    _outlineSize = 0;
    _shadowEnabled = false;
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    _contentDirty = true;
}

void Label::setLineBreakWithoutSpace(bool breakWithoutSpace) {
    _lineBreakWithoutSpace = breakWithoutSpace;
    _contentDirty = true;
}

// Used for wrapping only while the label has no width of its own; see updateContent.
void Label::setMaxLineWidth(float maxLineWidth) {
    _maxLineWidth = maxLineWidth;
    _contentDirty = true;
}

// A positive width both wraps the lines and sets the box they are aligned in. A positive height
// fixes the box and also keeps vertical clipping from being applied.
void Label::setDimensions(float width, float height) {
    _labelWidth = width;
    _labelHeight = height;
    _contentDirty = true;
}

void Label::setLineHeight(float height) {
    _lineHeight = height;
    _contentDirty = true;
}

// An explicit height wins, then the font's own, then an estimate from the label type. The cast is
// needed because currentFont is not const.
float Label::getLineHeight() const {
    if (_lineHeight > 0.0f)
        return _lineHeight;
    if (Font* font = const_cast<Label*>(this)->currentFont())
        return font->lineHeight();
    return naturalLineHeight();
}

void Label::setAdditionalKerning(float space) {
    _additionalKerning = space;
    _contentDirty = true;
}

// An estimate of one character's width for when no glyph metrics are at hand. Character maps use
// the exact cell width; the others take 0.6 of the font size, so size 20 with a kerning of 2 gives
// 14.
float Label::advance() const {
    switch (_labelType) {
        case LabelType::CHARMAP:
            return static_cast<float>(_itemWidth) + _additionalKerning;
        case LabelType::TTF:
            return static_cast<float>(_ttfConfig.fontSize) * 0.6f + _additionalKerning;
        default:
            return _systemFontSize * 0.6f + _additionalKerning;
    }
}

float Label::naturalLineHeight() const {
    switch (_labelType) {
        case LabelType::CHARMAP:
            return static_cast<float>(_itemHeight);
        case LabelType::TTF:
            return static_cast<float>(_ttfConfig.fontSize);
        default:
            return _systemFontSize;
    }
}

// The block's height shrinks to its glyphs' ink: the font's space above the
// tallest glyph and below the lowest goes, and the glyphs move down with it.
void Label::clipVerticalMargins(TextLayout& layout) {
    // Glyph boxes are measured upward from the bottom of the block. Boxes spanning 4 to 18 and 6
    // to 20 give a bottom of 4 and a top of 20, so the glyphs move down by 4 and the height
    // becomes 16.
    float bottom = 0.0f, top = 0.0f;
    bool any = false;
    for (const PlacedGlyph& placed : layout.glyphs) {
        // Blanks have no ink and must not widen the range, though they are moved with the rest
        // below.
        if (placed.box.size.height <= 0.0f)
            continue;
        const float low = placed.box.origin.y, high = placed.box.origin.y + placed.box.size.height;
        // The first box with ink sets both limits; starting from 0 would keep the lower margin.
        bottom = any ? std::min(bottom, low) : low;
        top = any ? std::max(top, high) : high;
        any = true;
    }
    // Text without ink, such as spaces only, keeps the height the layout gave it.
    if (!any)
        return;
    for (PlacedGlyph& placed : layout.glyphs) {
        placed.box.origin.y -= bottom;
        placed.lineTop -= bottom;
    }
    layout.size.height = top - bottom;
}

void Label::updateContent() {
    // Cleared first, so that a size getter reached during the update does not start it again.
    _contentDirty = false;
    TextLayoutParams params;
    // The label's own width takes precedence over the maximum line width; without either, the wrap
    // width is not positive.
    params.wrapWidth = _labelWidth > 0.0f ? _labelWidth : _maxLineWidth;
    params.boxWidth = _labelWidth;
    params.boxHeight = _labelHeight;
    params.hAlignment = _hAlignment;
    params.vAlignment = _vAlignment;
    params.breakWithoutSpace = _lineBreakWithoutSpace;
    params.lineHeight = _lineHeight;
    params.additionalKerning = _additionalKerning;
    // advance() includes the additional kerning, which is passed separately, so it is taken out
    // here to avoid counting it twice: 14 - 2 = 12.
    params.fallbackAdvance = advance() - _additionalKerning;
    Font* font = currentFont();
    // With no font to supply a line height, the explicit one or the estimate is filled in before
    // layout.
    if (!font)
        params.lineHeight = getLineHeight();
    layoutText(font, _text, params, &_layout);
    // A fixed height is a promise to the caller, so only a label that sizes itself is clipped.
    if (_clipEnabled && _labelHeight <= 0.0f)
        clipVerticalMargins(_layout);
    _numLines = _layout.lines;
    // Follows the clipping, which may have changed the height.
    setContentSize(_layout.size);
}

void Label::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Done before the base class visits, so that this frame's transform and drawing use the new
    // size.
    if (_contentDirty)
        updateContent();
    SpriteBatchNode::visit(renderer, parentTransform, parentFlags);
}

const Vec2& Label::getAnchorPointInPoints() const {
    // The anchor in points is a share of the content size, so pending text changes must be laid
    // out first. The getters below refresh for the same reason, which makes these const calls able
    // to alter the layout.
    if (_contentDirty)
        const_cast<Label*>(this)->updateContent();
    return SpriteBatchNode::getAnchorPointInPoints();
}

const Mat4& Label::getNodeToParentTransform() const {
    // The anchor's offset is part of the transform, so a stale size would put the label in the
    // wrong place.
    if (_contentDirty)
        const_cast<Label*>(this)->updateContent();
    return SpriteBatchNode::getNodeToParentTransform();
}

const Mat4& Label::getParentToNodeTransform() const {
    if (_contentDirty)
        const_cast<Label*>(this)->updateContent();
    return SpriteBatchNode::getParentToNodeTransform();
}

const Size& Label::getContentSize() const {
    if (_contentDirty)
        const_cast<Label*>(this)->updateContent();
    return SpriteBatchNode::getContentSize();
}

// Gives a child sprite for a character, counted in code points. It is made on the first request
// and kept by index, so asking again returns the same sprite; the label owns it as its child.
Sprite* Label::getLetter(int letterIndex) {
    if (letterIndex < 0 || letterIndex >= getStringLength())
        return nullptr;
    auto found = _letters.find(letterIndex);
    if (found != _letters.end())
        return found->second;
    Sprite* letter = Sprite::createWithTexture(getTexture(), Rect(0, 0, advance(), getLineHeight()));
    // A label without a usable texture still gets an empty sprite, so callers can position or
    // animate it.
    if (!letter)
        letter = Sprite::create();
    // Centres the letter in a cell of equal width for each character: index 2 with an advance of
    // 12 lands at x = 30.
    letter->setPosition(Vec2(letterIndex * advance() + advance() / 2, getLineHeight() / 2));
    addChild(letter);
    _letters[letterIndex] = letter;
    return letter;
}

std::string Label::getDescription() const {
    char text[64];
    // Only the short fixed part goes through the buffer; the text is appended as a string, so its
    // length is not limited by it.
    std::snprintf(text, sizeof text, "<Label | Tag = %d, Label = '", getTag());
    return text + _text + "'>";
}

// ---- LabelAtlas ---------------------------------------------------------------------------

LabelAtlas* LabelAtlas::create() {
    auto* label = new LabelAtlas();
    label->init();
    label->autorelease();
    return label;
}

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                               int startCharMap) {
    auto* label = new LabelAtlas();
    if (!label->initWithString(text, charMapFile, itemWidth, itemHeight, startCharMap)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& fntFile) {
    auto* label = new LabelAtlas();
    if (!label->initWithString(text, fntFile)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                                int startCharMap) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(charMapFile);
    return initWithString(text, texture, itemWidth, itemHeight, startCharMap);
}

bool LabelAtlas::initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                                int startCharMap) {
    // The capacity counts bytes, not code points, as the string is drawn with one cell per byte.
    if (!texture || !initWithTexture(texture, itemWidth, itemHeight, static_cast<int>(text.size())))
        return false;
    if (_glyphs) {
        _glyphs->release();
        _glyphs = nullptr;
    }
    _mapStartChar = startCharMap;
    _string.clear();
    // Comes last because it sizes the label from the cell size and checks the capacity set up
    // above.
    setString(text);
    return true;
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& fntFile) {
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(fntFile);
    std::string content, unread;
    const bool read = files->readFile(fullPath, content, &unread);
    const ValueMap dict = plistDictionaryFromText(content.data(), content.size());
    auto get = [&](const char* key) {
        auto it = dict.find(key);
        return it == dict.end() ? Value() : it->second;
    };
    // An unreadable file ends here too, as its dictionary holds no version; the log then gives the
    // read error rather than the version.
    if (get("version").asInt() != 1) {
        const char* problem = read ? plistProblem(content.data(), content.size(), "dict", true) : unread.c_str();
        log("LabelAtlas: cannot read the character map '%s': %s", fntFile.c_str(),
            problem ? problem : "its version is not 1");
        return false;
    }
    const auto slash = fullPath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : fullPath.substr(0, slash + 1);
    return initWithString(text, folder + get("textureFilename").asString(), get("itemWidth").asInt(),
                          get("itemHeight").asInt(), get("firstChar").asInt());
}

void LabelAtlas::setString(const std::string& label) {
    // The capacity only grows, so a shorter string later keeps the room already reserved.
    if (label.size() > static_cast<std::size_t>(_capacity))
        _capacity = static_cast<int>(label.size());
    _string = label;
    updateAtlasValues();
    // Every byte takes one cell: "12:34" in cells of 16 x 24 makes the label 80 x 24.
    setContentSize(Size(static_cast<float>(label.size()) * _itemWidth, static_cast<float>(_itemHeight)));
    _quadsToDraw = static_cast<ssize_t>(label.size());
}

void LabelAtlas::updateAtlasValues() {}

} // namespace engine
