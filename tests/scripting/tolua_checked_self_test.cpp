// Bound methods refuse a nil, foreign or destroyed self with a script error.
#include "tolua_fixture.h"

#include <gmock/gmock.h>

namespace tolua_test {
namespace {

using ::testing::EndsWith;

TEST_F(ToluaTest, CheckedSelfRefusesBadSelf) {
    Node* node = new Node();
    Other* other = new Other();
    setGlobal("n", node);
    setGlobal("o", other);
    EXPECT_EQ(eval("n:setTag(3):getTag()"), "3");
    EXPECT_EQ(eval("t.Base.getTag(setmetatable({['.c_instance'] = n}, {}))"), "3"); // a table standing for n

    // The dot calls pass self by hand: n.getTag() gives none and reports '[no object]', while
    // n.getTag(nil) reports 'nil'. The messages name t.Base, the class that declares the method,
    // although it is looked up through a t.Node.
    const struct {
        const char* call;
        const char* message;
    } cases[] = {
        {"n.getTag()", "invalid 'self' in function 't.Base:getTag': 't.Base' expected, got '[no object]'"},
        {"n.getTag(nil)", "invalid 'self' in function 't.Base:getTag': 't.Base' expected, got 'nil'"},
        {"n.getTag(5)", "invalid 'self' in function 't.Base:getTag': 't.Base' expected, got 'number'"},
        {"n.getTag(o)", "invalid 'self' in function 't.Base:getTag': 't.Base' expected, got 't.Other'"},
        {"n.getTag(t.Node)", "invalid 'self' in function 't.Base:getTag': 't.Base' expected, got 'table'"},
        {"n.getTag(io.stdout)", "invalid 'self' in function 't.Base:getTag': 't.Base' expected, got '[undefined]'"},
    };
    // Only the end is compared, because the script position comes before the message.
    for (const auto& c : cases)
        EXPECT_THAT(run(c.call), EndsWith(c.message)) << c.call;

    // Destroys the node while the global n still holds its box, so the calls below meet an emptied
    // box.
    node->release();
    EXPECT_THAT(run("n:getTag()"),
                EndsWith("invalid 'self' in function 't.Base:getTag': the object has been destroyed"));
    // Reading a variable goes through a getter, which has to refuse the dead object too.
    EXPECT_THAT(run("local x = n.tag"), EndsWith("the object has been destroyed"));
    other->release();
}

} // namespace
} // namespace tolua_test
