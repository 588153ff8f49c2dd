#pragma once
// Buttons, check boxes, sliders and loading bars. Their renderers and most
// of their behaviour come later; for now they are widgets of their own
// classes that keep what scripts hand them.

#include <functional>

#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

// A widget that takes touches from the start.
class Button : public Widget {
public:
    Button();
    static Button* create();

protected:
    Widget* createCloneInstance() override;
};

class CheckBox : public Widget {
public:
    using EventType = CheckBoxEventType;
    using ccCheckBoxCallback = std::function<void(Ref*, EventType)>;

    CheckBox();
    static CheckBox* create();

    void setSelected(bool selected) { _isSelected = selected; }
    bool isSelected() const { return _isSelected; }
    void addEventListener(const ccCheckBoxCallback& callback) { _checkBoxEventCallback = callback; }
    const ccCheckBoxCallback& getEventListener() const { return _checkBoxEventCallback; }

protected:
    Widget* createCloneInstance() override;

    bool _isSelected = false;
    ccCheckBoxCallback _checkBoxEventCallback;
};

class Slider : public Widget {
public:
    using EventType = SliderEventType;
    using ccSliderCallback = std::function<void(Ref*, EventType)>;

    Slider();
    static Slider* create();

    void setPercent(int percent) { _percent = percent < 0 ? 0 : (percent > 100 ? 100 : percent); }
    int getPercent() const { return _percent; }
    void addEventListener(const ccSliderCallback& callback) { _eventCallback = callback; }
    const ccSliderCallback& getEventListener() const { return _eventCallback; }

protected:
    Widget* createCloneInstance() override;

    int _percent = 0;
    ccSliderCallback _eventCallback;
};

class LoadingBar : public Widget {
public:
    LoadingBar() = default;
    static LoadingBar* create();

    void setPercent(float percent) { _percent = percent < 0.0f ? 0.0f : (percent > 100.0f ? 100.0f : percent); }
    float getPercent() const { return _percent; }

protected:
    Widget* createCloneInstance() override;

    float _percent = 100.0f;
};

} // namespace ui
} // namespace engine
