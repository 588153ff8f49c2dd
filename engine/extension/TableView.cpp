/*
 * Shows a row or column of cells in a scroll view while keeping nodes only for the visible range.
 * _positions holds the running sum of cell lengths, through which an index and a place in the
 * container are converted into each other. The table is its own scroll delegate: a change of
 * offset reaches scrollViewDidScroll(), which moves cells that left the window to _cellsFreed and
 * asks the data source for the new ones. The data source can reuse the old nodes through
 * dequeueCell(). Both cell lists own a reference to what they hold.
 */
#include "engine/extension/TableView.h"

#include <algorithm>

#include "engine/base/RefOwnership.h"
#include "engine/events/Touch.h"

namespace engine {
namespace extension {

TableViewCell* TableViewCell::create() {
    auto* cell = new TableViewCell();
    cell->init();
    cell->autorelease();
    return cell;
}

TableView* TableView::create(TableViewDataSource* dataSource, const Size& size, Node* container) {
    auto* table = new TableView();
    if (!table->initWithViewSize(size, container)) {
        delete table;
        return nullptr;
    }
    table->autorelease();
    table->setDataSource(dataSource);
    table->_updateContentSize();
    return table;
}

TableView::~TableView() {
    for (auto* cell : _cellsUsed)
        cell->release();
    for (auto* cell : _cellsFreed)
        cell->release();
    if (_dataSourceKeepAlive)
        _dataSourceKeepAlive->release();
    if (_delegateKeepAlive)
        _delegateKeepAlive->release();
}

bool TableView::initWithViewSize(const Size& size, Node* container) {
    if (!ScrollView::initWithViewSize(size, container))
        return false;
    // Named in full because TableView::setDelegate() hides it. The base reports scrolls to the
    // table, which passes them on to _tableDelegate.
    ScrollView::setDelegate(this);
    setDirection(Direction::VERTICAL);
    return true;
}

void TableView::setDataSource(TableViewDataSource* source, Ref* keepAlive) {
    assignRetained(_dataSourceKeepAlive, keepAlive);
    _dataSource = source;
}

void TableView::setDelegate(TableViewDelegate* delegate, Ref* keepAlive) {
    assignRetained(_delegateKeepAlive, keepAlive);
    _tableDelegate = delegate;
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (_fillOrder == order)
        return;
    _fillOrder = order;
    if (!_cellsUsed.empty())
        reloadData();
}

void TableView::updateCellPositions() {
    // Entry i is where cell i starts and entry i + 1 where it ends, so there is one entry more
    // than cells. Lengths 50, 30 and 20 give 0, 50, 80, 100. Negative lengths count as 0, which
    // keeps the list sorted for the search in indexFromOffset().
    _positions.assign(1, 0.0f);
    for (ssize_t i = 0; i < _cellCount; ++i) {
        const Size size = _dataSource->tableCellSizeForIndex(this, i);
        const float length = _direction == Direction::HORIZONTAL ? size.width : size.height;
        _positions.push_back(_positions.back() + std::max(0.0f, length));
    }
}

void TableView::_updateContentSize() {
    _cellCount = _dataSource ? std::max<ssize_t>(0, _dataSource->numberOfCellsInTableView(this)) : 0;
    if (_dataSource)
        updateCellPositions();
    else
        _positions.assign(1, 0.0f);
    const float total = _positions.back();
    Size size = _direction == Direction::HORIZONTAL ? Size(total, _viewSize.height) : Size(_viewSize.width, total);
    if (_container)
        _container->setContentSize(size);
    if (_direction == Direction::HORIZONTAL)
        setContentOffset(maxContainerOffset());
    else if (_fillOrder == VerticalFillOrder::TOP_DOWN)
        setContentOffset(minContainerOffset()); // show the first cell at the top
    else
        setContentOffset(maxContainerOffset());
}

Vec2 TableView::offsetFromIndex(ssize_t idx) const {
    const float start = _positions[static_cast<size_t>(idx)];
    if (_direction == Direction::HORIZONTAL)
        return Vec2(start, 0);
    if (_fillOrder == VerticalFillOrder::TOP_DOWN) {
        const float height = _container ? _container->getContentSize().height : 0;
        // y grows upwards and a cell is placed by its bottom edge, so the end of its span counts.
        // Lengths 50, 30 and 20 put the cells at y 50, 20 and 0.
        return Vec2(0, height - _positions[static_cast<size_t>(idx) + 1]);
    }
    return Vec2(0, start);
}

// The cell whose span holds the distance d along the scroll direction
// (measured from the start of the fill), clamped to the cells there are.
ssize_t TableView::indexFromOffset(Vec2 offset) const {
    float d = _direction == Direction::HORIZONTAL ? offset.x : offset.y;
    if (_direction != Direction::HORIZONTAL && _fillOrder == VerticalFillOrder::TOP_DOWN)
        d = (_container ? _container->getContentSize().height : 0) - d;
    // Finds the first start beyond d; the entry before it holds d, and a shared border belongs to
    // the later cell. With 0, 50, 80, 100, both 50 and 60 give cell 1. An empty table also yields
    // 0, so callers check _cellCount first.
    const auto it = std::upper_bound(_positions.begin(), _positions.end(), d);
    const ssize_t idx = static_cast<ssize_t>(it - _positions.begin()) - 1;
    return std::clamp<ssize_t>(idx, 0, std::max<ssize_t>(0, _cellCount - 1));
}

void TableView::setIndexForCell(ssize_t idx, TableViewCell* cell) {
    cell->setAnchorPoint(Vec2::ZERO);
    cell->setPosition(offsetFromIndex(idx));
    cell->setIdx(idx);
}

void TableView::addCellIfNecessary(TableViewCell* cell) {
    if (cell->getParent() != _container)
        _container->addChild(cell);
    if (std::find(_cellsUsed.begin(), _cellsUsed.end(), cell) == _cellsUsed.end()) {
        cell->retain();
        _cellsUsed.push_back(cell);
    }
    // setIndexForCell() has to run first, because the index recorded here is read from the cell.
    _indices.insert(cell->getIdx());
}

void TableView::moveCellOutOfSight(TableViewCell* cell) {
    if (cell == _touchedCell)
        unhighlightTouchedCell();
    if (_tableDelegate)
        _tableDelegate->tableCellWillRecycle(this, cell);
    auto it = std::find(_cellsUsed.begin(), _cellsUsed.end(), cell);
    if (it == _cellsUsed.end())
        return;
    _cellsUsed.erase(it);
    _cellsFreed.push_back(cell); // the reference moves with the cell
    // Done before reset(), while the cell still carries the index it was listed under.
    _indices.erase(cell->getIdx());
    cell->reset();
    if (cell->getParent() == _container)
        _container->removeChild(cell, true);
}

TableViewCell* TableView::dequeueCell() {
    if (_cellsFreed.empty())
        return nullptr;
    TableViewCell* cell = _cellsFreed.front();
    _cellsFreed.pop_front();
    // Passes the queue's reference to the autorelease pool: the cell lives long enough for the
    // data source to return it, and addCellIfNecessary() then retains it.
    cell->autorelease();
    return cell;
}

void TableView::enqueueCell(TableViewCell* cell) {
    if (!cell || std::find(_cellsUsed.begin(), _cellsUsed.end(), cell) != _cellsUsed.end() ||
        std::find(_cellsFreed.begin(), _cellsFreed.end(), cell) != _cellsFreed.end())
        return;
    cell->retain();
    cell->reset();
    _cellsFreed.push_back(cell);
}

TableViewCell* TableView::cellAtIndex(ssize_t idx) {
    if (!_indices.count(idx))
        return nullptr;
    for (auto* cell : _cellsUsed)
        if (cell->getIdx() == idx)
            return cell;
    return nullptr;
}

void TableView::reloadData() {
    if (_reloading)
        return; // a data-source answer asked for another reload
    _reloading = true;
    retain();
    // Takes the front each time, since moveCellOutOfSight() erases from _cellsUsed and would upset
    // a loop over it.
    while (!_cellsUsed.empty())
        moveCellOutOfSight(_cellsUsed.front());
    _indices.clear();
    _updateContentSize();
    // Called directly because notifyScroll() stays silent when the offset ends up where it was,
    // and the emptied window still needs cells.
    if (_dataSource && _cellCount > 0)
        scrollViewDidScroll(this);
    _reloading = false;
    release();
}

void TableView::updateCellAtIndex(ssize_t idx) {
    if (!_dataSource || idx < 0 || idx >= _cellCount)
        return;
    // Recycled before the data source is asked, so the old node can be dequeued for the same
    // index. Lengths are not measured again here.
    if (TableViewCell* old = cellAtIndex(idx))
        moveCellOutOfSight(old);
    TableViewCell* cell = _dataSource->tableCellAtIndex(this, idx);
    // The place stays empty and out of _indices, so the next scroll asks for it again.
    if (!cell)
        return;
    setIndexForCell(idx, cell);
    addCellIfNecessary(cell);
}

void TableView::insertCellAtIndex(ssize_t idx) {
    // The data source must already count the new cell, as _updateContentSize() asks it for the
    // total. An idx equal to the old count is accepted.
    if (!_dataSource || idx < 0 || idx > _cellCount)
        return;
    std::vector<TableViewCell*> after;
    for (auto* cell : _cellsUsed)
        if (cell->getIdx() >= idx)
            after.push_back(cell);
    _updateContentSize();
    if (idx >= _cellCount)
        return;
    _indices.clear();
    for (auto* cell : _cellsUsed) {
        const ssize_t moved = cell->getIdx() >= idx ? cell->getIdx() + 1 : cell->getIdx();
        setIndexForCell(moved, cell);
        _indices.insert(moved);
    }
    TableViewCell* cell = _dataSource->tableCellAtIndex(this, idx);
    if (cell) {
        setIndexForCell(idx, cell);
        addCellIfNecessary(cell);
    }
    scrollViewDidScroll(this);
}

void TableView::removeCellAtIndex(ssize_t idx) {
    // Checked against the old count, though the data source must already have dropped the cell.
    if (!_dataSource || idx < 0 || idx >= _cellCount)
        return;
    if (TableViewCell* cell = cellAtIndex(idx))
        moveCellOutOfSight(cell);
    _updateContentSize();
    _indices.clear();
    for (auto* cell : _cellsUsed) {
        const ssize_t moved = cell->getIdx() > idx ? cell->getIdx() - 1 : cell->getIdx();
        setIndexForCell(moved, cell);
        _indices.insert(moved);
    }
    scrollViewDidScroll(this);
}

void TableView::scrollViewDidScroll(ScrollView*) {
    retain(); // a handler may remove the view
    if (_tableDelegate)
        _tableDelegate->scrollViewDidScroll(this);
    if (_dataSource && _cellCount > 0 && _container) {
        const float scale = getZoomScale();
        const Vec2 lowCorner = getContentOffset() * (-1.0f / scale);
        const Vec2 highCorner = lowCorner + Vec2(_viewSize.width / scale, _viewSize.height / scale);
        // Cells that only touch the window's edge are not in it.
        const Vec2 edge(0.001f, 0.001f);
        ssize_t first = indexFromOffset(lowCorner + edge);
        ssize_t last = indexFromOffset(highCorner - edge);
        // With ten cells of 50 filled from the top, a view 200 high and offset -300, the low
        // corner at 300 gives cell 3 and the high corner at 500 gives cell 0, hence the swap.
        if (first > last)
            std::swap(first, last);
        // Cells that left the window go to the reuse queue; new indices get cells.
        std::vector<TableViewCell*> gone;
        for (auto* cell : _cellsUsed)
            if (cell->getIdx() < first || cell->getIdx() > last)
                gone.push_back(cell);
        // Comes before the filling loop, so the cells freed here can serve the new indices. The
        // separate list is needed because each call erases from _cellsUsed.
        for (auto* cell : gone)
            moveCellOutOfSight(cell);
        for (ssize_t i = first; i <= last && i < _cellCount; ++i)
            if (!_indices.count(i))
                updateCellAtIndex(i);
    }
    release();
}

void TableView::unhighlightTouchedCell() {
    TableViewCell* cell = _touchedCell;
    // Cleared before the call so that a handler which lands here again doesn't send a second
    // unhighlight.
    _touchedCell = nullptr;
    if (cell && _tableDelegate)
        _tableDelegate->tableCellUnhighlight(this, cell);
}

bool TableView::onTouchBegan(Touch* touch, Event* event) {
    if (!ScrollView::onTouchBegan(touch, event))
        return false;
    if (_touches.size() == 1 && _cellCount > 0) {
        const Vec2 point = _container->convertTouchToNodeSpace(touch);
        TableViewCell* cell = cellAtIndex(indexFromOffset(point));
        if (cell) {
            _touchedCell = cell;
            if (_tableDelegate)
                _tableDelegate->tableCellHighlight(this, cell);
        }
    } else if (_touchedCell) {
        // A second finger means a pinch, so the tap is given up.
        unhighlightTouchedCell();
    }
    return true;
}

void TableView::onTouchMoved(Touch* touch, Event* event) {
    ScrollView::onTouchMoved(touch, event);
    if (_touchedCell && isTouchMoved())
        unhighlightTouchedCell();
}

void TableView::onTouchEnded(Touch* touch, Event* event) {
    if (!isVisible())
        return;
    retain();
    if (TableViewCell* cell = _touchedCell) {
        unhighlightTouchedCell();
        const bool inside = getViewRect().containsPoint(touch->getLocation());
        if (inside && !isTouchMoved() && _tableDelegate)
            _tableDelegate->tableCellTouched(this, cell);
    }
    // Comes after the tap test, because the base method clears the moved flag which that test
    // reads.
    ScrollView::onTouchEnded(touch, event);
    release();
}

void TableView::onTouchCancelled(Touch* touch, Event* event) {
    ScrollView::onTouchCancelled(touch, event);
    unhighlightTouchedCell();
}

} // namespace extension
} // namespace engine
