/*
 * Four widgets that show text, each around one label kept as a protected child: plain text,
 * char-map text, bitmap-font text and an editable field. A setter stores its value or hands it to
 * the label, then sizes the widget and ends in onSizeChanged, which places the label in the
 * middle. While _ignoreSize is set the widget takes the label's size; otherwise plain text and the
 * field lay their label out in the widget's box, and the other two scale it. The field also takes
 * keyboard input from the shared TextInput, keeps the real text apart from what the label shows,
 * and reports edits through its callback.
 */
#include "engine/ui/TextWidgets.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/RefOwnership.h"
#include "engine/base/StringMatch.h"
#include "engine/events/Touch.h"
#include "engine/label/Label.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/TextCaret.h"
#include "engine/ui/WidgetRenderers.h"

namespace engine {
namespace ui {

namespace {

// Runs init only after the constructor has finished, so virtual calls made from it reach the
// finished class. The constructors have built the label by then. The result of init is not looked
// at.
template <class T>
T* createdTextWidget(T* object) {
    object->init();
    return autoreleased(object);
}

// Both tests must pass: a name such as "Arial" fails on its ending, and "missing.ttf" fails when
// no such file is found. Either one is then used as a system font name.
bool namesFontFile(const std::string& name) {
    return (endsWithIgnoringCase(name, ".ttf") || endsWithIgnoringCase(name, ".otf")) &&
           FileUtils::getInstance()->isFileExist(name);
}

// Sets a label's font by name: a font file when one exists, else a system font.
bool applyFont(Label* label, const std::string& name, int size) {
    if (namesFontFile(name)) {
        // Starts from the label's present config, so settings other than file and size carry over.
        // If the label refuses the config, control falls through to the system font below. The
        // result tells the caller which of the two kinds is in use.
        TTFConfig config = label->getTTFConfig();
        config.fontFilePath = name;
        config.fontSize = size;
        if (label->setTTFConfig(config))
            return true;
    }
    label->setSystemFontName(name);
    label->setSystemFontSize(static_cast<float>(size));
    return false;
}

// Widgets place their label by its centre: anchored there, it stays
// centred however its own size changes.
Label* centredLabel(Label* label) {
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    return label;
}

// Half the size is the middle only for a node anchored at its centre, as centredLabel leaves the
// labels. In a 200 x 50 widget the label stands at (100, 25).
void centreIn(Node* renderer, const Size& size) {
    if (renderer)
        renderer->setPosition(size.width * 0.5f, size.height * 0.5f);
}

// A label in a widget of another size than its own is scaled to fill it.
void fitLabelTo(Label* label, const Size& size, bool followLabel) {
    // Each axis is scaled by itself, so the text may be stretched: a 50 x 20 label in a 100 x 20
    // widget gets scale (2, 1). A label with no width or height keeps scale 1, which also avoids
    // dividing by zero.
    const Size own = label->getContentSize();
    if (followLabel || own.width <= 0.0f || own.height <= 0.0f)
        label->setScale(1.0f);
    else
        label->setScale(size.width / own.width, size.height / own.height);
    centreIn(label, size);
}

// The string getters return a reference, so the empty answer has to be an object that outlives the
// call.
const std::string kEmptyText;

} // namespace

// ---- Text -----------------------------------------------------------------------

Text::Text() { setupRenderers(); }

Text* Text::create() { return createdTextWidget(new Text()); }

Text* Text::create(const std::string& textContent, const std::string& fontName, int fontSize) {
    Text* text = create();
    text->setFontName(fontName);
    text->setFontSize(fontSize);
    text->setString(textContent);
    return text;
}

// Runs from the constructor, so the onSizeChanged reached through labelChanged is this class's
// own. _ignoreSize is set first because labelChanged reads it to choose between the label's size
// and _customSize.
void Text::setupRenderers() {
    _labelRenderer =
        _renderers.keep(centredLabel(Label::createWithSystemFont("", _fontName, static_cast<float>(_fontSize))));
    addProtectedChild(_labelRenderer, kWidgetRendererZ);
    _ignoreSize = true;
    labelChanged();
}

// Has to follow each change that can alter the label's measured size. With a custom size the
// widget stays as it is and only the label is laid out again. onSizeChanged is called here
// directly, so the label is centred without relying on applyContentSize for it.
void Text::labelChanged() {
    if (!_labelRenderer)
        return;
    applyContentSize(_ignoreSize ? getVirtualRendererSize() : _customSize);
    onSizeChanged();
}

// While the widget has its own size, onSizeChanged overwrites the label's dimensions with that
// size. With a text area of 0 x 0 and a 200 x 50 widget the label is held at 200 x 50, and would
// go on being measured in that box if the area were not put back first.
void Text::ignoreContentAdaptWithSize(bool ignore) {
    // The label measures itself in its text area again before the widget takes its size.
    if (ignore && _labelRenderer)
        _labelRenderer->setDimensions(_textAreaSize.width, _textAreaSize.height);
    Widget::ignoreContentAdaptWithSize(ignore);
}

void Text::setString(const std::string& text) {
    // Setting the same text again costs no new layout.
    if (text == _labelRenderer->getString())
        return;
    _labelRenderer->setString(text);
    labelChanged();
}

const std::string& Text::getString() const { return _labelRenderer ? _labelRenderer->getString() : kEmptyText; }

int Text::getStringLength() const { return _labelRenderer ? _labelRenderer->getStringLength() : 0; }

void Text::setFontName(const std::string& name) {
    _fontName = name;
    // _type records which kind of font was really applied, not which was asked for, because
    // setFontSize depends on it to change the right setting.
    _type = applyFont(_labelRenderer, name, _fontSize) ? Type::TTF : Type::SYSTEM;
    labelChanged();
}

void Text::setFontSize(int size) {
    _fontSize = size;
    if (_type == Type::TTF) {
        // Only the size in the config changes; the font file stays the one setFontName applied.
        TTFConfig config = _labelRenderer->getTTFConfig();
        config.fontSize = size;
        _labelRenderer->setTTFConfig(config);
    } else {
        _labelRenderer->setSystemFontSize(static_cast<float>(size));
    }
    labelChanged();
}

// With a custom size the area must also become _customSize. Otherwise labelChanged would apply the
// old size, and onSizeChanged would set the label's dimensions back to it, undoing the new area.
void Text::setTextAreaSize(const Size& size) {
    _textAreaSize = size;
    _labelRenderer->setDimensions(size.width, size.height);
    if (!_ignoreSize)
        _customSize = size;
    labelChanged();
}

const Size& Text::getTextAreaSize() const { return _textAreaSize; }

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
    _labelRenderer->setHorizontalAlignment(alignment);
    labelChanged();
}

TextHAlignment Text::getTextHorizontalAlignment() const { return _labelRenderer->getHorizontalAlignment(); }

void Text::setTextVerticalAlignment(TextVAlignment alignment) {
    _labelRenderer->setVerticalAlignment(alignment);
    labelChanged();
}

TextVAlignment Text::getTextVerticalAlignment() const { return _labelRenderer->getVerticalAlignment(); }

// A colour does not change the text's measurements, so labelChanged is not needed.
void Text::setTextColor(const Color4B& color) { _labelRenderer->setTextColor(color); }

const Color4B& Text::getTextColor() const { return _labelRenderer->getTextColor(); }

void Text::enableShadow(const Color4B& shadowColor, const Size& offset, int blurRadius) {
    _labelRenderer->enableShadow(shadowColor, offset, blurRadius);
}

// Unlike shadow and glow, an outline is followed by a new measurement, so a widget that follows
// its label takes the size of the outlined text.
void Text::enableOutline(const Color4B& outlineColor, int outlineSize) {
    _labelRenderer->enableOutline(outlineColor, outlineSize);
    labelChanged();
}

void Text::enableGlow(const Color4B& glowColor) { _labelRenderer->enableGlow(glowColor); }

void Text::disableEffect() {
    _labelRenderer->disableEffect();
    labelChanged();
}

Size Text::getAutoRenderSize() {
    // The label's natural size, without the text area.
    const Size area = _labelRenderer->getDimensions();
    // Lifts the limits for one measurement. The size is copied before the dimensions are put back,
    // as it would otherwise follow the label. The widget's own size is not touched.
    _labelRenderer->setDimensions(0.0f, 0.0f);
    const Size natural = _labelRenderer->getContentSize();
    _labelRenderer->setDimensions(area.width, area.height);
    return natural;
}

Size Text::getVirtualRendererSize() const { return _labelRenderer ? _labelRenderer->getContentSize() : Size::ZERO; }

Node* Text::getVirtualRenderer() { return _labelRenderer; }

void Text::onPressStateChangedToNormal() {
    if (_touchScaleChangeEnabled)
        _labelRenderer->setScale(1.0f);
}

// Only the label grows, about its centre; the widget's content size stays. An offset of 0.1 gives
// scale 1.1, and the return to normal sets exactly 1 instead of undoing the offset.
void Text::onPressStateChangedToPressed() {
    if (_touchScaleChangeEnabled)
        _labelRenderer->setScale(1.0f + _onSelectedScaleOffset);
}

void Text::onSizeChanged() {
    Widget::onSizeChanged();
    if (!_labelRenderer)
        return;
    // A widget of its own size lays the text out in that box, wrapped and aligned.
    if (!_ignoreSize)
        _labelRenderer->setDimensions(_contentSize.width, _contentSize.height);
    centreIn(_labelRenderer, _contentSize);
}

Widget* Text::createCloneInstance() { return Text::create(); }

void Text::copySpecialProperties(Widget* model) {
    auto* text = dynamic_cast<Text*>(model);
    if (!text)
        return;
    // The name goes before the size: setFontName decides between font file and system font, and
    // setFontSize then acts on that choice. A model of another class has been turned away above.
    setFontName(text->_fontName);
    setFontSize(text->_fontSize);
    setTextColor(text->getTextColor());
    setTextAreaSize(text->_textAreaSize);
    setTextHorizontalAlignment(text->getTextHorizontalAlignment());
    setTextVerticalAlignment(text->getTextVerticalAlignment());
    setString(text->getString());
    setTouchScaleChangeEnabled(text->_touchScaleChangeEnabled);
}

// ---- TextAtlas ------------------------------------------------------------------

TextAtlas::TextAtlas() { setupRenderers(); }

TextAtlas* TextAtlas::create() { return createdTextWidget(new TextAtlas()); }

TextAtlas* TextAtlas::create(const std::string& stringValue, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startCharMap) {
    TextAtlas* atlas = create();
    atlas->setProperty(stringValue, charMapFile, itemWidth, itemHeight, startCharMap);
    return atlas;
}

// Nothing is measured yet, since the label has no char map until setProperty gives it one.
void TextAtlas::setupRenderers() {
    _labelAtlasRenderer = _renderers.keep(centredLabel(Label::create()));
    addProtectedChild(_labelAtlasRenderer, kWidgetRendererZ);
    _ignoreSize = true;
}

void TextAtlas::setProperty(const std::string& stringValue, const std::string& charMapFile, int itemWidth,
                            int itemHeight, const std::string& startCharMap) {
    // The values are stored even when the item size is refused below, so a clone is given the same
    // properties as its model.
    _stringValue = stringValue;
    _charMapFileName = charMapFile;
    _itemWidth = itemWidth;
    _itemHeight = itemHeight;
    _startCharMap = startCharMap;
    // Only the first byte counts: "0" gives 48. The cast to unsigned char keeps bytes above 127
    // positive where char is signed. An empty string starts the map at 0.
    const int start = startCharMap.empty() ? 0 : static_cast<unsigned char>(startCharMap[0]);
    // A zero or negative item size leaves the label's earlier char map in place; the text is still
    // set and the widget adapted.
    if (itemWidth > 0 && itemHeight > 0)
        _labelAtlasRenderer->setCharMap(charMapFile, itemWidth, itemHeight, start);
    else
        log("TextAtlas: item size %dx%d is not a char map", itemWidth, itemHeight);
    _labelAtlasRenderer->setString(stringValue);
    adaptRenderers();
}

void TextAtlas::setString(const std::string& value) {
    if (value == _labelAtlasRenderer->getString())
        return;
    // The copy is kept for copySpecialProperties, which passes it on through setProperty.
    _stringValue = value;
    _labelAtlasRenderer->setString(value);
    adaptRenderers();
}

const std::string& TextAtlas::getString() const {
    return _labelAtlasRenderer ? _labelAtlasRenderer->getString() : kEmptyText;
}

int TextAtlas::getStringLength() const { return _labelAtlasRenderer ? _labelAtlasRenderer->getStringLength() : 0; }

// With a custom size the content size is left alone, and onSizeChanged rescales the label to fill
// it. A longer number is therefore squeezed into the same box instead of widening the widget.
void TextAtlas::adaptRenderers() {
    if (!_labelAtlasRenderer)
        return;
    if (_ignoreSize)
        applyContentSize(getVirtualRendererSize());
    onSizeChanged();
}

Size TextAtlas::getVirtualRendererSize() const {
    return _labelAtlasRenderer ? _labelAtlasRenderer->getContentSize() : Size::ZERO;
}

Node* TextAtlas::getVirtualRenderer() { return _labelAtlasRenderer; }

void TextAtlas::onSizeChanged() {
    Widget::onSizeChanged();
    if (_labelAtlasRenderer)
        fitLabelTo(_labelAtlasRenderer, _contentSize, _ignoreSize);
}

Widget* TextAtlas::createCloneInstance() { return TextAtlas::create(); }

// One setProperty call carries everything over, so char map and text arrive together and the
// widget is adapted once.
void TextAtlas::copySpecialProperties(Widget* model) {
    if (auto* atlas = dynamic_cast<TextAtlas*>(model))
        setProperty(atlas->_stringValue, atlas->_charMapFileName, atlas->_itemWidth, atlas->_itemHeight,
                    atlas->_startCharMap);
}

// ---- TextBMFont -----------------------------------------------------------------

TextBMFont::TextBMFont() { setupRenderers(); }

TextBMFont* TextBMFont::create() { return createdTextWidget(new TextBMFont()); }

TextBMFont* TextBMFont::create(const std::string& text, const std::string& filename) {
    TextBMFont* font = create();
    font->setFntFile(filename);
    font->setString(text);
    return font;
}

void TextBMFont::setupRenderers() {
    _labelBMFontRenderer = _renderers.keep(centredLabel(Label::create()));
    addProtectedChild(_labelBMFontRenderer, kWidgetRendererZ);
    _ignoreSize = true;
}

// Same rule as TextAtlas::adaptRenderers: the widget's size changes only while it follows the
// label, but the label is fitted in both cases.
void TextBMFont::labelChanged() {
    if (_ignoreSize)
        applyContentSize(getVirtualRendererSize());
    onSizeChanged();
}

// An empty name is ignored, and the current font stays. This also lets a model that never had a
// font be copied. The stored text is given to the label again after the font changes, and only
// then is the label measured.
void TextBMFont::setFntFile(const std::string& fileName) {
    if (fileName.empty())
        return;
    _fntFileName = fileName;
    _labelBMFontRenderer->setBMFontFilePath(fileName);
    _labelBMFontRenderer->setString(_stringValue);
    labelChanged();
}

void TextBMFont::setString(const std::string& value) {
    if (value == _labelBMFontRenderer->getString())
        return;
    _stringValue = value;
    _labelBMFontRenderer->setString(value);
    labelChanged();
}

// Answers from the stored text, so it does not depend on the label.
const std::string& TextBMFont::getString() const { return _stringValue; }

int TextBMFont::getStringLength() const { return _labelBMFontRenderer ? _labelBMFontRenderer->getStringLength() : 0; }

Size TextBMFont::getVirtualRendererSize() const {
    return _labelBMFontRenderer ? _labelBMFontRenderer->getContentSize() : Size::ZERO;
}

Node* TextBMFont::getVirtualRenderer() { return _labelBMFontRenderer; }

void TextBMFont::onSizeChanged() {
    Widget::onSizeChanged();
    if (_labelBMFontRenderer)
        fitLabelTo(_labelBMFontRenderer, _contentSize, _ignoreSize);
}

Widget* TextBMFont::createCloneInstance() { return TextBMFont::create(); }

void TextBMFont::copySpecialProperties(Widget* model) {
    if (auto* font = dynamic_cast<TextBMFont*>(model)) {
        // Font before text, so that the final measurement is of the model's text in the model's
        // font.
        setFntFile(font->_fntFileName);
        setString(font->_stringValue);
    }
}

// ---- TextField ------------------------------------------------------------------

TextField::TextField() {
    // Without touches the field could not take the keyboard when pressed, nor give it back on a
    // press elsewhere.
    setTouchEnabled(true);
    setupRenderers();
}

// TextInput is shared and outlives the field, so it must not be left holding a pointer to it.
TextField::~TextField() { TextInput::getInstance()->forget(this); }

TextField* TextField::create() { return createdTextWidget(new TextField()); }

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, int fontSize) {
    TextField* field = create();
    field->setFontName(fontName);
    field->setFontSize(fontSize);
    field->setPlaceHolder(placeholder);
    return field;
}

void TextField::setupRenderers() {
    _textFieldRenderer =
        _renderers.keep(centredLabel(Label::createWithSystemFont("", _fontName, static_cast<float>(_fontSize))));
    addProtectedChild(_textFieldRenderer, kWidgetRendererZ);
    // The callbacks capture this and are asked on each frame while the caret is the field's child.
    // Emptiness and colour come from the field and not from the label, because with no text the
    // label holds the place holder in the place holder's colour.
    TextCaret::Source caret;
    caret.owner = this;
    caret.label = _textFieldRenderer;
    caret.shows = [this] { return _cursorEnabled && isAttached(); };
    caret.empty = [this] { return _text.empty(); };
    caret.ink = [this] { return _textColor; };
    addProtectedChild(_renderers.keep(TextCaret::create(std::move(caret))), kWidgetTitleZ);
    _ignoreSize = true;
    refreshLabel();
}

// The one place where the stored text becomes the shown text, so each setter that affects either
// ends here. _text itself is never masked or replaced by the place holder.
void TextField::refreshLabel() {
    if (!_textFieldRenderer)
        return;
    if (_text.empty()) {
        _textFieldRenderer->setString(_placeHolder);
        _textFieldRenderer->setTextColor(_placeHolderColor);
    } else {
        std::string shown;
        if (_passwordEnabled) {
            // Counts characters, not bytes: "añb" is four bytes in UTF-8 but gives three marks,
            // "***" with the style "*".
            for (int i = utf8::length(_text); i > 0; --i)
                shown += _passwordStyleText;
        } else {
            shown = _text;
        }
        _textFieldRenderer->setString(shown);
        _textFieldRenderer->setTextColor(_textColor);
    }
    applyContentSize(_ignoreSize ? getVirtualRendererSize() : _customSize);
    onSizeChanged();
}

// As in Text, the label goes back to its text area before the widget takes its size, because
// onSizeChanged may have held it to the widget's box.
void TextField::ignoreContentAdaptWithSize(bool ignore) {
    if (ignore && _textFieldRenderer)
        _textFieldRenderer->setDimensions(_textAreaSize.width, _textAreaSize.height);
    Widget::ignoreContentAdaptWithSize(ignore);
}

const std::string& TextField::getShownText() const { return _textFieldRenderer->getString(); }

// The limit counts characters: with 3 allowed, "hello" is stored as "hel". No event is reported
// for text set from code; only insertText and deleteBackward report edits.
void TextField::setString(const std::string& text) {
    std::string value = text;
    if (_maxLengthEnabled && utf8::length(value) > _maxLength)
        value = utf8::prefix(value, _maxLength);
    _text = value;
    refreshLabel();
}

int TextField::getStringLength() const { return utf8::length(_text); }

void TextField::setPlaceHolder(const std::string& value) {
    _placeHolder = value;
    refreshLabel();
}

void TextField::setPlaceHolderColor(const Color3B& color) { setPlaceHolderColor(Color4B(color)); }

void TextField::setPlaceHolderColor(const Color4B& color) {
    _placeHolderColor = color;
    refreshLabel();
}

void TextField::setTextColor(const Color4B& color) {
    _textColor = color;
    refreshLabel();
}

void TextField::setFontName(const std::string& name) {
    _fontName = name;
    applyFont(_textFieldRenderer, name, _fontSize);
    refreshLabel();
}

void TextField::setFontSize(int size) {
    _fontSize = size;
    applyFont(_textFieldRenderer, _fontName, size);
    refreshLabel();
}

// Setting the text again applies the limit to what is already there. What has been cut is not
// kept, so switching the limit off later does not bring it back.
void TextField::setMaxLengthEnabled(bool enable) {
    _maxLengthEnabled = enable;
    setString(_text);
}

void TextField::setMaxLength(int length) {
    // A negative length counts as 0, which, with the limit enabled, empties the field and lets
    // nothing be typed. With the limit disabled the number is only stored.
    _maxLength = std::max(0, length);
    setString(_text);
}

void TextField::setPasswordEnabled(bool enable) {
    _passwordEnabled = enable;
    refreshLabel();
}

void TextField::setPasswordStyleText(const char* styleText) {
    const std::string style = styleText ? styleText : "";
    // One character may be several bytes, as a bullet is three in UTF-8. A null pointer arrives
    // here as an empty string. On refusal the former style stays.
    if (style.empty() || !utf8::isValid(style) || utf8::length(style) != 1) {
        log("TextField: the password style must be one character");
        return;
    }
    _passwordStyleText = style;
    refreshLabel();
}

// As in Text::setTextAreaSize, a custom size has to follow the area, or the refresh would set the
// label back to the old box.
void TextField::setTextAreaSize(const Size& size) {
    _textAreaSize = size;
    _textFieldRenderer->setDimensions(size.width, size.height);
    if (!_ignoreSize)
        _customSize = size;
    refreshLabel();
}

void TextField::setTextHorizontalAlignment(TextHAlignment alignment) {
    _textFieldRenderer->setHorizontalAlignment(alignment);
    refreshLabel();
}

void TextField::setTextVerticalAlignment(TextVAlignment alignment) {
    _textFieldRenderer->setVerticalAlignment(alignment);
    refreshLabel();
}

bool TextField::hitTest(const Vec2& worldPoint) const {
    if (!_useTouchArea)
        return Widget::hitTest(worldPoint);
    const Vec2 local = convertToNodeSpace(worldPoint);
    // The area is centred on the widget and may be larger or smaller than it. For a 100 x 40
    // widget and a 200 x 80 touch size it runs from -50 to 150 across and from -20 to 60 up, in
    // the widget's own space.
    const Rect area(_contentSize.width * 0.5f - _touchSize.width * 0.5f,
                    _contentSize.height * 0.5f - _touchSize.height * 0.5f, _touchSize.width, _touchSize.height);
    return area.containsPoint(local);
}

bool TextField::isAttached() const { return TextInput::getInstance()->isAttached(this); }

// A field that already has the keyboard returns early, so a second tap does not report the event
// again.
void TextField::attachWithIME() {
    if (isAttached())
        return;
    TextInput::getInstance()->attach(this);
    report(EventType::ATTACH_WITH_IME, _attachWithIME);
}

// Reports nothing itself; the detach event is sent from didDetachWithTextInput.
void TextField::didNotSelectSelf() { TextInput::getInstance()->detach(this); }

void TextField::report(EventType type, bool& flag) {
    // The flag is true only while the callback runs, so a listener can read it instead of the
    // event type. Afterwards it is false again.
    flag = true;
    if (_eventCallback) {
        retain();
        _eventCallback(this, type);
        release();
    }
    flag = false;
}

bool TextField::onTouchBegan(Touch* touch, Event* event) {
    const bool hit = Widget::onTouchBegan(touch, event);
    // A press elsewhere gives the keyboard back.
    if (!hit && isAttached())
        didNotSelectSelf();
    return hit;
}

// The keyboard is taken on release, not on press, and after the base class has done its own work.
void TextField::releaseUpEvent() {
    Widget::releaseUpEvent();
    attachWithIME();
}

void TextField::insertText(const std::string& text) {
    std::string added = text;
    if (_maxLengthEnabled) {
        // With a limit of 5 and "abc" stored there is room for 2, so typing "defg" adds "de". When
        // there is no room the call ends with no change and no event.
        const int room = _maxLength - utf8::length(_text);
        if (room <= 0)
            return;
        added = utf8::prefix(added, room);
    }
    if (added.empty())
        return;
    // Text and label are both up to date before the event goes out, so a callback sees the new
    // content.
    _text += added;
    refreshLabel();
    report(EventType::INSERT_TEXT, _insertText);
}

void TextField::deleteBackward() {
    if (_text.empty())
        return;
    // Drops a whole character, however many bytes it has, so the text stays valid UTF-8. On an
    // empty field nothing is reported.
    _text = utf8::dropLast(_text);
    refreshLabel();
    report(EventType::DELETE_BACKWARD, _deleteBackward);
}

// Enter ends the input; no line break goes into the text.
void TextField::enterPressed() { didNotSelectSelf(); }

void TextField::didDetachWithTextInput() { report(EventType::DETACH_WITH_IME, _detachWithIME); }

// Measures what the label shows, which may be the place holder or the password marks and not the
// stored text.
Size TextField::getAutoRenderSize() {
    const Size area = _textFieldRenderer->getDimensions();
    _textFieldRenderer->setDimensions(0.0f, 0.0f);
    const Size natural = _textFieldRenderer->getContentSize();
    _textFieldRenderer->setDimensions(area.width, area.height);
    return natural;
}

Size TextField::getVirtualRendererSize() const {
    return _textFieldRenderer ? _textFieldRenderer->getContentSize() : Size::ZERO;
}

Node* TextField::getVirtualRenderer() { return _textFieldRenderer; }

void TextField::onSizeChanged() {
    Widget::onSizeChanged();
    if (!_textFieldRenderer)
        return;
    // Holds the label to the widget's box, so longer text does not resize a field with a custom
    // size.
    if (!_ignoreSize)
        _textFieldRenderer->setDimensions(_contentSize.width, _contentSize.height);
    centreIn(_textFieldRenderer, _contentSize);
}

Widget* TextField::createCloneInstance() { return TextField::create(); }

void TextField::copySpecialProperties(Widget* model) {
    auto* field = dynamic_cast<TextField*>(model);
    if (!field)
        return;
    setFontName(field->_fontName);
    setFontSize(field->_fontSize);
    setPlaceHolder(field->_placeHolder);
    setPlaceHolderColor(field->_placeHolderColor);
    setTextColor(field->_textColor);
    setPasswordEnabled(field->_passwordEnabled);
    // Written directly, so the setter's check and refresh are skipped; the setString calls that
    // follow refresh the label with this style.
    _passwordStyleText = field->_passwordStyleText;
    // Limit first, text last. Were the text set earlier, enabling the limit would cut it to this
    // field's former length before the model's length arrives.
    setMaxLengthEnabled(field->_maxLengthEnabled);
    setMaxLength(field->_maxLength);
    setString(field->_text);
    setTouchAreaEnabled(field->_useTouchArea);
    setTouchSize(field->_touchSize);
    setCursorEnabled(field->_cursorEnabled);
}

} // namespace ui
} // namespace engine
