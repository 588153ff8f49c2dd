#pragma once
// A text-input box: nine-slice backgrounds for its looks, a label for the
// text or the place holder (masked for passwords), and typing through the
// engine's text input. Editing starts on a tap, touchDownAction with the
// ended type, or autoOpenKeyboard; it stops on Enter, a tap outside or
// another input taking the keyboard. Its script handler hears "began",
// "changed" after each edit, "ended", and "return" after Enter, as common
// script events from the box.

#include <string>

#include "engine/platform/TextInput.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetRenderers.h"

namespace engine {

class Label;

namespace ui {

// What a system keyboard reports about itself; desktop keyboards report nothing.
struct IMEKeyboardNotificationInfo {
    Rect begin;
    Rect end;
    float duration = 0.0f;
};

class EditBox : public Widget, public TextInputDelegate {
public:
    enum class KeyboardReturnType { DEFAULT, DONE, SEND, SEARCH, GO, NEXT };
    enum class InputMode { ANY, EMAIL_ADDRESS, NUMERIC, PHONE_NUMBER, URL, DECIMAL, SINGLE_LINE };
    enum class InputFlag {
        PASSWORD,
        SENSITIVE,
        INITIAL_CAPS_WORD,
        INITIAL_CAPS_SENTENCE,
        INITIAL_CAPS_ALL_CHARACTERS,
        LOWERCASE_ALL_CHARACTERS
    };

    EditBox();
    ~EditBox() override;
    static EditBox* create();
    // Null when the image cannot be loaded.
    static EditBox* create(const Size& size, const std::string& normalImage,
                           TextureResType texType = TextureResType::LOCAL);
    // Any of the sprites may be missing.
    static EditBox* create(const Size& size, Scale9Sprite* normalSprite, Scale9Sprite* pressedSprite = nullptr,
                           Scale9Sprite* disabledSprite = nullptr);

    bool initWithSizeAndBackgroundSprite(const Size& size, const std::string& normalImage,
                                         TextureResType texType = TextureResType::LOCAL);
    bool initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normalSprite);
    bool initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normalSprite, Scale9Sprite* pressedSprite,
                                         Scale9Sprite* disabledSprite);

    void setText(const char* text);
    const char* getText() const { return _text.c_str(); }
    void setPlaceHolder(const char* text);
    const char* getPlaceHolder() const { return _placeHolder.c_str(); }
    void setFont(const char* fontName, int fontSize);
    void setFontName(const char* fontName);
    void setFontSize(int fontSize);
    void setFontColor(const Color3B& color) { setFontColor(Color4B(color)); }
    void setFontColor(const Color4B& color);
    const Color4B& getFontColor() const { return _fontColor; }
    void setPlaceholderFont(const char* fontName, int fontSize);
    void setPlaceholderFontName(const char* fontName);
    void setPlaceholderFontSize(int fontSize);
    void setPlaceholderFontColor(const Color3B& color) { setPlaceholderFontColor(Color4B(color)); }
    void setPlaceholderFontColor(const Color4B& color);
    const Color4B& getPlaceholderFontColor() const { return _placeholderFontColor; }
    const std::string& getFontName() const { return _fontName; }
    int getFontSize() const { return _fontSize; }
    const std::string& getPlaceholderFontName() const { return _placeholderFontName; }
    int getPlaceholderFontSize() const { return _placeholderFontSize; }

    // Typing takes only what the mode's keyboard could type: NUMERIC digits,
    // DECIMAL digits, point and signs, PHONE_NUMBER digits, + * # space -
    // and parentheses; every mode but ANY refuses line breaks. The text
    // already there and setText are left as they are.
    void setInputMode(InputMode mode) { _inputMode = mode; }
    InputMode getInputMode() const { return _inputMode; }
    void setInputFlag(InputFlag flag);
    InputFlag getInputFlag() const { return _inputFlag; }
    // A desktop keyboard has one Enter key: the type is only kept.
    void setReturnType(KeyboardReturnType type) { _returnType = type; }
    KeyboardReturnType getReturnType() const { return _returnType; }
    // In characters; 0 or less: no limit. Text past it is cut at a character boundary.
    void setMaxLength(int maxLength);
    int getMaxLength() const { return _maxLength; }

    // The touch callback of the box: the ended phase starts editing.
    void touchDownAction(Ref* sender, TouchEventType controlEvent);
    void openKeyboard();
    void closeKeyboard();
    bool isEditing() const;
    // Opens the keyboard at once (desktop boxes have no delayed opening).
    void autoOpenKeyboard() { openKeyboard(); }

    void keyboardWillShow(IMEKeyboardNotificationInfo&) {}
    void keyboardDidShow(IMEKeyboardNotificationInfo&) {}
    void keyboardWillHide(IMEKeyboardNotificationInfo&) {}
    void keyboardDidHide(IMEKeyboardNotificationInfo&) {}

    // The handler id of the script function that hears the events; the box
    // releases it when replaced, unregistered or destroyed.
    void registerScriptEditBoxHandler(int handler);
    void unregisterScriptEditBoxHandler();
    int getScriptEditBoxHandler() const { return _scriptEditBoxHandler; }

    Scale9Sprite* getBackgroundSprite() const { return _backgroundSprite; }
    Scale9Sprite* getPressedSprite() const { return _pressedSprite; }
    Scale9Sprite* getDisabledSprite() const { return _disabledSprite; }
    // What the box shows now: the (masked) text, or the place holder.
    const std::string& getShownText() const;
    bool isPlaceHolderShown() const;

    bool onTouchBegan(Touch* touch, Event* event) override;

    // TextInputDelegate
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void enterPressed() override;
    void didDetachWithTextInput() override;

protected:
    void releaseUpEvent() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void onSizeChanged() override;
    void setBackgrounds(Scale9Sprite* normal, Scale9Sprite* pressed, Scale9Sprite* disabled);
    void refreshLabels();
    void sendScriptEvent(const char* name);
    Widget* createCloneInstance() override;

    Scale9Sprite* _backgroundSprite = nullptr;
    Scale9Sprite* _pressedSprite = nullptr;
    Scale9Sprite* _disabledSprite = nullptr;
    Label* _label = nullptr;
    Label* _labelPlaceHolder = nullptr;
    std::string _text;
    std::string _placeHolder;
    std::string _fontName = "Arial";
    int _fontSize = 20;
    Color4B _fontColor = Color4B::WHITE;
    std::string _placeholderFontName = "Arial";
    int _placeholderFontSize = 20;
    Color4B _placeholderFontColor = Color4B::GRAY;
    InputMode _inputMode = InputMode::SINGLE_LINE;
    InputFlag _inputFlag = InputFlag::INITIAL_CAPS_ALL_CHARACTERS;
    KeyboardReturnType _returnType = KeyboardReturnType::DEFAULT;
    int _maxLength = -1;
    int _scriptEditBoxHandler = 0;
    RendererRefs _renderers;
};

} // namespace ui
} // namespace engine
