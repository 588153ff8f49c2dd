/*
 * Implements two label nodes that each show their text through one inner Label child, made in the
 * constructor. Changes that can alter the layout are passed to that child, after which the node
 * takes over the child's content size and centres it again. The bitmap-font class keeps its text
 * and font settings in the inner label itself, while the system-font class keeps a font definition
 * and two flip flags and pushes them all again on each change. If the inner label could not be
 * made, init() fails and the factories return null, and the other methods check for it before use.
 */
#include "engine/label/LabelDeprecated.h"

#include <algorithm>
#include <cmath>

#include "engine/label/Label.h"

namespace engine {

namespace {

// Ends each factory. A label whose init failed is deleted directly, which is right only because it
// has not been handed to the autorelease pool yet; a good one is autoreleased, so a caller that
// keeps it must retain it.
template <class T>
T* finishDeprecatedLabel(T* label, bool ok) {
    if (!ok) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

// The inner label sits at the node's origin and fills its content box.
Label* makeInnerLabel(Node* owner) {
    // Runs from the constructors' initialiser lists, before _label and the members after it have
    // their values, so nothing called on the owner here may read them.
    Label* label = Label::create();
    if (!label)
        return nullptr;
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The owner's child list keeps the label alive; the classes hold a plain pointer and release
    // nothing.
    owner->addChild(label);
    owner->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Colour and opacity are set on the node but the text is drawn by the child, so both have to
    // cascade.
    owner->setCascadeOpacityEnabled(true);
    owner->setCascadeColorEnabled(true);
    return label;
}

// Font definitions hold whole sizes; a script's NaN or huge number must not
// make the conversion undefined.
int wholeFontSize(float size) {
    // Written as a negated test so that NaN, which fails every comparison, gives 0 along with zero
    // and negative sizes.
    if (!(size > 0.0f))
        return 0;
    // 2147483520 is the largest float below 2^31, so anything smaller converts to int without
    // overflow. Fractions are cut: 12.9 gives 12.
    return size >= 2147483520.0f ? 2147483520 : static_cast<int>(size);
}

// Has to follow every change that can alter the laid-out size. A 200 by 40 text makes the node 200
// by 40 and puts the label's centred anchor at (100, 20).
void fitToLabel(Node* owner, Label* label) {
    const Size size = label->getContentSize();
    owner->setContentSize(size);
    label->setPosition(size.width / 2.0f, size.height / 2.0f);
}

} // namespace

// ---- LabelBMFont ----

LabelBMFont* LabelBMFont::create() {
    auto* label = new LabelBMFont();
    return finishDeprecatedLabel(label, label->init());
}

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile, float width,
                                 TextHAlignment alignment, const Vec2& imageOffset) {
    auto* label = new LabelBMFont();
    return finishDeprecatedLabel(label, label->initWithString(text, fntFile, width, alignment, imageOffset));
}

LabelBMFont::LabelBMFont() : _label(makeInnerLabel(this)) {}

bool LabelBMFont::init() { return Node::init() && _label; }

bool LabelBMFont::initWithString(const std::string& text, const std::string& fntFile, float width,
                                 TextHAlignment alignment, const Vec2& imageOffset) {
    if (!init())
        return false;
    // An empty path is no failure: the font step is skipped and the rest still applies. A font
    // that cannot be loaded stops here, before the text is set.
    if (!fntFile.empty() && !_label->setBMFontFilePath(fntFile, imageOffset))
        return false;
    _label->setMaxLineWidth(width);
    _label->setAlignment(alignment);
    _label->setString(text);
    fitContent();
    return true;
}

void LabelBMFont::fitContent() { fitToLabel(this, _label); }

void LabelBMFont::setString(const std::string& text) {
    if (!_label)
        return;
    _label->setString(text);
    fitContent();
}

const std::string& LabelBMFont::getString() const {
    // Static because a reference is returned, which must outlive the call.
    static const std::string empty;
    return _label ? _label->getString() : empty;
}

void LabelBMFont::setFntFile(const std::string& fntFile, const Vec2& imageOffset) {
    // When the font cannot be loaded the node keeps the size it had.
    if (!_label || !_label->setBMFontFilePath(fntFile, imageOffset))
        return;
    fitContent();
}

const std::string& LabelBMFont::getFntFile() const {
    static const std::string empty;
    return _label ? _label->getBMFontFilePath() : empty;
}

void LabelBMFont::setAlignment(TextHAlignment alignment) {
    if (!_label)
        return;
    _label->setAlignment(alignment);
    fitContent();
}

void LabelBMFont::setWidth(float width) {
    if (!_label)
        return;
    // The width limits the lines; the node itself becomes as wide as the laid-out text.
    _label->setMaxLineWidth(width);
    fitContent();
}

void LabelBMFont::setLineBreakWithoutSpace(bool breakWithoutSpace) {
    if (!_label)
        return;
    _label->setLineBreakWithoutSpace(breakWithoutSpace);
    fitContent();
}

Sprite* LabelBMFont::getLetter(int index) { return _label ? _label->getLetter(index) : nullptr; }

void LabelBMFont::setBlendFunc(const BlendFunc& blendFunc) {
    if (_label)
        _label->setBlendFunc(blendFunc);
}

const BlendFunc& LabelBMFont::getBlendFunc() const {
    return _label ? _label->getBlendFunc() : BlendFunc::ALPHA_PREMULTIPLIED;
}

void LabelBMFont::setOpacityModifyRGB(bool value) {
    // Kept on the node as well as on the label, though the getter reads the label's value whenever
    // there is one.
    Node::setOpacityModifyRGB(value);
    if (_label)
        _label->setOpacityModifyRGB(value);
}

bool LabelBMFont::isOpacityModifyRGB() const {
    return _label ? _label->isOpacityModifyRGB() : Node::isOpacityModifyRGB();
}

// ---- LabelTTF ----

LabelTTF* LabelTTF::create() {
    auto* label = new LabelTTF();
    return finishDeprecatedLabel(label, label->init());
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                           TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new LabelTTF();
    return finishDeprecatedLabel(label,
                                 label->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment));
}

LabelTTF* LabelTTF::createWithFontDefinition(const std::string& text, const FontDefinition& definition) {
    auto* label = new LabelTTF();
    return finishDeprecatedLabel(label, label->initWithStringAndTextDefinition(text, definition));
}

LabelTTF::LabelTTF() : _label(makeInnerLabel(this)) {
    // Gives a label made without a definition a font to lay out with.
    _definition._fontName = "Helvetica";
    _definition._fontSize = 12;
    applyDefinition();
}

bool LabelTTF::init() { return Node::init() && _label; }

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    // Starts from the current definition so that fill colour, stroke and shadow, which have no
    // parameter here, keep their values.
    FontDefinition definition = _definition;
    definition._fontName = fontName;
    definition._fontSize = wholeFontSize(fontSize);
    definition._dimensions = dimensions;
    definition._alignment = hAlignment;
    definition._vertAlignment = vAlignment;
    return initWithStringAndTextDefinition(text, definition);
}

bool LabelTTF::initWithStringAndTextDefinition(const std::string& text, const FontDefinition& definition) {
    if (!init())
        return false;
    _definition = definition;
    // The text goes in before the definition is applied, because that step ends by fitting the
    // node to the laid-out text.
    _label->setString(text);
    applyDefinition();
    return true;
}

// Sends the whole definition each time, so a setter needs only to change its field and call this.
void LabelTTF::applyDefinition() {
    if (!_label)
        return;
    const FontDefinition& d = _definition;
    _label->setSystemFontName(d._fontName);
    _label->setSystemFontSize(static_cast<float>(d._fontSize));
    _label->setDimensions(d._dimensions.width, d._dimensions.height);
    _label->setAlignment(d._alignment, d._vertAlignment);
    _label->setTextColor(Color4B(d._fontFillColor, d._fontAlpha));
    // Must come before the enable calls, or it would undo them. With the stroke off nothing below
    // touches the outline, so an earlier one is removed here.
    _label->disableEffect();
    if (d._stroke._strokeEnabled)
        _label->enableOutline(Color4B(d._stroke._strokeColor, d._stroke._strokeAlpha),
                              static_cast<int>(std::lround(d._stroke._strokeSize)));
    if (d._shadow._shadowEnabled) {
        // Clamped so that the alpha fits in a byte: 0.5 gives 127.5, rounded to 128, and 3.0 gives
        // 255.
        const float opacity = std::clamp(d._shadow._shadowOpacity, 0.0f, 1.0f);
        _label->enableShadow(Color4B(0, 0, 0, static_cast<uint8_t>(std::lround(opacity * 255.0f))),
                             d._shadow._shadowOffset, static_cast<int>(std::lround(d._shadow._shadowBlur)));
    }
    // A scale of -1 mirrors about the label's anchor, its middle, so the text stays within the
    // same box.
    _label->setScaleX(_flippedX ? -1.0f : 1.0f);
    _label->setScaleY(_flippedY ? -1.0f : 1.0f);
    fitToLabel(this, _label);
}

void LabelTTF::setString(const std::string& text) {
    if (!_label)
        return;
    _label->setString(text);
    // The definition has not changed, so only the size needs following.
    fitToLabel(this, _label);
}

const std::string& LabelTTF::getString() const {
    static const std::string empty;
    return _label ? _label->getString() : empty;
}

void LabelTTF::setTextDefinition(const FontDefinition& definition) {
    // Replaces stroke, shadow and fill too; the flip flags are kept outside the definition and
    // survive.
    _definition = definition;
    applyDefinition();
}

void LabelTTF::setFontName(const std::string& fontName) {
    _definition._fontName = fontName;
    applyDefinition();
}

void LabelTTF::setFontSize(float fontSize) {
    // Stored as a whole number, so getFontSize() returns 12 after 12.9 was set.
    _definition._fontSize = wholeFontSize(fontSize);
    applyDefinition();
}

void LabelTTF::setDimensions(const Size& dimensions) {
    _definition._dimensions = dimensions;
    applyDefinition();
}

void LabelTTF::setHorizontalAlignment(TextHAlignment alignment) {
    _definition._alignment = alignment;
    applyDefinition();
}

void LabelTTF::setVerticalAlignment(TextVAlignment alignment) {
    _definition._vertAlignment = alignment;
    applyDefinition();
}

void LabelTTF::setFlippedX(bool flipped) {
    _flippedX = flipped;
    applyDefinition();
}

void LabelTTF::setFlippedY(bool flipped) {
    _flippedY = flipped;
    applyDefinition();
}

void LabelTTF::enableShadow(const Size& offset, float opacity, float blur, bool) {
    _definition._shadow._shadowEnabled = true;
    _definition._shadow._shadowOffset = offset;
    _definition._shadow._shadowOpacity = opacity;
    _definition._shadow._shadowBlur = blur;
    applyDefinition();
}

void LabelTTF::disableShadow(bool) {
    // Offset, opacity and blur stay in the definition and can still be read from it.
    _definition._shadow._shadowEnabled = false;
    applyDefinition();
}

void LabelTTF::enableStroke(const Color3B& color, float size, bool) {
    _definition._stroke._strokeEnabled = true;
    _definition._stroke._strokeColor = color;
    _definition._stroke._strokeSize = size;
    applyDefinition();
}

void LabelTTF::disableStroke(bool) {
    _definition._stroke._strokeEnabled = false;
    applyDefinition();
}

void LabelTTF::setFontFillColor(const Color3B& color, bool) {
    // Changes the colour alone; the text's alpha still comes from the definition's _fontAlpha.
    _definition._fontFillColor = color;
    applyDefinition();
}

void LabelTTF::setBlendFunc(const BlendFunc& blendFunc) {
    // Not part of the definition, so it goes straight to the inner label and applyDefinition()
    // leaves it alone.
    if (_label)
        _label->setBlendFunc(blendFunc);
}

const BlendFunc& LabelTTF::getBlendFunc() const {
    return _label ? _label->getBlendFunc() : BlendFunc::ALPHA_PREMULTIPLIED;
}

} // namespace engine
