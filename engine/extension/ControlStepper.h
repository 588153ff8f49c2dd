#pragma once

// A stepper: a minus part on the left and a plus part on the right. A touch
// on a part steps the value once and, while held, keeps stepping
// (autorepeat); the value stays between its limits or wraps around them.

#include "engine/extension/Control.h"
#include "engine/label/Label.h"
#include "engine/sprites/Sprite.h"

namespace engine {

namespace extension {

class ControlStepper : public Control {
public:
    enum class Part { MINUS, PLUS, NONE };
    // Autorepeat: a first step after the delay, then one per interval.
    static constexpr float kAutorepeatDelay = 0.5f;
    static constexpr float kAutorepeatInterval = 0.1f;

    static ControlStepper* create(Sprite* minusSprite, Sprite* plusSprite);
    ControlStepper() = default;
    ~ControlStepper() override;

    virtual bool initWithMinusSpriteAndPlusSprite(Sprite* minusSprite, Sprite* plusSprite);

    double getValue() const { return _value; }
    void setValue(double value);
    void setValueWithSendingEvent(double value, bool send);
    void setMinimumValue(double value);
    void setMaximumValue(double value);
    void setStepValue(double value);
    void setWraps(bool wraps) {
        _wraps = wraps;
        needsLayout();
    }
    bool isContinuous() const { return _continuous; }

    Sprite* getMinusSprite() const { return _minusSprite; }
    void setMinusSprite(Sprite* sprite) { replace(_minusSprite, sprite); }
    Sprite* getPlusSprite() const { return _plusSprite; }
    void setPlusSprite(Sprite* sprite) { replace(_plusSprite, sprite); }
    Label* getMinusLabel() const { return _minusLabel; }
    void setMinusLabel(Label* label) { replace(_minusLabel, label); }
    Label* getPlusLabel() const { return _plusLabel; }
    void setPlusLabel(Label* label) { replace(_plusLabel, label); }

    void startAutorepeat();
    void stopAutorepeat();
    // Which part a point (node space) is over; that part is shown pressed.
    void updateLayoutUsingTouchLocation(const Vec2& location);

    void needsLayout() override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

private:
    template <class T>
    void replace(T*& slot, T* node) {
        swapChild(slot, node);
        slot = node;
        needsLayout();
    }
    void swapChild(Node* old, Node* node);
    void step();

    Sprite* _minusSprite = nullptr; // retained
    Sprite* _plusSprite = nullptr;
    Label* _minusLabel = nullptr;
    Label* _plusLabel = nullptr;
    double _value = 0;
    double _minimumValue = 0;
    double _maximumValue = 100;
    double _stepValue = 1;
    bool _wraps = false;
    bool _continuous = true;
    bool _autorepeating = false;
    bool _touchInside = false;
    Part _touchedPart = Part::NONE;
};

} // namespace extension
} // namespace engine
