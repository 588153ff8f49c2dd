/*
 * Checks how engine objects, plain objects and containers of them cross between C++ and Lua.
 * Pushing picks a script class from the object's real type and gives an engine object the same box
 * each time; reading checks the class of that box before it hands out a pointer. The tests own
 * their engine objects through new, count the references that containers add, and clear the
 * globals they set before the final release. The closing test breaks that order on purpose and
 * reads the box of a dead object.
 */
#include <string>

#include "conversions_fixture.h"
#include "engine/base/Map.h"
#include "engine/base/Vector.h"
#include "scripting/conversions/LuaBasicConversions.h"

using namespace conversions_test;

namespace {
class ObjectConversions : public ConversionsTest {
protected:
    // Pushes object under declared and stores it in global name.
    template <class T>
    void setGlobal(const char* name, T* object, const char* declared) {
        object_to_luaval(L, declared, object);
        lua_setglobal(L, name);
    }
};
} // namespace

TEST_F(ObjectConversions, ObjectsArriveUnderTheirMostDerivedRegisteredClass) {
    auto* sprite = new TestSprite();
    auto* unregistered = new TestUnregisteredNode();

    object_to_luaval<TestNode>(L, "cc.Node", sprite);
    EXPECT_EQ(inspectTop("tolua.type(v)"), "cc.Sprite");
    // The id is also the key by which the fixture's script engine removes the object from those
    // maps.
    EXPECT_EQ(sprite->_luaID, static_cast<int>(sprite->_ID)); // recorded in the reference maps

    // With no entry in g_luaType, the declared class is the fallback.
    object_to_luaval<TestNode>(L, "cc.Node", unregistered);
    EXPECT_EQ(inspectTop("tolua.type(v)"), "cc.Node");

    object_to_luaval<TestNode>(L, "cc.Node", nullptr);
    EXPECT_EQ(lua_gettop(L), 1);
    EXPECT_TRUE(lua_isnil(L, 1));
    lua_pop(L, 1);

    // The same object always comes back as the same box, a const one too.
    object_to_luaval(L, "cc.Node", sprite);
    // This push declares another class and still finds the box made by the one before.
    object_to_luaval(L, "cc.Ref", sprite);
    object_to_luaval<TestNode>(L, "cc.Node", static_cast<const TestSprite*>(sprite));
    EXPECT_TRUE(lua_rawequal(L, 1, 2));
    EXPECT_TRUE(lua_rawequal(L, 1, 3));
    lua_settop(L, 0);

    EXPECT_STREQ(getLuaTypeName<TestNode>(sprite, "cc.Node"), "cc.Sprite");
    EXPECT_STREQ(getLuaTypeName<TestNode>(unregistered, "cc.Node"), "cc.Node");
    // Null has no type to look up, so no name comes back, not even the declared one.
    EXPECT_EQ(getLuaTypeName<TestNode>(nullptr, "cc.Node"), nullptr);

    sprite->release();
    unregistered->release();
}

TEST_F(ObjectConversions, PlainObjectsAreBoxedWithoutTheReferenceMaps) {
    TestPlain plain;
    object_to_luaval(L, "cc.Plain", &plain);
    ASSERT_EQ(lua_gettop(L), 1);
    EXPECT_EQ(tolua_tousertype(L, 1, nullptr), &plain);
    EXPECT_EQ(inspectTop("tolua.type(v)"), "cc.Plain");
    // The mapped name wins over the fallback "x".
    EXPECT_STREQ(getLuaTypeName(&plain, "x"), "cc.Plain");
}

TEST_F(ObjectConversions, ReadingAnObjectChecksItsClass) {
    auto* sprite = new TestSprite();
    auto* action = new TestAction();
    setGlobal("sprite", sprite, "cc.Sprite");
    setGlobal("action", action, "cc.Action");

    struct Case {
        const char* expression;
        bool accepted;
        TestNode* expected;
    };
    // A marker that is never dereferenced. It differs from null, so an accepted nil, which writes
    // null, can be told from a refusal, which writes nothing.
    TestNode* const untouched = reinterpret_cast<TestNode*>(0x1);
    // The third case wraps the box in a table: its '.c_instance' field is what gets read, and the
    // empty table, lacking that field, is refused.
    const Case cases[] = {
        {"sprite", true, sprite},
        {"nil", true, nullptr},
        {"setmetatable({['.c_instance'] = sprite}, {})", true, sprite},
        {"5", false, untouched},
        {"'cc.Node'", false, untouched},
        {"action", false, untouched},
        {"{}", false, untouched},
    };
    for (const Case& c : cases) {
        pushExpression(c.expression);
        TestNode* out = untouched;
        EXPECT_EQ(luaval_to_object<TestNode>(L, 1, "cc.Node", &out), c.accepted) << c.expression;
        EXPECT_EQ(out, c.expected) << c.expression;
        EXPECT_EQ(lua_gettop(L), 1);
        lua_pop(L, 1);
    }

    TestNode* out = untouched;
    // The loop popped its values, so index 1 is empty here.
    EXPECT_FALSE(luaval_to_object<TestNode>(L, 1, "cc.Node", &out)); // beyond the top
    EXPECT_EQ(out, untouched);

    pushExpression("sprite");
    EXPECT_TRUE(luaval_is_usertype(L, 1, "cc.Node", 0));
    EXPECT_FALSE(luaval_is_usertype(L, 1, "cc.Action", 0));
    EXPECT_TRUE(luaval_is_usertype(L, 2, "cc.Action", 1)); // absent, with the default flag
    EXPECT_FALSE(luaval_is_usertype(L, 2, "cc.Action", 0));
    lua_pop(L, 1);

    // The globals go first, so neither of them names an object that is already destroyed.
    ASSERT_EQ(run("sprite = nil action = nil"), "");
    sprite->release();
    action->release();
}

TEST_F(ObjectConversions, VectorPusherLeavesOutNullAndUnregisteredElements) {
    auto* node = new TestNode();
    auto* unregistered = new TestUnregisteredNode();
    auto* sprite = new TestSprite();
    engine::Vector<TestNode*> list;
    list.pushBack(node);
    list.pushBack(nullptr);
    list.pushBack(unregistered);
    list.pushBack(sprite);

    ccvector_to_luaval(L, list);
    // Four elements become two, closed up without gaps: the sprite moves from the fourth place to
    // index 2. An unregistered class is left out here, whereas object_to_luaval falls back to the
    // declared one.
    EXPECT_EQ(inspectTop("#v..':'..tolua.type(v[1])..':'..tolua.type(v[2])"), "2:cc.Node:cc.Sprite");

    engine::Map<std::string, TestNode*> map;
    map.insert("n", node);
    map.insert("u", unregistered);
    map.insert("s", sprite);
    ccmap_string_key_to_luaval(L, map);
    EXPECT_EQ(inspectTop("tolua.type(v.n)..':'..tolua.type(v.s)..':'..tostring(v.u)"), "cc.Node:cc.Sprite:nil");

    list.clear();
    map.clear();
    node->release();
    unregistered->release();
    sprite->release();
}

TEST_F(ObjectConversions, VectorReaderRetainsEachObjectOnce) {
    auto* sprite = new TestSprite();
    auto* sprite2 = new TestSprite();
    auto* action = new TestAction();
    setGlobal("sprite", sprite, "cc.Sprite");
    setGlobal("sprite2", sprite2, "cc.Sprite");
    setGlobal("action", action, "cc.Action");

    {
        // Number, string and empty table are skipped, and the two sprites keep their order.
        pushExpression("{sprite, 5, 'x', {}, sprite2}");
        engine::Vector<TestNode*> nodes;
        ASSERT_TRUE(luaval_to_ccvector(L, 1, &nodes));
        ASSERT_EQ(nodes.size(), 2u);
        EXPECT_EQ(nodes.at(0), sprite);
        EXPECT_EQ(nodes.at(1), sprite2);
        // One reference comes from new and one from the vector; the box in Lua adds none.
        EXPECT_EQ(sprite->getReferenceCount(), 2u);
        EXPECT_EQ(lua_gettop(L), 1);
        lua_pop(L, 1);

        // An object of another class refuses the list and leaves the output alone.
        pushExpression("{sprite2, action}");
        // sprite2 comes first and fits, yet the list is refused as a whole. Its count of 2, from
        // new and the earlier list, shows that no reference was left behind.
        EXPECT_FALSE(luaval_to_ccvector(L, 1, &nodes));
        EXPECT_EQ(nodes.size(), 2u);
        EXPECT_EQ(sprite2->getReferenceCount(), 2u);
        lua_pop(L, 1);

        // An element class without a script class cannot be checked: any box goes in.
        pushExpression("{action}");
        engine::Vector<engine::Ref*> refs;
        ASSERT_TRUE(luaval_to_ccvector(L, -1, &refs));
        EXPECT_EQ(refs.size(), 1u);
        lua_pop(L, 1);

        lua_pushnumber(L, 3);
        EXPECT_FALSE(luaval_to_ccvector(L, 1, &nodes));
        lua_pop(L, 1);
    }
    EXPECT_EQ(sprite->getReferenceCount(), 1u);
    EXPECT_EQ(action->getReferenceCount(), 1u);

    ASSERT_EQ(run("sprite = nil sprite2 = nil action = nil"), "");
    sprite->release();
    sprite2->release();
    action->release();
}

TEST_F(ObjectConversions, VariadicObjectsAfterTheFirstArgument) {
    auto* item = new TestSprite();
    auto* item2 = new TestNode();
    TestPlain plain;
    setGlobal("item", item, "cc.Sprite");
    setGlobal("item2", item2, "cc.Node");

    pushExpression("'self'");
    pushExpression("item");
    pushExpression("'a string'");
    pushExpression("item2");
    engine::Vector<TestNode*> layers;
    // The count 3 leaves out the first argument, so indices 2 to 4 are read; the string among them
    // is skipped.
    ASSERT_TRUE(luavals_variadic_to_ccvector(L, 3, &layers));
    EXPECT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers.at(1), item2);
    EXPECT_EQ(item->getReferenceCount(), 2u);
    lua_settop(L, 1);

    pushExpression("item");
    pushExpression("{}");
    layers.clear();
    ASSERT_TRUE(luavals_variadic_to_ccvector(L, 2, &layers));
    EXPECT_EQ(layers.size(), 1u);
    // A count of 0, with nothing after the first argument, gives false.
    EXPECT_FALSE(luavals_variadic_to_ccvector(L, 0, &layers));
    lua_settop(L, 1);

    // A box that is not a cc.Ref ends the reading; what came before stays.
    pushExpression("item");
    object_to_luaval(L, "cc.Plain", &plain);
    pushExpression("item2");
    layers.clear();
    EXPECT_FALSE(luavals_variadic_to_ccvector(L, 3, &layers));
    // item was read before the plain box; item2, behind it, was not reached.
    EXPECT_EQ(layers.size(), 1u);
    EXPECT_EQ(lua_gettop(L), 4);
    lua_settop(L, 0);

    layers.clear();
    ASSERT_EQ(run("item = nil item2 = nil"), "");
    item->release();
    item2->release();
}

TEST_F(ObjectConversions, ADeadObjectsBoxReadsAsNoObject) {
    auto* sprite = new TestSprite();
    setGlobal("sprite", sprite, "cc.Sprite");
    sprite->release(); // the engine forgets it; the script still holds the box
    pushExpression("sprite");
    TestNode* out = reinterpret_cast<TestNode*>(0x1);
    // Two outcomes are allowed: refusal, or acceptance with null. Acceptance with the old address
    // would hand out a destroyed object.
    if (luaval_to_object<TestNode>(L, 1, "cc.Node", &out)) {
        EXPECT_EQ(out, nullptr);
    }
    lua_pop(L, 1);
}
