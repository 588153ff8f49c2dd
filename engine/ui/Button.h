/*
 * Declares the state and public face of four widgets that share one build: load methods take image
 * files, fields keep the file names and source types beside raw renderer pointers, and overridden
 * Widget hooks react to a new size. Button, CheckBox and Slider also override the three
 * press-state hooks; LoadingBar has no press looks. CheckBox and Slider each hold one callback for
 * their own events, while Button and LoadingBar add none. Cloning is split in each class between
 * createCloneInstance, which supplies the object, and copySpecialProperties, which takes the
 * model.
 */
#pragma once
// Buttons, check boxes, sliders and loading bars. Each shows its images
// through nine-slice renderers (or sprites) kept as protected children and
// changes its look with its press state.

#include <functional>
#include <string>

#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetRenderers.h"

namespace engine {

// Used only through pointers here, so forward declarations are enough; a source file that calls
// into a label or sprite must include its header.
class Label;
class Sprite;

namespace ui {

// Normal, pressed and disabled images and a centred title. Its size is the
// normal image's unless scale-9 is on and it was given a size.
class Button : public Widget {
public:
    Button();
    static Button* create();
    // Only the normal image is required. One texType covers all three names, so images from
    // different sources need the separate load methods.
    static Button* create(const std::string& normalImage, const std::string& selectedImage = "",
                          const std::string& disableImage = "", TextureResType texType = TextureResType::LOCAL);
    // Not overloaded, unlike create, so its address can be taken without spelling out a signature.
    static Button* createInstance() { return create(); }

    // The pressed name must be passed here, although create lets it be left out.
    void loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled = "",
                      TextureResType texType = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& normal, TextureResType texType = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& selected, TextureResType texType = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& disabled, TextureResType texType = TextureResType::LOCAL);

    // Takes one rectangle for the whole button, while the three setters below take one per
    // renderer for images whose borders differ.
    void setCapInsets(const Rect& capInsets);
    void setCapInsetsNormalRenderer(const Rect& capInsets);
    void setCapInsetsPressedRenderer(const Rect& capInsets);
    void setCapInsetsDisabledRenderer(const Rect& capInsets);
    // The three getters return references to the button's own fields, so copy the result if it has
    // to outlast the button or a later change.
    const Rect& getCapInsetsNormalRenderer() const { return _capInsetsNormal; }
    const Rect& getCapInsetsPressedRenderer() const { return _capInsetsPressed; }
    const Rect& getCapInsetsDisabledRenderer() const { return _capInsetsDisabled; }

    // Can change the button's size, since without scale-9 the size is the normal image's.
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    // The pressed look grows by the zoom scale when on.
    void setPressedActionEnabled(bool enabled) { _pressedActionEnabled = enabled; }
    bool isPressedActionEnabled() const { return _pressedActionEnabled; }
    // Only stores the value, so a change made during a press does not by itself alter the look
    // already on screen.
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }

    void setTitleText(const std::string& text);
    // Returns a reference, so it needs a lasting string to refer to even while there is no title
    // label.
    const std::string& getTitleText() const;
    void setTitleColor(const Color3B& color);
    // Colour, font size and font name are answered from fields, not from the label, so they can be
    // read before a title exists.
    const Color3B& getTitleColor() const { return _titleColor; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return _fontSize; }
    void setTitleFontName(const std::string& fontName);
    const std::string& getTitleFontName() const { return _fontName; }
    // Null until a title is set.
    Label* getTitleRenderer() const { return _titleRenderer; }

    void ignoreContentAdaptWithSize(bool ignore) override;
    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override;
    // The button keeps its renderers: callers get bare pointers that they must not release.
    Scale9Sprite* getRendererNormal() const { return _buttonNormalRenderer; }
    Scale9Sprite* getRendererClicked() const { return _buttonClickedRenderer; }
    Scale9Sprite* getRendererDisabled() const { return _buttonDisabledRenderer; }
    // The flags are needed because a renderer pointer cannot tell whether an image was loaded: the
    // renderers exist from construction on.
    bool isNormalTextureLoaded() const { return _normalTextureLoaded; }
    bool isPressedTextureLoaded() const { return _pressedTextureLoaded; }
    bool isDisabledTextureLoaded() const { return _disabledTextureLoaded; }

protected:
    // Renderers are made with the object, so objects made by `new` alone work too.
    void setupRenderers();
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void onSizeChanged() override;
    void adaptRenderers();
    void ensureTitle();
    // The title's text or font changed: a button sized by its title follows it.
    void titleChanged();
    // A subclass must override this too, or its clones come out as plain buttons.
    Widget* createCloneInstance() override;
    // The model arrives as a Widget, so it must be cast before its button fields can be read. A
    // field added to this class has to be considered here, or clones will lack it.
    void copySpecialProperties(Widget* model) override;

    Scale9Sprite* _buttonNormalRenderer = nullptr;
    Scale9Sprite* _buttonClickedRenderer = nullptr;
    Scale9Sprite* _buttonDisabledRenderer = nullptr;
    // Unlike the three renderers above, this can be null, so each use must make the label first or
    // check for it.
    Label* _titleRenderer = nullptr;
    std::string _normalFileName, _clickedFileName, _disabledFileName;
    // One type per look. A file name and its type describe one image together, so they have to be
    // updated together.
    TextureResType _normalTexType = TextureResType::LOCAL;
    TextureResType _pressedTexType = TextureResType::LOCAL;
    TextureResType _disabledTexType = TextureResType::LOCAL;
    Size _normalTextureSize, _pressedTextureSize, _disabledTextureSize;
    bool _normalTextureLoaded = false, _pressedTextureLoaded = false, _disabledTextureLoaded = false;
    Rect _capInsetsNormal, _capInsetsPressed, _capInsetsDisabled;
    bool _scale9Enabled = false;
    bool _prevIgnoreSize = true;
    bool _pressedActionEnabled = false;
    float _zoomScale = 0.1f;
    Color3B _titleColor = Color3B::WHITE;
    float _fontSize = 14.0f;
    std::string _fontName = "Thonburi";
    // Declared last, so it is destroyed first, while the other fields and the Widget base still
    // exist.
    RendererRefs _renderers;
};

// A box with a cross: a tap released inside toggles it and then reports
// the new state; setSelected reports nothing.
class CheckBox : public Widget {
public:
    using EventType = CheckBoxEventType;
    using ccCheckBoxCallback = std::function<void(Ref*, EventType)>;

    CheckBox();
    static CheckBox* create();
    // In this short form the cross is the second name; in the five-image form it is the third,
    // after the selected background.
    static CheckBox* create(const std::string& backGround, const std::string& cross,
                            TextureResType texType = TextureResType::LOCAL);
    static CheckBox* create(const std::string& backGround, const std::string& backGroundSelected,
                            const std::string& cross, const std::string& backGroundDisabled,
                            const std::string& frontCrossDisabled, TextureResType texType = TextureResType::LOCAL);
    static CheckBox* createInstance() { return create(); }

    // Takes the names in the same order as the five-image create. All of them are strings, so the
    // compiler cannot catch two that are swapped.
    void loadTextures(const std::string& backGround, const std::string& backGroundSelected, const std::string& cross,
                      const std::string& backGroundDisabled, const std::string& frontCrossDisabled,
                      TextureResType texType = TextureResType::LOCAL);
    void loadTextureBackGround(const std::string& file, TextureResType texType = TextureResType::LOCAL);
    void loadTextureBackGroundSelected(const std::string& file, TextureResType texType = TextureResType::LOCAL);
    void loadTextureFrontCross(const std::string& file, TextureResType texType = TextureResType::LOCAL);
    void loadTextureBackGroundDisabled(const std::string& file, TextureResType texType = TextureResType::LOCAL);
    void loadTextureFrontCrossDisabled(const std::string& file, TextureResType texType = TextureResType::LOCAL);

    // Code that changes the state this way and wants listeners told has to tell them itself.
    void setSelected(bool selected);
    bool isSelected() const { return _isSelected; }
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }
    // Holds one callback: a new one replaces the old, and an empty function clears it. Whatever it
    // captures lives as long as it does, so capturing a counted reference to this box would keep
    // both alive.
    void addEventListener(const ccCheckBoxCallback& callback) { _checkBoxEventCallback = callback; }
    const ccCheckBoxCallback& getEventListener() const { return _checkBoxEventCallback; }

    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override;
    // The five looks are plain sprites rather than nine-slice ones, so there is no scale-9 switch
    // and there are no cap insets here.
    Sprite* getRendererBackground() const { return _backGroundBoxRenderer; }
    Sprite* getRendererBackgroundSelected() const { return _backGroundSelectedBoxRenderer; }
    Sprite* getRendererFrontCross() const { return _frontCrossRenderer; }
    Sprite* getRendererBackgroundDisabled() const { return _backGroundBoxDisabledRenderer; }
    Sprite* getRendererFrontCrossDisabled() const { return _frontCrossDisabledRenderer; }

protected:
    // Renderers are made with the object, so objects made by `new` alone work too.
    void setupRenderers();
    // The toggle comes before the report, so a listener that calls isSelected already reads the
    // new state.
    void releaseUpEvent() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void onSizeChanged() override;
    // The sprite and the file-name field must be a matching pair: slot is a reference, so the
    // field can be written in place.
    void loadInto(Sprite* renderer, std::string& slot, const std::string& file, TextureResType texType);
    void dispatchSelectChangedEvent(bool selected);
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    Sprite* _backGroundBoxRenderer = nullptr;
    Sprite* _backGroundSelectedBoxRenderer = nullptr;
    Sprite* _frontCrossRenderer = nullptr;
    Sprite* _backGroundBoxDisabledRenderer = nullptr;
    Sprite* _frontCrossDisabledRenderer = nullptr;
    std::string _backGroundFileName, _backGroundSelectedFileName, _frontCrossFileName, _backGroundDisabledFileName,
        _frontCrossDisabledFileName;
    // One type stands for all five names, where Button keeps one per image, so the five images are
    // expected to share a source.
    TextureResType _texType = TextureResType::LOCAL;
    bool _isSelected = false;
    float _zoomScale = 0.1f;
    // Empty until a listener is added. Calling an empty std::function throws, so it has to be
    // tested first.
    ccCheckBoxCallback _checkBoxEventCallback;
    RendererRefs _renderers;
};

// A bar with a ball: a touch on it sets the percent from where it lies
// along the bar and reports each change.
class Slider : public Widget {
public:
    using EventType = SliderEventType;
    using ccSliderCallback = std::function<void(Ref*, EventType)>;

    Slider();
    static Slider* create();
    // Has no parameter for the progress bar, which is loaded by its own method.
    static Slider* create(const std::string& barTextureName, const std::string& normalBallTextureName,
                          TextureResType texType = TextureResType::LOCAL);
    static Slider* createInstance() { return create(); }

    void loadBarTexture(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    void loadProgressBarTexture(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    // The pressed name may be left out too, unlike in Button::loadTextures.
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "", TextureResType texType = TextureResType::LOCAL);
    void loadSlidBallTextureNormal(const std::string& normal, TextureResType texType = TextureResType::LOCAL);
    void loadSlidBallTexturePressed(const std::string& pressed, TextureResType texType = TextureResType::LOCAL);
    void loadSlidBallTextureDisabled(const std::string& disabled, TextureResType texType = TextureResType::LOCAL);

    // Can concern only the bar and the progress bar, as the ball's looks are plain sprites.
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    void setCapInsets(const Rect& capInsets);
    void setCapInsetsBarRenderer(const Rect& capInsets);
    const Rect& getCapInsetsBarRenderer() const { return _capInsetsBarRenderer; }
    void setCapInsetProgressBarRebderer(const Rect& capInsets);
    const Rect& getCapInsetsProgressBarRebderer() const { return _capInsetsProgressBarRenderer; }

    // Clamped to 0..100; reports nothing.
    void setPercent(int percent);
    // Whole percents only: a float passed to setPercent loses its fraction, so 33.9 arrives as 33.
    int getPercent() const { return _percent; }
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }
    void addEventListener(const ccSliderCallback& callback) { _eventCallback = callback; }
    const ccSliderCallback& getEventListener() const { return _eventCallback; }

    // Touching the bar is enough to set the percent, so a plain tap can move the ball without a
    // drag.
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    // The percent for a point in the slider's own space (truncated, clamped).
    int getPercentWithBallPos(const Vec2& localPoint) const;

    void ignoreContentAdaptWithSize(bool ignore) override;
    // Only the bar counts towards this size; a ball taller than the bar does not enlarge it.
    Size getVirtualRendererSize() const override { return _barTextureSize; }
    Node* getVirtualRenderer() override { return _barRenderer; }
    Scale9Sprite* getBarRenderer() const { return _barRenderer; }
    Scale9Sprite* getProgressBarRenderer() const { return _progressBarRenderer; }
    Node* getSlidBallRenderer() const { return _slidBallRenderer; }

protected:
    // Renderers are made with the object, so objects made by `new` alone work too.
    void setupRenderers();
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void onSizeChanged() override;
    // The value and its drawing are separate. The drawing depends on the bar's width as well as on
    // _percent, so a new size calls for this just as a new percent does.
    void updateVisualPercent();
    // getPercentWithBallPos expects a point in the slider's own space, so the touch has to be
    // converted before it is used.
    void percentFromTouch(Touch* touch);
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    Scale9Sprite* _barRenderer = nullptr;
    Scale9Sprite* _progressBarRenderer = nullptr;
    Node* _slidBallRenderer = nullptr;
    Sprite* _slidBallNormalRenderer = nullptr;
    Sprite* _slidBallPressedRenderer = nullptr;
    Sprite* _slidBallDisabledRenderer = nullptr;
    std::string _textureFile, _progressBarTextureFile, _slidBallNormalTextureFile, _slidBallPressedTextureFile,
        _slidBallDisabledTextureFile;
    // Each of the five images has its own type, so they may come from different sources.
    TextureResType _barTexType = TextureResType::LOCAL, _progressBarTexType = TextureResType::LOCAL,
                   _ballNTexType = TextureResType::LOCAL, _ballPTexType = TextureResType::LOCAL,
                   _ballDTexType = TextureResType::LOCAL;
    Size _barTextureSize, _progressBarTextureSize;
    // These cover the two ball looks that loadSlidBallTextures lets a caller leave out.
    bool _isSliderBallPressedTextureLoaded = false, _isSliderBallDisabledTexturedLoaded = false;
    Rect _capInsetsBarRenderer, _capInsetsProgressBarRenderer;
    bool _scale9Enabled = false;
    bool _prevIgnoreSize = true;
    // Stays within 0 to 100 only while writes are clamped as in setPercent; a subclass can reach
    // the field directly.
    int _percent = 0;
    float _zoomScale = 0.1f;
    ccSliderCallback _eventCallback;
    RendererRefs _renderers;
};

// A bar filled to a percent from its left or right end.
class LoadingBar : public Widget {
public:
    // Names the end where the fill starts, so LEFT grows towards the right.
    enum class Direction { LEFT, RIGHT };

    LoadingBar();
    static LoadingBar* create();
    // A name alone can only match this overload, since the other one needs a type.
    static LoadingBar* create(const std::string& textureName, float percentage = 0);
    static LoadingBar* create(const std::string& textureName, TextureResType texType, float percentage = 0);
    static LoadingBar* createInstance() { return create(); }

    void loadTexture(const std::string& texture, TextureResType texType = TextureResType::LOCAL);
    void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }
    // Clamped to 0..100.
    void setPercent(float percent);
    // A float, unlike the slider's percent, so a value such as 33.5 keeps its fraction.
    float getPercent() const { return _percent; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }

    // Overridden here as in Button and Slider, the other widgets with a scale-9 switch; CheckBox
    // has neither.
    void ignoreContentAdaptWithSize(bool ignore) override;
    Size getVirtualRendererSize() const override { return _barRendererTextureSize; }
    Node* getVirtualRenderer() override { return _barRenderer; }
    Scale9Sprite* getBarRenderer() const { return _barRenderer; }

protected:
    // Renderers are made with the object, so objects made by `new` alone work too.
    void setupRenderers();
    void onSizeChanged() override;
    // The fill depends on percent, direction and size together, so a change to one of them has to
    // be followed by this.
    void updateProgressBar();
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    Scale9Sprite* _barRenderer = nullptr;
    Direction _direction = Direction::LEFT;
    // Starts full, whereas the percentage argument of the create functions defaults to 0.
    float _percent = 100.0f;
    Size _barRendererTextureSize;
    std::string _textureFile;
    TextureResType _renderBarTexType = TextureResType::LOCAL;
    bool _scale9Enabled = false;
    bool _prevIgnoreSize = true;
    Rect _capInsets;
    RendererRefs _renderers;
};

} // namespace ui
} // namespace engine
