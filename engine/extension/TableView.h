#pragma once

// A scroll view that lays out cells in one direction. It asks its data
// source for the count and each cell's size once per reloadData, keeps only
// the cells that are visible, asks cellAtIndex only for indices that become
// visible, and hands cells that leave to a reuse queue.

#include <deque>
#include <set>
#include <vector>

#include "engine/extension/ScrollView.h"

namespace engine {
namespace extension {

class TableView;

class TableViewCell : public Node {
public:
    static TableViewCell* create();
    TableViewCell() = default;
    ssize_t getIdx() const { return _idx; }
    void setIdx(ssize_t idx) { _idx = idx; }
    // Back to the state of a cell not in any table.
    void reset() { _idx = -1; }

private:
    ssize_t _idx = -1;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) {}
    virtual void tableCellHighlight(TableView* table, TableViewCell* cell) {}
    virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell) {}
    virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) {}
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual Size tableCellSizeForIndex(TableView* table, ssize_t idx) { return cellSizeForTable(table); }
    virtual Size cellSizeForTable(TableView*) { return Size::ZERO; }
    virtual TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) = 0;
    virtual ssize_t numberOfCellsInTableView(TableView* table) = 0;
};

class TableView : public ScrollView, public ScrollViewDelegate {
public:
    enum class VerticalFillOrder { TOP_DOWN = 0, BOTTOM_UP = 1 };

    static TableView* create(TableViewDataSource* dataSource, const Size& size, Node* container = nullptr);
    TableView() = default;
    ~TableView() override;

    bool initWithViewSize(const Size& size, Node* container = nullptr) override;

    // keepAlive (when given) is held as long as the object is installed.
    void setDataSource(TableViewDataSource* source, Ref* keepAlive = nullptr);
    TableViewDataSource* getDataSource() const { return _dataSource; }
    void setDelegate(TableViewDelegate* delegate, Ref* keepAlive = nullptr);
    TableViewDelegate* getDelegate() const { return _tableDelegate; }

    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return _fillOrder; }

    void reloadData();
    void updateCellAtIndex(ssize_t idx);
    void insertCellAtIndex(ssize_t idx);
    void removeCellAtIndex(ssize_t idx);
    TableViewCell* dequeueCell();
    // Puts a cell made ahead of need into the reuse queue (not one in use or queued).
    void enqueueCell(TableViewCell* cell);
    // The visible cell at idx, or null.
    TableViewCell* cellAtIndex(ssize_t idx);
    void _updateContentSize();
    ssize_t getCellCount() const { return _cellCount; }
    const std::vector<TableViewCell*>& getCellsUsed() const { return _cellsUsed; }

    void scrollViewDidScroll(ScrollView* view) override;
    void scrollViewDidZoom(ScrollView* view) override {}

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

private:
    void updateCellPositions();
    Vec2 offsetFromIndex(ssize_t idx) const;
    ssize_t indexFromOffset(Vec2 offset) const;
    void setIndexForCell(ssize_t idx, TableViewCell* cell);
    void moveCellOutOfSight(TableViewCell* cell);
    void addCellIfNecessary(TableViewCell* cell);
    void unhighlightTouchedCell();

    TableViewDataSource* _dataSource = nullptr;
    Ref* _dataSourceKeepAlive = nullptr;
    TableViewDelegate* _tableDelegate = nullptr;
    Ref* _delegateKeepAlive = nullptr;
    VerticalFillOrder _fillOrder = VerticalFillOrder::BOTTOM_UP;
    ssize_t _cellCount = 0;
    std::vector<float> _positions;          // start of each cell along the scroll direction, then the end
    std::vector<TableViewCell*> _cellsUsed; // retained
    std::deque<TableViewCell*> _cellsFreed; // retained
    std::set<ssize_t> _indices;
    TableViewCell* _touchedCell = nullptr; // weak: one of _cellsUsed
    bool _reloading = false;
};

} // namespace extension
} // namespace engine
