// The global script table `tolua`.
#include "tolua_fixture.h"

namespace tolua_test {
namespace {

TEST_F(ToluaTest, TypeAndIsKindOf) {
    Sprite* sprite = new Sprite();
    setGlobal("s", sprite);
    EXPECT_EQ(eval("tolua.type(s)"), "t.Sprite");
    EXPECT_EQ(eval("tolua.type('x')"), "string");
    // The registry entry under a type's name is its metatable and reports as a class; the table
    // scripts reach as t.Node is an ordinary table to tolua.type.
    EXPECT_EQ(eval("tolua.type(debug.getregistry()['t.Node'])"), "class t.Node");
    EXPECT_EQ(eval("tolua.type(t.Node)"), "table");
    EXPECT_EQ(eval("tolua.type()"), "[no object]");
    EXPECT_EQ(eval("tolua.type(1, s)"), "t.Sprite"); // the last argument

    EXPECT_EQ(eval("tolua.iskindof(s, 't.Node')"), "true");
    EXPECT_EQ(eval("tolua.iskindof(s, 't.Base')"), "true");
    EXPECT_EQ(eval("tolua.iskindof(s, 't.Sprite')"), "true");
    EXPECT_EQ(eval("tolua.iskindof(s, 't.Other')"), "false");
    // A class table is not an instance of its own class, yet it is accepted as an argument, unlike
    // the plain table below, which raises an error.
    EXPECT_EQ(eval("tolua.iskindof(t.Node, 't.Node')"), "false");
    EXPECT_EQ(run("tolua.iskindof({}, 't.Node')"), "Invalid argument #1 to iskindof: class or object expected.");
    EXPECT_NE(run("tolua.iskindof(s, {})").find("bad argument #2 to 'iskindof'"), std::string::npos);
    sprite->release();
}

TEST_F(ToluaTest, TakeAndReleaseOwnership) {
    // Plain objects: the script table hands ownership to and from the collector.
    Owned* owned = new Owned();
    tolua_pushusertype(L, owned, "t.Owned");
    lua_setglobal(L, "o");
    EXPECT_EQ(eval("tolua.takeownership(o)"), "true");
    // False means nothing changed: the object is already owned by the collector. The release below
    // reverses the first take, and a second release again reports false.
    EXPECT_EQ(eval("tolua.takeownership(o)"), "false");
    EXPECT_EQ(eval("tolua.releaseownership(o)"), "true");
    EXPECT_EQ(eval("tolua.releaseownership(o)"), "false");
    EXPECT_EQ(eval("tolua.takeownership(1)"), "false");
    EXPECT_EQ(eval("tolua.releaseownership('x')"), "false");
    // Taken once more so that the collection below has something to delete; the global `o` is then
    // cleared because it still refers to the box.
    EXPECT_EQ(eval("tolua.takeownership(o)"), "true");
    EXPECT_EQ(run("o = nil"), "");
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(Owned::collected, 1); // the collector deleted it
}

TEST_F(ToluaTest, CastAndIsNull) {
    Sprite* sprite = new Sprite();
    setGlobal("n", sprite, "t.Node");
    // g_luaType maps the sprite's class: it arrives as a t.Sprite already.
    EXPECT_EQ(eval("tolua.type(n)"), "t.Sprite");
    EXPECT_EQ(eval("tolua.cast(n, 't.NoSuchClass')"), "nil");
    EXPECT_EQ(eval("tolua.cast(nil, 't.Node')"), "nil");
    EXPECT_EQ(eval("tolua.cast(n)"), "nil");
    // A cast up the tree returns the very same userdata, not a new box.
    EXPECT_EQ(eval("rawequal(tolua.cast(n, 't.Base'), n)"), "true");
    EXPECT_EQ(eval("tolua.isnull(n)"), "false");
    EXPECT_EQ(eval("tolua.isnull({})"), "true");
    EXPECT_EQ(eval("tolua.isnull()"), "true");
    // Drops the reference from `new`, which destroys the sprite. The script variable survives with
    // an emptied box, so isnull turns true and cast gives nil.
    sprite->release();
    EXPECT_EQ(eval("tolua.isnull(n)"), "true");
    EXPECT_EQ(eval("tolua.cast(n, 't.Node')"), "nil");
}

TEST_F(ToluaTest, PeersThroughTheScriptTable) {
    Node* node = new Node();
    setGlobal("n", node);
    EXPECT_EQ(run("tolua.setpeer(n, {x = 1})"), "");
    EXPECT_EQ(eval("n.x"), "1");
    EXPECT_EQ(eval("tolua.getpeer(n).x"), "1");
    // A nil peer detaches the table, so the field stored in it disappears from the object as well.
    EXPECT_EQ(run("tolua.setpeer(n, nil)"), "");
    EXPECT_EQ(eval("tolua.getpeer(n)"), "nil");
    EXPECT_EQ(eval("n.x"), "nil");
    // getpeer answers nil for a value that is not userdata, while setpeer raises an error for one.
    EXPECT_EQ(eval("tolua.getpeer(1)"), "nil");
    EXPECT_EQ(run("tolua.setpeer({}, {})"), "Invalid argument #1 to setpeer: userdata expected.");
    EXPECT_EQ(run("tolua.setpeer(n, 5)"), "Invalid argument #2 to setpeer: table expected.");
    node->release();
}

TEST_F(ToluaTest, InheritMakesATableStandForTheObject) {
    Node* node = new Node();
    setGlobal("n", node, "t.Node");
    // Two links are made: __index lets lookups on the table fall through to the object, and
    // inherit stores the object in the table under '.c_instance', where the self check finds it.
    EXPECT_EQ(run("lua_obj = setmetatable({}, {__index = n}); tolua.inherit(lua_obj, n)"), "");
    EXPECT_EQ(eval("rawequal(rawget(lua_obj, '.c_instance'), n)"), "true");
    EXPECT_EQ(eval("tolua.iskindof(lua_obj, 't.Base')"), "true");
    // setTag(4) runs with the table as self, writes 4 to the node's tag and returns self, so the
    // `and` goes on to read 4 back through the node.
    EXPECT_EQ(eval("lua_obj:setTag(4) ~= nil and n:getTag()"), "4"); // a method gets the table as self
    EXPECT_NE(run("tolua.inherit(5, n)"), "");                       // no crash on a non-table
    node->release();
}

TEST_F(ToluaTest, GetCFunctionArgumentErrors) {
    EXPECT_EQ(run("tolua.getcfunction(t.Node, {})"), "Invalid argument #2 to getcfunction: string expected.");
    EXPECT_EQ(run("tolua.getcfunction(1, 'x')"), "Invalid argument #1 to getcfunction: class or object expected.");
    // A lookup that yields nothing returns no values at all, not nil, which is why the count is
    // taken with select.
    EXPECT_EQ(eval("select('#', tolua.getcfunction(t.Node, 'getTag'))"), "0");
}

TEST_F(ToluaTest, ScriptTableFunctionsInOrder) {
    // Ten fields counted here and ten names checked below together show that the table holds
    // nothing else.
    EXPECT_EQ(eval("(function() local n = 0 for _ in pairs(tolua) do n = n + 1 end return n end)()"), "10");
    for (const char* name : {"type", "takeownership", "releaseownership", "cast", "isnull", "inherit", "setpeer",
                             "getpeer", "getcfunction", "iskindof"})
        EXPECT_EQ(eval(std::string("type(tolua.") + name + ")"), "function") << name;
}

} // namespace
} // namespace tolua_test
