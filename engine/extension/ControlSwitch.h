#pragma once

// An on/off switch: a thumb that slides across a mask between the off side
// (left) and the on side (right), with optional on and off labels. A tap
// toggles it; a drag leaves it on the side where the thumb is let go.

#include "engine/extension/Control.h"

namespace engine {

class Label;
class Sprite;

namespace extension {

class ControlSwitch : public Control {
public:
    static ControlSwitch* create(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb);
    static ControlSwitch* create(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb, Label* onLabel, Label* offLabel);
    ControlSwitch() = default;
    ~ControlSwitch() override;

    virtual bool initWithMaskSprite(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb);
    virtual bool initWithMaskSprite(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb, Label* onLabel,
                                    Label* offLabel);

    bool isOn() const { return _on; }
    void setOn(bool on);
    void setOn(bool on, bool animated);
    bool hasMoved() const { return _moved; }
    Vec2 locationFromTouch(Touch* touch) const;

    void setEnabled(bool enabled) override;
    void needsLayout() override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

private:
    float onX() const;
    float offX() const;
    void settle(bool on);

    Node* _parts[6] = {}; // mask, on, off, thumb, on label, off label; retained
    float _thumbX = 0;    // the thumb's centre in node space
    float _grabOffset = 0;
    bool _on = true;
    bool _moved = false;
};

} // namespace extension
} // namespace engine
