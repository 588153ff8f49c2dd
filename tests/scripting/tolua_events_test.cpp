// Member lookup and assignment through the class metatable chain.
#include "tolua_fixture.h"

#include <gmock/gmock.h>

namespace tolua_test {
namespace {

TEST_F(ToluaTest, MembersFoundAlongTheChainOnObjectsAndClassTables) {
    Sprite* sprite = new Sprite();
    setGlobal("s", sprite);
    EXPECT_EQ(eval("tolua.type(s)"), "t.Sprite");
    EXPECT_EQ(run("s:setTag(5)"), "");
    EXPECT_EQ(eval("s:getTag()"), "5");
    EXPECT_EQ(eval("s:what()"), "sprite");                       // derived member shadows the base's
    EXPECT_EQ(eval("t.Sprite.getTag == t.Base.getTag"), "true"); // through classes without variables
    EXPECT_EQ(eval("t.Sprite.LIMIT"), "42");
    EXPECT_EQ(eval("t.Sprite.kind"), "node-kind"); // class-table getter, called without arguments
    EXPECT_EQ(eval("s.tag"), "5");                 // object getter
    EXPECT_EQ(run("s.tag = 11"), "");              // object setter found up the chain
    // Read from the C++ object to show that the assignment reached the native setter; the next
    // check shows that it left no script field of the same name. The "or {}" there covers a box
    // without a peer.
    EXPECT_EQ(sprite->tag, 11);
    EXPECT_EQ(eval("rawget(tolua.getpeer(s) or {}, 'tag')"), "nil");
    EXPECT_EQ(eval("s.missing"), "nil");
    EXPECT_EQ(eval("t.Sprite.missing"), "nil");
    EXPECT_EQ(eval("s[1]"), "nil");
    sprite->release();
}

// Calls tolua_class_index by hand with a box and a key, then reads the same key in the ordinary
// way; both must give the same value. The keys cover an inherited method, an overridden one, a
// variable with a getter and a name that does not exist.
TEST_F(ToluaTest, NativeIndexEventMatchesTheInstalledOne) {
    Sprite* sprite = new Sprite();
    push(sprite);
    const int box = lua_gettop(L);
    for (const char* key : {"getTag", "what", "tag", "missing"}) {
        lua_pushcfunction(L, tolua_class_index);
        lua_pushvalue(L, box);
        lua_pushstring(L, key);
        lua_call(L, 2, 1);
        lua_getfield(L, box, key); // through the metatable
        // For "missing" both results are nil, which also compare as equal.
        EXPECT_TRUE(lua_rawequal(L, -1, -2)) << key;
        lua_pop(L, 2);
    }
    lua_getfield(L, LUA_REGISTRYINDEX, "t.Node");
    EXPECT_EQ(lua_type(L, -1), LUA_TTABLE);
    lua_getfield(L, -1, "__index");
    EXPECT_EQ(lua_type(L, -1), LUA_TFUNCTION);
    // Removes the __index function, the t.Node metatable and the box pushed at the start.
    lua_pop(L, 3);
    EXPECT_EQ(lua_gettop(L), 0);
    sprite->release();
}

TEST_F(ToluaTest, LookupReachesTheRootOfADeepChain) {
    // Deeper than the steps the index event unrolls.
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    tolua_module(L, "deep", 0);
    tolua_beginmodule(L, "deep");
    std::string base;
    // Each class names the one before it as its base, and C0 has an empty base, so it is the root.
    // From C19 the lookup has to climb 19 parents to reach it.
    for (int level = 0; level < 20; ++level) {
        const std::string type = "deep.C" + std::to_string(level);
        tolua_usertype(L, type.c_str());
        tolua_cclass(L, ("C" + std::to_string(level)).c_str(), type.c_str(), base.c_str(), nullptr);
        base = type;
    }
    // The members go into C0 after the derived classes exist, so a copy taken while those were
    // registered could not contain them.
    tolua_beginmodule(L, "C0");
    tolua_constant(L, "ROOT", 1);
    tolua_variable(
        L, "rootVar",
        [](lua_State* L) {
            lua_pushliteral(L, "root getter");
            return 1;
        },
        nullptr);
    tolua_endmodule(L);
    tolua_endmodule(L);
    lua_pop(L, 1);

    // The address of a local is enough here, because the getter never looks at the object.
    int object = 0;
    tolua_pushusertype(L, &object, "deep.C19");
    lua_setglobal(L, "d");
    EXPECT_EQ(eval("d.ROOT"), "1");
    EXPECT_EQ(eval("d.rootVar"), "root getter");
    EXPECT_EQ(eval("deep.C19.ROOT"), "1");
    EXPECT_EQ(eval("deep.C19.rootVar"), "root getter");
    EXPECT_EQ(eval("d.nothing"), "nil");
    EXPECT_EQ(eval("tolua.iskindof(d, 'deep.C0')"), "true");
    // Drops the script's reference to the local before the local goes out of scope.
    EXPECT_EQ(run("d = nil"), "");
}

TEST_F(ToluaTest, ClassTableHoldsOnlyIsClass) {
    EXPECT_EQ(eval("rawget(t.Node, '.isclass')"), "true");
    // Nothing follows '.isclass' and it is also the first key, so the table has exactly one entry.
    // Members live in the class metatable instead.
    EXPECT_EQ(eval("next(t.Node, '.isclass') == nil and next(t.Node) == '.isclass'"), "true");
    EXPECT_EQ(eval("getmetatable(t.Node) == debug.getregistry()['t.Node']"), "true");
    // A root class has the common class as its parent.
    EXPECT_EQ(eval("getmetatable(debug.getregistry()['t.Base']) == debug.getregistry().tolua_commonclass"), "true");
    // The const form has the plain class as its parent, so a lookup on a const type goes on to the
    // ordinary members.
    EXPECT_EQ(eval("getmetatable(debug.getregistry()['const t.Node']) == debug.getregistry()['t.Node']"), "true");
}

TEST_F(ToluaTest, ObjectFieldsLandInThePeer) {
    Node* node = new Node();
    setGlobal("n", node);
    // A box starts without a peer; the first field written to it brings one into being.
    EXPECT_EQ(eval("tolua.getpeer(n)"), "nil");
    EXPECT_EQ(run("n.label = 'hello'; n[3] = 'three'"), "");
    EXPECT_EQ(eval("n.label"), "hello");
    EXPECT_EQ(eval("n[3]"), "three");
    EXPECT_EQ(eval("tolua.getpeer(n).label"), "hello");
    // The class metatable is untouched, so other t.Node objects do not see the field.
    EXPECT_EQ(eval("rawget(debug.getregistry()['t.Node'], 'label')"), "nil");
    node->release();
}

TEST_F(ToluaTest, ClassTableAssignmentIsSeenByDerivedObjectsAndBackedUpOnce) {
    Sprite* sprite = new Sprite();
    Base* base = new Base();
    setGlobal("s", sprite);
    setGlobal("b", base);
    // The assignment replaces the member in the class itself, so it shows on the derived object as
    // well as on the base one, even though both boxes already existed.
    EXPECT_EQ(run("t.Base.getTag = function(self) return 'script' end"), "");
    EXPECT_EQ(eval("s:getTag()"), "script");
    EXPECT_EQ(eval("b:getTag()"), "script");
    // tolua.getcfunction returns the native member that was replaced; called on b it reads the
    // untouched tag, 0.
    EXPECT_EQ(eval("tolua.getcfunction(t.Base, 'getTag')(b)"), "0");
    EXPECT_EQ(eval("tolua.getcfunction(s, 'getTag')(s)"), "0"); // found up the chain

    // A second assignment keeps the first backup.
    EXPECT_EQ(run("t.Base.getTag = function(self) return 'again' end"), "");
    EXPECT_EQ(eval("s:getTag()"), "again");
    // Had the second assignment overwritten the backup, this would call the first script function
    // and give 'script' instead of 0.
    EXPECT_EQ(eval("tolua.getcfunction(t.Base, 'getTag')(b)"), "0");

    // Assigning through a derived class stores there and backs up the inherited member.
    EXPECT_EQ(run("t.Sprite.setTag = function(self, v) return 'derived' end"), "");
    EXPECT_EQ(eval("s:setTag(1)"), "derived");
    // Only t.Sprite got the new setTag, so b still runs the native one, which returns its object
    // for chaining. getTag on t.Base is still the script version, hence 'again', and the stored 3
    // has to be read from C++.
    EXPECT_EQ(eval("b:setTag(3):getTag()"), "again");
    EXPECT_EQ(base->tag, 3);
    // The backup is kept with t.Base, the class that owned setTag, not with t.Sprite, through
    // which the assignment was made.
    EXPECT_EQ(eval("rawget(rawget(debug.getregistry()['t.Base'], '.backup'), 'setTag') ~= nil"), "true");

    // Never replaced: nothing.
    EXPECT_EQ(eval("select('#', tolua.getcfunction(t.Base, 'what'))"), "0");
    // A brand-new member has nothing to back up.
    EXPECT_EQ(run("t.Node.fresh = 1"), "");
    EXPECT_EQ(eval("s.fresh"), "1");
    // select('#') counts results, so 0 means that no value came back at all, not even a nil.
    EXPECT_EQ(eval("select('#', tolua.getcfunction(t.Node, 'fresh'))"), "0");
    sprite->release();
    base->release();
}

TEST_F(ToluaTest, ClassCallAndOperators) {
    EXPECT_THAT(run("t.Node()"), ::testing::EndsWith("Attempt to call a non-callable object."));
    // rawset writes straight into the metatable, past the class's own assignment handling. The
    // handler gets the called table first and the argument second, so 21 gives 42.
    EXPECT_EQ(run("rawset(debug.getregistry()['t.Node'], '.call', function(mt, a) return a * 2 end)"), "");
    EXPECT_EQ(eval("t.Node(21)"), "42");
    EXPECT_THAT(run("t.Sprite()"),
                ::testing::EndsWith("Attempt to call a non-callable object.")); // .call is not inherited

    Node* one = new Node();
    Node* two = new Node();
    setGlobal("a", one);
    setGlobal("b", two);
    EXPECT_EQ(eval("a == b"), "false");
    // Lua finds a value equal to itself without asking the class, so no '.eq' is needed.
    EXPECT_EQ(eval("a == a"), "true");
    // No operator handler is set on t.Node, so each expression must raise an error; the ":1:" is
    // the line of the one-line script.
    for (const char* expression : {"a + 1", "a - b", "a * 2", "a / 2", "a < b", "a <= b"})
        EXPECT_THAT(run(std::string("local x = ") + expression),
                    ::testing::EndsWith(":1: Attempt to perform operation on an invalid operand"))
            << expression;
    one->release();
    two->release();
}

// Lua asks a class to compare two boxes only when both carry the same
// comparison function: boxes of different classes never reach either class.
TEST_F(ToluaTest, ComparisonsAskTheClassOnlyWithinOneClass) {
    // Both classes get handlers that count their calls and answer true, so a result of false or an
    // unchanged count shows that Lua decided without them.
    EXPECT_EQ(run("asked = 0 for _, name in ipairs({'t.Node', 't.Other'}) do local mt = debug.getregistry()[name]"
                  " rawset(mt, '.eq', function() asked = asked + 1 return true end)"
                  " rawset(mt, '.lt', function() asked = asked + 1 return true end) end"),
              "");
    Node* one = new Node();
    Node* two = new Node();
    Other* other = new Other();
    setGlobal("a", one);
    setGlobal("b", two);
    setGlobal("o", other, "t.Other");
    EXPECT_EQ(eval("a == b"), "true");
    EXPECT_EQ(eval("a < b"), "true");
    // One call for == and one for <.
    EXPECT_EQ(eval("asked"), "2");
    EXPECT_EQ(eval("a == o"), "false");
    // For == Lua settles on false without a common handler, but < has no such answer and raises an
    // error.
    EXPECT_THAT(run("local x = a < o"), ::testing::HasSubstr("attempt to compare"));
    EXPECT_EQ(eval("asked"), "2");
    one->release();
    two->release();
    other->release();
}

TEST_F(ToluaTest, BeginModuleEntersClassMetatable) {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    tolua_beginmodule(L, "t");
    tolua_beginmodule(L, "Node");
    // What lies under the pushed metatable is the table that tolua_beginmodule entered. For a
    // class this is the metatable and not the class table, so functions added next become members
    // that derived classes inherit.
    luaL_getmetatable(L, "t.Node");
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    lua_pop(L, 1);
    tolua_function(L, "added", [](lua_State* L) {
        lua_pushliteral(L, "added later");
        return 1;
    });
    // One call for each tolua_beginmodule, the class first and then the module; the pop after them
    // removes the globals table.
    tolua_endmodule(L);
    tolua_endmodule(L);
    lua_pop(L, 1);
    EXPECT_EQ(eval("t.Sprite.added()"), "added later");
}

// Notes the addresses of three tables, registers again and compares. They stay reachable from the
// globals or the registry throughout, so an equal address means the same table and not a new one
// in its place.
TEST_F(ToluaTest, RegistrationIsIdempotent) {
    lua_getglobal(L, "tolua");
    const void* table = lua_topointer(L, -1);
    lua_pop(L, 1);
    lua_getfield(L, LUA_REGISTRYINDEX, "tolua_super");
    const void* supers = lua_topointer(L, -1);
    lua_pop(L, 1);
    luaL_getmetatable(L, "t.Node");
    const void* nodeMt = lua_topointer(L, -1);
    lua_pop(L, 1);

    tolua_open(L);
    tolua_usertype(L, "t.Node");
    EXPECT_EQ(lua_gettop(L), 0);

    lua_getglobal(L, "tolua");
    EXPECT_EQ(lua_topointer(L, -1), table);
    lua_getfield(L, LUA_REGISTRYINDEX, "tolua_super");
    EXPECT_EQ(lua_topointer(L, -1), supers);
    luaL_getmetatable(L, "t.Node");
    EXPECT_EQ(lua_topointer(L, -1), nodeMt);
    // The three tables fetched for comparison were left on the stack and go together.
    lua_pop(L, 3);
    EXPECT_EQ(eval("t.Node.getTag ~= nil"), "true"); // the class kept its parent

    // A base-less class mapped again over an existing parent keeps that parent.
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    tolua_beginmodule(L, "t");
    // An empty base would make a new class a root. Here t.Node already has t.Base as parent, and
    // losing it would make getTag disappear.
    tolua_cclass(L, "Node", "t.Node", "", nullptr);
    tolua_endmodule(L);
    lua_pop(L, 1);
    EXPECT_EQ(eval("t.Node.getTag ~= nil"), "true");
}

TEST_F(ToluaTest, SupersComputedAtRegistration) {
    // The set is keyed by the class metatable and holds type names, the class's own const form
    // among them, so a test for kinship can be one lookup instead of a walk up the parents.
    EXPECT_EQ(eval("debug.getregistry().tolua_super[debug.getregistry()['t.Sprite']]['t.Base']"), "true");
    EXPECT_EQ(eval("debug.getregistry().tolua_super[debug.getregistry()['t.Sprite']]['const t.Sprite']"), "true");
    EXPECT_EQ(eval("debug.getregistry().tolua_super[debug.getregistry()['const t.Sprite']]['const t.Base']"), "true");
    luaL_getmetatable(L, "t.Sprite");
    luaL_getmetatable(L, "t.Base");
    luaL_getmetatable(L, "t.Other");
    // From the top down the stack holds t.Other at -1, t.Base at -2 and t.Sprite at -3. The
    // derived class is a base, not the other way round; an unrelated root does not match, and a
    // class matches itself.
    EXPECT_TRUE(tolua_fast_isa(L, -3, -2, 0));
    EXPECT_FALSE(tolua_fast_isa(L, -2, -3, 0));
    EXPECT_FALSE(tolua_fast_isa(L, -3, -1, 0));
    EXPECT_TRUE(tolua_fast_isa(L, -1, -1, 0));
    lua_pop(L, 3);
}

} // namespace
} // namespace tolua_test
