/*
 * Declares a button whose look is derived from stored values: the per-state maps, the margins, the
 * preferred size and the label anchor. needsLayout turns them into the visible label, background
 * and content size, so code that changes a stored value has to call it afterwards. The touch
 * overrides keep the press state and send the events.
 */
#pragma once

// A push button: a title label and a nine-slice background per state (each
// falling back to the normal state's), zooming while pushed. Touch down,
// drag enter / inside / exit / outside and touch up inside / outside are
// reported as the finger moves.

#include <map>
#include <string>

#include "engine/extension/Control.h"

namespace engine {

class SpriteFrame;

namespace ui {
class Scale9Sprite;
}

namespace extension {

// State arguments are keys into the maps. Getters taking a state return NORMAL's entry when that
// state has none, so a result does not prove that the state has its own.
class ControlButton : public Control {
public:
    static ControlButton* create();
    static ControlButton* create(ui::Scale9Sprite* backgroundSprite);
    static ControlButton* create(Node* label, ui::Scale9Sprite* backgroundSprite);
    static ControlButton* create(const std::string& title, const std::string& fontName, float fontSize);
    ControlButton() = default;
    ~ControlButton() override;

    bool init() override;
    // Fails on a null label or background; the label's text and colour become the NORMAL title and
    // colour.
    virtual bool initWithLabelAndBackgroundSprite(Node* label, ui::Scale9Sprite* backgroundSprite);

    void needsLayout() override;
    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;

    bool isPushed() const { return _pushed; }
    bool getZoomOnTouchDown() const { return _zoomOnTouchDown; }
    // Takes effect at the next highlight change; it starts no action itself.
    void setZoomOnTouchDown(bool zoom) { _zoomOnTouchDown = zoom; }
    float getScaleRatio() const { return _scaleRatio; }
    void setScaleRatio(float ratio) { _scaleRatio = ratio; }
    bool doesAdjustBackgroundImage() const { return _adjustBackgroundImage; }
    void setAdjustBackgroundImage(bool adjust);
    const Vec2& getLabelAnchorPoint() const { return _labelAnchorPoint; }
    void setLabelAnchorPoint(const Vec2& anchor);
    const Size& getPreferredSize() const { return _preferredSize; }
    void setPreferredSize(const Size& size);
    void setMargins(int marginH, int marginV);
    // Returns the horizontal margin given to setMargins.
    float getHorizontalOrigin() const { return static_cast<float>(_marginH); }
    float getVerticalMargin() const { return static_cast<float>(_marginV); }

    std::string getTitleForState(State state) const;
    void setTitleForState(const std::string& title, State state);
    Color3B getTitleColorForState(State state) const;
    void setTitleColorForState(const Color3B& color, State state);
    Node* getTitleLabelForState(State state) const;
    void setTitleLabelForState(Node* label, State state);
    std::string getTitleTTFForState(State state) const;
    void setTitleTTFForState(const std::string& fontName, State state);
    float getTitleTTFSizeForState(State state) const;
    void setTitleTTFSizeForState(float size, State state);
    std::string getTitleBMFontForState(State state) const;
    void setTitleBMFontForState(const std::string& fntFile, State state);
    ui::Scale9Sprite* getBackgroundSpriteForState(State state) const;
    void setBackgroundSpriteForState(ui::Scale9Sprite* sprite, State state);
    void setBackgroundSpriteFrameForState(SpriteFrame* frame, State state);

    std::string getCurrentTitle() const { return getTitleForState(getState()); }
    Color3B getCurrentTitleColor() const { return getTitleColorForState(getState()); }
    Node* getTitleLabel() const { return _titleLabel; }
    // Stores the label for the state the button is in at the call: on a disabled button it becomes
    // the DISABLED label, not the NORMAL one.
    void setTitleLabel(Node* label);
    ui::Scale9Sprite* getBackgroundSprite() const { return _backgroundSprite; }
    void setBackgroundSprite(ui::Scale9Sprite* sprite);

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

private:
    // Marks the zoom's action, so that zoom can stop it without touching other actions on the
    // button.
    static constexpr int kZoomActionTag = 0xCCCB0001;
    template <class T>
    static T lookup(const std::map<int, T>& values, State state, const T& fallback);
    void zoom(bool pushed);
    void replaceChild(Node*& slot, Node* node);

    // Keyed by State value. A missing key means falling back to NORMAL, so an empty string stored
    // here is a real, empty title.
    std::map<int, std::string> _titles;
    std::map<int, Color3B> _titleColors;
    std::map<int, Node*> _titleLabels;             // retained
    std::map<int, ui::Scale9Sprite*> _backgrounds; // retained
    std::map<int, std::string> _bmFonts;
    Node* _titleLabel = nullptr; // the shown one, one of _titleLabels
    // Borrowed from _backgrounds without a retain of its own; needsLayout renews it.
    ui::Scale9Sprite* _backgroundSprite = nullptr;
    Vec2 _labelAnchorPoint{0.5f, 0.5f};
    // A side of zero or less counts as not set and makes needsLayout fit the button to its label.
    Size _preferredSize;
    // Added on both sides of the label, so the defaults widen the button by 48 and heighten it by
    // 24.
    int _marginH = 24;
    int _marginV = 12;
    // Scale while pushed: at 1.1 a button 100 wide is shown 110 wide.
    float _scaleRatio = 1.1f;
    // True from an accepted touch until it ends or is cancelled, also while the finger is outside;
    // _highlighted follows the finger.
    bool _pushed = false;
    bool _zoomOnTouchDown = true;
    // When true, the preferred size is a minimum that the label and margins may exceed.
    bool _adjustBackgroundImage = true;
    bool _layingOut = false;
};

} // namespace extension
} // namespace engine
