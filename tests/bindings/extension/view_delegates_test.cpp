// Scroll and table views from scripts: the hand-written delegates and data
// sources, the generated forms and texts, and views driven by injected
// touches and stepped frames.

#include "bindings/manual/extension/module.h"
#include "engine/extension/TableView.h"
#include "tests/bindings/function_list_check.h"
#include "lua_engine_extension_auto.h"
#include "tests/bindings/manual_fixture.h"
#include "scripting/tolua/type_maps.h"

namespace {

// The view under test lives in the script global "view". TearDown removes it from its parent, and
// the tests fetch the native object through the same name.
class ExtensionViews : public manual_test::ManualTest {
protected:
    void SetUp() override {
        ManualTest::SetUp();
        lua_engine_extension_openModule(L);
    }
    void TearDown() override {
        run("if view then view:removeFromParent() end; view = nil");
        ManualTest::TearDown();
    }
    // A drag from one point to another in steps, then release.
    void drag(int id, engine::Vec2 from, engine::Vec2 to, int steps) {
        using Code = engine::EventTouch::EventCode;
        // The points divide the way evenly, and the last step lands exactly on the end point.
        // steps must be at least 1; with 0 the finger would be lifted where it went down.
        engine::Touch* finger = newTouch(id, from.x, from.y);
        touch(Code::BEGAN, {finger});
        for (int i = 1; i <= steps; ++i) {
            const engine::Vec2 p = from + (to - from) * (static_cast<float>(i) / steps);
            finger->setTouchInfo(id, p.x, p.y);
            touch(Code::MOVED, {finger});
            // A frame is stepped after each move, so the view can follow the finger between moves
            // as it would in a running game.
            tick(1.0f / 60);
        }
        touch(Code::ENDED, {finger});
    }
};

// Leaves only the text of a script error: '[string "x"]:1: bad' becomes 'bad'. The unnamed
// namespace makes this helper local to these tests, so a change to its twin in the control tests
// does not reach it.
std::string withoutPosition(std::string message) {
    const std::size_t position = message.find("\"]:");
    if (message.rfind("[string \"", 0) == 0 && position != std::string::npos)
        message = message.substr(message.find(": ", position) + 2);
    return message;
}

// A table of 100 cells 40 high in a 200 x 120 view, recording every question and notice.
const char* const kHundredCells = R"(
    asked = {count = 0, size = 0, cells = {}}
    log = {}
    view = cc.TableView:create({width = 200, height = 120})
    view:setDelegate()
    view:registerScriptHandler(function(t) asked.count = asked.count + 1; return 100 end, 8)
    view:registerScriptHandler(function(t, i) asked.size = asked.size + 1; return 40, 200 end, 6)
    view:registerScriptHandler(function(t, i)
        asked.cells[#asked.cells + 1] = i
        local cell = t:dequeueCell() or cc.TableViewCell:new()
        return cell
    end, 7)
    view:registerScriptHandler(function(t, c) log[#log + 1] = 'recycle ' .. c:getIdx() end, 5)
    view:registerScriptHandler(function(t, c) log[#log + 1] = 'touched ' .. c:getIdx() end, 2)
    view:registerScriptHandler(function(t, c) log[#log + 1] = 'highlight ' .. c:getIdx() end, 3)
    view:registerScriptHandler(function(t, c) log[#log + 1] = 'unhighlight ' .. c:getIdx() end, 4)
    view:setVerticalFillOrder(0)
    view:reloadData()
    scene:addChild(view)
)";

TEST_F(ExtensionViews, ATableMakesOnlyVisibleCellsAndAsksEachSizeOncePerReload) {
    // In this script, handler 8 gives the number of cells, 6 a cell's height followed by its
    // width, and 7 the cell itself. Handlers 5, 2, 3 and 4 only write to log: recycled, touched,
    // highlighted and unhighlighted.
    ASSERT_EQ("", run(kHundredCells));
    EXPECT_EQ("1", eval("asked.count"));
    // Every size is asked for, although only three cells are made, because the content's full
    // height of 100 * 40 = 4000 depends on all of them. The counter also shows that making the
    // cells asks for no size again.
    EXPECT_EQ("100", eval("asked.size"));
    // Top-down: cells 0, 1 and 2 fill the 120-high window.
    EXPECT_EQ("0,1,2", eval("table.concat(asked.cells, ',')"));
    auto* view = global<engine::extension::TableView>("view");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getCellsUsed().size(), 3u);
    // The sum is 40 only if the cell's own height is 0: the size handler's answer spaces the cells
    // but is not written into a new cell.
    EXPECT_EQ("40", eval("view:cellAtIndex(0):getContentSize().height + 40"));
}

TEST_F(ExtensionViews, ADragRecyclesCellsLeavingTheWindowAndReusesThem) {
    ASSERT_EQ("", run(kHundredCells));
    // Forgets the cells made by the first load, so the list holds only those asked for during the
    // drag.
    ASSERT_EQ("", run("asked.cells = {}"));
    // 80 is two cell heights, so cells 0 and 1 leave the window. Cell 2 is already there, which
    // leaves 3 and 4 to be asked for.
    drag(1, {100, 20}, {100, 100}, 8); // pull the content up by 80: cells 2 to 4 show
    tick(0.1f);
    // Searched for as a part of the log and not compared whole, because the content can go on
    // moving after the release and recycle more cells.
    EXPECT_NE(eval("table.concat(log, ' | ')").find("recycle 0 | recycle 1"), std::string::npos);
    EXPECT_NE(eval("table.concat(asked.cells, ',')").find("3,4"), std::string::npos);
    auto* view = global<engine::extension::TableView>("view");
    // The offset stays inside the content after the fling settles.
    for (int i = 0; i < 120; ++i)
        tick(1.0f / 60);
    const engine::Vec2 offset = view->getContentOffset();
    EXPECT_GE(offset.y, view->minContainerOffset().y);
    EXPECT_LE(offset.y, view->maxContainerOffset().y);
    // At an offset between cell edges, a 120-high window touches at most four cells of 40: two
    // whole ones and two in part.
    EXPECT_LE(view->getCellsUsed().size(), 4u);
}

TEST_F(ExtensionViews, ATapReportsTheCellUnderItAfterHighlightingIt) {
    ASSERT_EQ("", run(kHundredCells));
    using Code = engine::EventTouch::EventCode;
    engine::Touch* tap = newTouch(1, 50, 100); // 20 below the top: cell 0
    touch(Code::BEGAN, {tap});
    touch(Code::ENDED, {tap});
    // The highlight comes on touch down. On release it is taken back first, and only then is the
    // touch reported.
    EXPECT_EQ("highlight 0 | unhighlight 0 | touched 0", eval("table.concat(log, ' | ')"));
    ASSERT_EQ("", run("log = {}"));
    // y 50 is 70 below the top of the 120-high view, which falls in cell 1.
    engine::Touch* held = newTouch(2, 50, 50); // cell 1 (40-80 from the top)
    touch(Code::BEGAN, {held});
    touch(Code::CANCELLED, {held});
    // A cancelled touch takes the highlight back but reports no touched cell.
    EXPECT_EQ("highlight 1 | unhighlight 1", eval("table.concat(log, ' | ')"));
}

TEST_F(ExtensionViews, DataSourceAnswersAreReadAsThePartSays) {
    // The window is 300 high and three cells of 60 need only 180, so all three are asked for.
    // Index 1 answers with a sprite and index 2 with nil, to show what is not accepted as a cell.
    ASSERT_EQ("", run(R"(
        view = cc.TableView:create({width = 300, height = 300})
        view:registerScriptHandler(function() return 3.9 end, 8)
        view:registerScriptHandler(function() return 60, 320 end, 6)
        view:registerScriptHandler(function(t, i) if i == 1 then return cc.Sprite:create() end
                                                  if i == 2 then return nil end
                                                  return cc.TableViewCell:new() end, 7)
        view:reloadData()
    )"));
    auto* view = global<engine::extension::TableView>("view");
    ASSERT_NE(view, nullptr);
    // The handler's answer of 3.9 is cut to 3, not rounded to 4.
    EXPECT_EQ(view->getCellCount(), 3);
    EXPECT_EQ(view->getContainer()->getContentSize().height, 180.0f); // three cells 60 high
    EXPECT_EQ(view->getCellsUsed().size(), 1u);                       // a sprite and nil make no cell
    // An answer that is not a number counts as no cells, so the reload leaves an empty table and
    // raises no error.
    ASSERT_EQ("", run("view:registerScriptHandler(function() return 'many' end, 8); view:reloadData()"));
    EXPECT_EQ(view->getCellCount(), 0);
    // With a single number the size handler gives just the height, and the total is 2 * 60 = 120.
    ASSERT_EQ("", run("view:registerScriptHandler(function() return 60 end, 6)"
                      "view:registerScriptHandler(function() return 2 end, 8); view:reloadData()"));
    EXPECT_EQ(view->getContainer()->getContentSize().height, 120.0f); // height 60, width 0
}

TEST_F(ExtensionViews, ScrollHandlersGetTheEmptyStringOrTheTableView) {
    // The handler records how many arguments it got and the first one as text. That separates a
    // call without arguments from one with an empty string, which gives "1:".
    ASSERT_EQ("", run(R"(
        got = {}
        plain = cc.ScrollView:create({width = 100, height = 100})
        plain:setDelegate()
        plain:registerScriptHandler(function(...) got[#got + 1] = select('#', ...) .. ':' .. tostring((...)) end, 0)
    )"));
    // The content is made taller than the 100-high view, so there is a distance to scroll and -50
    // lies within it.
    global<engine::extension::ScrollView>("plain")->getContainer()->setContentSize(engine::Size(100, 400));
    // Setting the same offset twice must notify once. The table then shares the list got, with ten
    // cells of 50 making 500 of content, and its handler records the type of what it receives.
    ASSERT_EQ("", run(R"(
        plain:setContentOffset({x = 0, y = -50})
        plain:setContentOffset({x = 0, y = -50})
        assert(#got == 1, 'one notice per change of offset')
        view = cc.TableView:create({width = 100, height = 100})
        view:setDelegate()
        view:registerScriptHandler(function(t) got[#got + 1] = tolua.type(t) end, 0)
        view:registerScriptHandler(function() return 10 end, 8)
        view:registerScriptHandler(function() return 50, 100 end, 6)
        view:reloadData()
        view:setContentOffset({x = 0, y = -100})
    )"));
    // The plain view's notice is the first entry. The last entry is the table's, which got the
    // view itself as its argument.
    EXPECT_EQ("1: | cc.TableView", eval("got[1] .. ' | ' .. got[#got]"));
}

TEST_F(ExtensionViews, HandlerKindsAreTheScriptTypePlusTwentyOne) {
    ASSERT_EQ("", run("view = cc.TableView:create({width = 10, height = 10})"));
    // Taken as a base, because only the change in the number of handlers matters here.
    const int before = handlerCount();
    ASSERT_EQ("", run("view:registerScriptHandler(print, 6); view:registerScriptHandler(print, 6)"));
    EXPECT_EQ(handlerCount(), before + 1); // the second freed the first
    auto* view = global<engine::extension::TableView>("view");
    using HandlerType = ScriptHandlerMgr::HandlerType;
    // Script type 6 plus 21 is kind 27, the one that asks for a cell's size.
    EXPECT_NE(ScriptHandlerMgr::getInstance()->getObjectHandler(view, HandlerType::TABLECELL_SIZE_FOR_INDEX), 0);
    // Type 9 has no use in the tables above, yet it is stored by the same sum: 9 + 21 = 30.
    ASSERT_EQ("", run("view:registerScriptHandler(print, 9)"));
    EXPECT_NE(ScriptHandlerMgr::getInstance()->getObjectHandler(view, static_cast<HandlerType>(30)), 0);
    ASSERT_EQ("", run("view:unregisterScriptHandler(6)"));
    EXPECT_EQ(ScriptHandlerMgr::getInstance()->getObjectHandler(view, HandlerType::TABLECELL_SIZE_FOR_INDEX), 0);
}

TEST_F(ExtensionViews, ReplacingTheUserObjectLeavesNoDanglingDelegate) {
    // Once the user object is replaced and garbage is collected, anything that only that slot kept
    // alive is gone. The reload and the scroll below then call into the delegate and the data
    // source, which must still be valid.
    ASSERT_EQ("", run(R"(
        view = cc.TableView:create({width = 100, height = 100})
        view:setDelegate()
        view:registerScriptHandler(function() return 5 end, 8)
        view:registerScriptHandler(function() return 30, 100 end, 6)
        scene:addChild(view)
        view:setUserObject(cc.Node:create())
        collectgarbage()
    )"));
    drain();
    ASSERT_EQ("", run("view:reloadData(); view:setContentOffset({x = 0, y = -20})"));
    auto* view = global<engine::extension::TableView>("view");
    // The count of 5 can only come from the script's handler, so the data source still answers
    // after the replacement.
    EXPECT_EQ(view->getCellCount(), 5);
}

// A row with the test's name, the script expression and the exact text expected of it.
struct ScriptCase {
    const char* name;
    const char* expression;
    const char* expected;
};

class ExtensionScriptCases : public ExtensionViews, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(ExtensionScriptCases, GiveTheirResultOrMessage) {
    // Expressions that fail give their error message as the result, so results and errors go
    // through the same comparison.
    EXPECT_EQ(withoutPosition(eval(GetParam().expression)), GetParam().expected);
}

// Calls that pass the function straight to pcall hand over the class as self, which the argument
// counts in the messages leave out. ViewSizeIsANewTable writes 99 into a returned size and still
// reads 5, so a script cannot change the view through that table.
const ScriptCase kCases[] = {
    {"TableCreateWithoutSize", "select(2, pcall(cc.TableView.create, cc.TableView))",
     "'create' function of TableView wrong number of arguments: 0, was expecting 1\n"},
    {"TableCreateWithANonTableSize",
     "(function() local v = cc.TableView:create(5); local s = v:getViewSize() return s.width .. 'x' .. s.height end)()",
     "0x0"},
    {"TableSetDataSourceCount",
     "select(2, pcall(function() cc.TableView:create({width=1,height=1}):setDataSource(1) end))",
     "'setDataSource' function of TableView wrong number of arguments: 1, was expecting 0\n"},
    {"ScrollRegisterCount", "select(2, pcall(function() cc.ScrollView:create():registerScriptHandler(print) end))",
     "cc.ScrollView:registerScriptHandler function of ScrollView has wrong number of arguments: 1, was expecting 2\n"},
    {"ScrollUnregisterCount", "select(2, pcall(function() cc.ScrollView:create():unregisterScriptHandler() end))",
     "cc.ScrollView:unregisterScriptHandler function of ScrollView  has wrong number of arguments: 0, was expecting "
     "1\n"},
    {"ScrollCreateWithANonSize", "select(2, pcall(cc.ScrollView.create, cc.ScrollView, 5))",
     "cc.ScrollView:create has wrong number of arguments: 1, was expecting 1"},
    {"SetContentOffsetWithThreeArguments",
     "select(2, pcall(function() cc.ScrollView:create():setContentOffset({x=0,y=0}, true, 1) end))",
     "cc.ScrollView:setContentOffset has wrong number of arguments: 3, was expecting 1 \n"},
    {"ViewSizeIsANewTable",
     "(function() local v = cc.ScrollView:create({width=5,height=6}); v:getViewSize().width = 99 "
     "return v:getViewSize().width end)()",
     "5"},
    {"CellCreateCount", "select(2, pcall(cc.TableViewCell.create, cc.TableViewCell, 1))",
     "cc.TableViewCell:create has wrong number of arguments: 1, was expecting 0\n "},
    {"TableViewSetDelegateIsItsOwn", "cc.TableView.setDelegate ~= cc.ScrollView.setDelegate", "true"},
    {"ParticlePoolIsAbsent", "cc.ParticlePool", "nil"},
};

// Each row runs as a test of its own with a fresh fixture, so the views made by one case do not
// reach the next.
INSTANTIATE_TEST_SUITE_P(Extension, ExtensionScriptCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The expected counts, 19 classes and 301 + 13 = 314 functions, are checked together with the list
// file. Adding or removing a binding means changing both.
TEST_F(ExtensionViews, ClassesAndTypeMapsAfterStartUp) {
    // The whole module, generated and hand-written, is registered.
    bindings_test::expectModuleMatchesList(L, VARNOKT_SOURCE_DIR "/tests/bindings/data/extension_functions.txt",
                                           {/*classes*/ 19, /*functions*/ 301 + 13, /*pending*/ 0},
                                           &lua_engine_extension_manifest());
    // The type map leads from the bare native class name to the name scripts see, with its "cc."
    // prefix.
    EXPECT_EQ(g_typeCast["ScrollView"], "cc.ScrollView");
}

} // namespace
