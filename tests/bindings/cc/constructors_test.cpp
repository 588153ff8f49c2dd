// Constructors taking several objects, point lists or counts: composite and
// path actions, menus and their items, the layer multiplex, the menu
// alignments and reverse of the camera and grid actions.
#include "tests/bindings/manual_fixture.h"

namespace manual_test {
namespace {

using ManualConstructors = ManualTest;

// The durations tell the forms apart: two one-second moves add up to 2 in a sequence and overlap
// to 1 in a spawn. A sequence that stopped at the nil or the number would not reach 2, so those
// rows show that what follows the gap is still taken.
TEST_F(ManualConstructors, CompositesTakeArgumentsOrATableAndSkipNils) {
    // run hands back the script's error text, so an empty string means success. The names are
    // script globals because the chunks run later must still see a, b and node.
    ASSERT_EQ("", run(R"(
        a = cc.MoveBy:create(1, {x = 10, y = 0})
        b = cc.MoveBy:create(1, {x = 0, y = 20})
        node = cc.Node:create()
        scene:addChild(node)
    )"));
    // The duration is kept as text because eval returns its result as a string.
    struct Case {
        const char* name;
        const char* code;
        const char* kind;
        const char* duration;
    };
    const Case cases[] = {
        {"sequence of arguments", "cc.Sequence:create(a, b)", "cc.Sequence", "2"},
        {"sequence of a table", "cc.Sequence:create({a, b})", "cc.Sequence", "2"},
        {"sequence skipping a nil", "cc.Sequence:create(a, nil, b)", "cc.Sequence", "2"},
        {"sequence skipping a number", "cc.Sequence:create(a, 5, b)", "cc.Sequence", "2"},
        {"spawn skipping a nil", "cc.Spawn:create(a, nil, b)", "cc.Spawn", "1"},
        {"spawn of a table", "cc.Spawn:create({a, b})", "cc.Spawn", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ASSERT ends the whole test here: if create failed, the two checks below would read the
        // action left by the previous row.
        ASSERT_EQ("", run(std::string("action = ") + c.code));
        EXPECT_EQ(c.kind, eval("tolua.type(action)"));
        EXPECT_EQ(c.duration, eval("action:getDuration()"));
    }
    // Both moves reach the node whichever form built the sequence.
    ASSERT_EQ("", run("node:runAction(cc.Sequence:create({a:clone(), nil, b:clone()}))"));
    // Five half-second ticks make 2.5 s, past the 2 s the sequence lasts. Even if the first tick
    // does no more than start the action, the other four still cover 2.0 s.
    for (int i = 0; i < 5; ++i)
        tick(0.5f);
    // getPosition returns two values and has to stay the last argument, since Lua cuts a call in
    // any other place down to one value. Here a supplies x = 10 and b supplies y = 20.
    EXPECT_EQ("10 20", eval("string.format('%g %g', node:getPosition())"));
    // One nil is enough for the whole list, as Lua fills the remaining targets with nil. Clearing
    // the globals drops the script's references before the fixture goes down.
    run("a, b, node, action = nil");
}

// Skipping covers nils and plain numbers, but an engine object of the wrong class stops the call
// with an error. The number in the message counts from 1 without the class before the colon, and
// for a table it is the place in the table, so both (a, n) and ({a, n}) report 2.
TEST_F(ManualConstructors, ObjectsOfTheWrongClassAreRefused) {
    // Each of the three is valid for some constructors and wrong for others. In the menu row item
    // is accepted in first place, so the error has to come from a in the second.
    ASSERT_EQ("",
              run("a = cc.MoveBy:create(1, {x = 1, y = 0}); n = cc.Node:create(); item = cc.MenuItemFont:create('x')"));
    struct Case {
        const char* code;
        const char* message;
    };
    // The last row passes the director and gets the error text of the binding function, with its
    // trailing space and newline, in place of the numbered message.
    const Case cases[] = {
        {"cc.Sequence:create(a, n)", "cc.Sequence:create: argument 2 is not a cc.FiniteTimeAction"},
        {"cc.Spawn:create({a, n})", "cc.Spawn:create: argument 2 is not a cc.FiniteTimeAction"},
        {"cc.Menu:create(item, a)", "cc.Menu:create: argument 2 is not a cc.MenuItem"},
        {"cc.MenuItemToggle:create(n)", "cc.MenuItemToggle:create: argument 1 is not a cc.MenuItem"},
        {"cc.MenuItemLabel:create(a)", "cc.MenuItemLabel:create: argument 1 is not a cc.Node"},
        {"cc.MenuItemSprite:create(n, a)", "cc.MenuItemSprite:create: argument 2 is not a cc.Node"},
        {"cc.LayerMultiplex:create(n)", "cc.LayerMultiplex:create: argument 1 is not a cc.Layer"},
        {"cc.LayerMultiplex:create(cc.Director:getInstance())", "error in tolua_engine_LayerMultiplex_create \n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.message, run(c.code)) << c.code;
    run("a, n, item = nil");
}

// The first three points are used, two controls and then the end, and a fourth is ignored. With
// fewer than three points the call raises no error and returns no value at all.
TEST_F(ManualConstructors, BezierTakesControlPointsThenTheEnd) {
    ASSERT_EQ("", run(R"(
        node = cc.Node:create()
        scene:addChild(node)
        node:runAction(cc.BezierTo:create(1, {{x = 0, y = 100}, {x = 100, y = 100}, {x = 100, y = 0}, {x = 9, y = 9}}))
        two = select('#', cc.BezierBy:create(1, {{x = 0, y = 0}, {x = 1, y = 1}}))
    )"));
    // select('#', ...) counts returned values, so 0 means nothing came back; a returned nil would
    // have counted as 1.
    EXPECT_EQ("0", eval("two"));
    // The tick of zero starts the action without using up time, so the next tick of 0.5 lands
    // exactly halfway.
    tick(0.0f);
    tick(0.5f);
    // Halfway along the cubic (0,0) (0,100) (100,100) (100,0): x 50, y 75.
    EXPECT_EQ("50 75", eval("string.format('%g %g', node:getPosition())"));
    // The total of 1.1 s passes the one-second duration, and the node must stop at the end point.
    // It would stand at 9 9 if the fourth point had been taken as the end.
    tick(0.6f);
    EXPECT_EQ("100 0", eval("string.format('%g %g', node:getPosition())"));
    run("node, two = nil");
}

// Both kinds of spline take a duration and a point table, and the cardinal one also a tension. A
// string that is no number, given as duration or tension, makes create return nothing without
// raising an error.
TEST_F(ManualConstructors, SplinesFollowTheirPoints) {
    ASSERT_EQ("", run(R"(
        node = cc.Node:create()
        scene:addChild(node)
        points = {{x = 0, y = 0}, {x = 10, y = 0}, {x = 10, y = 10}}
        node:runAction(cc.CatmullRomTo:create(1, points))
        kinds = tolua.type(cc.CatmullRomBy:create(1, points)) .. ' ' .. tolua.type(cc.CardinalSplineBy:create(1, points, 0.5))
        bad = select('#', cc.CatmullRomTo:create('x', points)) .. select('#', cc.CardinalSplineBy:create(1, points, 'x'))
    )"));
    EXPECT_EQ("cc.CatmullRomBy cc.CardinalSplineBy", eval("kinds"));
    // The two counts are joined as text, so "00" means that each of the bad calls returned zero
    // values.
    EXPECT_EQ("00", eval("bad"));
    tick(0.0f);
    tick(0.5f);
    // Three points make two spans of half a second each, so at 0.5 s the node is exactly on the
    // middle point.
    EXPECT_EQ("10 0", eval("string.format('%g %g', node:getPosition())"));
    tick(0.6f);
    EXPECT_EQ("10 10", eval("string.format('%g %g', node:getPosition())"));
    run("node, points, kinds, bad = nil");
}

// The texts are compared whole, so trailing spaces and newlines count as part of the contract.
// Scripts that match on these messages would notice a change in any of them.
TEST_F(ManualConstructors, WrongCountsRaiseTheMessageOfEachFunction) {
    // The menu and camera are receivers for the rows that call methods. The camera's duration of 1
    // is also what its reverse has to report further down.
    ASSERT_EQ("", run("menu = cc.Menu:create(); camera = cc.OrbitCamera:create(1, 1, 0, 0, 0, 0, 0)"));
    struct Case {
        const char* code;
        const char* message;
    };
    // An empty point table gets the count message too, with 2 given and 2 expected. In
    // cc.Menu.create() the dot passes no class, and as the class is subtracted from the count,
    // zero arguments come out as -1.
    const Case cases[] = {
        {"cc.Sequence:create()", "cc.Sequence:create has wrong number of arguments: 0, was expecting 1\n"},
        {"cc.Spawn:create()", "cc.Spawn:create has wrong number of arguments: 0, was expecting 1\n"},
        {"cc.CatmullRomBy:create(1, {})", "cc.CatmullRomBy:create has wrong number of arguments: 2, was expecting 2\n"},
        {"cc.CatmullRomTo:create(1)", "cc.CatmullRomTo:create has wrong number of arguments: 1, was expecting 2\n"},
        {"cc.CardinalSplineBy:create(1, {})",
         "cc.CardinalSplineBy:create has wrong number of arguments: 2, was expecting 3\n"},
        {"cc.BezierTo:create(1)", "cc.BezierTo:create has wrong number of arguments: 1, was expecting 2\n"},
        {"cc.MenuItemImage:create('a.png')",
         "cc.MenuItemImage:create has wrong number of arguments: 1, was expecting 0\n"},
        {"cc.MenuItemLabel:create()", "cc.MenuItemLabel:create has wrong number of arguments: 0, was expecting 1\n"},
        {"cc.MenuItemFont:create()", "cc.MenuItemFont:create has wrong number of arguments: 0, was expecting 1\n"},
        {"cc.MenuItemSprite:create(1)", "cc.MenuItemSprite:create has wrong number of arguments: 1, was expecting 3\n"},
        {"cc.MenuItemToggle:create()", "cc.MenuItemToggle:create has wrong number of arguments: 0, was expecting 1\n"},
        {"cc.LayerMultiplex:create()", "cc.LayerMultiplex:create has wrong number of arguments: 0, was expecting 1\n"},
        {"cc.Menu.create()", "create wrong number of arguments: -1, was expecting 0\n"},
        {"menu:alignItemsInRows()", "'alignItemsInRows' has wrong number of arguments in "
                                    "tolua_engine_Menu_alignItemsInRows: 0, was expecting 1\n"},
        {"menu:alignItemsInColumns()", "'alignItemsInColumns' has wrong number of arguments in "
                                       "tolua_engine_Menu_alignItemsInColumns: 0, was expecting 1\n"},
        {"camera:reverse(1)", "cc.ActionCamera:reverse has wrong number of arguments: 1, was expecting 0 \n"},
        {"cc.GridAction.reverse(cc.Waves:create(1, {width = 2, height = 2}, 1, 1, true, true), 1)",
         "cc.GridAction:reverse has wrong number of arguments: 1, was expecting 0 \n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.message, run(c.code)) << c.code;
    // A node passed in place of the menu fails on the receiver before the count matters. The check
    // looks for a fragment, so the rest of that message is left open.
    EXPECT_NE(std::string::npos, run("cc.Menu.alignItemsInRows(cc.Node:create(), 1)").find("invalid 'self'"));
    // The reverse of a camera action is a new action of the same duration.
    EXPECT_EQ("true", eval("camera:reverse() ~= camera and camera:reverse():getDuration() == 1"));
    // The reverse of a grid effect runs it backwards in time: an interval action of the same length.
    EXPECT_EQ("cc.ActionInterval,2", eval("(function() local back = cc.FlipX3D:create(2):reverse()\n"
                                          "return tolua.type(back) .. ',' .. back:getDuration() end)()"));
    run("menu, camera = nil");
}

// The counts given to the align calls must add up to the number of items. With five items (3, 3)
// makes six and is refused as a whole, while (3, 2) and (2, 3) fit.
TEST_F(ManualConstructors, MenusTakeItemsAndAlignThemByCounts) {
    // Fixed 10 by 10 sizes keep the layout independent of how the font measures its text. The
    // start positions all differ, so a single moved item would show in place().
    ASSERT_EQ("", run(R"(
        items = {}
        for i = 1, 5 do
            items[i] = cc.MenuItemFont:create('item ' .. i)
            items[i]:setContentSize(10, 10)
            items[i]:setPosition(100 + i, 200 + i)
        end
        menu = cc.Menu:create(items[1], nil, items[2], items[3], items[4], items[5])
        count = #menu:getChildren()
        empty = #cc.Menu:create():getChildren()
        function place()
            local parts = {}
            for i = 1, 5 do parts[i] = string.format('%g,%g', items[i]:getPosition()) end
            return table.concat(parts, ' ')
        end
        -- Counts that do not add up to the items move nothing.
        menu:alignItemsInColumns(3, 3)
        untouched = place()
        menu:alignItemsInColumns(3, 2)
        y = {}
        for i = 1, 5 do y[i] = items[i]:getPositionY() end
        columns = (y[1] == y[2] and y[2] == y[3] and y[4] == y[5] and y[1] > y[4])
        menu:alignItemsInRows(2, 3)
        x = {}
        for i = 1, 5 do x[i] = items[i]:getPositionX() end
        rows = (x[1] == x[2] and x[3] == x[4] and x[4] == x[5] and x[1] < x[3])
    )"));
    EXPECT_EQ("5", eval("count"));
    // Unlike a sequence or a toggle, a menu may be created without arguments and is then simply
    // empty.
    EXPECT_EQ("0", eval("empty"));
    EXPECT_EQ("101,201 102,202 103,203 104,204 105,205", eval("untouched"));
    // Relations between the coordinates are compared, not the coordinates themselves. For columns
    // (3, 2), items 1 to 3 share one height and items 4 and 5 share a lower one.
    EXPECT_EQ("true", eval("columns"));
    // For rows (2, 3), items 1 and 2 share an x and items 3 to 5 share one further right.
    EXPECT_EQ("true", eval("rows"));
    run("items, menu, count, empty, place, untouched, y, x, columns, rows = nil");
}

TEST_F(ManualConstructors, MenuItemsOfEachForm) {
    ASSERT_EQ("", run(R"(
        a = cc.MenuItemFont:create('a')
        b = cc.MenuItemFont:create('b')
        toggle = cc.MenuItemToggle:create(a, nil, b)
        label = cc.MenuItemLabel:create(cc.Label:create())
        sprite2 = cc.MenuItemSprite:create(cc.Sprite:create(), cc.Sprite:create())
        sprite3 = cc.MenuItemSprite:create(cc.Sprite:create(), cc.Sprite:create(), cc.Sprite:create())
        image = cc.MenuItemImage:create()
        multiplex = cc.LayerMultiplex:create(cc.Layer:create(), nil, cc.Layer:create())
    )"));
    // Indexes start at 0 on the engine side, so 0 is the first item given, which the next check
    // confirms to be a.
    EXPECT_EQ("0", eval("toggle:getSelectedIndex()"));
    EXPECT_EQ("true", eval("toggle:getSelectedItem() == a"));
    EXPECT_EQ("cc.MenuItemLabel cc.MenuItemSprite cc.MenuItemSprite cc.MenuItemImage cc.LayerMultiplex",
              eval("tolua.type(label) .. ' ' .. tolua.type(sprite2) .. ' ' .. tolua.type(sprite3) .. ' ' .. "
                   "tolua.type(image) .. ' ' .. tolua.type(multiplex)"));
    // The third sprite is optional: leaving it out gives a nil disabled image, not a copy of
    // another one.
    EXPECT_EQ("true", eval("sprite2:getDisabledImage() == nil and sprite3:getDisabledImage() ~= nil"));
    // Two layers were passed around a nil, but the multiplex keeps just the one being shown as its
    // child.
    EXPECT_EQ("1", eval("#multiplex:getChildren()"));
    run("a, b, toggle, label, sprite2, sprite3, image, multiplex = nil");
}

} // namespace
} // namespace manual_test
