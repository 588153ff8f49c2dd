#pragma once

#include <functional>

#include "engine/ui/ScrollView.h"

namespace engine {
namespace ui {

// A scroll view holding an ordered list of item widgets, laid out one after
// the other (top down when vertical, left to right when horizontal) with a
// margin between them and the gravity across; the inner container grows to
// hold them all. Items are custom widgets or clones of the item model.
// Tapping an item selects it: ON_SELECTED_ITEM_START on the press,
// ON_SELECTED_ITEM_END when the press ends as a tap (not a drag).
class ListView : public ScrollView {
public:
    using Gravity = ListViewGravity;
    using EventType = ListViewEventType;
    using ccListViewCallback = std::function<void(Ref*, EventType)>;

    ListView();
    ~ListView() override;
    static ListView* create();

    void setItemModel(Widget* model);
    Widget* getItemModel() const { return _model; }
    void pushBackDefaultItem();
    void insertDefaultItem(ssize_t index);
    void pushBackCustomItem(Widget* item);
    // index == count appends; other indices outside the list do nothing.
    void insertCustomItem(Widget* item, ssize_t index);
    void removeItem(ssize_t index);
    void removeLastItem();
    void removeAllItems();
    // Null outside the list.
    Widget* getItem(ssize_t index) const;
    Vector<Widget*>& getItems() { return _items; }
    // -1 for a widget that is not an item.
    ssize_t getIndex(Widget* item) const;
    ssize_t getCurSelectedIndex() const { return _curSelectedIndex; }

    void setGravity(Gravity gravity);
    Gravity getGravity() const { return _gravity; }
    void setItemsMargin(float margin);
    float getItemsMargin() const { return _itemsMargin; }

    void setDirection(Direction direction) override;
    void doLayout() override;
    // Lays the items out now / before the next visit.
    void refreshView() { doLayout(); }
    void requestRefreshView() { _doLayoutDirty = true; }

    using ScrollView::addEventListener;
    void addEventListener(const ccListViewCallback& callback) { _listViewEventCallback = callback; }

    // Widgets added as children become items.
    using ScrollView::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

protected:
    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

    // The item that holds the widget (itself or an ancestor), or null.
    Widget* itemHolding(Widget* widget) const;
    Widget* itemAt(const Vec2& worldPoint) const;
    void selectionPressed(Widget* item);
    void selectionReleased(bool tapped);
    bool validIndex(ssize_t index, const char* operation) const;

    Widget* _model = nullptr;
    Vector<Widget*> _items;
    Gravity _gravity = Gravity::CENTER_HORIZONTAL;
    float _itemsMargin = 0.0f;
    ssize_t _curSelectedIndex = -1;
    bool _selectionPending = false;
    ccListViewCallback _listViewEventCallback;
};

} // namespace ui
} // namespace engine
