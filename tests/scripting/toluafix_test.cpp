// Object and function reference maps.
#include "tolua_fixture.h"

#include <cstdio>

namespace tolua_test {
namespace {

TEST_F(ToluaTest, HandlerIdsGrowByOneAndAreNeverReused) {
    EXPECT_EQ(run("f = function() return 'called' end"), "");
    lua_getglobal(L, "f");
    const int first = toluafix_ref_function(L, -1);
    const int second = toluafix_ref_function(L, 1); // the same function again: its own id
    EXPECT_GT(first, 0);
    EXPECT_EQ(second, first + 1);
    toluafix_remove_function_by_refid(L, first);
    // With ids 1 and 2 given out and 1 removed, the next must be 3: a stale id held by a caller
    // then finds nil, not some other function.
    const int third = toluafix_ref_function(L, -1);
    EXPECT_EQ(third, second + 1);
    lua_pushnumber(L, 3);
    // A value that is not a function gets 0, which is not a valid id since the first one is
    // greater than 0.
    EXPECT_EQ(toluafix_ref_function(L, -1), 0);
    EXPECT_EQ(toluafix_ref_function(L, 5), 0); // absent
    lua_settop(L, 0);

    toluafix_get_function_by_refid(L, first);
    EXPECT_TRUE(lua_isnil(L, -1));
    toluafix_get_function_by_refid(L, second);
    ASSERT_TRUE(lua_isfunction(L, -1));
    lua_call(L, 0, 1);
    EXPECT_STREQ(lua_tostring(L, -1), "called");
    toluafix_get_function_by_refid(L, 0);
    EXPECT_TRUE(lua_isnil(L, -1));
    toluafix_remove_function_by_refid(L, 12345); // nothing registered: no effect
    // Three values remain: the nil for the removed id, the string left by the call in place of its
    // function, and the nil for id 0.
    EXPECT_EQ(lua_gettop(L), 3);
    lua_settop(L, 0);
}

TEST_F(ToluaTest, EngineObjectPushedUnderMostDerivedClassAndRecorded) {
    Sprite* sprite = new Sprite();
    EXPECT_EQ(sprite->_luaID, 0);
    // 0 reports success. The declared class is t.Node, but the run-time type is found in
    // g_luaType, so the box is typed t.Sprite.
    EXPECT_EQ(toluafix_pushusertype_ccobject(L, static_cast<int>(sprite->_ID), &sprite->_luaID, sprite, "t.Node"), 0);
    EXPECT_STREQ(tolua_typename(L, -1), "t.Sprite");
    lua_pop(L, 1);
    EXPECT_EQ(sprite->_luaID, static_cast<int>(sprite->_ID));

    // Both maps are keyed by the script id: one gives the object's address, the other its class
    // name.
    lua_getfield(L, LUA_REGISTRYINDEX, "toluafix_refid_ptr_mapping");
    lua_rawgeti(L, -1, sprite->_luaID);
    EXPECT_EQ(lua_touserdata(L, -1), static_cast<void*>(sprite));
    lua_getfield(L, LUA_REGISTRYINDEX, "toluafix_refid_type_mapping");
    lua_rawgeti(L, -1, sprite->_luaID);
    EXPECT_STREQ(lua_tostring(L, -1), "t.Sprite");
    lua_settop(L, 0);

    // Unregistered run-time class: the caller's class name.
    Unmapped* unmapped = new Unmapped();
    push(unmapped, "t.Node");
    EXPECT_STREQ(tolua_typename(L, -1), "t.Node");
    lua_pop(L, 1);

    int slot = 0;
    // A null object or a null id slot gives -1 and still pushes nil, so a binding has one value to
    // return in either case.
    EXPECT_EQ(toluafix_pushusertype_ccobject(L, 1, &slot, nullptr, "t.Node"), -1);
    EXPECT_EQ(toluafix_pushusertype_ccobject(L, 1, nullptr, sprite, "t.Node"), -1);
    EXPECT_TRUE(lua_isnil(L, -1) && lua_isnil(L, -2));
    lua_settop(L, 0);
    sprite->release();
    unmapped->release();
}

TEST_F(ToluaTest, RootedBoxKeepsItsPeerWithoutScriptReferences) {
    Node* node = new Node();
    push(node);
    lua_setglobal(L, "n");
    // The note lives in the box's peer table. Clearing `n` removes the script's reference, so the
    // full collection below would lose the note if the registry did not hold the box.
    EXPECT_EQ(run("n.note = 'kept'; n = nil"), "");
    lua_gc(L, LUA_GCCOLLECT, 0);
    setGlobal("again", node);
    EXPECT_EQ(eval("again.note"), "kept");
    node->release();
}

TEST_F(ToluaTest, DestroyedEngineObjectEmptiesItsBox) {
    Node* node = new Node();
    setGlobal("n", node);
    EXPECT_EQ(run("n.note = 'gone soon'"), "");
    // Saved now because the node is destroyed by the release, while its id is still needed to look
    // into the maps.
    const int scriptId = node->_luaID;
    node->release(); // the engine reports the destruction to the removing script engine

    EXPECT_EQ(eval("tolua.isnull(n)"), "true");
    EXPECT_EQ(eval("n.note"), "nil");
    EXPECT_EQ(eval("tolua.getpeer(n)"), "nil");
    lua_getfield(L, LUA_REGISTRYINDEX, "toluafix_refid_ptr_mapping");
    lua_rawgeti(L, -1, scriptId);
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_getfield(L, LUA_REGISTRYINDEX, "toluafix_refid_type_mapping");
    lua_rawgeti(L, -1, scriptId);
    EXPECT_TRUE(lua_isnil(L, -1));
    // `next` on the root table gives nil when it is empty, so the destroyed object's box is no
    // longer held there.
    EXPECT_EQ(eval("next(debug.getregistry().tolua_value_root)"), "nil");
    lua_settop(L, 0);

    // A new object, even at the same address, gets a fresh box.
    Node* fresh = new Node();
    setGlobal("m", fresh);
    EXPECT_EQ(eval("rawequal(m, n)"), "false");
    EXPECT_EQ(eval("m.note"), "nil");
    fresh->release();
}

TEST_F(ToluaTest, RemovingUnknownObjectsDoesNothingAndWritesNothing) {
    testing::internal::CaptureStdout();
    // Id 0 is what an object carries before its first push, so destroying an object scripts have
    // not seen takes this path and must stay silent.
    EXPECT_EQ(toluafix_remove_ccobject_by_refid(L, 0), 0);
    EXPECT_EQ(toluafix_remove_ccobject_by_refid(L, 999999), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ToluaTest, InconsistentMapsAreReported) {
    Node* node = new Node();
    push(node);
    lua_pop(L, 1);
    const int scriptId = node->_luaID;
    lua_getfield(L, LUA_REGISTRYINDEX, "toluafix_refid_type_mapping");
    // Removes just the type entry and leaves the pointer entry, which makes the two maps disagree.
    lua_pushnil(L);
    lua_rawseti(L, -2, scriptId);
    lua_pop(L, 1);

    testing::internal::CaptureStdout();
    toluafix_remove_ccobject_by_refid(L, scriptId);
    char expected[200];
    // The pointer is formatted with the same %p conversion, so the comparison does not depend on
    // how the platform prints addresses.
    std::snprintf(expected, sizeof expected, "[LUA ERROR] remove CCObject with NULL type, refid: %d, ptr: %p\n",
                  scriptId, static_cast<void*>(node));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
    EXPECT_EQ(lua_gettop(L), 0);
    // The pointer entry went first, so the engine's own report later finds nothing.
    testing::internal::CaptureStdout();
    node->release();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(ToluaTest, OwnershipRecordDiesWithTheEngineObject) {
    Node* node = new Node();
    setGlobal("n", node);
    // Ownership adds a record to the tolua_gc table, keyed by the object's address.
    EXPECT_EQ(eval("tolua.takeownership(n)"), "true");
    node->release();
    // Were the record to stay, a later object at the same address could be taken for one the
    // collector owns.
    lua_getfield(L, LUA_REGISTRYINDEX, "tolua_gc");
    lua_pushlightuserdata(L, node);
    lua_rawget(L, -2);
    EXPECT_TRUE(lua_isnil(L, -1)); // nothing left to collect at that address
    lua_pop(L, 2);
}

} // namespace
} // namespace tolua_test
