#pragma once

// A colour picker made of two pickers it owns: a hue ring (hue from the
// angle of the touch around its centre, 0 at the right, counter-clockwise)
// and a saturation-brightness square (saturation grows to the right,
// brightness upwards). Each picker's value-changed sets the colour picker's
// colour, which then reports value-changed itself. The pickers put their
// sprites into the node given to them (the colour picker).

#include "engine/extension/Control.h"

namespace engine {

class Sprite;

namespace extension {

struct HSV {
    double h = 0; // degrees, 0..360
    double s = 0; // 0..1
    double v = 0; // 0..1
};
Color3B colourFromHSV(const HSV& hsv);
HSV hsvFromColour(const Color3B& colour);

class ControlHuePicker : public Control {
public:
    static constexpr float kSize = 100;

    static ControlHuePicker* create(Node* target, const Vec2& position);
    ControlHuePicker() = default;
    ~ControlHuePicker() override;
    virtual bool initWithTargetAndPos(Node* target, const Vec2& position);

    float getHue() const { return _hue; }
    void setHue(float hue);
    float getHuePercentage() const { return _huePercentage; }
    void setHuePercentage(float percentage);
    Sprite* getBackground() const { return _background; }
    void setBackground(Sprite* sprite);
    Sprite* getSlider() const { return _slider; }
    void setSlider(Sprite* sprite);
    const Vec2& getStartPos() const { return _startPos; }

    void setEnabled(bool enabled) override;
    bool isTouchInside(Touch* touch) const override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;

private:
    void hueFromTouch(Touch* touch);
    void placeSlider();

    Sprite* _background = nullptr; // retained; child of the target
    Sprite* _slider = nullptr;
    Vec2 _startPos;
    float _hue = 0;
    float _huePercentage = 0;
};

class ControlSaturationBrightnessPicker : public Control {
public:
    static constexpr float kSize = 100;

    static ControlSaturationBrightnessPicker* create(Node* target, const Vec2& position);
    ControlSaturationBrightnessPicker() = default;
    ~ControlSaturationBrightnessPicker() override;
    virtual bool initWithTargetAndPos(Node* target, const Vec2& position);

    float getSaturation() const { return _saturation; }
    float getBrightness() const { return _brightness; }
    Sprite* getBackground() const { return _background; }
    Sprite* getOverlay() const { return _overlay; }
    Sprite* getShadow() const { return _shadow; }
    Sprite* getSlider() const { return _slider; }
    const Vec2& getStartPos() const { return _startPos; }
    // Shows the hue of the colour and puts the slider at its saturation and brightness.
    void updateWithHSV(const HSV& hsv);

    void setEnabled(bool enabled) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;

private:
    void valuesFromTouch(Touch* touch);
    void placeSlider();

    Sprite* _background = nullptr; // retained; children of the target
    Sprite* _overlay = nullptr;
    Sprite* _shadow = nullptr;
    Sprite* _slider = nullptr;
    Vec2 _startPos;
    float _saturation = 0;
    float _brightness = 0;
};

class ControlColourPicker : public Control {
public:
    static ControlColourPicker* create();
    ControlColourPicker() = default;
    ~ControlColourPicker() override;
    bool init() override;

    void setColor(const Color3B& colour) override;
    void setEnabled(bool enabled) override;

    void hueSliderValueChanged(Ref* sender, EventType event);
    void colourSliderValueChanged(Ref* sender, EventType event);

    Sprite* getBackground() const { return _background; }
    void setBackground(Sprite* sprite);
    ControlHuePicker* getHuePicker() const { return _huePicker; }
    void setHuePicker(ControlHuePicker* picker);
    ControlSaturationBrightnessPicker* getcolourPicker() const { return _colourPicker; }
    void setcolourPicker(ControlSaturationBrightnessPicker* picker);

private:
    void listenTo(Control* picker, bool hue);
    void setColourFromHSV();

    HSV _hsv;
    Sprite* _background = nullptr; // retained
    ControlHuePicker* _huePicker = nullptr;
    ControlSaturationBrightnessPicker* _colourPicker = nullptr;
    bool _settingColour = false;
};

} // namespace extension
} // namespace engine
