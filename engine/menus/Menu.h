#pragma once

#include "engine/2d/Layer.h"
#include "engine/base/Value.h"
#include "engine/menus/MenuItem.h"

namespace engine {

class Event;
class EventListenerTouchOneByOne;

// A layer of menu items that tracks one touch: the item under the touch
// when it begins is selected, follows the finger, and is activated when
// the touch ends on it. Only menu items can be its children.
class Menu : public Layer {
public:
    enum class State {
        WAITING,
        TRACKING_TOUCH,
    };

    static Menu* create();
    static Menu* createWithArray(const Vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item);

    bool init() override;
    bool initWithArray(const Vector<MenuItem*>& items);

    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);
    // Counts of items per row (columns in each row), top row first.
    void alignItemsInColumnsWithArray(const ValueVector& rows);
    // Counts of items per column (rows in each column), left column first.
    void alignItemsInRowsWithArray(const ValueVector& columns);

    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    virtual bool isEnabled() const { return _enabled; }
    State getState() const { return _state; }
    MenuItem* getSelectedItem() const { return _selectedItem; }

    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;

    void onExit() override;
    std::string getDescription() const override;

    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);

protected:
    Menu() = default;
    // The topmost enabled, visible item under the touch.
    MenuItem* getItemForTouch(Touch* touch);
    bool acceptsChild(Node* child) const;

    bool _enabled = false;
    State _state = State::WAITING;
    MenuItem* _selectedItem = nullptr;
};

} // namespace engine
