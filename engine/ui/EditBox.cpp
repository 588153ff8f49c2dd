/*
 * Runs a text field from key press to screen. Typed text enters through the TextInput delegate
 * methods, is filtered by mode and length, and is stored in _text; refreshLabels then copies it to
 * the labels, which only mirror it. Whether the box is editing is asked of the TextInput
 * singleton, so no flag here can fall out of step. Backgrounds are retained and released by hand
 * in setBackgrounds and the destructor, while the labels and the caret are handed to _renderers.
 * Script events leave through sendScriptEvent, which holds the box alive during the call.
 */
#include "engine/ui/EditBox.h"

#include "engine/base/Log.h"
#include "engine/base/RefOwnership.h"
#include "engine/base/ScriptSupport.h"
#include "engine/label/Label.h"
#include "engine/ui/TextCaret.h"
#include "engine/ui/WidgetRenderers.h"

namespace engine {
namespace ui {

namespace {

constexpr float kEditBoxPadding = 5.0f;

// Building a std::string from a null pointer is undefined, so null is turned into empty text here.
std::string textOrEmpty(const char* text) { return text ? std::string(text) : std::string(); }

// Whether the keyboard a mode asks for could type the character (its UTF-8 bytes).
bool editBoxModeTypes(EditBox::InputMode mode, const std::string& character) {
    using Mode = EditBox::InputMode;
    // A multi-byte character becomes zero, which matches no digit or sign but is no line break
    // either: a two-byte "é" is refused by NUMERIC and accepted by URL.
    const char c = character.size() == 1 ? character[0] : '\0';
    const bool digit = c >= '0' && c <= '9';
    switch (mode) {
        case Mode::ANY:
            return true;
        case Mode::NUMERIC:
            return digit;
        case Mode::DECIMAL:
            // Characters are judged one at a time, not as a finished number, so "1-5" passes as
            // well as "-1.5".
            return digit || c == '.' || c == '-' || c == '+';
        case Mode::PHONE_NUMBER:
            return digit || (c != '\0' && std::string("+*# -()").find(c) != std::string::npos);
        case Mode::EMAIL_ADDRESS:
        case Mode::URL:
        case Mode::SINGLE_LINE:
            return c != '\n' && c != '\r';
    }
    // Reached only by a value outside the enum, as the cases above cover each mode.
    return true;
}

// The characters of valid UTF-8 text the mode's keyboard could type, in order.
std::string editBoxTypeable(EditBox::InputMode mode, const std::string& text) {
    if (mode == EditBox::InputMode::ANY)
        return text;
    std::string kept;
    for (std::size_t i = 0; i < text.size();) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for ASCII without
        // this cast.
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the character's length: in "a€", 0x61 gives 1 and 0xE2 gives 3. This
        // needs valid UTF-8, since a stray continuation byte would be read as a lead.
        const std::size_t bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::string character = text.substr(i, bytes);
        if (editBoxModeTypes(mode, character))
            kept += character;
        i += bytes;
    }
    return kept;
}

} // namespace

EditBox::EditBox() {
    setTouchEnabled(true);
    _label = _renderers.keep(Label::createWithSystemFont("", _fontName, static_cast<float>(_fontSize)));
    _labelPlaceHolder = _renderers.keep(
        Label::createWithSystemFont("", _placeholderFontName, static_cast<float>(_placeholderFontSize)));
    for (Label* label : {_label, _labelPlaceHolder}) {
        // Anchored at the left middle, so text grows to the right from a fixed edge.
        label->setAnchorPoint(Vec2(0.0f, 0.5f));
        addProtectedChild(label, kWidgetTitleZ);
    }
    TextCaret::Source caret;
    caret.owner = this;
    caret.label = _label;
    // The caret's functions capture this and read the box's state when called, so they must not be
    // called once the box is gone.
    caret.shows = [this] { return isEditing(); };
    caret.empty = [this] { return _text.empty(); };
    caret.ink = [this] { return _fontColor; };
    addProtectedChild(_renderers.keep(TextCaret::create(std::move(caret))), kWidgetTitleZ);
    // Sets the first visibility: with no text yet, the place holder's label is the one shown.
    refreshLabels();
}

EditBox::~EditBox() {
    // Comes first, so that TextInput is not left with a pointer to a destroyed box.
    TextInput::getInstance()->forget(this);
    unregisterScriptEditBoxHandler();
    // Balances the retain in setBackgrounds. Slots never share a sprite, so none is released
    // twice.
    for (Scale9Sprite* sprite : {_backgroundSprite, _pressedSprite, _disabledSprite})
        if (sprite)
            sprite->release();
}

EditBox* EditBox::create() {
    auto* box = new EditBox();
    box->init();
    return autoreleased(box);
}

EditBox* EditBox::create(const Size& size, const std::string& normalImage, TextureResType texType) {
    auto* box = new EditBox();
    if (!box->init() || !box->initWithSizeAndBackgroundSprite(size, normalImage, texType)) {
        // The box is not autoreleased yet, so its creation reference has to be dropped by hand.
        box->release();
        return nullptr;
    }
    return autoreleased(box);
}

EditBox* EditBox::create(const Size& size, Scale9Sprite* normalSprite, Scale9Sprite* pressedSprite,
                         Scale9Sprite* disabledSprite) {
    auto* box = new EditBox();
    if (!box->init() || !box->initWithSizeAndBackgroundSprite(size, normalSprite, pressedSprite, disabledSprite)) {
        box->release();
        return nullptr;
    }
    return autoreleased(box);
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, const std::string& normalImage,
                                              TextureResType texType) {
    Scale9Sprite* normal = Scale9Sprite::create();
    // Failing here leaves the backgrounds the box already had untouched.
    if (!loadScale9Image(normal, normalImage, texType))
        return false;
    return initWithSizeAndBackgroundSprite(size, normal, nullptr, nullptr);
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normalSprite) {
    return initWithSizeAndBackgroundSprite(size, normalSprite, nullptr, nullptr);
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normalSprite, Scale9Sprite* pressedSprite,
                                              Scale9Sprite* disabledSprite) {
    // Fits the new sprites to the current size itself, so they are right even if the size set next
    // is the same.
    setBackgrounds(normalSprite, pressedSprite, disabledSprite);
    setContentSize(size);
    return true;
}

namespace {

// The box itself or a node above it cannot become one of its backgrounds.
bool isSelfOrAncestor(const Node* candidate, const Node* box) {
    // Starts at the box itself and climbs to the root; hanging one of these nodes below the box
    // would close a loop in the tree.
    for (const Node* node = box; node; node = node->getParent())
        if (node == candidate)
            return true;
    return false;
}

} // namespace

// Works in two passes: the first cleans the list of given sprites, the second changes only the
// slots that differ.
void EditBox::setBackgrounds(Scale9Sprite* normal, Scale9Sprite* pressed, Scale9Sprite* disabled) {
    Scale9Sprite** slots[] = {&_backgroundSprite, &_pressedSprite, &_disabledSprite};
    Scale9Sprite* given[] = {normal, pressed, disabled};
    // The earlier look wins a duplicate: normal A, pressed A, disabled B becomes A, null, B.
    for (int i = 0; i < 3; ++i) {
        if (given[i] && isSelfOrAncestor(given[i], this)) {
            log("EditBox: a node above the box cannot be its background");
            given[i] = nullptr;
        }
        // One sprite serves one look only.
        for (int k = 0; k < i; ++k)
            if (given[i] == given[k])
                given[i] = nullptr;
    }
    for (int i = 0; i < 3; ++i) {
        Scale9Sprite*& slot = *slots[i];
        if (slot == given[i])
            continue;
        if (slot) {
            removeProtectedChild(slot);
            slot->release();
        }
        slot = given[i];
        if (slot) {
            // Retained before it leaves its old place, so that losing that holder's reference
            // cannot destroy it.
            slot->retain();
            // A sprite that served another look of this box moves over.
            for (int k = 0; k < 3; ++k) {
                // Say P is the pressed sprite and is now given as normal only: it is retained for
                // the normal slot, then the pressed slot is emptied and its reference released,
                // leaving one reference for one slot.
                if (k != i && *slots[k] == slot) {
                    *slots[k] = nullptr;
                    slot->release();
                }
            }
            // Taken from wherever it hangs, as a protected child or an ordinary one.
            auto* holder = dynamic_cast<ProtectedNode*>(slot->getParent());
            // A ProtectedNode can hold ordinary children too, so its type alone does not tell
            // which removal applies.
            if (holder && holder->getProtectedChildren().contains(slot))
                holder->removeProtectedChild(slot, false);
            else if (slot->getParent())
                slot->removeFromParent();
            addProtectedChild(slot, kWidgetRendererZ);
        }
    }
    // New sprites come with whatever visibility they had; this shows the normal one and hides the
    // others.
    onPressStateChangedToNormal();
    // The box's size has not changed, so nothing else would fit the new sprites to it.
    onSizeChanged();
}

void EditBox::onSizeChanged() {
    Widget::onSizeChanged();
    for (Scale9Sprite* sprite : {_backgroundSprite, _pressedSprite, _disabledSprite})
        fitRenderer(sprite, Size::ZERO, _contentSize, false);
    for (Label* label : {_label, _labelPlaceHolder})
        if (label)
            label->setPosition(kEditBoxPadding, _contentSize.height * 0.5f);
}

void EditBox::onPressStateChangedToNormal() {
    if (_backgroundSprite)
        _backgroundSprite->setVisible(true);
    if (_pressedSprite)
        _pressedSprite->setVisible(false);
    if (_disabledSprite)
        _disabledSprite->setVisible(false);
}

void EditBox::onPressStateChangedToPressed() {
    // With no pressed sprite the current look stays, rather than the box going blank.
    if (!_pressedSprite)
        return;
    _pressedSprite->setVisible(true);
    if (_backgroundSprite)
        _backgroundSprite->setVisible(false);
    if (_disabledSprite)
        _disabledSprite->setVisible(false);
}

void EditBox::onPressStateChangedToDisabled() {
    if (!_disabledSprite)
        return;
    _disabledSprite->setVisible(true);
    if (_backgroundSprite)
        _backgroundSprite->setVisible(false);
    if (_pressedSprite)
        _pressedSprite->setVisible(false);
}

void EditBox::refreshLabels() {
    if (!_label || !_labelPlaceHolder)
        return;
    std::string shown;
    if (_inputFlag == InputFlag::PASSWORD) {
        // One star per character, not per byte: "né" is three bytes but shows two stars.
        for (int i = utf8::length(_text); i > 0; --i)
            shown += '*';
    } else {
        shown = _text;
    }
    _label->setString(shown);
    _label->setTextColor(_fontColor);
    _labelPlaceHolder->setString(_placeHolder);
    _labelPlaceHolder->setTextColor(_placeholderFontColor);
    // Exactly one of the two labels is visible, decided by the real text and not by the masked
    // one.
    _label->setVisible(!_text.empty());
    _labelPlaceHolder->setVisible(_text.empty());
}

const std::string& EditBox::getShownText() const {
    return _text.empty() ? _labelPlaceHolder->getString() : _label->getString();
}

bool EditBox::isPlaceHolderShown() const { return _text.empty(); }

// Takes its own copy first, so passing the result of getText back in works. Invalid UTF-8 becomes
// empty text, and no script event is sent.
void EditBox::setText(const char* text) {
    std::string value = textOrEmpty(text);
    if (!utf8::isValid(value))
        value.clear();
    // With a limit of 3, "héllo" becomes "hél", which is four bytes.
    if (_maxLength > 0 && utf8::length(value) > _maxLength)
        value = utf8::prefix(value, _maxLength);
    _text = value;
    refreshLabels();
}

void EditBox::setPlaceHolder(const char* text) {
    _placeHolder = textOrEmpty(text);
    refreshLabels();
}

void EditBox::setFont(const char* fontName, int fontSize) {
    setFontName(fontName);
    setFontSize(fontSize);
}

void EditBox::setFontName(const char* fontName) {
    _fontName = textOrEmpty(fontName);
    _label->setSystemFontName(_fontName);
}

void EditBox::setFontSize(int fontSize) {
    _fontSize = fontSize;
    _label->setSystemFontSize(static_cast<float>(fontSize));
}

void EditBox::setFontColor(const Color4B& color) {
    _fontColor = color;
    refreshLabels();
}

void EditBox::setPlaceholderFont(const char* fontName, int fontSize) {
    setPlaceholderFontName(fontName);
    setPlaceholderFontSize(fontSize);
}

void EditBox::setPlaceholderFontName(const char* fontName) {
    _placeholderFontName = textOrEmpty(fontName);
    _labelPlaceHolder->setSystemFontName(_placeholderFontName);
}

void EditBox::setPlaceholderFontSize(int fontSize) {
    _placeholderFontSize = fontSize;
    _labelPlaceHolder->setSystemFontSize(static_cast<float>(fontSize));
}

void EditBox::setPlaceholderFontColor(const Color4B& color) {
    _placeholderFontColor = color;
    refreshLabels();
}

// Only the display changes: _text keeps the real characters, so leaving PASSWORD shows them again.
void EditBox::setInputFlag(InputFlag flag) {
    _inputFlag = flag;
    refreshLabels();
}

// A lower limit cuts the text at once without a "changed" event; raising it later does not bring
// the rest back.
void EditBox::setMaxLength(int maxLength) {
    _maxLength = maxLength;
    if (_maxLength > 0 && utf8::length(_text) > _maxLength) {
        _text = utf8::prefix(_text, _maxLength);
        refreshLabels();
    }
}

void EditBox::touchDownAction(Ref*, TouchEventType controlEvent) {
    if (controlEvent == TouchEventType::ENDED)
        openKeyboard();
}

void EditBox::releaseUpEvent() {
    Widget::releaseUpEvent();
    touchDownAction(this, TouchEventType::ENDED);
}

bool EditBox::isEditing() const { return TextInput::getInstance()->isAttached(this); }

void EditBox::openKeyboard() {
    // A second tap while editing must not send "began" again.
    if (isEditing())
        return;
    TextInput::getInstance()->attach(this);
    // Checked again, so that "began" is sent only if the box really got the keyboard.
    if (isEditing())
        sendScriptEvent("began");
}

// Sends nothing itself: "ended" comes from didDetachWithTextInput.
void EditBox::closeKeyboard() { TextInput::getInstance()->detach(this); }

bool EditBox::onTouchBegan(Touch* touch, Event* event) {
    const bool hit = Widget::onTouchBegan(touch, event);
    // A press elsewhere ends editing.
    if (!hit && isEditing())
        closeKeyboard();
    return hit;
}

void EditBox::insertText(const std::string& text) {
    // Filtered before it is cut, so refused characters use up no room. With NUMERIC, a limit of 5
    // and "12" present, "a345b6" becomes "3456", then "345", giving "12345".
    std::string added = editBoxTypeable(_inputMode, text);
    if (_maxLength > 0) {
        const int room = _maxLength - utf8::length(_text);
        if (room <= 0)
            return;
        added = utf8::prefix(added, room);
    }
    // Input that was refused entirely changes nothing, so no "changed" goes out.
    if (added.empty())
        return;
    _text += added;
    refreshLabels();
    sendScriptEvent("changed");
}

void EditBox::deleteBackward() {
    if (_text.empty())
        return;
    _text = utf8::dropLast(_text);
    refreshLabels();
    sendScriptEvent("changed");
}

void EditBox::enterPressed() {
    // A script handler run by either step may drop the last other reference to the box, so it is
    // held until both are done.
    retain();
    closeKeyboard();
    sendScriptEvent("return");
    release();
}

void EditBox::didDetachWithTextInput() { sendScriptEvent("ended"); }

void EditBox::sendScriptEvent(const char* name) {
    if (_scriptEditBoxHandler == 0)
        return;
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    if (!engine)
        return;
    // The event data lives on the stack, so it is valid only until sendEvent returns.
    CommonEventData data(_scriptEditBoxHandler, name, this, "ccui.EditBox");
    ScriptEvent event(SCRIPT_EVENT_COMMON, &data);
    retain();
    engine->sendEvent(&event);
    release();
}

void EditBox::registerScriptEditBoxHandler(int handler) {
    unregisterScriptEditBoxHandler();
    _scriptEditBoxHandler = handler;
}

void EditBox::unregisterScriptEditBoxHandler() {
    if (_scriptEditBoxHandler == 0)
        return;
    const int handler = _scriptEditBoxHandler;
    // Cleared before the engine is called, so a repeated or nested call finds nothing left to
    // remove.
    _scriptEditBoxHandler = 0;
    if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine())
        engine->removeScriptHandler(handler);
}

// Supplies only a blank box, with default fonts and no backgrounds.
Widget* EditBox::createCloneInstance() { return EditBox::create(); }

} // namespace ui
} // namespace engine
