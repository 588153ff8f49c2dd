/*
 * Pins down how the value type copies and converts, and how the containers count references to the
 * objects they hold. A new object starts with one reference that belongs to the test, so an
 * expected count is that one plus one for each slot holding the object. The container blocks close
 * before the final counts are read, which makes the destructors' releases part of the check.
 */
#include <gtest/gtest.h>

#include "engine/base/Map.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/base/Vector.h"
#include "engine/legacy/Array.h"
#include "engine/legacy/Dictionary.h"
#include "engine/legacy/Numbers.h"
#include "engine/legacy/String.h"

using namespace engine;

namespace {
class Thing : public Ref {
public:
    Thing() = default;
};
} // namespace

// The codes are compared as plain numbers, so reordering the enumerators fails here although code
// using their names would still compile.
TEST(Value, KindCodesAreStable) {
    EXPECT_EQ(static_cast<int>(Value().getType()), 0);
    EXPECT_EQ(static_cast<int>(Value(static_cast<unsigned char>(1)).getType()), 1);
    EXPECT_EQ(static_cast<int>(Value(1).getType()), 2);
    EXPECT_EQ(static_cast<int>(Value(1.0f).getType()), 3);
    EXPECT_EQ(static_cast<int>(Value(1.0).getType()), 4);
    EXPECT_EQ(static_cast<int>(Value(true).getType()), 5);
    EXPECT_EQ(static_cast<int>(Value("a").getType()), 6);
    EXPECT_EQ(static_cast<int>(Value(ValueVector{}).getType()), 7);
    EXPECT_EQ(static_cast<int>(Value(ValueMap{}).getType()), 8);
    EXPECT_EQ(static_cast<int>(Value(ValueMapIntKey{}).getType()), 9);
}

TEST(Value, CopiesAreDeepAtEveryLevel) {
    ValueMap inner{{"n", Value(1)}};
    ValueMap outer{{"inner", Value(inner)}, {"list", Value(ValueVector{Value("x"), Value(2.5)})}};
    Value source(outer);
    Value copy = source;
    // Both nested containers are changed through the copy, so a copy that shared either level
    // would show 99 or a third list entry in the source.
    copy.asValueMap()["inner"].asValueMap()["n"] = Value(99);
    copy.asValueMap()["list"].asValueVector().push_back(Value(true));
    EXPECT_EQ(source.asValueMap().at("inner").asValueMap().at("n").asInt(), 1);
    EXPECT_EQ(source.asValueMap().at("list").asValueVector().size(), 2u);

    // Assigning a value held inside itself must not read freed memory.
    Value tree(ValueVector{Value(ValueVector{Value(7)})});
    // The right side lives in the storage that the assignment replaces. The result is the inner
    // list holding 7, one level shallower than before.
    tree = tree.asValueVector()[0];
    ASSERT_EQ(tree.getType(), Value::Type::VECTOR);
    EXPECT_EQ(tree.asValueVector()[0].asInt(), 7);
}

TEST(Value, ScalarConversions) {
    EXPECT_EQ(Value("12").asInt(), 12);
    EXPECT_DOUBLE_EQ(Value("2.5").asDouble(), 2.5);
    EXPECT_FALSE(Value("false").asBool());
    EXPECT_TRUE(Value(3).asBool());
    EXPECT_EQ(Value(7).asString(), "7");
    EXPECT_EQ(Value(true).asString(), "true");
    // 1e20 is far beyond the range of int, where a plain cast is undefined behaviour, so the
    // conversion must give 0.
    EXPECT_EQ(Value(1e20).asInt(), 0); // no int form
    EXPECT_TRUE(Value(5).asValueMap().empty());
}

TEST(Vector, HoldsOneReferencePerElement) {
    auto* a = new Thing();
    auto* b = new Thing();
    {
        Vector<Thing*> list;
        list.pushBack(a);
        list.pushBack(b);
        EXPECT_EQ(a->getReferenceCount(), 2u);
        {
            Vector<Thing*> copy = list;
            EXPECT_EQ(a->getReferenceCount(), 3u);
        }
        EXPECT_EQ(a->getReferenceCount(), 2u);
        // Erasing closes the gap, so b moves from index 1 to 0, and a lookup of the absent object
        // gives -1.
        list.eraseObject(a);
        EXPECT_EQ(a->getReferenceCount(), 1u);
        EXPECT_EQ(list.getIndex(a), -1);
        EXPECT_EQ(list.getIndex(b), 0);
        list.replace(0, a);
        EXPECT_EQ(a->getReferenceCount(), 2u);
        EXPECT_EQ(b->getReferenceCount(), 1u);
        // The move hands the reference over: the count stays 2, where a copy would make it 3.
        Vector<Thing*> moved = std::move(list);
        EXPECT_EQ(a->getReferenceCount(), 2u);
    }
    EXPECT_EQ(a->getReferenceCount(), 1u);
    a->release();
    b->release();
}

TEST(Map, ReplacingAValueReleasesTheOldOne) {
    auto* a = new Thing();
    auto* b = new Thing();
    {
        Map<std::string, Thing*> map;
        map.insert("k", a);
        map.insert("k", b);
        EXPECT_EQ(a->getReferenceCount(), 1u);
        EXPECT_EQ(b->getReferenceCount(), 2u);
        EXPECT_EQ(map.at("k"), b);
        // Unlike std::map::at, a missing key gives null and does not throw.
        EXPECT_EQ(map.at("missing"), nullptr);
        map.insert("j", a);
        EXPECT_EQ(map.erase("j"), 1u);
        EXPECT_EQ(a->getReferenceCount(), 1u);
    }
    EXPECT_EQ(b->getReferenceCount(), 1u);
    a->release();
    b->release();
}

TEST(LegacyContainers, ArrayAndDictionaryHoldReferences) {
    const int before = liveRefCount();
    {
        auto* item = new Thing();
        auto* array = new __Array();
        array->addObject(item);
        // Adding the same object twice takes two references, 1 + 2 = 3, and the index lookup finds
        // the first slot.
        array->addObject(item);
        EXPECT_EQ(item->getReferenceCount(), 3u);
        EXPECT_EQ(array->getIndexOfObject(item), 0);
        array->removeObjectAtIndex(0);
        EXPECT_EQ(item->getReferenceCount(), 2u);

        auto* dict = new __Dictionary();
        dict->setObject(item, "a");
        // String and integer keys live side by side, and each entry holds its own reference.
        dict->setObject(item, 5L);
        EXPECT_EQ(dict->count(), 2u);
        EXPECT_EQ(dict->objectForKey("a"), item);
        EXPECT_EQ(dict->objectForKey(5L), item);
        EXPECT_EQ(dict->objectForKey("b"), nullptr);
        dict->release();
        array->release();
        EXPECT_EQ(item->getReferenceCount(), 1u);
        item->release();
    }
    EXPECT_EQ(liveRefCount(), before);

    // These strings are made after the live count was compared, so they cannot disturb it.
    __String text("false");
    EXPECT_FALSE(text.boolValue());
    __String number("42abc");
    EXPECT_EQ(number.intValue(), 42);
    EXPECT_TRUE(number.isEqual(&number));
}
