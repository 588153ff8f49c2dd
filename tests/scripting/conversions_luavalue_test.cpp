/*
 * Checks LuaValue, a variant holding a number, boolean, text, container or engine object, as a
 * plain C++ type without a Lua state. The weight lies on ownership: an object value holds one
 * reference for as long as it keeps the object, and copies, moves, overwrites and self-assignment
 * must keep that count exact. Containers are copied at every level, so a changed copy leaves its
 * source alone.
 */
#include <utility>

#include "conversions_fixture.h"
#include "scripting/LuaValue.h"

using namespace conversions_test;

TEST(LuaValue, FactoriesAndKinds) {
    EXPECT_EQ(LuaValue::intValue(-4).getType(), LuaValueType::INT);
    EXPECT_EQ(LuaValue::intValue(-4).intValue(), -4);
    EXPECT_EQ(LuaValue::floatValue(1.5f).floatValue(), 1.5f);
    EXPECT_TRUE(LuaValue::booleanValue(true).booleanValue());
    EXPECT_EQ(LuaValue::stringValue(static_cast<const char*>(nullptr)).stringValue(), "");
    // The length is given, so the zero byte in the middle does not end the text after one
    // character.
    EXPECT_EQ(LuaValue::stringValue(std::string("a\0b", 3)).stringValue().size(), 3u);
    EXPECT_EQ(static_cast<int>(LuaValueType::OBJECT), 6);
    EXPECT_EQ(LuaValue::intValue(1).getObjectTypename(), "");
}

TEST(LuaValue, ObjectValuesHoldOneReferenceEach) {
    auto* node = new TestNode();
    {
        LuaValue first = LuaValue::ccobjectValue(node, "cc.Node");
        // One reference belongs to the test, from new, and one to the value.
        EXPECT_EQ(node->getReferenceCount(), 2u);
        EXPECT_EQ(first.getObjectTypename(), "cc.Node");
        {
            LuaValue copy(first);
            EXPECT_EQ(node->getReferenceCount(), 3u);
            EXPECT_EQ(copy.ccobjectValue(), node);
        }
        EXPECT_EQ(node->getReferenceCount(), 2u);

        // Overwriting an object value releases its object once.
        LuaValue other = LuaValue::ccobjectValue(node, "cc.Node");
        EXPECT_EQ(node->getReferenceCount(), 3u);
        other = LuaValue::stringValue("text");
        EXPECT_EQ(node->getReferenceCount(), 2u);
        EXPECT_EQ(other.stringValue(), "text");

        // Self-assignment changes nothing.
        LuaValue& alias = first;
        first = alias;
        EXPECT_EQ(node->getReferenceCount(), 2u);
        EXPECT_EQ(first.getObjectTypename(), "cc.Node");

        // The reference passes over to moved; a copy would have raised the count to 3.
        LuaValue moved = std::move(first);
        EXPECT_EQ(node->getReferenceCount(), 2u);
    }
    EXPECT_EQ(node->getReferenceCount(), 1u);
    node->release();
}

TEST(LuaValue, ContainersCopyEveryLevel) {
    LuaValueDict inner{{"n", LuaValue::intValue(1)}};
    LuaValueDict outer{{"inner", LuaValue::dictValue(inner)},
                       {"list", LuaValue::arrayValue({LuaValue::stringValue("a"), LuaValue::floatValue(2)})}};
    const LuaValue source = LuaValue::dictValue(outer);
    LuaValue copy = source;
    // Change the copy through a rebuilt dictionary: the source keeps its values.
    LuaValueDict changed = copy.dictValue();
    changed["inner"] = LuaValue::dictValue({{"n", LuaValue::intValue(99)}});
    copy = LuaValue::dictValue(changed);
    EXPECT_EQ(source.dictValue().at("inner").dictValue().at("n").intValue(), 1);
    EXPECT_EQ(copy.dictValue().at("inner").dictValue().at("n").intValue(), 99);
    EXPECT_EQ(source.dictValue().at("list").arrayValue().at(0).stringValue(), "a");

    // Assigning an element of a value to the value itself.
    LuaValue nested = LuaValue::arrayValue({LuaValue::arrayValue({LuaValue::intValue(7)})});
    // The new content lives inside the value being overwritten, so the assignment has to secure it
    // before it frees the old array.
    nested = nested.arrayValue()[0];
    EXPECT_EQ(nested.arrayValue().at(0).intValue(), 7);
}
