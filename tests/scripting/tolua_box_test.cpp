// Object boxes: one per object per class tree, retyping, peers, ownership.
#include "tolua_fixture.h"

namespace tolua_test {
namespace {

TEST_F(ToluaTest, OneBoxPerObjectRetypedOnlyToMoreDerived) {
    Sprite* sprite = new Sprite();
    tolua_pushusertype(L, sprite, "t.Node");
    tolua_pushusertype(L, sprite, "t.Sprite");
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    tolua_pushusertype(L, sprite, "t.Base");
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    EXPECT_STREQ(tolua_typename(L, -1), "t.Sprite"); // pushing as a base keeps the derived class
    lua_settop(L, 0);

    // A cast to an unrelated class of the same tree retypes the box.
    Node* node = new Node();
    setGlobal("n", node, "t.Node");
    EXPECT_EQ(eval("tolua.type(tolua.cast(n, 't.Base'))"), "t.Node");
    EXPECT_EQ(eval("tolua.type(tolua.cast(n, 't.Sprite'))"), "t.Sprite");
    EXPECT_EQ(eval("tolua.type(n)"), "t.Sprite");
    EXPECT_EQ(eval("n:what()"), "sprite");
    node->release();
    sprite->release();
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ToluaTest, SeparateClassTreesGiveSeparateBoxes) {
    Other* other = new Other();
    tolua_pushusertype(L, other, "t.Other");
    tolua_pushusertype(L, other, "t.Base");
    EXPECT_FALSE(lua_rawequal(L, -1, -2));
    EXPECT_EQ(tolua_tousertype(L, -1, nullptr), tolua_tousertype(L, -2, nullptr));
    lua_settop(L, 0);
    other->release();
}

TEST_F(ToluaTest, NullPointerAndUnknownTypePushNil) {
    tolua_pushusertype(L, nullptr, "t.Node");
    EXPECT_TRUE(lua_isnil(L, -1));
    int local = 0;
    tolua_pushusertype(L, &local, "t.NoSuchClass");
    EXPECT_TRUE(lua_isnil(L, -1));
    tolua_pushusertype_rooted(L, &local, "t.NoSuchClass");
    EXPECT_TRUE(lua_isnil(L, -1));
    EXPECT_EQ(lua_gettop(L), 3);
    lua_settop(L, 0);
}

TEST_F(ToluaTest, PeerLivesAsLongAsItsBox) {
    Node* node = new Node();
    tolua_pushusertype(L, node, "t.Node"); // not rooted: only scripts keep the box
    lua_setglobal(L, "n");
    EXPECT_EQ(run("n.extra = 'kept'"), "");
    lua_gc(L, LUA_GCCOLLECT, 0);
    tolua_pushusertype(L, node, "t.Node");
    lua_setglobal(L, "again");
    EXPECT_EQ(eval("again.extra"), "kept");
    EXPECT_EQ(eval("rawequal(n, again)"), "true");

    // Once nobody holds the box it is collected with its peer; a new box has none.
    EXPECT_EQ(run("n = nil; again = nil"), "");
    lua_gc(L, LUA_GCCOLLECT, 0);
    tolua_pushusertype(L, node, "t.Node");
    lua_setglobal(L, "fresh");
    EXPECT_EQ(eval("fresh.extra"), "nil");
    EXPECT_EQ(run("fresh = nil"), "");
    node->release();
}

TEST_F(ToluaTest, PeerHonoursItsOwnMetatable) {
    Node* node = new Node();
    setGlobal("n", node);
    EXPECT_EQ(run("tolua.setpeer(n, setmetatable({}, {__index = function(_, k) "
                  "if k == 'anything' then return 'from peer' end end}))"),
              "");
    EXPECT_EQ(eval("n.anything"), "from peer");
    EXPECT_EQ(eval("n:getTag()"), "0"); // the peer has nothing: the class answers
    node->release();
}

// A box's environment is its peer, however it was given: debug.setfenv and
// tolua.setpeer set the same thing, and reads, writes, tolua.getpeer and
// debug.getfenv all see it.
TEST_F(ToluaTest, PeerGivenAsEnvironmentIsThePeer) {
    Node* node = new Node();
    setGlobal("n", node);
    EXPECT_EQ(run("assert(rawequal(debug.setfenv(n, {x = 'from-env'}), n))"), "");
    EXPECT_EQ(eval("n.x"), "from-env");
    EXPECT_EQ(eval("tolua.getpeer(n).x"), "from-env");
    EXPECT_EQ(eval("n:getTag()"), "0"); // the class still answers what the peer lacks

    EXPECT_EQ(run("env = {} debug.setfenv(n, env) n.y = 'written'"), "");
    EXPECT_EQ(eval("n.y"), "written");
    EXPECT_EQ(eval("rawget(env, 'y')"), "written");
    EXPECT_EQ(eval("n.x"), "nil") << "the former peer is gone";
    EXPECT_EQ(eval("rawequal(tolua.getpeer(n), env)"), "true");

    EXPECT_EQ(run("peer = {z = 'set as peer'} tolua.setpeer(n, peer)"), "");
    EXPECT_EQ(eval("rawequal(debug.getfenv(n), peer)"), "true");
    EXPECT_EQ(eval("n.z"), "set as peer");

    // Given back the registry (what a box without a peer has), it has none.
    EXPECT_EQ(run("debug.setfenv(n, debug.getregistry())"), "");
    EXPECT_EQ(eval("n.z"), "nil");
    EXPECT_EQ(eval("tolua.getpeer(n)"), "nil");
    EXPECT_EQ(run("n.w = 1"), "");
    EXPECT_EQ(eval("n.w"), "1");
    EXPECT_EQ(run("tolua.setpeer(n, nil)"), "");
    EXPECT_EQ(eval("n.w"), "nil");

    // Other values keep the library's own behaviour and messages.
    EXPECT_EQ(eval("select(2, pcall(debug.setfenv, n, 1))"),
              "bad argument #2 to '?' (table expected, got number)"); // as the library's own says it
    EXPECT_EQ(eval("(function() local f = function() return x end debug.setfenv(f, {x = 3}) return f() end)()"), "3");
    node->release();
}

TEST_F(ToluaTest, CollectorRunsExactlyOnceForOwnedObject) {
    EXPECT_EQ(run("local o = t.Owned:new(); o.value = 1"), "");
    lua_gc(L, LUA_GCCOLLECT, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(Owned::collected, 1);

    // An unowned box is collected without any call.
    Owned unowned;
    tolua_pushusertype(L, &unowned, "t.Owned");
    lua_pop(L, 1);
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(Owned::collected, 1);

    // Released ownership: no collector either.
    Owned* released = new Owned();
    tolua_pushusertype(L, released, "t.Owned");
    EXPECT_EQ(tolua_register_gc(L, -1), 1);
    EXPECT_EQ(tolua_register_gc(L, -1), 0);
    lua_setglobal(L, "r");
    EXPECT_EQ(eval("tolua.releaseownership(r)"), "true");
    EXPECT_EQ(run("r = nil"), "");
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(Owned::collected, 1);
    delete released;
}

TEST_F(ToluaTest, OwnedObjectPushedLaterAsBaseUsesDerivedCollector) {
    // Owned as the derived class, pushed again as the base: the box keeps its class.
    OwnedChild* first = new OwnedChild();
    tolua_pushusertype(L, first, "t.OwnedChild");
    EXPECT_EQ(tolua_register_gc(L, -1), 1);
    tolua_pushusertype(L, first, "t.Owned");
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    lua_settop(L, 0);

    // Owned under the base class, then retyped to the derived class.
    OwnedChild* second = new OwnedChild();
    tolua_pushusertype(L, second, "t.Owned");
    EXPECT_EQ(tolua_register_gc(L, -1), 1);
    tolua_pushusertype(L, second, "t.OwnedChild");
    lua_settop(L, 0);

    lua_gc(L, LUA_GCCOLLECT, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(OwnedChild::collected, 2);
    EXPECT_EQ(Owned::collected, 0);
}

TEST_F(ToluaTest, PeerReferringToItsBoxDoesNotKeepItAlive) {
    EXPECT_EQ(run("local o = t.Owned:new(); o.me = o; o.f = function() return o end"), "");
    lua_gc(L, LUA_GCCOLLECT, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(Owned::collected, 1);
}

TEST_F(ToluaTest, DefaultCollectorFreesOwnedObjectWithoutCollector) {
    // Under AddressSanitizer this proves the storage is released (no leak, no double free).
    EXPECT_EQ(run("local b = t.Bare:new(); assert(tolua.type(b) == 't.Bare')"), "");
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ToluaTest, OwnershipTakenUnderBaseIsNotReleasedFromDerivedBox) {
    Sprite* sprite = new Sprite();
    tolua_pushusertype(L, sprite, "t.Node");
    EXPECT_EQ(tolua_register_gc(L, -1), 1);
    lua_pop(L, 1);
    tolua_pushusertype(L, sprite, "t.Sprite"); // the box becomes a t.Sprite
    lua_setglobal(L, "s");
    EXPECT_EQ(eval("tolua.releaseownership(s)"), "false");
    // Hand it back before the box is collected: the engine owns the sprite here.
    lua_getfield(L, LUA_REGISTRYINDEX, "tolua_gc");
    lua_pushlightuserdata(L, sprite);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    sprite->release();
}

} // namespace
} // namespace tolua_test
