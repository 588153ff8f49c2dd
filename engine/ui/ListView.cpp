/*
 * Lines widgets up in one row or column inside the scroll view's inner container and reports which
 * one was pressed. _items holds the list order that doLayout places by, and the overrides for
 * adding and removing keep it in step with the container's children. Changes only set
 * _doLayoutDirty; the positions follow when doLayout runs. Touches arrive either on the list
 * itself or through a widget inside it, and both ways meet in selectionPressed and
 * selectionReleased.
 */
#include "engine/ui/ListView.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/RefOwnership.h"
#include "engine/events/Touch.h"

namespace engine {
namespace ui {

// The container must not arrange its children itself, or it would compete with the positions
// doLayout sets.
ListView::ListView() { _innerContainer->setLayoutType(Type::ABSOLUTE); }

ListView::~ListView() {
    if (_model)
        _model->release();
}

ListView* ListView::create() {
    auto* view = new ListView();
    view->init();
    return autoreleased(view);
}

// Accepts 0 to size - 1 and logs the rest under the caller's name. Insertion has its own check,
// because there an index equal to the size is allowed.
bool ListView::validIndex(ssize_t index, const char* operation) const {
    if (index >= 0 && index < static_cast<ssize_t>(_items.size()))
        return true;
    log("ListView::%s: no item at index %zd of %zu", operation, index, _items.size());
    return false;
}

// ---- items ----------------------------------------------------------------------

void ListView::setItemModel(Widget* model) { assignRetained(_model, model); }

void ListView::pushBackDefaultItem() {
    if (!_model) {
        log("ListView::pushBackDefaultItem: no item model");
        return;
    }
    // The list receives a clone, so the model stays out of it and can serve again.
    pushBackCustomItem(_model->clone());
}

void ListView::insertDefaultItem(ssize_t index) {
    if (!_model) {
        log("ListView::insertDefaultItem: no item model");
        return;
    }
    insertCustomItem(_model->clone(), index);
}

void ListView::pushBackCustomItem(Widget* item) { insertCustomItem(item, static_cast<ssize_t>(_items.size())); }

// Puts the item in the container first and in _items second. An index equal to the size appends; a
// null item, an index outside the range or an item that already has a parent changes nothing.
void ListView::insertCustomItem(Widget* item, ssize_t index) {
    if (!item)
        return;
    if (index < 0 || index > static_cast<ssize_t>(_items.size())) {
        log("ListView::insertCustomItem: index %zd outside 0..%zu", index, _items.size());
        return;
    }
    if (item->getParent()) {
        log("ListView::insertCustomItem: the item already has a parent");
        return;
    }
    // The base version is called on purpose: this class's addChild would append the item to
    // _items, and the insert below would then list it twice.
    ScrollView::addChild(item, item->getLocalZOrder(), item->getName());
    // The container refuses the list itself and its ancestors.
    if (item->getParent() != _innerContainer)
        return;
    _items.insert(static_cast<std::size_t>(index), item);
    _doLayoutDirty = true;
}

void ListView::addChild(Node* child, int localZOrder, int tag) {
    auto* item = dynamic_cast<Widget*>(child);
    ScrollView::addChild(child, localZOrder, tag);
    // The parent is checked after the base call, which shows whether the container took the child.
    // Children that are not widgets are added but do not become items, so doLayout passes over
    // them.
    if (item && item->getParent() == _innerContainer && !_items.contains(item))
        _items.pushBack(item);
    _doLayoutDirty = true;
}

void ListView::addChild(Node* child, int localZOrder, const std::string& name) {
    auto* item = dynamic_cast<Widget*>(child);
    ScrollView::addChild(child, localZOrder, name);
    if (item && item->getParent() == _innerContainer && !_items.contains(item))
        _items.pushBack(item);
    _doLayoutDirty = true;
}

void ListView::removeChild(Node* child, bool cleanup) {
    if (auto* item = dynamic_cast<Widget*>(child)) {
        // The index has to be found before the item is erased. The selection then keeps to its
        // item: with 3 selected, removing item 1 makes it 2, and removing item 3 itself makes it
        // -1.
        const ssize_t index = getIndex(item);
        if (index >= 0) {
            if (_curSelectedIndex == index)
                _curSelectedIndex = -1;
            else if (_curSelectedIndex > index)
                --_curSelectedIndex;
        }
        _items.eraseObject(item);
    }
    ScrollView::removeChild(child, cleanup);
    _doLayoutDirty = true;
}

void ListView::removeAllChildrenWithCleanup(bool cleanup) {
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    _items.clear();
    _curSelectedIndex = -1;
    _doLayoutDirty = true;
}

void ListView::removeItem(ssize_t index) {
    // Goes through removeChild, which also corrects the selected index.
    if (validIndex(index, "removeItem"))
        removeChild(_items.at(static_cast<std::size_t>(index)));
}

void ListView::removeLastItem() {
    if (!_items.empty())
        removeItem(static_cast<ssize_t>(_items.size()) - 1);
}

void ListView::removeAllItems() { removeAllChildren(); }

Widget* ListView::getItem(ssize_t index) const {
    // An index outside the list gives null without a log entry, so callers can probe with it.
    if (index < 0 || index >= static_cast<ssize_t>(_items.size()))
        return nullptr;
    return _items.at(static_cast<std::size_t>(index));
}

ssize_t ListView::getIndex(Widget* item) const { return item ? _items.getIndex(item) : -1; }

void ListView::setGravity(Gravity gravity) {
    _gravity = gravity;
    _doLayoutDirty = true;
}

void ListView::setItemsMargin(float margin) {
    _itemsMargin = margin;
    _doLayoutDirty = true;
}

void ListView::setDirection(Direction direction) {
    // A list runs one way only.
    if (direction != Direction::VERTICAL && direction != Direction::HORIZONTAL)
        return;
    ScrollView::setDirection(direction);
    _doLayoutDirty = true;
}

void ListView::onSizeChanged() {
    ScrollView::onSizeChanged();
    _doLayoutDirty = true;
}

// ---- layout ---------------------------------------------------------------------

void ListView::doLayout() {
    // Works in two passes, since a column is filled from the top and needs its full height first.
    // Three items 20 high with a margin of 5 need 70, and the cursor stands at 70, 45 and 20, so
    // the last item ends at 0.
    _doLayoutDirty = false;
    const bool vertical = _direction != Direction::HORIZONTAL;
    float total = 0.0f;
    for (Widget* item : _items) {
        const Size& size = item->getContentSize();
        total += vertical ? size.height * item->getScaleY() : size.width * item->getScaleX();
    }
    // The margin lies only between items, so one item or none adds nothing.
    if (_items.size() > 1)
        total += _itemsMargin * static_cast<float>(_items.size() - 1);
    const Size& inner = getInnerContainerSize();
    setInnerContainerSize(vertical ? Size(inner.width, total) : Size(total, inner.height));
    // Read back instead of using the total, so the items follow the size the container really
    // ended up with.
    const Size area = getInnerContainerSize();

    float cursor = vertical ? area.height : 0.0f;
    for (Widget* item : _items) {
        const Vec2& anchor = item->getAnchorPoint();
        const float w = item->getContentSize().width * item->getScaleX();
        const float h = item->getContentSize().height * item->getScaleY();
        float x, y;
        if (vertical) {
            y = cursor - (1.0f - anchor.y) * h;
            // Only the gravity across the list matters; one that fits the other direction centres
            // the item.
            switch (_gravity) {
                case Gravity::LEFT:
                    x = anchor.x * w;
                    break;
                case Gravity::RIGHT:
                    x = area.width - (1.0f - anchor.x) * w;
                    break;
                default:
                    x = area.width * 0.5f - w * (0.5f - anchor.x);
                    break;
            }
            cursor -= h + _itemsMargin;
        } else {
            x = cursor + anchor.x * w;
            switch (_gravity) {
                case Gravity::TOP:
                    y = area.height - (1.0f - anchor.y) * h;
                    break;
                case Gravity::BOTTOM:
                    y = anchor.y * h;
                    break;
                default:
                    y = area.height * 0.5f - h * (0.5f - anchor.y);
                    break;
            }
            cursor += w + _itemsMargin;
        }
        item->setPosition(x, y);
    }
}

// ---- selection ------------------------------------------------------------------

Widget* ListView::itemHolding(Widget* widget) const {
    // Climbs from the touched widget to the ancestor directly inside the container, so a button
    // within an item yields that item. A widget outside the container yields null.
    for (Node* node = widget; node && node != this; node = node->getParent())
        if (node->getParent() == _innerContainer)
            return dynamic_cast<Widget*>(node);
    return nullptr;
}

// Where items overlap, the first in list order wins, not the one drawn on top.
Widget* ListView::itemAt(const Vec2& worldPoint) const {
    for (Widget* item : _items)
        if (item->isVisible() && item->hitTest(worldPoint))
            return item;
    return nullptr;
}

// A press that meets no item clears the pending state but keeps the earlier selected index.
void ListView::selectionPressed(Widget* item) {
    _selectionPending = false;
    if (!item)
        return;
    _curSelectedIndex = getIndex(item);
    // Set before the callback, so the callback already sees the new selection in place.
    _selectionPending = true;
    if (_listViewEventCallback)
        _listViewEventCallback(this, EventType::ON_SELECTED_ITEM_START);
}

// Ends a press once: the flag is cleared first, so a second release reports nothing. A drag or a
// cancel clears it without an ON_SELECTED_ITEM_END.
void ListView::selectionReleased(bool tapped) {
    if (!_selectionPending)
        return;
    _selectionPending = false;
    if (tapped && _listViewEventCallback)
        _listViewEventCallback(this, EventType::ON_SELECTED_ITEM_END);
}

bool ListView::onTouchBegan(Touch* touch, Event* event) {
    const bool claimed = ScrollView::onTouchBegan(touch, event);
    // While a touch is intercepted from a widget inside the list, interceptTouchEvent handles the
    // selection; doing it here as well would report it twice.
    if (claimed && !_isInterceptTouch)
        selectionPressed(itemAt(touch->getLocation()));
    return claimed;
}

void ListView::onTouchEnded(Touch* touch, Event* event) {
    // Both states are read before the base call, because ending the touch may reset them.
    const bool intercepted = _isInterceptTouch;
    const bool dragged = isDragging();
    ScrollView::onTouchEnded(touch, event);
    if (!intercepted)
        selectionReleased(!dragged && hitTest(touch->getLocation()));
}

void ListView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    ScrollView::interceptTouchEvent(type, sender, touch);
    // Touches on the list itself go through onTouchBegan and onTouchEnded instead.
    if (!_touchEnabled || sender == this)
        return;
    // The callback may drop the last reference to the list, so this one keeps it alive until the
    // selection code has returned.
    retain();
    // The press selects the whole item around the sender. On release, it counts as a tap only if
    // the sender is still highlighted; a cancel does not count, and moves are ignored.
    if (type == TouchEventType::BEGAN)
        selectionPressed(itemHolding(sender));
    else if (type == TouchEventType::ENDED || type == TouchEventType::CANCELED)
        selectionReleased(type == TouchEventType::ENDED && sender->isHighlighted());
    release();
}

// ---- copies ---------------------------------------------------------------------

Widget* ListView::createCloneInstance() { return ListView::create(); }

void ListView::copySpecialProperties(Widget* model) {
    ScrollView::copySpecialProperties(model);
    auto* list = dynamic_cast<ListView*>(model);
    if (!list)
        return;
    // Both lists share the same model object; it is cloned only when a default item is added.
    setItemModel(list->_model);
    setGravity(list->_gravity);
    setItemsMargin(list->_itemsMargin);
}

void ListView::copyClonedWidgetChildren(Widget* model) {
    auto* list = dynamic_cast<ListView*>(model);
    if (!list)
        return;
    // Added through pushBackCustomItem so the clones enter both the container and _items, in the
    // same order. Children that are not items are not copied here.
    for (Widget* item : list->_items)
        pushBackCustomItem(item->clone());
}

} // namespace ui
} // namespace engine
