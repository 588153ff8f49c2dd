/*
 * Declares the slider's state: four sprites and five floats, each readable through an inline
 * getter. The sprite setters go through replacePart, which gets the member pointer by reference
 * together with a fixed level: 0 for the background, 1 for the progress bar and 2 for either
 * thumb. A touch passes through locationFromTouch to a point, and valueForLocation gives the value
 * for a point. There are two ranges, the full one and the allowed one, and both start as 0 to 1,
 * so the full range is open until a caller narrows it.
 */
#pragma once

// A horizontal slider: a background, a progress bar that fills up to the
// thumb, and a thumb (its selected look while held). The value follows the
// touch along the background, clamped to the allowed range; a change of
// value is reported as value-changed.

#include <string>

#include "engine/extension/Control.h"

namespace engine {

class Sprite;

namespace extension {

class ControlSlider : public Control {
public:
    static ControlSlider* create(Sprite* background, Sprite* progress, Sprite* thumb);
    static ControlSlider* create(Sprite* background, Sprite* progress, Sprite* thumb, Sprite* selectedThumb);
    // The sprite and file name forms are told apart by argument type alone. Three bare nullptrs
    // would fit both and not compile, so at least one argument needs a type.
    static ControlSlider* create(const char* backgroundFile, const char* progressFile, const char* thumbFile);
    static ControlSlider* create(const char* backgroundFile, const char* progressFile, const char* thumbFile,
                                 const char* selectedThumbFile);
    // Leaves all four parts null, so the sprite getters return null until a sprite has been
    // stored.
    ControlSlider() = default;
    ~ControlSlider() override;

    virtual bool initWithSprites(Sprite* background, Sprite* progress, Sprite* thumb);
    virtual bool initWithSprites(Sprite* background, Sprite* progress, Sprite* thumb, Sprite* selectedThumb);

    float getValue() const { return _value; }
    void setValue(float value);
    float getMinimumValue() const { return _minimumValue; }
    void setMinimumValue(float value);
    float getMaximumValue() const { return _maximumValue; }
    void setMaximumValue(float value);
    float getMinimumAllowedValue() const { return _minimumAllowedValue; }
    void setMinimumAllowedValue(float value);
    float getMaximumAllowedValue() const { return _maximumAllowedValue; }
    void setMaximumAllowedValue(float value);

    Sprite* getBackgroundSprite() const { return _backgroundSprite; }
    void setBackgroundSprite(Sprite* sprite) { replacePart(_backgroundSprite, sprite, 0); }
    Sprite* getProgressSprite() const { return _progressSprite; }
    void setProgressSprite(Sprite* sprite) { replacePart(_progressSprite, sprite, 1); }
    Sprite* getThumbSprite() const { return _thumbSprite; }
    void setThumbSprite(Sprite* sprite) { replacePart(_thumbSprite, sprite, 2); }
    Sprite* getSelectedThumbSprite() const { return _selectedThumbSprite; }
    // Uses level 2 like the normal thumb, so the two looks take the same place above the progress
    // bar.
    void setSelectedThumbSprite(Sprite* sprite) { replacePart(_selectedThumbSprite, sprite, 2); }

    // The touch in node space, its x held inside the background.
    Vec2 locationFromTouch(Touch* touch) const;

    void setEnabled(bool enabled) override;
    void needsLayout() override;
    bool isTouchInside(Touch* touch) const override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

private:
    void replacePart(Sprite*& slot, Sprite* sprite, int z);
    // Const: it only works out a value, and the caller has to store it through a setter.
    float valueForLocation(const Vec2& location) const;

    Sprite* _backgroundSprite = nullptr;
    Sprite* _progressSprite = nullptr;
    Sprite* _thumbSprite = nullptr;
    Sprite* _selectedThumbSprite = nullptr;
    float _value = 0;
    float _minimumValue = 0;
    float _maximumValue = 1;
    float _minimumAllowedValue = 0;
    float _maximumAllowedValue = 1;
};

} // namespace extension
} // namespace engine
