// cc.NVGNode and cc.NVGDrawNode from scripts: the class chain, the argument
// forms and their errors, and the quiet refusals of the point-array
// functions. Expected states are worked out by hand from each call.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "bindings/function_list_check.h"
#include "engine/base/Log.h"
#include "extras/vector/NVGNode.h"
#include "native_lua_fixture.h"
#include "scripting/tolua/tolua.h"
#include "touch_node_classes.h"

namespace {

using engine::Color4F;
using engine::Rect;
using engine::Vec2;
using engine::extension::NVGDrawNode;

constexpr float kPi = 3.1415927f;

// Shared fixture: it registers the classes, builds one draw node with colours and points as script
// globals, and records log lines. Tests drive the node through Lua as n and inspect the same
// object through the C++ pointer.
class VectorBindings : public ExtrasLuaTest {
protected:
    void SetUp() override {
        ExtrasLuaTest::SetUp();
        touch_test::registerTouchNodeClasses(L);
        // The registry entry for the class shows whether the bindings are already in this Lua
        // state. If so, registration is skipped.
        luaL_getmetatable(L, "cc.NVGDrawNode");
        const bool registered = lua_istable(L, -1);
        lua_pop(L, 1);
        if (!registered) {
            // As the native extras opener does it.
            lua_pushvalue(L, LUA_GLOBALSINDEX);
            // The globals table is pushed for this call and popped after it, which leaves the
            // stack empty as the assertion below demands.
            lua_engine_extension_nanovg_registerAll(L);
            lua_pop(L, 1);
        }
        ASSERT_EQ(lua_gettop(L), 0);
        // The sink captures this fixture, so it must be removed before the fixture goes away.
        // TearDown does that first.
        sink = engine::addLogSink([this](const std::string& line) { logged.push_back(line); });
        // retain keeps the node alive when a test clears the autorelease pool, and TearDown pairs
        // it with release. The script colour c has the same components as kC.
        ASSERT_EQ(run(R"(
            n = cc.NVGDrawNode:create()
            n:retain()
            c = {r = 0.25, g = 0.5, b = 0.75, a = 1}
            p1, p2, p3, p4 = {x = 1, y = 2}, {x = 11, y = 7}, {x = 21, y = 32}, {x = 5, y = 6}
            tri = {p1, p2, p3}
            quad = {p1, p2, p3, p4}
        )"),
                  "");
        lua_getglobal(L, "n");
        // This is a borrowed pointer to the object behind n. It stays valid because of the retain
        // above.
        node = static_cast<NVGDrawNode*>(tolua_tousertype(L, -1, nullptr));
        lua_pop(L, 1);
        ASSERT_NE(node, nullptr);
    }

    void TearDown() override {
        engine::removeLogSink(sink);
        // The release is a script call, so it has to come before the base class takes its own
        // state down.
        run("n:release(); n = nil");
        ExtrasLuaTest::TearDown();
    }

    NVGDrawNode* node = nullptr;
    int sink = 0;
    std::vector<std::string> logged;
};

void expectPoints(const std::vector<Vec2>& got, const std::vector<Vec2>& expected) {
    // A size mismatch ends this helper here, which keeps the loop from indexing past the shorter
    // list.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_FLOAT_EQ(got[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(got[i].y, expected[i].y) << i;
    }
}

void expectRect(const NVGDrawNode* node, const Rect& expected) {
    // Exactly one rectangle is expected, so a draw call that added to an earlier one would fail
    // here.
    ASSERT_EQ(node->getRects().size(), 1u);
    const Rect& r = node->getRects()[0];
    EXPECT_FLOAT_EQ(r.origin.x, expected.origin.x);
    EXPECT_FLOAT_EQ(r.origin.y, expected.origin.y);
    EXPECT_FLOAT_EQ(r.size.width, expected.size.width);
    EXPECT_FLOAT_EQ(r.size.height, expected.size.height);
}

// The C++ twin of the script colour c. Its components are exact binary fractions, so comparing
// with EXPECT_EQ is reliable.
const Color4F kC(0.25f, 0.5f, 0.75f, 1.0f);

TEST_F(VectorBindings, CreateGivesTheThreeClassChainAndTheListedFunctions) {
    // A class metatable's own metatable is its base class, so two more steps from the node's
    // metatable lead to cc.Node. rawget shows that cc.NVGNode has no create of its own, and
    // setName shows that inherited functions are reachable.
    EXPECT_EQ(run(R"(
        local reg = debug.getregistry()
        local mt = getmetatable(n)
        local base = getmetatable(mt)
        return mt == reg["cc.NVGDrawNode"], base == reg["cc.NVGNode"], getmetatable(base) == reg["cc.Node"],
               rawget(reg["cc.NVGNode"], "create"), type(n.setName)
    )"),
              "true,true,true,nil,function");
    bindings_test::expectModuleMatchesList(L, VARNOKT_SOURCE_DIR "/tests/extras/data/nanovg_functions.txt",
                                           {/*classes*/ 2, /*functions*/ 24, /*pending*/ 0});
    // The list check has to leave the Lua stack as it found it.
    EXPECT_EQ(lua_gettop(L), 0);
}

// One accepted call: name becomes the test's suffix, code runs in Lua, and check then inspects the
// node that the call changed.
struct FormCase {
    const char* name;
    const char* code;
    std::function<void(const NVGDrawNode*)> check;
};

class VectorBindingForms : public VectorBindings, public ::testing::WithParamInterface<FormCase> {};

// Each case gets a fresh node from SetUp, so the state seen by check comes from its own code
// alone.
TEST_P(VectorBindingForms, ReachTheNodeWithTheirArguments) {
    ASSERT_EQ(run(GetParam().code), "");
    GetParam().check(node);
}

// The rectangle cases follow from the fixture's points. Corners (1,2) and (11,7) give a size of 10
// by 5. With four corners the first and third count, (1,2) and (21,32), giving 20 by 30. A point
// passed as a rectangle has no width or height, so both read as 0.
const FormCase kForms[] = {
    {"RectTable", "n:drawRect({x = 1, y = 2, width = 3, height = 4}, c)",
     [](const NVGDrawNode* n) {
         EXPECT_EQ(n->getKind(), NVGDrawNode::RECTS);
         expectRect(n, Rect(1, 2, 3, 4));
         EXPECT_EQ(n->getLineColor(), kC);
     }},
    {"RectFromTwoCorners", "n:drawRect(p1, p2, c)", [](const NVGDrawNode* n) { expectRect(n, Rect(1, 2, 10, 5)); }},
    {"RectFromFourCornersUsesFirstAndThird", "n:drawRect(p1, p2, p3, p4, c)",
     [](const NVGDrawNode* n) { expectRect(n, Rect(1, 2, 20, 30)); }},
    {"PointReadAsEmptyRect", "n:drawRect(p1, c)", [](const NVGDrawNode* n) { expectRect(n, Rect(1, 2, 0, 0)); }},
    {"SolidRect", "n:drawSolidRect(p1, p3, c)",
     [](const NVGDrawNode* n) {
         expectRect(n, Rect(1, 2, 20, 30));
         EXPECT_TRUE(n->isFill());
         EXPECT_EQ(n->getFillColor(), kC);
         // A solid rectangle takes the given colour as fill and leaves the line colour at the
         // value clear() also restores. The alpha really is 255 in a float colour.
         EXPECT_EQ(n->getLineColor(), Color4F(0, 0, 0, 255));
     }},
    {"LongCircleMatchesShortCircle", "n:drawCircle(p1, 5, 0, 30, false, 1, 1, c)",
     [](const NVGDrawNode* n) {
         EXPECT_EQ(n->getKind(), NVGDrawNode::CIRCLES);
         // A circle keeps its centre as its single point, with the radius held separately.
         expectPoints(n->getPoints(), {Vec2(1, 2)});
         EXPECT_FLOAT_EQ(n->getRadius(), 5);
         EXPECT_EQ(n->getLineColor(), kC);
         // An unfilled circle is recorded by a negative fill alpha, which no ordinary colour has.
         EXPECT_LT(n->getFillColor().a, 0);
     }},
    {"DotFillsAndStrokesInOneColour", "n:drawDot(p2, 3, c)",
     [](const NVGDrawNode* n) {
         EXPECT_TRUE(n->isFill());
         EXPECT_EQ(n->getFillColor(), kC);
         EXPECT_EQ(n->getLineColor(), kC);
     }},
    {"ArcInDegreesClockwise", "n:drawArc(p1, 7, 30, 90, 2, c)",
     [](const NVGDrawNode* n) {
         EXPECT_EQ(n->getKind(), NVGDrawNode::ARC);
         // Script angles are in degrees and are stored in radians with their sign kept: 30 becomes
         // about 0.5236 and 90 becomes pi/2.
         EXPECT_FLOAT_EQ(n->getArcStart(), 30 * kPi / 180);
         EXPECT_FLOAT_EQ(n->getArcEnd(), kPi / 2);
         EXPECT_EQ(n->getArcDirection(), 2.0f);
         EXPECT_FLOAT_EQ(n->getRadius(), 7);
     }},
    {"ArcAnyOtherDirectionIsCounterClockwise", "n:drawArc(p1, 7, 0, 90, 5, c)",
     [](const NVGDrawNode* n) { EXPECT_EQ(n->getArcDirection(), 1.0f); }},
    {"QuadBezierThenAddPoint", "n:drawQuadBezier(p1, p2, p3, c); n:addPoint(p4)",
     [](const NVGDrawNode* n) {
         EXPECT_EQ(n->getKind(), NVGDrawNode::BEZIER);
         // addPoint appends to the three control points already there and leaves the kind as
         // BEZIER.
         expectPoints(n->getPoints(), {Vec2(1, 2), Vec2(11, 7), Vec2(21, 32), Vec2(5, 6)});
     }},
    {"ClosedPolygon", "n:drawPolygon(tri, 3, true, c)",
     [](const NVGDrawNode* n) {
         EXPECT_EQ(n->getKind(), NVGDrawNode::PATH);
         EXPECT_TRUE(n->isClosed());
         expectPoints(n->getPoints(), {Vec2(1, 2), Vec2(11, 7), Vec2(21, 32)});
     }},
    {"SolidPolygonCountFromANumericString", "n:drawSolidPolygon(quad, '2', c)",
     [](const NVGDrawNode* n) {
         // The string '2' is converted to a count, and only the first two of the four points in
         // quad are taken.
         expectPoints(n->getPoints(), {Vec2(1, 2), Vec2(11, 7)});
         EXPECT_TRUE(n->isClosed());
         EXPECT_TRUE(n->isFill());
     }},
    {"PointsThroughIndexMetamethod",
     "n:drawPoints(setmetatable({}, {__index = function(_, i) return {x = i, y = -i} end}), 3, c)",
     [](const NVGDrawNode* n) {
         EXPECT_EQ(n->getKind(), NVGDrawNode::POINTS);
         // The array is empty and its entries come from __index, so raw table access would find
         // nothing. The values also show that reading starts at index 1 and stops at the count.
         expectPoints(n->getPoints(), {Vec2(1, -1), Vec2(2, -2), Vec2(3, -3)});
         EXPECT_FLOAT_EQ(n->getRadius(), 1);
     }},
    {"SetPointsAfterCircleKeepsKindAndRadius", "n:drawCircle(p1, 4, c); n:setPoints(quad, 4)",
     [](const NVGDrawNode* n) {
         // setPoints swaps the points and nothing else, so a circle with radius 4 stays one and
         // now has four centres.
         EXPECT_EQ(n->getKind(), NVGDrawNode::CIRCLES);
         EXPECT_EQ(n->getPoints().size(), 4u);
         EXPECT_FLOAT_EQ(n->getRadius(), 4);
     }},
    {"SettersReturnNothing",
     "assert(select('#', n:setLineWidth(2)) == 0); assert(select('#', n:setOpacityf(0.5)) == 0);"
     "assert(select('#', n:setFill(true)) == 0); n:setRadius(3); n:setColor(c)",
     [](const NVGDrawNode* n) {
         EXPECT_FLOAT_EQ(n->getLineWidth(), 2);
         // setOpacityf acts on the alpha of the fill colour, while setColor sets the line colour.
         EXPECT_FLOAT_EQ(n->getFillColor().a, 0.5f);
         EXPECT_TRUE(n->isFill());
         EXPECT_FLOAT_EQ(n->getRadius(), 3);
         EXPECT_EQ(n->getLineColor(), kC);
     }},
    {"ClearKeepsFillFlagAndWidth", "n:setFill(true); n:setLineWidth(3); n:drawLine(p1, p2, c); n:clear()",
     [](const NVGDrawNode* n) {
         // clear() resets the kind, the points and the line colour, but the fill flag and line
         // width carry over to the next drawing.
         EXPECT_EQ(n->getKind(), NVGDrawNode::NOTHING);
         EXPECT_TRUE(n->getPoints().empty());
         EXPECT_TRUE(n->isFill());
         EXPECT_FLOAT_EQ(n->getLineWidth(), 3);
         EXPECT_EQ(n->getLineColor(), Color4F(0, 0, 0, 255));
     }},
};

// The generator uses the case names as test names, so they must be unique and contain only
// characters googletest accepts.
INSTANTIATE_TEST_SUITE_P(Forms, VectorBindingForms, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<FormCase>& info) { return info.param.name; });

// One call that must raise a script error, with the text expected after the chunk position has
// been stripped.
struct ErrorCase {
    const char* name;
    const char* code;
    const char* message; // the whole message, or its start when it ends in "..."
};

class VectorBindingErrors : public VectorBindings, public ::testing::WithParamInterface<ErrorCase> {};

// The message without the chunk's position that the script engine puts first.
std::string scriptError(const std::string& result) {
    // Lua puts the chunk name and line before the message, ending in "]:1: ". That marker is five
    // characters long, hence position + 5. A result without it, such as the empty string of a
    // successful run, is returned unchanged.
    const std::size_t position = result.find("]:1: ");
    return position == std::string::npos ? result : "error: " + result.substr(position + 5);
}

TEST_P(VectorBindingErrors, RaiseTheirFixedTexts) {
    std::string expected = std::string("error: ") + GetParam().message;
    std::string got = scriptError(run(GetParam().code));
    // For a message ending in three dots only the start is compared: the dots are dropped and the
    // actual text is cut to the same length. The min keeps a shorter actual text from being padded
    // with null characters.
    if (expected.size() > 3 && expected.compare(expected.size() - 3, 3, "...") == 0) {
        expected.resize(expected.size() - 3);
        got.resize(std::min(got.size(), expected.size()));
    }
    EXPECT_EQ(got, expected);
}

// Functions with several forms report a bad argument as a wrong count, even when the count fits:
// drawCircle(p1, {}, c) has the three arguments of the short form, yet the message says 3 and
// expects 8. Functions with one form, such as drawArc, say "invalid arguments" instead. The counts
// leave out self, and the blanks around the newline are part of the compared text.
const ErrorCase kErrors[] = {
    {"RectWithOnlyAColour", "n:drawRect(c)",
     "cc.NVGDrawNode:drawRect has wrong number of arguments: 1, was expecting 5 \n"},
    {"RectFormWithABadPoint", "n:drawRect(1, p2, c)",
     "cc.NVGDrawNode:drawRect has wrong number of arguments: 3, was expecting 5 \n"},
    {"CircleWithTwoArguments", "n:drawCircle(p1, 5)",
     "cc.NVGDrawNode:drawCircle has wrong number of arguments: 2, was expecting 8 \n"},
    {"CircleWithABadRadius", "n:drawCircle(p1, {}, c)",
     "cc.NVGDrawNode:drawCircle has wrong number of arguments: 3, was expecting 8 \n"},
    {"ArcMissingTheColour", "n:drawArc(p1, 5, 0, 90, 2)",
     "cc.NVGDrawNode:drawArc has wrong number of arguments: 5, was expecting 6 \n"},
    {"ArcWithABadRadius", "n:drawArc(p1, 'wide', 0, 90, 2, c)",
     "invalid arguments in function 'lua_engine_extension_nanovg_NVGDrawNode_drawArc'"},
    {"LineWithABadColour", "n:drawLine(p1, p2, 3)",
     "invalid arguments in function 'lua_engine_extension_nanovg_NVGDrawNode_drawLine'"},
    {"ClearWithAnArgument", "n:clear(1)", "cc.NVGDrawNode:clear has wrong number of arguments: 1, was expecting 0 \n"},
    {"SetFillWithAString", "n:setFill('yes')",
     "invalid arguments in function 'lua_engine_extension_nanovg_NVGDrawNode_setFill'"},
    {"CreateWithAnArgument", "cc.NVGDrawNode:create(1)",
     "cc.NVGDrawNode:create has wrong number of arguments: 1, was expecting 0\n "},
    {"NilSelf", "n.clear(nil)", "invalid 'self' in function 'cc.NVGDrawNode:clear': 'cc.NVGDrawNode' expected..."},
    {"ForeignSelfInAPointFunction", "n.setPoints(cc.Node:create(), tri, 3)",
     "invalid 'self' in function 'cc.NVGDrawNode:setPoints': 'cc.NVGDrawNode' expected..."},
    {"ArrayThatCannotBeIndexed", "n:setPoints(7, 3)", "attempt to index..."},
};

INSTANTIATE_TEST_SUITE_P(Errors, VectorBindingErrors, ::testing::ValuesIn(kErrors),
                         [](const ::testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

TEST_F(VectorBindings, DestroyedSelfIsAScriptError) {
    ASSERT_EQ(run("dead = cc.NVGDrawNode:create()"), "");
    // Unlike n, this node was not retained, so clearing the pool destroys it while the script
    // variable still refers to it.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(scriptError(run("dead:drawPoint(p1, c)")),
              "error: invalid 'self' in function 'cc.NVGDrawNode:drawPoint': the object has been destroyed");
    run("dead = nil");
}

// One call that the point-array functions turn down without a script error, leaving the node
// untouched.
struct RefusalCase {
    const char* name;
    const char* code;
    const char* reason; // in the log line; null when nothing is logged
};

class VectorPointRefusals : public VectorBindings, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(VectorPointRefusals, LeaveTheNodeAsItWasAndRaiseNothing) {
    // A known drawing is put in place first: an open path with two points. A refused call that had
    // already changed the kind, points or closed flag would show against it.
    ASSERT_EQ(run("n:drawLine(p1, p2, c)"), "");
    // Lines logged during setup must not count towards the single line expected below.
    logged.clear();
    EXPECT_EQ(run(GetParam().code), "");
    EXPECT_EQ(node->getKind(), NVGDrawNode::PATH);
    expectPoints(node->getPoints(), {Vec2(1, 2), Vec2(11, 7)});
    EXPECT_FALSE(node->isClosed());
    if (GetParam().reason) {
        // A refusal logs exactly one line, naming the class and the reason.
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find("cc.NVGDrawNode:"), std::string::npos) << logged[0];
        EXPECT_NE(logged[0].find(GetParam().reason), std::string::npos) << logged[0];
    } else {
        EXPECT_TRUE(logged.empty());
    }
}

// The count 4e9 doesn't fit a signed 32-bit integer, where it would wrap to a negative number. The
// expected reason is still that the array ends, which happens after three entries. A count of zero
// is the one quiet case: nothing changes and nothing is logged.
const RefusalCase kRefusals[] = {
    {"PolygonMissingItsFlag", "n:drawPolygon(tri, 3, c)", "wrong number of arguments: 3, was expecting 4"},
    {"PolygonWithABadFlag", "n:drawPolygon(tri, 3, 'yes', c)", "closed flag"},
    {"PolygonWithABadColour", "n:drawPolygon(tri, 3, true, 'red')", "colour"},
    {"CountPastTheEntries", "n:setPoints(quad, 5)", "point array ends"},
    {"EntryThatIsNotAPoint", "n:drawSolidPolygon({p1, 'p2', p3}, 3, c)", "point array ends"},
    {"HugeCountOverAShortArray", "n:drawPoints(tri, 4e9, c)", "point array ends"},
    {"NegativeCount", "n:drawPoints(tri, -1, c)", "negative"},
    {"CountThatIsNotANumber", "n:setPoints(tri, 'three')", "not a number"},
    {"NilArray", "n:drawSolidPolygon(nil, 3, c)", "nil"},
    {"ZeroCount", "n:setPoints(tri, 0)", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Refusals, VectorPointRefusals, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

} // namespace
