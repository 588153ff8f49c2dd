#pragma once

// A round knob: a track, a radial progress timer showing the value and a
// thumb turned with it. Dragging around the centre turns the value: a full
// clockwise turn adds the whole range (counter-clockwise takes it away),
// clamped to the limits.

#include <string>

#include "engine/extension/Control.h"

namespace engine {

class ProgressTimer;
class Sprite;

namespace extension {

class ControlPotentiometer : public Control {
public:
    static ControlPotentiometer* create(const char* trackFile, const char* progressFile, const char* thumbFile);
    ControlPotentiometer() = default;
    ~ControlPotentiometer() override;

    virtual bool initWithTrackSprite_ProgressTimer_ThumbSprite(Sprite* track, ProgressTimer* progress, Sprite* thumb);

    float getValue() const { return _value; }
    void setValue(float value);
    float getMinimumValue() const { return _minimumValue; }
    void setMinimumValue(float value);
    float getMaximumValue() const { return _maximumValue; }
    void setMaximumValue(float value);
    const Vec2& getPreviousLocation() const { return _previousLocation; }
    void setPreviousLocation(const Vec2& location) { _previousLocation = location; }
    ProgressTimer* getProgressTimer() const { return _progressTimer; }
    void setProgressTimer(ProgressTimer* timer);
    Sprite* getThumbSprite() const { return _thumbSprite; }
    void setThumbSprite(Sprite* sprite);

    float distanceBetweenPointAndPoint(const Vec2& a, const Vec2& b) const { return a.distance(b); }
    // The signed angle in degrees that turns the line b1->b2 onto the line
    // a1->a2, counter-clockwise positive.
    float angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(const Vec2& a1, const Vec2& a2,
                                                                             const Vec2& b1, const Vec2& b2) const;

    void potentiometerBegan(const Vec2& location);
    void potentiometerMoved(const Vec2& location);
    void potentiometerEnded(const Vec2& location);

    void setEnabled(bool enabled) override;
    void needsLayout() override;
    bool isTouchInside(Touch* touch) const override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

private:
    Vec2 centre() const { return Vec2(getContentSize().width / 2, getContentSize().height / 2); }
    void swapPart(Node* old, Node* part, int z);

    Sprite* _trackSprite = nullptr; // retained
    ProgressTimer* _progressTimer = nullptr;
    Sprite* _thumbSprite = nullptr;
    Vec2 _previousLocation;
    float _value = 0;
    float _minimumValue = 0;
    float _maximumValue = 1;
};

} // namespace extension
} // namespace engine
