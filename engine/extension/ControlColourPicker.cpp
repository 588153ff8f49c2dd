/*
 * Offers a colour by touch and converts between HSV and RGB for it. A touch on the ring or the
 * square is turned into hue or into saturation and brightness, and the sub-picker then sends
 * VALUE_CHANGED. The colour picker's handler copies the new parts into _hsv, sets its own colour
 * from it, refreshes the square and sends its own event. Setting a colour from code runs the other
 * way, from RGB to _hsv to both sub-pickers, and sends no event here. The setters used on that
 * path are silent, which keeps the two directions from feeding each other.
 */
#include "engine/extension/ControlColourPicker.h"

#include <algorithm>
#include <cmath>

#include "engine/events/Touch.h"
#include "engine/sprites/Sprite.h"

namespace engine {
namespace extension {

namespace {

// Makes a sprite with a size but no image, to hold a place until a setter puts another sprite
// there.
Sprite* pickerSprite(float width, float height) {
    Sprite* sprite = Sprite::create();
    sprite->setContentSize(Size(width, height));
    return sprite;
}

// Keeps a retained part as a child of the given parent.
template <class T>
void swapPickerPart(T*& slot, T* part, Node* parent, int z) {
    // Putting the same part in again would otherwise detach it from its parent through the removal
    // below.
    if (slot == part)
        return;
    // The new part is retained before the old one is let go, so it survives even if the old part
    // was what kept it alive. With a null parent it is held but not added to a node.
    if (part) {
        part->retain();
        if (parent && part->getParent() != parent)
            parent->addChild(part, z);
    }
    // The old part leaves its parent before the release, because that release may destroy it.
    if (slot) {
        slot->removeFromParentAndCleanup(true);
        slot->release();
    }
    slot = part;
}

// Clamps before scaling, so a small rounding excess such as 1.0000001 gives 255 instead of
// wrapping round in the byte. Halves round up: 0.5 becomes 127.5 and then 128.
uint8_t colourByte(double unit) {
    return static_cast<uint8_t>(std::lround(std::max(0.0, std::min(1.0, unit)) * 255.0));
}

} // namespace

// Splits the hue circle into six sectors of 60 degrees: c is the strongest channel's share, x the
// second one's, and m is added to all three to reach the brightness. For h 210, s 0.5, v 0.8:
// sector position 3.5, c 0.4, x 0.2, m 0.4, which gives (102, 153, 204).
Color3B colourFromHSV(const HSV& hsv) {
    // The double fmod brings a hue from outside the circle back into it: -30 becomes 330, and 360
    // becomes 0. The result is counted in sectors, so 330 is 5.5.
    const double h = std::fmod(std::fmod(hsv.h, 360.0) + 360.0, 360.0) / 60.0;
    const double c = hsv.v * hsv.s;
    const double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    const double m = hsv.v - c;
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(h)) {
        case 0:
            r = c, g = x;
            break;
        case 1:
            r = x, g = c;
            break;
        case 2:
            g = c, b = x;
            break;
        case 3:
            g = x, b = c;
            break;
        case 4:
            r = x, b = c;
            break;
        // Takes the last sector, from 300 degrees up to the full circle.
        default:
            r = c, b = x;
            break;
    }
    return Color3B(colourByte(r + m), colourByte(g + m), colourByte(b + m));
}

// The reverse of colourFromHSV, up to byte rounding. (102, 153, 204) has max 0.8 and delta 0.4, so
// s is 0.5; blue is the largest, so h is 60 * ((0.4 - 0.6) / 0.4 + 4) = 210.
HSV hsvFromColour(const Color3B& colour) {
    const double r = colour.r / 255.0, g = colour.g / 255.0, b = colour.b / 255.0;
    const double max = std::max({r, g, b}), min = std::min({r, g, b});
    const double delta = max - min;
    HSV hsv;
    hsv.v = max;
    // Black has no largest channel to divide by and gets saturation 0.
    hsv.s = max > 0 ? delta / max : 0;
    // A grey has no hue. It keeps the default 0, and the divisions by delta are avoided.
    if (delta > 0) {
        // Exact comparison works here because max is a copy of one of the three values.
        if (max == r)
            hsv.h = 60 * std::fmod((g - b) / delta, 6.0);
        else if (max == g)
            hsv.h = 60 * ((b - r) / delta + 2);
        else
            hsv.h = 60 * ((r - g) / delta + 4);
        // Reds with more blue than green come out negative: (255, 0, 128) gives about -30, stored
        // as about 330.
        if (hsv.h < 0)
            hsv.h += 360;
    }
    return hsv;
}

// ---- hue ring --------------------------------------------------------------

ControlHuePicker* ControlHuePicker::create(Node* target, const Vec2& position) {
    auto* picker = new ControlHuePicker();
    // A picker that failed to initialise has not been autoreleased yet, so it is deleted directly.
    // A null target is one cause.
    if (!picker->initWithTargetAndPos(target, position)) {
        delete picker;
        return nullptr;
    }
    picker->autorelease();
    return picker;
}

ControlHuePicker::~ControlHuePicker() {
    for (Sprite* part : {_background, _slider})
        if (part)
            part->release();
}

// Builds the ring's sprites inside the target, not inside this control, so they are placed in the
// target's coordinates. The control itself is not added to the target here; setHuePicker does that
// for the colour picker.
bool ControlHuePicker::initWithTargetAndPos(Node* target, const Vec2& position) {
    if (!Control::init() || !target)
        return false;
    // Must be set before setHuePercentage below, since placeSlider measures from it.
    _startPos = position;
    setAnchorPoint(Vec2::ZERO);
    setPosition(position);
    setContentSize(Size(kSize, kSize));
    swapPickerPart(_background, pickerSprite(kSize, kSize), target, 0);
    _background->setAnchorPoint(Vec2::ZERO);
    _background->setPosition(position);
    swapPickerPart(_slider, pickerSprite(8, 8), target, 2);
    setHuePercentage(0);
    return true;
}

// The new sprite goes into the node that held the old one and keeps its own anchor and position.
// With a null background the ring stops taking touches, see isTouchInside.
void ControlHuePicker::setBackground(Sprite* sprite) {
    Node* parent = _background ? _background->getParent() : nullptr;
    swapPickerPart(_background, sprite, parent, 0);
}

void ControlHuePicker::setSlider(Sprite* sprite) {
    // The parent is read before the swap detaches the old slider. If there was no slider, the
    // background's parent tells where the new one belongs.
    Node* parent = _slider ? _slider->getParent() : (_background ? _background->getParent() : nullptr);
    swapPickerPart(_slider, sprite, parent, 2);
    placeSlider();
}

// Values outside 0..360 are clamped by setHuePercentage, not wrapped: 450 ends as 360 and -30 as
// 0.
void ControlHuePicker::setHue(float hue) { setHuePercentage(hue / 360.0f); }

// Keeps _hue and _huePercentage in step, so change either only through here. No event is sent,
// which lets ControlColourPicker::setColor move the slider without being called back.
void ControlHuePicker::setHuePercentage(float percentage) {
    _huePercentage = std::max(0.0f, std::min(1.0f, percentage));
    _hue = _huePercentage * 360.0f;
    placeSlider();
}

// Puts the slider on a circle of radius 40 around the middle of the ring. Hue 0 lies at _startPos
// + (90, 50), hue 90 at _startPos + (50, 90).
void ControlHuePicker::placeSlider() {
    if (!_slider)
        return;
    const double radians = _hue * M_PI / 180.0;
    const float radius = kSize * 0.4f;
    _slider->setPosition(
        _startPos + Vec2(kSize / 2, kSize / 2) +
        Vec2(static_cast<float>(std::cos(radians)) * radius, static_cast<float>(std::sin(radians)) * radius));
}

void ControlHuePicker::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    if (_slider)
        _slider->setOpacity(enabled ? 255 : 128);
}

// Tests a circle instead of the bounding box, so the corners of the square area do not react. The
// whole disc counts, its middle included.
bool ControlHuePicker::isTouchInside(Touch* touch) const {
    if (!touch || !_background)
        return false;
    const Size size = getContentSize();
    const Vec2 centre(size.width / 2, size.height / 2);
    return getTouchLocation(touch).distance(centre) <= std::min(size.width, size.height) / 2;
}

// Only the angle around the centre matters, not the distance, so a drag may wander off the ring
// and still turn the hue.
void ControlHuePicker::hueFromTouch(Touch* touch) {
    const Size size = getContentSize();
    const Vec2 offset = getTouchLocation(touch) - Vec2(size.width / 2, size.height / 2);
    if (offset.x == 0 && offset.y == 0)
        return; // the centre has no angle
    double degrees = std::atan2(offset.y, offset.x) * 180.0 / M_PI;
    // atan2 gives -180..180, and the lower half is moved up: -90 becomes 270.
    if (degrees < 0)
        degrees += 360.0;
    setHue(static_cast<float>(degrees));
    // Sent after the hue is stored, because the colour picker's handler reads it back with getHue.
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

bool ControlHuePicker::onTouchBegan(Touch* touch, Event*) {
    if (!acceptsTouch(touch))
        return false;
    hueFromTouch(touch);
    return true;
}

void ControlHuePicker::onTouchMoved(Touch* touch, Event*) { hueFromTouch(touch); }

// ---- saturation and brightness square ----------------------------------------

ControlSaturationBrightnessPicker* ControlSaturationBrightnessPicker::create(Node* target, const Vec2& position) {
    auto* picker = new ControlSaturationBrightnessPicker();
    if (!picker->initWithTargetAndPos(target, position)) {
        delete picker;
        return nullptr;
    }
    picker->autorelease();
    return picker;
}

ControlSaturationBrightnessPicker::~ControlSaturationBrightnessPicker() {
    for (Sprite* part : {_background, _overlay, _shadow, _slider})
        if (part)
            part->release();
}

// Stacks the overlay and the shadow (z 1) over the background (z 0) and under the slider (z 2),
// all in the target's coordinates.
bool ControlSaturationBrightnessPicker::initWithTargetAndPos(Node* target, const Vec2& position) {
    if (!Control::init() || !target)
        return false;
    _startPos = position;
    setAnchorPoint(Vec2::ZERO);
    setPosition(position);
    setContentSize(Size(kSize, kSize));
    swapPickerPart(_background, pickerSprite(kSize, kSize), target, 0);
    swapPickerPart(_overlay, pickerSprite(kSize, kSize), target, 1);
    swapPickerPart(_shadow, pickerSprite(kSize, kSize), target, 1);
    for (Sprite* layer : {_background, _overlay, _shadow}) {
        layer->setAnchorPoint(Vec2::ZERO);
        layer->setPosition(position);
    }
    swapPickerPart(_slider, pickerSprite(8, 8), target, 2);
    // Starts at white: saturation 0 and brightness 1 put the slider at the upper left corner.
    updateWithHSV(HSV{0, 0, 1});
    return true;
}

// The background shows the bare hue at full saturation and brightness, for example pure green for
// hue 120, whatever s and v are. No event is sent, so the colour picker can call this while
// handling this picker's own event.
void ControlSaturationBrightnessPicker::updateWithHSV(const HSV& hsv) {
    if (_background)
        _background->setColor(colourFromHSV(HSV{hsv.h, 1, 1}));
    _saturation = static_cast<float>(std::max(0.0, std::min(1.0, hsv.s)));
    _brightness = static_cast<float>(std::max(0.0, std::min(1.0, hsv.v)));
    placeSlider();
}

// Saturation 0.25 and brightness 0.5 give _startPos + (25, 50).
void ControlSaturationBrightnessPicker::placeSlider() {
    if (_slider)
        _slider->setPosition(_startPos + Vec2(_saturation * kSize, _brightness * kSize));
}

void ControlSaturationBrightnessPicker::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    if (_slider)
        _slider->setOpacity(enabled ? 255 : 128);
}

// A drag beyond the square sticks to its edge: x 130 of 100 gives saturation 1, y -10 gives
// brightness 0. It divides by the content size while placeSlider multiplies by kSize, so the
// slider follows the finger as long as the two are equal, as init makes them.
void ControlSaturationBrightnessPicker::valuesFromTouch(Touch* touch) {
    const Vec2 at = getTouchLocation(touch);
    const Size size = getContentSize();
    _saturation = std::max(0.0f, std::min(1.0f, at.x / size.width));
    _brightness = std::max(0.0f, std::min(1.0f, at.y / size.height));
    placeSlider();
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

bool ControlSaturationBrightnessPicker::onTouchBegan(Touch* touch, Event*) {
    if (!_background || !acceptsTouch(touch))
        return false;
    valuesFromTouch(touch);
    return true;
}

void ControlSaturationBrightnessPicker::onTouchMoved(Touch* touch, Event*) { valuesFromTouch(touch); }

// ---- the colour picker ---------------------------------------------------------

ControlColourPicker* ControlColourPicker::create() {
    auto* picker = new ControlColourPicker();
    if (!picker->init()) {
        delete picker;
        return nullptr;
    }
    picker->autorelease();
    return picker;
}

// The handlers hold a plain pointer to this object. They are removed first because a sub-picker
// retained elsewhere can outlive it and would then call into a destroyed object.
ControlColourPicker::~ControlColourPicker() {
    if (_huePicker) {
        _huePicker->removeHandlersOf(this);
        _huePicker->release();
    }
    if (_colourPicker) {
        _colourPicker->removeHandlersOf(this);
        _colourPicker->release();
    }
    if (_background)
        _background->release();
}

bool ControlColourPicker::init() {
    if (!Control::init())
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    const float gap = 10;
    // With both sub-pickers 100 wide and a gap of 10 at the sides and between them, this gives 230
    // by 120.
    const float width = ControlHuePicker::kSize + ControlSaturationBrightnessPicker::kSize + 3 * gap;
    const float height = std::max(ControlHuePicker::kSize, ControlSaturationBrightnessPicker::kSize) + 2 * gap;
    setContentSize(Size(width, height));
    swapPickerPart(_background, pickerSprite(width, height), static_cast<Node*>(this), -1);
    _background->setAnchorPoint(Vec2::ZERO);
    // The sub-pickers put their sprites into this node, and the setters add the controls
    // themselves and start listening. The ring sits at (10, 10), the square at (120, 10).
    setHuePicker(ControlHuePicker::create(this, Vec2(gap, gap)));
    setcolourPicker(ControlSaturationBrightnessPicker::create(this, Vec2(2 * gap + ControlHuePicker::kSize, gap)));
    // Set once the square exists, so that setColourFromHSV can pass the starting white on to it.
    _hsv = HSV{0, 0, 1};
    setColourFromHSV();
    return true;
}

// Registers with this object as the owner, which is the key removeHandlersOf(this) needs to take
// the handler away again. The flag picks the handler method.
void ControlColourPicker::listenTo(Control* picker, bool hue) {
    if (!picker)
        return;
    picker->addHandlerForControlEvents(
        [this, hue](Control* sender, EventType event) {
            if (hue)
                hueSliderValueChanged(sender, event);
            else
                colourSliderValueChanged(sender, event);
        },
        static_cast<int>(EventType::VALUE_CHANGED), this);
}

void ControlColourPicker::setHuePicker(ControlHuePicker* picker) {
    if (picker == _huePicker)
        return;
    // The old picker is unhooked before the swap, since the swap may destroy it. A null new picker
    // is allowed: listenTo ignores it and the other methods check for it.
    if (_huePicker)
        _huePicker->removeHandlersOf(this);
    swapPickerPart(_huePicker, picker, static_cast<Node*>(this), 1);
    listenTo(_huePicker, true);
}

void ControlColourPicker::setcolourPicker(ControlSaturationBrightnessPicker* picker) {
    if (picker == _colourPicker)
        return;
    if (_colourPicker)
        _colourPicker->removeHandlersOf(this);
    swapPickerPart(_colourPicker, picker, static_cast<Node*>(this), 1);
    listenTo(_colourPicker, false);
}

void ControlColourPicker::setBackground(Sprite* sprite) {
    swapPickerPart(_background, sprite, static_cast<Node*>(this), -1);
}

// Derives _hsv from the colour and moves both sub-pickers to match.
void ControlColourPicker::setColor(const Color3B& colour) {
    Control::setColor(colour);
    // While setColourFromHSV is at work _hsv is already the source. Working it back from the
    // rounded bytes would lose information: any hue at saturation 0 would return as 0.
    if (_settingColour)
        return;
    _hsv = hsvFromColour(colour);
    if (_huePicker)
        _huePicker->setHue(static_cast<float>(_hsv.h));
    if (_colourPicker)
        _colourPicker->updateWithHSV(_hsv);
}

// Passes _hsv to the colour and to the square. The ring is left alone, as its own touch has
// already moved it.
void ControlColourPicker::setColourFromHSV() {
    _settingColour = true;
    Control::setColor(colourFromHSV(_hsv));
    _settingColour = false;
    if (_colourPicker)
        _colourPicker->updateWithHSV(_hsv);
}

// The sub-pickers take touches as controls of their own, so the state has to be handed to them as
// well.
void ControlColourPicker::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    if (_huePicker)
        _huePicker->setEnabled(enabled);
    if (_colourPicker)
        _colourPicker->setEnabled(enabled);
}

// Changes the hue alone. At saturation 0 the colour stays white or grey whatever the hue, but the
// square's background still shows the new hue, ready for the next touch there.
void ControlColourPicker::hueSliderValueChanged(Ref*, EventType) {
    if (!_huePicker)
        return;
    _hsv.h = _huePicker->getHue();
    setColourFromHSV();
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

void ControlColourPicker::colourSliderValueChanged(Ref*, EventType) {
    if (!_colourPicker)
        return;
    // The hue in _hsv is kept, so dragging to grey or black and back returns to the same hue.
    _hsv.s = _colourPicker->getSaturation();
    _hsv.v = _colourPicker->getBrightness();
    setColourFromHSV();
    // Sent last, so that listeners read the new colour.
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

} // namespace extension
} // namespace engine
