/*
 * Builds four widgets (a push button, a check box, a draggable slider and a progress bar) out of
 * child sprites that are swapped, scaled and stretched. The constructors create the renderers
 * first, because the loaders, state hooks and layout code work on them directly. A load records
 * the file name and type, fills a renderer, then refreshes the layout, with one image per widget
 * deciding its natural size. _ignoreSize and _scale9Enabled together choose between following that
 * image and filling a given size. Press-state hooks change visibility and scale, and cloning
 * replays the model's stored values through the same loaders and setters.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/base/RefOwnership.h"
#include "engine/base/StringMatch.h"
#include "engine/events/Touch.h"
#include "engine/label/Label.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/WidgetRenderers.h"

namespace engine {
namespace ui {

namespace {

// Shared last step of the plain create() functions. The constructor has already built the
// renderers when init() runs, and the result follows the autorelease convention: a caller that
// wants to keep the widget retains it or adds it to a parent.
template <class T>
T* createdButtonLike(T* object) {
    object->init();
    return autoreleased(object);
}

// True for a name that reads as a font file rather than a system font.
bool isFontFileName(const std::string& name) {
    // The suffix test ignores case, so "Title.TTF" takes the font-file path while "Arial" takes
    // the system-font path. A name with another ending, such as ".ttc", also counts as a system
    // font.
    return endsWithIgnoringCase(name, ".ttf") || endsWithIgnoringCase(name, ".otf");
}

// getTitleText() returns a reference, so a button without a label needs a string that outlives the
// call.
const std::string kNoTitle;

} // namespace

// ---- Button ---------------------------------------------------------------------

Button::Button() {
    // A button reacts to touches from construction on, without the caller switching them on.
    setTouchEnabled(true);
    setupRenderers();
}

Button* Button::create() { return createdButtonLike(new Button()); }

Button* Button::create(const std::string& normalImage, const std::string& selectedImage,
                       const std::string& disableImage, TextureResType texType) {
    Button* button = create();
    button->loadTextures(normalImage, selectedImage, disableImage, texType);
    return button;
}

// Creates one renderer per look and leaves just the normal one showing. They start unsliced, and
// _ignoreSize starts true so that the first normal image gives the button its size.
void Button::setupRenderers() {
    _buttonNormalRenderer = _renderers.keep(Scale9Sprite::create());
    _buttonClickedRenderer = _renderers.keep(Scale9Sprite::create());
    _buttonDisabledRenderer = _renderers.keep(Scale9Sprite::create());
    for (Scale9Sprite* renderer : {_buttonNormalRenderer, _buttonClickedRenderer, _buttonDisabledRenderer}) {
        renderer->setScale9Enabled(false);
        addProtectedChild(renderer, kWidgetRendererZ);
    }
    _buttonClickedRenderer->setVisible(false);
    _buttonDisabledRenderer->setVisible(false);
    _ignoreSize = true;
}

// An empty name is skipped by the loader it reaches, so passing one keeps the image that look
// already has instead of clearing it.
void Button::loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled,
                          TextureResType texType) {
    loadTextureNormal(normal, texType);
    loadTexturePressed(selected, texType);
    loadTextureDisabled(disabled, texType);
}

// The normal image is the one that can resize the button; the pressed and disabled loaders merely
// refit their renderers to the size already set.
void Button::loadTextureNormal(const std::string& normal, TextureResType texType) {
    if (normal.empty())
        return;
    _normalFileName = normal;
    _normalTexType = texType;
    // The loaded flag and the texture size must both be current before the resize below, because
    // getVirtualRendererSize() reads them. If the load reports false, the size comes from the
    // title, or from _customSize when there is no title.
    _normalTextureLoaded = loadWidgetImage(_buttonNormalRenderer, normal, texType, _scale9Enabled, _capInsetsNormal);
    _normalTextureSize = _buttonNormalRenderer->getOriginalSize();
    applyContentSize(_ignoreSize ? getVirtualRendererSize() : _customSize);
    // Called outright so that the renderers are refitted to the new image even if the button's
    // size stays the same.
    onSizeChanged();
}

void Button::loadTexturePressed(const std::string& selected, TextureResType texType) {
    if (selected.empty())
        return;
    _clickedFileName = selected;
    _pressedTexType = texType;
    // This flag, not the file name, decides later whether a press swaps images or zooms the normal
    // one.
    _pressedTextureLoaded =
        loadWidgetImage(_buttonClickedRenderer, selected, texType, _scale9Enabled, _capInsetsPressed);
    _pressedTextureSize = _buttonClickedRenderer->getOriginalSize();
    adaptRenderers();
}

void Button::loadTextureDisabled(const std::string& disabled, TextureResType texType) {
    if (disabled.empty())
        return;
    _disabledFileName = disabled;
    _disabledTexType = texType;
    // When this is false, the disabled look falls back to the normal image drawn grey.
    _disabledTextureLoaded =
        loadWidgetImage(_buttonDisabledRenderer, disabled, texType, _scale9Enabled, _capInsetsDisabled);
    _disabledTextureSize = _buttonDisabledRenderer->getOriginalSize();
    adaptRenderers();
}

// Gives the three looks the same insets; the per-look setters allow them to differ.
void Button::setCapInsets(const Rect& capInsets) {
    setCapInsetsNormalRenderer(capInsets);
    setCapInsetsPressedRenderer(capInsets);
    setCapInsetsDisabledRenderer(capInsets);
}

// The insets are stored in either mode but reach the sprite just while slicing is on.
// setScale9Enabled() sends the stored value again when slicing starts, so insets may be set before
// or after it.
void Button::setCapInsetsNormalRenderer(const Rect& capInsets) {
    _capInsetsNormal = capInsets;
    if (_scale9Enabled)
        _buttonNormalRenderer->setCapInsets(capInsets);
}

void Button::setCapInsetsPressedRenderer(const Rect& capInsets) {
    _capInsetsPressed = capInsets;
    if (_scale9Enabled)
        _buttonClickedRenderer->setCapInsets(capInsets);
}

void Button::setCapInsetsDisabledRenderer(const Rect& capInsets) {
    _capInsetsDisabled = capInsets;
    if (_scale9Enabled)
        _buttonDisabledRenderer->setCapInsets(capInsets);
}

// Switches the three renderers together, since one flag describes them all. A call that changes
// nothing returns early and leaves _prevIgnoreSize and the size handling alone.
void Button::setScale9Enabled(bool enabled) {
    if (_scale9Enabled == enabled)
        return;
    // Has to be set before the inset setters run below, as they test this flag before touching a
    // sprite.
    _scale9Enabled = enabled;
    _buttonNormalRenderer->setScale9Enabled(enabled);
    _buttonClickedRenderer->setScale9Enabled(enabled);
    _buttonDisabledRenderer->setScale9Enabled(enabled);
    keepSizeWhileSliced(enabled, _prevIgnoreSize);
    // Insets set while slicing was off were stored without reaching the sprites, so they are
    // applied now.
    if (enabled) {
        setCapInsetsNormalRenderer(_capInsetsNormal);
        setCapInsetsPressedRenderer(_capInsetsPressed);
        setCapInsetsDisabledRenderer(_capInsetsDisabled);
    }
    setBright(_bright);
}

void Button::ignoreContentAdaptWithSize(bool ignore) {
    // A nine-slice button keeps the size it was given.
    ignoreContentAdaptUnlessSliced(ignore, _scale9Enabled, _prevIgnoreSize);
}

// Natural size in order of preference: the normal image, then the title, then the given size. A
// button with a 120x40 image and a 200 wide title therefore reports 120x40.
Size Button::getVirtualRendererSize() const {
    if (_normalTextureLoaded)
        return _normalTextureSize;
    if (_titleRenderer)
        return _titleRenderer->getContentSize();
    // Nothing to show yet: the size it was given.
    return _customSize;
}

// Being disabled outranks being highlighted: with _bright false the disabled renderer is returned
// whatever the style. The answer does not depend on loaded flags, so it can be a renderer that has
// no image while the normal one is showing in its place.
Node* Button::getVirtualRenderer() {
    if (!_bright)
        return _buttonDisabledRenderer;
    return _brightStyle == BrightStyle::HIGHLIGHT ? _buttonClickedRenderer : _buttonNormalRenderer;
}

// Creates the label on first need and returns at once afterwards. The text, colour, font size and
// font name setters all come through here, so setting just a colour also creates a label. Code
// that can run without a title tests _titleRenderer first.
void Button::ensureTitle() {
    if (_titleRenderer)
        return;
    _titleRenderer = _renderers.keep(Label::createWithSystemFont("", _fontName, _fontSize, Size::ZERO,
                                                                 TextHAlignment::CENTER, TextVAlignment::CENTER));
    // Placed by its centre, at the button's centre.
    _titleRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
    _titleRenderer->setTextColor(Color4B(_titleColor));
    addProtectedChild(_titleRenderer, kWidgetTitleZ);
    // The label gets its position in adaptRenderers(), so without this call it would not be
    // centred until the next layout.
    adaptRenderers();
}

void Button::setTitleText(const std::string& text) {
    ensureTitle();
    _titleRenderer->setString(text);
    titleChanged();
}

// Shared tail of the setters that can alter the label's measurements. The colour setter does
// without it because a colour does not change the size.
void Button::titleChanged() {
    // A button without an image is as big as its title.
    if (_ignoreSize && !_normalTextureLoaded)
        applyContentSize(getVirtualRendererSize());
    adaptRenderers();
}

const std::string& Button::getTitleText() const { return _titleRenderer ? _titleRenderer->getString() : kNoTitle; }

// The colour is stored before ensureTitle(), which uses it for a new label; the direct call
// afterwards is for a label that already existed.
void Button::setTitleColor(const Color3B& color) {
    _titleColor = color;
    ensureTitle();
    _titleRenderer->setTextColor(Color4B(color));
}

// The stored font name decides which label interface receives the size, so the name should be set
// first when both change.
void Button::setTitleFontSize(float size) {
    _fontSize = size;
    ensureTitle();
    if (isFontFileName(_fontName)) {
        // Works on a copy of the label's present configuration, so settings other than the size
        // carry over.
        TTFConfig config = _titleRenderer->getTTFConfig();
        config.fontSize = size;
        _titleRenderer->setTTFConfig(config);
    } else {
        _titleRenderer->setSystemFontSize(size);
    }
    titleChanged();
}

void Button::setTitleFontName(const std::string& fontName) {
    _fontName = fontName;
    ensureTitle();
    if (isFontFileName(fontName)) {
        TTFConfig config = _titleRenderer->getTTFConfig();
        config.fontFilePath = fontName;
        // The size is written along with the path because the label may have used a system font
        // until now, with its size set outside this configuration.
        config.fontSize = _fontSize;
        _titleRenderer->setTTFConfig(config);
    } else {
        _titleRenderer->setSystemFontName(fontName);
    }
    titleChanged();
}

// Undoes whatever the pressed or disabled hook left behind: visibility, grey state and zoom. The
// title is scaled back too, since a press enlarges it along with the image.
void Button::onPressStateChangedToNormal() {
    _buttonNormalRenderer->setVisible(true);
    _buttonClickedRenderer->setVisible(false);
    _buttonDisabledRenderer->setVisible(false);
    _buttonNormalRenderer->setState(Scale9Sprite::State::NORMAL);
    _buttonNormalRenderer->setScale(1.0f);
    _buttonClickedRenderer->setScale(1.0f);
    if (_titleRenderer)
        _titleRenderer->setScale(1.0f);
}

void Button::onPressStateChangedToPressed() {
    // The zoom needs _pressedActionEnabled; without it the factor is 1. With the action on and
    // _zoomScale at 0.1, image and title are drawn at 1.1 times their size.
    const float zoom = _pressedActionEnabled ? 1.0f + _zoomScale : 1.0f;
    // Clears the grey left by a disabled look, which matters when the normal image stands in for a
    // missing pressed one.
    _buttonNormalRenderer->setState(Scale9Sprite::State::NORMAL);
    if (_pressedTextureLoaded) {
        _buttonNormalRenderer->setVisible(false);
        _buttonClickedRenderer->setVisible(true);
        _buttonDisabledRenderer->setVisible(false);
        _buttonClickedRenderer->setScale(zoom);
    } else {
        // Without a pressed image the normal one stands in for it.
        _buttonNormalRenderer->setVisible(true);
        _buttonClickedRenderer->setVisible(false);
        _buttonDisabledRenderer->setVisible(false);
        _buttonNormalRenderer->setScale(zoom);
    }
    if (_titleRenderer)
        _titleRenderer->setScale(zoom);
}

// A press may be under way when the button is disabled, so the scales are set back to 1 here as
// well.
void Button::onPressStateChangedToDisabled() {
    _buttonClickedRenderer->setVisible(false);
    if (_disabledTextureLoaded) {
        _buttonNormalRenderer->setVisible(false);
        _buttonDisabledRenderer->setVisible(true);
    } else {
        // Without a disabled image the normal one is greyed.
        _buttonNormalRenderer->setVisible(true);
        _buttonDisabledRenderer->setVisible(false);
        _buttonNormalRenderer->setState(Scale9Sprite::State::GRAY);
    }
    _buttonNormalRenderer->setScale(1.0f);
    _buttonClickedRenderer->setScale(1.0f);
    if (_titleRenderer)
        _titleRenderer->setScale(1.0f);
}

void Button::onSizeChanged() {
    Widget::onSizeChanged();
    adaptRenderers();
}

// Lays out the renderers for the current _contentSize. They follow their own image sizes when the
// button ignores given sizes and is unsliced; in other cases they are fitted to the button. The
// title goes to the middle, at (100, 40) for a 200x80 button.
void Button::adaptRenderers() {
    const bool followImage = _ignoreSize && !_scale9Enabled;
    fitRenderer(_buttonNormalRenderer, _normalTextureSize, _contentSize, followImage);
    fitRenderer(_buttonClickedRenderer, _pressedTextureSize, _contentSize, followImage);
    fitRenderer(_buttonDisabledRenderer, _disabledTextureSize, _contentSize, followImage);
    if (_titleRenderer)
        _titleRenderer->setPosition(_contentSize.width * 0.5f, _contentSize.height * 0.5f);
}

Widget* Button::createCloneInstance() { return Button::create(); }

// Copies by way of the loaders and setters, so the clone fills its own renderers and shares none
// with the model. A model of another type is ignored.
void Button::copySpecialProperties(Widget* model) {
    auto* button = dynamic_cast<Button*>(model);
    if (!button)
        return;
    _prevIgnoreSize = button->_prevIgnoreSize;
    // Slicing comes before the images because each loader passes _scale9Enabled on to
    // loadWidgetImage().
    setScale9Enabled(button->_scale9Enabled);
    loadTextureNormal(button->_normalFileName, button->_normalTexType);
    loadTexturePressed(button->_clickedFileName, button->_pressedTexType);
    loadTextureDisabled(button->_disabledFileName, button->_disabledTexType);
    // The loads above used the clone's own insets, so the model's are applied after them.
    setCapInsetsNormalRenderer(button->_capInsetsNormal);
    setCapInsetsPressedRenderer(button->_capInsetsPressed);
    setCapInsetsDisabledRenderer(button->_capInsetsDisabled);
    // Tested so that cloning an untitled button does not create a label. The font name goes first:
    // it settles whether the size is applied as a font-file or a system-font size.
    if (button->_titleRenderer) {
        setTitleFontName(button->_fontName);
        setTitleFontSize(button->_fontSize);
        setTitleColor(button->_titleColor);
        setTitleText(button->getTitleText());
    }
    setPressedActionEnabled(button->_pressedActionEnabled);
    setZoomScale(button->_zoomScale);
}

// ---- CheckBox -------------------------------------------------------------------

CheckBox::CheckBox() {
    setTouchEnabled(true);
    setupRenderers();
}

CheckBox* CheckBox::create() { return createdButtonLike(new CheckBox()); }

CheckBox* CheckBox::create(const std::string& backGround, const std::string& cross, TextureResType texType) {
    CheckBox* box = create();
    box->loadTextures(backGround, "", cross, "", "", texType);
    return box;
}

CheckBox* CheckBox::create(const std::string& backGround, const std::string& backGroundSelected,
                           const std::string& cross, const std::string& backGroundDisabled,
                           const std::string& frontCrossDisabled, TextureResType texType) {
    CheckBox* box = create();
    box->loadTextures(backGround, backGroundSelected, cross, backGroundDisabled, frontCrossDisabled, texType);
    return box;
}

// Stacks five sprites in three layers and shows just the plain background, which is the look of an
// unchecked, enabled box.
void CheckBox::setupRenderers() {
    _backGroundBoxRenderer = _renderers.keep(Sprite::create());
    _backGroundSelectedBoxRenderer = _renderers.keep(Sprite::create());
    _frontCrossRenderer = _renderers.keep(Sprite::create());
    _backGroundBoxDisabledRenderer = _renderers.keep(Sprite::create());
    _frontCrossDisabledRenderer = _renderers.keep(Sprite::create());
    int z = kWidgetRendererZ;
    for (Sprite* renderer : {_backGroundBoxRenderer, _backGroundSelectedBoxRenderer, _frontCrossRenderer,
                             _backGroundBoxDisabledRenderer, _frontCrossDisabledRenderer}) {
        addProtectedChild(renderer, z);
        // The first sprite keeps the base order and the other four get one more. The two crosses
        // are then raised to base plus 2, so a cross is drawn above whichever background is
        // visible.
        z = kWidgetRendererZ + 1;
    }
    _frontCrossRenderer->setLocalZOrder(kWidgetRendererZ + 2);
    _frontCrossDisabledRenderer->setLocalZOrder(kWidgetRendererZ + 2);
    _backGroundSelectedBoxRenderer->setVisible(false);
    _frontCrossRenderer->setVisible(false);
    _backGroundBoxDisabledRenderer->setVisible(false);
    _frontCrossDisabledRenderer->setVisible(false);
    _ignoreSize = true;
}

void CheckBox::loadTextures(const std::string& backGround, const std::string& backGroundSelected,
                            const std::string& cross, const std::string& backGroundDisabled,
                            const std::string& frontCrossDisabled, TextureResType texType) {
    loadTextureBackGround(backGround, texType);
    loadTextureBackGroundSelected(backGroundSelected, texType);
    loadTextureFrontCross(cross, texType);
    loadTextureBackGroundDisabled(backGroundDisabled, texType);
    loadTextureFrontCrossDisabled(frontCrossDisabled, texType);
}

// Common path of the five image loaders. An empty name returns before anything is stored, so the
// earlier file and image stay. The box has one _texType for its five images, and the most recent
// non-empty load sets it.
void CheckBox::loadInto(Sprite* renderer, std::string& slot, const std::string& file, TextureResType texType) {
    if (file.empty())
        return;
    slot = file;
    _texType = texType;
    loadSpriteImage(renderer, file, texType);
    onSizeChanged();
}

// The background decides the natural size of the box. The resize and layout run even when the name
// is empty and loadInto() did nothing, in which case they work from the background already
// recorded.
void CheckBox::loadTextureBackGround(const std::string& file, TextureResType texType) {
    loadInto(_backGroundBoxRenderer, _backGroundFileName, file, texType);
    applyContentSize(_ignoreSize ? getVirtualRendererSize() : _customSize);
    onSizeChanged();
}

void CheckBox::loadTextureBackGroundSelected(const std::string& file, TextureResType texType) {
    loadInto(_backGroundSelectedBoxRenderer, _backGroundSelectedFileName, file, texType);
}

void CheckBox::loadTextureFrontCross(const std::string& file, TextureResType texType) {
    loadInto(_frontCrossRenderer, _frontCrossFileName, file, texType);
}

void CheckBox::loadTextureBackGroundDisabled(const std::string& file, TextureResType texType) {
    loadInto(_backGroundBoxDisabledRenderer, _backGroundDisabledFileName, file, texType);
}

void CheckBox::loadTextureFrontCrossDisabled(const std::string& file, TextureResType texType) {
    loadInto(_frontCrossDisabledRenderer, _frontCrossDisabledFileName, file, texType);
}

// Shows at most one cross, picked by _bright. It raises no event, so code can set the state
// without calling its own listener; the event comes from releaseUpEvent().
void CheckBox::setSelected(bool selected) {
    _isSelected = selected;
    _frontCrossRenderer->setVisible(selected && _bright);
    _frontCrossDisabledRenderer->setVisible(selected && !_bright);
}

void CheckBox::releaseUpEvent() {
    Widget::releaseUpEvent();
    // The new state is reported after the touch's own ENDED and click.
    setSelected(!_isSelected);
    dispatchSelectChangedEvent(_isSelected);
}

// Tells the listener the state it is given and changes nothing itself.
void CheckBox::dispatchSelectChangedEvent(bool selected) {
    if (!_checkBoxEventCallback)
        return;
    // The callback may remove the box from its parent and so drop the last other reference. The
    // extra one keeps the object alive until the callback has returned.
    retain();
    _checkBoxEventCallback(this, selected ? EventType::SELECTED : EventType::UNSELECTED);
    release();
}

// Picks the enabled pair of background and cross, with the cross following _isSelected, and
// removes the zoom a press may have left.
void CheckBox::onPressStateChangedToNormal() {
    _backGroundBoxRenderer->setVisible(true);
    _backGroundSelectedBoxRenderer->setVisible(false);
    _backGroundBoxDisabledRenderer->setVisible(false);
    _frontCrossDisabledRenderer->setVisible(false);
    _frontCrossRenderer->setVisible(_isSelected);
    _backGroundBoxRenderer->setScale(1.0f);
    _frontCrossRenderer->setScale(1.0f);
}

void CheckBox::onPressStateChangedToPressed() {
    // Decided by the recorded file name. With no pressed background, the plain one and the cross
    // are enlarged, by 1.1 for a _zoomScale of 0.1; otherwise the backgrounds are swapped and the
    // front cross stays as it was.
    if (_backGroundSelectedFileName.empty()) {
        _backGroundBoxRenderer->setScale(1.0f + _zoomScale);
        _frontCrossRenderer->setScale(1.0f + _zoomScale);
    } else {
        _backGroundBoxRenderer->setVisible(false);
        _backGroundSelectedBoxRenderer->setVisible(true);
        _backGroundBoxDisabledRenderer->setVisible(false);
        _frontCrossDisabledRenderer->setVisible(false);
    }
}

void CheckBox::onPressStateChangedToDisabled() {
    // The disabled look needs both of its images. If just the background or just the cross was
    // supplied, the enabled pair is shown, so the two styles are not mixed.
    if (_backGroundDisabledFileName.empty() || _frontCrossDisabledFileName.empty()) {
        _backGroundBoxRenderer->setVisible(true);
        _frontCrossRenderer->setVisible(_isSelected);
        _backGroundBoxDisabledRenderer->setVisible(false);
        _frontCrossDisabledRenderer->setVisible(false);
    } else {
        _backGroundBoxRenderer->setVisible(false);
        _backGroundBoxDisabledRenderer->setVisible(true);
        _frontCrossRenderer->setVisible(false);
        _frontCrossDisabledRenderer->setVisible(_isSelected);
    }
    _backGroundSelectedBoxRenderer->setVisible(false);
    _backGroundBoxRenderer->setScale(1.0f);
    _frontCrossRenderer->setScale(1.0f);
}

// Depends on a background having been recorded; before that the natural size is zero, whatever
// other images are loaded.
Size CheckBox::getVirtualRendererSize() const {
    return _backGroundFileName.empty() ? Size::ZERO : _backGroundBoxRenderer->getContentSize();
}

Node* CheckBox::getVirtualRenderer() { return _backGroundBoxRenderer; }

// Centres the five sprites and scales each by its own image size, so images of different sizes end
// up covering the same area.
void CheckBox::onSizeChanged() {
    Widget::onSizeChanged();
    const Vec2 centre(_contentSize.width * 0.5f, _contentSize.height * 0.5f);
    for (Sprite* renderer : {_backGroundBoxRenderer, _backGroundSelectedBoxRenderer, _frontCrossRenderer,
                             _backGroundBoxDisabledRenderer, _frontCrossDisabledRenderer}) {
        if (!renderer)
            continue;
        renderer->setPosition(centre);
        // For a box given 100x50, a 50x50 image is scaled by 2 across and 1 down. An image with no
        // width or height gets scale 1, which avoids dividing by zero.
        const Size own = renderer->getContentSize();
        // Images stretch to a size the box was given.
        if (_ignoreSize || own.width <= 0.0f || own.height <= 0.0f)
            renderer->setScale(1.0f);
        else
            renderer->setScale(_contentSize.width / own.width, _contentSize.height / own.height);
    }
}

Widget* CheckBox::createCloneInstance() { return CheckBox::create(); }

// The image loaders leave the check mark's state alone, so it is copied separately. setSelected()
// raises no event, and cloning a checked box therefore does not notify a listener.
void CheckBox::copySpecialProperties(Widget* model) {
    auto* box = dynamic_cast<CheckBox*>(model);
    if (!box)
        return;
    loadTextures(box->_backGroundFileName, box->_backGroundSelectedFileName, box->_frontCrossFileName,
                 box->_backGroundDisabledFileName, box->_frontCrossDisabledFileName, box->_texType);
    setSelected(box->_isSelected);
    setZoomScale(box->_zoomScale);
}

// ---- Slider ---------------------------------------------------------------------

Slider::Slider() {
    setTouchEnabled(true);
    setupRenderers();
}

Slider* Slider::create() { return createdButtonLike(new Slider()); }

Slider* Slider::create(const std::string& barTextureName, const std::string& normalBallTextureName,
                       TextureResType texType) {
    Slider* slider = create();
    slider->loadBarTexture(barTextureName, texType);
    slider->loadSlidBallTextureNormal(normalBallTextureName, texType);
    return slider;
}

// The ball is a plain node holding three sprites, so moving that node moves whichever look is
// visible. It is created last, which lets updateVisualPercent() test it alone to know that the
// bars exist too.
void Slider::setupRenderers() {
    _barRenderer = _renderers.keep(Scale9Sprite::create());
    _progressBarRenderer = _renderers.keep(Scale9Sprite::create());
    _barRenderer->setScale9Enabled(false);
    _progressBarRenderer->setScale9Enabled(false);
    // Anchored at the middle of its left edge, so that a change of width moves its right end and
    // leaves the left end in place.
    _progressBarRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
    addProtectedChild(_barRenderer, kWidgetRendererZ);
    addProtectedChild(_progressBarRenderer, kWidgetRendererZ);
    _slidBallNormalRenderer = _renderers.keep(Sprite::create());
    _slidBallPressedRenderer = _renderers.keep(Sprite::create());
    _slidBallDisabledRenderer = _renderers.keep(Sprite::create());
    _slidBallPressedRenderer->setVisible(false);
    _slidBallDisabledRenderer->setVisible(false);
    _slidBallRenderer = _renderers.keep(Node::create());
    _slidBallRenderer->addChild(_slidBallNormalRenderer);
    _slidBallRenderer->addChild(_slidBallPressedRenderer);
    _slidBallRenderer->addChild(_slidBallDisabledRenderer);
    // Colour and opacity set on the ball node have to reach the sprites inside it, since the node
    // itself draws nothing.
    _slidBallRenderer->setCascadeColorEnabled(true);
    _slidBallRenderer->setCascadeOpacityEnabled(true);
    addProtectedChild(_slidBallRenderer, kWidgetTitleZ);
    _ignoreSize = true;
}

// The bar image gives the slider its natural size. The progress and ball images do not, so loading
// them leaves the size as it was.
void Slider::loadBarTexture(const std::string& fileName, TextureResType texType) {
    if (fileName.empty())
        return;
    _textureFile = fileName;
    _barTexType = texType;
    loadWidgetImage(_barRenderer, fileName, texType, _scale9Enabled, _capInsetsBarRenderer);
    _barTextureSize = _barRenderer->getOriginalSize();
    applyContentSize(_ignoreSize ? _barTextureSize : _customSize);
    onSizeChanged();
}

void Slider::loadProgressBarTexture(const std::string& fileName, TextureResType texType) {
    if (fileName.empty())
        return;
    _progressBarTextureFile = fileName;
    _progressBarTexType = texType;
    loadWidgetImage(_progressBarRenderer, fileName, texType, _scale9Enabled, _capInsetsProgressBarRenderer);
    _progressBarTextureSize = _progressBarRenderer->getOriginalSize();
    // The size has not changed, but the filled part may use the height of this new texture and has
    // to be laid out again.
    onSizeChanged();
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                                  TextureResType texType) {
    loadSlidBallTextureNormal(normal, texType);
    loadSlidBallTexturePressed(pressed, texType);
    loadSlidBallTextureDisabled(disabled, texType);
}

void Slider::loadSlidBallTextureNormal(const std::string& normal, TextureResType texType) {
    if (normal.empty())
        return;
    _slidBallNormalTextureFile = normal;
    _ballNTexType = texType;
    loadSpriteImage(_slidBallNormalRenderer, normal, texType);
}

void Slider::loadSlidBallTexturePressed(const std::string& pressed, TextureResType texType) {
    if (pressed.empty())
        return;
    _slidBallPressedTextureFile = pressed;
    _ballPTexType = texType;
    loadSpriteImage(_slidBallPressedRenderer, pressed, texType);
    // Follows what the sprite actually holds. With no texture there, a press enlarges the normal
    // ball instead of swapping to an empty sprite.
    _isSliderBallPressedTextureLoaded = _slidBallPressedRenderer->getTexture() != nullptr;
}

void Slider::loadSlidBallTextureDisabled(const std::string& disabled, TextureResType texType) {
    if (disabled.empty())
        return;
    _slidBallDisabledTextureFile = disabled;
    _ballDTexType = texType;
    loadSpriteImage(_slidBallDisabledRenderer, disabled, texType);
    _isSliderBallDisabledTexturedLoaded = _slidBallDisabledRenderer->getTexture() != nullptr;
}

// Changes the bar and the filled part together.
void Slider::setScale9Enabled(bool enabled) {
    if (_scale9Enabled == enabled)
        return;
    _scale9Enabled = enabled;
    _barRenderer->setScale9Enabled(enabled);
    _progressBarRenderer->setScale9Enabled(enabled);
    keepSizeWhileSliced(enabled, _prevIgnoreSize);
    // The inset setters check the flag themselves, so these calls are harmless when slicing is
    // being turned off: they store the same values again and leave the sprites alone.
    setCapInsetsBarRenderer(_capInsetsBarRenderer);
    setCapInsetProgressBarRebderer(_capInsetsProgressBarRenderer);
}

void Slider::ignoreContentAdaptWithSize(bool ignore) {
    ignoreContentAdaptUnlessSliced(ignore, _scale9Enabled, _prevIgnoreSize);
}

void Slider::setCapInsets(const Rect& capInsets) {
    setCapInsetsBarRenderer(capInsets);
    setCapInsetProgressBarRebderer(capInsets);
}

void Slider::setCapInsetsBarRenderer(const Rect& capInsets) {
    _capInsetsBarRenderer = capInsets;
    if (_scale9Enabled)
        _barRenderer->setCapInsets(capInsets);
}

void Slider::setCapInsetProgressBarRebderer(const Rect& capInsets) {
    _capInsetsProgressBarRenderer = capInsets;
    if (_scale9Enabled)
        _progressBarRenderer->setCapInsets(capInsets);
}

// Clamps to 0..100, so 130 becomes 100 and -5 becomes 0, then moves the ball and the filled part.
// No event is raised here; that is left to percentFromTouch().
void Slider::setPercent(int percent) {
    _percent = std::max(0, std::min(percent, 100));
    updateVisualPercent();
}

// Turns a point in the slider's own coordinates into a whole percentage, cutting off the fraction.
// On a slider 200 wide, x = 50 gives 25 and x = 199 gives 99; 100 is reached at x = 200 or beyond.
// A slider without width reports 0, which avoids the division.
int Slider::getPercentWithBallPos(const Vec2& localPoint) const {
    const float length = _contentSize.width;
    if (length <= 0.0f)
        return 0;
    const float percent = localPoint.x / length * 100.0f;
    if (percent <= 0.0f)
        return 0;
    if (percent >= 100.0f)
        return 100;
    return static_cast<int>(percent);
}

// Converts the touch to local coordinates and notifies the listener when the whole percentage
// differs. On a slider 200 wide, moving from x = 50 to x = 51 stays at 25 and raises nothing.
void Slider::percentFromTouch(Touch* touch) {
    const int percent = getPercentWithBallPos(convertToNodeSpace(touch->getLocation()));
    if (percent == _percent)
        return;
    // Stored before the callback runs, so a listener that reads the slider sees the new value.
    setPercent(percent);
    if (_eventCallback) {
        // Keeps the slider alive if the listener removes it from its parent during the call.
        retain();
        _eventCallback(this, EventType::ON_PERCENTAGE_CHANGED);
        release();
    }
}

// The base class decides first whether the touch is accepted, and a refused touch leaves the
// percentage alone. An accepted one moves the ball to the touched point at once, without waiting
// for a drag.
bool Slider::onTouchBegan(Touch* touch, Event* event) {
    if (!Widget::onTouchBegan(touch, event))
        return false;
    percentFromTouch(touch);
    return true;
}

void Slider::onTouchMoved(Touch* touch, Event* event) {
    // The value is updated before the base class handles the move, so code reached from there
    // finds the current percentage.
    percentFromTouch(touch);
    Widget::onTouchMoved(touch, event);
}

// Puts the ball's position and the right end of the filled part at the same x: with a width of 200
// and 25 percent, both are at 50. Runs after a change of percentage and after a change of size.
void Slider::updateVisualPercent() {
    if (!_slidBallRenderer)
        return;
    const float length = _contentSize.width;
    _slidBallRenderer->setPosition(length * static_cast<float>(_percent) / 100.0f, _contentSize.height * 0.5f);
    _progressBarRenderer->setPreferredSize(
        Size(length * static_cast<float>(_percent) / 100.0f,
             _scale9Enabled || !_ignoreSize ? _contentSize.height : _progressBarTextureSize.height));
    _progressBarRenderer->setPosition(0.0f, _contentSize.height * 0.5f);
}

void Slider::onPressStateChangedToNormal() {
    _slidBallNormalRenderer->setVisible(true);
    _slidBallPressedRenderer->setVisible(false);
    _slidBallDisabledRenderer->setVisible(false);
    _slidBallNormalRenderer->setScale(1.0f);
}

// Either enlarges the normal ball or swaps in the pressed one, depending on whether a pressed
// texture is present. The bars do not change.
void Slider::onPressStateChangedToPressed() {
    if (!_isSliderBallPressedTextureLoaded) {
        _slidBallNormalRenderer->setScale(1.0f + _zoomScale);
    } else {
        _slidBallNormalRenderer->setVisible(false);
        _slidBallPressedRenderer->setVisible(true);
        _slidBallDisabledRenderer->setVisible(false);
    }
}

void Slider::onPressStateChangedToDisabled() {
    if (_isSliderBallDisabledTexturedLoaded) {
        _slidBallNormalRenderer->setVisible(false);
        _slidBallDisabledRenderer->setVisible(true);
    }
    _slidBallNormalRenderer->setScale(1.0f);
    _slidBallPressedRenderer->setVisible(false);
}

void Slider::onSizeChanged() {
    Widget::onSizeChanged();
    // Just the background bar is fitted here. The filled part's width depends on the percentage,
    // so updateVisualPercent() sizes it.
    fitRenderer(_barRenderer, _barTextureSize, _contentSize, _ignoreSize && !_scale9Enabled);
    updateVisualPercent();
}

Widget* Slider::createCloneInstance() { return Slider::create(); }

// Slicing is set before the images, which are loaded according to it, and the insets follow the
// loads that used the old ones. setPercent() does not go through the listener, so copying raises
// no percentage event.
void Slider::copySpecialProperties(Widget* model) {
    auto* slider = dynamic_cast<Slider*>(model);
    if (!slider)
        return;
    _prevIgnoreSize = slider->_prevIgnoreSize;
    setScale9Enabled(slider->_scale9Enabled);
    loadBarTexture(slider->_textureFile, slider->_barTexType);
    loadProgressBarTexture(slider->_progressBarTextureFile, slider->_progressBarTexType);
    loadSlidBallTextureNormal(slider->_slidBallNormalTextureFile, slider->_ballNTexType);
    loadSlidBallTexturePressed(slider->_slidBallPressedTextureFile, slider->_ballPTexType);
    loadSlidBallTextureDisabled(slider->_slidBallDisabledTextureFile, slider->_ballDTexType);
    setCapInsetsBarRenderer(slider->_capInsetsBarRenderer);
    setCapInsetProgressBarRebderer(slider->_capInsetsProgressBarRenderer);
    setPercent(slider->_percent);
    setZoomScale(slider->_zoomScale);
}

// ---- LoadingBar -----------------------------------------------------------------

LoadingBar::LoadingBar() { setupRenderers(); }

LoadingBar* LoadingBar::create() { return createdButtonLike(new LoadingBar()); }

LoadingBar* LoadingBar::create(const std::string& textureName, float percentage) {
    return create(textureName, TextureResType::LOCAL, percentage);
}

// The overload without a type comes here with LOCAL. An empty texture name is skipped by the
// loader, but the percentage is still stored and applies once an image is loaded.
LoadingBar* LoadingBar::create(const std::string& textureName, TextureResType texType, float percentage) {
    LoadingBar* bar = create();
    bar->loadTexture(textureName, texType);
    bar->setPercent(percentage);
    return bar;
}

// The left anchor is a starting value; updateProgressBar() sets it again according to the
// direction.
void LoadingBar::setupRenderers() {
    _barRenderer = _renderers.keep(Scale9Sprite::create());
    _barRenderer->setScale9Enabled(false);
    _barRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
    addProtectedChild(_barRenderer, kWidgetRendererZ);
    _ignoreSize = true;
}

// The one image both sizes the bar and is its filled part. Its height is kept because the unsliced
// layout draws the filled part at that height.
void LoadingBar::loadTexture(const std::string& texture, TextureResType texType) {
    if (texture.empty())
        return;
    _textureFile = texture;
    _renderBarTexType = texType;
    loadWidgetImage(_barRenderer, texture, texType, _scale9Enabled, _capInsets);
    _barRendererTextureSize = _barRenderer->getOriginalSize();
    applyContentSize(_ignoreSize ? _barRendererTextureSize : _customSize);
    onSizeChanged();
}

// The percentage stays as it is; the filled part is laid out again from the other end.
void LoadingBar::setDirection(Direction direction) {
    _direction = direction;
    updateProgressBar();
}

// Both comparisons are false for NaN, which is how it arrives at 0. Fractions are kept, unlike in
// the slider, so 33.5 stays 33.5.
void LoadingBar::setPercent(float percent) {
    // NaN counts as empty.
    _percent = percent > 100.0f ? 100.0f : (percent >= 0.0f ? percent : 0.0f);
    updateProgressBar();
}

void LoadingBar::setScale9Enabled(bool enabled) {
    if (_scale9Enabled == enabled)
        return;
    _scale9Enabled = enabled;
    _barRenderer->setScale9Enabled(enabled);
    // The size rules change together with the mode, so _prevIgnoreSize is handed over here and
    // again in ignoreContentAdaptWithSize().
    keepSizeWhileSliced(enabled, _prevIgnoreSize);
    setCapInsets(_capInsets);
}

void LoadingBar::ignoreContentAdaptWithSize(bool ignore) {
    ignoreContentAdaptUnlessSliced(ignore, _scale9Enabled, _prevIgnoreSize);
}

void LoadingBar::setCapInsets(const Rect& capInsets) {
    _capInsets = capInsets;
    if (_scale9Enabled)
        _barRenderer->setCapInsets(capInsets);
}

// The filled width is a share of the total width, so it has to be worked out again whenever that
// changes.
void LoadingBar::onSizeChanged() {
    Widget::onSizeChanged();
    updateProgressBar();
}

// Single place where percentage, direction and size become geometry; the setters and
// onSizeChanged() all end here. The null test lets it be called before the renderer has been
// created.
void LoadingBar::updateProgressBar() {
    if (!_barRenderer)
        return;
    // The filled part grows from the bar's left end, or from its right end.
    const float total = _contentSize.width;
    // With a total of 300 and 40 percent this is 120. Direction LEFT covers x from 0 to 120, and
    // the other direction covers 180 to 300.
    const float filled = total * _percent / 100.0f;
    const float height = _ignoreSize && !_scale9Enabled ? _barRendererTextureSize.height : _contentSize.height;
    _barRenderer->setPreferredSize(Size(filled, height));
    if (_direction == Direction::LEFT) {
        // Anchor and position are set as a pair: the anchored edge stays on its end of the bar
        // while the width changes. Changing one without the other would shift the filled part.
        _barRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
        _barRenderer->setPosition(0.0f, _contentSize.height * 0.5f);
    } else {
        _barRenderer->setAnchorPoint(Vec2(1.0f, 0.5f));
        _barRenderer->setPosition(total, _contentSize.height * 0.5f);
    }
}

Widget* LoadingBar::createCloneInstance() { return LoadingBar::create(); }

// The loader and setters called here each lay the bar out again, so percentage and direction may
// come in either order. Slicing still has to precede the load, which passes the flag on.
void LoadingBar::copySpecialProperties(Widget* model) {
    auto* bar = dynamic_cast<LoadingBar*>(model);
    if (!bar)
        return;
    _prevIgnoreSize = bar->_prevIgnoreSize;
    setScale9Enabled(bar->_scale9Enabled);
    loadTexture(bar->_textureFile, bar->_renderBarTexType);
    setCapInsets(bar->_capInsets);
    setPercent(bar->_percent);
    setDirection(bar->_direction);
}

} // namespace ui
} // namespace engine
