// LuaValue trees pushed by the script stack: nested dictionaries, arrays and
// objects under their most derived registered class.
#include <typeinfo>

#include "conversions_fixture.h"
#include "scripthost_fixture.h"
#include "scripting/LuaValue.h"
#include "scripting/tolua/type_maps.h"

using conversions_test::TestNode;
using conversions_test::TestSprite;
using scripthost_test::ensureClasses;
using scripthost_test::globalString;
using scripthost_test::runLua;
using scripthost_test::StackTest;

namespace {
class LuaValuePush : public StackTest {
protected:
    void SetUp() override {
        StackTest::SetUp();
        ensureClasses(L, {{"cc.Ref", ""}, {"cc.Node", "cc.Ref"}, {"cc.Sprite", "cc.Node"}});
        // The C++ type is mapped to cc.Sprite here and taken out again in TearDown, because
        // g_luaType outlives the single test.
        g_luaType[typeid(TestSprite).name()] = "cc.Sprite";
    }
    void TearDown() override {
        g_luaType.erase(typeid(TestSprite).name());
        StackTest::TearDown();
    }
};
} // namespace

TEST_F(LuaValuePush, NestedDictionariesArraysAndObjects) {
    auto* sprite = new TestSprite();
    {
        LuaValueArray touches;
        touches.push_back(LuaValue::dictValue({{"id", LuaValue::intValue(3)}, {"x", LuaValue::floatValue(1.5f)}}));
        touches.push_back(LuaValue::arrayValue({LuaValue::booleanValue(true), LuaValue::stringValue("s")}));
        LuaValueDict event;
        event["name"] = LuaValue::stringValue("began");
        event["touches"] = LuaValue::arrayValue(touches);
        // Declared as cc.Node, yet the box must come out as cc.Sprite, found through the object's
        // real type.
        event["target"] = LuaValue::ccobjectValue(sprite, "cc.Node");
        const LuaValue value = LuaValue::dictValue(event); // a deep copy: one more reference
        // Three references: the test's own from new, the one in event and the one in value.
        EXPECT_EQ(sprite->getReferenceCount(), 3u);

        stack->pushLuaValue(value);
        EXPECT_EQ(lua_gettop(L), 1);
        // Keeps the pushed tree reachable after the C++ values are gone, and empties the stack.
        lua_setglobal(L, "e");
    }
    EXPECT_EQ(sprite->getReferenceCount(), 1u); // the values' references are gone; the box takes none

    // Lua counts from 1, so e.touches[2][1] is the boolean of the second element; it goes through
    // tostring because table.concat takes strings and numbers alone.
    runLua(L, "r = table.concat({e.name, #e.touches, e.touches[1].id, e.touches[1].x,"
              " tostring(e.touches[2][1]), e.touches[2][2], tolua.type(e.target)}, ',')");
    EXPECT_EQ(globalString(L, "r"), "began,2,3,1.5,true,s,cc.Sprite");
    EXPECT_EQ(lua_gettop(L), 0);

    // Drops the global that leads to the box before release() destroys the sprite.
    runLua(L, "e = nil");
    sprite->release();
}
