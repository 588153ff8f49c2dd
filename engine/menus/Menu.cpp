/*
 * Turns single touches into selection and activation of menu items, and lays the items out around
 * the menu's origin. Initialization fills the window size, adds the items and registers a listener
 * whose callbacks lead to the touch handlers. A touch moves the state from WAITING to
 * TRACKING_TOUCH, and _selectedItem follows the finger until the touch ends, is cancelled or the
 * menu leaves the scene. The alignment methods work on the children present at the time of the
 * call, so they must be called again after items are added or resized.
 */
#include "engine/menus/Menu.h"

#include <algorithm>
#include <cstdio>

#include "engine/2d/WinSize.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"

namespace engine {

namespace {

constexpr float kDefaultPadding = 5.0f;

} // namespace

Menu* Menu::create() { return createWithArray(Vector<MenuItem*>()); }

Menu* Menu::createWithArray(const Vector<MenuItem*>& items) {
    Menu* menu = new Menu();
    // A menu that fails to initialize has not been autoreleased yet, so it is deleted directly.
    if (!menu->initWithArray(items)) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

Menu* Menu::createWithItem(MenuItem* item) {
    Vector<MenuItem*> items;
    // A null item gives an empty menu, not a failure.
    if (item)
        items.pushBack(item);
    return createWithArray(items);
}

bool Menu::init() { return initWithArray(Vector<MenuItem*>()); }

bool Menu::initWithArray(const Vector<MenuItem*>& items) {
    if (!Layer::init())
        return false;
    _enabled = true;
    Size winSize = currentWinSize();
    // Together with the position below, this puts the menu's origin at the middle of the window.
    // The alignment methods count on it, since they place items around (0, 0).
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(winSize);
    setPosition(winSize.width / 2, winSize.height / 2);

    int z = 0;
    // Rising z-orders keep the items in array order, later ones on top. Null entries are skipped
    // without using up a number.
    for (MenuItem* item : items)
        if (item)
            addChild(item, z++);

    _selectedItem = nullptr;
    _state = State::WAITING;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);

    auto* listener = EventListenerTouchOneByOne::create();
    // A touch that onTouchBegan accepts is kept from listeners further down; a refused one goes on
    // to them.
    listener->setSwallowTouches(true);
    // The callbacks hold a plain pointer to the menu and do not retain it. Registering the
    // listener with this node as its scene graph target ties the two together.
    listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    if (_eventDispatcher)
        _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

// ---- children ---------------------------------------------------------------------

bool Menu::acceptsChild(Node* child) const {
    // Null passes this test and is left to the Layer overload to handle.
    if (child && !dynamic_cast<MenuItem*>(child)) {
        log("Menu::addChild: only menu items can be added to a menu");
        return false;
    }
    return true;
}

void Menu::addChild(Node* child) {
    if (acceptsChild(child))
        Layer::addChild(child);
}

void Menu::addChild(Node* child, int localZOrder) {
    if (acceptsChild(child))
        Layer::addChild(child, localZOrder);
}

void Menu::addChild(Node* child, int localZOrder, int tag) {
    if (acceptsChild(child))
        Layer::addChild(child, localZOrder, tag);
}

void Menu::addChild(Node* child, int localZOrder, const std::string& name) {
    if (acceptsChild(child))
        Layer::addChild(child, localZOrder, name);
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Removing the tracked item ends the tracking, so later move and end events return early
    // instead of using an item that may be gone.
    if (child && child == _selectedItem) {
        _selectedItem = nullptr;
        _state = State::WAITING;
    }
    Layer::removeChild(child, cleanup);
}

void Menu::onExit() {
    // Without this reset the item would stay highlighted, and onTouchBegan would refuse new
    // touches because the state is not WAITING.
    if (_state == State::TRACKING_TOUCH) {
        if (_selectedItem) {
            _selectedItem->unselected();
            _selectedItem = nullptr;
        }
        _state = State::WAITING;
    }
    Layer::onExit();
}

std::string Menu::getDescription() const {
    char text[64];
    std::snprintf(text, sizeof(text), "<Menu | Tag = %d>", _tag);
    return text;
}

// ---- touches ----------------------------------------------------------------------

MenuItem* Menu::getItemForTouch(Touch* touch) {
    Vec2 location = touch->getLocation();
    const Vector<Node*>& children = getChildren();
    // Runs from the last child to the first, so that of two overlapping items the one on top gets
    // the touch.
    for (auto it = children.data().rbegin(); it != children.data().rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled())
            continue;
        Vec2 local = item->convertToNodeSpace(location);
        Rect box = item->rect();
        // rect() is in the parent's space but the touch is now in the item's own, where its corner
        // is (0, 0). An item with rect (80, 40, 40, 20) is tested as (0, 0, 40, 20).
        box.origin = Vec2::ZERO;
        if (box.containsPoint(local))
            return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event* event) {
    // Refusing a touch while another is tracked keeps the menu to one finger at a time.
    if (_state != State::WAITING || !_visible || !_enabled)
        return false;
    // _visible covers this node alone, so a hidden parent has to be looked for up the tree.
    for (Node* ancestor = _parent; ancestor; ancestor = ancestor->getParent())
        if (!ancestor->isVisible())
            return false;
    _selectedItem = getItemForTouch(touch);
    if (!_selectedItem)
        return false;
    _state = State::TRACKING_TOUCH;
    _selectedItem->selected();
    return true;
}

void Menu::onTouchEnded(Touch* touch, Event* event) {
    if (_state != State::TRACKING_TOUCH)
        return;
    // Hold the menu: the activation may remove it from the tree.
    retain();
    // Kept in a local because the callback may remove the item, and removeChild() then clears
    // _selectedItem.
    MenuItem* item = _selectedItem;
    if (item) {
        item->retain();
        // Goes before activate() so the normal look is back when the callback runs. The state is
        // still TRACKING_TOUCH at that point, so a new touch cannot begin in the middle of the
        // activation.
        item->unselected();
        item->activate();
        item->release();
    }
    _state = State::WAITING;
    release();
}

void Menu::onTouchCancelled(Touch* touch, Event* event) {
    if (_state != State::TRACKING_TOUCH)
        return;
    // The same ending as onTouchEnded, but the item is only unselected and its callback is not
    // run.
    retain();
    if (_selectedItem)
        _selectedItem->unselected();
    _state = State::WAITING;
    release();
}

void Menu::onTouchMoved(Touch* touch, Event* event) {
    if (_state != State::TRACKING_TOUCH)
        return;
    // Null when the finger is off the items. Tracking goes on with nothing selected, and sliding
    // onto an item, even a different one, selects it.
    MenuItem* current = getItemForTouch(touch);
    if (current == _selectedItem)
        return;
    if (_selectedItem)
        _selectedItem->unselected();
    _selectedItem = current;
    if (_selectedItem)
        _selectedItem->selected();
}

// ---- alignment ----------------------------------------------------------------------

namespace {

float scaledHeight(const Node* child) { return child->getContentSize().height * child->getScaleY(); }
float scaledWidth(const Node* child) { return child->getContentSize().width * child->getScaleX(); }

} // namespace

void Menu::alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }

void Menu::alignItemsVerticallyWithPadding(float padding) {
    // Starts at -padding because the loop adds one padding per item and there is one gap fewer
    // than items.
    float height = -padding;
    for (Node* child : _children)
        height += scaledHeight(child) + padding;
    // Stacks downwards from the top edge. Heights 40 and 20 with padding 5 total 65, so y starts
    // at 32.5 and the centres land at 12.5 and -22.5.
    float y = height / 2.0f;
    for (Node* child : _children) {
        child->setPosition(0.0f, y - scaledHeight(child) / 2.0f);
        y -= scaledHeight(child) + padding;
    }
}

void Menu::alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    float width = -padding;
    for (Node* child : _children)
        width += scaledWidth(child) + padding;
    // Runs left to right from the left edge: widths 40 and 20 with padding 5 start at -32.5 and
    // give centres at -12.5 and 22.5.
    float x = -width / 2.0f;
    for (Node* child : _children) {
        child->setPosition(x + scaledWidth(child) / 2.0f, 0.0f);
        x += scaledWidth(child) + padding;
    }
}

namespace {

// The counts as positive integers whose sum is the number of items.
bool readCounts(const ValueVector& values, std::size_t items, std::vector<int>* counts) {
    std::size_t total = 0;
    for (const Value& value : values) {
        int count = value.asInt();
        // Zero and negative counts are refused, since the callers divide by one plus the count.
        if (count <= 0)
            return false;
        counts->push_back(count);
        total += static_cast<std::size_t>(count);
    }
    // The sum must match exactly because the callers step through the children with an unchecked
    // running index. Counts of 2 and 3 fit five items only.
    return !counts->empty() && total == items;
}

} // namespace

void Menu::alignItemsInColumnsWithArray(const ValueVector& rows) {
    std::vector<int> columnsPerRow;
    if (!readCounts(rows, _children.size(), &columnsPerRow)) {
        log("Menu::alignItemsInColumns: the counts do not add up to the items");
        return;
    }
    // Row heights: the tallest item of each row.
    std::vector<float> rowHeights;
    float height = -kDefaultPadding;
    std::size_t index = 0;
    for (int columns : columnsPerRow) {
        float rowHeight = 0.0f;
        for (int c = 0; c < columns; ++c)
            rowHeight = std::max(rowHeight, _children.at(index++)->getContentSize().height);
        rowHeights.push_back(rowHeight);
        height += rowHeight + kDefaultPadding;
    }
    Size winSize = currentWinSize();
    float y = height / 2.0f;
    index = 0;
    for (std::size_t row = 0; row < columnsPerRow.size(); ++row) {
        // Splits the window into one more part than there are columns: two columns in a width of
        // 480 give steps of 160, so x is 160 and 320, or -80 and 80 from the centre.
        float w = winSize.width / (1 + columnsPerRow[row]);
        float x = w;
        for (int c = 0; c < columnsPerRow[row]; ++c) {
            Node* child = _children.at(index++);
            child->setPosition(x - winSize.width / 2.0f, y - rowHeights[row] / 2.0f);
            x += w;
        }
        y -= rowHeights[row] + kDefaultPadding;
    }
}

void Menu::alignItemsInRowsWithArray(const ValueVector& columns) {
    std::vector<int> rowsPerColumn;
    if (!readCounts(columns, _children.size(), &rowsPerColumn)) {
        log("Menu::alignItemsInRows: the counts do not add up to the items");
        return;
    }
    // Column widths: the widest item of each column.
    std::vector<float> columnWidths;
    // Columns are set apart by twice the default padding, 10 units; the start value cancels the
    // gap after the last column.
    float width = -2.0f * kDefaultPadding;
    std::size_t index = 0;
    for (int rows : rowsPerColumn) {
        float columnWidth = 0.0f;
        for (int r = 0; r < rows; ++r)
            columnWidth = std::max(columnWidth, _children.at(index++)->getContentSize().width);
        columnWidths.push_back(columnWidth);
        width += columnWidth + 2.0f * kDefaultPadding;
    }
    Size winSize = currentWinSize();
    float x = -width / 2.0f;
    index = 0;
    for (std::size_t column = 0; column < rowsPerColumn.size(); ++column) {
        float h = winSize.height / (1 + rowsPerColumn[column]);
        // Fills each column from the top: three rows in a height of 320 step by 80, giving y
        // values of 80, 0 and -80 from the centre.
        float y = winSize.height - h;
        for (int r = 0; r < rowsPerColumn[column]; ++r) {
            Node* child = _children.at(index++);
            child->setPosition(x + columnWidths[column] / 2.0f, y - winSize.height / 2.0f);
            y -= h;
        }
        x += columnWidths[column] + 2.0f * kDefaultPadding;
    }
}

} // namespace engine
