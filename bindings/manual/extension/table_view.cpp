// cc.TableView's script delegate, data source and handlers: small native
// objects that implement the engine's delegate and data-source interfaces by
// calling the script functions registered on the view, looked up at call time.

#include <cmath>

#include "bindings/manual/extension/view_script_handlers.h"
#include "engine/base/Log.h"
#include "engine/extension/TableView.h"
#include "engine/legacy/Dictionary.h"
#include "lua_engine_extension_auto.h"
#include "scripting/LuaEngine.h"
#include "scripting/LuaEventRecords.h"

namespace {

using engine::extension::ScrollView;
using engine::extension::TableView;
using engine::extension::TableViewCell;
using HandlerType = ScriptHandlerMgr::HandlerType;

// Lets script drive a table view through two stateless native objects: a delegate that reports
// events and a data source that asks for cell sizes, cells and the cell count. Both find the
// script function in the handler registry under the view at each call, so functions can be
// registered after the objects are installed. The view's user object is a dictionary that keeps
// both alive under separate keys. Creating a view installs the data source at once, while the
// delegate has to be set separately.
class LUA_TableViewDelegate : public engine::Ref, public engine::extension::TableViewDelegate {
public:
    void scrollViewDidScroll(ScrollView* view) override { viewNotice(view, HandlerType::SCROLLVIEW_SCROLL); }
    void scrollViewDidZoom(ScrollView* view) override { viewNotice(view, HandlerType::SCROLLVIEW_ZOOM); }
    void tableCellTouched(TableView* t, TableViewCell* c) override { cellNotice(t, c, HandlerType::TABLECELL_TOUCHED); }
    void tableCellHighlight(TableView* t, TableViewCell* c) override {
        cellNotice(t, c, HandlerType::TABLECELL_HIGHLIGHT);
    }
    void tableCellUnhighlight(TableView* t, TableViewCell* c) override {
        cellNotice(t, c, HandlerType::TABLECELL_UNHIGHLIGHT);
    }
    void tableCellWillRecycle(TableView* t, TableViewCell* c) override {
        cellNotice(t, c, HandlerType::TABLECELL_WILL_RECYCLE);
    }

private:
    static void viewNotice(ScrollView* view, HandlerType kind) {
        if (!view || !lua_engine_extension_viewHandler(view, kind))
            return;
        // Scroll and zoom carry no data, but the event record takes the address of a value, so a
        // local zero stands in.
        int zero = 0;
        HandlerEventData data(static_cast<engine::Ref*>(view), &zero);
        LuaEngine::getInstance()->handleEvent(kind, &data);
    }
    // A missing table, cell or handler drops the event before a record is built.
    static void cellNotice(TableView* table, TableViewCell* cell, HandlerType kind) {
        if (!table || !cell || !lua_engine_extension_viewHandler(static_cast<engine::Ref*>(table), kind))
            return;
        // Lives on this frame, like the record pointing to it, so the cell reaches the handler
        // only during the call.
        TableCellEventData cellData{cell};
        HandlerEventData data(static_cast<engine::Ref*>(table), &cellData);
        LuaEngine::getInstance()->handleEvent(kind, &data);
    }
};

// Turns each question of the table view into a script call through ask. The answer variables are
// preset, so a question without a handler yields size 0 by 0, no cell or no cells.
class LUA_TableViewDataSource : public engine::Ref, public engine::extension::TableViewDataSource {
public:
    engine::Size tableCellSizeForIndex(TableView* table, ssize_t idx) override {
        double width = 0, height = 0;
        // Results are read from the top of the stack, last one first: a handler returning 60, 200
        // gives height 60 and width 200.
        ask(table, HandlerType::TABLECELL_SIZE_FOR_INDEX, idx, 2, [&](lua_State* L, int) {
            width = tolua_tonumber(L, -1, 0); // the second result is the width
            lua_pop(L, 1);
            height = tolua_tonumber(L, -1, 0);
            lua_pop(L, 1);
        });
        return engine::Size(static_cast<float>(width), static_cast<float>(height));
    }
    // Returns null when no handler is filed or the answer is not a cell.
    TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) override {
        TableViewCell* cell = nullptr;
        ask(table, HandlerType::TABLECELL_AT_INDEX, idx, 1, [&](lua_State* L, int) {
            // Only a cell's box counts as a cell; anything else leaves the slot empty.
            TableViewCell* answer = nullptr;
            if (luaval_to_object<TableViewCell>(L, -1, "cc.TableViewCell", &answer))
                cell = answer;
            else
                engine::log("cc.TableView: cell handler answered %s, not a cc.TableViewCell", luaL_typename(L, -1));
            // Popped only after the log line above, which still reads the type of the value at the
            // top.
            lua_pop(L, 1);
        });
        return cell;
    }
    ssize_t numberOfCellsInTableView(TableView* table) override {
        ssize_t count = 0;
        // The count question has no cell index, so 0 is passed and ask does not use it for this
        // kind.
        ask(table, HandlerType::TABLEVIEW_CELL_COUNT, 0, 1, [&](lua_State* L, int) {
            const double n = tolua_tonumber(L, -1, 0);
            // Truncated toward zero; a count out of the engine's range reads as none.
            count = std::isfinite(n) && n >= 0 && n < 2147483647.0 ? static_cast<ssize_t>(n) : 0;
            lua_pop(L, 1);
        });
        return count;
    }

private:
    // Calls the handler and lets the reader take the results from the stack. The reader has to pop
    // as many values as were requested, as the ones above do. Without a handler the reader is not
    // run and the caller's preset stays.
    template <class Reader>
    static void ask(TableView* table, HandlerType kind, ssize_t idx, int results, Reader reader) {
        if (!table || !lua_engine_extension_viewHandler(static_cast<engine::Ref*>(table), kind))
            return;
        TableViewIndex index = static_cast<TableViewIndex>(idx);
        // Cell questions hand over the address of a pointer to the index, one level deeper than
        // the plain int of the count question. Pairing a kind with the wrong form would make the
        // receiver misread the memory.
        TableViewIndex* indexPointer = &index;
        int zero = 0;
        HandlerEventData data(static_cast<engine::Ref*>(table), kind == HandlerType::TABLEVIEW_CELL_COUNT
                                                                    ? HandlerEventValue(&zero)
                                                                    : HandlerEventValue(&indexPointer));
        LuaEngine::getInstance()->handleEventWithResults(kind, &data, results, reader);
    }
};

// The view's user object as the dictionary of its script delegates; a
// table view without one gets a new one.
engine::__Dictionary* delegateDictionary(TableView* view) {
    // The cast also yields null for a user object of another class, which is then replaced by the
    // new dictionary.
    auto* dictionary = dynamic_cast<engine::__Dictionary*>(view->getUserObject());
    if (!dictionary) {
        dictionary = engine::__Dictionary::create();
        view->setUserObject(dictionary);
    }
    return dictionary;
}

} // namespace

// Slot 2 holds the size and slot 3 an optional container node, so one or two arguments are
// accepted.
int lua_manual_extension_TableView_create(lua_State* L) {
    const int argc = manual_argc(L);
    if (argc != 1 && argc != 2)
        return luaL_error(L, "'create' function of TableView wrong number of arguments: %d, was expecting %d\n", argc,
                          1);
    auto* source = new LUA_TableViewDataSource();
    engine::Size size;
    luaval_to_size(L, 2, &size, "cc.TableView:create");
    // Slot 3 is read only if a second argument was given; otherwise the view gets a null
    // container.
    engine::Node* container = argc == 2 ? static_cast<engine::Node*>(tolua_tousertype(L, 3, nullptr)) : nullptr;
    TableView* view = TableView::create(source, size, container);
    if (!view) {
        // Nothing else has taken over the source on this path, so the reference from new is
        // dropped here and script gets no result.
        source->release();
        return 0;
    }
    view->setDataSource(source, source);
    // Script does not have the view yet and cannot have registered functions on it, so this load
    // normally finds no cells.
    view->reloadData();
    auto* dictionary = engine::__Dictionary::create();
    // The same key is used by setDataSource, so a later source replaces this one instead of piling
    // up.
    dictionary->setObject(source, "TableViewDataSource");
    view->setUserObject(dictionary);
    // The dictionary holds its own reference by now; released any earlier, the source would be
    // destroyed under the view.
    source->release();
    toluafix_pushusertype_ccobject(L, static_cast<int>(view->_ID), &view->_luaID, view, "cc.TableView");
    return 1;
}

int lua_manual_extension_TableView_setDataSource(lua_State* L) {
    auto* view = checkSelf<TableView>(L, 1, "cc.TableView:setDataSource");
    const int argc = manual_argc(L);
    if (argc != 0)
        return luaL_error(L, "'setDataSource' function of TableView wrong number of arguments: %d, was expecting %d\n",
                          argc, 0);
    auto* source = new LUA_TableViewDataSource();
    // Replaces only the data source entry; a delegate stored in the same dictionary stays.
    // Registered functions stay as well, since they are filed under the view.
    delegateDictionary(view)->setObject(source, "TableViewDataSource");
    view->setDataSource(source, source);
    source->release();
    return 0;
}

int lua_manual_extension_TableView_setDelegate(lua_State* L) {
    auto* view = checkSelf<TableView>(L, 1, "cc.TableView:setDelegate");
    const int argc = manual_argc(L);
    if (argc != 0)
        return luaL_error(L, "'setDelegate' function of TableView wrong number of arguments: %d, was expecting %d\n",
                          argc, 0);
    auto* delegate = new LUA_TableViewDelegate();
    // A key of its own lets the delegate live beside the data source. Storing it comes before the
    // release below, which would otherwise destroy it.
    delegateDictionary(view)->setObject(delegate, "TableViewDelegate");
    view->setDelegate(delegate, delegate);
    delegate->release();
    return 0;
}

int lua_manual_extension_TableView_registerScriptHandler(lua_State* L) {
    return lua_engine_extension_registerViewHandler<TableView>(
        L, "cc.TableView:registerScriptHandler", "%s has wrong number of arguments: %d, was expecting %d\n");
}

// Expects the event type alone and removes the handler of that kind; the delegate and data source
// stay installed.
int lua_manual_extension_TableView_unregisterScriptHandler(lua_State* L) {
    return lua_engine_extension_unregisterViewHandler<TableView>(
        L, "cc.TableView:unregisterScriptHandler", "%s has wrong number of arguments: %d, was expecting %d\n");
}
