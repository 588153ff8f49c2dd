/*
 * Keeps a button's titles, colours, labels and backgrounds in maps keyed by state and shows the
 * ones for the current state. The setters change a map or a layout value and then call
 * needsLayout, which picks the nodes, writes text and colour into the label and computes the size.
 * The touch methods move _pushed and _highlighted, which drive both the zoom and the choice of
 * drag event. The label and background maps hold one retain per entry, so a node used for two
 * states is retained twice.
 */
#include "engine/extension/ControlButton.h"

#include <algorithm>

#include "engine/actions/ActionInterval.h"
#include "engine/label/Label.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/ui/ImageView.h"

namespace engine {
namespace extension {

namespace {

// The caller's init runs while the arguments are evaluated; a failed object is deleted here and
// null goes back, a good one is autoreleased.
template <class T>
T* finishButton(T* object, bool initialised) {
    if (!initialised) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

} // namespace

ControlButton* ControlButton::create() {
    auto* button = new ControlButton();
    return finishButton(button, button->init());
}

ControlButton* ControlButton::create(ui::Scale9Sprite* backgroundSprite) {
    auto* button = new ControlButton();
    return finishButton(button, button->initWithLabelAndBackgroundSprite(Label::create(), backgroundSprite));
}

ControlButton* ControlButton::create(Node* label, ui::Scale9Sprite* backgroundSprite) {
    auto* button = new ControlButton();
    return finishButton(button, button->initWithLabelAndBackgroundSprite(label, backgroundSprite));
}

ControlButton* ControlButton::create(const std::string& title, const std::string& fontName, float fontSize) {
    auto* button = new ControlButton();
    return finishButton(button,
                        button->initWithLabelAndBackgroundSprite(Label::createWithSystemFont(title, fontName, fontSize),
                                                                 ui::Scale9Sprite::create()));
}

// One release per entry matches the retain each setter took, even when several states share a
// node.
ControlButton::~ControlButton() {
    for (auto& entry : _titleLabels)
        entry.second->release();
    for (auto& entry : _backgrounds)
        entry.second->release();
}

bool ControlButton::init() { return initWithLabelAndBackgroundSprite(Label::create(), ui::Scale9Sprite::create()); }

bool ControlButton::initWithLabelAndBackgroundSprite(Node* label, ui::Scale9Sprite* backgroundSprite) {
    if (!Control::init() || !label || !backgroundSprite)
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    auto* text = dynamic_cast<LabelProtocol*>(label);
    // Text and colour are read before the label is stored, because storing it runs needsLayout,
    // which writes the map values into the label. Without these entries the label would turn empty
    // and white.
    _titles[NORMAL] = text ? text->getString() : std::string();
    _titleColors[NORMAL] = label->getColor();
    setTitleLabelForState(label, NORMAL);
    setBackgroundSpriteForState(backgroundSprite, NORMAL);
    needsLayout();
    return true;
}

// Tries the state's own entry, then NORMAL's, then the fallback. With only a NORMAL title "OK",
// asking for DISABLED gives "OK".
template <class T>
T ControlButton::lookup(const std::map<int, T>& values, State state, const T& fallback) {
    auto it = values.find(state);
    if (it == values.end())
        it = values.find(NORMAL);
    return it == values.end() ? fallback : it->second;
}

void ControlButton::needsLayout() {
    // A layout call made from inside this one, for example by an override reached through a
    // setter, returns at once instead of recursing.
    if (_layingOut)
        return;
    _layingOut = true;
    const State state = getState();
    Node* label = lookup<Node*>(_titleLabels, state, nullptr);
    ui::Scale9Sprite* background = lookup<ui::Scale9Sprite*>(_backgrounds, state, nullptr);
    // Nodes are compared, not states, so a node shared by several states stays visible when any of
    // them is current.
    for (auto& entry : _titleLabels)
        entry.second->setVisible(entry.second == label);
    for (auto& entry : _backgrounds)
        entry.second->setVisible(entry.second == background);
    _titleLabel = label;
    _backgroundSprite = background;

    Size labelSize;
    if (label) {
        // The text is set before the label is measured, as the fitted size depends on it. A node
        // that is no LabelProtocol keeps its content and gets only the colour.
        if (auto* text = dynamic_cast<LabelProtocol*>(label))
            text->setString(getTitleForState(state));
        label->setColor(getTitleColorForState(state));
        labelSize = label->getContentSize();
    }
    Size size = _preferredSize;
    // With the default margins 24 and 12, a 100 x 20 label fits in 148 x 44. A preferred size of
    // 200 x 40 then gives 200 x 44, since each side takes the larger value. With adjusting off and
    // both preferred sides positive, exactly 200 x 40 is used and the label may overhang.
    if (_adjustBackgroundImage || size.width <= 0 || size.height <= 0) {
        const Size fitted(labelSize.width + 2.0f * _marginH, labelSize.height + 2.0f * _marginV);
        size = Size(std::max(fitted.width, _preferredSize.width), std::max(fitted.height, _preferredSize.height));
    }
    if (background) {
        background->setContentSize(size);
        background->setAnchorPoint(Vec2(0.5f, 0.5f));
        background->setPosition(Vec2(size.width / 2, size.height / 2));
    }
    if (label) {
        label->setAnchorPoint(_labelAnchorPoint);
        // The same point serves as the label's anchor and as a fraction of the button: (0, 0.5)
        // puts the label's left edge on the button's left edge, centred in height.
        label->setPosition(Vec2(size.width * _labelAnchorPoint.x, size.height * _labelAnchorPoint.y));
    }
    setContentSize(size);
    _layingOut = false;
}

void ControlButton::setEnabled(bool enabled) { Control::setEnabled(enabled); }

void ControlButton::setSelected(bool selected) { Control::setSelected(selected); }

void ControlButton::setHighlighted(bool highlighted) {
    Control::setHighlighted(highlighted);
    // A highlight set by code, without a touch, does not enlarge the button; the touch methods
    // therefore update _pushed before they call this.
    zoom(highlighted && _pushed);
}

void ControlButton::zoom(bool pushed) {
    if (!_zoomOnTouchDown)
        return;
    // Stops a zoom still under way, so that a quick press and release do not leave two actions
    // changing the scale at once.
    stopActionByTag(kZoomActionTag);
    auto* action = ScaleTo::create(0.05f, pushed ? _scaleRatio : 1.0f);
    action->setTag(kZoomActionTag);
    runAction(action);
}

void ControlButton::setAdjustBackgroundImage(bool adjust) {
    _adjustBackgroundImage = adjust;
    needsLayout();
}

void ControlButton::setLabelAnchorPoint(const Vec2& anchor) {
    _labelAnchorPoint = anchor;
    needsLayout();
}

void ControlButton::setPreferredSize(const Size& size) {
    _preferredSize = size;
    needsLayout();
}

void ControlButton::setMargins(int marginH, int marginV) {
    _marginH = marginH;
    _marginV = marginV;
    needsLayout();
}

std::string ControlButton::getTitleForState(State state) const {
    return lookup<std::string>(_titles, state, std::string());
}

// The state needs no label of its own: when it shows NORMAL's label, needsLayout writes this title
// into that one.
void ControlButton::setTitleForState(const std::string& title, State state) {
    _titles[state] = title;
    needsLayout();
}

Color3B ControlButton::getTitleColorForState(State state) const {
    return lookup<Color3B>(_titleColors, state, Color3B::WHITE);
}

void ControlButton::setTitleColorForState(const Color3B& color, State state) {
    _titleColors[state] = color;
    needsLayout();
}

Node* ControlButton::getTitleLabelForState(State state) const { return lookup<Node*>(_titleLabels, state, nullptr); }

// Null removes the state's entry, after which the state falls back to NORMAL's label. Setting the
// label already stored does nothing.
void ControlButton::setTitleLabelForState(Node* label, State state) {
    auto it = _titleLabels.find(state);
    if (it != _titleLabels.end() && it->second == label)
        return;
    if (label) {
        // The new label is retained before the old one is let go. Its z-order of 1 puts it above
        // the backgrounds, which are added at 0.
        label->retain();
        if (label->getParent() != this)
            addChild(label, 1);
    }
    if (it != _titleLabels.end()) {
        Node* old = it->second;
        _titleLabels.erase(it);
        // The entry is already erased, so a match here means another state still uses the old
        // label and it must stay a child.
        bool shared = false;
        for (auto& entry : _titleLabels)
            shared = shared || entry.second == old;
        if (!shared && old != label)
            removeChild(old, true);
        // Gives back the map's retain last, which has kept the old label alive through the
        // removal.
        old->release();
    }
    if (label)
        _titleLabels[state] = label;
    // Also needed to point _titleLabel at a current node, since it may still hold the label just
    // removed.
    needsLayout();
}

void ControlButton::setTitleLabel(Node* label) { setTitleLabelForState(label, getState()); }

std::string ControlButton::getTitleTTFForState(State state) const {
    auto* label = dynamic_cast<Label*>(getTitleLabelForState(state));
    return label ? label->getSystemFontName() : std::string();
}

// Makes a new label instead of changing the one found, which may be NORMAL's through the fallback.
// The size carries over: a 24 point NORMAL label gives a 24 point label here, and 12 is used when
// no size is known.
void ControlButton::setTitleTTFForState(const std::string& fontName, State state) {
    const float size = getTitleTTFSizeForState(state);
    setTitleLabelForState(Label::createWithSystemFont(getTitleForState(state), fontName, size > 0 ? size : 12), state);
}

float ControlButton::getTitleTTFSizeForState(State state) const {
    auto* label = dynamic_cast<Label*>(getTitleLabelForState(state));
    return label ? label->getSystemFontSize() : 0.0f;
}

// Changes the found label in place. When the state has none of its own, that is NORMAL's label,
// and the size changes for the states sharing it.
void ControlButton::setTitleTTFSizeForState(float size, State state) {
    if (auto* label = dynamic_cast<Label*>(getTitleLabelForState(state))) {
        label->setSystemFontSize(size);
        needsLayout();
    }
}

std::string ControlButton::getTitleBMFontForState(State state) const {
    auto* label = dynamic_cast<Label*>(getTitleLabelForState(state));
    return label ? label->getBMFontFilePath() : std::string();
}

void ControlButton::setTitleBMFontForState(const std::string& fntFile, State state) {
    // A font that cannot be read leaves the state's label as it was.
    if (Label* label = Label::createWithBMFont(fntFile, getTitleForState(state)))
        setTitleLabelForState(label, state);
}

ui::Scale9Sprite* ControlButton::getBackgroundSpriteForState(State state) const {
    return lookup<ui::Scale9Sprite*>(_backgrounds, state, nullptr);
}

// Follows the same steps as setTitleLabelForState: retain and add the new sprite, drop the old one
// unless another state uses it, then lay out.
void ControlButton::setBackgroundSpriteForState(ui::Scale9Sprite* sprite, State state) {
    auto it = _backgrounds.find(state);
    if (it != _backgrounds.end() && it->second == sprite)
        return;
    if (sprite) {
        sprite->retain();
        if (sprite->getParent() != this)
            addChild(sprite, 0);
    }
    if (it != _backgrounds.end()) {
        ui::Scale9Sprite* old = it->second;
        _backgrounds.erase(it);
        bool shared = false;
        for (auto& entry : _backgrounds)
            shared = shared || entry.second == old;
        if (!shared && old != sprite)
            removeChild(old, true);
        old->release();
    }
    if (sprite)
        _backgrounds[state] = sprite;
    needsLayout();
}

void ControlButton::setBackgroundSprite(ui::Scale9Sprite* sprite) { setBackgroundSpriteForState(sprite, getState()); }

// A null frame, or one that yields no sprite, leaves the state's background unchanged.
void ControlButton::setBackgroundSpriteFrameForState(SpriteFrame* frame, State state) {
    if (!frame)
        return;
    // The frame's image in nine slices, at the frame's original size.
    ui::Scale9Sprite* sprite = ui::Scale9Sprite::createWithSpriteFrame(frame);
    if (!sprite)
        return;
    setBackgroundSpriteForState(sprite, state);
}

bool ControlButton::onTouchBegan(Touch* touch, Event*) {
    if (!acceptsTouch(touch))
        return false;
    // Set before the highlight, which zooms only while _pushed is true.
    _pushed = true;
    setHighlighted(true);
    sendActionsForControlEvents(EventType::TOUCH_DOWN);
    return true;
}

void ControlButton::onTouchMoved(Touch* touch, Event*) {
    // A button disabled or selected during the press loses its highlight and sends no drag events.
    if (!_enabled || !_pushed || _selected) {
        if (_highlighted)
            setHighlighted(false);
        return;
    }
    // _highlighted remembers whether the last move was inside. A finger sliding out sends
    // DRAG_EXIT once and then DRAG_OUTSIDE; coming back, it sends DRAG_ENTER once and then
    // DRAG_INSIDE.
    const bool inside = isTouchInside(touch);
    if (inside && !_highlighted) {
        setHighlighted(true);
        sendActionsForControlEvents(EventType::DRAG_ENTER);
    } else if (inside) {
        sendActionsForControlEvents(EventType::DRAG_INSIDE);
    } else if (_highlighted) {
        setHighlighted(false);
        sendActionsForControlEvents(EventType::DRAG_EXIT);
    } else {
        sendActionsForControlEvents(EventType::DRAG_OUTSIDE);
    }
}

void ControlButton::onTouchEnded(Touch* touch, Event*) {
    // Cleared before the highlight, so that the zoom runs back to 1.0.
    _pushed = false;
    setHighlighted(false);
    sendActionsForControlEvents(isTouchInside(touch) ? EventType::TOUCH_UP_INSIDE : EventType::TOUCH_UP_OUTSIDE);
}

void ControlButton::onTouchCancelled(Touch*, Event*) {
    _pushed = false;
    setHighlighted(false);
    sendActionsForControlEvents(EventType::TOUCH_CANCEL);
}

} // namespace extension
} // namespace engine
