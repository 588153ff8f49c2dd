/*
 * Maps a horizontal position on a track to a value and draws the value as a scaled bar and a
 * thumb. Touches go through locationFromTouch and valueForLocation to setValue, which clamps, lays
 * out and sends VALUE_CHANGED on a real change. Two pairs of limits are kept: the minimum and
 * maximum set the scale of the track, while the allowed ones narrow what can be chosen on it. The
 * layout takes the control's size from the background sprite, and the touch mapping then relies on
 * that size.
 */
#include "engine/extension/ControlSlider.h"

#include <algorithm>

#include "engine/events/Touch.h"
#include "engine/sprites/Sprite.h"

namespace engine {
namespace extension {

namespace {

// The common end of the create functions. A slider that failed to initialise has not been
// autoreleased yet and is deleted directly.
ControlSlider* finishSlider(ControlSlider* slider, bool initialised) {
    if (!initialised) {
        delete slider;
        return nullptr;
    }
    slider->autorelease();
    return slider;
}

Sprite* sliderSpriteFrom(const char* file) { return file ? Sprite::create(file) : nullptr; }

} // namespace

ControlSlider* ControlSlider::create(Sprite* background, Sprite* progress, Sprite* thumb) {
    auto* slider = new ControlSlider();
    return finishSlider(slider, slider->initWithSprites(background, progress, thumb));
}

ControlSlider* ControlSlider::create(Sprite* background, Sprite* progress, Sprite* thumb, Sprite* selectedThumb) {
    auto* slider = new ControlSlider();
    return finishSlider(slider, slider->initWithSprites(background, progress, thumb, selectedThumb));
}

ControlSlider* ControlSlider::create(const char* backgroundFile, const char* progressFile, const char* thumbFile) {
    return create(sliderSpriteFrom(backgroundFile), sliderSpriteFrom(progressFile), sliderSpriteFrom(thumbFile));
}

ControlSlider* ControlSlider::create(const char* backgroundFile, const char* progressFile, const char* thumbFile,
                                     const char* selectedThumbFile) {
    // A null name for the selected thumb is accepted, while a null name for one of the other three
    // makes the creation return null.
    return create(sliderSpriteFrom(backgroundFile), sliderSpriteFrom(progressFile), sliderSpriteFrom(thumbFile),
                  sliderSpriteFrom(selectedThumbFile));
}

ControlSlider::~ControlSlider() {
    for (Sprite* sprite : {_backgroundSprite, _progressSprite, _thumbSprite, _selectedThumbSprite})
        if (sprite)
            sprite->release();
}

bool ControlSlider::initWithSprites(Sprite* background, Sprite* progress, Sprite* thumb) {
    // Without a selected look the thumb keeps its own while held.
    return initWithSprites(background, progress, thumb, nullptr);
}

bool ControlSlider::initWithSprites(Sprite* background, Sprite* progress, Sprite* thumb, Sprite* selectedThumb) {
    // The selected thumb is left out of this check because it is optional.
    if (!Control::init() || !background || !progress || !thumb)
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // The background comes first, since needsLayout does nothing without it.
    setBackgroundSprite(background);
    setProgressSprite(progress);
    setThumbSprite(thumb);
    if (selectedThumb)
        setSelectedThumbSprite(selectedThumb);
    _minimumValue = _minimumAllowedValue = 0;
    _maximumValue = _maximumAllowedValue = 1;
    _value = 0;
    needsLayout();
    return true;
}

// Exchanges one child sprite and the reference held in its slot. A null sprite just empties the
// slot.
void ControlSlider::replacePart(Sprite*& slot, Sprite* sprite, int z) {
    if (slot == sprite)
        return;
    // Retained before the old sprite is released, in case that one kept it alive.
    if (sprite) {
        sprite->retain();
        if (sprite->getParent() != this)
            addChild(sprite, z);
    }
    if (slot) {
        removeChild(slot, true);
        slot->release();
    }
    // Stored before the layout, so that needsLayout places the new sprite and not the removed one.
    slot = sprite;
    needsLayout();
}

void ControlSlider::setValue(float value) {
    value = std::max(_minimumValue, std::min(_maximumValue, value));
    value = std::max(_minimumAllowedValue, std::min(_maximumAllowedValue, value));
    const bool changed = value != _value;
    _value = value;
    needsLayout();
    if (changed)
        sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

// Also resets the lower allowed limit, so a narrower one has to be set after this call. A minimum
// of 5 against a maximum of 1 moves both upper limits to 6.
void ControlSlider::setMinimumValue(float value) {
    _minimumValue = _minimumAllowedValue = value;
    if (_minimumValue >= _maximumValue)
        _maximumValue = _maximumAllowedValue = _minimumValue + 1.0f;
    setValue(_value);
}

// Resets the upper allowed limit in the same way. A maximum of -1 against a minimum of 0 moves
// both lower limits to -2.
void ControlSlider::setMaximumValue(float value) {
    _maximumValue = _maximumAllowedValue = value;
    if (_maximumValue <= _minimumValue)
        _minimumValue = _minimumAllowedValue = _maximumValue - 1.0f;
    setValue(_value);
}

// Restricts the value without changing the scale: on 0..10 with 4 as the lowest allowed, a value
// of 1 moves to 4 and the thumb stands at 40 percent.
void ControlSlider::setMinimumAllowedValue(float value) {
    _minimumAllowedValue = value;
    setValue(_value);
}

void ControlSlider::setMaximumAllowedValue(float value) {
    _maximumAllowedValue = value;
    setValue(_value);
}

void ControlSlider::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    if (_thumbSprite)
        _thumbSprite->setOpacity(enabled ? 255 : 128);
}

// Places everything from the value's share of the full range. On a track 200 wide with a range of
// 0..10, the value 2.5 gives 0.25: the thumb stands at x 50 and the bar is scaled to a quarter.
void ControlSlider::needsLayout() {
    if (!_backgroundSprite)
        return;
    const Size size = _backgroundSprite->getContentSize();
    setContentSize(size);
    const float range = _maximumValue - _minimumValue;
    const float percent = range > 0 ? (_value - _minimumValue) / range : 0.0f;
    const float centreY = size.height / 2;
    _backgroundSprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    _backgroundSprite->setPosition(Vec2(size.width / 2, centreY));
    if (_progressSprite) {
        // The bar shows the part of the track left of the thumb.
        _progressSprite->setAnchorPoint(Vec2(0, 0.5f));
        // With its anchor on the left edge the bar shrinks and grows from the start of the track,
        // not from its middle.
        _progressSprite->setPosition(Vec2(0, centreY));
        _progressSprite->setScaleX(percent);
    }
    const Vec2 thumbAt(size.width * percent, centreY);
    // Without a selected sprite the ordinary thumb stays visible while held.
    const bool held = _selected && _selectedThumbSprite;
    // Both thumbs are moved, though just one is shown, so that switching between them causes no
    // jump.
    for (Sprite* thumb : {_thumbSprite, _selectedThumbSprite}) {
        if (!thumb)
            continue;
        thumb->setPosition(thumbAt);
        thumb->setVisible(thumb == (held ? _selectedThumbSprite : _thumbSprite));
    }
}

// Limits x to the track, so a drag past either end gives exactly that end of the scale.
Vec2 ControlSlider::locationFromTouch(Touch* touch) const {
    Vec2 location = getTouchLocation(touch);
    location.x = std::max(0.0f, std::min(getContentSize().width, location.x));
    return location;
}

bool ControlSlider::isTouchInside(Touch* touch) const {
    if (!touch || !_backgroundSprite)
        return false;
    // The thumb may stand out of the track: it widens the hit area.
    Rect box = getBoundingBox();
    // Half a thumb is added on every side: a thumb of 20 by 30 makes a track of 200 by 10 react
    // over 220 by 40.
    if (_thumbSprite) {
        const Size thumb = _thumbSprite->getContentSize();
        box = Rect(box.origin.x - thumb.width / 2, box.origin.y - thumb.height / 2, box.size.width + thumb.width,
                   box.size.height + thumb.height);
    }
    // The bounding box is in the parent's coordinates, so the touch has to be converted to the
    // same space before the test.
    const Vec2 location = getParent() ? getParent()->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    return box.containsPoint(location);
}

// The inverse of the thumb placement in needsLayout: x 50 of 200 on a scale of -10..10 gives -5. A
// control without width gives the minimum instead of dividing by zero.
float ControlSlider::valueForLocation(const Vec2& location) const {
    const float width = getContentSize().width;
    const float percent = width > 0 ? location.x / width : 0.0f;
    return _minimumValue + percent * (_maximumValue - _minimumValue);
}

bool ControlSlider::onTouchBegan(Touch* touch, Event*) {
    if (!acceptsTouch(touch))
        return false;
    setSelected(true);
    // Sent before the value is set, so listeners hear of the press before the first VALUE_CHANGED.
    // The thumb then jumps to the touched place.
    sendActionsForControlEvents(EventType::TOUCH_DOWN);
    setValue(valueForLocation(locationFromTouch(touch)));
    return true;
}

// There is no inside test here, so a drag goes on working above or below the track.
void ControlSlider::onTouchMoved(Touch* touch, Event*) { setValue(valueForLocation(locationFromTouch(touch))); }

// The value stays as the last move left it; the end location only decides between the two events.
void ControlSlider::onTouchEnded(Touch* touch, Event*) {
    setSelected(false);
    sendActionsForControlEvents(isTouchInside(touch) ? EventType::TOUCH_UP_INSIDE : EventType::TOUCH_UP_OUTSIDE);
}

// Keeps the value chosen so far instead of restoring the one from before the touch.
void ControlSlider::onTouchCancelled(Touch*, Event*) {
    setSelected(false);
    sendActionsForControlEvents(EventType::TOUCH_CANCEL);
}

} // namespace extension
} // namespace engine
