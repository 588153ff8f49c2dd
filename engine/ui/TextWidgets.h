#pragma once
// Text widgets and text fields. Each draws through one engine Label kept as
// a protected child (a system or TTF font, a char map, a bitmap font) and
// takes its size from it unless content adapting is off.

#include <functional>
#include <string>

#include "engine/platform/TextInput.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetRenderers.h"

namespace engine {

class Label;

namespace ui {

class Text : public Widget {
public:
    enum class Type { SYSTEM, TTF };

    Text();
    static Text* create();
    static Text* create(const std::string& textContent, const std::string& fontName, int fontSize);
    static Text* createInstance() { return create(); }

    void setString(const std::string& text);
    const std::string& getString() const;
    // Characters, not bytes.
    int getStringLength() const;
    // A name ending in .ttf or .otf is a font file, anything else a system font.
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _fontName; }
    void setFontSize(int size);
    int getFontSize() const { return _fontSize; }
    Type getType() const { return _type; }

    // Wraps and aligns the text inside that area; zero means none.
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const;
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const;
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const;
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const;
    void setTouchScaleChangeEnabled(bool enabled) { _touchScaleChangeEnabled = enabled; }
    bool isTouchScaleChangeEnabled() const { return _touchScaleChangeEnabled; }

    void enableShadow(const Color4B& shadowColor = Color4B::BLACK, const Size& offset = Size(2, -2),
                      int blurRadius = 0);
    void enableOutline(const Color4B& outlineColor, int outlineSize = 1);
    void enableGlow(const Color4B& glowColor);
    void disableEffect();

    // The label's own size, whatever size the widget has.
    Size getAutoRenderSize();
    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override;
    Label* getLabelRenderer() const { return _labelRenderer; }
    // Off: the text is laid out in the widget's rectangle, wrapped and aligned there.
    void ignoreContentAdaptWithSize(bool ignore) override;

protected:
    // Renderers are made with the object, so objects made by `new` alone work too.
    void setupRenderers();
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onSizeChanged() override;
    void labelChanged();
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    Label* _labelRenderer = nullptr;
    std::string _fontName = "Thonburi";
    int _fontSize = 10;
    Type _type = Type::SYSTEM;
    Size _textAreaSize;
    bool _touchScaleChangeEnabled = false;
    float _onSelectedScaleOffset = 0.5f;
    RendererRefs _renderers;
};

// Text drawn from a character-map image: one cell per character, starting
// at the start character.
class TextAtlas : public Widget {
public:
    TextAtlas();
    static TextAtlas* create();
    static TextAtlas* create(const std::string& stringValue, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startCharMap);
    static TextAtlas* createInstance() { return create(); }

    void setProperty(const std::string& stringValue, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startCharMap);
    void setString(const std::string& value);
    const std::string& getString() const;
    int getStringLength() const;
    // Brings the widget's size and the label's place up to date.
    void adaptRenderers();

    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override;
    Label* getLabelRenderer() const { return _labelAtlasRenderer; }

protected:
    // Renderers are made with the object, so objects made by `new` alone work too.
    void setupRenderers();
    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    Label* _labelAtlasRenderer = nullptr;
    std::string _stringValue, _charMapFileName, _startCharMap;
    int _itemWidth = 0, _itemHeight = 0;
    RendererRefs _renderers;
};

// Text in a bitmap font (.fnt).
class TextBMFont : public Widget {
public:
    TextBMFont();
    static TextBMFont* create();
    static TextBMFont* create(const std::string& text, const std::string& filename);
    static TextBMFont* createInstance() { return create(); }

    void setFntFile(const std::string& fileName);
    const std::string& getFntFile() const { return _fntFileName; }
    void setString(const std::string& value);
    const std::string& getString() const;
    int getStringLength() const;

    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override;
    Label* getLabelRenderer() const { return _labelBMFontRenderer; }

protected:
    // Renderers are made with the object, so objects made by `new` alone work too.
    void setupRenderers();
    void onSizeChanged() override;
    void labelChanged();
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    Label* _labelBMFontRenderer = nullptr;
    std::string _fntFileName;
    std::string _stringValue;
    RendererRefs _renderers;
};

// An editable line of text. A tap on it (or attachWithIME) takes the
// keyboard, a tap outside or another input takes it away; typed text,
// Backspace and Enter arrive through the engine's text input. Shows the
// place holder while empty, the password character per character when
// masking, and reports attach, detach, insert and delete.
class TextField : public Widget, public TextInputDelegate {
public:
    using EventType = TextFieldEventType;
    using ccTextFieldCallback = std::function<void(Ref*, EventType)>;

    TextField();
    ~TextField() override;
    static TextField* create();
    static TextField* create(const std::string& placeholder, const std::string& fontName, int fontSize);
    static TextField* createInstance() { return create(); }

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    int getStringLength() const;
    void setPlaceHolder(const std::string& value);
    const std::string& getPlaceHolder() const { return _placeHolder; }
    void setPlaceHolderColor(const Color3B& color);
    void setPlaceHolderColor(const Color4B& color);
    const Color4B& getPlaceHolderColor() const { return _placeHolderColor; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _fontName; }
    void setFontSize(int size);
    int getFontSize() const { return _fontSize; }

    // Counted in characters; text past it is cut at a character boundary.
    void setMaxLengthEnabled(bool enable);
    bool isMaxLengthEnabled() const { return _maxLengthEnabled; }
    void setMaxLength(int length);
    int getMaxLength() const { return _maxLength; }
    void setPasswordEnabled(bool enable);
    bool isPasswordEnabled() const { return _passwordEnabled; }
    // One character shown in place of each typed one; longer texts are refused.
    void setPasswordStyleText(const char* styleText);
    const std::string& getPasswordStyleText() const { return _passwordStyleText; }
    void setCursorEnabled(bool enabled) { _cursorEnabled = enabled; }
    bool isCursorEnabled() const { return _cursorEnabled; }

    void setTextAreaSize(const Size& size);
    void setTextHorizontalAlignment(TextHAlignment alignment);
    void setTextVerticalAlignment(TextVAlignment alignment);
    // With the touch area on, touches count inside that size around the centre.
    void setTouchAreaEnabled(bool enable) { _useTouchArea = enable; }
    void setTouchSize(const Size& size) { _touchSize = size; }
    const Size& getTouchSize() const { return _touchSize; }
    bool hitTest(const Vec2& worldPoint) const override;

    void attachWithIME();
    // Gives the keyboard back (a tap landed elsewhere).
    void didNotSelectSelf();
    bool isAttached() const;

    // Set while the matching event is being reported.
    void setAttachWithIME(bool attach) { _attachWithIME = attach; }
    bool getAttachWithIME() const { return _attachWithIME; }
    void setDetachWithIME(bool detach) { _detachWithIME = detach; }
    bool getDetachWithIME() const { return _detachWithIME; }
    void setInsertText(bool insert) { _insertText = insert; }
    bool getInsertText() const { return _insertText; }
    void setDeleteBackward(bool deleteBackward) { _deleteBackward = deleteBackward; }
    bool getDeleteBackward() const { return _deleteBackward; }

    void addEventListener(const ccTextFieldCallback& callback) { _eventCallback = callback; }
    const ccTextFieldCallback& getEventListener() const { return _eventCallback; }

    bool onTouchBegan(Touch* touch, Event* event) override;
    Size getAutoRenderSize();
    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override;
    Label* getLabelRenderer() const { return _textFieldRenderer; }
    // Off: the text is laid out in the field's rectangle, aligned there.
    void ignoreContentAdaptWithSize(bool ignore) override;
    // What the label shows now.
    const std::string& getShownText() const;

    // TextInputDelegate
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void enterPressed() override;
    void didDetachWithTextInput() override;

protected:
    // Renderers are made with the object, so objects made by `new` alone work too.
    void setupRenderers();
    void releaseUpEvent() override;
    void onSizeChanged() override;
    void refreshLabel();
    void report(EventType type, bool& flag);
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    Label* _textFieldRenderer = nullptr;
    Size _textAreaSize;
    std::string _text;
    std::string _placeHolder;
    Color4B _placeHolderColor = Color4B::GRAY;
    Color4B _textColor = Color4B::WHITE;
    std::string _fontName = "Thonburi";
    int _fontSize = 10;
    bool _maxLengthEnabled = false;
    int _maxLength = 10;
    bool _passwordEnabled = false;
    std::string _passwordStyleText = "*";
    bool _cursorEnabled = false;
    bool _useTouchArea = false;
    Size _touchSize;
    bool _attachWithIME = false, _detachWithIME = false, _insertText = false, _deleteBackward = false;
    ccTextFieldCallback _eventCallback;
    RendererRefs _renderers;
};

} // namespace ui
} // namespace engine
